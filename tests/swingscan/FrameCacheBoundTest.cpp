// The ordering cache of a full-rate swing scan: bounded by the bytes it holds,
// holding the receive back as it nears the bound, and a gap in front that
// stays open does not crowd newer gaps out of the request queue.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "common/QsFrameBlocks.h"
#include "core/QsTimeouts.h"
#include "device/QsLaserFrameOrder.h"

namespace {

constexpr uint32_t QS_FRAME_BYTES = 1024;

IQsMemBlock* MakeFrame(uint32_t nId)
{
    return QsMakeFrameBlock(nId, QS_FRAME_BYTES);
}

uint32_t ReadId(IQsMemBlock* pBlock)
{
    return QsReadFrameBlockId(pBlock);
}

class CQsFrameCacheBoundTest : public ::testing::Test
{
protected:
    CQsFrameCacheBoundTest() : m_order(m_queuePush, m_queueRequest)
    {
        m_queuePush.SetMaxCount(100000);
        m_queueRequest.SetMaxCount(16);
        m_order.SetFrameIdFn(ReadId);
        m_order.SetCacheLimit(100000);
        m_order.Reset();
    }
    ~CQsFrameCacheBoundTest() override
    {
        Drain();
        m_order.ClearCache();
    }
    void Feed(uint32_t nId)
    {
        m_order.PushLaserData(MakeFrame(nId));
        m_order.PushCacheLaserData();
    }
    std::vector<uint32_t> Drain()
    {
        std::vector<uint32_t> vec;
        SQsXilinxPushDataEle ele;
        while (m_queuePush.Pop(ele)) {
            vec.push_back(ReadId(ele.pBlock));
            QsSafeRelease(&ele.pBlock);
        }
        return vec;
    }
    std::vector<SQsXilinxGetLaserData> Requests()
    {
        std::vector<SQsXilinxGetLaserData> vec;
        SQsXilinxGetLaserData range;
        while (m_queueRequest.Pop(range))
            vec.push_back(range);
        return vec;
    }

    CQsMultiThreadQueue<SQsXilinxPushDataEle> m_queuePush;
    CQsMultiThreadQueue<SQsXilinxGetLaserData> m_queueRequest;
    CQsLaserFrameOrder m_order;
};

bool Holds(const std::vector<SQsXilinxGetLaserData>& vec, uint32_t nFirst, uint32_t nLast)
{
    for (const auto& r : vec)
        if (r.nFirst == nFirst && r.nLast == nLast) return true;
    return false;
}

} // namespace

TEST_F(CQsFrameCacheBoundTest, TheCacheCountsTheBytesItHoldsAndGivesTheirRoomBack)
{
    m_order.SetCacheByteLimit(64 * QS_FRAME_BYTES);
    Feed(0);
    for (uint32_t n = 2; n <= 6; ++n)
        Feed(n);
    EXPECT_EQ(m_order.GetCacheCount(), 5u);
    EXPECT_EQ(m_order.GetCacheBytes(), 5u * QS_FRAME_BYTES);
    Feed(1); // the re-sent frame: everything flows
    EXPECT_EQ(m_order.GetCacheBytes(), 0u);
    EXPECT_EQ(Drain(), (std::vector<uint32_t>{0, 1, 2, 3, 4, 5, 6}));
    Feed(8);
    m_order.ClearCache();
    EXPECT_EQ(m_order.GetCacheBytes(), 0u);
}

TEST_F(CQsFrameCacheBoundTest, TheByteBoundGivesUpTheGapInFrontWhenTheCacheIsFull)
{
    // Ten frames of 1 KiB fill a 10 KiB cache long before the count bound.
    m_order.SetCacheByteLimit(10 * QS_FRAME_BYTES);
    Feed(0);
    uint64_t nMost = 0;
    for (uint32_t n = 2; n <= 40; ++n) {
        Feed(n);
        nMost = std::max<uint64_t>(nMost, m_order.GetCacheBytes());
    }
    EXPECT_LE(nMost, 10u * QS_FRAME_BYTES);
    EXPECT_EQ(m_order.GetSkipCount(), 1u); // frame 1, and only it
    EXPECT_EQ(m_order.GetDropCount(), 0u);
    std::vector<uint32_t> vecExpected = {0};
    for (uint32_t n = 2; n <= 40; ++n)
        vecExpected.push_back(n);
    EXPECT_EQ(Drain(), vecExpected);
}

TEST_F(CQsFrameCacheBoundTest, TheReceiveIsHeldBackOnlyOnceTheCacheIsPastThreeQuartersOfItsBound)
{
    // A 16 KiB bound: the pace begins above 12 frames of 1 KiB held behind the gap at frame 1.
    m_order.SetCacheByteLimit(16 * QS_FRAME_BYTES);
    Feed(0);
    EXPECT_FALSE(m_order.PaceWhileFilling()); // nothing held
    for (uint32_t n = 2; n <= 13; ++n)
        Feed(n);
    EXPECT_EQ(m_order.GetCacheBytes(), 12u * QS_FRAME_BYTES);
    EXPECT_FALSE(m_order.PaceWhileFilling()); // three quarters exactly: the link runs free
    Feed(14);
    EXPECT_TRUE(m_order.PaceWhileFilling());
    EXPECT_EQ(m_order.GetPaceCount(), 1u);
    // The re-sent frame lets everything flow, and the link runs free again.
    Feed(1);
    EXPECT_EQ(m_order.GetCacheBytes(), 0u);
    EXPECT_FALSE(m_order.PaceWhileFilling());
    EXPECT_EQ(m_order.GetSkipCount(), 0u);
    EXPECT_EQ(Drain().size(), 15u);
}

TEST_F(CQsFrameCacheBoundTest, AnOpenGapInFrontLeavesRoomForNewGaps)
{
    // Frame 1 stays missing while 300 frames wait behind it; frame 200 is missing too. The
    // gap in front is repeated a quarter gate after its last report at the earliest.
    const unsigned int nOldGate = QsGetTimeouts().nReRequestGateMs.load();
    QsGetTimeouts().nReRequestGateMs = 60000;
    Feed(0);
    for (uint32_t n = 2; n < 300; ++n)
        if (n != 200) Feed(n);
    const std::vector<SQsXilinxGetLaserData> vec = Requests();
    EXPECT_TRUE(Holds(vec, 1, 1));
    EXPECT_TRUE(Holds(vec, 200, 200)); // asked for when it opened, although the queue holds 16
    EXPECT_LT(vec.size(), 16u);
    QsGetTimeouts().nReRequestGateMs = nOldGate;
}

TEST_F(CQsFrameCacheBoundTest, AGivenUpRangePassesOverOnlyTheFramesThatDidNotCome)
{
    // Frames 1, 3 and 4 are missing; the re-request of 3 to 4 failed, then 4 came after all.
    Feed(0);
    Feed(2);
    Feed(5);
    m_order.GiveUp({3, 4}, m_order.GetScan());
    m_order.PushCacheLaserData();
    EXPECT_EQ(Drain(), (std::vector<uint32_t>{0})) << "frame 1 is still asked for";
    Feed(4);
    Feed(1);
    EXPECT_EQ(Drain(), (std::vector<uint32_t>{1, 2, 4, 5}));
    EXPECT_EQ(m_order.GetGivenUpCount(), 1u);
    EXPECT_EQ(m_order.GetSkipCount(), 0u);

    // A range given up in front of the cache lets it flow at once.
    Feed(9);
    m_order.GiveUp({6, 8}, m_order.GetScan());
    m_order.PushCacheLaserData();
    EXPECT_EQ(Drain(), (std::vector<uint32_t>{9}));
    EXPECT_EQ(m_order.GetGivenUpCount(), 4u);
}

TEST_F(CQsFrameCacheBoundTest, AGiveUpOfAnEarlierScanOrOfFramesHandedOnChangesNothing)
{
    const uint32_t nOldScan = m_order.GetScan();
    m_order.Reset();
    Feed(0);
    Feed(2);
    m_order.GiveUp({1, 1}, nOldScan);
    m_order.GiveUp({0, 0}, m_order.GetScan()); // handed on already
    m_order.PushCacheLaserData();
    EXPECT_EQ(Drain(), (std::vector<uint32_t>{0}));
    Feed(1);
    EXPECT_EQ(Drain(), (std::vector<uint32_t>{1, 2}));
    EXPECT_EQ(m_order.GetGivenUpCount(), 0u);
}
