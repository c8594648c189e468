// Frame ordering of a swing-motor scan (scan mode 1) with lost frames fetched again (209).
#include "tests/device/DeviceSimFixture.h"

#include "common/QsLogCapture.h"
#include "core/QsTimeouts.h"

namespace {

class CQsDeviceOrderTest : public CQsDeviceSimFixture
{
protected:
    // Only the sensor is started here. Each test opens the device itself, so it can change
    // timeouts or command handlers before the stream runs.
    void SetUp() override
    {
        CQsDeviceSimFixture::SetUp();
        SQsSimDeviceProfileParam param;
        param.bSwingScanMode1 = true;
        StartSensor(param);
    }

    // The ranges asked for, in the order of the requests; both ends are inclusive, so (6, 6) is
    // frame 6 alone.
    std::vector<std::pair<uint32_t, uint32_t>> Refetches()
    {
        std::vector<std::pair<uint32_t, uint32_t>> vec;
        for (const SQsSimRefetch& r : m_profile.GetRefetches()) vec.emplace_back(r.nFirst, r.nLast);
        return vec;
    }
};

TEST_F(CQsDeviceOrderTest, GapIsFetchedAgainAndDeliveredInOrder)
{
    OpenAndStart();
    m_profile.KeepFrame(6, 6000); // the sensor still has 6; the link lost it
    PushFrames(0, 5);
    // Frame 7 arriving after 5 is what reveals the gap at 6.
    m_profile.PushFrame(m_sim, 7, 7000);
    ASSERT_TRUE(QsWaitFor([&] { return m_callback.Count() >= 8; }));
    EXPECT_EQ(m_callback.Frames(), (std::vector<uint64_t>{0, 1, 2, 3, 4, 5, 6, 7}));
    const auto vecRefetches = Refetches();
    ASSERT_FALSE(vecRefetches.empty());
    // The request may be repeated before frame 6 arrives, so the range is checked on each one and
    // their number is left open.
    for (const auto& r : vecRefetches) EXPECT_EQ(r, std::make_pair(6u, 6u));
}

TEST_F(CQsDeviceOrderTest, FramesOutOfOrderLeaveInOrder)
{
    OpenAndStart();
    PushFrames(0, 5);
    // Frame 8 opens the gap 6 to 7, frame 7 narrows it to 6, and frame 6 closes it. Depending on
    // timing a request may go out for part of this or not at all, so only the bounds are checked
    // below.
    for (uint32_t n : {8u, 7u, 6u}) m_profile.PushFrame(m_sim, n, 1000 * n);
    ASSERT_TRUE(QsWaitFor([&] { return m_callback.Count() >= 9; }));
    // Leaves time for a frame that was both pushed and fetched again to show up as a duplicate.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(m_callback.Frames(), (std::vector<uint64_t>{0, 1, 2, 3, 4, 5, 6, 7, 8}));
    for (const auto& r : Refetches()) {
        EXPECT_GE(r.first, 6u);
        EXPECT_LE(r.second, 7u);
    }
}

TEST_F(CQsDeviceOrderTest, FramesTheSensorNoLongerHasAreSkipped)
{
    OpenAndStart();
    // Frames 0 to 2 were neither pushed nor kept, so the request for them cannot be met and they
    // end up marked as lost.
    m_profile.PushFrame(m_sim, 3, 3000); // a scan whose first frame is 3
    ASSERT_TRUE(QsWaitFor([&] { return !m_profile.GetRefetches().empty(); }));
    EXPECT_EQ(Refetches().front(), std::make_pair(0u, 2u));
    ASSERT_TRUE(QsWaitFor([&] {
        return m_pDevice->IsLostFrame(0) && m_pDevice->IsLostFrame(1) && m_pDevice->IsLostFrame(2);
    }));
    // Marking the frames as lost does not release frame 3 by itself; it leaves together with frame
    // 4 when that one arrives.
    EXPECT_EQ(m_callback.Count(), 0u);
    m_profile.PushFrame(m_sim, 4, 4000);
    ASSERT_TRUE(QsWaitFor([&] { return m_callback.Count() >= 2; }));
    EXPECT_EQ(m_callback.Frames(), (std::vector<uint64_t>{3, 4}));
}

// Here both ends of the range are 0, so code that took a zero frame number to mean "no gap" would
// never ask for it.
TEST_F(CQsDeviceOrderTest, AGapOfFrameZeroAloneIsAskedFor)
{
    OpenAndStart();
    m_profile.KeepFrame(0, 0);
    m_profile.PushFrame(m_sim, 1, 1000);
    ASSERT_TRUE(QsWaitFor([&] { return m_callback.Count() >= 2; }));
    EXPECT_EQ(m_callback.Frames(), (std::vector<uint64_t>{0, 1}));
    ASSERT_FALSE(Refetches().empty());
    EXPECT_EQ(Refetches().front(), std::make_pair(0u, 0u));
}

TEST_F(CQsDeviceOrderTest, SameRangeIsNotSentAgainWithinTheGate)
{
    const unsigned int nOldGate = QsGetTimeouts().nReRequestGateMs.load();
    // Longer than the push loop below, which sleeps 8 * 10 = 80 ms in all, so its eight frames
    // should cause a single request.
    QsGetTimeouts().nReRequestGateMs = 200;
    // The sensor neither sends frame 1 again nor calls it lost: the gap stays.
    m_sim.SetCommandHandler(209, [](CQsSimSensor&, const SQsSimRequest&, std::vector<unsigned char>&) { return 0; });
    OpenAndStart();
    m_profile.PushFrame(m_sim, 0, 0);
    const auto tStart = std::chrono::steady_clock::now();
    for (uint32_t n = 2; n < 10; ++n) {
        m_profile.PushFrame(m_sim, n, 1000 * n);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_TRUE(QsWaitFor([&] { return m_sim.GetRequests(209).size() >= 1; }));
    const double dElapsedMs =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - tStart).count();
    // On a loaded machine the loop can outlast the gate, and a second request is then correct. The
    // count is therefore checked only while less than 180 of the 200 ms have passed.
    if (dElapsedMs < 180.0) {
        EXPECT_EQ(m_sim.GetRequests(209).size(), 1u);
    }
    // Lets the 200 ms gate run out, so that the arrival of frame 10 causes the second request.
    std::this_thread::sleep_for(std::chrono::milliseconds(250));
    m_profile.PushFrame(m_sim, 10, 10000);
    ASSERT_TRUE(QsWaitFor([&] { return m_sim.GetRequests(209).size() >= 2; }));
    for (const SQsSimRequest& r : m_sim.GetRequests(209)) {
        EXPECT_EQ(r.Word(0), 1u);
        EXPECT_EQ(r.Word(4), 1u);
    }
    // Frames 2 to 10 are held behind the missing frame 1.
    EXPECT_EQ(m_callback.Frames(), (std::vector<uint64_t>{0}));
    QsGetTimeouts().nReRequestGateMs = nOldGate;
}

TEST_F(CQsDeviceOrderTest, SwingTimeOutEndsAFinishedScan)
{
    OpenAndStart();
    ASSERT_NE(m_pStopSignal, nullptr);
    PushFrames(0, 3);
    // With frames 0 to 3 all delivered there is no gap, the condition under which the time-out may
    // end the scan.
    ASSERT_TRUE(QsWaitFor([&] { return m_callback.Count() >= 4; }));
    CQsLogCapture log;
    const uint32_t arrPayload[2] = {0x1234, 0}; // encoder, then the command word (12-byte push)
    // Length 4 sends the encoder word alone, which is reported as status 18; the 8-byte push
    // further down carries the command word too and is reported as status 23.
    m_sim.PushTyped(10002, reinterpret_cast<const unsigned char*>(arrPayload), 4);
    m_sim.PushTyped(10002, reinterpret_cast<const unsigned char*>(arrPayload), 4);
    // Both pushes are notified, although only the first is logged.
    ASSERT_TRUE(QsWaitFor([&] { return m_pNotify->CountStatus(18) == 2; }));
    EXPECT_EQ(m_pStopSignal->WaitSignal(0), QS_SIGNAL_SET);
    EXPECT_EQ(log.Count("receive keXilinxPushDataType_SwingTimeOut"), 1); // only the first of a run
    EXPECT_EQ(log.Count("Swing No Respond Encode 1234"), 1);
    const uint32_t arrCommand[2] = {0x1234, 1};
    // A push of another type has to come in between, or the next time-out would count as part of
    // the same run and not be logged.
    m_sim.PushTyped(1, nullptr, 0); // breaks the run
    m_sim.PushTyped(10002, reinterpret_cast<const unsigned char*>(arrCommand), 8);
    ASSERT_TRUE(QsWaitFor([&] { return m_pNotify->CountStatus(23) == 1; }));
    EXPECT_EQ(log.Count("Swing No Respond Encode 1234 Command 0001"), 1);
}

TEST_F(CQsDeviceOrderTest, SwingTimeOutWithAnOpenGapDoesNotEndTheScan)
{
    OpenAndStart();
    // The request is accepted but frame 2 is neither sent nor called lost, so the gap stays open
    // for the whole test.
    m_sim.SetCommandHandler(209, [](CQsSimSensor&, const SQsSimRequest&, std::vector<unsigned char>&) { return 0; });
    PushFrames(0, 1);
    m_profile.PushFrame(m_sim, 3, 3000);
    ASSERT_TRUE(QsWaitFor([&] { return m_callback.Count() >= 2; }));
    const uint32_t nEncoder = 7;
    m_sim.PushTyped(10002, reinterpret_cast<const unsigned char*>(&nEncoder), 4);
    // Waiting for the notification makes sure the push has reached the device before the signal is
    // read; otherwise the check below could pass too early.
    ASSERT_TRUE(QsWaitFor([&] { return m_pNotify->CountStatus(18) == 1; }));
    EXPECT_EQ(m_pStopSignal->WaitSignal(0), QS_SIGNAL_WAITING);
}

} // namespace

namespace {

class CQsTestListener : public IQsDeviceListener
{
public:
    void OnStopSignal(IQsDevice* pDevice) override
    {
        (void)pDevice;
        ++m_nStops;
    }
    // Atomic, so that the test can read the count whichever thread the callback runs on.
    std::atomic<int> m_nStops{0};
};

class CQsDeviceSwingScanTest : public CQsDeviceSimFixture
{
protected:
    void SetUp() override
    {
        CQsDeviceSimFixture::SetUp();
        SQsSimDeviceProfileParam param;
        param.bSwingScanMode1 = true;
        StartSensor(param);
    }
};

TEST_F(CQsDeviceSwingScanTest, EndAngleLineFiresTheStopSignalAndLaterLinesAreDropped)
{
    CQsLogCapture log;
    OpenAndStart();
    PushFrames(0, 2);
    const std::vector<unsigned char> vecEnd = CQsSimDeviceProfile::BuildLaserFrame(3, 3000, 0x10000);
    // The end-angle line goes out through the sensor directly, so the profile is given its copy
    // here and can answer if frame 3 is asked for again.
    m_profile.KeepFrame(3, 3000);
    m_sim.PushLaserFrame(vecEnd.data(), static_cast<uint32_t>(vecEnd.size()));
    PushFrames(4, 5);
    ASSERT_TRUE(QsWaitFor([&] { return m_pStopSignal->WaitSignal(0) == QS_SIGNAL_SET; }));
    // The signal may be set before frames 4 and 5 have been handled; the pause gives them time to
    // appear if they were wrongly delivered.
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    // The end-angle line itself is delivered, the lines after it are not.
    EXPECT_EQ(m_callback.Frames(), (std::vector<uint64_t>{0, 1, 2, 3}));
    EXPECT_TRUE(log.Contains("Recv Signal....", QS_LOG_WARNING));
}

TEST_F(CQsDeviceSwingScanTest, StopWithASwingMotorWindsDownThroughTheListener)
{
    CQsTestListener listener;
    ASSERT_EQ(OpenDevice(), 0);
    // Registered between open and start, which is why this test does not use OpenAndStart.
    m_pDevice->RegisterListener(&listener);
    ASSERT_EQ(m_pDevice->BeginGetAutoDetect(0, &m_callback, &m_pStopSignal), 0);
    ASSERT_EQ(m_pDevice->EndGetAutoDetect(), 0);
    // The listener has been called, exactly once, by the time the stop returns, and the signal
    // then reads as cancelled rather than set.
    EXPECT_EQ(listener.m_nStops.load(), 1);
    EXPECT_EQ(m_pStopSignal->WaitSignal(0), QS_SIGNAL_CANCELLED);
    // The application's post-stop work ends the wind-down; a waiter then returns at once.
    CQsLogCapture log;
    // The wait below blocks this thread, so the call that ends it must come from another one; the
    // 20 ms let the wait begin first.
    std::thread post([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        m_pDevice->PostEndAutoDetect();
    });
    m_pDevice->WaitAutoDetectFinish();
    post.join();
    EXPECT_FALSE(log.Contains("Wait Stop Signal Time Out"));
    // The wind-down is already over, so preparing the next scan succeeds without running into the
    // time-out.
    EXPECT_EQ(m_pDevice->PreAutoDetect(), 0);
    EXPECT_FALSE(log.Contains("Wait Stop Signal Time Out"));
    // The listener is a local of this test while the device belongs to the fixture, so the device
    // must let go of the pointer before the test returns.
    m_pDevice->RegisterListener(nullptr);
}

} // namespace
