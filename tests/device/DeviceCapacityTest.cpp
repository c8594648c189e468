// Streamed profiles against the profile capacity of the device (1.5 points per row of its height).
#include "tests/device/DeviceSimFixture.h"

#include "common/QsLogCapture.h"

namespace {

struct SQsCapacityCase
{
    const char* pszName;
    int nOverCapacity; ///< points above the capacity (negative: below it)
    bool bDelivered;
};

class CQsDeviceCapacityTest : public CQsDeviceSimFixture, public ::testing::WithParamInterface<SQsCapacityCase>
{
};

TEST_P(CQsDeviceCapacityTest, AProfileAboveTheCapacityIsDroppedCountedAndLogged)
{
    const SQsCapacityCase& c = GetParam();
    StartSensor();
    OpenAndStart();
    const uint32_t nCapacity = m_pDevice->GetProfileCapacity();
    ASSERT_GT(nCapacity, 0u);
    const int64_t nPoints = int64_t(nCapacity) + c.nOverCapacity;
    ASSERT_GT(nPoints, 0);
    ASSERT_LE(nPoints, 0xFFFF);
    CQsLogCapture log;
    std::vector<uint32_t> vecPoints;
    m_callback.m_fnHook = [&](IQsDataBlock* pBlock) {
        IQsTessilResultBlock* pResult = dynamic_cast<IQsTessilResultBlock*>(pBlock);
        int nCount = -1;
        if (pResult != nullptr) pResult->Get3DResult(static_cast<EQsResultDataType>(0), nCount);
        vecPoints.push_back(static_cast<uint32_t>(nCount));
    };
    // Frames before and after show that the stream goes on either way.
    for (uint32_t n = 0; n < 3; ++n) {
        const uint16_t nFramePoints = n == 1 ? static_cast<uint16_t>(nPoints) : 4;
        const std::vector<unsigned char> vecFrame = CQsSimDeviceProfile::BuildLaserFrame(n, 1000 * n, 0, nFramePoints);
        m_sim.PushLaserFrame(vecFrame.data(), static_cast<uint32_t>(vecFrame.size()));
    }
    ASSERT_TRUE(QsWaitFor([&] { return m_callback.Count() >= (c.bDelivered ? 3u : 2u); }));
    m_pDevice->EndGetAutoDetect();
    if (c.bDelivered) {
        EXPECT_EQ(m_callback.Frames(), (std::vector<uint64_t>{0, 1, 2}));
        ASSERT_EQ(vecPoints.size(), 3u);
        EXPECT_EQ(vecPoints[1], static_cast<uint32_t>(nPoints)); // every point, none cut off
        EXPECT_EQ(m_pDevice->GetOverCapacityDropCount(), 0u);
        EXPECT_FALSE(log.Contains("above the profile capacity"));
    } else {
        EXPECT_EQ(m_callback.Frames(), (std::vector<uint64_t>{0, 2}));
        EXPECT_EQ(m_pDevice->GetOverCapacityDropCount(), 1u);
        EXPECT_TRUE(log.Contains("above the profile capacity", QS_LOG_WARNING));
    }
}

const SQsCapacityCase s_arrCapacityCases[] = {
    {"below", -1, true},
    {"at", 0, true},
    {"one_above", 1, false},
    {"far_above", 4000, false},
};

INSTANTIATE_TEST_SUITE_P(Table, CQsDeviceCapacityTest, ::testing::ValuesIn(s_arrCapacityCases),
                         [](const ::testing::TestParamInfo<SQsCapacityCase>& info) { return info.param.pszName; });

} // namespace
