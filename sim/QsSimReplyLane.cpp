#include "sim/QsSimReplyLane.h"

#include <algorithm>

CQsSimReplyLane::~CQsSimReplyLane()
{
    Stop();
}

void CQsSimReplyLane::SetDelay(uint32_t nCommand, unsigned int nMs)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (nMs == 0) {
        m_mapDelayMs.erase(nCommand);
    } else {
        m_mapDelayMs[nCommand] = nMs;
    }
}

bool CQsSimReplyLane::IsActive() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Replies still waiting keep later ones behind them after the delay is taken away.
    return !m_mapDelayMs.empty() || !m_dequeWaiting.empty();
}

void CQsSimReplyLane::Post(uint32_t nCommand, Clock::time_point tArrived, std::function<void()> fnSend)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    auto it = m_mapDelayMs.find(nCommand);
    Clock::time_point tDue = tArrived + std::chrono::milliseconds(it != m_mapDelayMs.end() ? it->second : 0u);
    // In the order the requests came: never before the reply in front of it.
    tDue = std::max(tDue, m_tLastDue);
    m_tLastDue = tDue;
    m_dequeWaiting.push_back(SQsReply{tDue, std::move(fnSend)});
    m_nMostWaiting = std::max(m_nMostWaiting, m_dequeWaiting.size());
    if (!m_thread.joinable()) {
        m_bStop = false;
        m_thread = std::thread([this] { _Run(); });
    }
    m_cv.notify_all();
}

size_t CQsSimReplyLane::GetMostWaiting() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_nMostWaiting;
}

void CQsSimReplyLane::Stop()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_bStop = true;
        m_dequeWaiting.clear();
    }
    m_cv.notify_all();
    if (m_thread.joinable()) m_thread.join();
}

void CQsSimReplyLane::_Run()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    while (!m_bStop) {
        if (m_dequeWaiting.empty()) {
            m_cv.wait(lock);
            continue;
        }
        const Clock::time_point tDue = m_dequeWaiting.front().tDue;
        if (Clock::now() < tDue) {
            m_cv.wait_until(lock, tDue);
            continue;
        }
        SQsReply reply = std::move(m_dequeWaiting.front());
        m_dequeWaiting.pop_front();
        lock.unlock();
        reply.fnSend();
        lock.lock();
    }
}
