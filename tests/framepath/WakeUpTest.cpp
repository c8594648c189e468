// The wake-up flag between the receive thread and a device worker, and the stop and idle events
// that the workers look at for every block.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <pthread.h>
#include <thread>

#include "QsKernel.h"
#include "core/QsObjectModel.h"
#include "device/QsWakeUp.h"

namespace {

using Clock = std::chrono::steady_clock;

double MsSince(Clock::time_point t)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - t).count();
}

TEST(WakeUp, ANotifyBeforeTheWaitIsKeptAndTakenOnce)
{
    CQsWakeUp wake;
    wake.Notify();
    wake.Notify(); // a second notify of a raised flag adds nothing
    const auto t0 = Clock::now();
    EXPECT_TRUE(wake.Wait(2000));
    EXPECT_LT(MsSince(t0), 1000.0);
    // The flag is down again: the next wait runs to its time-out.
    EXPECT_FALSE(wake.Wait(0));
}

TEST(WakeUp, AWaitWithoutNotifyEndsAfterItsTimeNotBefore)
{
    CQsWakeUp wake;
    for (unsigned int nMs : {0u, 1u, 30u, 70u}) {
        const auto t0 = Clock::now();
        EXPECT_FALSE(wake.Wait(nMs)) << nMs;
        const double dMs = MsSince(t0);
        EXPECT_GE(dMs, double(nMs)) << nMs;
        EXPECT_LT(dMs, double(nMs) + 1000.0) << nMs;
    }
}

void QsOnTestSignal(int)
{
}

TEST(WakeUp, ASignalDuringTheSleepNeitherEndsTheWaitEarlyNorLetsItRunOn)
{
    // A handler without SA_RESTART: the sleep comes back early with the flag still down.
    struct sigaction action {};
    struct sigaction old {};
    action.sa_handler = QsOnTestSignal;
    sigemptyset(&action.sa_mask);
    ASSERT_EQ(sigaction(SIGUSR1, &action, &old), 0);
    CQsWakeUp wake;
    std::atomic<bool> bWaiting{false};
    bool bWoken = true;
    double dMs = 0.0;
    std::thread waiter([&] {
        bWaiting = true;
        const auto t0 = Clock::now();
        bWoken = wake.Wait(300);
        dMs = MsSince(t0);
    });
    while (!bWaiting.load()) std::this_thread::yield();
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    pthread_kill(waiter.native_handle(), SIGUSR1);
    waiter.join();
    sigaction(SIGUSR1, &old, nullptr);
    EXPECT_FALSE(bWoken);
    EXPECT_GE(dMs, 300.0);
    EXPECT_LT(dMs, 2 * 300.0 + 1000.0);
}

TEST(WakeUp, ANotifyFromAnotherThreadWakesASleepingWaiter)
{
    CQsWakeUp wake;
    std::atomic<bool> bWaiting{false};
    std::atomic<bool> bWoken{false};
    std::thread waiter([&] {
        bWaiting = true;
        bWoken = wake.Wait(20000);
    });
    while (!bWaiting.load()) std::this_thread::yield();
    std::this_thread::sleep_for(std::chrono::milliseconds(20)); // let it fall asleep
    const auto t0 = Clock::now();
    wake.Notify();
    waiter.join();
    EXPECT_TRUE(bWoken.load());
    EXPECT_LT(MsSince(t0), 5000.0);
}

TEST(WakeUp, EveryBlockNotifiedIsSeenByTheWorker)
{
    // The producer queues and notifies; the worker counts what it finds after each wake-up.
    CQsWakeUp wake;
    constexpr int s_nBlocks = 20000;
    std::atomic<int> nQueued{0};
    int nTaken = 0;
    std::thread producer([&] {
        for (int i = 0; i < s_nBlocks; ++i) {
            nQueued.fetch_add(1);
            wake.Notify();
            if (i % 64 == 0) std::this_thread::yield();
        }
    });
    const auto t0 = Clock::now();
    while (nTaken < s_nBlocks && MsSince(t0) < 30000.0) {
        nTaken = nQueued.load();
        if (nTaken < s_nBlocks) wake.Wait(1000);
    }
    producer.join();
    EXPECT_EQ(nTaken, s_nBlocks);
    // At most the last notify is still raised; once taken, the flag stays down.
    wake.Wait(0);
    EXPECT_FALSE(wake.Wait(0));
}

TEST(KernelEvent, IsSetFollowsSetResetAndAutoResetWaits)
{
    CQsAutoRelease<IQsEvent> manual;
    ASSERT_TRUE(QsKernel::QsCreateEvent(true, false, manual.Receive()));
    EXPECT_FALSE(manual->IsSet());
    manual->SetEvent();
    EXPECT_TRUE(manual->IsSet());
    EXPECT_TRUE(manual->WaitEvent(0));
    EXPECT_TRUE(manual->IsSet()); // a manual event stays set
    manual->ResetEvent();
    EXPECT_FALSE(manual->IsSet());

    CQsAutoRelease<IQsEvent> automatic;
    ASSERT_TRUE(QsKernel::QsCreateEvent(false, true, automatic.Receive()));
    EXPECT_TRUE(automatic->IsSet());
    EXPECT_TRUE(automatic->WaitEvent(0));
    EXPECT_FALSE(automatic->IsSet()); // the wait took it
    EXPECT_FALSE(automatic->WaitEvent(0));
}

TEST(KernelEvent, ASetFromAnotherThreadIsSeenByALookAndWakesAWait)
{
    CQsAutoRelease<IQsEvent> event;
    ASSERT_TRUE(QsKernel::QsCreateEvent(true, false, event.Receive()));
    int nPayload = 0;
    std::thread setter([&] {
        nPayload = 42; // written before the set: visible to whoever sees the event set
        event->SetEvent();
    });
    while (!event->IsSet()) std::this_thread::yield();
    EXPECT_EQ(nPayload, 42);
    EXPECT_TRUE(event->WaitEvent(5000));
    setter.join();
}

} // namespace
