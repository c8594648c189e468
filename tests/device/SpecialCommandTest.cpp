// Special commands (message 100, {u32 sub, value}) from a device object to
// the simulated sensor: the bytes on the wire, the value kept and answered,
// the sensor's refusal passed through, a reply of the wrong size refused, and
// the project type choosing which table a number belongs to.
#include "tests/device/DeviceSimFixture.h"

#include "device/QsSpecialCommandUtils.h"
#include "sim/QsSimSpecialCommands.h"

namespace {

constexpr int QS_SENSOR_REFUSES = 0x121;

class CQsSpecialCommandTest : public CQsDeviceSimFixture
{
protected:
    void SetUp() override
    {
        CQsDeviceSimFixture::SetUp();
        // Two functions that use the same numbers with other sizes.
        m_special.SetTable(2, {{4, 5, 8, {}}, {23, 24, 4, {}}, {0, 22, 12, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}},
                               {1, 0, 0, {}}});
        m_special.SetTable(4, {{4, 5, 4, {}}});
        m_special.Install(m_sim);
        StartSensor();
        m_sim.Registers().WriteU32(CQsSimSpecialCommands::s_nProjectTypeRegister, 2);
        ASSERT_EQ(OpenDevice(), 0);
        m_sim.ClearRequests();
    }

    CQsSimSpecialCommands m_special;
};

TEST_F(CQsSpecialCommandTest, SendPutsSubThenValueOnTheWireAndTheSensorKeepsIt)
{
    const double dHeight = 12.5;
    ASSERT_EQ(QsSpecialCommandUtils::SendValue(m_pDevice, 4, dHeight), 0);
    const std::vector<SQsSimRequest> vecSent = m_sim.GetRequests(100);
    ASSERT_EQ(vecSent.size(), 1u);
    std::vector<unsigned char> vecExpected(12);
    const uint32_t nSub = 4;
    std::memcpy(vecExpected.data(), &nSub, 4);
    std::memcpy(vecExpected.data() + 4, &dHeight, 8);
    EXPECT_EQ(vecSent[0].vecPayload, vecExpected);

    double dBack = 0.0;
    ASSERT_EQ(QsSpecialCommandUtils::GetValue(m_pDevice, 5, dBack), 0);
    EXPECT_EQ(dBack, 12.5);
    EXPECT_EQ(m_sim.GetRequests(100).back().vecPayload.size(), 4u) << "a get sends the sub number alone";

    // A send-only sub-command without value.
    EXPECT_EQ(QsSpecialCommandUtils::SendSpecialCommand(m_pDevice, 1, nullptr, 0), 0);
    EXPECT_EQ(m_special.Received(1).size(), 1u);
}

TEST_F(CQsSpecialCommandTest, GetTakesOnlyAReplyOfTheAskedSize)
{
    unsigned char arrResult[12] = {};
    ASSERT_EQ(QsSpecialCommandUtils::GetSpecialCommand(m_pDevice, 22, arrResult, 12), 0);
    EXPECT_EQ(arrResult[0], 1);
    EXPECT_EQ(arrResult[11], 12);

    // Asking for fewer or more bytes than the sensor answers: refused, buffer untouched.
    for (unsigned int nAsk : {8u, 16u}) {
        std::vector<unsigned char> vecBuffer(nAsk, 0xEE);
        EXPECT_EQ(QsSpecialCommandUtils::GetSpecialCommand(m_pDevice, 22, vecBuffer.data(), nAsk), -79929) << nAsk;
        EXPECT_EQ(vecBuffer, std::vector<unsigned char>(nAsk, 0xEE)) << nAsk;
    }
    // A value type of the wrong size keeps the caller's member.
    uint32_t nMember = 77;
    SQsSimFault fault;
    fault.eKind = QS_SIM_FAULT_WRONG_SIZE;
    fault.nCommand = 100;
    fault.nParam = 2;
    m_sim.AddFault(fault);
    EXPECT_EQ(QsSpecialCommandUtils::GetValue(m_pDevice, 24, nMember), -79929);
    EXPECT_EQ(nMember, 77u);
}

TEST_F(CQsSpecialCommandTest, SensorRefusalIsPassedThroughAndNothingIsStored)
{
    SQsSimFault fault;
    fault.eKind = QS_SIM_FAULT_ERROR_CODE;
    fault.nCommand = 100;
    fault.nTimes = 2;
    fault.nParam = QS_SENSOR_REFUSES;
    m_sim.AddFault(fault);
    uint32_t nValue = 9;
    EXPECT_EQ(QsSpecialCommandUtils::SendValue(m_pDevice, 23, nValue), QS_SENSOR_REFUSES);
    nValue = 5;
    EXPECT_EQ(QsSpecialCommandUtils::GetValue(m_pDevice, 24, nValue), QS_SENSOR_REFUSES);
    EXPECT_EQ(nValue, 5u);
    // An unknown number, or a value of the wrong size, is the sensor's own refusal.
    EXPECT_EQ(QsSpecialCommandUtils::SendValue(m_pDevice, 99, nValue), CQsSimSensor::s_nErrUnknownCommand);
    EXPECT_EQ(QsSpecialCommandUtils::SendValue(m_pDevice, 23, 1.0), CQsSimSensor::s_nErrBadLength);
}

TEST_F(CQsSpecialCommandTest, ProjectTypePicksTheTable)
{
    m_sim.Registers().WriteU32(CQsSimSpecialCommands::s_nProjectTypeRegister, 4);
    EXPECT_EQ(QsSpecialCommandUtils::SendValue(m_pDevice, 4, 2.0), CQsSimSensor::s_nErrBadLength);
    EXPECT_EQ(QsSpecialCommandUtils::SendValue(m_pDevice, 4, 2.0f), 0);
    EXPECT_EQ(m_special.Value<float>(4, 4), 2.0f);
    EXPECT_EQ(m_special.Value<double>(2, 4), 0.0) << "the other function's value is its own";
}

TEST_F(CQsSpecialCommandTest, BadArgumentsSendNothing)
{
    unsigned char by = 0;
    EXPECT_EQ(QsSpecialCommandUtils::SendSpecialCommand(nullptr, 4, &by, 1), -59998);
    EXPECT_EQ(QsSpecialCommandUtils::SendSpecialCommand(m_pDevice, 4, nullptr, 8), -59998);
    EXPECT_EQ(QsSpecialCommandUtils::GetSpecialCommand(m_pDevice, 5, nullptr, 8), -59998);
    EXPECT_EQ(QsSpecialCommandUtils::GetSpecialCommand(nullptr, 5, &by, 1), -59998);
    EXPECT_TRUE(m_sim.GetRequests(100).empty());
}

} // namespace
