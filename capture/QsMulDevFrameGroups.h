// The frame lists of a paired multi-device set seen as frame groups: the
// frames of one index on every device. Under one lock for the whole set, a
// full list drops a whole group (its index on every device, the oldest
// first) and the pairing takes a whole group at once, so that what stays
// can still pair however far the host falls behind.
#pragma once

#include "core/QsInternal.h"

#include <condition_variable>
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
 *
 * The lists share one bound on the points they hold (s_nSetPoints), not a
 * share each: the sensor whose frames come first holds its frames until the
 * one furthest behind has sent the same index, however far behind that one
 * is, as long as the set's frames fit in the bound. Each list also holds at
 * most its own limit of frames. Frames are released outside the lock.
 */
class CQsMulDevFrameGroups
{
public:
    CQsMulDevFrameGroups() = default;
    CQsMulDevFrameGroups(const CQsMulDevFrameGroups&) = delete;
    CQsMulDevFrameGroups& operator=(const CQsMulDevFrameGroups&) = delete;

    /** Forgets the lists and the floor (a new start); a closed set opens again. */
    void Reset();
    /** Adds a list, before its device delivers; the pairing order is the order of the calls. */
    void Add(CQsMultiEyeDeviceDataCallBack* pList);
    /** Forgets a list (before the callback is deleted). */
    void Remove(CQsMultiEyeDeviceDataCallBack* pList);
    /** Ends a pairing's wait for a frame at once, and lets no new one begin until Reset (a stop). */
    void Close();
    std::mutex& Mutex() { return m_mutex; }

    /**
     * Queues a frame of pList (its references pass to the list). A frame whose
     * group was dropped already is released and counted on pList. A list at
     * its limit drops the group of its oldest frame (and every older frame on
     * the other lists); a set at its point bound drops its oldest groups until
     * the frame fits. Later frames of dropped groups are dropped on arrival.
     */
    void Queue(CQsMultiEyeDeviceDataCallBack* pList, const _SQsRecvFrameInfo& info);
    /** The points the set's lists hold at most, and the frames a list may always hold within it. */
    static constexpr uint64_t s_nSetPoints = 2500000;
    static constexpr unsigned int s_nMinListFrames = 32;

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
    /**
     * After a TakeGroup that found no group: waits until a frame has joined a
     * list after that pass and every list holds one (only then can a group be
     * complete), at most nMaxMs (at once when closed).
     */
    void WaitForFrame(unsigned int nMaxMs);

    /** Whole groups dropped for room. */
    uint64_t GetDroppedGroupCount() const;
    /** Groups passed over because some device had no frame of their index. */
    uint64_t GetIncompleteGroupCount() const;
    /** Points the lists hold now. */
    uint64_t GetHeldPointCount() const;

private:
    uint64_t _CountIndices(std::vector<uint64_t>& vecIndices);
    /** Adds the indices not counted before to nCount; true when the count is to be logged. */
    bool _AddCounted(uint64_t& nCount, std::vector<uint64_t>& vecIndices);
    /** Drops the group of pFull's oldest frame and every older frame (into m_vecRelease). */
    void _DropOldestGroupLocked(CQsMultiEyeDeviceDataCallBack* pFull);
    /** The list whose front frame is the oldest of the set; null when every list is empty. */
    CQsMultiEyeDeviceDataCallBack* _OldestLocked() const;
    /** Removes the front frame of pList from the bound; bRelease: into m_vecRelease. */
    void _PopFrontLocked(CQsMultiEyeDeviceDataCallBack* pList, bool bRelease);
    /** Whether every list of the set holds a frame (only then can a group be complete). */
    bool _EveryListHoldsLocked() const;
    /** Releases what the lock's holder set aside (after the lock is given up). */
    static void _Release(std::vector<_SQsRecvFrameInfo>& vec);

    mutable std::mutex m_mutex;
    std::vector<CQsMultiEyeDeviceDataCallBack*> m_vecLists;
    uint64_t m_nFloor = 0;        ///< frames below this index belong to dropped groups
    uint64_t m_nCountedBelow = 0; ///< indices below this one were counted as dropped, or fused
    uint64_t m_nDroppedGroups = 0;
    uint64_t m_nIncompleteGroups = 0;
    uint64_t m_nHeldPoints = 0;   ///< points of the frames in the lists
    size_t m_nHeldFrames = 0;     ///< frames in the lists
    std::vector<_SQsRecvFrameInfo> m_vecRelease; ///< set aside under the lock, released after it
    std::condition_variable m_cvFrame; ///< a frame joined a list while the pairing waited, or the set closed
    uint64_t m_nArrivals = 0;     ///< frames that joined a list
    uint64_t m_nSeenArrivals = 0; ///< m_nArrivals at the last pass that found no group
    bool m_bFrameWaiter = false;
    bool m_bClosed = false;
};
