// The lost-frame ranges of a swing scan on their way to the sensor: waiting for a slot, asked for, tried again.
#pragma once

#include "device/QsXilinxDeviceRecords.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <map>

/**
 * The request worker's book of re-requests (message 209). A reported range
 * waits until the command channel has a free slot, then is out with a tag
 * until its outcome comes; a failed one waits again for its next try.
 *
 * A range that lies within one waiting or out already is not taken again:
 * the receive path repeats the gap in front of its cache, and those frames
 * are on their way. Ranges of an earlier scan are told apart by the scan
 * number each entry carries. Used by the request worker alone.
 */
class CQsLaserReRequests
{
public:
    struct SQsEntry
    {
        SQsXilinxGetLaserData range;
        uint32_t nScan = 0;
        unsigned int nTries = 0; ///< requests of it that failed so far
    };

    /** The most ranges waiting; later ones are left out (the gap in front is reported again). */
    static constexpr size_t s_nMaxWaiting = 4096;

    /** A range the receive path reported; false when it is covered or the book is full. */
    bool AddReported(const SQsXilinxGetLaserData& range, uint32_t nScan);
    /** The oldest waiting entry, taken out. */
    bool PopWaiting(SQsEntry& entry);
    /** Puts an entry back in front (no slot now). */
    void PushFrontWaiting(const SQsEntry& entry);
    /** A failed entry waits for its next try. */
    void Retry(const SQsEntry& entry);
    /** The tag the next sent entry gets (give it to the channel with the request). */
    uint32_t NextTag() const { return m_nNextTag; }
    /** The entry went out with NextTag(). */
    void OnSent(const SQsEntry& entry);
    /** The entry of a tag whose outcome came, no longer out; false for a tag it does not know. */
    bool TakeSent(uint32_t nTag, SQsEntry& entry);
    /** Forgets everything (the stream went idle): outcomes still to come find no entry. */
    void Clear();

    /** Counts one more range given up after its last try; the count so far. */
    uint64_t CountGivenUp() { return ++m_nGivenUp; }
    size_t GetWaitingCount() const { return m_dequeWaiting.size(); }
    size_t GetSentCount() const { return m_mapSent.size(); }

private:
    bool _IsCovered(const SQsXilinxGetLaserData& range, uint32_t nScan) const;

    std::deque<SQsEntry> m_dequeWaiting;
    std::map<uint32_t, SQsEntry> m_mapSent; ///< by tag
    uint32_t m_nNextTag = 1;
    uint64_t m_nGivenUp = 0;
};
