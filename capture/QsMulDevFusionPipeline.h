// The pipeline of a multi-device set's fused results: one pairing thread
// makes the results, fusion workers fuse them side by side, and the taker
// (the capture's worker, which delivers) gets them in the order they were
// made.
#pragma once

#include "core/QsInternal.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "QsKernelThread.h"
#include "detect/QsDetectResult.h"

/**
 * Bounded: at most the depth of results are between the pairing thread and
 * the taker (queued, being fused or fused and waiting for an earlier one).
 * A full pipeline makes the pairing thread wait, so a slow fusion or a slow
 * taker holds the frames back in the devices' lists instead of dropping
 * them here. Start and Stop come from one thread (the source's start and
 * stop); Take from the taker.
 */
class CQsMulDevFusionPipeline
{
public:
    /** Makes one result (0 and one reference in *ppOut) or gives up when pStop is set. */
    using FnProduce = std::function<int(IQsDetectResult** ppOut, IQsEvent* pStop)>;
    /** The fusion of one result on a worker; no other thread touches the result meanwhile. */
    using FnFuse = std::function<void(IQsDetectResult* pResult)>;

    CQsMulDevFusionPipeline() = default;
    ~CQsMulDevFusionPipeline();
    CQsMulDevFusionPipeline(const CQsMulDevFusionPipeline&) = delete;
    CQsMulDevFusionPipeline& operator=(const CQsMulDevFusionPipeline&) = delete;

    /** Starts the pairing thread and nWorkers fusion workers (at least one); false when already running. */
    bool Start(FnProduce fnProduce, FnFuse fnFuse, unsigned int nWorkers, unsigned int nDepth);
    /** Ends the threads (each finishes the result it has) and releases every result not taken. */
    void Stop();
    bool IsRunning() const { return m_bRunning.load(); }
    /**
     * The next result in order with one reference; 0. -1 when none is fused
     * before pWait is set or the pipeline stops; with a null pWait, it waits
     * until a result comes or the pipeline stops.
     */
    int Take(IQsDetectResult** ppOut, IQsEvent* pWait);
    /** Results made by the pairing thread since the start. */
    uint64_t GetMadeCount() const;
    /** Results in the pipeline now (not yet taken). */
    size_t GetInFlightCount() const;

    /**
     * Results in flight at most per worker when the caller gives no depth:
     * enough that a worker never waits for the pairing or the taker, while
     * each result holds its devices' blocks and its fused arrays (about half
     * a megabyte for four sensors of 2048 points).
     */
    static constexpr unsigned int s_nDepthPerWorker = 8;

private:
    struct SSlot
    {
        IQsDetectResult* pResult = nullptr; ///< one reference
        bool bFused = false;
    };

    void _OnPair();
    void _OnFuse();
    /** Under m_mutex. */
    void _ReleaseRetired();

    FnProduce m_fnProduce;
    FnFuse m_fnFuse;
    unsigned int m_nDepth = 1;
    mutable std::mutex m_mutex;
    std::condition_variable m_cvRoom;  ///< a slot was taken: the pairing thread may go on
    std::condition_variable m_cvWork;  ///< a slot was added
    std::condition_variable m_cvFused; ///< a slot was fused
    std::deque<SSlot> m_deqSlots;      ///< in the order made; the front is the next to take
    uint64_t m_nFront = 0;             ///< sequence number of the front slot
    uint64_t m_nClaim = 0;             ///< sequence number of the next slot to fuse
    bool m_bStop = true; ///< also before the first start
    // The taker's results are freed on the pairing thread, not on the taker's: the last one taken
    // (its delivery may still run) and those before it, whose delivery has ended.
    IQsDetectResult* m_pLastTaken = nullptr;
    std::vector<IQsDetectResult*> m_vecRetired;
    IQsEvent* m_pStopEvent = nullptr; ///< set by Stop, for the pairing's own waits
    std::vector<std::thread> m_vecThreads;
    std::atomic<bool> m_bRunning{false}; ///< read by the taker's thread
};
