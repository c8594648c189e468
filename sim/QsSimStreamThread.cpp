/*
 * Runs one loop thread at a time, whose loop is told to end by the running flag.
 */
#include "sim/QsSimStreamThread.h"

CQsSimStreamThread::~CQsSimStreamThread()
{
    Stop();
}

bool CQsSimStreamThread::Start(const std::function<void()>& fnLoop, const std::function<void()>& fnBefore)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_bRunning.load()) return false;
    if (m_thread.joinable()) m_thread.join();
    if (fnBefore) fnBefore();
    // Set before the thread exists, so the loop's first IsRunning sees true.
    m_bRunning = true;
    m_thread = std::thread(fnLoop);
    return true;
}

void CQsSimStreamThread::Stop()
{
    // Joined after the lock is released: a loop inside WaitUntil needs the mutex to wake.
    std::thread thread;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_bRunning = false;
        thread = std::move(m_thread);
    }
    m_cvStop.notify_all();
    if (thread.joinable()) thread.join();
}

bool CQsSimStreamThread::WaitUntil(Clock::time_point tUntil)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    return m_cvStop.wait_until(lock, tUntil, [this] { return !m_bRunning.load(); });
}
