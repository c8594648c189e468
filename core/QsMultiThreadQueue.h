// Bounded, mutex-guarded FIFO between the network receive thread and the device workers.
#pragma once

#include "core/QsInternal.h"

#include <deque>
#include <mutex>

/**
 * Copies elements by value and never touches references of what they point
 * to: whoever pushes hands its reference to whoever pops. Destroying the queue
 * discards what is still queued, so owners drain it first. Nothing blocks.
 */
template <class T>
class CQsMultiThreadQueue
{
public:
    void SetMaxCount(unsigned int nMax)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_nMaxCount = nMax;
    }

    unsigned int GetMaxCount()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_nMaxCount;
    }

    /** False, and nothing queued, when the queue holds the maximum count or more. */
    bool Push(const T& e)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_queue.size() >= m_nMaxCount) return false;
        m_queue.push_back(e);
        return true;
    }

    /** False when empty (e untouched); otherwise moves the front element into e. */
    bool Pop(T& e)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_queue.empty()) return false;
        e = m_queue.front();
        m_queue.pop_front();
        return true;
    }

    bool IsEmpty()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_queue.empty();
    }

    size_t GetCount()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_queue.size();
    }

private:
    std::mutex m_mutex;
    std::deque<T> m_queue;
    unsigned int m_nMaxCount = 0xFFFFFFFFu;
};
