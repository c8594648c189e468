// Workers, events, signals and alarm clocks of the stand-in kernel.
#include "QsKernelThread.h"
#include "QsCallLog.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "QsGlobalSetting.h"
#include "QsLogUtils.h"

namespace {

using Clock = std::chrono::steady_clock;

std::atomic<bool> s_bInit{false};
std::atomic<int> s_nRunningThreads{0};

// Waits on cv until pred holds or nMs pass (QS_INFINITE: no limit).
template <class TPred>
bool WaitFor(std::condition_variable& cv, std::unique_lock<std::mutex>& lock, unsigned int nMs, TPred pred)
{
    if (nMs == QS_INFINITE) {
        cv.wait(lock, pred);
        return true;
    }
    // A look without a wait: a zero-length timed wait still sleeps in the kernel for its timer
    // slack, tens of microseconds, on every poll of a worker loop.
    if (nMs == 0) return pred();
    return cv.wait_for(lock, std::chrono::milliseconds(nMs), pred);
}

class CQsEvent final : public IQsEvent
{
public:
    CQsEvent(bool bManualReset, bool bSet) : m_bManualReset(bManualReset), m_bSet(bSet) {}

    void SetEvent() override
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_bSet.store(true);
        }
        m_cv.notify_all();
    }

    void ResetEvent() override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_bSet.store(false);
    }

    bool WaitEvent(unsigned int nMs) override
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        const bool bSet = WaitFor(m_cv, lock, nMs, [this] { return m_bSet.load(); });
        if (bSet && !m_bManualReset) m_bSet.store(false);
        return bSet;
    }

    // Workers look at their stop and idle events for every block they take: a
    // look reads the flag without the mutex, which waiters and setters still share.
    bool IsSet() const override { return m_bSet.load(); }

private:
    std::mutex m_mutex;
    std::condition_variable m_cv;
    const bool m_bManualReset;
    std::atomic<bool> m_bSet; ///< written under m_mutex only
};

class CQsSignal final : public IQsSignal
{
public:
    void SetSignal() override { Change(QS_SIGNAL_SET); }
    void CancelSignal() override { Change(QS_SIGNAL_CANCELLED); }
    void ResetSignal() override { Change(QS_SIGNAL_WAITING); }

    int WaitSignal(unsigned int nMs) override
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        WaitFor(m_cv, lock, nMs, [this] { return m_nState != QS_SIGNAL_WAITING; });
        return m_nState;
    }

private:
    void Change(int nState)
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_nState = nState;
        }
        m_cv.notify_all();
    }

    std::mutex m_mutex;
    std::condition_variable m_cv;
    int m_nState = QS_SIGNAL_WAITING;
};

class CQsAlarmClock final : public IQsAlarmClock
{
public:
    void Arm(unsigned int nMs) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_nPeriodMs = nMs;
        m_tpDeadline = Clock::now() + std::chrono::milliseconds(nMs);
        m_nState = QS_ALARM_ARMED;
    }

    void Restart() override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_nState == QS_ALARM_ARMED) m_tpDeadline = Clock::now() + std::chrono::milliseconds(m_nPeriodMs);
        m_cv.notify_all();
    }

    void Stop() override
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_nState = QS_ALARM_STOPPED;
        }
        m_cv.notify_all();
    }

    bool Wait() override
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        while (m_nState == QS_ALARM_ARMED) {
            // The deadline may move (Restart), so wait for the current one and look again.
            if (m_cv.wait_until(lock, m_tpDeadline) == std::cv_status::timeout && m_nState == QS_ALARM_ARMED &&
                Clock::now() >= m_tpDeadline) {
                m_nState = QS_ALARM_EXPIRED;
            }
        }
        return m_nState == QS_ALARM_STOPPED;
    }

    int Poll() override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_nState == QS_ALARM_ARMED && Clock::now() >= m_tpDeadline) m_nState = QS_ALARM_EXPIRED;
        return m_nState;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_cv;
    int m_nState = QS_ALARM_STOPPED;
    unsigned int m_nPeriodMs = 0;
    Clock::time_point m_tpDeadline{};
};

// State shared between a worker object and its std::thread, so that a worker
// released before its procedure ended cannot be touched by the thread.
struct SQsThreadShared
{
    std::mutex mutex;
    std::condition_variable cvEnded;
    bool bEnded = true;
    std::thread::id idThread;
};

class CQsThread final : public IQsThread
{
public:
    CQsThread() : m_spShared(std::make_shared<SQsThreadShared>())
    {
        QsKernel::QsCreateEvent(true, false, &m_pStopEvent);
    }

    ~CQsThread() override
    {
        if (m_thread.joinable()) {
            Stop();
            // A procedure that honours its stop event ends quickly; one that does
            // not is left to finish on its own rather than hanging the caller.
            if (WaitForEnd(5000)) {
                m_thread.join();
            } else {
                QsLogUtils::PrintLog(QS_LOG_ERROR, "CQsThread: worker %s did not end, detached", m_strName.c_str());
                m_thread.detach();
            }
        }
        if (m_pStopEvent != nullptr) m_pStopEvent->Release();
    }

    void SetThreadProc(PQsThreadProc fnProc, const char* pszName) override
    {
        m_fnProc = std::move(fnProc);
        m_strName = pszName != nullptr ? pszName : "";
    }

    void SetPriority(int nLevel) override { m_nPriority = nLevel; }

    bool Start(void* pUser) override
    {
        if (!m_fnProc || m_pStopEvent == nullptr) return false;
        {
            std::lock_guard<std::mutex> lock(m_spShared->mutex);
            if (!m_spShared->bEnded) return false;
            m_spShared->bEnded = false;
        }
        if (m_thread.joinable()) m_thread.join();
        QsCallLog::Record(("IQsThread::Start " + m_strName).c_str());
        m_pStopEvent->ResetEvent();
        m_nState = QS_THREAD_RUNNING;
        std::shared_ptr<SQsThreadShared> spShared = m_spShared;
        IQsEvent* pStop = m_pStopEvent;
        pStop->AddRef();
        PQsThreadProc fnProc = m_fnProc;
        s_nRunningThreads.fetch_add(1);
        m_thread = std::thread([spShared, pStop, fnProc, pUser]() {
            {
                std::lock_guard<std::mutex> lock(spShared->mutex);
                spShared->idThread = std::this_thread::get_id();
            }
            fnProc(pUser, pStop);
            pStop->Release();
            s_nRunningThreads.fetch_sub(1);
            {
                std::lock_guard<std::mutex> lock(spShared->mutex);
                spShared->bEnded = true;
                spShared->idThread = std::thread::id();
            }
            spShared->cvEnded.notify_all();
        });
        return true;
    }

    void Stop() override
    {
        QsCallLog::Record(("IQsThread::Stop " + m_strName).c_str());
        if (m_pStopEvent != nullptr) m_pStopEvent->SetEvent();
    }

    bool WaitForEnd(unsigned int nMs) override
    {
        std::unique_lock<std::mutex> lock(m_spShared->mutex);
        if (m_spShared->idThread == std::this_thread::get_id() && !m_spShared->bEnded) return false;
        const bool bEnded = WaitFor(m_spShared->cvEnded, lock, nMs, [this] { return m_spShared->bEnded; });
        if (bEnded) m_nState = QS_THREAD_IDLE;
        return bEnded;
    }

    int GetState() const override
    {
        if (m_nState == QS_THREAD_RUNNING) {
            std::lock_guard<std::mutex> lock(m_spShared->mutex);
            if (m_spShared->bEnded) return QS_THREAD_IDLE;
        }
        return m_nState;
    }

    bool IsCurrentThread() const override
    {
        std::lock_guard<std::mutex> lock(m_spShared->mutex);
        return !m_spShared->bEnded && m_spShared->idThread == std::this_thread::get_id();
    }

    const char* GetName() const override { return m_strName.c_str(); }

private:
    std::shared_ptr<SQsThreadShared> m_spShared;
    std::thread m_thread;
    PQsThreadProc m_fnProc;
    std::string m_strName;
    IQsEvent* m_pStopEvent = nullptr;
    int m_nPriority = 0;
    int m_nState = QS_THREAD_MADE;
};

} // namespace

namespace QsKernel {

bool Init(int /*nValue*/)
{
    QsCallLog::Record("QsKernel::Init");
    s_bInit = true;
    return true;
}

void Close()
{
    QsCallLog::Record("QsKernel::Close");
    s_bInit = false;
}

bool IsInit()
{
    return s_bInit;
}

bool QsCreateThread(IQsThread** ppThread, unsigned int /*nFlags*/)
{
    QsCallLog::Record("QsKernel::QsCreateThread");
    if (ppThread == nullptr) return false;
    *ppThread = new CQsThread();
    return true;
}

bool QsCreateEvent(bool bManualReset, bool bInitiallySet, IQsEvent** ppEvent)
{
    if (ppEvent == nullptr) return false;
    *ppEvent = new CQsEvent(bManualReset, bInitiallySet);
    return true;
}

bool QsCreateSignal(IQsSignal** ppSignal)
{
    if (ppSignal == nullptr) return false;
    *ppSignal = new CQsSignal();
    return true;
}

int GetRunningThreadCount()
{
    return s_nRunningThreads.load();
}

} // namespace QsKernel

bool QsCreateAlarmClock(IQsAlarmClock** ppClock)
{
    if (ppClock == nullptr) return false;
    *ppClock = new CQsAlarmClock();
    return true;
}
