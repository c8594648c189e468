// The sending thread of a simulated sensor's stream: started by the host's
// stream start, stopped by its stream stop (or the owner's end), and a sleep
// that a stop cuts short.
#pragma once

#include "core/QsInternal.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

class CQsSimStreamThread
{
public:
    using Clock = std::chrono::steady_clock;

    CQsSimStreamThread() = default;
    ~CQsSimStreamThread();
    CQsSimStreamThread(const CQsSimStreamThread&) = delete;
    CQsSimStreamThread& operator=(const CQsSimStreamThread&) = delete;

    /**
     * Runs fnLoop on a new thread; false (and nothing run) while one still
     * streams, so a start while streaming changes nothing. fnBefore runs just
     * before the thread starts, only when it does.
     */
    bool Start(const std::function<void()>& fnLoop, const std::function<void()>& fnBefore = {});
    /** Asks the loop to end and joins it (from any thread but the loop's own). */
    void Stop();
    bool IsRunning() const { return m_bRunning.load(); }

    /** Sleeps until tUntil; true when a stop came first (or was already asked). */
    bool WaitUntil(Clock::time_point tUntil);
    bool WaitFor(std::chrono::milliseconds nDelay) { return WaitUntil(Clock::now() + nDelay); }

private:
    std::mutex m_mutex; ///< the thread object and the wake-up
    std::condition_variable m_cvStop;
    std::thread m_thread;
    std::atomic<bool> m_bRunning{false};
};
