// The worker and bounded hand-off the host-side tools share: what it keeps,
// what it drops and counts, the stop rules.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

#include "capture/QsToolWorker.h"
#include "common/QsLogCapture.h"
#include "core/QsTimeouts.h"

namespace {

/** An item that knows its number. */
class CItem : public IQsUnknown
{
public:
    explicit CItem(int n) : m_n(n) {}
    int m_n;
};

/** Pushes items 0..nCount-1, releasing the caller's references. */
void PushItems(CQsToolWorker& worker, int nFrom, int nCount)
{
    for (int i = nFrom; i < nFrom + nCount; ++i) {
        CItem* p = new CItem(i);
        worker.Push(p);
        p->Release();
    }
}

struct SSeen
{
    std::mutex mutex;
    std::vector<int> vecItems;
    std::vector<size_t> vecBatchSizes;
    std::vector<int> Items()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return vecItems;
    }
};

} // namespace

TEST(ToolWorker, FullHandOffDropsOrReplacesAndCountsEveryItem)
{
    struct SCase
    {
        CQsToolWorker::EQsFullRule eRule;
        size_t nCapacity;
        int nPushed;
        std::vector<int> vecProcessed; // kept while the worker was not running, then processed in one batch
        uint64_t nFull;
        uint64_t nReplaced;
    };
    const SCase arrCases[] = {
        {CQsToolWorker::QS_FULL_DROP_NEW, 3, 5, {0, 1, 2}, 2, 0}, // a cache keeps the first ones
        {CQsToolWorker::QS_FULL_REPLACE, 1, 3, {2}, 0, 2},        // a mailbox keeps the newest
        {CQsToolWorker::QS_FULL_DROP_NEW, 8, 4, {0, 1, 2, 3}, 0, 0},
    };
    for (const SCase& c : arrCases) {
        SCOPED_TRACE(c.nPushed);
        SSeen seen;
        CQsToolWorker worker("test worker", c.nCapacity, c.eRule);
        ASSERT_TRUE(worker.Start([&](CQsToolWorker::TBatch& batch) {
            std::lock_guard<std::mutex> lock(seen.mutex);
            seen.vecBatchSizes.push_back(batch.size());
            for (IQsUnknown* p : batch)
                seen.vecItems.push_back(static_cast<CItem*>(p)->m_n);
            worker.CountProcessed(batch.size());
        }));
        PushItems(worker, 0, c.nPushed);
        ASSERT_EQ(worker.Run(true), 0);
        ASSERT_EQ(worker.Pause(true), 0); // returns after what waited was processed
        EXPECT_EQ(seen.Items(), c.vecProcessed);
        ASSERT_EQ(seen.vecBatchSizes.size(), 1u); // taken in one swap
        const CQsToolWorker::SQsCounts counts = worker.GetCounts();
        EXPECT_EQ(counts.nReceived, static_cast<uint64_t>(c.nPushed));
        EXPECT_EQ(counts.arrDropped[CQsToolWorker::QS_DROP_FULL], c.nFull);
        EXPECT_EQ(counts.arrDropped[CQsToolWorker::QS_DROP_REPLACED], c.nReplaced);
        EXPECT_EQ(counts.nProcessed + counts.Dropped(), counts.nReceived);
    }
}

TEST(ToolWorker, FirstDropOfEachCauseIsLoggedAndTheCountsAtTheStop)
{
    CQsLogCapture log;
    CQsToolWorker worker("logged worker", 1, CQsToolWorker::QS_FULL_DROP_NEW);
    ASSERT_TRUE(worker.Start([&](CQsToolWorker::TBatch& batch) { worker.CountProcessed(batch.size()); }));
    PushItems(worker, 0, 4); // 3 dropped, logged once
    worker.CountRefused(CQsToolWorker::QS_DROP_BUSY);
    EXPECT_EQ(log.Count("first line dropped (hand-off full)"), 1);
    EXPECT_EQ(log.Count("first line dropped (during a calculation)"), 1);
    worker.Run(true);
    worker.Pause(true);
    worker.LogCounts("stop");
    EXPECT_TRUE(log.Contains("received 5, processed 1, dropped: full 3, calculating 1"));
}

TEST(ToolWorker, StopFromInsideTheBatchIsRefusedAndAStopWaitsForTheBatch)
{
    std::atomic<int> nInside{-1};
    std::atomic<bool> bRelease{false};
    std::atomic<bool> bDone{false};
    CQsToolWorker* pWorker = nullptr;
    CQsToolWorker worker("stopping worker", 10, CQsToolWorker::QS_FULL_DROP_NEW);
    pWorker = &worker;
    ASSERT_TRUE(worker.Start([&](CQsToolWorker::TBatch&) {
        nInside = pWorker->Pause(true); // as a stop from inside a callback
        while (!bRelease.load())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        bDone = true;
    }));
    worker.Run(true);
    PushItems(worker, 0, 1);
    while (nInside.load() == -1)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_EQ(nInside.load(), -79971);
    std::thread release([&]() {
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        bRelease = true;
    });
    EXPECT_EQ(worker.Pause(true), 0);
    EXPECT_TRUE(bDone.load()); // the pause returned only after the running batch
    release.join();
}

TEST(ToolWorker, EndWaitsForABatchPastTheStopTimeAndLogsIt)
{
    CQsLogCapture log;
    const unsigned int nOld = QsGetTimeouts().nWorkerStopMs.load();
    QsGetTimeouts().nWorkerStopMs = 20;
    std::atomic<bool> bInside{false};
    std::atomic<bool> bDone{false};
    {
        CQsToolWorker worker("slow worker", 10, CQsToolWorker::QS_FULL_DROP_NEW);
        ASSERT_TRUE(worker.Start([&](CQsToolWorker::TBatch&) {
            bInside = true;
            std::this_thread::sleep_for(std::chrono::milliseconds(120)); // a plug-in that takes its time
            bDone = true;
        }));
        worker.Run(true);
        PushItems(worker, 0, 1);
        while (!bInside.load())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        EXPECT_TRUE(worker.End());
        EXPECT_TRUE(bDone.load()); // nothing the batch uses went away under it
    }
    QsGetTimeouts().nWorkerStopMs = nOld;
    EXPECT_TRUE(log.Contains("slow worker: worker still busy after 20 ms"));
}
