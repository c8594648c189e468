// The requests of a command channel that are out at the same time, each waiting for its own reply.
#pragma once

#include "core/QsObjectModel.h"

#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <vector>

#include "link/QsXilinxEyeInnerUtils.h"

/** What became of one request sent without waiting (see CQsPendingRequests). */
struct SQsRequestOutcome
{
    uint32_t nTag = 0; ///< the sender's own number for the request
    uint32_t nCommand = 0;
    /**
     * 0 or the sensor's own error code from the reply; -79997 no reply within
     * the request's wait; -79996 the link broke or was replaced; -79929 a reply
     * too short for its error word.
     */
    int nStatus = 0;
    IQsMemBlock* pReply = nullptr; ///< the reply data after the error word; the taker releases it; null without
};

/**
 * The requests of one channel that were sent without waiting for their reply.
 *
 * Each is known by its command and the sequence the channel gave it: the
 * sensor echoes both, so a reply is matched to its own request in whatever
 * order the replies come, and one whose request is no longer here (it timed
 * out, or it is another request's) matches nothing. At most nMaxInFlight are
 * out at once, answered ones not yet taken included, so memory stays bounded
 * however often the sender asks. Each request has its own deadline; one past
 * it ends with -79997 at the next Expire, so a reply that never comes never
 * holds a slot for ever.
 *
 * Thread-safe: the channel's receive worker matches replies, any thread adds,
 * expires, fails and takes. The wake function runs under the table's lock
 * each time an outcome is added: it must be short and must not call back.
 */
class CQsPendingRequests
{
public:
    using Clock = std::chrono::steady_clock;

    static constexpr size_t s_nDefaultMaxInFlight = 128;

    CQsPendingRequests() = default;
    ~CQsPendingRequests();
    CQsPendingRequests(const CQsPendingRequests&) = delete;
    CQsPendingRequests& operator=(const CQsPendingRequests&) = delete;

    /** The most requests out at once (at least 1). */
    void SetMaxInFlight(size_t nMax);
    size_t GetMaxInFlight() const;

    /** Registers a request before its frame goes out; false when the bound is reached. */
    bool Add(uint32_t nCommand, uint32_t nSequence, uint32_t nTag, Clock::time_point tDeadline);
    /** Takes back a request whose frame could not be sent (it leaves no outcome). */
    void Remove(uint32_t nSequence);
    /**
     * A reply frame of the channel: true when it answers one of these requests,
     * which then becomes an outcome (holding a view of pBlock's reply data).
     */
    bool Match(const SQsEthernetProtocolData& data, IQsMemBlock* pBlock);
    /** Requests whose deadline is past tNow end with -79997. */
    void Expire(Clock::time_point tNow);
    /** Every request still out ends with nStatus. */
    void FailAll(int nStatus);
    /** Ends overdue requests, then moves every outcome so far into vecOut (appended); how many it moved. */
    size_t TakeOutcomes(std::vector<SQsRequestOutcome>& vecOut);
    /** Requests waiting for their reply. */
    size_t GetWaiting() const;
    void SetWake(std::function<void()> fnWake);

private:
    struct SQsWaiting
    {
        uint32_t nCommand = 0;
        uint32_t nTag = 0;
        Clock::time_point tDeadline;
    };

    void _Finish(std::map<uint32_t, SQsWaiting>::iterator it, int nStatus, IQsMemBlock* pReply);

    mutable std::mutex m_mutex;
    size_t m_nMaxInFlight = s_nDefaultMaxInFlight;
    std::map<uint32_t, SQsWaiting> m_mapWaiting; ///< by sequence
    std::deque<SQsRequestOutcome> m_dequeDone;
    std::function<void()> m_fnWake;
};
