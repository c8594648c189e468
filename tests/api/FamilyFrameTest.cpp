// The detection family frame's start and stop with a result sink, and the
// configuration frame: service queries, kind dispatch, value getters with a
// trailing status and stores on the stack; all on the real registry.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "api/QsDxConfigFamily.h"
#include "api/QsDxDetectFamily.h"
#include "api/QsFamilyStandIns.h"
#include "common/QsLogCapture.h"

namespace {

/** What the laser result callback saw. */
struct SQsLaserCallLog
{
    int nCalls = 0;
    int nCount = -1;
    double dLastZ = 0.0;
    static int On(SQsDx3DPosition* pPoints, SQsDx2DPosition*, int nCount, unsigned long long, double, double,
                  SQsDxImageData*, SQsDxImageData*, void* pUser)
    {
        auto* pLog = static_cast<SQsLaserCallLog*>(pUser);
        ++pLog->nCalls;
        pLog->nCount = nCount;
        if (nCount > 0) pLog->dLastZ = pPoints[nCount - 1].point.z;
        return 0;
    }
};

class CQsFamilyFrameTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const int arrInit[1] = {0};
        ASSERT_EQ(QsDx_Init(arrInit), 0);
        m_pCenter = QsTestCenter();
        m_pLaser = new CQsStandInLaser("frame-laser");
        m_hLaser = m_pCenter->CreateHandle(m_pLaser);
        m_pBivane = new CQsStandInBivane("frame-bivane");
        m_hBivane = m_pCenter->CreateHandle(m_pBivane);
        m_pTool = new CQsStandInLaserTool;
        ASSERT_EQ(m_pCenter->LinkDevice(m_hLaser, 0, m_pTool), 0);
    }
    void TearDown() override
    {
        QsSafeRelease(&m_pCenter);
        QsDx_Destroy();
        EXPECT_EQ(m_pLaser->GetRefCount(), 1u);
        EXPECT_EQ(m_pBivane->GetRefCount(), 1u);
        m_pLaser->Release();
        m_pBivane->Release();
        EXPECT_EQ(m_pTool->GetRefCount(), 1u);
        m_pTool->Release();
    }
    int Start(void* hDevice, QsDxLaserResultCallBack pfn, const QsDxFamily::SQsStartRule& rule)
    {
        return QsDxFamily::StartAutoDetect<IQsDetectLaser>(hDevice, 0, -89995, pfn, &m_log, rule);
    }

    CQsSDKDeviceCenter* m_pCenter = nullptr;
    CQsStandInLaser* m_pLaser = nullptr;
    CQsStandInBivane* m_pBivane = nullptr;
    CQsStandInLaserTool* m_pTool = nullptr;
    void* m_hLaser = nullptr;
    void* m_hBivane = nullptr;
    SQsLaserCallLog m_log;
};

TEST_F(CQsFamilyFrameTest, StartChecksInOrderAndTouchesNoToolOnFailure)
{
    const QsDxFamily::SQsStartRule rule;
    EXPECT_EQ(Start(nullptr, &SQsLaserCallLog::On, rule), -79995);
    EXPECT_EQ(Start(m_hLaser, nullptr, rule), -79978);
    EXPECT_EQ(Start(m_hBivane, &SQsLaserCallLog::On, rule), -89995);
    EXPECT_EQ(QsDxFamily::StartAutoDetect<IQsDetectLaser>(m_hBivane, 0, -1, &SQsLaserCallLog::On, nullptr, rule), -1);
    EXPECT_EQ(QsDxFamily::StopAutoDetect<IQsDetectLaser>(m_hBivane, 0, -89995), -89995);
    EXPECT_TRUE(m_pTool->m_vecCalls.empty());
}

TEST_F(CQsFamilyFrameTest, StartRegistersANewSinkThatReachesTheCallback)
{
    bool bPrepared = false;
    const int nRet = QsDxFamily::StartAutoDetect<IQsDetectLaser>(
        m_hLaser, 0, -89995, &SQsLaserCallLog::On, &m_log, QsDxFamily::SQsStartRule{},
        [&](CQsTessilDeviceSink* pSink, IQsDetectLaser* pTool) {
            bPrepared = pSink != nullptr && pTool == m_pTool && m_pTool->m_vecCalls.empty();
        });
    ASSERT_EQ(nRet, 0);
    EXPECT_TRUE(bPrepared);
    const std::vector<std::string> vecCalls = {"RegisterResultSink", "EnableAutoDetect(true)"};
    EXPECT_EQ(m_pTool->m_vecCalls, vecCalls);
    ASSERT_NE(dynamic_cast<CQsTessilDeviceSink*>(m_pTool->m_pSink), nullptr);
    EXPECT_EQ(m_pTool->m_pSink->GetRefCount(), 1u); // only the tool keeps it alive

    // A line handed to the sink reaches the caller's callback.
    auto* pLine = new CQsStandInLaserResult(3);
    m_pTool->m_pSink->OutputResult(pLine);
    pLine->Release();
    EXPECT_EQ(m_log.nCalls, 1);
    EXPECT_EQ(m_log.nCount, 3);
    EXPECT_DOUBLE_EQ(m_log.dLastZ, 2.5);

    EXPECT_EQ(QsDxFamily::StopAutoDetect<IQsDetectLaser>(m_hLaser, 0, -89995), 0);
    EXPECT_EQ(m_pTool->m_pSink, nullptr);
    EXPECT_FALSE(m_pTool->m_bRunning);
    const std::vector<std::string> vecAll = {"RegisterResultSink", "EnableAutoDetect(true)", "EnableAutoDetect(false)",
                                             "UnRegisterResultSink"};
    EXPECT_EQ(m_pTool->m_vecCalls, vecAll);
}

TEST_F(CQsFamilyFrameTest, SecondStartReplacesTheSinkUnlessRunningIsRefused)
{
    ASSERT_EQ(Start(m_hLaser, &SQsLaserCallLog::On, {}), 0);
    IQsEyeDeviceSink* pFirst = m_pTool->m_pSink;
    pFirst->AddRef();

    QsDxFamily::SQsStartRule busy;
    busy.bRefuseWhenRunning = true;
    EXPECT_EQ(Start(m_hLaser, &SQsLaserCallLog::On, busy), -79971);
    EXPECT_EQ(m_pTool->m_pSink, pFirst);

    // Without the busy rule the new sink replaces the first, which the tool releases.
    ASSERT_EQ(Start(m_hLaser, &SQsLaserCallLog::On, {}), 0);
    EXPECT_NE(m_pTool->m_pSink, pFirst);
    EXPECT_EQ(pFirst->GetRefCount(), 1u);
    pFirst->Release();
}

TEST_F(CQsFamilyFrameTest, AFailedEnableDropsTheSinkOnlyUnderTheLaserRule)
{
    m_pTool->m_nEnableStatus = -79988;
    EXPECT_EQ(Start(m_hLaser, &SQsLaserCallLog::On, {}), -79988);
    EXPECT_NE(m_pTool->m_pSink, nullptr);

    QsDxFamily::SQsStartRule laser;
    laser.bRefuseWhenRunning = true;
    laser.bUnRegisterOnFailure = true;
    EXPECT_EQ(Start(m_hLaser, &SQsLaserCallLog::On, laser), -79988);
    EXPECT_EQ(m_pTool->m_pSink, nullptr);
    EXPECT_EQ(m_pTool->m_vecCalls.back(), "UnRegisterResultSink");
}

// ---- configuration frame ----

TEST_F(CQsFamilyFrameTest, ServiceQueriesAnswerInTheFixedOrder)
{
    auto* pCamera = new CQsStandInCamera;
    m_pLaser->m_pCamera = pCamera; // the device releases it

    struct SQsCase
    {
        const char* pszName;
        void* hDevice;
        bool bOut;
        int nExpected;
    };
    int nNotAHandle = 0;
    const SQsCase arrCases[] = {
        {"null handle", nullptr, true, -79995},        {"unknown handle", &nNotAHandle, true, -79995},
        {"binocular device", m_hBivane, true, -80000}, {"null out", m_hLaser, false, -79993},
        {"laser with camera", m_hLaser, true, 0},
    };
    for (const SQsCase& tc : arrCases) {
        IQsRGBCamera* pOut = nullptr;
        EXPECT_EQ(QsDxConfig::_QueryRGBCamera(tc.hDevice, tc.bOut ? &pOut : nullptr), tc.nExpected) << tc.pszName;
        EXPECT_EQ(pOut != nullptr, tc.nExpected == 0) << tc.pszName;
        QsSafeRelease(&pOut);
    }
    EXPECT_EQ(pCamera->GetRefCount(), 1u);

    // Services the stand-in sensor does not have.
    IQsSwingMotorDevice* pSwing = nullptr;
    IQsHardwareLaserAlgo* pAlgo = nullptr;
    IQsHardwareStatusInfo* pInfo = nullptr;
    IQsHardwareStrobeLaser* pStrobe = nullptr;
    IQsRGBCamera* pRGB = nullptr;
    EXPECT_EQ(QsDxConfig::_QuerySwingMotor(m_hLaser, &pSwing), -80000);
    EXPECT_EQ(QsDxConfig::_QueryHardwareLaserAlgo(m_hLaser, &pAlgo), -80000);
    EXPECT_EQ(QsDxConfig::_QueryHardwareStatusInfo(m_hLaser, &pInfo), -80000);
    EXPECT_EQ(QsDxConfig::QueryHardwareStrobeLaser(m_hLaser, &pStrobe), -80000);
    EXPECT_EQ(QsDxConfig::_GetRGBCamera(m_hLaser, &pRGB), 0);
    QsSafeRelease(&pRGB);
    EXPECT_EQ(pSwing, nullptr);
    EXPECT_EQ(pStrobe, nullptr);

    QsDx_Destroy();
    EXPECT_EQ(QsDxConfig::_QuerySwingMotor(m_hLaser, &pSwing), -60000);
    EXPECT_EQ(QsDxConfig::_QueryRGBCamera(nullptr, &pRGB), -60000);
}

TEST_F(CQsFamilyFrameTest, ValueGetterReportsThroughTheTrailingStatus)
{
    struct SQsCase
    {
        const char* pszName;
        void* hDevice;
        int nCalleeStatus;
        int nExpectedValue;
        int nExpectedStatus;
    };
    const SQsCase arrCases[] = {
        {"success", m_hLaser, 0, 42, 0},
        {"callee fails: default kept", m_hLaser, -79997, 1000, -79997},
        {"null handle", nullptr, 0, 1000, -79995},
    };
    for (const SQsCase& tc : arrCases) {
        int nStatus = 1;
        const int nValue = QsDxConfig::GetValue<int>(__func__, tc.hDevice, &nStatus, 1000, [&](int& nOut) {
            nOut = 42;
            return tc.nCalleeStatus;
        });
        EXPECT_EQ(nValue, tc.nExpectedValue) << tc.pszName;
        EXPECT_EQ(nStatus, tc.nExpectedStatus) << tc.pszName;
        // Without a status pointer only the value comes back.
        EXPECT_EQ(QsDxConfig::GetValue<int>(__func__, tc.hDevice, nullptr, 1000,
                                            [&](int& nOut) {
                                                nOut = 42;
                                                return tc.nCalleeStatus;
                                            }),
                  tc.nExpectedValue)
            << tc.pszName;
    }
    // An exception inside becomes a logged failure with the default value.
    CQsLogCapture log;
    int nStatus = 0;
    const bool bValue = QsDxConfig::GetValue<bool>("QsDx_Getter", m_hLaser, &nStatus, false, [](bool& bOut) -> int {
        bOut = true;
        throw std::runtime_error("boom");
    });
    EXPECT_FALSE(bValue);
    EXPECT_EQ(nStatus, -1);
    EXPECT_TRUE(log.Contains("QsDx_Getter: exception: boom", 1));

    // Getters that test the handle in their own order skip the frame's checks.
    nStatus = 1;
    EXPECT_EQ(QsDxConfig::GetValue<int>(
                  __func__, nullptr, &nStatus, 1000,
                  [](int& nOut) {
                      nOut = 7;
                      return 0;
                  },
                  false),
              7);
    EXPECT_EQ(nStatus, 0);
    QsDx_Destroy();
    EXPECT_EQ(QsDxConfig::GetValue<int>(__func__, m_hLaser, &nStatus, 1000,
                                        [](int& nOut) {
                                            nOut = 7;
                                            return 0;
                                        }),
              1000);
    EXPECT_EQ(nStatus, -60000);
}

TEST_F(CQsFamilyFrameTest, KindDispatchAndLaserOnlyConversion)
{
    auto* pCamera = new CQsStandInCameraDevice;
    void* hCamera = m_pCenter->CreateHandle(pCamera);
    auto fnBivane = [](IQsBivaneDevice*) { return 1; };
    auto fnEye = [](IQsEyeDevice*) { return 2; };
    EXPECT_EQ(QsDxConfig::DispatchByKind(m_hBivane, fnBivane, fnEye), 1);
    EXPECT_EQ(QsDxConfig::DispatchByKind(m_hLaser, fnBivane, fnEye), 2);
    EXPECT_EQ(QsDxConfig::DispatchByKind(hCamera, fnBivane, fnEye), 2);
    EXPECT_EQ(QsDxConfig::DispatchByKind(nullptr, fnBivane, fnEye), -79995);

    CQsAutoRelease<IQsOrdaneDevice> spSensor;
    EXPECT_EQ(QsDxConfig::ConvertLaserSensor(m_hLaser, spSensor), 0);
    EXPECT_EQ(spSensor.Get(), m_pLaser);
    spSensor.Reset();
    EXPECT_EQ(QsDxConfig::ConvertLaserSensor(m_hBivane, spSensor), -80000);
    EXPECT_EQ(QsDxConfig::ConvertLaserSensor(hCamera, spSensor), -80000);
    EXPECT_FALSE(spSensor);

    CQsAutoRelease<IQsDevice> spDevice;
    EXPECT_NE(QsDxConfig::QuerySideInterface<IQsDeviceCalibInterface>(m_hLaser, spDevice), nullptr);
    EXPECT_EQ(QsDxConfig::QuerySideInterface<IQsDeviceCalibInterface>(m_hBivane, spDevice), nullptr);
    spDevice.Reset();

    EXPECT_EQ(QsDxConfig::LowByte(0x1FF), 0xFF);
    EXPECT_EQ(QsDxConfig::LowByte(0x100), 0);
    EXPECT_EQ(QsDxConfig::LowByte(-1), 0xFF);

    m_pCenter->DestroyHandle(hCamera);
    EXPECT_EQ(pCamera->GetRefCount(), 1u);
    pCamera->Release();
}

/** A store that records what it was attached to. */
struct SQsStandInStore
{
    static int s_nAttachStatus;
    static IQsOrdaneDevice* s_pDevice;
    static IQsDetectLaser* s_pTool;
    static int s_nDetached;
    int AttachDevice(IQsOrdaneDevice* pDevice, IQsDetectLaser* pTool)
    {
        s_pDevice = pDevice;
        s_pTool = pTool;
        return s_nAttachStatus;
    }
    ~SQsStandInStore() { ++s_nDetached; }
};
int SQsStandInStore::s_nAttachStatus = 0;
IQsOrdaneDevice* SQsStandInStore::s_pDevice = nullptr;
IQsDetectLaser* SQsStandInStore::s_pTool = nullptr;
int SQsStandInStore::s_nDetached = 0;

TEST_F(CQsFamilyFrameTest, StoreOnTheStackGetsTheSensorAndTheBoundLaserTool)
{
    auto fnBody = [](SQsStandInStore&) { return 17; };
    EXPECT_EQ(QsDxConfig::WithStore<SQsStandInStore>(m_hLaser, fnBody), 17);
    EXPECT_EQ(SQsStandInStore::s_pDevice, m_pLaser);
    EXPECT_EQ(SQsStandInStore::s_pTool, m_pTool);
    EXPECT_EQ(SQsStandInStore::s_nDetached, 1);

    QsDx_EndDetectLaser(m_hLaser);
    SQsStandInStore::s_nAttachStatus = -1;
    EXPECT_EQ(QsDxConfig::WithStore<SQsStandInStore>(m_hLaser, fnBody), -1);
    EXPECT_EQ(SQsStandInStore::s_pTool, nullptr);
    EXPECT_EQ(SQsStandInStore::s_nDetached, 2);
    SQsStandInStore::s_nAttachStatus = 0;

    EXPECT_EQ(QsDxConfig::WithStore<SQsStandInStore>(m_hBivane, fnBody), -80000);
    EXPECT_EQ(QsDxConfig::WithStore<SQsStandInStore>(nullptr, fnBody), -79995);
    EXPECT_EQ(SQsStandInStore::s_nDetached, 2);
}

} // namespace
