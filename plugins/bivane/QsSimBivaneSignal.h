// The completion signal that the simulated binocular device hands out with a scan.
#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>

#include "QsKernelThread.h"

// Holds one state number under a mutex: zero while nothing has been signalled, otherwise the code
// last set. Setting or cancelling stores a code and wakes all waiters; waiting does not clear it,
// so later waits return at once until ResetSignal.
class CQsSimBivaneSignal : public IQsSignal
{
public:
    void SetSignal() override { _Set(QS_SIGNAL_SET); }
    void CancelSignal() override { _Set(QS_SIGNAL_CANCELLED); }
    void ResetSignal() override { _Set(0); }
    int WaitSignal(unsigned int nMs) override
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_cv.wait_for(lock, std::chrono::milliseconds(nMs), [this] { return m_nState != 0; });
        // A time-out leaves the state at 0, reported as QS_SIGNAL_WAITING.
        return m_nState != 0 ? m_nState : int(QS_SIGNAL_WAITING);
    }

private:
    void _Set(int nState)
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_nState = nState;
        }
        m_cv.notify_all();
    }
    std::mutex m_mutex;
    std::condition_variable m_cv;
    int m_nState = 0;
};
