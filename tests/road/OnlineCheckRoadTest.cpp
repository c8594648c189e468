// The online check as a user gets it: with the library's own workers running
// (heartbeats from the system worker, reconnects from the task worker), a
// scanning sensor that freezes is reported offline after its third missed
// heartbeat and online again with its lines flowing once it answers; a sensor
// that is killed and started again on its address (stream off, as after a
// reboot) is reconnected and streams again.
#include "tests/road/QsRoadFixture.h"

#include <atomic>
#include <mutex>
#include <string>

#include "common/QsLogCapture.h"
#include "core/QsTimeouts.h"

namespace {

std::atomic<int> s_nLines{0};

class CQsOnlineCheckRoadTest : public CQsRoadFixture
{
protected:
    void BeforeOpen() override
    {
        // The library's default; the test entry turns it off for every other test.
        __atomic_store_n(&QsGlobalSetting::GetSetting()->bOnlineCheck, 1, __ATOMIC_RELAXED);
    }
    void TearDown() override
    {
        m_sim.SetFrozen(false);
        if (m_hDevice != nullptr) {
            QsDx_StopAutoDetect(m_hDevice);
            QsDx_EndDetectLaser(m_hDevice);
        }
        CQsRoadFixture::TearDown();
        __atomic_store_n(&QsGlobalSetting::GetSetting()->bOnlineCheck, 0, __ATOMIC_RELAXED);
    }

    void StartScan()
    {
        s_nLines = 0;
        ASSERT_EQ(QsDx_SetDeviceStatusNotify(m_hDevice, &SQsStatusLog::OnStatus, &m_status), 0);
        ASSERT_EQ(QsDx_BeginDetectLaser(m_hDevice), 0);
        ASSERT_EQ(QsDx_StartAutoDetect(m_hDevice, 0, &CountLine, &s_nLines), 0);
        ASSERT_TRUE(LinesGrowBy(5));
    }
    /** Lines keep arriving: nMore of them within a generous wait. */
    static bool LinesGrowBy(int nMore)
    {
        const int nFrom = s_nLines.load();
        return QsWaitUntil([&] { return s_nLines.load() >= nFrom + nMore; }, 5000);
    }
    /** The wait for a status, long enough for the shortened heartbeats and reconnects. */
    bool WaitStatus(int nStatus, int nCount = 1)
    {
        const unsigned int nMs = 40 * (QsGetTimeouts().nHeartbeatMs + QsGetTimeouts().nReplyWaitMs);
        return QsWaitUntil([&] { return m_status.Count(nStatus) >= nCount; }, nMs);
    }

    SQsStatusLog m_status;
};

TEST_F(CQsOnlineCheckRoadTest, AFrozenSensorIsReportedOfflineAfterThreeMissedHeartbeatsAndBackWithItsLines)
{
    StartScan();
    CQsLogCapture log;
    m_sim.SetFrozen(true);
    ASSERT_TRUE(WaitStatus(QSDX_STATUS_OFFLINE));
    std::vector<std::string> vecFailed;
    for (const std::string& s : log.Lines()) {
        if (s.find("Check Failed") != std::string::npos) vecFailed.push_back(s);
    }
    // Offline with the third failure, not before.
    ASSERT_GE(vecFailed.size(), 3u);
    EXPECT_EQ(std::vector<std::string>(vecFailed.begin(), vecFailed.begin() + 3),
              (std::vector<std::string>{"1|Check Failed 0", "1|Check Failed 1", "1|Check Failed 2"}));
    EXPECT_EQ(m_status.Count(QSDX_STATUS_OFFLINE), 1);

    m_sim.SetFrozen(false);
    ASSERT_TRUE(WaitStatus(QSDX_STATUS_ONLINE));
    EXPECT_TRUE(LinesGrowBy(5)) << "the scan did not resume";
    const std::vector<int> vecAll = m_status.Get();
    ASSERT_GE(vecAll.size(), 2u);
    EXPECT_EQ(vecAll[0], QSDX_STATUS_OFFLINE);
    EXPECT_EQ(vecAll.back(), QSDX_STATUS_ONLINE);
}

TEST_F(CQsOnlineCheckRoadTest, ASensorRestartedOnItsAddressIsReconnectedAndStreamsAgain)
{
    StartScan();
    const std::string strAddress = m_sim.GetAddress();
    const unsigned int nPort = m_sim.GetPort();
    m_scene.StopStream();
    m_sim.Stop(); // killed: its links close
    // It boots with its stream off, as a sensor that was switched off and on again.
    m_sim.Registers().WriteU32(0x200018, 0);
    const int nStarts = m_scene.GetStartCount();
    ASSERT_TRUE(WaitStatus(QSDX_STATUS_OFFLINE));
    ASSERT_TRUE(m_sim.Start(strAddress.c_str(), nPort)) << std::strerror(m_sim.GetStartErrno());
    ASSERT_TRUE(WaitStatus(QSDX_STATUS_ONLINE));
    EXPECT_TRUE(LinesGrowBy(5)) << "the reconnected sensor does not stream";
    EXPECT_EQ(m_scene.GetStartCount(), nStarts + 1);
    EXPECT_EQ(m_status.Count(QSDX_STATUS_STREAM_RESTART_FAILED), 0);
}

} // namespace
