// The laser-line family on a real device object against the simulated sensor
// over loopback: begin, a single-shot detection and its points, begin again,
// end.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "core/QsCoreStandIns.h"
#include "common/QsSimDeviceRecord.h"
#include "sim/QsSimDeviceProfile.h"
#include "sim/QsSimSensor.h"

#include "QsGlobalSetting.h"

namespace {

class CQsLaserFamilySimTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_profile.Install(m_sim);
        // The detect and calibration ROI pairs (full frame) that a single shot reads first.
        const int32_t arrROI[16] = {0, 1280, 0, 1024, 0, 1280, 0, 1024, 0, 1280, 0, 1024, 0, 1280, 0, 1024};
        m_sim.Registers().Define(0x40006C, sizeof(arrROI), arrROI);
        ASSERT_TRUE(m_sim.StartOnLoopback());
        const int arrInit[1] = {0};
        ASSERT_EQ(QsDx_Init(arrInit), 0);
        int nErr = 1;
        m_hDevice = QsSimOpenDevice(m_sim.GetAddress(), "sim-family-key", &nErr);
        ASSERT_NE(m_hDevice, nullptr) << nErr;
    }
    void TearDown() override
    {
        if (m_hDevice != nullptr) QsDx_CloseDevice(m_hDevice);
        QsDx_Destroy();
        m_sim.Stop();
    }
    /** The tool bound in slot 0, with a reference for the caller (null when none). */
    IQsDetect* BoundTool()
    {
        IQsDetect* pTool = nullptr;
        QsSDKAppHelper::QueryBindTool(m_hDevice, 0, &pTool);
        return pTool;
    }

    CQsSimSensor m_sim;
    CQsSimDeviceProfile m_profile;
    void* m_hDevice = nullptr;
};

TEST_F(CQsLaserFamilySimTest, SingleShotDetectReturnsTheSensorsPoints)
{
    ASSERT_EQ(QsDx_BeginDetectLaser(m_hDevice), 0);
    EXPECT_EQ(QsDx_GetLaserResultPointCount(m_hDevice), 0);
    int nCount = 0;
    EXPECT_EQ(QsDx_GetLaser3DResult(m_hDevice, nullptr, &nCount), -79989);

    ASSERT_EQ(QsDx_DetectLaser(m_hDevice, 1), 0);
    // The sensor's single shot carries 4 points with z = 100, 101, 102, 103.
    EXPECT_EQ(QsDx_GetLaserResultPointCount(m_hDevice), 4);
    nCount = 0;
    ASSERT_EQ(QsDx_GetLaser3DResult(m_hDevice, nullptr, &nCount), 0);
    ASSERT_EQ(nCount, 4);
    std::vector<SQsDx3DPosition> vecPoints(6);
    std::memset(vecPoints.data(), 0xAB, sizeof(SQsDx3DPosition) * vecPoints.size());
    nCount = 3;
    ASSERT_EQ(QsDx_GetLaser3DResult(m_hDevice, vecPoints.data(), &nCount), 0);
    EXPECT_EQ(nCount, 4);
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(vecPoints[static_cast<size_t>(i)].point.z, 100.0 + i, 1e-4) << i;
    EXPECT_EQ(reinterpret_cast<const unsigned char*>(&vecPoints[3])[0], 0xAB);

    std::vector<SQsDx2DPosition> vecPixels(4);
    nCount = 4;
    ASSERT_EQ(QsDx_GetLaser2DResult(m_hDevice, vecPixels.data(), &nCount), 0);
    EXPECT_EQ(nCount, 4);

    QsDx_EndDetectLaser(m_hDevice);
    EXPECT_EQ(QsDx_DetectLaser(m_hDevice, 1), -89995);
    EXPECT_EQ(QsDx_GetLaserResultPointCount(m_hDevice), 0);
}

TEST_F(CQsLaserFamilySimTest, BeginTwiceReleasesTheFirstTool)
{
    ASSERT_EQ(QsDx_BeginDetectLaser(m_hDevice), 0);
    IQsDetect* pFirst = BoundTool();
    ASSERT_NE(pFirst, nullptr);
    const unsigned int nBound = pFirst->GetRefCount(); // the slot's, ours and the tool's own

    ASSERT_EQ(QsDx_BeginDetectLaser(m_hDevice), 0);
    IQsDetect* pSecond = BoundTool();
    ASSERT_NE(pSecond, nullptr);
    EXPECT_NE(pSecond, pFirst);
    EXPECT_EQ(pFirst->GetRefCount(), nBound - 1); // the slot let it go
    pFirst->Release();

    // Closing the device releases the tool bound to its handle.
    const unsigned int nSecond = pSecond->GetRefCount();
    EXPECT_EQ(QsDx_CloseDevice(m_hDevice), 0);
    m_hDevice = nullptr;
    EXPECT_EQ(pSecond->GetRefCount(), nSecond - 1);
    pSecond->Release();
}

} // namespace
