// The colour-camera capture against a stand-in colour camera, in both of the
// camera's delivery modes.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

#include "QsGlobalSetting.h"
#include "capture/QsCorvaneEyeDataCapture.h"
#include "detect/QsDetectResult.h"
#include "services/QsTestFactory.h"

#include "QsStandInColourCamera.h"

namespace {

class CNotify : public IQsTestDataNotify
{
public:
    std::mutex m_mutex;
    std::vector<double> m_vecRates;
    void OnFrameRate(IQsUnknown*, double dRate) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_vecRates.push_back(dRate);
    }
    size_t Rates()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_vecRates.size();
    }
};

class CCollect : public IQsDataCaptureCallBack
{
public:
    std::atomic<int> m_nPairs{0};
    std::atomic<int64_t> m_nLastIndex{-1};
    void OnCaptureSurface(IQsUnknown*, IQsSurfaceCollection* pSurfaces, const SQsOutputFrameProps& props) override
    {
        if (pSurfaces->GetCount() == 2) ++m_nPairs;
        m_nLastIndex = props.nFrameIndex;
    }
    void OnCaptureResultData(IQsUnknown*, IQsDetectResult*) override {}
    void OnOutputUnknownData(IQsUnknown*, IQsDataBlock*) override {}
};

class ColourCaptureTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(QsCreateTestFactory(m_factory.Receive()));
        m_factory->SetNotify(m_notify.Get());
        m_pOld = QsGlobalSetting::GetSetting()->pTestFactory;
        QsGlobalSetting::SetTestFactory(m_factory.Get());
    }
    void TearDown() override
    {
        m_capture.Reset();
        QsGlobalSetting::SetTestFactory(m_pOld);
    }
    CQsAutoRelease<IQsTestFactory> m_factory;
    CQsAutoRelease<CNotify> m_notify{new CNotify};
    CQsAutoRelease<IQsDataCapture> m_capture;
    void* m_pOld = nullptr;
};

TEST_F(ColourCaptureTest, CallBackModeReportsTheRateEveryThirtyPairs)
{
    CQsAutoRelease<CStandInCamera> camera(new CStandInCamera(true));
    ASSERT_TRUE(CQsCorvaneEyeDataCapture::CreateInstance(camera.Get(), m_capture.Receive()));
    CQsAutoRelease<CCollect> collect(new CCollect);
    ASSERT_EQ(m_capture->StartCapture(collect.Get()), 0);
    EXPECT_EQ(m_capture->StartCapture(collect.Get()), -79971);
    ASSERT_EQ(m_notify->Rates(), 1u); // 0.0 at the start
    IQsEyeDeviceDataCallBack* pReceiver = camera->m_pReceiver;
    ASSERT_NE(pReceiver, nullptr);
    for (int i = 0; i < 31; ++i) {
        CQsAutoRelease<IQsSurface> left, right;
        ASSERT_TRUE(CStandInCamera::MakePair(left.Receive(), right.Receive()));
        SQsOutputFrameProps props{};
        props.nFrameIndex = i;
        pReceiver->OnOutputSurface(left.Get(), right.Get(), props);
    }
    EXPECT_EQ(collect->m_nPairs.load(), 31);
    EXPECT_EQ(collect->m_nLastIndex.load(), 30); // the camera's properties pass through
    EXPECT_EQ(m_notify->Rates(), 2u);           // one report, after the 30th pair
    EXPECT_GT(m_notify->m_vecRates[1], 0.0);
    EXPECT_EQ(m_capture->StopCapture(), 0);
    EXPECT_EQ(camera->m_nEnds.load(), 1);
    EXPECT_EQ(collect->GetRefCount(), 1u); // the capture let go of the callback
    // Idle: a stop asks nothing more of the camera.
    EXPECT_EQ(m_capture->StopCapture(), 0);
    EXPECT_EQ(camera->m_nEnds.load(), 1);
}

TEST_F(ColourCaptureTest, PullModeWorkerDeliversUntilTheStop)
{
    CQsAutoRelease<CStandInCamera> camera(new CStandInCamera(false));
    ASSERT_TRUE(CQsCorvaneEyeDataCapture::CreateInstance(camera.Get(), m_capture.Receive()));
    CQsAutoRelease<CCollect> collect(new CCollect);
    ASSERT_EQ(m_capture->StartCapture(collect.Get()), 0);
    for (int i = 0; i < 2000 && collect->m_nPairs.load() < 3; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_GE(collect->m_nPairs.load(), 3);
    EXPECT_EQ(collect->m_nLastIndex.load(), 0); // pulled pairs carry {0, 0}
    EXPECT_EQ(m_capture->StopCapture(), 0);
    const int nPulls = camera->m_nPulls.load();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(camera->m_nPulls.load(), nPulls); // the worker idles after the stop
    IQsDetectResult* pResult = nullptr;
    EXPECT_EQ(m_capture->RequestData(0, &pResult), -80000);
    EXPECT_EQ(m_capture->StartDetect(0, collect.Get(), nullptr), -80000);
    EXPECT_EQ(m_capture->StartCapture(nullptr), -79993);
}

TEST_F(ColourCaptureTest, AFailedBeginLeavesTheWorkerIdle)
{
    CQsAutoRelease<CStandInCamera> camera(new CStandInCamera(false));
    camera->m_nBeginStatus = -7;
    ASSERT_TRUE(CQsCorvaneEyeDataCapture::CreateInstance(camera.Get(), m_capture.Receive()));
    CQsAutoRelease<CCollect> collect(new CCollect);
    EXPECT_EQ(m_capture->StartCapture(collect.Get()), -7);
    EXPECT_EQ(collect->GetRefCount(), 1u);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(camera->m_nPulls.load(), 0); // nothing is pulled from a camera that did not start
}

TEST(ColourCaptureCreateTest, OnlyColourCameras)
{
    CQsAutoRelease<IQsDataCapture> capture;
    class CEye : public IQsEyeDevice
    {
    public:
        int GetDeviceType() override { return QS_DEVICE_CAMERA; }
    };
    CQsAutoRelease<CEye> eye(new CEye);
    EXPECT_FALSE(CQsCorvaneEyeDataCapture::CreateInstance(eye.Get(), capture.Receive()));
    EXPECT_FALSE(CQsCorvaneEyeDataCapture::CreateInstance(nullptr, capture.Receive()));
    EXPECT_EQ(capture.Get(), nullptr);
}

} // namespace
