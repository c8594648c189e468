// A laser-line scan against the simulated sensor over loopback, stopped at
// its capture distance through the application's stop path.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "QsDxSDK.h"
#include "QsGlobalSetting.h"
#include "capture/QsTessilDetectLaser.h"
#include "core/QsSDKAppHelper.h"
#include "common/QsLogCapture.h"
#include "common/QsSimDeviceRecord.h"
#include "sim/QsSimDeviceProfile.h"
#include "sim/QsSimSensor.h"

namespace {

// Polls fn on the calling thread every 2 ms until it holds or nMs have passed. The last call after
// the deadline catches a condition that came true during the final sleep.
template <class F> bool WaitUntil(F fn, unsigned int nMs = 3000)
{
    const auto tEnd = std::chrono::steady_clock::now() + std::chrono::milliseconds(nMs);
    while (std::chrono::steady_clock::now() < tEnd) {
        if (fn()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return fn();
}

// Collects the device's status notifications so that a test can count them. The mutex lets the
// test poll while notifications arrive on another thread. On casts pUser unchecked, so the pointer
// given at registration must be an SStatusLog that lives as long as notifications can come.
struct SStatusLog
{
    std::mutex mutex;
    std::vector<int> vecStatus;
    static void On(EQsDeviceWorkStatus eStatus, void*, unsigned int, void* pUser)
    {
        auto* p = static_cast<SStatusLog*>(pUser);
        std::lock_guard<std::mutex> lock(p->mutex);
        p->vecStatus.push_back(eStatus);
    }
    int Count(int nStatus)
    {
        std::lock_guard<std::mutex> lock(mutex);
        int n = 0;
        for (int s : vecStatus)
            n += s == nStatus ? 1 : 0;
        return n;
    }
};

/** Keeps the offsets and frame indices of the lines the tool delivers, and where they ran. */
class CLineSink : public IQsEyeDeviceSink
{
public:
    void OutputSurface(IQsSurface*, IQsSurface*) override {}
    // Needs a non-null pResult, since the frame index is read whatever the cast gives;
    // OutputResultEx filters null before it forwards. A result that is not a laser result is still
    // recorded, with offset -1 and 0 points, so it shows up in the comparisons.
    void OutputResult(IQsDetectResult* pResult) override
    {
        auto* pLaser = dynamic_cast<IQsDetectLaserResult*>(pResult);
        double dOffset = -1.0, dStep = -1.0;
        int nPoints = 0;
        if (pLaser != nullptr) {
            pLaser->GetOffsetValue(dOffset, dStep);
            pLaser->Get3DResult(QS_RESULT_3D_POSITION, nPoints);
        }
        // Asked before the lock is taken, so no device call is made while m_mutex is held. With
        // m_pDevice unset every line counts as off the worker, so m_nOffWorker means something
        // only in a test that sets the device.
        const bool bOnWorker = m_pDevice != nullptr && m_pDevice->IsOnDeviceWorker();
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!bOnWorker) ++m_nOffWorker;
        m_vecFrames.push_back(pResult->GetFrameIndex());
        m_vecOffsets.push_back(dOffset);
        m_vecPoints.push_back(nPoints);
    }
    void OutputResultEx(IQsDetectResult* pResult, bool) override
    {
        if (pResult != nullptr) OutputResult(pResult);
    }
    size_t Count()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_vecFrames.size();
    }
    // Guards the three vectors and m_nOffWorker. The vectors grow together under one lock, so the
    // same index in each describes the same line.
    std::mutex m_mutex;
    std::vector<int64_t> m_vecFrames;
    std::vector<double> m_vecOffsets;
    std::vector<int> m_vecPoints;
    int m_nOffWorker = 0;
    IQsTessilDevice* m_pDevice = nullptr; ///< not referenced; outlives the scan
};

class LaserScanSimTest : public ::testing::Test
{
protected:
    // Lets a derived fixture choose another sensor. It is called from SetUp and not from a
    // constructor, so the override is the one that runs.
    virtual SQsSimDeviceProfileParam Profile() { return SQsSimDeviceProfileParam(); }
    void SetUp() override
    {
        // The profile and the ROI register are in place before the simulator starts, so a client
        // never meets a half-described sensor.
        m_profile.Install(m_sim, Profile());
        // The sensor's ROI pairs as it reports them (detect left, right, calibration left, right).
        const int32_t arrROI[16] = {0, 256, 0, 512, 0, 256, 0, 512, 0, 256, 16, 496, 0, 256, 16, 496};
        m_sim.Registers().Define(0x40006C, sizeof(arrROI), arrROI);
        ASSERT_TRUE(m_sim.StartOnLoopback());
        m_info = QsSimDeviceRecord(m_sim.GetAddress(), "sim-scan-key");
        const int arrInit[1] = {0};
        ASSERT_EQ(QsDx_Init(arrInit), 0);
    }
    // The API is shut down first, while the simulator is still there to answer it.
    void TearDown() override
    {
        QsDx_Destroy();
        m_sim.Stop();
    }

    /** Opens the sensor through the API and begins its laser-line tool (slot 0). */
    void OpenWithTool(void*& hDevice, IQsDetectLaser*& pTool)
    {
        int nErr = 1;
        hDevice = QsDx_OpenDevice(reinterpret_cast<const SQsDxBivaneInfo*>(&m_info), nullptr, &nErr);
        ASSERT_NE(hDevice, nullptr) << nErr;
        ASSERT_EQ(QsSDKAppHelper::InitDetectTool(hDevice, 0, nullptr), 0);
        ASSERT_TRUE(QsSDKAppHelper::QueryDetectTool<IQsDetectLaser>(hDevice, 0, &pTool));
    }
    /** Ends the tool and closes the sensor. */
    static void CloseWithTool(void* hDevice, IQsDetectLaser*& pTool)
    {
        QsSafeRelease(&pTool);
        QsSDKAppHelper::DestroyDetectTool(hDevice, 0);
        EXPECT_EQ(QsDx_CloseDevice(hDevice), 0);
    }

    CQsSimSensor m_sim;
    CQsSimDeviceProfile m_profile;
    SQsDxEyeDeviceInfoEx m_info;
};

TEST_F(LaserScanSimTest, ScanStopsAtItsCaptureDistance)
{
    void* hDevice = nullptr;
    IQsDetectLaser* pTool = nullptr;
    ASSERT_NO_FATAL_FAILURE(OpenWithTool(hDevice, pTool));
    SStatusLog status;
    ASSERT_EQ(QsDx_SetDeviceStatusNotifyEx(hDevice, &SStatusLog::On, &status), 0);
    ASSERT_NE(dynamic_cast<CQsTessilDetectLaser*>(pTool), nullptr);
    ASSERT_EQ(pTool->SetPointCloudProcMode(kePointCloudProc_FixedStep), 0);
    ASSERT_EQ(pTool->SetFixedStep(10.0), 0);
    ASSERT_EQ(pTool->SetCaptureDistance(30.0), 0);
    // The sink is reference counted. The test keeps its own reference to the end, so the recorded
    // lines can still be read after the tool has let go of it.
    CLineSink* pSink = new CLineSink;
    IQsTessilDevice* pDevice = nullptr;
    ASSERT_TRUE(QsSDKAppHelper::ConvertDetectDevice<IQsTessilDevice>(hDevice, &pDevice));
    // Set before the sink is registered, because OutputResult reads it without a lock on the
    // thread that delivers the lines.
    pSink->m_pDevice = pDevice;
    pTool->RegisterResultSink(pSink);
    ASSERT_EQ(pTool->EnableAutoDetect(true), 0);
    EXPECT_TRUE(pTool->IsAutoDetecting());
    // Frames are pushed only after the simulated sensor has counted the start command; earlier
    // ones would not belong to the scan.
    ASSERT_TRUE(WaitUntil([&] { return m_profile.GetStartCount() == 1; }));

    for (uint32_t n = 0; n < 6; ++n)
        m_profile.PushFrame(m_sim, n, 1000u * n);
    // Offsets 0, 10, 20 go out; the frame at 30 fires the stop signal and is dropped with those after it.
    ASSERT_TRUE(WaitUntil([&] { return status.Count(QSDX_STATUS_AUTO_STOPPED) == 1; }));
    // The stop is carried out by a task apart from this thread, so each of its effects is waited
    // for and not checked at once.
    ASSERT_TRUE(WaitUntil([&] { return !pTool->IsAutoDetecting(); }));
    EXPECT_TRUE(WaitUntil([&] { return m_profile.GetStopCount() >= 1; }));
    {
        std::lock_guard<std::mutex> lock(pSink->m_mutex);
        EXPECT_EQ(pSink->m_vecFrames, (std::vector<int64_t>{0, 1, 2}));
        EXPECT_EQ(pSink->m_vecOffsets, (std::vector<double>{0.0, 10.0, 20.0}));
        for (int n : pSink->m_vecPoints)
            EXPECT_GT(n, 0);
        EXPECT_EQ(pSink->m_nOffWorker, 0); // the lines came on the device's process worker
    }
    // The stop task unregisters the sink after it has turned detection off.
    EXPECT_TRUE(WaitUntil([&] { return pSink->GetRefCount() == 1u; }));
    // Without a swing motor no post-stop report follows.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(status.Count(QSDX_STATUS_POST_STOP_DONE), 0);

    // Done by hand and not through CloseWithTool, because pDevice has to be released between the
    // end of the tool and the closing of the device.
    QsSafeRelease(&pTool);
    QsSDKAppHelper::DestroyDetectTool(hDevice, 0);
    QsSafeRelease(&pDevice);
    EXPECT_EQ(QsDx_CloseDevice(hDevice), 0);
    pSink->Release();
}

TEST_F(LaserScanSimTest, WithoutACaptureDistanceTheScanRunsOn)
{
    void* hDevice = nullptr;
    IQsDetectLaser* pTool = nullptr;
    ASSERT_NO_FATAL_FAILURE(OpenWithTool(hDevice, pTool));
    ASSERT_EQ(pTool->SetPointCloudProcMode(kePointCloudProc_FixedStep), 0);
    ASSERT_EQ(pTool->SetFixedStep(10.0), 0);
    CLineSink* pSink = new CLineSink;
    pTool->RegisterResultSink(pSink);
    ASSERT_EQ(pTool->EnableAutoDetect(true), 0);
    ASSERT_TRUE(WaitUntil([&] { return m_profile.GetStartCount() == 1; }));
    // At 10 mm a line the last of the 20 frames lies at 190 mm, far beyond the 30 mm that ended
    // the scan in the test above.
    for (uint32_t n = 0; n < 20; ++n)
        m_profile.PushFrame(m_sim, n, 1000u * n);
    ASSERT_TRUE(WaitUntil([&] { return pSink->Count() == 20; }));
    EXPECT_TRUE(pTool->IsAutoDetecting());
    ASSERT_EQ(pTool->EnableAutoDetect(false), 0);
    // Checked without a wait: the stop command has reached the sensor by the time
    // EnableAutoDetect(false) returns.
    EXPECT_EQ(m_profile.GetStopCount(), 1);
    CloseWithTool(hDevice, pTool);
    pSink->Release();
}

// A scan by time and speed whose speed is 0 gives a flat scan (every line at the
// begin offset): its start says so once at level 2; with a speed, or by fixed
// steps, it says nothing.
TEST_F(LaserScanSimTest, AScanByTimeWithoutASpeedWarnsOnceAsItStarts)
{
    void* hDevice = nullptr;
    IQsDetectLaser* pTool = nullptr;
    ASSERT_NO_FATAL_FAILURE(OpenWithTool(hDevice, pTool));
    CLineSink* pSink = new CLineSink;
    pTool->RegisterResultSink(pSink);
    const struct
    {
        EQsPointCloudProcMode eMode;
        double dSpeed;
        int nWarnings;
    } arrCases[] = {
        {kePointCloudProc_Time, 0.0, 1},
        {kePointCloudProc_Time, 25.0, 0},
        {kePointCloudProc_FixedStep, 0.0, 0},
    };
    for (const auto& c : arrCases) {
        SCOPED_TRACE("mode " + std::to_string(int(c.eMode)) + ", speed " + std::to_string(c.dSpeed));
        ASSERT_EQ(pTool->SetPointCloudProcMode(c.eMode), 0);
        ASSERT_EQ(pTool->SetRunSpeedValue(c.dSpeed), 0);
        ASSERT_EQ(pTool->SetFixedStep(1.0), 0);
        // Made anew for each case, so it counts only the messages of that case's scan.
        CQsLogCapture log;
        // The start count and the sink's lines add up over all three cases, so each case waits for
        // a rise from its own starting value.
        const int nStarts = m_profile.GetStartCount();
        ASSERT_EQ(pTool->EnableAutoDetect(true), 0);
        ASSERT_TRUE(WaitUntil([&] { return m_profile.GetStartCount() == nStarts + 1; }));
        const size_t nLines = pSink->Count();
        for (uint32_t n = 0; n < 3; ++n)
            m_profile.PushFrame(m_sim, n, 1000u * n);
        ASSERT_TRUE(WaitUntil([&] { return pSink->Count() == nLines + 3; }));
        ASSERT_EQ(pTool->EnableAutoDetect(false), 0);
        EXPECT_EQ(log.Count("run speed 0 mm/s", 2), c.nWarnings);
        // Counting at any level as well shows that the message is not repeated at a level other
        // than 2.
        EXPECT_EQ(log.Count("run speed 0 mm/s"), c.nWarnings);
    }
    {
        // The flat scan itself: the three lines of the first case share x = 0.
        std::lock_guard<std::mutex> lock(pSink->m_mutex);
        // Three lines a case: indices 0 to 2 are the scan without speed, 3 to 5 the one at 25
        // mm/s, 6 to 8 the fixed steps. Index 5 is 2 ms into its scan, about 0.05 mm. Index 8 is 2
        // * 1 mm, which also shows that offsets begin again with each start.
        ASSERT_GE(pSink->m_vecOffsets.size(), 9u);
        EXPECT_EQ(pSink->m_vecOffsets[0], 0.0);
        EXPECT_EQ(pSink->m_vecOffsets[2], 0.0);
        EXPECT_GT(pSink->m_vecOffsets[5], 0.0); // 25 mm/s over 1 ms frames
        EXPECT_DOUBLE_EQ(pSink->m_vecOffsets[8], 2.0); // fixed steps of 1 mm
    }
    CloseWithTool(hDevice, pTool);
    pSink->Release();
}

} // namespace

namespace {

// Runs the same set-up against a sensor whose profile has bSwingScanMode1 on; the other profile
// values keep their defaults.
class LaserScanSwingSimTest : public LaserScanSimTest
{
protected:
    SQsSimDeviceProfileParam Profile() override
    {
        SQsSimDeviceProfileParam param;
        param.bSwingScanMode1 = true;
        return param;
    }
};

TEST_F(LaserScanSwingSimTest, EndAngleStopsTheSweepAndThePostStopFollows)
{
    void* hDevice = nullptr;
    IQsDetectLaser* pTool = nullptr;
    ASSERT_NO_FATAL_FAILURE(OpenWithTool(hDevice, pTool));
    SStatusLog status;
    ASSERT_EQ(QsDx_SetDeviceStatusNotifyEx(hDevice, &SStatusLog::On, &status), 0);
    ASSERT_EQ(pTool->SetPointCloudProcMode(kePointCloudProc_FixedStep), 0);
    ASSERT_EQ(pTool->SetFixedStep(10.0), 0);
    // If this distance were applied, the third frame, 20 mm into the scan, would pass 15 and the
    // sink would get two lines instead of four.
    ASSERT_EQ(pTool->SetCaptureDistance(15.0), 0); // not used: the motor sweeps the line
    // A begin offset other than 0 tells a line that keeps it from one whose offset was simply
    // never set.
    pTool->SetOffsetValue(4.0);
    CLineSink* pSink = new CLineSink;
    pTool->RegisterResultSink(pSink);
    ASSERT_EQ(pTool->EnableAutoDetect(true), 0);
    ASSERT_TRUE(WaitUntil([&] { return m_profile.GetStartCount() == 1; }));
    for (uint32_t n = 0; n < 4; ++n) {
        // Only the last frame carries 0x10000, and the stop is expected from it. Unlike the frame
        // that reaches a capture distance, this one is still delivered, hence four offsets below.
        const std::vector<unsigned char> vec =
            CQsSimDeviceProfile::BuildLaserFrame(n, 1000u * n, n == 3 ? 0x10000u : 0u);
        m_sim.PushLaserFrame(vec.data(), static_cast<uint32_t>(vec.size()));
    }
    ASSERT_TRUE(WaitUntil([&] { return status.Count(QSDX_STATUS_AUTO_STOPPED) == 1; }));
    EXPECT_TRUE(WaitUntil([&] { return status.Count(QSDX_STATUS_POST_STOP_DONE) == 1; }));
    EXPECT_TRUE(WaitUntil([&] { return !pTool->IsAutoDetecting(); }));
    {
        std::lock_guard<std::mutex> lock(pSink->m_mutex);
        // Every line keeps the begin offset: no scan offset with the swing motor on.
        EXPECT_EQ(pSink->m_vecOffsets, (std::vector<double>{4.0, 4.0, 4.0, 4.0}));
    }
    CloseWithTool(hDevice, pTool);
    pSink->Release();
}

} // namespace

namespace {

TEST_F(LaserScanSimTest, SettingsLiveInTheSensorsFlash)
{
    void* hDevice = nullptr;
    IQsDetectLaser* pTool = nullptr;
    ASSERT_NO_FATAL_FAILURE(OpenWithTool(hDevice, pTool));
    ASSERT_EQ(pTool->SetRunSpeedValue(123.5), 0);
    ASSERT_EQ(pTool->SetCaptureDistance(77.0), 0);
    ASSERT_EQ(pTool->SetOutputLaserLineNumber(4), 0);
    // The tool is destroyed while the device stays open, so the values read back later come from
    // what was stored and not from this tool's members.
    QsSafeRelease(&pTool);
    QsSDKAppHelper::DestroyDetectTool(hDevice, 0);

    // Damage the primary copy of the run speed (key 1) in the sensor's app-data space.
    const uint32_t nPrimary = 0xC0000000u + 0x1000200u + 64u * 1u;
    const uint32_t nBackup = 0xC0000000u + 0x2000200u + 64u * 1u;
    std::vector<unsigned char> vecSlot = m_sim.Store().GetArea(nPrimary);
    // A stored double takes 12 bytes: 2 of length, 8 of data and 2 of CRC.
    ASSERT_GE(vecSlot.size(), 12u);
    // Byte 5 is the fourth data byte. The length stays right and only the CRC fails, which sends
    // the read to the backup. vecSlot is a copy, so it has to be written back with SetArea.
    vecSlot[5] ^= 0x40;
    m_sim.Store().SetArea(nPrimary, vecSlot);

    // The next tool on the sensor restores every setting, the speed from the backup.
    ASSERT_EQ(QsSDKAppHelper::InitDetectTool(hDevice, 0, nullptr), 0);
    ASSERT_TRUE(QsSDKAppHelper::QueryDetectTool<IQsDetectLaser>(hDevice, 0, &pTool));
    EXPECT_EQ(pTool->GetRunSpeedValue(), 123.5);
    EXPECT_EQ(pTool->GetCaptureDistance(nullptr), 77.0);
    EXPECT_EQ(pTool->GetOutputLaserLineNumber(), 4u);
    const std::vector<unsigned char> vecPrimary = m_sim.Store().GetArea(nPrimary);
    const std::vector<unsigned char> vecBackup = m_sim.Store().GetArea(nBackup);
    // Both sizes are checked first, so that the comparison of 12 bytes stays inside the two
    // vectors.
    ASSERT_GE(vecBackup.size(), 12u);
    ASSERT_GE(vecPrimary.size(), 12u);
    EXPECT_TRUE(std::equal(vecBackup.begin(), vecBackup.begin() + 12, vecPrimary.begin())); // mended
    CloseWithTool(hDevice, pTool);
}

} // namespace
