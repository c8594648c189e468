// Automatic detection of the laser-line family on a real laser sensor (over
// the simulated sensor) with a stand-in laser tool bound to its handle: the
// codes per state, the busy rules, the swing-motor refusal of the stop, the
// colour switch, the tracking pair, and the cover settle wait.
#include "road/QsRoadFixture.h"

#include <algorithm>
#include <string>

#include "api/QsDxCoverWait.h"
#include "api/QsFamilyStandIns.h"

namespace {

int OnResult(SQsDx3DPosition*, SQsDx2DPosition*, int, unsigned long long, double, double, SQsDxImageData*,
             SQsDxImageData*, void*)
{
    return 0;
}

void OnLine(EQsResultDataType, SQsLaserLineData*, void*) {}

class CQsRoadAutoStateTest : public CQsRoadFixture
{
protected:
    void SetUp() override
    {
        CQsRoadFixture::SetUp();
        if (HasFatalFailure()) return;
        m_pTool = new CQsStandInLaserTool;
    }
    void TearDown() override
    {
        if (m_hDevice != nullptr) QsDx_EndDetectLaser(m_hDevice);
        CQsRoadFixture::TearDown();
        if (m_pTool != nullptr) {
            EXPECT_EQ(m_pTool->GetRefCount(), 1u);
            m_pTool->Release();
        }
    }
    void Bind()
    {
        CQsSDKDeviceCenter* pCenter = QsTestCenter();
        ASSERT_EQ(pCenter->LinkDevice(m_hDevice, 0, m_pTool), 0);
        pCenter->Release();
    }
    int Count(const char* pszCall) const
    {
        return static_cast<int>(std::count(m_pTool->m_vecCalls.begin(), m_pTool->m_vecCalls.end(), pszCall));
    }
    bool IsColorData()
    {
        CQsAutoRelease<IQsOrdaneDevice> spDevice;
        return QsSDKAppHelper::ConvertDetectDevice<IQsOrdaneDevice>(m_hDevice, spDevice.Receive()) &&
               spDevice->IsEnableColorData();
    }
    bool IsTracking()
    {
        CQsAutoRelease<IQsOrdaneDevice> spDevice;
        return QsSDKAppHelper::ConvertDetectDevice<IQsOrdaneDevice>(m_hDevice, spDevice.Receive()) &&
               spDevice->IsEnableTrackingScan();
    }
    /** Stores valid tracking-scan settings in the sensor. */
    void StoreTracking()
    {
        SQsTrackingScanPara para;
        std::memset(&para, 0, sizeof(para));
        para.sLeftROI = {0, 64, 0, 256};
        para.sRightROI = {0, 64, 0, 256};
        para.nFrameRate = 1200;
        para.nOutputFrameRate = 600;
        ASSERT_EQ(QsDx_SetTrackingScanPara(m_hDevice, &para, 0), 0);
    }

    CQsStandInLaserTool* m_pTool = nullptr;
};

TEST_F(CQsRoadAutoStateTest, CodesBeforeTheToolAndForBadArguments)
{
    struct SQsCase
    {
        const char* pszName;
        int nResult;
        int nExpected;
    };
    const SQsCase arrCases[] = {
        {"start, null callback", QsDx_StartAutoDetect(m_hDevice, 0, nullptr, nullptr), -79978},
        {"start, no tool", QsDx_StartAutoDetect(m_hDevice, 0, OnResult, nullptr), -89995},
        {"start ex, no tool", QsDx_StartAutoDetectEx(m_hDevice, 0, 0, OnLine, nullptr), -89995},
        {"start ex, null callback", QsDx_StartAutoDetectEx(m_hDevice, 0, 0, nullptr, nullptr), -79978},
        {"stop, no tool", QsDx_StopAutoDetect(m_hDevice), -59995},
        {"start, null handle", QsDx_StartAutoDetect(nullptr, 0, OnResult, nullptr), -79995},
        {"stop, null handle", QsDx_StopAutoDetect(nullptr), -79995},
        {"tracking start, nothing stored", QsDx_StartAutoDetectForTracking(m_hDevice, 0, 0, OnLine, nullptr), -79993},
        {"tracking start, null callback", QsDx_StartAutoDetectForTracking(m_hDevice, 0, 0, nullptr, nullptr), -79978},
    };
    for (const SQsCase& c : arrCases) {
        SCOPED_TRACE(c.pszName);
        EXPECT_EQ(c.nResult, c.nExpected);
    }
    EXPECT_EQ(m_scene.GetStartCount(), 0);
}

TEST_F(CQsRoadAutoStateTest, StartTwiceIsBusyAndKeepsTheFirstSink)
{
    Bind();
    ASSERT_EQ(QsDx_StartAutoDetect(m_hDevice, 0, OnResult, nullptr), 0);
    IQsEyeDeviceSink* pFirst = m_pTool->m_pSink;
    ASSERT_NE(pFirst, nullptr);
    EXPECT_EQ(QsDx_StartAutoDetect(m_hDevice, 0, OnResult, nullptr), -79971);
    EXPECT_EQ(QsDx_StartAutoDetectEx(m_hDevice, 0, 0, OnLine, nullptr), -79971);
    EXPECT_EQ(m_pTool->m_pSink, pFirst);
    EXPECT_EQ(Count("RegisterResultSink"), 1);
    EXPECT_EQ(QsDx_StopAutoDetect(m_hDevice), 0);
    EXPECT_EQ(m_pTool->m_pSink, nullptr);
    EXPECT_EQ(Count("EnableAutoDetect(false)"), 1);
}

TEST_F(CQsRoadAutoStateTest, AFailingEnableLeavesTheToolWithoutSink)
{
    Bind();
    m_pTool->m_nEnableStatus = -69993;
    EXPECT_EQ(QsDx_StartAutoDetect(m_hDevice, 0, OnResult, nullptr), -69993);
    EXPECT_EQ(m_pTool->m_pSink, nullptr);
    ASSERT_FALSE(m_pTool->m_vecCalls.empty());
    EXPECT_EQ(m_pTool->m_vecCalls.back(), "UnRegisterResultSink");
}

TEST_F(CQsRoadAutoStateTest, TheDataTypeSwitchesTheColourData)
{
    Bind();
    ASSERT_EQ(QsDx_StartAutoDetectEx(m_hDevice, QS_RESULT_POINT_XYZRGBA, 0, OnLine, nullptr), 0);
    EXPECT_TRUE(IsColorData());
    ASSERT_EQ(QsDx_StopAutoDetect(m_hDevice), 0);
    ASSERT_EQ(QsDx_StartAutoDetectEx(m_hDevice, QS_RESULT_3D_POSITION, 0, OnLine, nullptr), 0);
    EXPECT_FALSE(IsColorData());
    ASSERT_EQ(QsDx_StopAutoDetect(m_hDevice), 0);
}

TEST_F(CQsRoadAutoStateTest, AFailingTrackingStartLeavesTheDeviceOutOfTrackingScan)
{
    StoreTracking();
    m_sim.ClearRequests();
    // No tool is begun: the start fails after the device was switched into tracking scan.
    EXPECT_EQ(QsDx_StartAutoDetectForTracking(m_hDevice, 0, 0, OnLine, nullptr), -89995);
    EXPECT_FALSE(IsTracking());
    const auto vecROI = Writes(0x400214);
    ASSERT_EQ(vecROI.size(), 2u); // into the tracking ROI and back
    EXPECT_EQ(vecROI[0], U32s({64, 256, 0, 0, 0, 0}));
    EXPECT_EQ(vecROI[1], U32s({256, 512, 0, 0, 0, 0}));
}

TEST_F(CQsRoadAutoStateTest, TrackingPairSwitchesTheModeOnAndOff)
{
    StoreTracking();
    Bind();
    ASSERT_EQ(QsDx_StartAutoDetectForTracking(m_hDevice, 0, 0, OnLine, nullptr), 0);
    EXPECT_TRUE(IsTracking());
    m_sim.ClearRequests();
    EXPECT_EQ(QsDx_StopAutoDetectForTracking(m_hDevice), 0);
    EXPECT_FALSE(IsTracking());
    const auto vecROI = Writes(0x400214);
    ASSERT_EQ(vecROI.size(), 1u);
    EXPECT_EQ(vecROI[0], U32s({256, 512, 0, 0, 0, 0}));
}

class CQsRoadSwingStateTest : public CQsRoadAutoStateTest
{
protected:
    SQsSimDeviceProfileParam ProfileParam() override
    {
        SQsSimDeviceProfileParam param;
        param.bSwingScanMode1 = true;
        return param;
    }
};

TEST_F(CQsRoadSwingStateTest, StopIsRefusedWhileTheSwingScanRuns)
{
    Bind();
    ASSERT_EQ(QsDx_StartAutoDetect(m_hDevice, 0, OnResult, nullptr), 0);
    EXPECT_EQ(QsDx_StopAutoDetect(m_hDevice), -79971);
    EXPECT_TRUE(m_pTool->IsAutoDetecting()); // detection goes on
    EXPECT_EQ(Count("EnableAutoDetect(false)"), 0);
    EXPECT_NE(m_pTool->m_pSink, nullptr);
    m_pTool->m_bRunning = false; // the scan ended by itself
    EXPECT_EQ(QsDx_StopAutoDetect(m_hDevice), 0);
}

/** The settle rule of the cover wait: polls made and time slept for a run of exposures. */
struct SQsCoverCase
{
    const char* pszName;
    SQsAutoCoverControlParam param;
    std::vector<unsigned int> vecExposures; ///< read in turn, from the start again when used up
    unsigned int nPolls;
    unsigned int nSleptMs;
};

TEST(RoadCoverWait, ExposureSettleRule)
{
    const SQsCoverCase arrCases[] = {
        {"settles at the third poll", {100, 1000, 5}, {200, 240, 245}, 3, 300},
        {"never settles: the whole time",
         {100, 1000, 5},
         {200, 300, 400, 500, 600, 700, 800, 900, 1000, 1100},
         10,
         1000},
        {"no time: no poll", {100, 0, 5}, {200}, 0, 0},
        {"zero interval still ends", {0, 50, 5}, {100, 200}, 50, 50},
        {"exposure 0 never counts as settled", {10, 40, 50}, {0}, 4, 40},
    };
    for (const SQsCoverCase& c : arrCases) {
        SCOPED_TRACE(c.pszName);
        unsigned int nSlept = 0;
        size_t nNext = 0;
        const unsigned int nPolls = QsDxLaserAuto::WaitExposureSettled(
            c.param, [&](unsigned int nMs) { nSlept += nMs; },
            [&]() { return c.vecExposures[nNext++ % c.vecExposures.size()]; });
        EXPECT_EQ(nPolls, c.nPolls);
        EXPECT_EQ(nSlept, c.nSleptMs);
    }
}

} // namespace

namespace {

/** A sensor whose left/right sensors are colour sensors. */
class CQsRoadColorSensorTest : public CQsRoadAutoStateTest
{
protected:
    void BeforeOpen() override { m_sim.Registers().DefineU32(0x400218, 1); }
};

TEST_F(CQsRoadColorSensorTest, ExtendedStartPreparesTheColourSensorAndPutsEverythingBack)
{
    Bind();
    m_sim.Registers().WriteU32(0x400018, 1000); // the exposure in force
    m_sim.ClearRequests();
    ASSERT_EQ(QsDx_StartAutoDetectEx(m_hDevice, QS_RESULT_3D_POSITION, 0, OnLine, nullptr), 0);
    // The colour exposure (5000 until one is stored), then the kept exposure again.
    const auto vecExpose = Writes(0x400018);
    ASSERT_EQ(vecExpose.size(), 2u);
    EXPECT_EQ(vecExpose[0], U32(5000));
    EXPECT_EQ(vecExpose[1], U32(1000));
    // The full frame for the image, then the kept pair.
    const auto vecROI = Writes(0x400214);
    ASSERT_EQ(vecROI.size(), 2u);
    EXPECT_EQ(vecROI[0], U32s({1280, 1024, 0, 0, 0, 0}));
    EXPECT_EQ(vecROI[1], U32s({256, 512, 0, 0, 0, 0}));
    // Colour output channel 3 for the grab, then the channel it had.
    const auto vecChannel = Writes(0x120010);
    ASSERT_EQ(vecChannel.size(), 2u);
    EXPECT_EQ(vecChannel[0], U32(3));
    EXPECT_EQ(vecChannel[1], U32(0));
    EXPECT_TRUE(Writes(0x521010).empty()); // the strobe was off: left alone
    EXPECT_EQ(QsDx_StopAutoDetect(m_hDevice), 0);
}

} // namespace
