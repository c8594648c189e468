/*
 * Keeps a bounded, mutex-guarded list of the calls that reached the simulated device and turns it
 * into a byte reply on request. Record appends an entry under a fresh ticket and SetStatus later
 * fills in its result, so an entry read in between shows status 0. FailNext arms a status that the
 * next Record takes and clears. _LogQuery maps the log's query codes to these methods.
 */
#include "QsSimBivaneCommandLog.h"

#include "QsSimBivaneDevice.h"

using namespace QsSimBivaneCommandLog;

namespace {
/** Entries beyond this many drop the oldest: a long run must not grow the log without end. */
constexpr size_t c_nMaxEntries = 4096;
} // namespace

bool CQsSimBivaneCommandLog::Record(int32_t nKind, int32_t nCode, const void* pPayload, unsigned int nSize, bool bWait,
                                    int& nFailStatus, uint64_t& nTicket)
{
    SQsSimLogEntry entry;
    entry.nKind = nKind;
    entry.nCode = nCode;
    entry.nWait = bWait ? 1 : 0;
    if (pPayload != nullptr && nSize > 0) {
        const auto* pBytes = static_cast<const unsigned char*>(pPayload);
        // The payload is copied before the lock is taken, which keeps the lock short.
        entry.vecPayload.assign(pBytes, pBytes + nSize);
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    entry.nTicket = m_nNextTicket++;
    nTicket = entry.nTicket;
    const bool bFail = m_nFailNext != 0;
    if (bFail) {
        nFailStatus = m_nFailNext;
        entry.nStatus = m_nFailNext;
        m_nFailNext = 0;
    }
    if (m_vecEntries.size() >= c_nMaxEntries) m_vecEntries.erase(m_vecEntries.begin());
    m_vecEntries.push_back(std::move(entry));
    return bFail;
}

void CQsSimBivaneCommandLog::SetStatus(uint64_t nTicket, int nStatus)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Searched from the newest end, where a call that has just finished is found soonest. An entry
    // already dropped or cleared is not found and its status is ignored.
    for (auto it = m_vecEntries.rbegin(); it != m_vecEntries.rend(); ++it) {
        if (it->nTicket == nTicket) {
            it->nStatus = nStatus;
            return;
        }
    }
}

int CQsSimBivaneCommandLog::Read(void* pReply, uint32_t nRoom)
{
    if (pReply == nullptr || nRoom < 8) return -59998;
    auto* pOut = static_cast<unsigned char*>(pReply);
    std::lock_guard<std::mutex> lock(m_mutex);
    // Counts every entry, also those that will not fit, so the caller can ask again with enough
    // room.
    uint64_t nTotal = 8;
    for (const SQsSimLogEntry& e : m_vecEntries) nTotal += sizeof(SQsSimLogEntryHead) + e.vecPayload.size();
    uint32_t nWritten = 0;
    size_t nPos = 8;
    for (const SQsSimLogEntry& e : m_vecEntries) {
        const size_t nNeed = sizeof(SQsSimLogEntryHead) + e.vecPayload.size();
        // With room 100 and two entries of 50 bytes, the first ends at 58 and 42 are left, so one
        // is written and the total is 108.
        if (nRoom - nPos < nNeed) break;
        const SQsSimLogEntryHead head{e.nKind, e.nCode, e.nWait, e.nStatus, static_cast<uint32_t>(e.vecPayload.size())};
        std::memcpy(pOut + nPos, &head, sizeof(head));
        if (!e.vecPayload.empty()) std::memcpy(pOut + nPos + sizeof(head), e.vecPayload.data(), e.vecPayload.size());
        nPos += nNeed;
        ++nWritten;
    }
    const uint32_t nTotal32 = nTotal > 0xFFFFFFFFull ? 0xFFFFFFFFu : static_cast<uint32_t>(nTotal);
    std::memcpy(pOut, &nWritten, 4);
    std::memcpy(pOut + 4, &nTotal32, 4);
    return 0;
}

void CQsSimBivaneCommandLog::Clear()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_vecEntries.clear();
}

int CQsSimBivaneCommandLog::FailNext(int nStatus)
{
    if (nStatus == 0) return -59998;
    std::lock_guard<std::mutex> lock(m_mutex);
    m_nFailNext = nStatus;
    return 0;
}

// True means the code belongs to the log, even when the request fails with a status; false leaves
// it to the caller.
bool CQsSimBivaneDevice::_LogQuery(int nCode, const void* pPayload, unsigned int nSize, void* pReply, int& nStatus)
{
    switch (nCode) {
    case c_nQueryLog: {
        uint32_t nRoom = 0;
        if (nSize < sizeof(nRoom)) {
            nStatus = -59998;
            return true;
        }
        std::memcpy(&nRoom, pPayload, sizeof(nRoom));
        nStatus = m_log.Read(pReply, nRoom);
        return true;
    }
    case c_nClearLog:
        m_log.Clear();
        nStatus = 0;
        return true;
    case c_nFailNext: {
        int32_t nFail = 0;
        if (nSize < sizeof(nFail)) {
            nStatus = -59998;
            return true;
        }
        std::memcpy(&nFail, pPayload, sizeof(nFail));
        nStatus = m_log.FailNext(nFail);
        return true;
    }
    default:
        return false;
    }
}
