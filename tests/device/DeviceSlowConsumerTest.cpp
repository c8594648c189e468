// A result callback slower than the sensor: the frames it cannot take are
// dropped and counted, while the command channel's replies and heartbeat
// answers, which come on the same link behind the frames, are read in time.
#include "tests/device/DeviceSimFixture.h"

#include <atomic>
#include <thread>

#include "common/QsLogCapture.h"
#include "core/QsTimeouts.h"

namespace {

/** Plain stream (blocks queued as they come) or a swing scan in scan mode 1 (frames ordered). */
class CQsDeviceSlowConsumerTest : public CQsDeviceSimFixture, public ::testing::WithParamInterface<bool>
{
protected:
    void SetUp() override
    {
        CQsDeviceSimFixture::SetUp();
        SQsSimDeviceProfileParam param;
        param.bSwingScanMode1 = GetParam();
        StartSensor(param);
        m_sim.EnableRequestLog(false);
        // 6 ms per line: a consumer of about 170 lines/s behind a sensor of 2,000 frames/s.
        m_callback.m_fnHook = [this](IQsDataBlock*) {
            m_bInCallback = true;
            std::this_thread::sleep_for(std::chrono::milliseconds(6));
            m_bInCallback = false;
        };
        OpenAndStart();
        m_pusher = std::thread([this] {
            for (uint32_t n = 0; !m_bStopPushing.load(); ++n) {
                if (m_profile.PushFrame(m_sim, n, 1000u * n) == 1) ++m_nPushed;
                std::this_thread::sleep_for(std::chrono::microseconds(500));
            }
        });
    }
    void TearDown() override
    {
        StopPushing();
        CQsDeviceSimFixture::TearDown();
    }
    void StopPushing()
    {
        m_bStopPushing = true;
        if (m_pusher.joinable()) m_pusher.join();
    }

    std::atomic<bool> m_bInCallback{false};
    std::atomic<bool> m_bStopPushing{false};
    std::atomic<uint64_t> m_nPushed{0};
    std::thread m_pusher;
};

TEST_P(CQsDeviceSlowConsumerTest, HeartbeatsAreAnsweredAndTheStopReturnsAtOnceWithEveryFrameAccountedFor)
{
    const bool bSwing = GetParam();
    CQsLogCapture log;
    if (bSwing) {
        // Frames in order wait in the link while the queue is full.
        ASSERT_TRUE(QsWaitFor([&] { return m_callback.Count() > 10; }, 5000));
    } else {
        // The consumer is behind: the queue overran and frames are dropped.
        ASSERT_TRUE(QsWaitFor([&] { return m_pDevice->GetPushDropCount() > 0; }, 5000));
        EXPECT_TRUE(log.Contains("Lose Laser Block", QS_LOG_INFO));
    }

    // Six heartbeat periods with the system worker's checks: every heartbeat is answered.
    m_sim.EnableRequestLog(true);
    const auto tEnd = std::chrono::steady_clock::now() + std::chrono::milliseconds(6 * QsGetTimeouts().nHeartbeatMs);
    bool bAlwaysOnline = true;
    while (std::chrono::steady_clock::now() < tEnd) {
        m_pDevice->CheckOnline();
        bAlwaysOnline = bAlwaysOnline && m_pDevice->IsOnline();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_TRUE(bAlwaysOnline);
    EXPECT_GE(m_sim.GetRequests(203).size(), 3u);
    EXPECT_FALSE(log.Contains("Wait Ack Signal TimeOut"));
    EXPECT_FALSE(log.Contains("Check Failed"));

    // The stop waits for the line in hand only; what is queued behind it is dropped and counted.
    StopPushing();
    const auto tStop = std::chrono::steady_clock::now();
    EXPECT_EQ(m_pDevice->EndGetAutoDetect(), 0);
    const auto nStopMs =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - tStop).count();
    EXPECT_LT(nStopMs, 1000);
    EXPECT_FALSE(m_bInCallback.load());
    const size_t nDelivered = m_callback.Count();
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    EXPECT_EQ(m_callback.Count(), nDelivered);
    EXPECT_TRUE(log.Contains("queued blocks dropped", QS_LOG_INFO));
    EXPECT_FALSE(log.Contains("Stop Stream Failed"));
    // Every frame the sensor sent before the stop was delivered or counted as lost.
    if (!bSwing) {
        EXPECT_EQ(nDelivered + m_pDevice->GetPushDropCount(), m_nPushed.load());
    }
}

INSTANTIATE_TEST_SUITE_P(Streams, CQsDeviceSlowConsumerTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "SwingScan" : "Plain"; });

} // namespace
