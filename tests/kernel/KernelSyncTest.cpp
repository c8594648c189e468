// Threads, events, signals and alarm clocks of the kernel.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "QsKernel.h"
#include "core/QsObjectModel.h"

namespace {

using Clock = std::chrono::steady_clock;

// Whole milliseconds since tp, rounded down: 29.9 ms gives 29. The steady clock is not moved by
// changes of the system time.
long ElapsedMs(Clock::time_point tp)
{
    return static_cast<long>(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - tp).count());
}

TEST(KernelEvent, PollWaitAndResetModes)
{
    CQsAutoRelease<IQsEvent> manual, automatic;
    // The first flag chooses manual reset, the second the initial state: manual starts unset,
    // automatic starts set.
    ASSERT_TRUE(QsKernel::QsCreateEvent(true, false, manual.Receive()));
    ASSERT_TRUE(QsKernel::QsCreateEvent(false, true, automatic.Receive()));

    EXPECT_FALSE(manual->WaitEvent(0)); // 0 only looks
    const auto tp = Clock::now();
    EXPECT_FALSE(manual->WaitEvent(30));
    // The bound lies 5 ms under the 30 asked for, since ElapsedMs rounds down. It still tells a
    // real wait from one that returns at once.
    EXPECT_GE(ElapsedMs(tp), 25);

    manual->SetEvent();
    EXPECT_TRUE(manual->WaitEvent(0));
    EXPECT_TRUE(manual->WaitEvent(QS_INFINITE)); // a manual event stays set
    manual->ResetEvent();
    EXPECT_FALSE(manual->WaitEvent(0));

    EXPECT_TRUE(automatic->WaitEvent(0));  // initially set
    EXPECT_FALSE(automatic->WaitEvent(0)); // and reset by the wait that saw it
}

TEST(KernelEvent, WaitWakesOnSetFromAnotherThread)
{
    CQsAutoRelease<IQsEvent> ev;
    ASSERT_TRUE(QsKernel::QsCreateEvent(true, false, ev.Receive()));
    // The waiter has no time limit, so a set that failed to wake it would show as a hang and not
    // as a failed check.
    std::thread setter([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        ev->SetEvent();
    });
    EXPECT_TRUE(ev->WaitEvent(QS_INFINITE));
    // Must come before ev goes out of scope: the thread uses it by reference, and destroying a
    // std::thread that was not joined ends the process.
    setter.join();
}

TEST(KernelSignal, StatesAfterSetCancelAndReset)
{
    CQsAutoRelease<IQsSignal> sig;
    ASSERT_TRUE(QsKernel::QsCreateSignal(sig.Receive()));
    EXPECT_EQ(sig->WaitSignal(0), QS_SIGNAL_WAITING); // a new signal is armed
    // The plain numbers here pin the values callers see: 1 for set, 2 for cancelled, 3 for still
    // waiting. A time limit that runs out reports 3 as well, so it cannot be told from a poll.
    EXPECT_EQ(sig->WaitSignal(10), 3);
    sig->SetSignal();
    EXPECT_EQ(sig->WaitSignal(0), 1);
    // Seeing the signal does not use it up; otherwise this second wait would never return.
    EXPECT_EQ(sig->WaitSignal(QS_INFINITE), 1);
    sig->CancelSignal();
    EXPECT_EQ(sig->WaitSignal(0), 2);
    sig->ResetSignal();
    EXPECT_EQ(sig->WaitSignal(0), 3);
}

// Wait answers true when the alarm was stopped and false when its time ran out, so true does not
// mean that the time has passed.
TEST(KernelAlarmClock, StoppedExpiredAndRestarted)
{
    CQsAutoRelease<IQsAlarmClock> alarm;
    ASSERT_TRUE(QsCreateAlarmClock(alarm.Receive()));
    EXPECT_EQ(alarm->Poll(), QS_ALARM_STOPPED);
    EXPECT_TRUE(alarm->Wait()); // never armed: stopped

    alarm->Arm(30);
    EXPECT_EQ(alarm->Poll(), QS_ALARM_ARMED);
    EXPECT_FALSE(alarm->Wait()); // ran out
    EXPECT_EQ(alarm->Poll(), QS_ALARM_EXPIRED);

    alarm->Arm(1000);
    alarm->Stop(); // a stop before the wait counts
    // If the earlier stop were forgotten, this would block for the full 1000 ms and return false.
    EXPECT_TRUE(alarm->Wait());

    // Restarts push the deadline out; a stop from another thread wakes the waiter.
    alarm->Arm(60);
    // Restarts come at about 30, 60, 90 and 120 ms, each moving the deadline to 60 ms later, and
    // the stop follows the last one. Without working restarts the alarm would run out at 60 and
    // Wait would return false. The sleep must stay well below the armed 60 ms.
    std::thread kicker([&] {
        for (int i = 0; i < 4; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(30));
            alarm->Restart();
        }
        alarm->Stop();
    });
    const auto tp = Clock::now();
    EXPECT_TRUE(alarm->Wait());
    EXPECT_GE(ElapsedMs(tp), 100);
    kicker.join();
}

TEST(KernelThread, StopRequestReturnsAtOnceAndWaitIsBounded)
{
    CQsAutoRelease<IQsThread> th;
    ASSERT_TRUE(QsKernel::QsCreateThread(th.Receive()));
    std::atomic<int> nCycles{0};
    int nUser = 7;
    void* pSeenUser = nullptr;
    // The lambda refers to locals that are destroyed before th, so the worker must have ended when
    // the test does; the last WaitForEnd sees to that.
    th->SetThreadProc(
        [&](void* pUser, IQsEvent* pStop) -> unsigned {
            // A plain pointer is enough: the main thread reads it only after WaitForEnd has
            // reported the end.
            pSeenUser = pUser;
            while (!pStop->WaitEvent(1)) ++nCycles;
            return 0;
        },
        "_OnTestThread");
    EXPECT_EQ(th->GetState(), QS_THREAD_MADE);
    EXPECT_TRUE(th->WaitForEnd(0)); // never ran
    ASSERT_TRUE(th->Start(&nUser));
    EXPECT_FALSE(th->Start(&nUser)); // already running
    while (nCycles < 3) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_EQ(th->GetState(), QS_THREAD_RUNNING);
    EXPECT_FALSE(th->WaitForEnd(10)); // still running: the wait gives up

    const auto tp = Clock::now();
    th->Stop();
    // Stop only sets the event the worker polls and does not wait for the worker to leave;
    // WaitForEnd does that.
    EXPECT_LT(ElapsedMs(tp), 50);
    EXPECT_TRUE(th->WaitForEnd(2000));
    EXPECT_EQ(th->GetState(), QS_THREAD_IDLE);
    EXPECT_EQ(pSeenUser, &nUser);
    EXPECT_STREQ(th->GetName(), "_OnTestThread");

    // A worker can be started again after it ended.
    nCycles = 0;
    // The start must clear the earlier stop request. If it stayed set, the worker would leave
    // before its first cycle and the loop below would never end.
    ASSERT_TRUE(th->Start(nullptr));
    while (nCycles < 1) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    th->Stop();
    EXPECT_TRUE(th->WaitForEnd(2000));
}

TEST(KernelThread, RunningCountAndReleaseWhileRunning)
{
    // The count covers the whole process, so the test compares with a baseline and does not assume
    // zero.
    const int nBefore = QsKernel::GetRunningThreadCount();
    {
        CQsAutoRelease<IQsThread> th;
        ASSERT_TRUE(QsKernel::QsCreateThread(th.Receive()));
        // Destroyed before th, while the worker may still run. The worker writes it once, and the
        // loop below waits for that write, so nothing touches it later.
        std::atomic<bool> bStarted{false};
        th->SetThreadProc(
            [&](void*, IQsEvent* pStop) -> unsigned {
                bStarted = true;
                // Only the stop made by the release at the end of the scope can end this wait.
                pStop->WaitEvent(QS_INFINITE);
                return 0;
            },
            "worker");
        ASSERT_TRUE(th->Start(nullptr));
        while (!bStarted) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        EXPECT_EQ(QsKernel::GetRunningThreadCount(), nBefore + 1);
        // released while running: the release stops and joins it
    }
    EXPECT_EQ(QsKernel::GetRunningThreadCount(), nBefore);
}

TEST(KernelThread, IsCurrentThreadAndSelfWait)
{
    CQsAutoRelease<IQsThread> th;
    ASSERT_TRUE(QsKernel::QsCreateThread(th.Receive()));
    // -1 marks a worker that never ran, so a missing call is not mistaken for the answer 0.
    std::atomic<int> nInside{-1};
    std::atomic<int> nSelfWait{-1};
    IQsThread* pRaw = th.Get();
    th->SetThreadProc(
        [&](void*, IQsEvent*) -> unsigned {
            nInside = pRaw->IsCurrentThread() ? 1 : 0;
            // A thread waiting for its own end could never finish, so even an endless wait must
            // return false at once when the worker itself calls it.
            nSelfWait = pRaw->WaitForEnd(QS_INFINITE) ? 1 : 0; // must not deadlock on itself
            return 0;
        },
        "self");
    ASSERT_TRUE(th->Start(nullptr));
    EXPECT_TRUE(th->WaitForEnd(2000));
    EXPECT_EQ(nInside, 1);
    EXPECT_EQ(nSelfWait, 0);
    EXPECT_FALSE(th->IsCurrentThread());
}

} // namespace
