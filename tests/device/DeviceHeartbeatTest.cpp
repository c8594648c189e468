// Heartbeat, offline and online, link loss and reconnect against the simulated sensor.
#include "tests/device/DeviceSimFixture.h"

#include <atomic>

#include "common/QsLogCapture.h"
#include "core/QsTimeouts.h"

namespace {

class CQsDeviceHeartbeatTest : public CQsDeviceSimFixture
{
protected:
    void SetUp() override
    {
        CQsDeviceSimFixture::SetUp();
        StartSensor();
        ASSERT_EQ(OpenDevice(), 0);
        m_pDevice->SetNotify(m_pNotify);
        m_sim.ClearRequests();
    }

    /** Calls CheckOnline every 2 ms, as the application's system worker does, for nMs or until fnStop. */
    void RunChecks(unsigned int nMs, const std::function<bool()>& fnStop = {})
    {
        const auto tEnd = std::chrono::steady_clock::now() + std::chrono::milliseconds(nMs);
        while (std::chrono::steady_clock::now() < tEnd) {
            m_pDevice->CheckOnline();
            if (fnStop && fnStop()) return;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }

    static SQsSimFault Silent(uint32_t nTimes)
    {
        SQsSimFault fault;
        fault.eKind = QS_SIM_FAULT_NO_REPLY;
        fault.nCommand = 203;
        fault.nTimes = nTimes;
        return fault;
    }
};

TEST_F(CQsDeviceHeartbeatTest, OneHeartbeatPerPeriodWhileAnswered)
{
    const unsigned int nPeriod = QsGetTimeouts().nHeartbeatMs.load();
    EXPECT_TRUE(m_pDevice->CheckOnline());
    EXPECT_TRUE(m_pDevice->CheckOnline());
    EXPECT_EQ(m_sim.GetRequests(203).size(), 0u); // the open counts as the last heartbeat
    RunChecks(nPeriod * 3 + nPeriod / 2);
    const size_t nBeats = m_sim.GetRequests(203).size();
    EXPECT_GE(nBeats, 1u);
    EXPECT_LE(nBeats, 4u);
    EXPECT_TRUE(m_pDevice->IsOnline());
    EXPECT_TRUE(m_pNotify->Statuses().empty());
}

TEST_F(CQsDeviceHeartbeatTest, SilentSensorGoesOfflineAfterThreeFailuresThenBackAfterReconnect)
{
    CQsLogCapture log;
    m_sim.AddFault(Silent(0));
    RunChecks(8000, [&] { return m_pNotify->CountStatus(QSDX_STATUS_OFFLINE) > 0; });
    ASSERT_EQ(m_pNotify->CountStatus(QSDX_STATUS_OFFLINE), 1);
    EXPECT_FALSE(m_pDevice->IsOnline());
    std::vector<std::string> vecFailed;
    for (const std::string& s : log.Lines()) {
        if (s.find("Check Failed") != std::string::npos) vecFailed.push_back(s);
    }
    EXPECT_EQ(vecFailed, (std::vector<std::string>{"1|Check Failed 0", "1|Check Failed 1", "1|Check Failed 2"}));
    EXPECT_EQ(log.Count("Wait Ack Signal TimeOut", QS_LOG_WARNING), 3);
    RunChecks(50);
    EXPECT_EQ(m_pNotify->CountStatus(QSDX_STATUS_OFFLINE), 1); // reported once

    m_sim.ClearFaults();
    EXPECT_EQ(m_pDevice->Reconnect(), 0);
    EXPECT_TRUE(m_pDevice->IsOnline());
    // The return is reported with the next heartbeat.
    RunChecks(3000, [&] { return m_pNotify->CountStatus(QSDX_STATUS_ONLINE) > 0; });
    EXPECT_EQ(m_pNotify->Statuses(), (std::vector<int>{QSDX_STATUS_OFFLINE, QSDX_STATUS_ONLINE}));
}

TEST_F(CQsDeviceHeartbeatTest, AnAnsweredHeartbeatResetsTheFailureCount)
{
    // Every answer must come within one period here: a longer period keeps a loaded machine from
    // missing one by chance (the count would then rise for a reason this test is not about).
    std::atomic<unsigned int>& nPeriod = QsGetTimeouts().nHeartbeatMs;
    const unsigned int nSaved = nPeriod.load();
    nPeriod = nSaved * 4;
    struct SRestore
    {
        std::atomic<unsigned int>& n;
        unsigned int nValue;
        ~SRestore() { n = nValue; }
    } restore{nPeriod, nSaved};
    CQsLogCapture log;
    m_sim.AddFault(Silent(1));
    RunChecks(10000, [&] { return log.Contains("Check Failed 0"); });
    ASSERT_TRUE(log.Contains("Check Failed 0"));
    // The next heartbeat goes out at once and is answered.
    RunChecks(10000, [&] { return m_sim.GetRequests(203).size() >= 2; });
    RunChecks(20);
    m_sim.AddFault(Silent(1));
    RunChecks(10000, [&] { return log.Count("Check Failed 0") >= 2; });
    EXPECT_EQ(log.Count("Check Failed 0"), 2);
    EXPECT_EQ(log.Count("Check Failed 1"), 0);
    EXPECT_TRUE(m_pDevice->IsOnline());
}

TEST_F(CQsDeviceHeartbeatTest, LinkLossAndSensorRestartReconnectAndRestartTheStream)
{
    ASSERT_EQ(m_pDevice->BeginGetAutoDetect(0, &m_callback, nullptr), 0);
    m_profile.PushFrame(m_sim, 0, 0);
    ASSERT_TRUE(QsWaitFor([&] { return m_callback.Count() >= 1; }));

    const std::string strAddress = m_sim.GetAddress();
    m_sim.Stop();
    ASSERT_TRUE(QsWaitFor([&] { return m_pNotify->CountStatus(QSDX_STATUS_OFFLINE) >= 1; }));
    EXPECT_FALSE(m_pDevice->IsOnline());
    RunChecks(30); // the heartbeat finds the link down: no second report
    EXPECT_NE(m_pDevice->Reconnect(), 0); // nobody listens

    // The sensor comes back, still streaming.
    m_sim.Registers().WriteU32(0x200018, 1);
    m_sim.ClearRequests();
    ASSERT_TRUE(m_sim.Start(strAddress.c_str()));
    EXPECT_EQ(m_pDevice->Reconnect(), 0);
    EXPECT_TRUE(m_pDevice->IsOnline());
    EXPECT_TRUE(m_pDevice->IsAutoDetecting());
    EXPECT_EQ(m_sim.GetRequests(5).size(), 1u);
    EXPECT_EQ(m_sim.GetRequests(12).size(), 1u);
    RunChecks(3000, [&] { return m_pNotify->CountStatus(QSDX_STATUS_ONLINE) > 0; });
    EXPECT_EQ(m_pNotify->Statuses(), (std::vector<int>{QSDX_STATUS_OFFLINE, QSDX_STATUS_ONLINE}));

    m_profile.PushFrame(m_sim, 1, 1000);
    ASSERT_TRUE(QsWaitFor([&] { return m_callback.Count() >= 2; }));
}

TEST_F(CQsDeviceHeartbeatTest, ReconnectRestartsTheCallersStreamWhateverTheSensorSays)
{
    // The caller's stream decides: a sensor that restarted (stream off) streams again,
    // and a stream the caller stopped is not started by a sensor that still streams.
    struct SCase
    {
        const char* pszName;
        bool bCallerStreams;
        uint32_t nSensorStream;
        size_t nStarts;
    };
    const SCase arrCases[] = {
        {"restarted sensor", true, 0, 1},
        {"sensor still streaming", true, 1, 1},
        {"stopped by the caller, sensor streams", false, 1, 0},
        {"stopped by both", false, 0, 0},
    };
    uint32_t nFrame = 0;
    for (const SCase& c : arrCases) {
        SCOPED_TRACE(c.pszName);
        ASSERT_EQ(m_pDevice->BeginGetAutoDetect(0, &m_callback, nullptr), 0);
        if (!c.bCallerStreams) {
            ASSERT_EQ(m_pDevice->EndGetAutoDetect(), 0);
        }
        m_sim.DropConnections();
        ASSERT_TRUE(QsWaitFor([&] { return !m_pDevice->IsOnline(); }));
        m_sim.Registers().WriteU32(0x200018, c.nSensorStream);
        m_sim.ClearRequests();
        CQsLogCapture log;
        EXPECT_EQ(m_pDevice->Reconnect(), 0);
        EXPECT_EQ(m_pDevice->IsAutoDetecting(), c.bCallerStreams);
        EXPECT_EQ(m_sim.GetRequests(5).size(), c.nStarts);
        EXPECT_EQ(log.Count("Reconnect: Stream Started Again", QS_LOG_WARNING), static_cast<int>(c.nStarts));
        const size_t nBefore = m_callback.Count();
        m_profile.PushFrame(m_sim, nFrame, 1000u * nFrame);
        ++nFrame;
        if (c.bCallerStreams) {
            EXPECT_TRUE(QsWaitFor([&] { return m_callback.Count() == nBefore + 1; }));
            EXPECT_EQ(m_pDevice->EndGetAutoDetect(), 0);
        } else {
            std::this_thread::sleep_for(std::chrono::milliseconds(30));
            EXPECT_EQ(m_callback.Count(), nBefore);
        }
    }
    EXPECT_EQ(m_pNotify->CountStatus(QSDX_STATUS_STREAM_RESTART_FAILED), 0);
}

TEST_F(CQsDeviceHeartbeatTest, ASensorThatRefusesTheRestartReportsItsCode)
{
    ASSERT_EQ(m_pDevice->BeginGetAutoDetect(0, &m_callback, nullptr), 0);
    m_sim.DropConnections();
    ASSERT_TRUE(QsWaitFor([&] { return !m_pDevice->IsOnline(); }));
    m_sim.Registers().WriteU32(0x200018, 0);
    SQsSimFault fault;
    fault.eKind = QS_SIM_FAULT_ERROR_CODE;
    fault.nCommand = 5;
    fault.nParam = 259;
    fault.nTimes = 1;
    m_sim.AddFault(fault);
    CQsLogCapture log;
    EXPECT_EQ(m_pDevice->Reconnect(), 259);
    EXPECT_TRUE(log.Contains("Reconnect: Start Stream Failed 259", QS_LOG_ERROR));
    // The caller's stream is still on: the next reconnect tries again.
    EXPECT_TRUE(m_pDevice->IsAutoDetecting());
    ASSERT_EQ(m_pNotify->DataKinds(), std::vector<int>{IQsDeviceNotify::QS_NOTIFY_STREAM_RESTART_FAILED});
    std::vector<unsigned char> vecCode = m_pNotify->LastData();
    ASSERT_EQ(vecCode.size(), 4u);
    int32_t nCode = 0;
    std::memcpy(&nCode, vecCode.data(), 4);
    EXPECT_EQ(nCode, 259);
}

TEST_F(CQsDeviceHeartbeatTest, WithoutANotifyObjectALinkLossLeavesTheOnlineFlag)
{
    m_pDevice->SetNotify(nullptr);
    m_pDevice->OnNotifyDeviceWorkStatus(QSDX_STATUS_OFFLINE);
    EXPECT_TRUE(m_pDevice->IsOnline());
}

} // namespace
