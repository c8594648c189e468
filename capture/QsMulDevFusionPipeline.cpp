/*
 * Runs results through production, parallel fusion and in-order delivery. _OnPair appends each
 * result to a deque of slots, _OnFuse workers claim slots by sequence number, and Take removes the
 * front slot once it is fused. One mutex guards the slots, and a slot's position is its sequence
 * number minus m_nFront. Taken results return to the pairing thread for their last release here.
 */
#include "capture/QsMulDevFusionPipeline.h"

#include "core/QsTimeouts.h"

CQsMulDevFusionPipeline::~CQsMulDevFusionPipeline()
{
    // The threads use the stop event, so they are joined before it is released.
    Stop();
    QsSafeRelease(&m_pStopEvent);
}

bool CQsMulDevFusionPipeline::Start(FnProduce fnProduce, FnFuse fnFuse, unsigned int nWorkers, unsigned int nDepth)
{
    if (IsRunning() || !fnProduce) return false;
    if (m_pStopEvent == nullptr && !QsKernel::QsCreateEvent(true, false, &m_pStopEvent)) return false;
    // Stop leaves the event set, which would end the pairing thread at its first idle wait after a
    // restart.
    m_pStopEvent->ResetEvent();
    if (nWorkers == 0) nWorkers = 1;
    m_fnProduce = std::move(fnProduce);
    m_fnFuse = std::move(fnFuse);
    // With no depth given, 4 workers get 4 * 8 = 32 slots.
    m_nDepth = nDepth != 0 ? nDepth : nWorkers * s_nDepthPerWorker;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Cleared before the threads exist, since their loops return as soon as they see it set.
        m_bStop = false;
        m_nFront = 0;
        m_nClaim = 0;
    }
    m_vecThreads.emplace_back([this]() { _OnPair(); });
    for (unsigned int i = 0; i < nWorkers; ++i)
        m_vecThreads.emplace_back([this]() { _OnFuse(); });
    m_bRunning = true;
    return true;
}

void CQsMulDevFusionPipeline::Stop()
{
    if (!IsRunning()) return;
    m_bRunning = false;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_bStop = true;
    }
    // The event reaches the pairing thread inside its producer or idle wait, where the condition
    // variables cannot.
    m_pStopEvent->SetEvent();
    m_cvRoom.notify_all();
    m_cvWork.notify_all();
    m_cvFused.notify_all();
    // Joined without the mutex, which the threads need in order to finish. Only afterwards are the
    // slots free to be released.
    for (std::thread& thread : m_vecThreads)
        thread.join();
    m_vecThreads.clear();
    std::lock_guard<std::mutex> lock(m_mutex);
    for (SSlot& slot : m_deqSlots)
        QsSafeRelease(&slot.pResult);
    m_deqSlots.clear();
    _ReleaseRetired();
    QsSafeRelease(&m_pLastTaken);
}

void CQsMulDevFusionPipeline::_ReleaseRetired()
{
    for (IQsDetectResult*& p : m_vecRetired)
        QsSafeRelease(&p);
    m_vecRetired.clear();
}

void CQsMulDevFusionPipeline::_OnPair()
{
    const unsigned int nIdleMs = QsGetTimeouts().nMulDevPollMs.load();
    std::vector<IQsDetectResult*> vecRetired;
    for (;;) {
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            // Back-pressure: wait for room rather than drop what the fusion has not caught up with.
            m_cvRoom.wait(lock, [this]() { return m_bStop || m_deqSlots.size() < m_nDepth || !m_vecRetired.empty(); });
            if (m_bStop) return;
            vecRetired.swap(m_vecRetired);
        }
        // Released outside the lock, so workers and the taker are not held up.
        for (IQsDetectResult*& p : vecRetired)
            QsSafeRelease(&p);
        vecRetired.clear();
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            // The wait above also ends for retired results alone, so room is tested again. Only
            // this thread adds slots, so room found here still exists at the push.
            if (m_deqSlots.size() >= m_nDepth) continue;
        }
        IQsDetectResult* pResult = nullptr;
        const int nRet = m_fnProduce(&pResult, m_pStopEvent);
        if (nRet != 0 || pResult == nullptr) {
            QsSafeRelease(&pResult);
            // Nothing paired: the stop ends this wait at once.
            if (m_pStopEvent->WaitEvent(nIdleMs)) return;
            continue;
        }
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            if (m_bStop) {
                pResult->Release();
                return;
            }
            m_deqSlots.push_back(SSlot{pResult, false});
        }
        m_cvWork.notify_one();
    }
}

void CQsMulDevFusionPipeline::_OnFuse()
{
    for (;;) {
        uint64_t nSeq = 0;
        IQsDetectResult* pResult = nullptr;
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            m_cvWork.wait(lock, [this]() { return m_bStop || m_nClaim < m_nFront + m_deqSlots.size(); });
            if (m_bStop) return;
            // With m_nFront at 5 and three slots, the sequence numbers are 5 to 7; a claim of 6
            // takes position 1. Counting up under the lock gives each slot to one worker.
            nSeq = m_nClaim++;
            // The slot stays: the taker removes only fused slots, and this one is not yet.
            pResult = m_deqSlots[size_t(nSeq - m_nFront)].pResult;
        }
        if (m_fnFuse) m_fnFuse(pResult);
        bool bFront = false;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            // The position is worked out anew because Take may have moved the front meanwhile:
            // slot 7 is at position 2 while the front is 5, and at 0 once it is 7.
            m_deqSlots[size_t(nSeq - m_nFront)].bFused = true;
            bFront = nSeq == m_nFront;
        }
        // Only the front slot lets the taker on; a later one waits for it.
        if (bFront) m_cvFused.notify_all();
    }
}

int CQsMulDevFusionPipeline::Take(IQsDetectResult** ppOut, IQsEvent* pWait)
{
    if (ppOut == nullptr) return -1;
    *ppOut = nullptr;
    const auto tSlice = std::chrono::milliseconds(QsGetTimeouts().nMulDevPollMs.load());
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        // Tested before the stop flag, so a fused front slot is still handed out while a stop is
        // under way.
        while (m_deqSlots.empty() || !m_deqSlots.front().bFused) {
            if (m_bStop) return -1;
            if (pWait != nullptr && pWait->IsSet()) return -1;
            // A slice at a time, so that the caller's event is seen while nothing comes.
            m_cvFused.wait_for(lock, tSlice);
        }
        *ppOut = m_deqSlots.front().pResult;
        m_deqSlots.pop_front();
        ++m_nFront;
        (*ppOut)->AddRef();
        // The slot's own reference moves to m_pLastTaken, next to the one added for the caller.
        // The previous result is retired only now, when the taker has come back for another.
        if (m_pLastTaken != nullptr) m_vecRetired.push_back(m_pLastTaken);
        m_pLastTaken = *ppOut;
    }
    // Wakes the pairing thread both for the free slot and for the retired result.
    m_cvRoom.notify_one();
    return 0;
}

uint64_t CQsMulDevFusionPipeline::GetMadeCount() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Ten results taken and three in flight make 13.
    return m_nFront + m_deqSlots.size();
}

size_t CQsMulDevFusionPipeline::GetInFlightCount() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_deqSlots.size();
}
