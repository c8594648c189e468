// Segmentation: on a sensor with capability bit 7 the tool loads the
// segmentation library and hands it every logistics line (push 4) and object
// map (push 3) while the laser lines still reach the callback.
#include "tests/logistics/LogisticsSimFixture.h"

#include "QsLogisticsPluginObjects.h"

namespace {

class CQsLogisticsSegmentationTest : public CQsLogisticsSimFixture
{
};

TEST_F(CQsLogisticsSegmentationTest, LinesAndMapsReachTheSegmentationLibraryByPart)
{
    SQsSimLogisticsParam belt;
    belt.nLineRate = 2000;
    belt.nParcels = 2;
    belt.nParcelLines = 6;
    belt.nGapLines = 4;
    belt.nPoints = 8;
    belt.bSegmentation = true;
    OpenAndBegin(belt);
    IQsLogisticsSegmentProc* pSegment = Tool()->GetSegmentProc();
    ASSERT_NE(pSegment, nullptr);
    ASSERT_EQ(QsDx_StartLogisticsAutoDetect(m_hDevice, &CQsLogisticsSimFixture::OnLine, this), 0);
    ASSERT_TRUE(WaitForLines(20));
    // The blocks of the last parcel reach the library on the same worker, around its closing line.
    const auto tEnd = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    SQsLogisticsSegmentPart last{};
    while (std::chrono::steady_clock::now() < tEnd && !(pSegment->QueryPart(0, &last) && last.nLines == 8)) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    for (unsigned int nPart : {1u, 2u}) {
        SQsLogisticsSegmentPart part{};
        ASSERT_TRUE(pSegment->QueryPart(nPart, &part)) << nPart;
        EXPECT_EQ(part.nLines, 6u) << nPart;
        EXPECT_EQ(part.nPoints, 48u) << nPart;
        EXPECT_EQ(part.nMaps, 1u) << nPart;
        EXPECT_EQ(part.dYMin, 0.0);
        // Points z = 100 + i in 1/1024 units, i < 8; the base plane at 850.
        EXPECT_DOUBLE_EQ(part.dTopHeight, 107.0 - 850.0) << nPart;
    }
    SQsLogisticsSegmentPart gap{};
    ASSERT_TRUE(pSegment->QueryPart(0, &gap)) << "the lines between parcels";
    EXPECT_EQ(gap.nLines, 8u);
    EXPECT_EQ(Seen().size(), 20u);
}

} // namespace
