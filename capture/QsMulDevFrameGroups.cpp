/*
 * Keeps the per-device frame lists of a set in step by frame index. Queue puts arriving frames on
 * their list and makes room by dropping an index on all lists, while TakeGroup advances the lists
 * to the first index they share and hands out one frame from each. Both look only at list fronts,
 * so they rely on indices rising within a list. Frames to be freed are collected in m_vecRelease
 * under the mutex, swapped into a local vector and released after unlocking. When TakeGroup finds
 * nothing, WaitForFrame sleeps until Queue reports an arrival that could complete a group.
 */
#include "capture/QsMulDevFrameGroups.h"

#include <algorithm>
#include <chrono>

#include "QsLogUtils.h"
#include "capture/QsMultiEyeDeviceDataCallBack.h"

namespace {

bool IsLogged(uint64_t nBefore, uint64_t nAfter)
{
    // The first, and each time the count passes a thousand.
    return nAfter > nBefore && (nBefore == 0 || nBefore / 1000 != nAfter / 1000);
}

} // namespace

void CQsMulDevFrameGroups::Reset()
{
    // Only the bookkeeping is cleared; frames still in the callbacks' lists are not released here.
    // The floor and the counted mark return to zero so that a new start may number its frames from
    // the beginning. The totals of dropped and incomplete groups run on.
    std::lock_guard<std::mutex> lock(m_mutex);
    m_vecLists.clear();
    m_nFloor = 0;
    m_nCountedBelow = 0;
    m_nHeldPoints = 0;
    m_nHeldFrames = 0;
    m_bClosed = false;
}

void CQsMulDevFrameGroups::Add(CQsMultiEyeDeviceDataCallBack* pList)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_vecLists.push_back(pList);
}

void CQsMulDevFrameGroups::Remove(CQsMultiEyeDeviceDataCallBack* pList)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto it = std::find(m_vecLists.begin(), m_vecLists.end(), pList);
    // An unknown list leaves the totals alone, so a second Remove subtracts nothing twice. The
    // callback must still be alive, as its frames are read below.
    if (it == m_vecLists.end()) return;
    m_vecLists.erase(it);
    // Its frames leave the bound with it (the callback releases them).
    for (const _SQsRecvFrameInfo& info : pList->m_listFrame) {
        m_nHeldPoints -= std::min<uint64_t>(m_nHeldPoints, info.nPoints);
        if (m_nHeldFrames != 0) --m_nHeldFrames;
    }
}

void CQsMulDevFrameGroups::Close()
{
    {
        // The flag changes under the mutex, so a waiter cannot test it, miss the change and then
        // sleep through the notification.
        std::lock_guard<std::mutex> lock(m_mutex);
        m_bClosed = true;
    }
    m_cvFrame.notify_all();
}

void CQsMulDevFrameGroups::_Release(std::vector<_SQsRecvFrameInfo>& vec)
{
    // Runs on a vector that the caller has already swapped out, so the mutex is not held while
    // references are given up.
    for (_SQsRecvFrameInfo& info : vec)
        info.Release();
    vec.clear();
}

uint64_t CQsMulDevFrameGroups::_CountIndices(std::vector<uint64_t>& vecIndices)
{
    // Distinct indices not counted (or fused) before.
    std::sort(vecIndices.begin(), vecIndices.end());
    uint64_t nCount = 0;
    for (size_t i = 0; i < vecIndices.size(); ++i) {
        if (vecIndices[i] < m_nCountedBelow) continue;
        if (i > 0 && vecIndices[i] == vecIndices[i - 1]) continue;
        ++nCount;
    }
    if (!vecIndices.empty() && vecIndices.back() + 1 > m_nCountedBelow) m_nCountedBelow = vecIndices.back() + 1;
    return nCount;
}

bool CQsMulDevFrameGroups::_AddCounted(uint64_t& nCount, std::vector<uint64_t>& vecIndices)
{
    const uint64_t nBefore = nCount;
    nCount += _CountIndices(vecIndices);
    return IsLogged(nBefore, nCount);
}

void CQsMulDevFrameGroups::_PopFrontLocked(CQsMultiEyeDeviceDataCallBack* pList, bool bRelease)
{
    auto& list = pList->m_listFrame;
    // The list must not be empty. The min keeps the unsigned total from wrapping below zero.
    m_nHeldPoints -= std::min<uint64_t>(m_nHeldPoints, list.front().nPoints);
    if (m_nHeldFrames != 0) --m_nHeldFrames;
    // Without bRelease the references stay with the copy the caller took beforehand, so that copy
    // has to come first.
    if (bRelease) m_vecRelease.push_back(list.front());
    list.pop_front();
}

bool CQsMulDevFrameGroups::_EveryListHoldsLocked() const
{
    for (const CQsMultiEyeDeviceDataCallBack* pList : m_vecLists) {
        if (pList->m_listFrame.empty()) return false;
    }
    // A set without lists counts as not ready, so a waiter is not woken for nothing to pair.
    return !m_vecLists.empty();
}

CQsMultiEyeDeviceDataCallBack* CQsMulDevFrameGroups::_OldestLocked() const
{
    CQsMultiEyeDeviceDataCallBack* pOldest = nullptr;
    for (CQsMultiEyeDeviceDataCallBack* pList : m_vecLists) {
        if (pList->m_listFrame.empty()) continue;
        // On equal indices the list added first wins.
        if (pOldest == nullptr || pList->m_listFrame.front().frameIndex < pOldest->m_listFrame.front().frameIndex) {
            pOldest = pList;
        }
    }
    return pOldest;
}

void CQsMulDevFrameGroups::Queue(CQsMultiEyeDeviceDataCallBack* pList, const _SQsRecvFrameInfo& info)
{
    std::vector<_SQsRecvFrameInfo> vecRelease;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (info.frameIndex < m_nFloor) {
            // Its group was dropped on the other devices already.
            ++pList->m_nDropped;
            m_vecRelease.push_back(info);
        } else {
            // The list's own limit is checked first, whatever the set as a whole holds.
            if (pList->m_listFrame.size() >= pList->m_nLimit) _DropOldestGroupLocked(pList);
            // The set's bound, with room for a few frames on every list whatever the others hold. Only
            // groups older than the arriving frame make room for it: a frame that fills the oldest group
            // is taken beyond the bound (by one frame), since that group is the next the pairing takes.
            const size_t nFloorFrames = size_t(s_nMinListFrames) * m_vecLists.size();
            // Both conditions must hold before a group goes. With four lists the first needs 4 *
            // 32 = 128 held frames; then a 2,048-point frame arriving at 2,499,000 held points
            // would exceed 2,500,000, and the oldest group is dropped.
            while (m_nHeldFrames >= nFloorFrames && m_nHeldPoints + info.nPoints > s_nSetPoints) {
                CQsMultiEyeDeviceDataCallBack* pOldest = _OldestLocked();
                if (pOldest == nullptr || pOldest->m_listFrame.front().frameIndex >= info.frameIndex) break;
                _DropOldestGroupLocked(pOldest);
            }
            pList->m_listFrame.push_back(info);
            m_nHeldPoints += info.nPoints;
            ++m_nHeldFrames;
            ++m_nArrivals;
            // Only a frame that leaves every list holding one can complete a group: the others need
            // not wake the pairing (at 10,000 frames a second from each of four sensors that is three
            // wake-ups in four saved).
            if (m_bFrameWaiter && _EveryListHoldsLocked()) m_cvFrame.notify_one();
        }
        vecRelease.swap(m_vecRelease);
    }
    _Release(vecRelease);
}

void CQsMulDevFrameGroups::_DropOldestGroupLocked(CQsMultiEyeDeviceDataCallBack* pFull)
{
    if (pFull->m_listFrame.empty()) return;
    // Copied before any pop, because Drop removes the very frame it comes from.
    const uint64_t nOldest = pFull->m_listFrame.front().frameIndex;
    std::vector<uint64_t> vecIndices;
    auto Drop = [&](CQsMultiEyeDeviceDataCallBack* pList) {
        auto& list = pList->m_listFrame;
        while (!list.empty() && list.front().frameIndex <= nOldest) {
            vecIndices.push_back(list.front().frameIndex);
            _PopFrontLocked(pList, true);
            ++pList->m_nDropped;
        }
    };
    Drop(pFull);
    for (CQsMultiEyeDeviceDataCallBack* pList : m_vecLists)
        if (pList != pFull) Drop(pList);
    // Raising the floor makes Queue turn away frames of this group that other devices deliver
    // later.
    if (nOldest + 1 > m_nFloor) m_nFloor = nOldest + 1;
    if (_AddCounted(m_nDroppedGroups, vecIndices)) {
        QsLogUtils::PrintLog(QS_LOG_WARNING,
                             "CQsMultiEyeSourceData: frame list full (%u frames, the set %llu points), frame group %llu "
                             "dropped on every device, %llu groups dropped in all",
                             unsigned(pFull->m_listFrame.size() + 1), static_cast<unsigned long long>(m_nHeldPoints),
                             static_cast<unsigned long long>(nOldest),
                             static_cast<unsigned long long>(m_nDroppedGroups));
    }
}

bool CQsMulDevFrameGroups::TakeGroup(uint64_t nExpect, std::vector<_SQsRecvFrameInfo>& vecOut,
                                     std::vector<CQsMultiEyeDeviceDataCallBack*>& vecFrom, uint64_t& nIndex)
{
    std::vector<_SQsRecvFrameInfo> vecRelease;
    bool bComplete = true;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_vecLists.empty()) return false;
        // Starting at the floor or above skips indices that were already given up.
        uint64_t nTarget = std::max(nExpect, m_nFloor);
        std::vector<uint64_t> vecPassed;
        // The candidate rises to the newest front met, until every list's front is the candidate.
        for (size_t i = 0; i < m_vecLists.size();) {
            auto& list = m_vecLists[i]->m_listFrame;
            while (!list.empty() && list.front().frameIndex < nTarget) {
                vecPassed.push_back(list.front().frameIndex);
                _PopFrontLocked(m_vecLists[i], true);
            }
            // The frames popped so far are no loss: a list had already moved past their index, or
            // the caller no longer wanted it.
            if (list.empty()) {
                bComplete = false;
                break;
            }
            if (list.front().frameIndex > nTarget) {
                nTarget = list.front().frameIndex;
                i = 0;
                continue;
            }
            ++i;
        }
        if (_AddCounted(m_nIncompleteGroups, vecPassed)) {
            QsLogUtils::PrintLog(QS_LOG_WARNING,
                                 "CQsMultiEyeSourceData: frame groups before %llu passed over, not every device "
                                 "delivered them; %llu groups passed over in all",
                                 static_cast<unsigned long long>(nTarget),
                                 static_cast<unsigned long long>(m_nIncompleteGroups));
        }
        if (bComplete) {
            vecOut.clear();
            // Copied in list order, so vecFrom[i] is the source of vecOut[i]. Neither vector is
            // touched when no group is found.
            vecFrom = m_vecLists;
            for (CQsMultiEyeDeviceDataCallBack* pList : m_vecLists) {
                vecOut.push_back(pList->m_listFrame.front());
                _PopFrontLocked(pList, false);
            }
            nIndex = nTarget;
            // A fused index is marked as counted too, so a late duplicate of it does not show up
            // as a lost group.
            if (nTarget + 1 > m_nCountedBelow) m_nCountedBelow = nTarget + 1;
        } else {
            // Recorded under the lock of the failed pass, so a frame queued before WaitForFrame
            // begins still differs from this mark and is noticed.
            m_nSeenArrivals = m_nArrivals;
        }
        vecRelease.swap(m_vecRelease);
    }
    _Release(vecRelease);
    return bComplete;
}

void CQsMulDevFrameGroups::WaitForFrame(unsigned int nMaxMs)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    // New arrivals alone are not enough, since one empty list rules out a group; full lists alone
    // are not either, since the last pass may have rejected them.
    const auto fnReady = [this]() { return m_bClosed || (m_nArrivals != m_nSeenArrivals && _EveryListHoldsLocked()); };
    if (fnReady()) return;
    m_bFrameWaiter = true;
    // The mutex is given up while sleeping, and the condition is tested again on each wake-up. A
    // timeout returns just like a success, so the caller has to try TakeGroup again.
    m_cvFrame.wait_for(lock, std::chrono::milliseconds(nMaxMs), fnReady);
    m_bFrameWaiter = false;
}

uint64_t CQsMulDevFrameGroups::GetDroppedGroupCount() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_nDroppedGroups;
}

uint64_t CQsMulDevFrameGroups::GetIncompleteGroupCount() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_nIncompleteGroups;
}

uint64_t CQsMulDevFrameGroups::GetHeldPointCount() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_nHeldPoints;
}
