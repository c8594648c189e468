// The frame lists of a paired multi-device set seen as frame groups: the
// frames of one index on every device. Under one lock for the whole set, a
// full list drops a whole group (its index on every device, the oldest
// first) and the pairing takes a whole group at once, so that what stays
// can still pair however far the host falls behind.
#pragma once

#include "core/QsInternal.h"

#include <cstdint>
#include <mutex>
#include <vector>

class CQsMultiEyeDeviceDataCallBack;
struct _SQsRecvFrameInfo;

/**
 * Not reference-counted; owned by the multi-device source. The lists stay
 * owned by their callbacks: the set only groups them. Every operation on a
 * listed callback's frames runs under Mutex(). Drops are counted and logged
 * per group (the first and every 1,000th).
 */
class CQsMulDevFrameGroups
{
public:
    CQsMulDevFrameGroups() = default;
    CQsMulDevFrameGroups(const CQsMulDevFrameGroups&) = delete;
    CQsMulDevFrameGroups& operator=(const CQsMulDevFrameGroups&) = delete;

    /** Forgets the lists and the floor (a new start). */
    void Reset();
    /** Adds a list, before its device delivers; the pairing order is the order of the calls. */
    void Add(CQsMultiEyeDeviceDataCallBack* pList);
    /** Forgets a list (before the callback is deleted). */
    void Remove(CQsMultiEyeDeviceDataCallBack* pList);
    std::mutex& Mutex() { return m_mutex; }

    /**
     * Under Mutex(), from a list that is full: drops the group of that list's
     * oldest frame, and every older frame on the other lists (their groups
     * can no longer be complete); later frames of those indices are dropped
     * on arrival.
     */
    void DropOldestGroupLocked(CQsMultiEyeDeviceDataCallBack* pFull);
    /**
     * Under Mutex(): the frames one list holds at most, for frames of nPoints
     * points: nLimit, or fewer, so that the set's lists hold at most
     * s_nSetPoints points in all (never fewer than s_nMinListFrames frames).
     */
    unsigned int ListLimitLocked(unsigned int nLimit, uint32_t nPoints) const;
    static constexpr uint64_t s_nSetPoints = 2500000;
    static constexpr unsigned int s_nMinListFrames = 32;
    /** Under Mutex(): whether a frame of this index arrives too late (its group was dropped). */
    bool IsDroppedLocked(uint64_t nFrameIndex) const { return nFrameIndex < m_nFloor; }

    /**
     * Takes the oldest complete group at or after nExpect: one frame per list,
     * in the order of Add, beside its list (the frames' references pass to
     * the caller). Frames older
     * than that group are dropped on the way. False when some list has no
     * frame at or after the candidate yet (nothing then changes but the
     * dropping of frames no group can use).
     */
    bool TakeGroup(uint64_t nExpect, std::vector<_SQsRecvFrameInfo>& vecOut,
                   std::vector<CQsMultiEyeDeviceDataCallBack*>& vecFrom, uint64_t& nIndex);

    /** Whole groups dropped for room. */
    uint64_t GetDroppedGroupCount() const;
    /** Groups passed over because some device had no frame of their index. */
    uint64_t GetIncompleteGroupCount() const;

private:
    uint64_t _CountIndices(std::vector<uint64_t>& vecIndices);

    mutable std::mutex m_mutex;
    std::vector<CQsMultiEyeDeviceDataCallBack*> m_vecLists;
    uint64_t m_nFloor = 0;        ///< frames below this index belong to dropped groups
    uint64_t m_nCountedBelow = 0; ///< indices below this one were counted as dropped, or fused
    uint64_t m_nDroppedGroups = 0;
    uint64_t m_nIncompleteGroups = 0;
};
