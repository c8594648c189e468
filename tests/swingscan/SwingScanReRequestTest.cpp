// The re-requests (209) of a swing scan in scan mode 1 against a sensor that
// answers slowly or not at all: several are out at once, a reply that never
// comes costs only the frame it was for, and a late one costs nothing.
#include <algorithm>

#include "common/QsLogCapture.h"
#include "core/QsTimeouts.h"
#include "tests/device/DeviceSimFixture.h"

namespace {

class CQsSwingScanReRequestTest : public CQsDeviceSimFixture
{
protected:
    void SetUp() override
    {
        CQsDeviceSimFixture::SetUp();
        m_nSavedWaitMs = QsGetTimeouts().nReRequestWaitMs.load();
        m_nSavedTries = QsGetTimeouts().nReRequestTries.load();
        SQsSimDeviceProfileParam param;
        param.bSwingScanMode1 = true;
        StartSensor(param);
    }
    void TearDown() override
    {
        CQsDeviceSimFixture::TearDown();
        QsGetTimeouts().nReRequestWaitMs = m_nSavedWaitMs;
        QsGetTimeouts().nReRequestTries = m_nSavedTries;
    }
    /**
     * Pushes frames nFirst to nLast except those in vecHeld, which the sensor keeps for a 209,
     * and those in vecGone, which it no longer has.
     */
    void PushHolding(uint32_t nFirst, uint32_t nLast, const std::vector<uint32_t>& vecHeld,
                     const std::vector<uint32_t>& vecGone = {})
    {
        for (uint32_t n = nFirst; n <= nLast; ++n) {
            if (std::find(vecGone.begin(), vecGone.end(), n) != vecGone.end()) continue;
            if (std::find(vecHeld.begin(), vecHeld.end(), n) != vecHeld.end()) {
                m_profile.KeepFrame(n, 1000u * n);
            } else {
                m_profile.PushFrame(m_sim, n, 1000u * n);
            }
        }
    }
    /** How many 209 requests asked for exactly {nFirst, nLast}. */
    size_t RequestsFor(uint32_t nFirst, uint32_t nLast)
    {
        size_t n = 0;
        for (const SQsSimRequest& r : m_sim.GetRequests(209))
            n += (r.Word(0) == nFirst && r.Word(4) == nLast);
        return n;
    }
    static std::vector<uint64_t> Sequence(uint64_t nFirst, uint64_t nLast, std::vector<uint64_t> vecWithout = {})
    {
        std::vector<uint64_t> vec;
        for (uint64_t n = nFirst; n <= nLast; ++n)
            if (std::find(vecWithout.begin(), vecWithout.end(), n) == vecWithout.end()) vec.push_back(n);
        return vec;
    }
    /** The sweep ends: the scan finishes (its stop signal) once nothing is missing any more. */
    bool SweepEndFinishesTheScan()
    {
        const uint32_t nEncoder = 0;
        return QsWaitFor([&] {
            m_sim.PushTyped(10002, reinterpret_cast<const unsigned char*>(&nEncoder), 4);
            return m_pStopSignal->WaitSignal(10) == QS_SIGNAL_SET;
        });
    }

    unsigned int m_nSavedWaitMs = 0;
    unsigned int m_nSavedTries = 0;
};

} // namespace

TEST_F(CQsSwingScanReRequestTest, SeveralGapsOpenAtOnceAreAskedForTogetherAndDeliveredInOrder)
{
    // Each reply comes 300 ms after its request; the frames come at once. A host that waited for
    // each reply before the next request would have one reply at a time waiting in the sensor.
    QsGetTimeouts().nReRequestWaitMs = 3000;
    m_sim.SetReplyDelay(209, 300);
    OpenAndStart();
    const std::vector<uint32_t> vecHeld = {2, 5, 8, 11};
    PushHolding(0, 12, vecHeld);
    ASSERT_TRUE(QsWaitFor([&] { return m_callback.Count() >= 13; }));
    EXPECT_EQ(m_callback.Frames(), Sequence(0, 12));
    EXPECT_GE(m_sim.GetMostRepliesWaiting(), vecHeld.size());
    for (uint32_t n : vecHeld)
        EXPECT_EQ(RequestsFor(n, n), 1u) << "frame " << n;
    EXPECT_EQ(m_pDevice->GetReRequestGiveUpCount(), 0u);
    EXPECT_TRUE(SweepEndFinishesTheScan());
}

TEST_F(CQsSwingScanReRequestTest, AReRequestWithoutReplyLosesItsFrameOnlyAndNothingHangs)
{
    QsGetTimeouts().nReRequestWaitMs = 80;
    QsGetTimeouts().nReRequestTries = 2;
    CQsLogCapture log;
    // The request for frame 3 is never answered (nor its frame sent); frame 6 is re-sent as usual.
    SQsSimFault fault;
    fault.eKind = QS_SIM_FAULT_NO_REPLY;
    fault.nCommand = 209;
    fault.nTimes = 0;
    fault.fnMatch = [](const SQsSimRequest& r) { return r.Word(0) == 3; };
    m_sim.AddFault(fault);
    OpenAndStart();
    PushHolding(0, 9, {6}, {3});
    ASSERT_TRUE(QsWaitFor([&] { return m_callback.Count() >= 9; }));
    EXPECT_EQ(m_callback.Frames(), Sequence(0, 9, {3}));
    EXPECT_EQ(RequestsFor(3, 3), 2u) << "asked for on every try, then given up";
    EXPECT_EQ(m_pDevice->GetReRequestGiveUpCount(), 1u);
    EXPECT_TRUE(log.Contains("re-request of frames 3 to 3 failed -79997 after 2 tries (1 ranges)"));
    EXPECT_TRUE(log.Contains("Lose Laser Block (frames 3 to 3"));
    EXPECT_EQ(m_pDevice->GetFrameCacheCount(), 0u);
    // The scan goes on and ends as usual.
    PushHolding(10, 11, {});
    ASSERT_TRUE(QsWaitFor([&] { return m_callback.Count() >= 11; }));
    EXPECT_EQ(m_callback.Frames(), Sequence(0, 11, {3}));
    EXPECT_TRUE(SweepEndFinishesTheScan());
}

TEST_F(CQsSwingScanReRequestTest, RepliesLaterThanTheirWaitLoseNoFrameThatCame)
{
    // Every reply comes after the request gave up waiting; the frames themselves came in time.
    QsGetTimeouts().nReRequestWaitMs = 40;
    QsGetTimeouts().nReRequestTries = 2;
    m_sim.SetReplyDelay(209, 150);
    OpenAndStart();
    PushHolding(0, 9, {1, 4, 7});
    ASSERT_TRUE(QsWaitFor([&] { return m_callback.Count() >= 10; }));
    // Let the late replies come in after the requests ended.
    ASSERT_TRUE(QsWaitFor([&] { return m_sim.GetRequests(209).size() >= 3; }));
    std::this_thread::sleep_for(std::chrono::milliseconds(250));
    EXPECT_EQ(m_callback.Frames(), Sequence(0, 9));
    EXPECT_EQ(m_pDevice->GetReRequestGiveUpCount(), 0u);
    EXPECT_EQ(m_sim.GetRequests(209).size(), 3u) << "frames that came are not asked for again";
    PushHolding(10, 11, {});
    ASSERT_TRUE(QsWaitFor([&] { return m_callback.Count() >= 12; }));
    EXPECT_EQ(m_callback.Frames(), Sequence(0, 11));
}
