#include "device/QsLaserFrameOrder.h"

#include <algorithm>
#include <vector>

#include "core/QsTimeouts.h"

CQsLaserFrameOrder::CQsLaserFrameOrder(CQsMultiThreadQueue<SQsXilinxPushDataEle>& queuePush,
                                       CQsMultiThreadQueue<SQsXilinxGetLaserData>& queueRequest)
    : m_queuePush(queuePush), m_queueRequest(queueRequest)
{
}

CQsLaserFrameOrder::~CQsLaserFrameOrder()
{
    ClearCache();
}

void CQsLaserFrameOrder::Reset()
{
    std::lock_guard<std::recursive_mutex> lock(m_mutexCache);
    ClearCache();
    m_nLast = 0xFFFFFFFFu;
    m_bStarted = false;
    m_nPeakCacheBytes = 0;
    m_nPaceCount = 0;
    std::lock_guard<std::mutex> lockLost(m_mutexLost);
    m_setLost.clear();
    m_dequeGivenUp.clear();
    ++m_nScan;
}

void CQsLaserFrameOrder::ClearCache()
{
    std::deque<SQsCached> dequeOld;
    {
        std::lock_guard<std::recursive_mutex> lock(m_mutexCache);
        dequeOld.swap(m_dequeCache);
        m_nCacheBytes = 0;
        m_bFrontReported = false;
    }
    for (SQsCached& cached : dequeOld) QsSafeRelease(&cached.ele.pBlock);
}

uint32_t CQsLaserFrameOrder::_FrameId(IQsMemBlock* pBlock) const
{
    return m_fnFrameId ? (m_fnFrameId(pBlock) & m_nMask) : 0u;
}

CQsLaserFrameOrder::EQsOrder CQsLaserFrameOrder::_Compare(uint32_t nId, uint32_t nExpected) const
{
    // Distances are taken modulo the index width, so a 16-bit index that wraps
    // from 0xFFFF to 0 still counts as the next frame and not as an old one.
    // Before the first frame of a scan nothing is older: a scan starts at 0.
    const uint32_t nDiff = (nId - nExpected) & m_nMask;
    if (nDiff == 0) return QS_ORDER_EQUAL;
    if (!m_bStarted) return QS_ORDER_AHEAD;
    return nDiff <= (m_nMask >> 1) ? QS_ORDER_AHEAD : QS_ORDER_OLDER;
}

bool CQsLaserFrameOrder::IsLostLaserFrameId(uint32_t nId)
{
    std::lock_guard<std::mutex> lock(m_mutexLost);
    return m_setLost.count(nId & m_nMask) != 0;
}

void CQsLaserFrameOrder::MarkLost(const uint32_t* pIds, size_t nCount, uint32_t nScan)
{
    if (pIds == nullptr) return;
    std::lock_guard<std::mutex> lock(m_mutexLost);
    // A reply to a request of an earlier scan speaks of that scan's frames: the same indices
    // of this scan are still to come.
    if (nScan != m_nScan) return;
    for (size_t i = 0; i < nCount; ++i) m_setLost.insert(pIds[i] & m_nMask);
}

void CQsLaserFrameOrder::GiveUp(const SQsXilinxGetLaserData& rangeIn, uint32_t nScan)
{
    SQsXilinxGetLaserData range;
    range.nFirst = rangeIn.nFirst & m_nMask;
    range.nLast = rangeIn.nLast & m_nMask;
    // Only what is still in front of the ordering matters.
    if (!TrimToMissing(range)) return;
    std::lock_guard<std::mutex> lock(m_mutexLost);
    if (nScan != m_nScan) return;
    if (m_dequeGivenUp.size() >= s_nMaxGivenUp) m_dequeGivenUp.pop_front();
    m_dequeGivenUp.push_back(range);
}

bool CQsLaserFrameOrder::_InRange(uint32_t nId, const SQsXilinxGetLaserData& range) const
{
    return ((nId - range.nFirst) & m_nMask) <= ((range.nLast - range.nFirst) & m_nMask);
}

bool CQsLaserFrameOrder::PaceWhileFilling()
{
    uint64_t nPauseUs = 0;
    {
        std::lock_guard<std::recursive_mutex> lock(m_mutexCache);
        // From three quarters of the bound on; below that the link runs free.
        const uint64_t nQuarter = m_nCacheByteLimit / 4;
        const uint64_t nFrom = m_nCacheByteLimit - nQuarter;
        if (m_dequeCache.empty() || nQuarter == 0 || m_nCacheBytes <= nFrom) return false;
        const uint64_t nAbove = std::min(m_nCacheBytes - nFrom, nQuarter);
        nPauseUs = nAbove * s_nPaceMaxUs / nQuarter;
    }
    if (nPauseUs == 0) return false;
    ++m_nPaceCount;
    std::this_thread::sleep_for(std::chrono::microseconds(nPauseUs));
    return true;
}

bool CQsLaserFrameOrder::PushLaserData(IQsMemBlock* pBlock)
{
    if (pBlock == nullptr) return false;
    SQsXilinxPushDataEle ele;
    ele.nPushType = -1;
    ele.pBlock = pBlock;
    std::lock_guard<std::recursive_mutex> lock(m_mutexCache);
    return _PushLaserData(ele, true) == QS_PUSH_QUEUED;
}

void CQsLaserFrameOrder::PushCacheLaserData()
{
    std::lock_guard<std::recursive_mutex> lock(m_mutexCache);
    _PushCacheLaserData();
}

CQsLaserFrameOrder::EQsPushResult CQsLaserFrameOrder::_PushLaserData(const SQsXilinxPushDataEle& eleIn, bool bMaySkip)
{
    SQsXilinxPushDataEle ele = eleIn;
    const uint32_t nId = _FrameId(ele.pBlock);
    const uint32_t nExpected = _SkipLost(true, nId);

    const EQsOrder eOrder = _Compare(nId, nExpected);
    if (eOrder == QS_ORDER_OLDER) {
        QsSafeRelease(&ele.pBlock);
        return QS_PUSH_RELEASED;
    }
    if (eOrder == QS_ORDER_EQUAL) {
        if (m_queuePush.Push(ele)) {
            m_nLast = nId;
            m_bStarted = true;
            if (m_pWakePush != nullptr) m_pWakePush->Notify();
            return QS_PUSH_QUEUED;
        }
    } else {
        // The gap in front of the cache, again with every block behind it (the gate makes it a retry).
        uint32_t nFront = nId;
        if (!m_dequeCache.empty()) {
            const uint32_t nCachedFront = _FrameId(m_dequeCache.front().ele.pBlock);
            if (((nCachedFront - nExpected) & m_nMask) < ((nId - nExpected) & m_nMask)) nFront = nCachedFront;
        }
        const uint32_t nFrontLast = (nFront - 1u) & m_nMask;
        if (_Compare(nFrontLast, nExpected) != QS_ORDER_OLDER) _ReportFront(nExpected, nFrontLast);
    }

    if (!m_bInFlush && _IsCacheFull()) {
        if (bMaySkip && _SkipToCache()) {
            _PushCacheLaserData();
            return _PushLaserData(ele, false);
        }
        const uint64_t nDrops = ++m_nDropCount;
        if (nDrops == 1 || nDrops % 1000 == 0) {
            QsLogUtils::PrintLog(QS_LOG_INFO, "Lose Laser Block (frame cache full, %llu dropped)",
                                 static_cast<unsigned long long>(nDrops));
        }
        QsSafeRelease(&ele.pBlock);
        return QS_PUSH_DROPPED;
    }
    // A gap that this block opens behind the cached ones is asked for at once. Not
    // for a block that is dropped: the gap would grow with every dropped block and
    // each larger range would make the sensor send the same frames again.
    if (eOrder == QS_ORDER_AHEAD && !m_dequeCache.empty() && _IsAfter(nId, (m_nHighest + 1u) & m_nMask)) {
        _ReportRange((m_nHighest + 1u) & m_nMask, (nId - 1u) & m_nMask);
    }
    if (!_Cache(ele, nId, nExpected)) return QS_PUSH_RELEASED;
    return QS_PUSH_CACHED;
}

uint32_t CQsLaserFrameOrder::_SkipLost(bool bArriving, uint32_t nArriving)
{
    uint32_t nExpected = (m_nLast + 1u) & m_nMask;
    std::lock_guard<std::mutex> lock(m_mutexLost);
    if (m_setLost.empty() && m_dequeGivenUp.empty()) return nExpected;
    for (;;) {
        // The sensor said these frames are gone: move past them.
        auto it = m_setLost.find(nExpected);
        if (it != m_setLost.end()) {
            m_setLost.erase(it);
            m_nLast = nExpected;
            m_bStarted = true;
            nExpected = (m_nLast + 1u) & m_nMask;
            continue;
        }
        if (!_SkipGivenUp(nExpected, bArriving, nArriving)) break;
        nExpected = (m_nLast + 1u) & m_nMask;
    }
    return nExpected;
}

bool CQsLaserFrameOrder::_SkipGivenUp(uint32_t nExpected, bool bArriving, uint32_t nArriving)
{
    for (auto it = m_dequeGivenUp.begin(); it != m_dequeGivenUp.end();) {
        if (_Compare(it->nLast, nExpected) == QS_ORDER_OLDER) {
            it = m_dequeGivenUp.erase(it); // passed meanwhile
            continue;
        }
        if (!_InRange(nExpected, *it)) {
            ++it;
            continue;
        }
        // Up to the first frame of the range that is here (arriving, or first in the cache), not past it.
        SQsXilinxGetLaserData skip{};
        skip.nFirst = nExpected;
        skip.nLast = it->nLast;
        for (int i = 0; i < 2; ++i) {
            const bool bHave = i == 0 ? bArriving : !m_dequeCache.empty();
            if (!bHave) continue;
            const uint32_t nHere = i == 0 ? nArriving : _FrameId(m_dequeCache.front().ele.pBlock);
            if (!_InRange(nHere, skip)) continue;
            if (nHere == nExpected) return false;
            skip.nLast = (nHere - 1u) & m_nMask;
        }
        const uint64_t nFrames = uint64_t((skip.nLast - skip.nFirst) & m_nMask) + 1u;
        const uint64_t nTotal = (m_nGivenUpCount += nFrames);
        if (nTotal == nFrames || nTotal / 1000u != (nTotal - nFrames) / 1000u) {
            QsLogUtils::PrintLog(QS_LOG_INFO,
                                 "Lose Laser Block (frames %u to %u: their re-request failed, %llu given up)",
                                 skip.nFirst, skip.nLast, static_cast<unsigned long long>(nTotal));
        }
        m_nLast = skip.nLast;
        m_bStarted = true;
        if (skip.nLast == it->nLast) {
            m_dequeGivenUp.erase(it);
        } else {
            it->nFirst = (skip.nLast + 1u) & m_nMask;
        }
        return true;
    }
    return false;
}

bool CQsLaserFrameOrder::_Cache(SQsXilinxPushDataEle& ele, uint32_t nId, uint32_t nExpected)
{
    // The cache is kept in frame order, not arrival order: a frame sent again
    // (or one that found the push queue full) then sits where it belongs and
    // leaves with the others, instead of waiting behind later frames while the
    // gap it fills is asked for again and again.
    const uint32_t nKey = (nId - nExpected) & m_nMask;
    auto it = m_dequeCache.end();
    while (it != m_dequeCache.begin()) {
        const auto itPrev = it - 1;
        const uint32_t nPrevKey = (_FrameId(itPrev->ele.pBlock) - nExpected) & m_nMask;
        if (nPrevKey == nKey) {
            // The same frame twice: the one already cached stays.
            QsSafeRelease(&ele.pBlock);
            return false;
        }
        if (nPrevKey < nKey) break;
        it = itPrev;
    }
    if (m_dequeCache.empty() || _IsAfter(nId, m_nHighest)) m_nHighest = nId;
    SQsCached cached;
    cached.ele = ele;
    cached.nBytes = _BlockBytes(ele.pBlock);
    m_nCacheBytes += cached.nBytes;
    if (m_nCacheBytes > m_nPeakCacheBytes.load(std::memory_order_relaxed)) m_nPeakCacheBytes = m_nCacheBytes;
    m_dequeCache.insert(it, cached);
    return true;
}

uint64_t CQsLaserFrameOrder::_BlockBytes(IQsMemBlock* pBlock)
{
    IQsMemBlock::SQsLockMemory mem;
    if (pBlock == nullptr || !pBlock->LockMemory(mem)) return 0;
    const uint64_t nBytes = mem.nSize;
    pBlock->UnLockMemory();
    return nBytes;
}

bool CQsLaserFrameOrder::_IsCacheFull() const
{
    return m_dequeCache.size() >= m_nCacheLimit || (!m_dequeCache.empty() && m_nCacheBytes >= m_nCacheByteLimit);
}

void CQsLaserFrameOrder::_PopCacheFront()
{
    const uint64_t nBytes = m_dequeCache.front().nBytes;
    m_nCacheBytes = nBytes < m_nCacheBytes ? m_nCacheBytes - nBytes : 0;
    m_dequeCache.pop_front();
}

void CQsLaserFrameOrder::_ReportFront(uint32_t nFirst, uint32_t nLast)
{
    const auto tNow = std::chrono::steady_clock::now();
    if (m_bFrontReported && m_lastFront.nFirst == nFirst && m_lastFront.nLast == nLast &&
        tNow - m_tFrontReported < std::chrono::milliseconds(QsGetTimeouts().nReRequestGateMs.load() / 4)) {
        return;
    }
    m_lastFront.nFirst = nFirst;
    m_lastFront.nLast = nLast;
    m_bFrontReported = true;
    m_tFrontReported = tNow;
    _ReportRange(nFirst, nLast);
}

bool CQsLaserFrameOrder::_IsAfter(uint32_t nId, uint32_t nOther) const
{
    const uint32_t nDiff = (nId - nOther) & m_nMask;
    return nDiff != 0 && nDiff <= (m_nMask >> 1);
}

void CQsLaserFrameOrder::_ReportRange(uint32_t nFirst, uint32_t nLast)
{
    SQsXilinxGetLaserData range;
    range.nFirst = nFirst;
    range.nLast = nLast;
    // A full request queue loses nothing: the gap in front is reported again by the next block.
    if (m_queueRequest.Push(range) && m_pWakeRequest != nullptr) m_pWakeRequest->Notify();
}

bool CQsLaserFrameOrder::TrimToMissing(SQsXilinxGetLaserData& range)
{
    std::lock_guard<std::recursive_mutex> lock(m_mutexCache);
    if (!m_bStarted) return true;
    const uint32_t nExpected = (m_nLast + 1u) & m_nMask;
    const uint32_t nFirst = range.nFirst & m_nMask;
    const uint32_t nLast = range.nLast & m_nMask;
    if (_Compare(nLast, nExpected) == QS_ORDER_OLDER) return false;
    if (_Compare(nFirst, nExpected) == QS_ORDER_OLDER) range.nFirst = nExpected;
    return true;
}

bool CQsLaserFrameOrder::_SkipToCache()
{
    const uint32_t nExpected = (m_nLast + 1u) & m_nMask;
    bool bFound = false;
    uint32_t nNearest = 0;
    uint32_t nNearestDist = 0;
    for (const SQsCached& cached : m_dequeCache) {
        const uint32_t nId = _FrameId(cached.ele.pBlock);
        if (_Compare(nId, nExpected) == QS_ORDER_OLDER) continue;
        const uint32_t nDist = (nId - nExpected) & m_nMask;
        if (!bFound || nDist < nNearestDist) {
            bFound = true;
            nNearest = nId;
            nNearestDist = nDist;
        }
        // The cache is in frame order: the first frame that is not older is the nearest.
        break;
    }
    // The expected frame itself waits in the cache: the push queue is full, nothing to skip.
    if (!bFound || nNearestDist == 0) return false;
    m_nSkipCount += nNearestDist;
    QsLogUtils::PrintLog(QS_LOG_INFO, "CQsLaserFrameOrder::_SkipToCache: frames %u to %u given up", nExpected,
                         (nNearest - 1u) & m_nMask);
    m_nLast = (nNearest - 1u) & m_nMask;
    m_bStarted = true;
    return true;
}

void CQsLaserFrameOrder::_PushCacheLaserData()
{
    if (m_bInFlush) return;
    // Taken from the front in frame order while the front block is the next
    // frame (or an old one, released); the first block behind a gap, or behind
    // a full push queue, stops it and the rest stays as it was. This is called
    // after every block, so it never takes the cache apart when nothing moves.
    m_bInFlush = true;
    while (!m_dequeCache.empty()) {
        const uint32_t nExpected = _SkipLost();
        SQsXilinxPushDataEle& ele = m_dequeCache.front().ele;
        const uint32_t nId = _FrameId(ele.pBlock);
        const EQsOrder eOrder = _Compare(nId, nExpected);
        if (eOrder == QS_ORDER_OLDER) {
            QsSafeRelease(&ele.pBlock);
            _PopCacheFront();
            continue;
        }
        if (eOrder == QS_ORDER_AHEAD) {
            _ReportFront(nExpected, (nId - 1u) & m_nMask);
            break;
        }
        if (!m_queuePush.Push(ele)) break;
        m_nLast = nId;
        m_bStarted = true;
        _PopCacheFront();
        if (m_pWakePush != nullptr) m_pWakePush->Notify();
    }
    m_bInFlush = false;
}

bool CQsLaserFrameOrder::IsCacheEmpty()
{
    std::lock_guard<std::recursive_mutex> lock(m_mutexCache);
    return m_dequeCache.empty();
}

size_t CQsLaserFrameOrder::GetCacheCount()
{
    std::lock_guard<std::recursive_mutex> lock(m_mutexCache);
    return m_dequeCache.size();
}

uint64_t CQsLaserFrameOrder::GetCacheBytes()
{
    std::lock_guard<std::recursive_mutex> lock(m_mutexCache);
    return m_nCacheBytes;
}

uint32_t CQsLaserFrameOrder::GetLastFrameId()
{
    std::lock_guard<std::recursive_mutex> lock(m_mutexCache);
    return m_nLast;
}
