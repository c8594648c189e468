#include "capture/QsMulDevFrameGroups.h"

#include <algorithm>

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
    std::lock_guard<std::mutex> lock(m_mutex);
    m_vecLists.clear();
    m_nFloor = 0;
    m_nCountedBelow = 0;
}

void CQsMulDevFrameGroups::Add(CQsMultiEyeDeviceDataCallBack* pList)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_vecLists.push_back(pList);
}

void CQsMulDevFrameGroups::Remove(CQsMultiEyeDeviceDataCallBack* pList)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_vecLists.erase(std::remove(m_vecLists.begin(), m_vecLists.end(), pList), m_vecLists.end());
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

unsigned int CQsMulDevFrameGroups::ListLimitLocked(unsigned int nLimit, uint32_t nPoints) const
{
    if (nPoints == 0 || m_vecLists.empty()) return nLimit;
    const uint64_t nFrames = s_nSetPoints / (uint64_t(m_vecLists.size()) * nPoints);
    if (nFrames >= nLimit) return nLimit;
    return nFrames > s_nMinListFrames ? unsigned(nFrames) : std::min(nLimit, s_nMinListFrames);
}

void CQsMulDevFrameGroups::DropOldestGroupLocked(CQsMultiEyeDeviceDataCallBack* pFull)
{
    if (pFull->m_listFrame.empty()) return;
    const uint64_t nOldest = pFull->m_listFrame.front().frameIndex;
    std::vector<uint64_t> vecIndices;
    auto Drop = [&](CQsMultiEyeDeviceDataCallBack* pList) {
        auto& list = pList->m_listFrame;
        while (!list.empty() && list.front().frameIndex <= nOldest) {
            vecIndices.push_back(list.front().frameIndex);
            list.front().Release();
            list.pop_front();
            ++pList->m_nDropped;
        }
    };
    Drop(pFull);
    for (CQsMultiEyeDeviceDataCallBack* pList : m_vecLists)
        if (pList != pFull) Drop(pList);
    if (nOldest + 1 > m_nFloor) m_nFloor = nOldest + 1;
    const uint64_t nBefore = m_nDroppedGroups;
    m_nDroppedGroups += _CountIndices(vecIndices);
    if (IsLogged(nBefore, m_nDroppedGroups)) {
        QsLogUtils::PrintLog(QS_LOG_WARNING,
                             "CQsMultiEyeSourceData: frame list full (%u), frame group %llu dropped on every device, "
                             "%llu groups dropped in all",
                             pFull->m_nLimit, static_cast<unsigned long long>(nOldest),
                             static_cast<unsigned long long>(m_nDroppedGroups));
    }
}

bool CQsMulDevFrameGroups::TakeGroup(uint64_t nExpect, std::vector<_SQsRecvFrameInfo>& vecOut,
                                     std::vector<CQsMultiEyeDeviceDataCallBack*>& vecFrom, uint64_t& nIndex)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_vecLists.empty()) return false;
    uint64_t nTarget = std::max(nExpect, m_nFloor);
    std::vector<uint64_t> vecPassed;
    bool bComplete = true;
    // The candidate rises to the newest front met, until every list's front is the candidate.
    for (size_t i = 0; i < m_vecLists.size();) {
        auto& list = m_vecLists[i]->m_listFrame;
        while (!list.empty() && list.front().frameIndex < nTarget) {
            vecPassed.push_back(list.front().frameIndex);
            list.front().Release();
            list.pop_front();
        }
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
    const uint64_t nBefore = m_nIncompleteGroups;
    m_nIncompleteGroups += _CountIndices(vecPassed);
    if (IsLogged(nBefore, m_nIncompleteGroups)) {
        QsLogUtils::PrintLog(QS_LOG_WARNING,
                             "CQsMultiEyeSourceData: frame groups before %llu passed over, not every device delivered "
                             "them; %llu groups passed over in all",
                             static_cast<unsigned long long>(nTarget),
                             static_cast<unsigned long long>(m_nIncompleteGroups));
    }
    if (!bComplete) return false;
    vecOut.clear();
    vecFrom = m_vecLists;
    for (CQsMultiEyeDeviceDataCallBack* pList : m_vecLists) {
        vecOut.push_back(pList->m_listFrame.front());
        pList->m_listFrame.pop_front();
    }
    nIndex = nTarget;
    if (nTarget + 1 > m_nCountedBelow) m_nCountedBelow = nTarget + 1;
    return true;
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
