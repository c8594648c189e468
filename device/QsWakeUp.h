// A wake-up flag between the receive thread and a device worker.
#pragma once

#include "core/QsInternal.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>

#ifdef __linux__
#include <cerrno>
#include <ctime>
#include <linux/futex.h>
#include <sys/syscall.h>
#include <unistd.h>
#endif

/**
 * The producer notifies after it queued work; the worker waits for a notify
 * or a time-out. A notify that comes while the worker is busy is kept, so the
 * worker's next wait returns at once and nothing queued waits for a time-out.
 * Notifying a flag that is already raised costs one atomic exchange, which
 * keeps a fast stream from taking the mutex for every block.
 *
 * On Linux the worker sleeps on the flag itself (a futex): a wake-up is one
 * system call on each side and no mutex is handed over between the threads,
 * which at one block per frame is a large part of the worker's cost.
 */
class CQsWakeUp
{
public:
    void Notify()
    {
        if (m_nRaised.exchange(1) != 0) return;
#ifdef __linux__
        // Paired with the waiter's count-then-check: either the waiter sees the
        // raised flag before it sleeps, or this sees the waiter and wakes it.
        if (m_nWaiters.load() > 0) syscall(SYS_futex, _Flag(), FUTEX_WAKE_PRIVATE, 1, nullptr, nullptr, 0);
#else
        std::lock_guard<std::mutex> lock(m_mutex);
        m_cv.notify_one();
#endif
    }

    /** True when woken by a notify, false after nMs without one; either way the flag is lowered. */
    bool Wait(unsigned int nMs)
    {
        if (m_nRaised.exchange(0) != 0) return true;
#ifdef __linux__
        // The sleep takes nMs as a relative time-out, so a wake-up by a notify reads no
        // clock. Only a wake-up that finds the flag down before the time-out (a signal, or
        // the wake of a notify whose flag an earlier turn already took) reads the clock:
        // the wait then goes on until nMs from that moment, so a signal can lengthen a
        // wait to at most about twice nMs.
        timespec ts;
        ts.tv_sec = static_cast<time_t>(nMs / 1000);
        ts.tv_nsec = static_cast<long>(nMs % 1000) * 1000000L;
        int nOp = FUTEX_WAIT_PRIVATE;
        m_nWaiters.fetch_add(1);
        while (m_nRaised.load() == 0) {
            // Returns at once when the flag was raised meanwhile.
            if (syscall(SYS_futex, _Flag(), nOp, 0, &ts, nullptr, FUTEX_BITSET_MATCH_ANY) != 0 && errno == ETIMEDOUT) {
                break;
            }
            if (nOp == FUTEX_WAIT_PRIVATE && m_nRaised.load() == 0) {
                clock_gettime(CLOCK_MONOTONIC, &ts);
                ts.tv_sec += static_cast<time_t>(nMs / 1000);
                ts.tv_nsec += static_cast<long>(nMs % 1000) * 1000000L;
                if (ts.tv_nsec >= 1000000000L) {
                    ++ts.tv_sec;
                    ts.tv_nsec -= 1000000000L;
                }
                nOp = FUTEX_WAIT_BITSET_PRIVATE; // an absolute time from here on
            }
        }
        m_nWaiters.fetch_sub(1);
#else
        std::unique_lock<std::mutex> lock(m_mutex);
        m_cv.wait_for(lock, std::chrono::milliseconds(nMs), [this] { return m_nRaised.load() != 0; });
#endif
        return m_nRaised.exchange(0) != 0;
    }

private:
#ifdef __linux__
    int* _Flag()
    {
        return reinterpret_cast<int*>(&m_nRaised);
    }
    static_assert(sizeof(std::atomic<int>) == sizeof(int), "the flag is the futex word");
    std::atomic<int> m_nWaiters{0};
#else
    std::mutex m_mutex;
    std::condition_variable m_cv;
#endif
    std::atomic<int> m_nRaised{0};
};
