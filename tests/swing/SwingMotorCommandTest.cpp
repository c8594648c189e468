// The swing-motor service's message layer against the simulated motor board:
// command bytes, sequence numbers, retries, failing replies, status decoding
// and the idle wait.
#include <gtest/gtest.h>

#include <chrono>

#include "common/QsLogCapture.h"
#include "core/QsTimeouts.h"
#include "link/QsXilinxEyeCmdExecuter.h"
#include "services/QsXilinxDevSwingMotorDevice.h"
#include "sim/QsSimSensor.h"
#include "sim/QsSimSwingMotor.h"

namespace {

class CQsNullCallBack : public IQsXilinxDeviceTCPTransferCallBack
{
public:
    int OnTransData(const SQsEthernetProtocolData& data, IQsMemBlock* pBlock) override
    {
        (void)data;
        (void)pBlock;
        return 0;
    }
    void OnNotifyDeviceWorkStatus(EQsDeviceWorkStatus eStatus) override { (void)eStatus; }
};

using Swing = CQsXilinxDevSwingMotorDevice;

class CQsSwingCommandTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(QsCreateRandomMemPool(10.0, &m_pPool));
        m_sim.Registers().DefineU32(Swing::s_nRegIdentity, 0x1234);
        m_sim.Registers().DefineU32(Swing::s_nRegEnable, 1);
        m_sim.Registers().DefineU32(Swing::s_nRegScanMode, 1);
        m_board.Install(m_sim);
        ASSERT_TRUE(m_sim.Start("127.0.0.2", 0));
        ASSERT_TRUE(CQsXilinxEyeCmdExecuter::CreateInstance(nullptr, m_pPool, m_sim.GetAddress().c_str(), &m_callBack,
                                                            &m_pExec, m_sim.GetPort()));
        IQsSwingMotorDevice* pSwing = nullptr;
        ASSERT_TRUE(Swing::CreateInstance(m_pExec, nullptr, nullptr, &pSwing));
        m_pSwing = static_cast<Swing*>(pSwing);
    }
    void TearDown() override
    {
        QsSafeRelease(&m_pSwing);
        QsSafeRelease(&m_pExec);
        m_sim.Stop();
        QsSafeRelease(&m_pPool);
    }

    CQsSimSensor m_sim;
    CQsSimSwingMotor m_board;
    CQsNullCallBack m_callBack;
    IQsRandomMemBlockPool* m_pPool = nullptr;
    CQsXilinxEyeCmdExecuter* m_pExec = nullptr;
    Swing* m_pSwing = nullptr;
};

} // namespace

TEST(CQsSwingMessageTest, CommandBytesFollowTheTableRowAndTheValue)
{
    struct SCase
    {
        EQsSwingMotorCommand eCommand;
        unsigned int nValue;
        std::vector<unsigned char> vecExpected;
    };
    const SCase aCases[] = {
        {keSwingMotorCommand_SetStartAngle, 0x01020304u, {0, 0, 0, 0, 1, 0, 0x15, 0, 0x28, 0, 4, 3, 2, 1}},
        {keSwingMotorCommand_RotateToAngle, 450, {0, 0, 0, 0, 1, 0, 0x09, 0, 0x24, 0, 0xC2, 1, 0, 0}},
        {keSwingMotorCommand_QueryStatus, Swing::s_nNoValue, {0, 0, 0, 0, 0, 0, 0x0F, 0, 0, 0, 0, 0, 0, 0}},
        {keSwingMotorCommand_UpdateEnd, 0xBEEF, {0, 0, 0, 0, 1, 0, 0x32, 0, 0x4C, 0, 0xEF, 0xBE, 0, 0}},
        {keSwingMotorCommand_QueryMotorZero, 0, {0, 0, 0, 0, 0, 0, 0x4D, 0, 0, 0, 0, 0, 0, 0}},
    };
    for (const auto& c : aCases) {
        EXPECT_EQ(Swing::BuildCommandMessage(c.eCommand, c.nValue), c.vecExpected) << "command " << c.eCommand;
    }
    for (int i = 0; i < keSwingMotorCommand_Count; ++i) EXPECT_EQ(Swing::c_sSwingMotorCommand[i].nCommand, (uint32_t)i);
    EXPECT_TRUE(Swing::BuildCommandMessage(keSwingMotorCommand_Count, 0).empty());
}

TEST(CQsSwingMessageTest, DataMessageIsPaddedToAWholeWord)
{
    const unsigned char abyData[5] = {9, 8, 7, 6, 5};
    const auto vec = Swing::BuildDataMessage(keSwingMotorCommand_UpdateData, abyData, 5);
    ASSERT_EQ(vec.size(), 18u);
    EXPECT_EQ(vec[4], 1);
    EXPECT_EQ(vec[6], 0x31);
    EXPECT_EQ(vec[8], 0x4C);
    EXPECT_EQ(std::vector<unsigned char>(vec.begin() + 10, vec.end()),
              (std::vector<unsigned char>{9, 8, 7, 6, 5, 0, 0, 0}));
    EXPECT_EQ(Swing::BuildDataMessage(keSwingMotorCommand_UpdateData, abyData, 4).size(), 14u);
}

TEST(CQsSwingMessageTest, StatusWordDecodesInItsOrder)
{
    using St = Swing::_EQsSwingDeivceStatus;
    struct SCase
    {
        unsigned int nWord;
        int nExpected;
        int nState; ///< 0: left as it was
        const char* pszLog;
    };
    const SCase aCases[] = {
        {0x8000, 0, Swing::keSwingDeviceStatus_Idle, nullptr},
        {0xA000, 0, Swing::keSwingDeviceStatus_Moving, nullptr},
        {0xC000, 0, Swing::keSwingDeviceStatus_Moving, nullptr},
        {0x0004, Swing::s_nErrOther, 0, "Motor Driver Other Err 4"},
        {0x8004, Swing::s_nErrEncoder, Swing::keSwingDeviceStatus_Idle, "Encoder Error 8004"},
        {0x8008, Swing::s_nErrProtect, Swing::keSwingDeviceStatus_Idle, "Motor Driver Protect Err 8008"},
        {0x8210, Swing::s_nErrMotor, Swing::keSwingDeviceStatus_Idle, "Swing Motor Error 8210"},
        {0x9000, Swing::s_nErrOther, Swing::keSwingDeviceStatus_Idle, "Swing Motor Error 9000"},
    };
    for (const auto& c : aCases) {
        CQsLogCapture log;
        St eState = static_cast<St>(0);
        EXPECT_EQ(Swing::DecodeStatusWord(c.nWord, eState), c.nExpected) << std::hex << c.nWord;
        EXPECT_EQ(static_cast<int>(eState), c.nState) << std::hex << c.nWord;
        if (c.pszLog != nullptr) {
            EXPECT_TRUE(log.Contains(c.pszLog, QS_LOG_INFO)) << c.pszLog;
        }
    }
}

TEST_F(CQsSwingCommandTest, SequenceBytesAppearOnlyForBoardsAboveVersion15AndRunOn)
{
    // Before the version is known the board is treated as version 0: no sequence byte.
    EXPECT_EQ(m_pSwing->StopSwing(), 0);
    EXPECT_EQ(m_pSwing->Stop(), 0);
    ASSERT_EQ(m_board.Messages(0x11).size(), 1u);
    EXPECT_EQ(m_board.Messages(0x11)[0].bySequence, 0);
    EXPECT_EQ(m_pSwing->ReadBoardVersion(), 20);
    m_board.ClearMessages();
    // Counter: 1 (stop), 2 (version), so the next numbers are 3, 4.
    EXPECT_EQ(m_pSwing->Stop(), 0);
    EXPECT_EQ(m_pSwing->RotateToStart(false), 0);
    const auto vec = m_board.Messages();
    ASSERT_EQ(vec.size(), 2u);
    EXPECT_EQ(vec[0].byCode, 0x11);
    EXPECT_EQ(vec[0].bySequence, 3);
    EXPECT_EQ(vec[1].byCode, 0x17);
    EXPECT_EQ(vec[1].bySequence, 4);
    EXPECT_EQ(vec[1].byFlag, 1);
    EXPECT_EQ(vec[1].nValue, 0u) << "no value: the value bytes stay zero";
}

TEST_F(CQsSwingCommandTest, SequenceWrapsFrom254To1)
{
    ASSERT_EQ(m_pSwing->ReadBoardVersion(), 20); // uses number 1
    for (int i = 0; i < 253; ++i) ASSERT_EQ(m_pSwing->Stop(), 0);
    m_board.ClearMessages();
    ASSERT_EQ(m_pSwing->Stop(), 0);
    ASSERT_EQ(m_pSwing->Stop(), 0);
    const auto vec = m_board.Messages();
    ASSERT_EQ(vec.size(), 2u);
    EXPECT_EQ(vec[0].bySequence, 1);
    EXPECT_EQ(vec[1].bySequence, 2);
}

TEST_F(CQsSwingCommandTest, RetriesRepeatTheSameBytesAndAFailingBoardAdvancesTheCounterByThree)
{
    ASSERT_EQ(m_pSwing->ReadBoardVersion(), 20);
    m_board.ClearMessages();
    m_board.FailCode(0x11, 0x55, 2);
    EXPECT_EQ(m_pSwing->Stop(), 0) << "the third attempt succeeds";
    auto vec = m_board.Messages(0x11);
    ASSERT_EQ(vec.size(), 3u);
    for (const auto& m : vec) EXPECT_EQ(m.vecBytes, vec[0].vecBytes);
    EXPECT_EQ(vec[0].bySequence, 2);

    m_board.ClearMessages();
    m_board.FailCode(0x11, 0x66, 3);
    EXPECT_NE(m_pSwing->Stop(), 0);
    vec = m_board.Messages(0x11);
    ASSERT_EQ(vec.size(), 3u);
    EXPECT_EQ(vec[0].bySequence, 5);

    m_board.ClearMessages();
    EXPECT_EQ(m_pSwing->Stop(), 0) << "the next command starts a fresh cycle";
    ASSERT_EQ(m_board.Messages(0x11).size(), 1u);
    EXPECT_EQ(m_board.Messages(0x11)[0].bySequence, 8);
}

TEST_F(CQsSwingCommandTest, AFailingRequestYieldsZeroAndItsStatus)
{
    m_board.FailCode(0x24, 0x77, 3);
    EXPECT_EQ(m_pSwing->ReadBoardVersion(), 0);
    int nStatus = 0;
    EXPECT_EQ(m_pSwing->_RequestCommand(keSwingMotorCommand_GetPulseScale, Swing::s_nNoValue, &nStatus), 360u);
    EXPECT_EQ(nStatus, 0);
    m_board.FailCode(0x20, 0x77, 3);
    EXPECT_EQ(m_pSwing->_RequestCommand(keSwingMotorCommand_GetPulseScale, Swing::s_nNoValue, &nStatus), 0u);
    EXPECT_NE(nStatus, 0);
}

TEST_F(CQsSwingCommandTest, ShortReplyCarriesNoValue)
{
    SQsSimFault fault;
    fault.eKind = QS_SIM_FAULT_WRONG_SIZE;
    fault.nCommand = CQsSimSwingMotor::s_nCustomMsg;
    fault.nParam = -2;
    fault.nTimes = 1;
    m_sim.AddFault(fault);
    int nStatus = -1;
    const unsigned int nValue = m_pSwing->_RequestCommand(keSwingMotorCommand_GetPulseScale, Swing::s_nNoValue, &nStatus);
    if (nStatus == 0) {
        EXPECT_EQ(nValue, 0u) << "a reply shorter than one word";
    }
}

TEST_F(CQsSwingCommandTest, IdleWaitReturnsOnceTheMotorStops)
{
    m_board.SetStatusSequence({0xA000, 0xC000, 0x8000});
    EXPECT_EQ(m_pSwing->WaitIdleStatus(), 0);
    EXPECT_EQ(m_board.Messages(0x0F).size(), 3u);
}

TEST_F(CQsSwingCommandTest, IdleWaitGivesUpOnABusyMotorAndPassesStatusErrors)
{
    m_board.SetStatusSequence({0xA000});
    const auto tp = std::chrono::steady_clock::now();
    EXPECT_EQ(m_pSwing->WaitIdleStatus(), Swing::s_nErrNotIdle);
    const auto nMs =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - tp).count();
    EXPECT_GE(nMs, static_cast<long long>(QsGetTimeouts().nSwingIdleWaitMs.load()));
    EXPECT_GE(m_board.Messages(0x0F).size(), 2u);

    m_board.SetStatusSequence({0xA000, 0x8008});
    EXPECT_EQ(m_pSwing->WaitIdleStatus(), Swing::s_nErrProtect);
}

TEST_F(CQsSwingCommandTest, RotateToStartWaitsForIdle)
{
    m_board.SetStatusSequence({0xA000, 0x8000});
    EXPECT_EQ(m_pSwing->RotateToStart(true), 0);
    const auto vec = m_board.Messages();
    ASSERT_GE(vec.size(), 3u);
    EXPECT_EQ(vec[0].byCode, 0x17);
    EXPECT_EQ(vec[1].byCode, 0x0F);
    EXPECT_EQ(vec.back().byCode, 0x0F);
}
