// Without the plug-in folder: a logistics sensor that needs segmentation
// (capability bit 7) gets no tool, after one try at the library.
#include "logistics/LogisticsSimFixture.h"

namespace {

class CQsLogisticsNoSegmentationTest : public CQsLogisticsSimFixture
{
};

TEST_F(CQsLogisticsNoSegmentationTest, BeginIsRefusedWhenTheSegmentationLibraryIsMissing)
{
    SQsSimLogisticsParam belt;
    belt.bSegmentation = true;
    Open(belt);
    const auto tStart = std::chrono::steady_clock::now();
    EXPECT_EQ(QsDx_BeginDetectLogistics(m_hDevice), -89996);
    EXPECT_LT(std::chrono::steady_clock::now() - tStart, std::chrono::seconds(5)) << "one try, no endless retry";
}

} // namespace
