// A swing scan in scan mode 1 whose consumer falls behind the link: the
// frames in order wait in the link, not in the ordering cache, and every one
// is delivered in order once the consumer goes on.
#include <atomic>

#include "core/QsTimeouts.h"
#include "tests/device/DeviceSimFixture.h"

namespace {

class CQsSwingScanBackPressureTest : public CQsDeviceSimFixture
{
protected:
    void SetUp() override
    {
        CQsDeviceSimFixture::SetUp();
        m_nSavedRoomMs = QsGetTimeouts().nPushRoomWaitMs.load();
        SQsSimDeviceProfileParam param;
        param.bSwingScanMode1 = true;
        StartSensor(param);
    }
    void TearDown() override
    {
        m_bRelease = true;
        CQsDeviceSimFixture::TearDown();
        QsGetTimeouts().nPushRoomWaitMs = m_nSavedRoomMs;
    }
    std::atomic<bool> m_bRelease{false};
    unsigned int m_nSavedRoomMs = 0;
};

} // namespace

TEST_F(CQsSwingScanBackPressureTest, AConsumerBehindTheLinkLeavesTheFramesInTheLink)
{
    QsGetTimeouts().nPushRoomWaitMs = 3000;
    m_callback.m_fnHook = [this](IQsDataBlock*) {
        while (!m_bRelease.load()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    };
    OpenAndStart();
    const uint32_t nFrames = CQsXilinxTessilDevice::s_nPushQueueLimit + 200;
    PushFrames(0, nFrames - 1);
    // The push queue fills up (one block more is with the stalled consumer); nothing in order is cached.
    ASSERT_TRUE(QsWaitFor([&] { return m_callback.Count() == 1; }));
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(m_pDevice->GetFrameCacheCount(), 0u);
    m_bRelease = true;
    ASSERT_TRUE(QsWaitFor([&] { return m_callback.Count() >= nFrames; }, 10000));
    const std::vector<uint64_t> vecFrames = m_callback.Frames();
    for (uint32_t n = 0; n < nFrames; ++n) ASSERT_EQ(vecFrames[n], n);
    EXPECT_EQ(m_pDevice->GetFrameCacheDropCount(), 0u);
    EXPECT_EQ(m_pDevice->GetPushDropCount(), 0u);
}
