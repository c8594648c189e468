// The exported swing-motor functions and the swing-on branch of the automatic
// detect ROI: on a simulated sensor with a swing motor opened through the API,
// and (for the exact columns a swinging line crosses) on a stand-in sensor
// with a trace table.
#include <gtest/gtest.h>

#include <arpa/inet.h>

#include "QsDxSDK.h"
#include "common/QsSimDeviceRecord.h"
#include "services/QsSwingMotorDevice.h"
#include "sim/QsSimDeviceProfile.h"
#include "sim/QsSimSensor.h"
#include "sim/QsSimSwingMotor.h"
#include "tests/core/QsCoreStandIns.h"

namespace {

// The order of steps matters: the profile is installed before the sensor listens, and the library
// is initialised before a test opens a handle. Tests call Open themselves, after scripting the
// board, because the motor service reads its version and pulse scale when it starts. TearDown goes
// backwards, so the handle is closed while the library and the simulated sensor are still up.
class CQsSwingExportTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SQsSimDeviceProfileParam param;
        param.bSwingScanMode1 = true;
        m_profile.Install(m_sim, param);
        ASSERT_TRUE(m_sim.StartOnLoopback());
        const int arrInit[1] = {0};
        ASSERT_EQ(QsDx_Init(arrInit), 0);
    }
    void TearDown() override
    {
        // The handle stays null when a test never opened one or the open failed. An ASSERT inside
        // Open leaves Open only, and TearDown runs either way.
        if (m_hDevice != nullptr) QsDx_CloseDevice(m_hDevice);
        QsDx_Destroy();
        m_sim.Stop();
    }
    void Open()
    {
        SQsDxEyeDeviceInfoEx info = QsSimDeviceRecord(m_sim.GetAddress(), "swing-key");
        int nErr = 1;
        m_hDevice = QsDx_OpenDevice(reinterpret_cast<const SQsDxBivaneInfo*>(&info), nullptr, &nErr);
        ASSERT_NE(m_hDevice, nullptr) << nErr;
    }
    CQsSimSwingMotor& Board() { return m_profile.SwingMotor(); }

    CQsSimSensor m_sim;
    CQsSimDeviceProfile m_profile;
    void* m_hDevice = nullptr;
};

} // namespace

TEST_F(CQsSwingExportTest, MotorZeroAndEndAngleThresholdReachTheMotor)
{
    Board().Modify([](SQsSimSwingState& s) {
        s.nVersion = 311;
        s.nMotorZero = 77;
    });
    Open();
    // Starts at 1 so that a 0 afterwards proves the call wrote it.
    int nStatus = 1;
    EXPECT_EQ(QsDx_QueryMotorZero(m_hDevice, &nStatus), 77);
    EXPECT_EQ(nStatus, 0);
    EXPECT_FLOAT_EQ(QsDx_GetSwingEndAngleThres(m_hDevice, &nStatus), 5.0f);
    EXPECT_EQ(nStatus, 0);
    // The scan runs from 10 to 50 degrees, so 12.5 fits its span and 40.5 does not. The refused
    // value leaves 12.5 in force, and reading it back also shows that a null status pointer is
    // accepted.
    EXPECT_EQ(QsDx_SetSwingEndAngleThres(m_hDevice, 12.5f), 0);
    EXPECT_FLOAT_EQ(QsDx_GetSwingEndAngleThres(m_hDevice, nullptr), 12.5f);
    EXPECT_EQ(QsDx_SetSwingEndAngleThres(m_hDevice, 40.5f), -79945) << "the scan spans 40 degrees";
    EXPECT_FLOAT_EQ(QsDx_GetSwingEndAngleThres(m_hDevice, nullptr), 12.5f);
}

TEST_F(CQsSwingExportTest, OlderBoardsHaveNoMotorZero)
{
    Board().Modify([](SQsSimSwingState& s) { s.nVersion = 310; });
    Open();
    int nStatus = 1;
    // A motor zero of 0 is a possible reading, so only the status tells a refusal from an answer.
    EXPECT_EQ(QsDx_QueryMotorZero(m_hDevice, &nStatus), 0);
    EXPECT_EQ(nStatus, -80000);
}

TEST_F(CQsSwingExportTest, WithoutASwingMotorOrHandleTheCallsAreRefused)
{
    // The motor board does not answer its pulse scale: the sensor opens without the service.
    Board().FailCode(0x20, 0x66, 3);
    // A command is tried three times. Three failing replies therefore use up the pulse scale
    // request, while two would let the last attempt succeed and the service start.
    Open();
    int nStatus = 1;
    EXPECT_EQ(QsDx_QueryMotorZero(m_hDevice, &nStatus), 0);
    EXPECT_EQ(nStatus, -80000);
    EXPECT_EQ(QsDx_SetSwingEndAngleThres(m_hDevice, 1.0f), -80000);
    EXPECT_FLOAT_EQ(QsDx_GetSwingEndAngleThres(m_hDevice, &nStatus), 0.0f);
    EXPECT_EQ(nStatus, -80000);
    // A missing handle has its own code, -79995, apart from the -80000 of an open sensor without a
    // motor service.
    EXPECT_EQ(QsDx_SetSwingEndAngleThres(nullptr, 1.0f), -79995);
    EXPECT_EQ(QsDx_QueryMotorZero(nullptr, &nStatus), 0);
    EXPECT_EQ(nStatus, -79995);
}

TEST_F(CQsSwingExportTest, AutoROIWithTheSwingOnReadsTheMotorAngleFirst)
{
    // A reprojection matrix with depth terms, so that the range gives a disparity band.
    double arrQ[16] = {};
    // The depth terms give k = 1000 / 0.01 = 100000, and a distance z then has the disparity k /
    // z, for example 200 columns at 500 and 100 at 1000. With a zero there would be no band to
    // fit.
    arrQ[0] = arrQ[5] = 1.0;
    arrQ[11] = 1000.0;
    arrQ[14] = 0.01;
    m_sim.Registers().Write(0x300000, reinterpret_cast<const unsigned char*>(arrQ), sizeof(arrQ));
    Open();
    int nTop = 0;
    int nBottom = 512;
    Board().FailCode(0x12, 0x66, 3);
    // Drops the traffic of the open, so that the register writes counted below can only come from
    // the detect ROI call. The three failures set above are spent by the first call, which is why
    // the second one succeeds.
    m_sim.ClearRequests();
    EXPECT_NE(QsDx_AutoConfigDetectROI(m_hDevice, &nTop, &nBottom, 1000.0, 500.0), 0);
    EXPECT_TRUE(m_sim.GetRequests(2).empty()) << "a failed position read sets nothing";
    // The sensor tells the columns the line crosses at the motor's angle, once per image.
    EXPECT_EQ(QsDx_AutoConfigDetectROI(m_hDevice, &nTop, &nBottom, 1000.0, 500.0), 0);
    // Counts the register reads whose address is the trace item, 0x500044. Two are expected, one
    // for the left and one for the right image.
    int nTraceReads = 0;
    for (const SQsSimRequest& request : m_sim.GetRequests(1)) nTraceReads += request.Word(0) == 0x500044 ? 1 : 0;
    EXPECT_EQ(nTraceReads, 2);
    EXPECT_FALSE(m_sim.GetRequests(2).empty()) << "the fitted pair is written";
}

// ---- the columns from the motor's angle, on a stand-in sensor with a trace table ----

namespace {

/** A swing motor that stands at a fixed angle. */
class CQsStandingSwing : public IQsSwingMotorDevice
{
public:
    int Enable(unsigned char, unsigned char) override { return 0; }
    // Scanning is reported as on, which sends the automatic ROI down the branch that asks for the
    // motor's angle.
    unsigned char IsEnable() override { return 1; }
    int ResetAngleSpeed() override { return 0; }
    // Fails on purpose: the columns must come from the current position, and code that took the
    // scan's start and end angles instead would get an error here.
    int GetMotorAngle(int&, int&) override { return -80000; }
    int RotateStopPos(bool) override { return 0; }
    int RotateToStartPos(bool) override { return 0; }
    EQsSwingMotorScanMode GetScanMode() override { return keSwingMotorScanMode_1; }
    unsigned int QueryWarningInfo(int*) override { return 0; }
    float GetEndAngleThres() override { return 0.0f; }
    int StopSwing() override { return 0; }
    int GetCurPos(int* pnStatus) override
    {
        if (pnStatus != nullptr) *pnStatus = m_nStatus;
        return m_nTenths;
    }
    int m_nTenths = 160;
    int m_nStatus = 0;
};

/** A sensor whose trace table maps an angle a to the columns 4a - 4 (left) and 8a + 8 (right). */
class CQsTraceTableSensor : public CQsStandInLaser
{
public:
    CQsTraceTableSensor() { m_info.nROIFormat = 0; }
    ~CQsTraceTableSensor() override { QsSafeRelease(&m_pSwing); }
    bool QuerySwingDevice(IQsSwingMotorDevice** ppSwing) override
    {
        if (ppSwing == nullptr || m_pSwing == nullptr) return false;
        // The caller gets a reference of its own and has to release it. The sensor keeps the one
        // it was created with until its destructor.
        m_pSwing->AddRef();
        *ppSwing = m_pSwing;
        return true;
    }
    int GetOffsetFromAngle(float fAngle, unsigned int* pPair) override
    {
        // Recorded before the status is returned, so a failing lookup counts as well.
        m_vecAngles.push_back(fAngle);
        // Both columns are filled at each call and the caller takes the one for its image. At 17
        // degrees the left column is 17 * 4 - 4 = 64, at 15 degrees the right one is 15 * 8 + 8 =
        // 128. Angles below 1 would make the left value negative before the cast to unsigned.
        pPair[0] = static_cast<unsigned int>(fAngle * 4.0f - 4.0f);
        pPair[1] = static_cast<unsigned int>(fAngle * 8.0f + 8.0f);
        return m_nTraceStatus;
    }
    int GetROIOffsetAngle(float& fLeft, float& fRight) override
    {
        // Opposite signs make a mix-up of the two images visible: at 16 degrees the left lookup
        // asks for 17 and the right one for 15.
        fLeft = 1.0f;
        fRight = -1.0f;
        return 0;
    }
    int QueryOriQMatrix(double* pQ) override
    {
        // k = Q[11] / Q[14] = 96000.
        for (int i = 0; i < 16; ++i) pQ[i] = 0.0;
        pQ[0] = pQ[5] = 1.0;
        pQ[11] = 960.0;
        pQ[14] = 0.01;
        return 0;
    }
    int GetDetectROI(SQsDxROIRect& left, SQsDxROIRect& right) override
    {
        left = m_left;
        right = m_right;
        return 0;
    }
    int SetDetectROI(const SQsDxROIRect& left, const SQsDxROIRect& right) override
    {
        m_left = left;
        m_right = right;
        // Counting the calls shows whether anything was set, even if the rectangles written equal
        // the old ones.
        ++m_nSets;
        return 0;
    }

    CQsStandingSwing* m_pSwing = new CQsStandingSwing;
    std::vector<float> m_vecAngles;
    int m_nTraceStatus = 0;
    SQsDxROIRect m_left{0, 320, 0, 240};
    SQsDxROIRect m_right{0, 320, 0, 240};
    int m_nSets = 0;
};

class CQsSwingAutoROITest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const int arrInit[1] = {0};
        ASSERT_EQ(QsDx_Init(arrInit), 0);
        CQsSDKDeviceCenter* pCenter = QsTestCenter();
        // The handle is made straight from the sensor object, so nothing is opened over the
        // network. The fixture keeps its own reference, and the tests can go on reading the
        // sensor's members until TearDown releases it.
        m_hDevice = pCenter->CreateHandle(m_pSensor);
        pCenter->Release();
        ASSERT_NE(m_hDevice, nullptr);
    }
    void TearDown() override
    {
        QsDx_Destroy();
        m_pSensor->Release();
    }
    CQsTraceTableSensor* m_pSensor = new CQsTraceTableSensor;
    void* m_hDevice = nullptr;
};

} // namespace

TEST_F(CQsSwingAutoROITest, TheColumnsFollowTheAngleAndTheWidthTheDistanceRange)
{
    // For 160 tenths the lookups at 17 and 15 degrees give the columns 64 and 128, and the width
    // of 128 ends the rectangles at 192 and 256. At 80 tenths both start columns move while the
    // width stays.
    struct SCase
    {
        int nTenths;          ///< the motor's position
        float fLeftAngle;     ///< asked for the left column (angle + left offset)
        float fRightAngle;    ///< asked for the right column (angle + right offset)
        SQsDxROIRect left;
        SQsDxROIRect right;
    };
    // D = 1000, R = 500: disparities 192 and 96, width 192 - 96 + 32 = 128 at every angle.
    const SCase aCases[] = {
        {160, 17.0f, 15.0f, {64, 192, 0, 240}, {128, 256, 0, 240}},
        {80, 9.0f, 7.0f, {32, 160, 0, 240}, {64, 192, 0, 240}},
    };
    for (const auto& c : aCases) {
        SCOPED_TRACE(c.nTenths);
        m_pSensor->m_pSwing->m_nTenths = c.nTenths;
        m_pSensor->m_vecAngles.clear();
        int nTop = 0;
        int nBottom = 240;
        ASSERT_EQ(QsDx_AutoConfigDetectROI(m_hDevice, &nTop, &nBottom, 1000.0, 500.0), 0);
        EXPECT_EQ(m_pSensor->m_vecAngles, (std::vector<float>{c.fLeftAngle, c.fRightAngle}));
        const SQsDxROIRect& l = m_pSensor->m_left;
        const SQsDxROIRect& r = m_pSensor->m_right;
        EXPECT_EQ(std::vector<int>({l.nLeft, l.nRight, l.nTop, l.nBottom}),
                  std::vector<int>({c.left.nLeft, c.left.nRight, c.left.nTop, c.left.nBottom}));
        EXPECT_EQ(std::vector<int>({r.nLeft, r.nRight, r.nTop, r.nBottom}),
                  std::vector<int>({c.right.nLeft, c.right.nRight, c.right.nTop, c.right.nBottom}));
    }
}

TEST_F(CQsSwingAutoROITest, AFailingPositionOrTraceTableSetsNothing)
{
    int nTop = 0;
    int nBottom = 240;
    // The position is read first, so its failure must come back unchanged with no angle looked up.
    // The second half fails one step later, at the left lookup, and the right one is then not
    // tried.
    m_pSensor->m_pSwing->m_nStatus = -69993;
    EXPECT_EQ(QsDx_AutoConfigDetectROI(m_hDevice, &nTop, &nBottom, 1000.0, 500.0), -69993);
    EXPECT_TRUE(m_pSensor->m_vecAngles.empty());
    m_pSensor->m_pSwing->m_nStatus = 0;
    m_pSensor->m_nTraceStatus = -69994;
    EXPECT_EQ(QsDx_AutoConfigDetectROI(m_hDevice, &nTop, &nBottom, 1000.0, 500.0), -69994);
    EXPECT_EQ(m_pSensor->m_vecAngles.size(), 1u) << "the first failing lookup ends it";
    EXPECT_EQ(m_pSensor->m_nSets, 0);
}
