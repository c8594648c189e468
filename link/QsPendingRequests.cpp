#include "link/QsPendingRequests.h"

#include <cstring>

#include "link/frame/QsXilinxTessilMemBlock.h"

namespace {

constexpr int s_nErrTimeout = -79997;
constexpr int s_nErrReplySize = -79929;

} // namespace

CQsPendingRequests::~CQsPendingRequests()
{
    for (SQsRequestOutcome& outcome : m_dequeDone)
        QsSafeRelease(&outcome.pReply);
}

void CQsPendingRequests::SetMaxInFlight(size_t nMax)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_nMaxInFlight = nMax == 0 ? 1 : nMax;
}

size_t CQsPendingRequests::GetMaxInFlight() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_nMaxInFlight;
}

bool CQsPendingRequests::Add(uint32_t nCommand, uint32_t nSequence, uint32_t nTag, Clock::time_point tDeadline)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_mapWaiting.size() + m_dequeDone.size() >= m_nMaxInFlight) return false;
    SQsWaiting waiting;
    waiting.nCommand = nCommand;
    waiting.nTag = nTag;
    waiting.tDeadline = tDeadline;
    return m_mapWaiting.emplace(nSequence, waiting).second;
}

void CQsPendingRequests::Remove(uint32_t nSequence)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_mapWaiting.erase(nSequence);
}

void CQsPendingRequests::_Finish(std::map<uint32_t, SQsWaiting>::iterator it, int nStatus, IQsMemBlock* pReply)
{
    SQsRequestOutcome outcome;
    outcome.nTag = it->second.nTag;
    outcome.nCommand = it->second.nCommand;
    outcome.nStatus = nStatus;
    outcome.pReply = pReply;
    m_mapWaiting.erase(it);
    m_dequeDone.push_back(outcome);
    if (m_fnWake) m_fnWake();
}

bool CQsPendingRequests::Match(const SQsEthernetProtocolData& data, IQsMemBlock* pBlock)
{
    if (data.nOperaType != QS_ETH_OPERA_REPLY) return false;
    std::lock_guard<std::mutex> lock(m_mutex);
    auto it = m_mapWaiting.find(data.nSequence);
    if (it == m_mapWaiting.end() || it->second.nCommand != data.nCommand) return false;
    if (data.pPayload == nullptr || data.nPayloadLen < 4) {
        // No room for the error word: the reply cannot be read, but it answers the request.
        _Finish(it, s_nErrReplySize, nullptr);
        return true;
    }
    int32_t nError = 0;
    std::memcpy(&nError, data.pPayload, sizeof(nError));
    IQsMemBlock* pView = nullptr;
    if (pBlock != nullptr) {
        CQsXilinxTessilMemBlock::CreateInstance(pBlock, const_cast<unsigned char*>(data.pPayload) + 4,
                                                data.nPayloadLen - 4, true, &pView);
    }
    _Finish(it, nError, pView);
    return true;
}

void CQsPendingRequests::Expire(Clock::time_point tNow)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    for (auto it = m_mapWaiting.begin(); it != m_mapWaiting.end();) {
        auto itNext = std::next(it);
        if (it->second.tDeadline <= tNow) _Finish(it, s_nErrTimeout, nullptr);
        it = itNext;
    }
}

void CQsPendingRequests::FailAll(int nStatus)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    while (!m_mapWaiting.empty())
        _Finish(m_mapWaiting.begin(), nStatus, nullptr);
}

size_t CQsPendingRequests::TakeOutcomes(std::vector<SQsRequestOutcome>& vecOut)
{
    Expire(Clock::now());
    std::lock_guard<std::mutex> lock(m_mutex);
    const size_t nCount = m_dequeDone.size();
    vecOut.insert(vecOut.end(), m_dequeDone.begin(), m_dequeDone.end());
    m_dequeDone.clear();
    return nCount;
}

size_t CQsPendingRequests::GetWaiting() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_mapWaiting.size();
}

void CQsPendingRequests::SetWake(std::function<void()> fnWake)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_fnWake = std::move(fnWake);
}
