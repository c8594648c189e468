// The belt road: automatic detection of the logistics family over the
// simulated belt. Every line reaches the callback once, with its status, its
// scan offset (time-stamp steps x speed x 1e-6, summed) and, at a parcel's
// closing line, the parcel record; a pending offset reset applies at the next
// status-1 line; a second start is refused.
#include "tests/logistics/LogisticsSimFixture.h"

namespace {

class CQsLogisticsBeltTest : public CQsLogisticsSimFixture
{
};

SQsSimLogisticsParam Belt()
{
    SQsSimLogisticsParam belt;
    belt.nLineRate = 2000; // 500 us per line
    belt.nParcels = 3;
    belt.nParcelLines = 6;
    belt.nGapLines = 4;
    return belt;
}

TEST_F(CQsLogisticsBeltTest, EveryLineOnceWithItsOffsetAndEachParcelWithItsRecord)
{
    OpenAndBegin(Belt());
    // 400 mm/s and 500 us between lines: 0.2 mm per line.
    ASSERT_EQ(QsDx_SetLogisticsSpeed(m_hDevice, 400.0), 0);
    ASSERT_EQ(QsDx_ResetLogisticsBeginOffsetValue(m_hDevice, 100.0), 0);
    ASSERT_EQ(QsDx_StartLogisticsAutoDetect(m_hDevice, &CQsLogisticsSimFixture::OnLine, this), 0);
    EXPECT_EQ(QsDx_StartLogisticsAutoDetect(m_hDevice, &CQsLogisticsSimFixture::OnLine, this), -79971);
    ASSERT_TRUE(WaitForLines(30));
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    const std::vector<SQsLogisticsSeen> vec = Seen();
    ASSERT_EQ(vec.size(), 30u) << "every line once";
    int nParcels = 0;
    for (size_t i = 0; i < vec.size(); ++i) {
        // The offset is the begin offset plus 0.2 per line since the first.
        EXPECT_NEAR(vec[i].dXOffset, 100.0 + 0.2 * static_cast<double>(i), 1e-9) << "line " << i;
        EXPECT_NE(vec[i].nFlags & QSDX_LOGISTICS_HAS_POINTS, 0u) << i;
        EXPECT_EQ(vec[i].nPointCount, 16) << i;
        if (vec[i].nStatus == 3) {
            ++nParcels;
            EXPECT_EQ(i % 10, 5u) << "the closing line of a parcel";
            EXPECT_EQ(vec[i].nObjects, 1);
            EXPECT_EQ(vec[i].fLength, 200.0f);
            EXPECT_EQ(vec[i].nTopPoints, 4u);
        } else {
            EXPECT_EQ(vec[i].nObjects, 0) << i;
        }
    }
    EXPECT_EQ(nParcels, 3);
    EXPECT_EQ(vec[0].nStatus, 1);
    EXPECT_EQ(vec[6].nStatus, 1) << "the first line after a closing line";
    EXPECT_EQ(vec[7].nStatus, 2);
    // A parcel's corners carry the X offset of the last status-1 line: line 0 for parcel 1, line 6 for parcel 2.
    EXPECT_NEAR(vec[5].dFirstCornerX, -200.0 + 100.0, 1e-9);
    EXPECT_NEAR(vec[15].dFirstCornerX, -200.0 + 100.0 + 0.2 * 6, 1e-9);
    EXPECT_EQ(QsDx_StopLogisticsAutoDetect(m_hDevice), 0);
}

TEST_F(CQsLogisticsBeltTest, APendingResetAppliesAtTheNextStatusOneLine)
{
    SQsSimLogisticsParam belt = Belt();
    belt.nParcels = 2;
    belt.nLineRate = 500; // 2 ms per line: the reset is in before line 6
    OpenAndBegin(belt);
    ASSERT_EQ(QsDx_SetLogisticsSpeed(m_hDevice, 400.0), 0);
    ASSERT_EQ(QsDx_StartLogisticsAutoDetect(m_hDevice, &CQsLogisticsSimFixture::OnLine, this), 0);
    ASSERT_TRUE(WaitForLines(3));
    const size_t nBefore = Seen().size();
    ASSERT_EQ(QsDx_ResetLogisticsBeginOffsetValue(m_hDevice, 50.0), 0);
    const size_t nAfter = Seen().size();
    ASSERT_TRUE(WaitForLines(20));
    const std::vector<SQsLogisticsSeen> vec = Seen();
    // The reset applies at the first status-1 line once it is pending: not before the call, and
    // not later than the first status-1 line after it returned.
    size_t nReset = vec.size();
    for (size_t i = 0; i < vec.size(); ++i) {
        if (vec[i].bReset) {
            nReset = i;
            break;
        }
    }
    ASSERT_LT(nReset + 1, vec.size());
    EXPECT_GE(nReset, nBefore);
    EXPECT_EQ(vec[nReset].nStatus, 1);
    for (size_t i = nAfter; i < nReset; ++i) EXPECT_NE(vec[i].nStatus, 1) << "a status-1 line passed the pending reset";
    EXPECT_NEAR(vec[nReset].dXOffset, 50.0, 1e-9) << "first line after a reset: step 0";
    EXPECT_NEAR(vec[nReset + 1].dXOffset, 50.8, 1e-9) << "400 mm/s x 2 ms";
    for (size_t i = nReset + 1; i < vec.size(); ++i) EXPECT_FALSE(vec[i].bReset) << "the reset applies once";
}

TEST_F(CQsLogisticsBeltTest, XTotalLengthLimitResetsAtAStatusOneLine)
{
    OpenAndBegin(Belt());
    ASSERT_EQ(QsDx_SetLogisticsSpeed(m_hDevice, 400.0), 0);
    // Accumulated 1.0 after 5 lines; line 6 (status 1) would pass 1.1: reset to the begin offset 0.
    ASSERT_EQ(QsDx_AutoResetForXTotleLength(m_hDevice, 1.1), 0);
    ASSERT_EQ(QsDx_StartLogisticsAutoDetect(m_hDevice, &CQsLogisticsSimFixture::OnLine, this), 0);
    ASSERT_TRUE(WaitForLines(12));
    const std::vector<SQsLogisticsSeen> vec = Seen();
    EXPECT_NEAR(vec[5].dXOffset, 1.0, 1e-9);
    EXPECT_TRUE(vec[6].bReset);
    EXPECT_NEAR(vec[6].dXOffset, 0.0, 1e-9);
    EXPECT_FALSE(vec[7].bReset) << "status-2 lines never reset";
    EXPECT_NEAR(vec[11].dXOffset, 1.0, 1e-9);
}

} // namespace
