// The worker of a host-side tool and the bounded hand-off in front of it:
// the delivering thread pushes, the worker takes everything waiting in one
// swap and runs the tool's batch procedure on it. Every item that does not
// reach the procedure is counted by cause, and the first of each cause is
// logged.
#pragma once

#include "core/QsInternal.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "QsKernelThread.h"
#include "core/QsObjectModel.h"

class CQsToolWorker
{
public:
    /** What a push does when the hand-off is full. */
    enum EQsFullRule
    {
        QS_FULL_DROP_NEW = 0, ///< the new item is dropped (a cache of lines)
        QS_FULL_REPLACE = 1,  ///< the oldest waiting item is replaced (a mailbox of the newest pair)
    };
    /** Why an item was received but never processed. */
    enum EQsDropCause
    {
        QS_DROP_FULL = 0,      ///< the hand-off was full
        QS_DROP_BUSY = 1,      ///< the tool was calculating
        QS_DROP_AFTER_END = 2, ///< it came in the batch after an object's end
        QS_DROP_REPLACED = 3,  ///< a newer item replaced it
        QS_DROP_NO_SINK = 4,   ///< no receiver was registered
        QS_DROP_CAUSES = 5,
    };
    struct SQsCounts
    {
        uint64_t nReceived = 0;
        uint64_t nProcessed = 0;
        uint64_t arrDropped[QS_DROP_CAUSES] = {};
        uint64_t Dropped() const
        {
            uint64_t n = 0;
            for (uint64_t d : arrDropped)
                n += d;
            return n;
        }
    };
    /** The worker's states (GetState). */
    enum EQsWorkState
    {
        QS_WORK_MADE = 1,
        QS_WORK_RUNNING = 2,
        QS_WORK_IDLE = 3,
        QS_WORK_ENDED = 4,
    };

    /** The batch, oldest first; the worker releases the items after the procedure returns. */
    using TBatch = std::vector<IQsUnknown*>;
    using TBatchProc = std::function<void(TBatch& batch)>;
    using TProc = std::function<void()>;

    CQsToolWorker(const char* pszName, size_t nCapacity, EQsFullRule eRule);
    ~CQsToolWorker();
    CQsToolWorker(const CQsToolWorker&) = delete;
    CQsToolWorker& operator=(const CQsToolWorker&) = delete;

    /**
     * Starts the worker. fnBatch runs per batch while the worker runs;
     * fnResume once on the worker before the first batch after each Run;
     * fnPause once on the worker when it goes idle, after the last batch.
     */
    bool Start(TBatchProc fnBatch, TProc fnResume = TProc(), TProc fnPause = TProc());

    /** Hands an item over (a reference is taken when it is kept); false when it was dropped. */
    bool Push(IQsUnknown* pItem);
    /** Releases every waiting item, each counted as received and dropped for eCause. */
    void Discard(EQsDropCause eCause);
    /** An item that was received and dropped by the tool itself. */
    void CountDrop(EQsDropCause eCause, uint64_t nCount = 1);
    /** Items the batch procedure finished. */
    void CountProcessed(uint64_t nCount = 1);
    /** A received item that the tool turned away before the hand-off (counted and dropped for eCause). */
    void CountRefused(EQsDropCause eCause);

    /** Lets the worker run; with bWait returns once it runs. -79971 on the worker itself. */
    int Run(bool bWait);
    /**
     * Stops running after the items waiting now are processed; with bWait
     * returns once the worker is idle. -79971 on the worker itself (a stop
     * from inside the tool's callback cannot wait for that callback).
     */
    int Pause(bool bWait);
    /** True on the worker's own thread (inside the batch procedure or the tool's callback). */
    bool IsOnWorker() const;
    int GetState() const { return m_eState.load(); }
    bool IsRunRequested();

    /**
     * Ends the worker and waits for it without a limit (a batch may be in
     * the plug-in); a wait past the library's worker stop time is logged.
     * Items still waiting are dropped (counted). False when called on the
     * worker itself, which cannot wait for its own end.
     */
    bool End();

    SQsCounts GetCounts();
    /** Logs the counts when anything was dropped ("count at the last"). */
    void LogCounts(const char* pszWhen);
    /** Counts back to 0 (a new run). */
    void ResetCounts();

    static const char* CauseText(EQsDropCause eCause);

    /**
     * The release of an object that owns a worker: a last reference dropped on
     * that worker (an End from inside the tool's callback) cannot wait there
     * for the worker's end, so a thread of its own ends the worker and then
     * deletes the object; the callback returns into a living object.
     * fnQuiet runs first on the worker (drop the receiver: the rest of the
     * batch reaches nobody).
     */
    template <class TQuiet, class TDelete>
    static unsigned int ReleaseOwner(std::atomic<unsigned int>& nRefCount, CQsToolWorker& worker, TQuiet fnQuiet,
                                     TDelete fnDelete)
    {
        const unsigned int nOld = nRefCount.fetch_sub(1, std::memory_order_acq_rel);
        if (nOld != 1) return nOld - 1;
        if (worker.IsOnWorker()) {
            fnQuiet();
            std::thread([fnDelete, &worker]() {
                worker.End();
                fnDelete();
            }).detach();
            return 0;
        }
        fnDelete();
        return 0;
    }

private:
    unsigned int _Loop(IQsEvent* pStop);
    void _CountDropLocked(EQsDropCause eCause, uint64_t nCount);

    std::string m_strName;
    const size_t m_nCapacity;
    const EQsFullRule m_eRule;
    IQsThread* m_pIThread = nullptr;
    TBatchProc m_fnBatch;
    TProc m_fnResume;
    TProc m_fnPause;

    std::mutex m_mutex;
    std::condition_variable m_cvWork;  ///< the worker waits for items or a state change
    std::condition_variable m_cvState; ///< callers wait for the worker's state
    std::deque<IQsUnknown*> m_queue;
    bool m_bRun = false;
    bool m_bStop = false;
    bool m_bBusy = false; ///< a batch is being processed
    SQsCounts m_counts;
    bool m_arrLogged[QS_DROP_CAUSES] = {};
    std::atomic<int> m_eState{QS_WORK_MADE};
};
