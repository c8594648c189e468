// The worker the binocular, colour-camera and data-source captures share:
// one begin per run, pulls while the run is on, and a stop that waits for the
// pass it interrupts, except from the worker itself (-79971: the stop inside
// a capture callback used to wait for itself).
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "QsHostToolFixture.h"
#include "capture/QsCaptureLoop.h"

TEST(CaptureLoop, RunsBeginOncePerRunPullsAndStopsWaitingForThePass)
{
    std::atomic<int> nBegins{0};
    std::atomic<int> nPulls{0};
    std::atomic<bool> bInPull{false};
    std::atomic<int> nInside{1};
    CQsCaptureLoop* pLoop = nullptr;
    CQsCaptureLoop loop;
    pLoop = &loop;
    ASSERT_TRUE(loop.Create("test capture", [&] { ++nBegins; },
                            [&](IQsEvent* pPause) {
                                if (nInside.load() == 1) nInside = pLoop->Pause();
                                bInPull = true;
                                ++nPulls;
                                pPause->WaitEvent(20); // a pull that waits for data; a stop ends it at once
                                bInPull = false;
                                return true;
                            }));
    EXPECT_EQ(loop.Pause(), 0); // nothing runs yet
    loop.Run();
    ASSERT_TRUE(QsWaitFor([&] { return nPulls.load() >= 3; }));
    EXPECT_EQ(nInside.load(), -79971);
    EXPECT_EQ(loop.Pause(), 0);
    EXPECT_FALSE(bInPull.load()); // the pass ended before the stop returned
    const int nAfter = nPulls.load();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(nPulls.load(), nAfter);
    loop.Run();
    ASSERT_TRUE(QsWaitFor([&] { return nPulls.load() > nAfter; }));
    EXPECT_EQ(loop.Pause(), 0);
    EXPECT_EQ(nBegins.load(), 2);
}
