/*
 * Runs one worker thread that waits between runs instead of being made anew. Create stores the two
 * functions before the thread starts, Run and Pause flip a pair of opposite events, and _Loop
 * follows the run event while m_eState tells Pause when the worker has left its pulls.
 */
#include "capture/QsCaptureLoop.h"

#include "QsLogUtils.h"
#include "core/QsObjectModel.h"
#include "core/QsTextUtils.h"
#include "core/QsTimeouts.h"

CQsCaptureLoop::~CQsCaptureLoop()
{
    End();
    QsSafeRelease(&m_pIThread);
    QsSafeRelease(&m_pIRunEvent);
    QsSafeRelease(&m_pIPauseEvent);
}

bool CQsCaptureLoop::Create(const char* pszName, TBegin fnBegin, TPull fnPull)
{
    if (m_pIThread != nullptr) return true;
    if (m_pIRunEvent == nullptr && !QsKernel::QsCreateEvent(true, false, &m_pIRunEvent)) return false;
    if (m_pIPauseEvent == nullptr && !QsKernel::QsCreateEvent(true, true, &m_pIPauseEvent)) return false;
    m_strName = pszName != nullptr ? pszName : "capture";
    m_fnBegin = std::move(fnBegin);
    m_fnPull = std::move(fnPull);
    IQsThread* pThread = nullptr;
    if (!QsKernel::QsCreateThread(&pThread, 0xFFFFFFFFu)) return false;
    pThread->SetThreadProc([this](void*, IQsEvent* pStop) { return _Loop(pStop); }, m_strName.c_str());
    m_pIThread = pThread;
    m_pIThread->Start(nullptr);
    return true;
}

void CQsCaptureLoop::Run()
{
    if (m_pIRunEvent == nullptr) return;
    // The pause event is cleared first, or the first pull could find it still set and end at once.
    m_pIPauseEvent->ResetEvent();
    m_pIRunEvent->SetEvent();
}

int CQsCaptureLoop::Pause()
{
    if (m_pIRunEvent == nullptr) return 0;
    if (IsOnWorker()) return -79971;
    m_pIRunEvent->ResetEvent();
    m_pIPauseEvent->SetEvent();
    while (m_eState.load() == QS_THREAD_RUNNING)
        QsSleep(1);
    return 0;
}

void CQsCaptureLoop::End()
{
    if (m_pIThread == nullptr) return;
    m_pIThread->Stop();
    // The worker cannot wait for its own end, so here it only gets the stop request.
    if (m_pIThread->IsCurrentThread()) return;
    if (!m_pIThread->WaitForEnd(QsGetTimeouts().nWorkerStopMs.load())) {
        QsLogUtils::PrintLog(QS_LOG_WARNING, "%s: the worker did not end in time", m_strName.c_str());
    }
}

unsigned int CQsCaptureLoop::_Loop(IQsEvent* pStop)
{
    bool bRunning = false;
    for (;;) {
        if (pStop != nullptr && pStop->WaitEvent(1)) break;
        if (!m_pIRunEvent->WaitEvent(1)) {
            if (bRunning) {
                m_eState.store(QS_THREAD_IDLE);
                bRunning = false;
            }
            continue;
        }
        if (!bRunning) {
            m_eState.store(QS_THREAD_RUNNING);
            if (m_fnBegin) m_fnBegin();
            bRunning = true;
        }
        // The stop event is not tested in here, so an owner pauses before End while its pulls
        // return true. After a false pull bRunning stays set, and m_fnBegin is not called again in
        // the same run.
        while (m_pIRunEvent->WaitEvent(0)) {
            if (!m_fnPull(m_pIPauseEvent)) break;
        }
    }
    m_eState.store(QS_THREAD_IDLE);
    return 0;
}
