// The device data-area self-test against the simulated sensor: a good one,
// one that corrupts a chunk on its way back, one that refuses a transfer.
#include <gtest/gtest.h>

#include "core/QsDeviceInterface.h"
#include "services/QsTestFactory.h"
#include "sim/QsSimDataCorrupter.h"
#include "tests/recording/RecordingSimFixture.h"

#include "QsDxSDK.h"
#include "QsGlobalSetting.h"

namespace {

constexpr uint32_t s_nArea1 = 0x400A9C00u;
constexpr uint32_t s_nArea3 = 0x48001000u;
constexpr uint32_t s_nCmdWriteData = 13;

class CQsTestEyeTest : public CQsRecordingSimTest
{
protected:
    void SetUp() override
    {
        CQsRecordingSimTest::SetUp();
        ASSERT_NE(m_hDevice, nullptr);
        auto* pFactory = static_cast<IQsTestFactory*>(QsGlobalSetting::GetSetting()->pTestFactory);
        ASSERT_NE(pFactory, nullptr);
        ASSERT_TRUE(pFactory->QueryTestEye(m_spEye.Receive()));
        CQsAutoRelease<IQsTestEye> spAgain;
        ASSERT_TRUE(pFactory->QueryTestEye(spAgain.Receive()));
        EXPECT_EQ(spAgain.Get(), m_spEye.Get());
        CQsAutoRelease<IQsDevice> spDevice(static_cast<IQsDevice*>(QsDx_QueryHandle(m_hDevice)));
        auto* pEye = dynamic_cast<IQsEyeDevice*>(spDevice.Get());
        ASSERT_NE(pEye, nullptr);
        EXPECT_EQ(m_spEye->TestStandardFun(), -79995); // nothing attached yet
        m_spEye->AttachDevice(pEye);
    }
    void TearDown() override
    {
        m_spEye.Reset();
        CQsRecordingSimTest::TearDown();
    }

    CQsAutoRelease<IQsTestEye> m_spEye;
};

TEST_F(CQsTestEyeTest, GoodSensorPasses)
{
    EXPECT_EQ(m_spEye->TestStandardFun(), 0);
    std::vector<unsigned char> vecWant(108);
    for (size_t n = 0; n < vecWant.size(); ++n) vecWant[n] = static_cast<unsigned char>(n);
    EXPECT_EQ(m_sim.Store().GetArea(s_nArea1), vecWant);
    m_spEye->DetachDevice(); // keeps the device
    EXPECT_EQ(m_spEye->TestKernelFun(), 0);
    EXPECT_EQ(m_sim.Store().GetArea(s_nArea3).size(), 262144u);
}

TEST_F(CQsTestEyeTest, CorruptedChunkIsAMismatch)
{
    QsSimDataCorrupter::CorruptReadChunk(m_sim, s_nArea3, 2);
    EXPECT_EQ(m_spEye->TestKernelFun(), -79956);
    QsSimDataCorrupter::CorruptReadChunk(m_sim, s_nArea1, 0);
    EXPECT_EQ(m_spEye->TestStandardFun(), -79956);
    QsSimDataCorrupter::Restore(m_sim);
    EXPECT_EQ(m_spEye->TestStandardFun(), 0);
}

TEST_F(CQsTestEyeTest, FirstFailingTransferStatusIsReturned)
{
    SQsSimFault fault;
    fault.eKind = QS_SIM_FAULT_ERROR_CODE;
    fault.nCommand = s_nCmdWriteData;
    fault.nSkip = 1; // the begin phase goes through, the first chunk is refused
    fault.nParam = 0x55;
    m_sim.AddFault(fault);
    EXPECT_EQ(m_spEye->TestStandardFun(), 0x55);
}

} // namespace
