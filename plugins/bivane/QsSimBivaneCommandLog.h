// The simulated binocular device's log of what reached it: every
// SendCommand, QueryCommand and SwitchDetectMode with its code, payload and
// wait flag, read back through a query command; and a switch that makes the
// next command fail with a given status. Header-only readers below let tests
// decode the read-back.
#pragma once

#include <cstdint>
#include <cstring>
#include <mutex>
#include <vector>

namespace QsSimBivaneCommandLog {

/**
 * QueryCommand codes of the log (none of them is logged or failed):
 * - c_nQueryLog, payload one uint32, the room of the reply in bytes (at least
 *   8): the reply is a uint32 number of entries written and a uint32 number of
 *   bytes the whole log takes (header included), then whole entries, oldest
 *   first, as long as they fit;
 * - c_nClearLog, no payload: empties the log;
 * - c_nFailNext, payload one int32 status (not 0): the next logged call
 *   answers that status and does nothing else (it is logged with it).
 */
constexpr int c_nQueryLog = 9002;
constexpr int c_nClearLog = 9003;
constexpr int c_nFailNext = 9004;

/** What kind of call an entry records. */
enum EQsSimCall : int32_t
{
    QS_SIM_CALL_SEND = 1,   ///< SendCommand
    QS_SIM_CALL_QUERY = 2,  ///< QueryCommand (wait flag 1)
    QS_SIM_CALL_SWITCH = 3, ///< SwitchDetectMode: the mode as the code (wait flag 1)
};

/** Head of one entry in the read-back; nSize payload bytes follow it. */
struct SQsSimLogEntryHead
{
    int32_t nKind;   ///< EQsSimCall
    int32_t nCode;   ///< command code or detection mode
    int32_t nWait;   ///< 1 or 0
    int32_t nStatus; ///< what the call answered
    uint32_t nSize;  ///< payload bytes
};

/** One decoded entry. */
struct SQsSimLogEntry
{
    int32_t nKind = 0;
    int32_t nCode = 0;
    int32_t nWait = 0;
    int32_t nStatus = 0;
    std::vector<unsigned char> vecPayload;
    uint64_t nTicket = 0; ///< the device's number of the entry (not in the read-back)
};

/**
 * Decodes a read-back of nLength bytes; false for a read-back that does not
 * hold what its header says.
 */
inline bool Parse(const unsigned char* pBytes, size_t nLength, std::vector<SQsSimLogEntry>& vecOut)
{
    vecOut.clear();
    if (pBytes == nullptr || nLength < 8) return false;
    uint32_t nEntries = 0;
    std::memcpy(&nEntries, pBytes, 4);
    size_t nPos = 8;
    for (uint32_t i = 0; i < nEntries; ++i) {
        SQsSimLogEntryHead head{};
        if (nLength - nPos < sizeof(head)) return false;
        std::memcpy(&head, pBytes + nPos, sizeof(head));
        nPos += sizeof(head);
        if (nLength - nPos < head.nSize) return false;
        SQsSimLogEntry entry;
        entry.nKind = head.nKind;
        entry.nCode = head.nCode;
        entry.nWait = head.nWait;
        entry.nStatus = head.nStatus;
        entry.vecPayload.assign(pBytes + nPos, pBytes + nPos + head.nSize);
        nPos += head.nSize;
        vecOut.push_back(std::move(entry));
    }
    return true;
}

} // namespace QsSimBivaneCommandLog

/** The device's log; thread-safe. */
class CQsSimBivaneCommandLog
{
public:
    /**
     * Logs one call. True when the failing switch was armed: the call must
     * answer nFailStatus and do nothing else (the entry carries that status).
     * Otherwise the entry's status is set later by SetStatus with nTicket.
     */
    bool Record(int32_t nKind, int32_t nCode, const void* pPayload, unsigned int nSize, bool bWait, int& nFailStatus,
                uint64_t& nTicket);
    /** The status the call of entry nTicket answered. */
    void SetStatus(uint64_t nTicket, int nStatus);
    /** Logs one call and, unless the failing switch answers it, runs it (fnCall gives its status) and logs that. */
    template <class TCall>
    int Run(int32_t nKind, int32_t nCode, const void* pPayload, unsigned int nSize, bool bWait, TCall&& fnCall)
    {
        int nStatus = 0;
        uint64_t nTicket = 0;
        if (Record(nKind, nCode, pPayload, nSize, bWait, nStatus, nTicket)) return nStatus;
        nStatus = fnCall();
        SetStatus(nTicket, nStatus);
        return nStatus;
    }
    /** The read-back of c_nQueryLog into pReply (nRoom bytes); -59998 when nRoom is below 8. */
    int Read(void* pReply, uint32_t nRoom);
    void Clear();
    /** Arms the failing switch for the next logged call; -59998 for a status of 0. */
    int FailNext(int nStatus);

private:
    std::mutex m_mutex;
    std::vector<QsSimBivaneCommandLog::SQsSimLogEntry> m_vecEntries;
    int m_nFailNext = 0;
    uint64_t m_nNextTicket = 1;
};
