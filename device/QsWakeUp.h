// A wake-up flag between the receive thread and a device worker.
#pragma once

#include "core/QsInternal.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>

/**
 * The producer notifies after it queued work; the worker waits for a notify
 * or a time-out. A notify that comes while the worker is busy is kept, so the
 * worker's next wait returns at once and nothing queued waits for a time-out.
 * Notifying a flag that is already raised costs one atomic exchange, which
 * keeps a fast stream from taking the mutex for every block.
 */
class CQsWakeUp
{
public:
    void Notify()
    {
        if (m_bRaised.exchange(true)) return;
        std::lock_guard<std::mutex> lock(m_mutex);
        m_cv.notify_one();
    }

    /** True when woken by a notify, false after nMs without one; either way the flag is lowered. */
    bool Wait(unsigned int nMs)
    {
        if (m_bRaised.exchange(false)) return true;
        std::unique_lock<std::mutex> lock(m_mutex);
        m_cv.wait_for(lock, std::chrono::milliseconds(nMs), [this] { return m_bRaised.load(); });
        return m_bRaised.exchange(false);
    }

private:
    std::atomic<bool> m_bRaised{false};
    std::mutex m_mutex;
    std::condition_variable m_cv;
};
