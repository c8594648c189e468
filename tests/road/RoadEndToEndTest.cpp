// The request road from QsDx_Init to QsDx_Destroy against the simulated
// sensor with the moving object: device list on loopback, search, open,
// begin the laser tool, automatic detection with the result callback and
// with the line callback, frames in order on one library worker, the capture
// distance ending the scan with status 9 (and 10 with a swing motor), stop,
// end, close, destroy.
#include <gtest/gtest.h>

#include <unistd.h>

#include <arpa/inet.h>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "core/QsCoreStandIns.h"
#include "sim/QsSimDeviceProfile.h"
#include "sim/QsSimDiscovery.h"
#include "sim/QsSimLaserScene.h"
#include "sim/QsSimSensor.h"

#include "QsDxSDK.h"
#include "QsGlobalSetting.h"
#include "QsUtils.h"

namespace {

/** What the callbacks saw: lines in arrival order, the thread they came on, the statuses. */
struct SQsRoadLog
{
    std::mutex mutex;
    std::vector<double> vecOffsets;
    std::vector<uint64_t> vecFrames;
    std::vector<int> vecPoints;
    std::vector<std::thread::id> vecThreads;
    std::vector<int> vecStatus;

    static int OnResult(SQsDx3DPosition* pPoints, SQsDx2DPosition*, int nCount, unsigned long long, double dOffset,
                        double, SQsDxImageData*, SQsDxImageData*, void* pUser)
    {
        auto* p = static_cast<SQsRoadLog*>(pUser);
        std::lock_guard<std::mutex> lock(p->mutex);
        p->vecOffsets.push_back(dOffset);
        p->vecPoints.push_back(pPoints != nullptr ? nCount : -1);
        p->vecThreads.push_back(std::this_thread::get_id());
        return 0;
    }
    static void OnLine(EQsResultDataType, SQsLaserLineData* pLine, void* pUser)
    {
        auto* p = static_cast<SQsRoadLog*>(pUser);
        std::lock_guard<std::mutex> lock(p->mutex);
        p->vecFrames.push_back(pLine->nFrameIndex);
        p->vecOffsets.push_back(pLine->dXOffset);
        p->vecPoints.push_back(pLine->nPointCount);
        p->vecThreads.push_back(std::this_thread::get_id());
    }
    static void OnStatus(EQsDeviceWorkStatus eStatus, void* pUser)
    {
        auto* p = static_cast<SQsRoadLog*>(pUser);
        std::lock_guard<std::mutex> lock(p->mutex);
        p->vecStatus.push_back(eStatus);
    }
    bool HasStatus(int nStatus)
    {
        std::lock_guard<std::mutex> lock(mutex);
        for (int n : vecStatus) {
            if (n == nStatus) return true;
        }
        return false;
    }
    size_t Lines()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return vecPoints.size();
    }
};

class CQsRoadEndToEndTest : public ::testing::TestWithParam<bool>
{
protected:
    void SetUp() override
    {
        SQsSimDeviceProfileParam param;
        param.bSwingScanMode1 = GetParam();
        m_profile.Install(m_sim, param);
        SQsSimLaserSceneParam scene;
        if (GetParam()) scene.nEndAngleFrame = 20; // the sweep ends the scan
        m_scene.Install(m_sim, scene);
        ASSERT_TRUE(m_sim.StartOnLoopback());
        SQsSimDeviceIdentity identity;
        inet_pton(AF_INET, m_sim.GetAddress().c_str(), identity.byIP);
        identity.strName = "Road Sim";
        CQsSimDiscovery::InstallDeviceInfo(m_sim, identity);

        // The device list is read from the current directory: a folder of the test's own.
        ASSERT_NE(::getcwd(m_szOldDir, sizeof(m_szOldDir)), nullptr);
        std::strcpy(m_szDir, "/tmp/qsdx-road-XXXXXX");
        ASSERT_NE(::mkdtemp(m_szDir), nullptr);
        ASSERT_EQ(::chdir(m_szDir), 0);
        const std::string strList = "[Global]\nDeviceCount=1\nDevice0=" + m_sim.GetAddress() + "\n";
        m_strList = QsFilesUtils::MakeCurDirFileName("DeviceList", "ini");
        ASSERT_EQ(QsFilesUtils::WriteFile(m_strList.c_str(), strList.data(), strList.size()), 0);
    }
    void TearDown() override
    {
        QsDx_Destroy();
        m_scene.StopStream();
        m_sim.Stop();
        std::remove(m_strList.c_str());
        EXPECT_EQ(::chdir(m_szOldDir), 0);
        ::rmdir(m_szDir);
        QsGlobalSetting::SetDeviceList(nullptr);
    }

    /** Search, copy the found record, open it. */
    void* SearchAndOpen()
    {
        EXPECT_EQ(QsDx_ResearchDevice(0x10), 0);
        SQsDxBivaneInfo arrFound[2];
        int nCount = 2;
        EXPECT_EQ(QsDx_GetBivaneDeviceInfo(arrFound, &nCount), 0);
        EXPECT_EQ(nCount, 1);
        if (nCount != 1) return nullptr;
        EXPECT_STREQ(arrFound[0].szDeviceName, "Road Sim");
        int nErr = 1;
        void* hDevice = QsDx_OpenDevice(&arrFound[0], nullptr, &nErr);
        EXPECT_EQ(nErr, 0);
        return hDevice;
    }

    /**
     * Waits until the application's stop job has ended the stream; the caller's
     * stop that follows may still overlap the end of that job.
     */
    static void WaitForAutomaticStop(void* hDevice)
    {
        ASSERT_TRUE(QsWaitUntil([&] { return !QsDx_IsAutoDetecting(hDevice, nullptr); }, 10000));
    }

    /** One scan with fixed steps of 1 mm until the capture distance. */
    static void SetUpScan(void* hDevice, double dDistance)
    {
        ASSERT_EQ(QsDx_SetPointCloudProcMode(hDevice, 3), 0);
        ASSERT_EQ(QsDx_SetLaserLineFixedStep(hDevice, 1.0), 0);
        ASSERT_EQ(QsDx_SetLaserCaptureDistance(hDevice, dDistance), 0);
    }

    /**
     * Lines came in scan order, all on one library worker, each with the
     * scene's points. A swing scan has no scan offset (the motor sweeps the line).
     */
    void ExpectOrderedLines(SQsRoadLog& log, size_t nAtMost)
    {
        std::lock_guard<std::mutex> lock(log.mutex);
        ASSERT_FALSE(log.vecOffsets.empty());
        EXPECT_LE(log.vecOffsets.size(), nAtMost);
        for (size_t i = 1; i < log.vecOffsets.size() && !GetParam(); ++i) {
            EXPECT_GT(log.vecOffsets[i], log.vecOffsets[i - 1]) << i;
        }
        for (size_t i = 1; i < log.vecFrames.size(); ++i)
            EXPECT_EQ(log.vecFrames[i], log.vecFrames[i - 1] + 1) << i;
        for (int n : log.vecPoints)
            EXPECT_EQ(n, 64);
        for (const std::thread::id& id : log.vecThreads) {
            EXPECT_EQ(id, log.vecThreads[0]);
            EXPECT_NE(id, std::this_thread::get_id());
        }
    }

    CQsSimSensor m_sim;
    CQsSimDeviceProfile m_profile;
    CQsSimLaserScene m_scene;
    // The callbacks write here until QsDx_Destroy in TearDown, so they live in the fixture.
    SQsRoadLog m_log;
    SQsRoadLog m_lines;
    char m_szOldDir[4096] = {};
    char m_szDir[64] = {};
    std::string m_strList;
};

TEST_P(CQsRoadEndToEndTest, ScanUntilTheCaptureDistanceThenStopEndCloseDestroy)
{
    const int arrInit[1] = {0};
    ASSERT_EQ(QsDx_Init(arrInit), 0);
    void* hDevice = SearchAndOpen();
    ASSERT_NE(hDevice, nullptr);
    SQsRoadLog& log = m_log;
    ASSERT_EQ(QsDx_SetDeviceStatusNotify(hDevice, &SQsRoadLog::OnStatus, &log), 0);
    const int nBegin = QsDx_BeginDetectLaser(hDevice);
    if (nBegin == QSDX_E_TOOL_NOT_CREATED) {
        QsDx_CloseDevice(hDevice);
        GTEST_SKIP() << "this build makes no laser-line tool yet";
    }
    ASSERT_EQ(nBegin, 0);
    SetUpScan(hDevice, 20.0);

    ASSERT_EQ(QsDx_StartAutoDetect(hDevice, 0, &SQsRoadLog::OnResult, &log), 0);
    EXPECT_EQ(QsDx_StartAutoDetect(hDevice, 0, &SQsRoadLog::OnResult, &log), QSDX_E_BUSY);
    ASSERT_TRUE(QsWaitUntil([&] { return log.HasStatus(QSDX_STATUS_AUTO_STOPPED); }, 10000))
        << log.Lines() << " lines, " << m_scene.GetFramesPushed() << " frames pushed";
    if (GetParam()) {
        EXPECT_TRUE(QsWaitUntil([&] { return log.HasStatus(QSDX_STATUS_POST_STOP_DONE); }, 10000));
    }
    WaitForAutomaticStop(hDevice);
    EXPECT_EQ(QsDx_StopAutoDetect(hDevice), 0);
    const size_t nLines = log.Lines();
    ExpectOrderedLines(log, 25); // 20 mm in 1 mm steps, and the line at the distance
    EXPECT_GE(nLines, 10u);
    QsSleep(50);
    EXPECT_EQ(log.Lines(), nLines); // nothing after the stop
    EXPECT_GE(m_scene.GetStopCount(), 1);

    // The line callback form, a second scan on the same tool.
    SQsRoadLog& lines = m_lines;
    ASSERT_EQ(QsDx_StartAutoDetectEx(hDevice, QS_RESULT_3D_POSITION, 0, &SQsRoadLog::OnLine, &lines), 0);
    ASSERT_TRUE(QsWaitUntil([&] { return lines.Lines() >= 5; }, 10000));
    // The capture distance ends this scan too; the stop then only winds down.
    WaitForAutomaticStop(hDevice);
    EXPECT_EQ(QsDx_StopAutoDetect(hDevice), 0);
    ExpectOrderedLines(lines, 25);

    QsDx_EndDetectLaser(hDevice);
    EXPECT_EQ(QsDx_StopAutoDetect(hDevice), -59995);
    EXPECT_EQ(QsDx_CloseDevice(hDevice), 0);
    QsDx_Destroy();
    EXPECT_TRUE(QsWaitUntil([&] { return m_sim.GetConnectionCount() == 0; }, 3000));
}

INSTANTIATE_TEST_SUITE_P(SwingMotor, CQsRoadEndToEndTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "Swing" : "Fixed"; });

} // namespace
