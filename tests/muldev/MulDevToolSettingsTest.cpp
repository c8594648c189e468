// The multi-device laser tool's settings while fused results are delivered:
// the direction, speed, step, distance, mode, encoder and cache setters and
// a re-fusion of the cache run on the caller's thread against the result path
// on the capture worker (the ThreadSanitizer build, -DQSDX_TSAN=ON, reports a
// setter or a re-fusion that skips the settings lock), and a direction set
// between frames holds from the next one.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

#include "QsMemBlock.h"
#include "QsSurface.h"
#include "capture/QsDataCaptureEngine.h"
#include "capture/QsTessilMultiDeviceDetectLaser.h"
#include "core/QsCoreStandIns.h"
#include "core/QsEyeDeviceSink.h"
#include "detect/QsDetectToolCreators.h"
#include "detect/QsEyeAlgoFactory.h"
#include "muldev/MulDevSetDevice.h"

namespace {

/** Keeps the scan step of every delivered result, and the sensors' frame index of the last. */
class CStepSink : public IQsEyeDeviceSink
{
public:
    void OutputSurface(IQsSurface*, IQsSurface*) override {}
    void OutputResult(IQsDetectResult* pResult) override { OutputResultEx(pResult, true); }
    void OutputResultEx(IQsDetectResult* pResult, bool) override
    {
        double dOffset = 0.0, dStep = 0.0;
        if (auto* pLaser = dynamic_cast<IQsDetectLaserResult*>(pResult)) pLaser->GetOffsetValue(dOffset, dStep);
        std::lock_guard<std::mutex> lock(m_mutex);
        m_vecSteps.push_back(dStep);
        auto* pFused = dynamic_cast<CQsTessilDetectMulDevLaserResult*>(pResult);
        m_nLastFrame = pFused != nullptr ? int64_t(pFused->GetFrameIdx()) : -1;
    }
    size_t Count()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_vecSteps.size();
    }
    double Last()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_vecSteps.empty() ? 0.0 : m_vecSteps.back();
    }
    int64_t LastFrame()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_nLastFrame;
    }
    std::mutex m_mutex;
    std::vector<double> m_vecSteps;
    int64_t m_nLastFrame = -1;
};

class MulDevToolSettingsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(QsCreateCaptureEngine(&m_pEngine));
        ASSERT_TRUE(QsCreateEyeAlgoFactory(&m_pFactory));
        ASSERT_TRUE(QsCreateRandomMemPool(10.0, &m_pPool));
        ASSERT_TRUE(QsCreateSurfacePool(m_pPool, &m_pSurfaces));
        m_pMaster = new CSetDevice;
        m_pMaster->Calibrate(0);
        m_pSlave = new CSetDevice;
        m_pSlave->Calibrate(1, 1.0, 48.0);
        SQsCreateDetectParam param;
        param.pAlgoFactory = m_pFactory;
        param.pCaptureEngine = m_pEngine;
        param.pSurfacePool = m_pSurfaces;
        param.pMemPool = m_pPool;
        IQsDetect* pTool = nullptr;
        ASSERT_TRUE(QsCreateTessilMultiDetectLaser(param, {m_pMaster, m_pSlave}, &pTool));
        m_pTool = static_cast<CQsTessilMultiDeviceDetectLaser*>(pTool);
        m_pSink = new CStepSink;
        ASSERT_EQ(m_pTool->RegisterResultSink(m_pSink), 0);
    }
    void TearDown() override
    {
        if (m_pTool != nullptr) m_pTool->EnableAutoDetect(false);
        QsSafeRelease(&m_pTool);
        QsSafeRelease(&m_pSink);
        QsSafeRelease(&m_pMaster);
        QsSafeRelease(&m_pSlave);
        QsSafeRelease(&m_pEngine);
        QsSafeRelease(&m_pSurfaces);
        QsSafeRelease(&m_pPool);
        QsSafeRelease(&m_pFactory);
    }
    /** One frame on both sensors, 1 ms after the previous one; true once its fused result reached the sink. */
    bool Frame()
    {
        const int64_t nFrame = int64_t(m_nFrame);
        m_pMaster->Push(m_nFrame);
        m_pSlave->Push(m_nFrame);
        ++m_nFrame;
        return QsWaitUntil([&] { return m_pSink->LastFrame() == nFrame; });
    }
    IQsDataCaptureEngine* m_pEngine = nullptr;
    IQsEyeAlgoFactory* m_pFactory = nullptr;
    IQsRandomMemBlockPool* m_pPool = nullptr;
    IQsSurfacePool* m_pSurfaces = nullptr;
    CSetDevice* m_pMaster = nullptr;
    CSetDevice* m_pSlave = nullptr;
    CQsTessilMultiDeviceDetectLaser* m_pTool = nullptr;
    CStepSink* m_pSink = nullptr;
    uint64_t m_nFrame = 1;
};

TEST_F(MulDevToolSettingsTest, SettingsChangedWhileResultsFlowTakeTheLockAndTheDirectionHoldsFromTheNextFrame)
{
    // Time mode: frames 1 ms apart at 1000 mm/s make a step of 1000 us x 1000 mm/s = 1 mm.
    ASSERT_EQ(m_pTool->SetRunSpeedValue(1000.0), 0);
    ASSERT_EQ(m_pTool->EnableAutoDetect(true), 0);
    ASSERT_TRUE(Frame());
    ASSERT_TRUE(Frame());
    EXPECT_DOUBLE_EQ(m_pSink->Last(), 1.0);

    // The sensors deliver on their own thread while the caller changes the settings.
    std::atomic<bool> bStop{false};
    std::atomic<uint64_t> nPushed{0};
    std::thread sensors([&] {
        for (uint64_t n = 100; !bStop.load() && n < 100000; ++n) {
            m_pMaster->Push(n);
            m_pSlave->Push(n);
            ++nPushed;
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
    });
    const size_t nBefore = m_pSink->Count();
    for (int i = 0; i < 400 || m_pSink->Count() < nBefore + 20; ++i) {
        m_pTool->SetRunDirection(i % 2 == 0 ? keObjRunDirect_Reverse : keObjRunDirect_Forward);
        m_pTool->SetRunSpeedValue(i % 2 == 0 ? 1000.0 : 500.0);
        m_pTool->SetFixedStep(0.5);
        m_pTool->SetCaptureDistance(i % 2 == 0 ? 0.0 : 1e9);
        m_pTool->SetRollerRadius(10.0 + i % 3);
        m_pTool->SetEncoderResolution(1000 + unsigned(i % 2));
        m_pTool->SetEncoderDistancePerPulse(0.01 * (1 + i % 2));
        m_pTool->SetEncodeParamType(i % 2 == 0 ? keEncodeParam_RollerRadius : keEncodeParam_DistancePerPulse);
        m_pTool->SetPointCloudProcMode(i % 3 == 0 ? kePointCloudProc_FixedStep : kePointCloudProc_Time);
        m_pTool->SetOffsetValue(0.0);
        m_pTool->EnablePointCloudCache(i % 2 == 0 ? 1 : 0);
        // The data source's own settings, which its pairing and fusion threads read.
        m_pTool->SetMulDevType(keMultiDevType_Synchronous);
        m_pTool->SetOverlayProcessType(i % 2 == 0 ? keMulDevOverlay_SeqFilter : m_pTool->GetOverlayProcessType());
        m_pTool->EnableUseAllPointData(0);
        // A re-fusion of the cache with the sensors' own matrices, while the worker adds to it.
        IQsDevice* arrDevices[2] = {m_pMaster, m_pSlave};
        SQsDxDeviceFusionData arrFusion[2] = {};
        for (int k = 0; k < 2; ++k) {
            arrFusion[k].dMatrix[0][0] = arrFusion[k].dMatrix[1][1] = arrFusion[k].dMatrix[2][2] = 1.0;
            arrFusion[k].dMatrix[1][3] = 48.0 * k;
            arrFusion[k].dYMin = -1e12;
            arrFusion[k].dYMax = 1e12;
        }
        SQsLaserLineCacheData cache{};
        if (m_pTool->RedoMulDevPointCloudFusion(2, arrDevices, arrFusion, &cache) == 0)
            m_pTool->ReleaseMulDevReFusionPointCloud(&cache);
        std::this_thread::sleep_for(std::chrono::microseconds(100));
        if (i > 20000) break; // results stopped coming: the count below says so
    }
    bStop = true;
    sensors.join();
    EXPECT_GE(m_pSink->Count(), nBefore + 20) << nPushed.load() << " frames pushed";

    // Settled again: in reverse at 1000 mm/s in time mode, the next step is -1 mm.
    ASSERT_EQ(m_pTool->SetPointCloudProcMode(kePointCloudProc_Time), 0);
    ASSERT_EQ(m_pTool->SetRunSpeedValue(1000.0), 0);
    m_pTool->SetRunDirection(keObjRunDirect_Reverse);
    EXPECT_EQ(m_pTool->GetRunDirection(), keObjRunDirect_Reverse);
    EXPECT_EQ(m_pTool->EnablePointCloudCache(0), 0);
    EXPECT_EQ(m_pTool->SetOffsetValue(0.0), 0);
    m_nFrame = 200000;
    ASSERT_TRUE(Frame()); // the first frame after the offset reset only records its time stamp (or, when a
                          // late result of the loop took the reset, steps from that one)
    ASSERT_TRUE(Frame());
    EXPECT_DOUBLE_EQ(m_pSink->Last(), -1.0);
}

} // namespace
