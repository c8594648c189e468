#include "device/QsLaserReRequests.h"

#include "device/QsLaserReRequestGate.h"

bool CQsLaserReRequests::_IsCovered(const SQsXilinxGetLaserData& range, uint32_t nScan) const
{
    for (const SQsEntry& entry : m_dequeWaiting) {
        if (entry.nScan == nScan && CQsLaserReRequestGate::IsWithin(range, entry.range)) return true;
    }
    for (const auto& sent : m_mapSent) {
        if (sent.second.nScan == nScan && CQsLaserReRequestGate::IsWithin(range, sent.second.range)) return true;
    }
    return false;
}

bool CQsLaserReRequests::AddReported(const SQsXilinxGetLaserData& range, uint32_t nScan)
{
    if (m_dequeWaiting.size() >= s_nMaxWaiting || _IsCovered(range, nScan)) return false;
    SQsEntry entry;
    entry.range = range;
    entry.nScan = nScan;
    m_dequeWaiting.push_back(entry);
    return true;
}

bool CQsLaserReRequests::PopWaiting(SQsEntry& entry)
{
    if (m_dequeWaiting.empty()) return false;
    entry = m_dequeWaiting.front();
    m_dequeWaiting.pop_front();
    return true;
}

void CQsLaserReRequests::PushFrontWaiting(const SQsEntry& entry)
{
    m_dequeWaiting.push_front(entry);
}

void CQsLaserReRequests::Retry(const SQsEntry& entry)
{
    // A retry is not left out for room: its frames would be lost without it.
    m_dequeWaiting.push_back(entry);
}

void CQsLaserReRequests::OnSent(const SQsEntry& entry)
{
    m_mapSent[m_nNextTag] = entry;
    if (++m_nNextTag == 0) m_nNextTag = 1;
}

bool CQsLaserReRequests::TakeSent(uint32_t nTag, SQsEntry& entry)
{
    auto it = m_mapSent.find(nTag);
    if (it == m_mapSent.end()) return false;
    entry = it->second;
    m_mapSent.erase(it);
    return true;
}

void CQsLaserReRequests::Clear()
{
    m_dequeWaiting.clear();
    m_mapSent.clear();
}
