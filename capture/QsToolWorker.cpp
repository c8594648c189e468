/*
 * Runs a tool's procedures on one thread, fed by a bounded queue of reference-counted items.
 * m_bRun holds what callers ask for and m_eState what the worker has reached: Run and Pause set
 * the first and may wait for the second, which _Loop changes. m_mutex guards the queue, the counts
 * and the request flags, and is free while a tool's procedure runs. Start comes before Run, and an
 * ended worker cannot be started again.
 */
#include "capture/QsToolWorker.h"

#include <chrono>
#include <cinttypes>

#include "QsLogUtils.h"
#include "core/QsTimeouts.h"

namespace {
constexpr int QS_WORKER_BUSY = -79971;
} // namespace

// A capacity of 0 becomes 1, because the replacing rule in Push takes the front item of a full
// queue and needs one to be there.
CQsToolWorker::CQsToolWorker(const char* pszName, size_t nCapacity, EQsFullRule eRule)
    : m_strName(pszName != nullptr ? pszName : "tool"), m_nCapacity(nCapacity == 0 ? 1 : nCapacity), m_eRule(eRule)
{
}

CQsToolWorker::~CQsToolWorker()
{
    End();
    QsSafeRelease(&m_pIThread);
}

const char* CQsToolWorker::CauseText(EQsDropCause eCause)
{
    switch (eCause) {
    case QS_DROP_FULL:
        return "hand-off full";
    case QS_DROP_BUSY:
        return "during a calculation";
    case QS_DROP_AFTER_END:
        return "batch after an end line";
    case QS_DROP_REPLACED:
        return "replaced by a newer one";
    case QS_DROP_NO_SINK:
        return "no receiver";
    default:
        return "unknown";
    }
}

bool CQsToolWorker::Start(TBatchProc fnBatch, TProc fnResume, TProc fnPause)
{
    // End keeps the thread object, so a second Start is refused even after the worker has ended.
    if (m_pIThread != nullptr || !fnBatch) return false;
    m_fnBatch = std::move(fnBatch);
    m_fnResume = std::move(fnResume);
    m_fnPause = std::move(fnPause);
    if (!QsKernel::QsCreateThread(&m_pIThread, 0xFFFFFFFFu)) {
        m_pIThread = nullptr;
        return false;
    }
    m_pIThread->SetThreadProc([this](void*, IQsEvent* pStop) { return _Loop(pStop); }, m_strName.c_str());
    m_pIThread->SetPriority(4);
    return m_pIThread->Start(nullptr);
}

// The caller holds m_mutex. The flag per cause limits the log to the first drop until ResetCounts
// clears it.
void CQsToolWorker::_CountDropLocked(EQsDropCause eCause, uint64_t nCount)
{
    if (nCount == 0 || eCause < 0 || eCause >= QS_DROP_CAUSES) return;
    m_counts.arrDropped[eCause] += nCount;
    if (!m_arrLogged[eCause]) {
        m_arrLogged[eCause] = true;
        QsLogUtils::PrintLog(QS_LOG_WARNING, "%s: first line dropped (%s)", m_strName.c_str(), CauseText(eCause));
    }
}

// With capacity 2 and A, B waiting, pushing C under QS_FULL_REPLACE leaves B, C and returns true,
// while QS_FULL_DROP_NEW keeps A, B and returns false. Items pushed before Run are queued too;
// after a stop request they are refused and counted as QS_DROP_FULL.
bool CQsToolWorker::Push(IQsUnknown* pItem)
{
    if (pItem == nullptr) return false;
    IQsUnknown* pReplaced = nullptr;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        ++m_counts.nReceived;
        if (m_bStop) {
            _CountDropLocked(QS_DROP_FULL, 1);
            return false;
        }
        if (m_queue.size() >= m_nCapacity) {
            if (m_eRule == QS_FULL_DROP_NEW) {
                _CountDropLocked(QS_DROP_FULL, 1);
                return false;
            }
            pReplaced = m_queue.front();
            m_queue.pop_front();
            _CountDropLocked(QS_DROP_REPLACED, 1);
        }
        pItem->AddRef();
        m_queue.push_back(pItem);
    }
    m_cvWork.notify_one();
    // Released outside the lock: a last reference may free surfaces.
    QsSafeRelease(&pReplaced);
    return true;
}

void CQsToolWorker::Discard(EQsDropCause eCause)
{
    std::deque<IQsUnknown*> queue;
    {
        // The swap keeps the lock short and lets the releases run without it. Push has already
        // counted these items as received, so only the drop count grows.
        std::lock_guard<std::mutex> lock(m_mutex);
        queue.swap(m_queue);
        _CountDropLocked(eCause, queue.size());
    }
    for (IQsUnknown* p : queue)
        p->Release();
}

void CQsToolWorker::CountDrop(EQsDropCause eCause, uint64_t nCount)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    _CountDropLocked(eCause, nCount);
}

void CQsToolWorker::CountRefused(EQsDropCause eCause)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Such an item never went through Push, so it is counted as received here; CountDrop leaves
    // that count alone.
    ++m_counts.nReceived;
    _CountDropLocked(eCause, 1);
}

void CQsToolWorker::CountProcessed(uint64_t nCount)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_counts.nProcessed += nCount;
}

bool CQsToolWorker::IsOnWorker() const
{
    return m_pIThread != nullptr && m_pIThread->IsCurrentThread();
}

bool CQsToolWorker::IsRunRequested()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_bRun;
}

int CQsToolWorker::Run(bool bWait)
{
    // Only the worker can change the state waited for below, so waiting on its own thread would
    // never finish.
    if (IsOnWorker()) return QS_WORKER_BUSY;
    std::unique_lock<std::mutex> lock(m_mutex);
    if (m_bStop || m_pIThread == nullptr) return QS_WORKER_BUSY;
    m_bRun = true;
    m_cvWork.notify_one();
    // A stop also ends the wait, so 0 means the request was accepted, not that the worker is
    // running.
    if (bWait) m_cvState.wait(lock, [&] { return m_bStop || m_eState.load() == QS_WORK_RUNNING; });
    return 0;
}

int CQsToolWorker::Pause(bool bWait)
{
    if (IsOnWorker()) return QS_WORKER_BUSY;
    std::unique_lock<std::mutex> lock(m_mutex);
    m_bRun = false;
    m_cvWork.notify_one();
    // A worker that has not yet run is already outside QS_WORK_RUNNING, so the wait returns at
    // once.
    if (bWait) m_cvState.wait(lock, [&] { return m_bStop || m_eState.load() != QS_WORK_RUNNING; });
    return 0;
}

bool CQsToolWorker::End()
{
    if (m_pIThread == nullptr) return true;
    if (IsOnWorker()) {
        QsLogUtils::PrintLog(QS_LOG_ERROR, "%s: ended from its own worker; the worker is left to stop", m_strName.c_str());
        std::lock_guard<std::mutex> lock(m_mutex);
        m_bStop = true;
        m_cvWork.notify_one();
        return false;
    }
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Set under the lock so that the worker cannot miss the wake-up between testing its
        // condition and going to sleep.
        m_bStop = true;
    }
    m_cvWork.notify_one();
    // Frees callers still blocked in Run or Pause.
    m_cvState.notify_all();
    m_pIThread->Stop();
    const unsigned int nLimit = QsGetTimeouts().nWorkerStopMs.load();
    const auto tBegin = std::chrono::steady_clock::now();
    if (!m_pIThread->WaitForEnd(nLimit)) {
        QsLogUtils::PrintLog(QS_LOG_WARNING, "%s: worker still busy after %u ms; waiting for its end",
                             m_strName.c_str(), nLimit);
        // The thread uses this object's members, so End may not return to the destructor before
        // the thread is finished.
        m_pIThread->WaitForEnd(QS_INFINITE);
        const long long nMs =
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - tBegin).count();
        QsLogUtils::PrintLog(QS_LOG_WARNING, "%s: worker ended after %lld ms", m_strName.c_str(), nMs);
    }
    Discard(QS_DROP_FULL);
    LogCounts("end");
    return true;
}

CQsToolWorker::SQsCounts CQsToolWorker::GetCounts()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_counts;
}

void CQsToolWorker::ResetCounts()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_counts = SQsCounts();
    for (bool& b : m_arrLogged)
        b = false;
}

void CQsToolWorker::LogCounts(const char* pszWhen)
{
    // Works on a copy, so logging happens without the lock. GetCounts takes m_mutex, which is not
    // recursive, so the caller must not hold it.
    const SQsCounts counts = GetCounts();
    if (counts.Dropped() == 0) return;
    QsLogUtils::PrintLog(QS_LOG_WARNING,
                         "%s at %s: received %" PRIu64 ", processed %" PRIu64 ", dropped: full %" PRIu64
                         ", calculating %" PRIu64 ", after end %" PRIu64 ", replaced %" PRIu64 ", no receiver %" PRIu64,
                         m_strName.c_str(), pszWhen != nullptr ? pszWhen : "", counts.nReceived, counts.nProcessed,
                         counts.arrDropped[QS_DROP_FULL], counts.arrDropped[QS_DROP_BUSY],
                         counts.arrDropped[QS_DROP_AFTER_END], counts.arrDropped[QS_DROP_REPLACED],
                         counts.arrDropped[QS_DROP_NO_SINK]);
}

unsigned int CQsToolWorker::_Loop(IQsEvent* pStop)
{
    (void)pStop; // End sets m_bStop before the kernel's stop event
    // The worker's own view of m_bRun; a difference between the two is a start or pause still to
    // be carried out.
    bool bRunning = false;
    TBatch batch;
    std::unique_lock<std::mutex> lock(m_mutex);
    for (;;) {
        m_cvWork.wait(lock, [&] { return m_bStop || m_bRun != bRunning || !m_queue.empty(); });
        if (m_bStop) break;
        if (m_bRun && !bRunning) {
            // The lock is released around each procedure because it may call back into Push,
            // CountProcessed or CountDrop, which take it.
            lock.unlock();
            if (m_fnResume) m_fnResume();
            lock.lock();
            bRunning = true;
            m_eState.store(QS_WORK_RUNNING);
            m_cvState.notify_all();
            continue;
        }
        // Tested before the pause branch, so a pause takes effect only once the queue is empty,
        // including items pushed during the last batch.
        if (!m_queue.empty() && bRunning) {
            batch.assign(m_queue.begin(), m_queue.end());
            // Emptying the queue makes room while the batch runs: with capacity 4, four items can
            // be in work and four more waiting.
            m_queue.clear();
            m_bBusy = true;
            lock.unlock();
            m_fnBatch(batch);
            // Releases what the vector still holds, so a procedure that removes an item from it
            // takes over that reference.
            for (IQsUnknown* p : batch)
                p->Release();
            batch.clear();
            lock.lock();
            m_bBusy = false;
            continue;
        }
        if (!m_bRun && bRunning) {
            // Everything received before the pause has been processed.
            lock.unlock();
            if (m_fnPause) m_fnPause();
            lock.lock();
            bRunning = false;
            m_eState.store(QS_WORK_IDLE);
            m_cvState.notify_all();
            continue;
        }
        // Items while idle wait for the next run; nothing else to do.
        if (!bRunning && !m_queue.empty() && !m_bRun) {
            // With items waiting, the outer condition is already true and the loop would spin
            // while idle; this wait ignores the queue.
            m_cvWork.wait(lock, [&] { return m_bStop || m_bRun; });
        }
    }
    // A stop leaves the loop without calling m_fnPause and leaves waiting items in the queue,
    // which End then discards.
    m_eState.store(QS_WORK_ENDED);
    m_cvState.notify_all();
    return 0;
}
