// The binocular capture: pulls, frame-index continuity for the test-data
// notify, single shots, refusals; and a capture run against the stand-in
// plug-in's simulated device.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

#include "BivaneTestUtil.h"
#include "QsDxSDK.h"
#include "QsGlobalSetting.h"
#include "capture/QsBivaneDataCapture.h"
#include "common/QsLogCapture.h"
#include "core/QsApplication.h"
#include "core/QsSDKAppHelper.h"
#include "detect/QsDetectResult.h"
#include "services/QsTestFactory.h"

namespace {

// Tests the capture against two devices: one that replays a scripted list of frame indices, and a
// simulated one opened through the SDK. In a scripted run the capture takes results from the
// device and passes each to the collecting callback and to the test factory's notify, which also
// hears about breaks in the index sequence. The recorders lock their data, and the tests wait for
// a number of deliveries before they stop the capture and compare. The fixture installs the test
// factory before a test creates its capture and puts the old one back after the capture is gone.
class CIndexResult : public IQsDetectResult
{
public:
    explicit CIndexResult(int64_t nIndex) : m_nIndex(nIndex) {}
    int GetType() override { return 12; }
    bool GetSurface(IQsSurface**, IQsSurface**) override { return false; }
    int64_t GetTimeStamp() override { return 0; }
    int64_t GetFrameIndex() override { return m_nIndex; }
    void GetDesc(char*) override {}
    bool IsFinish() override { return true; }
    bool QueryAdditionData(IQsUnknown**) override { return false; }
    int64_t m_nIndex;
};

/** A binocular device that hands out results with scripted frame indices, then nothing. */
class CScriptedBivane : public IQsBivaneDevice
{
public:
    // Guards the read position and the index list during a run. The tests fill the list before
    // they start the capture, without the lock.
    std::mutex m_mutex;
    std::vector<int64_t> m_vecIndices;
    size_t m_nNext = 0;
    std::atomic<bool> m_bRunning{false};
    std::atomic<int> m_nBegins{0}, m_nEnds{0};
    // Any value other than 0 makes BeginDetect fail with it.
    int m_nBeginStatus = 0;
    std::vector<unsigned char> m_vecLastParam;
    int m_nDetects = 0;

    bool IsAutoDetecting() override { return m_bRunning; }
    int BeginDetect(unsigned int) override
    {
        // Failed begins are counted as well, but the device is running only after one that
        // succeeds.
        ++m_nBegins;
        if (m_nBeginStatus == 0) m_bRunning = true;
        return m_nBeginStatus;
    }
    int EndDetect() override
    {
        ++m_nEnds;
        m_bRunning = false;
        return 0;
    }
    int GetDetectResult(IQsDetectResult** ppResult, unsigned int nWaitMs) override
    {
        {
            // The inner block ends the lock before the sleep below, so others can take the mutex
            // while this call waits.
            std::lock_guard<std::mutex> lock(m_mutex);
            if (m_nNext < m_vecIndices.size()) {
                *ppResult = new CIndexResult(m_vecIndices[m_nNext++]);
                return 0;
            }
        }
        // Once the script is used up, each pull takes the full waiting time and then reports
        // -79997. The sleep keeps a caller that polls in a loop from spinning.
        std::this_thread::sleep_for(std::chrono::milliseconds(nWaitMs));
        return -79997;
    }
    int Detect(const void* pParam, unsigned int nSize, IQsDetectResult** ppResult) override
    {
        ++m_nDetects;
        const auto* p = static_cast<const unsigned char*>(pParam);
        // Copies the block, since the caller's memory need not outlive the call. A size of 0
        // leaves the vector empty, which is what the test expects after the request for type 21.
        m_vecLastParam.assign(p, p + nSize);
        *ppResult = new CIndexResult(0);
        return 0;
    }
    size_t Delivered()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_nNext;
    }
};

class CNotify : public IQsTestDataNotify
{
public:
    std::mutex m_mutex;
    // One entry for each report, in the order they came, a report of 0 included.
    std::vector<unsigned long long> m_vecLost;
    int m_nResults = 0;
    void OnResultData(IQsUnknown*, IQsDetectResult*) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        ++m_nResults;
    }
    void OnLostFrameCount(IQsUnknown*, unsigned long long nLost) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_vecLost.push_back(nLost);
    }
};

// Takes both images and results, so one class serves image captures and detection runs. Everything
// it keeps is copied out during the callback, and it needs no reference to a surface or result
// afterwards.
class CCollect : public IQsDataCaptureCallBack
{
public:
    std::mutex m_mutex;
    std::vector<int64_t> m_vecIndices;
    std::vector<SQsOutputFrameProps> m_vecProps;
    std::vector<int> m_vecWidths;
    void OnCaptureSurface(IQsUnknown*, IQsSurfaceCollection* pSurfaces, const SQsOutputFrameProps& props) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_vecProps.push_back(props);
        IQsSurface* pLeft = nullptr;
        // The width is noted only for a full pair with a left image, so m_vecWidths can be shorter
        // than m_vecProps.
        if (pSurfaces->GetCount() == 2 && pSurfaces->GetSurface(0, &pLeft) && pLeft != nullptr) {
            m_vecWidths.push_back(pLeft->GetDesc().nWidth);
        }
        // Stands outside the condition so that a surface handed out is given back on every path.
        QsSafeRelease(&pLeft);
    }
    void OnCaptureResultData(IQsUnknown*, IQsDetectResult* pResult) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_vecIndices.push_back(pResult->GetFrameIndex());
    }
    void OnOutputUnknownData(IQsUnknown*, IQsDataBlock*) override {}
    size_t Count()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // The sum lets a test wait in the same way for images and for results.
        return m_vecIndices.size() + m_vecProps.size();
    }
};

// Polls up to 2000 times with a pause of at least 1 ms, so it gives up after two seconds or
// somewhat more. The condition is evaluated once more at the end and that answer is returned; it
// must therefore stay true once it has become true.
template <class TFn> bool WaitFor(TFn fn)
{
    for (int i = 0; i < 2000 && !fn(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return fn();
}

class BivaneCaptureTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(QsCreateTestFactory(m_factory.Receive()));
        m_factory->SetNotify(m_notify.Get());
        // The setting is global and outlasts the test, so the previous factory is remembered for
        // TearDown.
        m_pOldFactory = QsGlobalSetting::GetSetting()->pTestFactory;
        QsGlobalSetting::SetTestFactory(m_factory.Get());
    }
    void TearDown() override
    {
        // The capture goes first, while the factory is still installed and the device and notify,
        // which are released with the fixture, still exist.
        m_capture.Reset();
        QsGlobalSetting::SetTestFactory(m_pOldFactory);
    }
    CQsAutoRelease<IQsTestFactory> m_factory;
    CQsAutoRelease<CNotify> m_notify{new CNotify};
    CQsAutoRelease<CScriptedBivane> m_device{new CScriptedBivane};
    CQsAutoRelease<IQsDataCapture> m_capture;
    void* m_pOldFactory = nullptr;
};

TEST_F(BivaneCaptureTest, FrameGapsReachTheNotify)
{
    CQsLogCapture log;
    // The script holds a regular step, a jump ahead and a step back. After each break the next
    // index due follows the one received: after 9 it is 10.
    m_device->m_vecIndices = {5, 6, 9, 7};
    ASSERT_TRUE(CQsBivaneDataCapture::CreateInstance(m_device.Get(), m_capture.Receive()));
    CQsAutoRelease<CCollect> collect(new CCollect);
    // A made-up address that is compared but not followed; it shows that StartDetect leaves the
    // signal pointer alone.
    IQsSignal* pSignal = reinterpret_cast<IQsSignal*>(0x1);
    ASSERT_EQ(m_capture->StartDetect(12, collect.Get(), &pSignal), 0);
    EXPECT_EQ(pSignal, reinterpret_cast<IQsSignal*>(0x1));
    // The device runs: a second start is refused.
    EXPECT_EQ(m_capture->StartDetect(12, collect.Get(), nullptr), -79971);
    // The script has four entries, so the count cannot pass 4 and the exact comparison stays true.
    ASSERT_TRUE(WaitFor([&] { return collect->Count() == 4; }));
    EXPECT_EQ(m_capture->StopDetect(), 0);
    // A single end for the whole run shows that the refused second start did not end anything on
    // the device.
    EXPECT_EQ(m_device->m_nEnds.load(), 1);
    EXPECT_FALSE(m_device->IsAutoDetecting());
    {
        std::lock_guard<std::mutex> lock(collect->m_mutex);
        EXPECT_EQ(collect->m_vecIndices, std::vector<int64_t>({5, 6, 9, 7}));
    }
    std::lock_guard<std::mutex> lock(m_notify->m_mutex);
    EXPECT_EQ(m_notify->m_nResults, 4);
    // 0 at the run's start; 2 after 9 where 7 was due; 2 again after 7 where 10 was due.
    EXPECT_EQ(m_notify->m_vecLost, std::vector<unsigned long long>({0, 2, 2}));
    EXPECT_TRUE(log.Contains("Current Index 9 Need Index 7", QS_LOG_INFO));
    EXPECT_TRUE(log.Contains("Current Index 7 Need Index 10", QS_LOG_INFO));
}

TEST_F(BivaneCaptureTest, SingleShotsAndRefusals)
{
    ASSERT_TRUE(CQsBivaneDataCapture::CreateInstance(m_device.Get(), m_capture.Receive()));
    IQsDetectResult* pResult = nullptr;
    ASSERT_EQ(m_capture->RequestData(0, &pResult), 0);
    QsSafeRelease(&pResult);
    // Type 0 reaches the device with this block of 8 bytes, whereas type 21 below is sent without
    // any.
    const unsigned char arrBlock[8] = {10, 0, 0, 0, 1, 0, 0, 0};
    EXPECT_EQ(m_device->m_vecLastParam, std::vector<unsigned char>(arrBlock, arrBlock + 8));
    ASSERT_EQ(m_capture->RequestData(21, &pResult), 0);
    QsSafeRelease(&pResult);
    EXPECT_TRUE(m_device->m_vecLastParam.empty());
    EXPECT_EQ(m_capture->RequestData(13, &pResult), -80000);
    // Two of the three requests got through: type 13 was refused before the device was asked.
    EXPECT_EQ(m_device->m_nDetects, 2);
    EXPECT_EQ(m_capture->RequestData(0, nullptr), -79993);
    // No image from this device.
    IQsSurfaceCollection* pSurfaces = nullptr;
    EXPECT_EQ(m_capture->RequestSurface(&pSurfaces), -79959);
    EXPECT_EQ(m_capture->StartDetect(0, nullptr, nullptr), -79993);
    // Never started: a stop has nothing to end.
    EXPECT_EQ(m_capture->StopDetect(), 0);
    // The stop reported success without calling EndDetect on the device.
    EXPECT_EQ(m_device->m_nEnds.load(), 0);
    // A failed begin drops the callback and the next stop still ends the run.
    m_device->m_nBeginStatus = -5;
    CQsAutoRelease<CCollect> collect(new CCollect);
    EXPECT_EQ(m_capture->StartDetect(12, collect.Get(), nullptr), -5);
    // The one reference left is the test's own, so the capture let go of the callback when the
    // begin failed.
    EXPECT_EQ(collect->GetRefCount(), 1u);
    EXPECT_EQ(m_capture->StopDetect(), 0);
    EXPECT_EQ(m_device->m_nEnds.load(), 1);
    // Not a binocular device.
    CQsAutoRelease<IQsDataCapture> other;
    // An eye device that does not offer the binocular interface; creation must answer false for
    // it, just as for null.
    class CEye : public IQsEyeDevice
    {
    public:
        int GetDeviceType() override { return QS_DEVICE_ORDANE; }
    };
    CQsAutoRelease<CEye> eye(new CEye);
    EXPECT_FALSE(CQsBivaneDataCapture::CreateInstance(eye.Get(), other.Receive()));
    EXPECT_FALSE(CQsBivaneDataCapture::CreateInstance(nullptr, other.Receive()));
}

/** The capture engine's capture of the plug-in's simulated device. */
TEST(BivaneCaptureRoadTest, RunsAgainstTheSimulatedDevice)
{
    const int arrInit[1] = {0};
    ASSERT_EQ(QsDx_Init(arrInit), 0);
    void* hDevice = nullptr;
    OpenSimulatedBivane(&hDevice);
    CQsAutoRelease<IQsDevice> spDevice;
    ASSERT_TRUE(QsSDKAppHelper::QueryDevice(hDevice, spDevice.Receive()));
    // The cast adds no reference, so pBivane is valid only as long as spDevice holds the device.
    auto* pBivane = dynamic_cast<IQsBivaneDevice*>(spDevice.Get());
    ASSERT_NE(pBivane, nullptr);
    ASSERT_EQ(pBivane->SetFrameRate(100), 0); // a frame every 10 ms

    CQsAutoRelease<IQsDataCapture> capture;
    ASSERT_TRUE(CQsBivaneDataCapture::CreateInstance(spDevice.Get(), capture.Receive()));
    CQsAutoRelease<CCollect> collect(new CCollect);
    ASSERT_EQ(capture->StartCapture(collect.Get()), 0);
    EXPECT_TRUE(pBivane->IsAutoDetecting());
    // The device goes on delivering until the stop, so more than three frames may have arrived by
    // the time the count is read.
    ASSERT_TRUE(WaitFor([&] { return collect->Count() >= 3; }));
    EXPECT_EQ(capture->StopCapture(), 0);
    EXPECT_FALSE(pBivane->IsAutoDetecting());
    SQsVideoResolution res = {};
    ASSERT_EQ(pBivane->GetResolution(res), 0);
    {
        std::lock_guard<std::mutex> lock(collect->m_mutex);
        ASSERT_FALSE(collect->m_vecWidths.empty());
        // Compared with the resolution the device reports, so the test does not depend on a fixed
        // image size.
        EXPECT_EQ(collect->m_vecWidths[0], res.nWidth);
        EXPECT_EQ(collect->m_vecProps[0].nFrameIndex, 0);
        EXPECT_EQ(collect->m_vecProps[0].nTimeStamp, 0);
    }

    // A fresh collector keeps the frames of the first run out of the count below.
    CQsAutoRelease<CCollect> results(new CCollect);
    EXPECT_EQ(capture->StartDetect(12, results.Get(), nullptr), -80000); // circles only in circle mode
    // The mode is switched while nothing runs, and the same capture then starts: the refusal above
    // has not made it unusable.
    ASSERT_EQ(pBivane->SwitchDetectMode(12, nullptr, 0), 0);
    ASSERT_EQ(capture->StartDetect(12, results.Get(), nullptr), 0);
    ASSERT_TRUE(WaitFor([&] { return results->Count() >= 3; }));
    EXPECT_EQ(capture->StopDetect(), 0);
    {
        std::lock_guard<std::mutex> lock(results->m_mutex);
        // Each index must equal its position, so the run counts from 0 again and leaves no gap.
        for (size_t i = 0; i < results->m_vecIndices.size(); ++i) EXPECT_EQ(results->m_vecIndices[i], int64_t(i));
    }
    IQsSurfaceCollection* pSurfaces = nullptr;
    // A single image pair can still be requested once detection has stopped. The collection
    // belongs to the caller, who releases it.
    ASSERT_EQ(capture->RequestSurface(&pSurfaces), 0);
    EXPECT_EQ(pSurfaces->GetCount(), 2);
    QsSafeRelease(&pSurfaces);
    // The capture goes before the device reference, and both before the handle is closed and the
    // library shut down. pBivane must not be used after this.
    capture.Reset();
    spDevice.Reset();
    EXPECT_EQ(QsDx_CloseDevice(hDevice), 0);
    QsDx_Destroy();
}

} // namespace
