// Orders the laser blocks of a swing-motor scan by frame index and reports the gaps to fetch again.
#pragma once

#include "core/QsMultiThreadQueue.h"
#include "device/QsWakeUp.h"
#include "device/QsXilinxDeviceRecords.h"

#include <atomic>
#include <chrono>
#include <deque>
#include <functional>
#include <mutex>
#include <set>
#include <thread>

/**
 * The ordering state of one device: the last frame handed on, the cache of
 * blocks that came ahead of a gap, and the frames the sensor said it no longer
 * has. Blocks in order go to the push queue; gaps go to the request queue.
 *
 * The receive thread feeds it while the stream runs; the request worker adds
 * lost frames; start and close reset it. One mutex guards the cache and the
 * last index (a close may come while the sensor still pushes), another the
 * lost-frame set, so the request worker never waits on the receive path.
 *
 * Every gap is reported as soon as it opens, not only the one in front of
 * the cache: at a fast frame rate many gaps are open at once, and asking for
 * them one after another (each waiting for the one before to be filled)
 * would not keep up. The gap in front is reported again with every block
 * that waits behind it, which the request gate turns into a retry.
 *
 * The gap in front is reported at once when it changes, and again (a retry
 * for the request gate) at most every quarter of the re-request gate: with a
 * report per block the request queue filled with copies of that one gap at
 * full rate, and gaps opening behind it found no room and were asked for only
 * when they reached the front.
 *
 * The cache is bounded by a frame count and by the bytes of the blocks it
 * holds (s_nDefaultCacheBytes unless set): at the link's full rate a re-sent
 * frame needs longer than a thousand frames take to arrive, so the byte
 * bound, not the count, keeps the memory in check. When the cache is full
 * because a gap is not filled, the missing frames in front of the cache are
 * given up (counted as skipped) and the cache flows again; when it is still
 * full (the push queue is full too), the arriving block is dropped and counted.
 *
 * A range whose re-request finally failed (no reply after its last try) is
 * given up: its frames that have not come when the ordering reaches them
 * are passed over and counted; frames of it that did come are still handed on.
 */
class CQsLaserFrameOrder
{
public:
    using PQsFrameIdFn = std::function<uint32_t(IQsMemBlock*)>;

    CQsLaserFrameOrder(CQsMultiThreadQueue<SQsXilinxPushDataEle>& queuePush,
                       CQsMultiThreadQueue<SQsXilinxGetLaserData>& queueRequest);
    ~CQsLaserFrameOrder();
    CQsLaserFrameOrder(const CQsLaserFrameOrder&) = delete;
    CQsLaserFrameOrder& operator=(const CQsLaserFrameOrder&) = delete;

    void SetFrameIdFn(PQsFrameIdFn fnFrameId) { m_fnFrameId = std::move(fnFrameId); }
    /** 0xFFFFFFFF for 32-bit frame indices, 0xFFFF for 16-bit ones (indices then wrap at 0xFFFF). */
    void SetFrameIndexMask(uint32_t nMask) { m_nMask = nMask; }
    void SetCacheLimit(size_t nLimit) { m_nCacheLimit = nLimit == 0 ? 1 : nLimit; }
    /** The most block bytes the cache holds (at least one block is always taken); may change while it runs. */
    void SetCacheByteLimit(uint64_t nBytes)
    {
        std::lock_guard<std::recursive_mutex> lock(m_mutexCache);
        m_nCacheByteLimit = nBytes;
    }
    /**
     * 128 MiB: about 4,000 profiles of 2048 full points, 50 to 70 ms at the
     * loopback's full rate. A re-sent frame arrives behind all that the
     * socket buffered before it (up to about 36 MB here): 64 MiB filled
     * first now and then under load.
     */
    static constexpr uint64_t s_nDefaultCacheBytes = 128ull << 20;
    /**
     * The range a caller may set: 1 MiB holds about 30 profiles of 2048 full
     * points (less would give up a gap before its re-sent frame can come);
     * 4 GiB is far beyond what any re-request needs and keeps a mistyped
     * value from taking the host's memory.
     */
    static constexpr uint64_t s_nMinCacheBytes = 1ull << 20;
    static constexpr uint64_t s_nMaxCacheBytes = 4ull << 30;
    /** Raised after a block went to the push queue / a range to the request queue (either may be null). */
    void SetWakeUps(CQsWakeUp* pPush, CQsWakeUp* pRequest)
    {
        m_pWakePush = pPush;
        m_pWakeRequest = pRequest;
    }

    /** A new scan: the next frame expected is 0; cache emptied (releasing), lost frames forgotten. */
    void Reset();
    /** Empties the cache, releasing its blocks. */
    void ClearCache();

    /**
     * The receive thread's pace while the cache holds more than three
     * quarters of its byte bound: a pause before the next block, from nothing
     * there to s_nPaceMaxUs at the bound. The re-sent frame that lets the
     * cache flow comes on the link behind everything sent before it; holding
     * the link back (TCP then holds the sensor back, which keeps its frames
     * for the re-request) lets it come before the cache is full, instead of
     * giving the missing frames up. True when it paused.
     */
    bool PaceWhileFilling();
    static constexpr unsigned int s_nPaceMaxUs = 1000;
    /** Pauses PaceWhileFilling made since the scan began. */
    uint64_t GetPaceCount() const { return m_nPaceCount.load(); }

    /** Orders one block; takes over one reference. True when it went to the push queue. */
    bool PushLaserData(IQsMemBlock* pBlock);
    /** Moves cached blocks to the push queue while they are in order. */
    void PushCacheLaserData();

    /** The scan a request belongs to: taken when it is sent, handed back with its reply. */
    uint32_t GetScan()
    {
        std::lock_guard<std::mutex> lock(m_mutexLost);
        return m_nScan;
    }
    /** Frames that the sensor can no longer send (the reply of message 209 of scan nScan). */
    void MarkLost(const uint32_t* pIds, size_t nCount, uint32_t nScan);
    /**
     * The re-request of range (scan nScan) finally failed: the frames of it
     * still missing when the ordering reaches them are passed over. Frames of
     * it that came (or come later, before the ordering reaches them) are kept.
     */
    void GiveUp(const SQsXilinxGetLaserData& range, uint32_t nScan);
    /**
     * Narrows a reported range to the frames still missing in front of what
     * was handed on: false when every frame of it was handed on (or given up)
     * meanwhile, so that nothing already received is asked for again.
     */
    bool TrimToMissing(SQsXilinxGetLaserData& range);
    /** Whether the lost-frame set holds nId. */
    bool IsLostLaserFrameId(uint32_t nId);

    bool IsCacheEmpty();
    size_t GetCacheCount();
    /** Bytes of the blocks in the cache. */
    uint64_t GetCacheBytes();
    /** The last frame handed on (0xFFFFFFFF before the first one). */
    uint32_t GetLastFrameId();
    /** Blocks dropped because the cache was full. */
    uint64_t GetDropCount() const { return m_nDropCount.load(); }
    /** Missing frames given up to make the cache flow again. */
    uint64_t GetSkipCount() const { return m_nSkipCount.load(); }
    /** Missing frames passed over because their re-request failed. */
    uint64_t GetGivenUpCount() const { return m_nGivenUpCount.load(); }
    /** The most block bytes the cache held since the scan began (what the re-requests' round trips needed). */
    uint64_t GetPeakCacheBytes() const { return m_nPeakCacheBytes.load(); }

private:
    enum EQsOrder
    {
        QS_ORDER_EQUAL,
        QS_ORDER_AHEAD,
        QS_ORDER_OLDER,
    };

    EQsOrder _Compare(uint32_t nId, uint32_t nExpected) const;
    enum EQsPushResult
    {
        QS_PUSH_QUEUED,   ///< in the push queue
        QS_PUSH_RELEASED, ///< older than expected, released
        QS_PUSH_CACHED,   ///< waits in the cache
        QS_PUSH_DROPPED,  ///< cache full, released and counted
    };

    EQsPushResult _PushLaserData(const SQsXilinxPushDataEle& ele, bool bMaySkip);
    void _ReportRange(uint32_t nFirst, uint32_t nLast);
    /** The gap in front of the cache: reported when it changes, then at most every quarter of the gate time. */
    void _ReportFront(uint32_t nFirst, uint32_t nLast);
    bool _IsCacheFull() const;
    void _PopCacheFront();
    static uint64_t _BlockBytes(IQsMemBlock* pBlock);
    /**
     * Moves past frames the sensor said are gone and missing frames of given-up
     * ranges (up to the arriving frame nArriving, when bArriving, or the cache's
     * first); the next frame expected.
     */
    uint32_t _SkipLost(bool bArriving = false, uint32_t nArriving = 0);
    /** One step over a given-up range at nExpected; false when there is none to take. Lost-frame mutex held. */
    bool _SkipGivenUp(uint32_t nExpected, bool bArriving, uint32_t nArriving);
    /** nId lies in range (modulo the index width). */
    bool _InRange(uint32_t nId, const SQsXilinxGetLaserData& range) const;
    /** Into the cache at its place in frame order; false (released) when that frame is cached already. */
    bool _Cache(SQsXilinxPushDataEle& ele, uint32_t nId, uint32_t nExpected);
    /** nId comes after nOther, modulo the index width (a half-range apart at most). */
    bool _IsAfter(uint32_t nId, uint32_t nOther) const;
    void _PushCacheLaserData();
    bool _SkipToCache();
    uint32_t _FrameId(IQsMemBlock* pBlock) const;

    CQsMultiThreadQueue<SQsXilinxPushDataEle>& m_queuePush;
    CQsMultiThreadQueue<SQsXilinxGetLaserData>& m_queueRequest;
    PQsFrameIdFn m_fnFrameId;
    CQsWakeUp* m_pWakePush = nullptr;
    CQsWakeUp* m_pWakeRequest = nullptr;
    uint32_t m_nMask = 0xFFFFFFFFu;
    size_t m_nCacheLimit = 1000;
    uint64_t m_nCacheByteLimit = s_nDefaultCacheBytes;

    std::recursive_mutex m_mutexCache;
    uint32_t m_nLast = 0xFFFFFFFFu;
    bool m_bStarted = false; ///< a frame was handed on (or given up) since the reset
    /** A cached block with its byte count (taken when it came: the block may be gone once handed on). */
    struct SQsCached
    {
        SQsXilinxPushDataEle ele;
        uint64_t nBytes = 0;
    };
    std::deque<SQsCached> m_dequeCache;
    uint32_t m_nHighest = 0; ///< the highest frame in the cache (valid while it holds any)
    bool m_bInFlush = false;
    uint64_t m_nCacheBytes = 0;
    SQsXilinxGetLaserData m_lastFront{};
    bool m_bFrontReported = false;
    std::chrono::steady_clock::time_point m_tFrontReported;

    std::mutex m_mutexLost;
    std::set<uint32_t> m_setLost;
    std::deque<SQsXilinxGetLaserData> m_dequeGivenUp; ///< guarded by the lost-frame mutex
    /** Enough for every gap that a full frame cache can hold open. */
    static constexpr size_t s_nMaxGivenUp = 4096;

    uint32_t m_nScan = 0; ///< counts the resets; guarded by the lost-frame mutex
    std::atomic<uint64_t> m_nDropCount{0};
    std::atomic<uint64_t> m_nSkipCount{0};
    std::atomic<uint64_t> m_nGivenUpCount{0};
    std::atomic<uint64_t> m_nPeakCacheBytes{0};
    std::atomic<uint64_t> m_nPaceCount{0};
};
