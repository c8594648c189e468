// The laser-line detector over the capture engine and a device without a link.
#include <gtest/gtest.h>

#include <cmath>

#include "CaptureTestUtil.h"
#include "capture/QsDataCaptureEngine.h"
#include "capture/QsDetectLaserPeakValleyResult.h"
#include "capture/QsTessilDetectLaser.h"
#include "common/QsLogCapture.h"
#include "detect/QsDetectToolCreators.h"
#include "detect/QsEyeAlgoFactory.h"
#include "services/QsXilinxDeviceDataStore.h"

namespace {

/** Records what the detector hands its sink: one entry per call, the frame index or -1 for null. */
class CRecordingSink : public IQsEyeDeviceSink
{
public:
    struct SEntry
    {
        int64_t nFrame;
        bool bEx;
        bool bLast;
        double dOffset;
        double dStep;
    };
    void OutputSurface(IQsSurface*, IQsSurface*) override {}
    void OutputResult(IQsDetectResult* pResult) override { Add(pResult, false, false); }
    void OutputResultEx(IQsDetectResult* pResult, bool bLast) override { Add(pResult, true, bLast); }
    void Add(IQsDetectResult* pResult, bool bEx, bool bLast)
    {
        SEntry e{-1, bEx, bLast, 0.0, 0.0};
        if (pResult != nullptr) {
            e.nFrame = pResult->GetFrameIndex();
            if (auto* pLaser = dynamic_cast<IQsDetectLaserResult*>(pResult)) pLaser->GetOffsetValue(e.dOffset, e.dStep);
        }
        std::lock_guard<std::mutex> lock(m_mutex);
        m_vec.push_back(e);
    }
    std::vector<SEntry> Take()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        std::vector<SEntry> vec;
        vec.swap(m_vec);
        return vec;
    }
    std::mutex m_mutex;
    std::vector<SEntry> m_vec;
};

class CFakeSwing : public IQsSwingMotorDevice
{
public:
    unsigned char IsEnable() override { return m_byEnable; }
    int Enable(unsigned char, unsigned char) override { return 0; }
    EQsSwingMotorScanMode GetScanMode() override { return keSwingMotorScanMode_1; }
    unsigned int QueryWarningInfo(int*) override { return 0; }
    int ResetAngleSpeed() override { return 0; }
    int RotateToStartPos(bool) override
    {
        ++m_nRotations;
        return 0;
    }
    int RotateStopPos(bool) override { return 0; }
    int StopSwing() override { return 0; }
    int GetMotorAngle(int&, int&) override { return -80000; }
    float GetEndAngleThres() override { return 0.0f; }
    unsigned char m_byEnable = 1;
    int m_nRotations = 0;
};

class TessilDetectLaserTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_pAppData = new CFakeAppDataDevice;
        ASSERT_TRUE(CQsXilinxDeviceDataStore::CreateInstance(m_pAppData, &m_pStore));
        m_pDevice = new CFakeLaserDevice;
        m_pDevice->m_pStore = m_pStore;
        m_pStore->AddRef();
        ASSERT_TRUE(QsCreateCaptureEngine(m_engine.Receive()));
        ASSERT_TRUE(QsCreateEyeAlgoFactory(m_factory.Receive()));
        ASSERT_TRUE(QsCreateRandomMemPool(4.0, m_memPool.Receive()));
        ASSERT_TRUE(QsCreateSurfacePool(m_memPool.Get(), m_surfacePool.Receive()));
        m_pSink = new CRecordingSink;
    }
    void TearDown() override
    {
        m_tool.Reset();
        m_engine.Reset();
        QsSafeRelease(&m_pSink);
        QsSafeRelease(&m_pDevice);
        QsSafeRelease(&m_pStore);
        QsSafeRelease(&m_pAppData);
    }
    SQsCreateDetectParam Param()
    {
        SQsCreateDetectParam param;
        param.pAlgoFactory = m_factory.Get();
        param.pCaptureEngine = m_engine.Get();
        param.pSurfacePool = m_surfacePool.Get();
        param.pMemPool = m_memPool.Get();
        return param;
    }
    void MakeTool()
    {
        IQsDetect* pTool = nullptr;
        ASSERT_TRUE(QsCreateTessilDetectLaser(Param(), m_pDevice, &pTool));
        m_tool.Reset(static_cast<CQsTessilDetectLaser*>(pTool));
    }
    /** Pushes a frame; returns the block (the caller's reference). */
    void Push(uint64_t nFrame, uint64_t nTime, uint64_t nEncoder = 0, CFakeLaserBlock** ppKeep = nullptr)
    {
        CFakeLaserBlock* pBlock = new CFakeLaserBlock(nFrame, nTime);
        pBlock->m_nEncodeNo = nEncoder;
        pBlock->AddPoint(1.0, 2.0, 3.0, static_cast<int>(nFrame), 7);
        m_pDevice->Push(pBlock);
        if (ppKeep != nullptr) {
            *ppKeep = pBlock;
        } else {
            pBlock->Release();
        }
    }

    CFakeAppDataDevice* m_pAppData = nullptr;
    IQsDeviceAppDataStore* m_pStore = nullptr;
    CFakeLaserDevice* m_pDevice = nullptr;
    CQsAutoRelease<IQsDataCaptureEngine> m_engine;
    CQsAutoRelease<IQsEyeAlgoFactory> m_factory;
    CQsAutoRelease<IQsRandomMemBlockPool> m_memPool;
    CQsAutoRelease<IQsSurfacePool> m_surfacePool;
    CRecordingSink* m_pSink = nullptr;
    CQsAutoRelease<CQsTessilDetectLaser> m_tool;
};

TEST_F(TessilDetectLaserTest, SettingsSurviveInTheStore)
{
    MakeTool();
    m_tool->SetRunDirection(keObjRunDirect_Reverse);
    EXPECT_EQ(m_tool->SetRunSpeedValue(100.0), 0);
    EXPECT_EQ(m_tool->GetRunSpeedValue(), 100.0);
    double dStored = 0.0;
    ASSERT_TRUE(CQsTessilDetectLaserParam::Read(m_pStore, QsLaserAppParam::RunSpeed, dStored));
    EXPECT_EQ(dStored, -100.0);
    EXPECT_EQ(m_tool->SetFixedStep(0.5), 0);
    EXPECT_EQ(m_tool->SetPointCloudProcMode(kePointCloudProc_Encoder), 0);
    EXPECT_EQ(m_tool->SetRollerRadius(50.0), 0);
    EXPECT_EQ(m_tool->SetEncoderResolution(1000), 0);
    m_tool->SetEncoderDistancePerPulse(0.02);
    m_tool->SetEncodeParamType(keEncodeParam_DistancePerPulse);
    EXPECT_EQ(m_tool->SetCaptureDistance(250.0), 0);
    double arrX[2] = {-1.0, 1.0}, arrY[2] = {-2.0, 2.0}, arrZ[2] = {-3.0, 3.0};
    EXPECT_EQ(m_tool->SetFilterInfo(arrX, arrY, arrZ, 0x111), 0);
    EXPECT_EQ(m_tool->EnableFillPoint(1), 0);
    EXPECT_EQ(m_tool->SetKeepFrontPoint(0), 0);
    EXPECT_EQ(m_tool->SetCaptureInterval(3), 0);
    EXPECT_EQ(m_tool->SetOutputLaserLineNumber(8), 0);

    // A new detector on the same device reads everything back.
    m_tool.Reset();
    MakeTool();
    EXPECT_EQ(m_tool->GetRunDirection(), keObjRunDirect_Reverse);
    EXPECT_EQ(m_tool->GetRunSpeedValue(), 100.0);
    EXPECT_EQ(m_tool->GetFixedStep(), 0.5);
    EXPECT_EQ(m_tool->GetPointCloudProcMode(), kePointCloudProc_Encoder);
    EXPECT_EQ(m_tool->GetRollerRadius(), 50.0);
    EXPECT_EQ(m_tool->GetEncoderResolution(), 1000u);
    EXPECT_DOUBLE_EQ(m_tool->GetEncoderDistancePerPulse(), 0.02);
    EXPECT_EQ(m_tool->GetEncodeParamType(), keEncodeParam_DistancePerPulse);
    EXPECT_EQ(m_tool->GetCaptureDistance(nullptr), 250.0);
    double arrBack[2] = {};
    ASSERT_EQ(m_tool->GetFilterRange(0x100, arrBack), 0);
    EXPECT_EQ(arrBack[1], 1.0); // the X range comes from key 22
    ASSERT_EQ(m_tool->GetFilterRange(0x10, arrBack), 0);
    EXPECT_EQ(arrBack[0], -3.0);
    EXPECT_EQ(m_tool->IsEnableFillPoint(), 1);
    EXPECT_EQ(m_tool->IsKeepFrontPoint(), 0);
    EXPECT_EQ(m_tool->GetCaptureInterval(), 3u);
    EXPECT_EQ(m_tool->GetOutputLaserLineNumber(), 8u);
    // Reverse: the encoder suite runs negative.
    EXPECT_LT(m_tool->QueryDistancePerFrame(nullptr), 0.0);
}

TEST_F(TessilDetectLaserTest, SettersValidate)
{
    MakeTool();
    EXPECT_EQ(m_tool->SetLaserThres(256), -79960);
    EXPECT_EQ(m_tool->SetLaserThres(-1), -79960);
    EXPECT_EQ(m_tool->SetLaserThres(40), 0);
    EXPECT_EQ(m_tool->GetLaserThres(), 40);
    EXPECT_EQ(m_tool->SetRunSpeedValue(-1.0), -79945);
    EXPECT_EQ(m_tool->SetFixedStep(-0.1), -79945);
    EXPECT_EQ(m_tool->SetCaptureInterval(0), -79993);
    EXPECT_EQ(m_tool->SetCaptureInterval(480), -79993); // not below the image height
    EXPECT_EQ(m_tool->SetOutputLaserLineNumber(10001), -59998);
    EXPECT_EQ(m_tool->SetOutputLaserLineNumber(10000), 0);
    // A resolution of 0 would make the encoder step infinite.
    EXPECT_EQ(m_tool->SetEncoderResolution(0), -59998);
    EXPECT_EQ(m_tool->GetEncoderResolution(), 1u);
    EXPECT_EQ(m_tool->QueryAlgo(nullptr), -59998);
    IQsEyeAlgo* pAlgo = nullptr;
    EXPECT_EQ(m_tool->QueryAlgo(&pAlgo), -59994);

    m_tool->EnableFilter(0x10, 1);
    m_tool->EnableFilter(0x20, 1);
    EXPECT_FALSE(m_tool->IsEnableFilter(0x10));
    EXPECT_TRUE(m_tool->IsEnableFilter(0x20));
    m_tool->EnableFilter(0x1, 1);
    double arrRange[2] = {};
    EXPECT_EQ(m_tool->GetFilterRange(0x3, arrRange), -79930);
    m_tool->EnableFilter(0x1, 0);
    EXPECT_FALSE(m_tool->IsEnableFilter(0x1));
    EXPECT_TRUE(m_tool->IsEnableFilter(0x20));
    double arrSet[2] = {5.0, 6.0};
    EXPECT_EQ(m_tool->SetFilterRange(0x200, arrSet), 0);
    EXPECT_TRUE(m_tool->IsEnableFilter(0x220));

    // A store that holds a resolution of 0 does not reach the suite.
    CQsTessilDetectLaserParam::Store(m_pStore, QsLaserAppParam::EncoderResolution, uint32_t(0));
    m_tool.Reset();
    MakeTool();
    EXPECT_EQ(m_tool->GetEncoderResolution(), 1u);

    // Busy: the shape of the output stays while a scan runs.
    m_tool->RegisterResultSink(m_pSink);
    ASSERT_EQ(m_tool->EnableAutoDetect(true), 0);
    EXPECT_EQ(m_tool->EnableFillPoint(1), -79971);
    EXPECT_EQ(m_tool->SetKeepFrontPoint(0), -79971);
    EXPECT_EQ(m_tool->SetOutputLaserLineNumber(3), -79971);
    EXPECT_EQ(m_tool->EnablePointCloudCache(1), -79971);
    EXPECT_EQ(m_tool->SetLaserResultDataType(QS_RESULT_POINT_XYZ), -79971);
    EXPECT_EQ(m_tool->Detect(), -79971);
    EXPECT_EQ(m_tool->EnableAutoDetect(true), 0);
    ASSERT_EQ(m_tool->EnableAutoDetect(false), 0);
}

struct SRunCase
{
    const char* pszName;
    EQsPointCloudProcMode eMode;
    EQsObjRunDirect eDirect;
    double dSpeed;
    double dFixedStep;
    double dDistance;
    int nDelivered; // frames 0..9 pushed, 100 ms apart, encoder +10 per frame
    double dLastOffset;
};

TEST_F(TessilDetectLaserTest, CaptureDistanceStopsTheScan)
{
    const SRunCase arrCases[] = {
        {"time", kePointCloudProc_Time, keObjRunDirect_Forward, 250.0, 0.0, 100.0, 4, 75.0},
        {"time reverse", kePointCloudProc_Time, keObjRunDirect_Reverse, 250.0, 0.0, 100.0, 4, -75.0},
        {"fixed step", kePointCloudProc_FixedStep, keObjRunDirect_Forward, 0.0, 30.0, 100.0, 4, 90.0},
        {"encoder", kePointCloudProc_Encoder, keObjRunDirect_Forward, 0.0, 0.0, 55.0, 6, 50.0},
        {"no limit", kePointCloudProc_Time, keObjRunDirect_Forward, 250.0, 0.0, 0.0, 10, 225.0},
    };
    for (const SRunCase& c : arrCases) {
        MakeTool();
        m_tool->RegisterResultSink(m_pSink);
        m_tool->SetRunDirection(c.eDirect);
        ASSERT_EQ(m_tool->SetPointCloudProcMode(c.eMode), 0);
        ASSERT_EQ(m_tool->SetRunSpeedValue(c.dSpeed), 0);
        ASSERT_EQ(m_tool->SetFixedStep(c.dFixedStep), 0);
        m_tool->SetEncodeParamType(keEncodeParam_DistancePerPulse);
        m_tool->SetEncoderDistancePerPulse(1.0);
        ASSERT_EQ(m_tool->SetCaptureDistance(c.dDistance), 0);
        ASSERT_EQ(m_tool->EnableAutoDetect(true), 0) << c.pszName;
        IQsSignal* pSignal = m_pDevice->m_pSignal;
        ASSERT_NE(pSignal, nullptr);
        pSignal->AddRef();
        for (uint64_t i = 0; i < 10; ++i)
            Push(i, 1000000 + i * 100000, 5000 + i * 10);
        const std::vector<CRecordingSink::SEntry> vec = m_pSink->Take();
        ASSERT_EQ(static_cast<int>(vec.size()), c.nDelivered) << c.pszName;
        EXPECT_NEAR(vec.back().dOffset, c.dLastOffset, 1e-9) << c.pszName;
        EXPECT_EQ(pSignal->WaitSignal(0), c.dDistance > 0.0 ? QS_SIGNAL_SET : QS_SIGNAL_WAITING) << c.pszName;

        // The engine lists the fired signal once, for the application's stop task.
        std::list<IQsDataCaptureEngine::SQsWaitSignalInfo> lst;
        m_engine->QueryProcSignal(lst);
        EXPECT_EQ(lst.size(), c.dDistance > 0.0 ? 1u : 0u) << c.pszName;
        for (auto& info : lst) {
            EXPECT_EQ(info.pDevice, static_cast<IQsDevice*>(m_pDevice));
            QsSafeRelease(&info.pSignal);
            QsSafeRelease(&info.pDevice);
        }
        lst.clear();
        ASSERT_EQ(m_tool->EnableAutoDetect(false), 0);
        m_engine->QueryProcSignal(lst); // closed or fired-and-taken: nothing more
        EXPECT_TRUE(lst.empty());
        QsSafeRelease(&pSignal);
        m_tool.Reset();
    }
}

TEST_F(TessilDetectLaserTest, OffsetValueRestartsAndSwingKeepsTheBegin)
{
    MakeTool();
    m_tool->RegisterResultSink(m_pSink);
    ASSERT_EQ(m_tool->SetPointCloudProcMode(kePointCloudProc_FixedStep), 0);
    ASSERT_EQ(m_tool->SetFixedStep(1.0), 0);
    ASSERT_EQ(m_tool->EnableAutoDetect(true), 0);
    Push(0, 0);
    Push(1, 1);
    m_tool->SetOffsetValue(50.0);
    Push(2, 2);
    Push(3, 3);
    std::vector<CRecordingSink::SEntry> vec = m_pSink->Take();
    ASSERT_EQ(vec.size(), 4u);
    EXPECT_EQ(vec[1].dOffset, 1.0);
    EXPECT_EQ(vec[2].dOffset, 50.0);
    EXPECT_EQ(vec[3].dOffset, 51.0);
    ASSERT_EQ(m_tool->EnableAutoDetect(false), 0);

    CFakeSwing* pSwing = new CFakeSwing;
    m_pDevice->m_pSwing = pSwing;
    m_pDevice->m_byAutoRotate = 1;
    m_tool->SetOffsetValue(7.0);
    ASSERT_EQ(m_tool->EnableAutoDetect(true), 0);
    EXPECT_EQ(pSwing->m_nRotations, 1);
    for (uint64_t i = 0; i < 3; ++i)
        Push(i, i);
    vec = m_pSink->Take();
    ASSERT_EQ(vec.size(), 3u);
    for (const auto& e : vec)
        EXPECT_EQ(e.dOffset, 7.0);
    ASSERT_EQ(m_tool->EnableAutoDetect(false), 0);
}

TEST_F(TessilDetectLaserTest, OutputGroupsDoNotCarryIntoTheNextScan)
{
    MakeTool();
    m_tool->RegisterResultSink(m_pSink);
    ASSERT_EQ(m_tool->SetOutputLaserLineNumber(3), 0);
    ASSERT_EQ(m_tool->EnableAutoDetect(true), 0);
    for (uint64_t i = 0; i < 4; ++i)
        Push(i, i);
    ASSERT_EQ(m_tool->EnableAutoDetect(false), 0);
    std::vector<CRecordingSink::SEntry> vec = m_pSink->Take();
    ASSERT_EQ(vec.size(), 5u);
    const bool arrLast[] = {false, false, true, false, true};
    for (size_t i = 0; i < 5; ++i) {
        EXPECT_TRUE(vec[i].bEx);
        EXPECT_EQ(vec[i].bLast, arrLast[i]) << i;
    }
    EXPECT_EQ(vec[4].nFrame, -1); // the stop closes the open group
    // The next scan's first group has three lines again.
    ASSERT_EQ(m_tool->EnableAutoDetect(true), 0);
    for (uint64_t i = 0; i < 3; ++i)
        Push(10 + i, i);
    vec = m_pSink->Take();
    ASSERT_EQ(vec.size(), 3u);
    EXPECT_FALSE(vec[0].bLast);
    EXPECT_FALSE(vec[1].bLast);
    EXPECT_TRUE(vec[2].bLast);
    ASSERT_EQ(m_tool->EnableAutoDetect(false), 0);
}

TEST_F(TessilDetectLaserTest, PointCloudCache)
{
    MakeTool();
    m_tool->RegisterResultSink(m_pSink);
    SQsDx3DPoint point{};
    EXPECT_EQ(m_tool->GetCached3DPointBy2DPos({1, 7}, &point), -79993); // no data type
    ASSERT_EQ(m_tool->SetLaserResultDataType(QS_RESULT_3D_POSITION), 0);
    EXPECT_EQ(m_tool->GetCached3DPointBy2DPos({1, 7}, &point), -79932); // empty
    {
        CQsLogCapture log;
        EQsResultDataType eType = QS_RESULT_POINT_XYZ;
        unsigned int nCount = 9;
        SQsLaserLineData* pLines = reinterpret_cast<SQsLaserLineData*>(0x1);
        EXPECT_EQ(m_tool->GetCachedPointCloudData(&eType, &nCount, &pLines), 0);
        EXPECT_EQ(nCount, 0u);
        EXPECT_EQ(pLines, nullptr);
        EXPECT_TRUE(log.Contains("m_bEnablePointCloudCache is False!", QS_LOG_ERROR));
    }
    ASSERT_EQ(m_tool->EnablePointCloudCache(1), 0);
    ASSERT_EQ(m_tool->EnableAutoDetect(true), 0);
    for (uint64_t i = 0; i < 500; ++i)
        Push(i, i * 1000);
    // Frame 3 and a later frame share a pixel: the older line answers.
    CFakeLaserBlock* pLater = new CFakeLaserBlock(1000, 600000);
    pLater->AddPoint(9.0, 9.0, 9.0, 3, 7);
    m_pDevice->Push(pLater);
    // A cached line keeps its points, not its frame: the frame goes with its last reference, and what
    // happens to it after it was cached does not reach the cache.
    pLater->m_vec3D[0].point.x = -5.0;
    EXPECT_EQ(pLater->Release(), 0u);
    SQsDx2DPoint pixel{};
    EXPECT_EQ(m_tool->GetCached3DPointBy2DPos(pixel, &point), -79971);
    ASSERT_EQ(m_tool->EnableAutoDetect(false), 0);

    EQsResultDataType eType = QS_RESULT_POINT_XYZ;
    unsigned int nCount = 0;
    SQsLaserLineData* pLines = nullptr;
    ASSERT_EQ(m_tool->GetCachedPointCloudData(&eType, &nCount, &pLines), 0);
    ASSERT_EQ(nCount, 501u);
    EXPECT_EQ(eType, QS_RESULT_3D_POSITION);
    for (unsigned int i = 0; i < 500; ++i)
        ASSERT_EQ(pLines[i].nFrameIndex, i);
    EXPECT_EQ(pLines[10].nPointCount, 1);
    EXPECT_EQ(static_cast<const SQsDx3DPosition*>(pLines[500].p3DPoints)->point.x, 9.0);
    EXPECT_EQ(static_cast<const SQsDx2DPosition*>(pLines[500].p2DPoints)->left.x, 3);
    SQsLaserLineData* pSecond = nullptr;
    ASSERT_EQ(m_tool->GetCachedPointCloudData(&eType, &nCount, &pSecond), 0);
    EXPECT_EQ(pSecond[7].p3DPoints, pLines[7].p3DPoints);
    EXPECT_EQ(m_tool->ReleaseCachedPointCloudData(nCount, &pLines), 0);
    EXPECT_EQ(pLines, nullptr);
    m_tool->ReleaseCachedPointCloudData(nCount, &pSecond);

    ASSERT_EQ(m_tool->GetCached3DPointBy2DPos({3, 7}, &point), 0);
    EXPECT_EQ(point.x, 1.0); // frame 3's point, not the later one
    EXPECT_EQ(m_tool->GetCached3DPointBy2DPos({3, 8}, &point), -79964);
    ASSERT_EQ(m_tool->SetLaserResultDataType(QS_RESULT_3D_POSITIONF), 0);
    EXPECT_EQ(m_tool->GetCached3DPointBy2DPos({3, 7}, &point), -79964);
    // The lines hold the points of their scan's data type: asked in another, they come without points.
    ASSERT_EQ(m_tool->GetCachedPointCloudData(&eType, &nCount, &pLines), 0);
    ASSERT_EQ(nCount, 501u);
    EXPECT_EQ(pLines[3].nFrameIndex, 3u);
    EXPECT_EQ(pLines[3].nPointCount, 0);
    EXPECT_EQ(pLines[3].p3DPoints, nullptr);
    m_tool->ReleaseCachedPointCloudData(nCount, &pLines);

    // The next scan empties the cache.
    ASSERT_EQ(m_tool->EnableAutoDetect(true), 0);
    EXPECT_EQ(m_tool->GetCacheSize(), 0u);
    ASSERT_EQ(m_tool->EnableAutoDetect(false), 0);
}

TEST_F(TessilDetectLaserTest, SingleShotAndPeakValley)
{
    MakeTool();
    IQsDetectLaserPeakValleyResult* pPeaks = nullptr;
    EXPECT_EQ(m_tool->GetPeakValleyResult(nullptr), -59998);
    EXPECT_EQ(m_tool->GetPeakValleyResult(&pPeaks), -1);
    IQsDetectResult* pResult = nullptr;
    EXPECT_FALSE(m_tool->GetDetectResult(&pResult));
    EXPECT_EQ(m_tool->Detect(), -79967); // the device's failure
    CFakeLaserBlock* pBlock = new CFakeLaserBlock(5, 6);
    for (int i = 0; i < 40; ++i)
        pBlock->AddPoint(i, i, (i % 10 < 5) ? 0.0 : 10.0, i, 0);
    m_pDevice->m_pNextBlock = pBlock;
    m_tool->SetOffsetValue(2.5);
    ASSERT_EQ(m_tool->Detect(), 0);
    ASSERT_TRUE(m_tool->GetDetectResult(&pResult));
    EXPECT_EQ(pResult->GetFrameIndex(), 5);
    QsSafeRelease(&pResult);
    EXPECT_EQ(pBlock->m_nProcessCount, 1);
    EXPECT_EQ(pBlock->m_param.m_dXOffset, 2.5);
    EXPECT_EQ(pBlock->m_param.m_nWindowStart, 10); // the calibration ROI's rows
    EXPECT_EQ(pBlock->m_param.m_nWindowEnd, 470);
    ASSERT_EQ(m_tool->GetPeakValleyResult(&pPeaks), 0);
    EXPECT_EQ(pPeaks->GetType(), 3);
    EXPECT_EQ(pPeaks->GetFrameIndex(), 0);
    QsSafeRelease(&pPeaks);
    EXPECT_EQ(m_tool->SaveResult("x/y"), 0);
    EXPECT_FALSE(CFakeLaserBlock::TakeSaved().empty());
}

TEST_F(TessilDetectLaserTest, LocalDetectionAndItsCaptureGoWithTheDetector)
{
    MakeTool();
    m_tool->RegisterResultSink(m_pSink);
    ASSERT_EQ(m_tool->EnableLocalDetect(1), 0);
    ASSERT_NE(m_tool->GetSoftwareSource(), nullptr);
    ASSERT_EQ(m_tool->EnableAutoDetect(true), 0);
    EXPECT_TRUE(m_tool->IsAutoDetecting());
    EXPECT_EQ(m_pDevice->m_byTransPic, 1);
    ASSERT_EQ(m_tool->EnableAutoDetect(false), 0);
    EXPECT_EQ(m_pDevice->m_byTransPic, 0);
    // A local single shot through the source.
    CFakeLaserBlock* pBlock = new CFakeLaserBlock(1, 2);
    m_pDevice->m_pNextBlock = pBlock;
    ASSERT_EQ(m_tool->Detect(), 0);
    IQsDetectResult* pResult = nullptr;
    ASSERT_TRUE(m_tool->GetDetectResult(&pResult));
    EXPECT_EQ(pResult->GetTimeStamp(), 0); // no images: an empty software result
    QsSafeRelease(&pResult);
    // Destroying the detector drops the source's capture, so the device is not kept.
    m_tool.Reset();
    EXPECT_EQ(static_cast<CQsDataCaptureEngine*>(m_engine.Get())->GetCaptureCount(), 0u);
    EXPECT_EQ(m_pDevice->GetRefCount(), 1u);
}

} // namespace
