// Frame ordering of swing-motor scans: gaps, re-request ranges, lost frames, the bounded cache.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <vector>

#include "common/QsFrameBlocks.h"
#include "device/QsLaserFrameOrder.h"
#include "device/QsLaserReRequestGate.h"

namespace {

IQsMemBlock* MakeFrame(uint32_t nId)
{
    return QsMakeFrameBlock(nId);
}

uint32_t ReadId(IQsMemBlock* pBlock)
{
    return QsReadFrameBlockId(pBlock);
}

class CQsFrameOrderFixture
{
public:
    CQsFrameOrderFixture() : m_order(m_queuePush, m_queueRequest)
    {
        m_queuePush.SetMaxCount(1000);
        m_order.SetFrameIdFn(ReadId);
        m_order.Reset();
    }
    ~CQsFrameOrderFixture()
    {
        DrainQueue();
        m_order.ClearCache();
    }

    /** What the receive path does with one laser block. */
    void Feed(uint32_t nId)
    {
        m_order.PushLaserData(MakeFrame(nId));
        m_order.PushCacheLaserData();
    }

    void FeedRange(uint32_t nFirst, uint32_t nLast)
    {
        for (uint32_t i = nFirst; i <= nLast; ++i) Feed(i);
    }

    std::vector<uint32_t> DrainQueue()
    {
        std::vector<uint32_t> vec;
        SQsXilinxPushDataEle ele;
        while (m_queuePush.Pop(ele)) {
            vec.push_back(ReadId(ele.pBlock));
            QsSafeRelease(&ele.pBlock);
        }
        return vec;
    }

    /** The ranges reported, a report repeated at once counted once (the request gate drops those). */
    std::vector<SQsXilinxGetLaserData> DrainRequests()
    {
        std::vector<SQsXilinxGetLaserData> vec;
        SQsXilinxGetLaserData range;
        while (m_queueRequest.Pop(range)) {
            if (vec.empty() || vec.back() != range) vec.push_back(range);
        }
        return vec;
    }

    CQsMultiThreadQueue<SQsXilinxPushDataEle> m_queuePush;
    CQsMultiThreadQueue<SQsXilinxGetLaserData> m_queueRequest;
    CQsLaserFrameOrder m_order;
};

std::vector<uint32_t> Seq(uint32_t nFirst, uint32_t nLast)
{
    std::vector<uint32_t> vec;
    for (uint32_t i = nFirst; i <= nLast; ++i) vec.push_back(i);
    return vec;
}

std::vector<uint32_t> Cat(std::vector<uint32_t> a, const std::vector<uint32_t>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

struct SQsOrderStep
{
    bool bLost;                 ///< true: the sensor's 209 reply names vecIds; false: frames vecIds arrive
    std::vector<uint32_t> vecIds;
};

struct SQsOrderCase
{
    const char* pszName;
    std::vector<SQsOrderStep> vecSteps;
    std::vector<uint32_t> vecQueued;
    std::vector<SQsXilinxGetLaserData> vecRanges;
};

class CQsFrameOrderTest : public ::testing::TestWithParam<SQsOrderCase>
{
};

TEST_P(CQsFrameOrderTest, QueuesInOrderAndRequestsTheGaps)
{
    const SQsOrderCase& c = GetParam();
    CQsFrameOrderFixture fx;
    for (const SQsOrderStep& step : c.vecSteps) {
        if (step.bLost) {
            fx.m_order.MarkLost(step.vecIds.data(), step.vecIds.size(), fx.m_order.GetScan());
        } else {
            for (uint32_t nId : step.vecIds) fx.Feed(nId);
        }
    }
    EXPECT_EQ(fx.DrainQueue(), c.vecQueued);
    const std::vector<SQsXilinxGetLaserData> vecRanges = fx.DrainRequests();
    ASSERT_EQ(vecRanges.size(), c.vecRanges.size());
    for (size_t i = 0; i < vecRanges.size(); ++i) {
        EXPECT_EQ(vecRanges[i].nFirst, c.vecRanges[i].nFirst) << "range " << i;
        EXPECT_EQ(vecRanges[i].nLast, c.vecRanges[i].nLast) << "range " << i;
    }
    EXPECT_TRUE(fx.m_order.IsCacheEmpty());
}

const SQsOrderCase s_arrOrderCases[] = {
    {"in_order", {{false, Seq(0, 9)}}, Seq(0, 9), {}},
    {"five_seven_six", {{false, Cat(Seq(0, 5), {7, 6})}}, Seq(0, 7), {{6, 6}}},
    // 7 takes its place in front of 8, so the gap narrows to 6 and, once 6 comes, 7 and 8
    // leave at once; nothing that already came is asked for again, and a late copy of 7 is released.
    {"five_eight_seven_six", {{false, Cat(Seq(0, 5), {8, 7, 6, 7})}}, Seq(0, 8), {{6, 7}, {6, 6}}},
    // A frame that came while the push queue was full waits where it belongs, not behind later frames.
    {"refill_in_frame_order", {{false, Cat(Seq(0, 2), {5, 6, 4, 3})}}, Seq(0, 6), {{3, 4}, {3, 3}}},
    {"lost_frame_skipped", {{false, Seq(0, 5)}, {true, {6}}, {false, {7}}}, Cat(Seq(0, 5), {7}), {}},
    {"first_index_three", {{false, {3}}, {true, {0, 1, 2}}, {false, {4}}}, {3, 4}, {{0, 2}}},
    // A gap of frame 0 alone is a real range like any other.
    {"first_index_one", {{false, {1}}, {false, {0}}}, {0, 1}, {{0, 0}}},
    {"duplicates_released", {{false, {0, 1, 1, 0, 2}}}, Seq(0, 2), {}},
};

INSTANTIATE_TEST_SUITE_P(Table, CQsFrameOrderTest, ::testing::ValuesIn(s_arrOrderCases),
                         [](const ::testing::TestParamInfo<SQsOrderCase>& info) { return info.param.pszName; });

TEST(CQsFrameOrder, SixteenBitIndicesWrapToTheNextFrame)
{
    CQsFrameOrderFixture fx;
    fx.m_order.SetFrameIndexMask(0xFFFF);
    fx.Feed(65534);
    std::vector<SQsXilinxGetLaserData> vecRanges = fx.DrainRequests();
    ASSERT_EQ(vecRanges.size(), 1u);
    EXPECT_EQ(vecRanges[0].nFirst, 0u);
    EXPECT_EQ(vecRanges[0].nLast, 65533u);
    const std::vector<uint32_t> vecLost = Seq(0, 65533);
    fx.m_order.MarkLost(vecLost.data(), vecLost.size(), fx.m_order.GetScan());
    fx.Feed(65535);
    fx.Feed(0);
    fx.Feed(1);
    EXPECT_EQ(fx.DrainQueue(), (std::vector<uint32_t>{65534, 65535, 0, 1}));
    EXPECT_TRUE(fx.DrainRequests().empty());
}

TEST(CQsFrameOrder, ALostListOfAnEarlierScanLeavesTheNewScanAlone)
{
    CQsFrameOrderFixture fx;
    fx.Feed(0);
    fx.Feed(2);
    const uint32_t nOldScan = fx.m_order.GetScan();
    fx.DrainQueue();
    fx.DrainRequests();
    // The reply to the old scan's request for frame 1 comes after the next start.
    fx.m_order.Reset();
    const uint32_t arrLost[1] = {1};
    fx.m_order.MarkLost(arrLost, 1, nOldScan);
    EXPECT_FALSE(fx.m_order.IsLostLaserFrameId(1));
    for (uint32_t nId : {0u, 2u, 1u}) fx.Feed(nId);
    EXPECT_EQ(fx.DrainQueue(), (std::vector<uint32_t>{0, 1, 2})) << "frame 1 of the new scan is waited for";
    // The same list for the scan that asked is taken.
    fx.Feed(4);
    fx.m_order.MarkLost(std::array<uint32_t, 1>{3}.data(), 1, fx.m_order.GetScan());
    EXPECT_TRUE(fx.m_order.IsLostLaserFrameId(3));
}

TEST(CQsFrameOrder, FullCacheGivesUpTheGapInFrontOfIt)
{
    CQsFrameOrderFixture fx;
    fx.m_order.SetCacheLimit(4);
    fx.Feed(0);
    for (uint32_t nId : {2u, 3u, 4u, 5u}) fx.Feed(nId);
    EXPECT_EQ(fx.m_order.GetCacheCount(), 4u);
    fx.Feed(6); // frame 1 never came: it is given up so that the scan goes on
    EXPECT_EQ(fx.DrainQueue(), (std::vector<uint32_t>{0, 2, 3, 4, 5, 6}));
    EXPECT_EQ(fx.m_order.GetSkipCount(), 1u);
    EXPECT_EQ(fx.m_order.GetDropCount(), 0u);
    EXPECT_TRUE(fx.m_order.IsCacheEmpty());
}

TEST(CQsFrameOrder, FullCacheBehindAFullQueueDropsAndCounts)
{
    CQsFrameOrderFixture fx;
    fx.m_queuePush.SetMaxCount(2);
    fx.m_order.SetCacheLimit(2);
    for (uint32_t nId : {0u, 1u, 2u, 3u, 4u}) fx.Feed(nId);
    EXPECT_EQ(fx.m_order.GetDropCount(), 1u); // 4: the cache holds 2 and 3, the queue 0 and 1
    EXPECT_EQ(fx.m_order.GetSkipCount(), 0u);
    EXPECT_EQ(fx.DrainQueue(), (std::vector<uint32_t>{0, 1}));
    fx.m_order.PushCacheLaserData();
    EXPECT_EQ(fx.DrainQueue(), (std::vector<uint32_t>{2, 3}));
    fx.Feed(4); // sent again by the sensor
    EXPECT_EQ(fx.DrainQueue(), (std::vector<uint32_t>{4}));
}

TEST(CQsFrameOrder, AFrameThatFoundTheQueueFullLeavesInItsPlace)
{
    CQsFrameOrderFixture fx;
    fx.m_queuePush.SetMaxCount(2);
    fx.Feed(0);
    fx.Feed(1);             // the queue is full now
    for (uint32_t nId : {3u, 4u}) fx.Feed(nId); // wait behind the gap of 2
    fx.Feed(2);             // sent again; the queue is still full
    EXPECT_EQ(fx.DrainQueue(), (std::vector<uint32_t>{0, 1}));
    fx.m_queuePush.SetMaxCount(10);
    fx.m_order.PushCacheLaserData();
    EXPECT_EQ(fx.DrainQueue(), (std::vector<uint32_t>{2, 3, 4}));
    EXPECT_TRUE(fx.m_order.IsCacheEmpty());
}

TEST(CQsFrameOrder, EveryGapIsReportedWhenItOpens)
{
    CQsFrameOrderFixture fx;
    fx.FeedRange(0, 9);
    for (uint32_t nId : {11u, 12u, 14u, 15u, 18u}) fx.Feed(nId);
    std::vector<SQsXilinxGetLaserData> vecRanges = fx.DrainRequests();
    // The gap in front is repeated with each block behind it; the others come once, as they open.
    std::vector<SQsXilinxGetLaserData> vecDistinct;
    for (const SQsXilinxGetLaserData& r : vecRanges) {
        bool bKnown = false;
        for (const SQsXilinxGetLaserData& d : vecDistinct) bKnown = bKnown || d == r;
        if (!bKnown) vecDistinct.push_back(r);
    }
    ASSERT_EQ(vecDistinct.size(), 3u);
    EXPECT_EQ(vecDistinct[0], (SQsXilinxGetLaserData{10, 10}));
    EXPECT_EQ(vecDistinct[1], (SQsXilinxGetLaserData{13, 13}));
    EXPECT_EQ(vecDistinct[2], (SQsXilinxGetLaserData{16, 17}));
    SQsXilinxGetLaserData range{8, 12};
    EXPECT_TRUE(fx.m_order.TrimToMissing(range));
    EXPECT_EQ(range, (SQsXilinxGetLaserData{10, 12}));
    range = SQsXilinxGetLaserData{3, 9};
    EXPECT_FALSE(fx.m_order.TrimToMissing(range)); // all handed on already
    for (uint32_t nId : {10u, 13u, 16u, 17u}) fx.Feed(nId);
    EXPECT_EQ(fx.DrainQueue(), Seq(0, 18));
}

TEST(CQsFrameOrder, ResetStartsAScanAtFrameZero)
{
    CQsFrameOrderFixture fx;
    fx.FeedRange(0, 3);
    fx.Feed(9);
    EXPECT_EQ(fx.m_order.GetCacheCount(), 1u);
    fx.m_order.Reset();
    EXPECT_TRUE(fx.m_order.IsCacheEmpty());
    EXPECT_EQ(fx.m_order.GetLastFrameId(), 0xFFFFFFFFu);
    fx.DrainQueue();
    fx.Feed(0);
    EXPECT_EQ(fx.DrainQueue(), (std::vector<uint32_t>{0}));
}

TEST(CQsReRequestGate, SameRangeAtMostOncePerGate)
{
    CQsLaserReRequestGate gate;
    const SQsXilinxGetLaserData zero{0, 0};
    const SQsXilinxGetLaserData other{5, 6};
    // Nothing remembered yet: a gap of frame 0 alone is asked for.
    EXPECT_TRUE(gate.ShouldRequest(zero, 0.0, 200));
    gate.OnRequested(zero, 0.0);
    EXPECT_FALSE(gate.ShouldRequest(zero, 150.0, 200));
    EXPECT_FALSE(gate.ShouldRequest(zero, 200.0, 200));
    EXPECT_TRUE(gate.ShouldRequest(other, 150.0, 200));
    EXPECT_TRUE(gate.ShouldRequest(zero, 200.5, 200));
    gate.OnRequested(other, 300.0);
    gate.Forget();
    EXPECT_TRUE(gate.ShouldRequest(other, 301.0, 200));
}

TEST(CQsReRequestGate, SeveralOpenGapsAreGatedEachOnItsOwn)
{
    CQsLaserReRequestGate gate;
    const SQsXilinxGetLaserData a{10, 10};
    const SQsXilinxGetLaserData b{20, 25};
    gate.OnRequested(a, 0.0);
    gate.OnRequested(b, 1.0);
    // Alternating reports of both gaps do not make either go out again.
    EXPECT_FALSE(gate.ShouldRequest(a, 2.0, 200));
    EXPECT_FALSE(gate.ShouldRequest(b, 3.0, 200));
    // A part of a range asked for is being sent already.
    EXPECT_FALSE(gate.ShouldRequest(SQsXilinxGetLaserData{22, 25}, 4.0, 200));
    EXPECT_TRUE(gate.ShouldRequest(SQsXilinxGetLaserData{24, 26}, 5.0, 200));
    // Each retries once its own gate time has passed.
    EXPECT_TRUE(gate.ShouldRequest(a, 200.5, 200));
    EXPECT_FALSE(gate.ShouldRequest(b, 200.5, 200));
    EXPECT_TRUE(gate.ShouldRequest(b, 201.5, 200));
}

} // namespace
