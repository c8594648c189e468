// The swing-motor service's message layer against the simulated motor board:
// command bytes, sequence numbers, retries, failing replies, status decoding
// and the idle wait.
#include <gtest/gtest.h>

#include <chrono>

#include "common/QsLogCapture.h"
#include "core/QsTimeouts.h"
#include "tests/swing/SwingSimFixture.h"

using Swing = CQsXilinxDevSwingMotorDevice;

// SetUp clears the board's message log after the open, so a test sees only the commands it causes
// itself and not those of the motor's start.
class CQsSwingCommandTest : public CQsSwingSimFixture
{
protected:
    void SetUp() override
    {
        CQsSwingSimFixture::SetUp();
        OpenDevice();
        ASSERT_NE(m_pSwing, nullptr);
        Board().ClearMessages();
    }
    /** The sequence byte the next message carries (one EnableFlash spends it). */
    uint8_t NextSequence()
    {
        // Clears the log and sends a real command, so a caller that counts messages has to clear
        // the log again afterwards.
        Board().ClearMessages();
        EXPECT_EQ(m_pSwing->EnableFlash(1), 0);
        const auto vec = Board().Messages();
        // The numbers run from 1 to 254: after 253 comes 254, and after 254 the sum 255 is
        // replaced by 1. The result is 0 when no message was recorded.
        return vec.empty() ? 0 : static_cast<uint8_t>(vec.back().bySequence + 1 == 255 ? 1 : vec.back().bySequence + 1);
    }
};

TEST(CQsSwingMessageTest, CommandBytesFollowTheTableRowAndTheValue)
{
    // The messages are 14 bytes long. In these rows byte 4 is 1 for the commands that set
    // something and 0 for the queries, byte 6 is the command code, and the value follows from byte
    // 10 with its lowest byte first: 450 is 0x01C2 and goes out as C2 01 00 00.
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
    // The table is indexed by the enum, so each row has to stand at the place of its own command.
    // A row inserted out of order would send the code of another command. The count itself is no
    // command and yields an empty message.
    for (int i = 0; i < keSwingMotorCommand_Count; ++i) EXPECT_EQ(Swing::c_sSwingMotorCommand[i].nCommand, (uint32_t)i);
    EXPECT_TRUE(Swing::BuildCommandMessage(keSwingMotorCommand_Count, 0).empty());
}

TEST(CQsSwingMessageTest, DataMessageIsPaddedToAWholeWord)
{
    const unsigned char abyData[5] = {9, 8, 7, 6, 5};
    const auto vec = Swing::BuildDataMessage(keSwingMotorCommand_UpdateData, abyData, 5);
    // Ten bytes of header and five of data, filled up with zeros to eight, make 18. Four bytes are
    // a whole word already and get no padding, which gives 14.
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
    // The bit 0x8000 marks the driver as ready and is looked at first. The same 0x0004 is an
    // encoder error with it and an unspecific driver error without it, and only in the second case
    // is the state left untouched.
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
        // A value that none of the decoded states uses here, so an untouched state can be told
        // from Idle and Moving.
        St eState = static_cast<St>(0);
        EXPECT_EQ(Swing::DecodeStatusWord(c.nWord, eState), c.nExpected) << std::hex << c.nWord;
        EXPECT_EQ(static_cast<int>(eState), c.nState) << std::hex << c.nWord;
        if (c.pszLog != nullptr) {
            EXPECT_TRUE(log.Contains(c.pszLog, QS_LOG_INFO)) << c.pszLog;
        }
    }
}

TEST(CQsSwingMessageTest, CoverStatusDecodesByBoardFamily)
{
    using St = Swing::_EQsSwingDeivceStatus;
    // The same bits mean different things by version. Boards 212, 299, 316 and 399 show movement
    // at 0x4000 and have cover faults, which leave the state at Moving. Boards 20, 211, 300 and
    // 400 show movement at 0x2000, ignore the fault bits of the others and report encoder,
    // protection and motor errors with the state at Idle.
    struct SCase
    {
        int nVersion;
        unsigned int nWord;
        int nExpected;
        int nState;
    };
    const SCase aCases[] = {
        {212, 0x0000, 0, Swing::keSwingDeviceStatus_Idle},
        {212, 0x4000, 0, Swing::keSwingDeviceStatus_Moving},
        {212, 0x0100, -79907, Swing::keSwingDeviceStatus_Moving},
        {316, 0x1001, -79901, Swing::keSwingDeviceStatus_Moving},
        {399, 0x1008, -79898, Swing::keSwingDeviceStatus_Moving},
        {299, 0x100F, -79902, Swing::keSwingDeviceStatus_Moving},
        {211, 0x0100, 0, Swing::keSwingDeviceStatus_Idle}, // an older board: no swing bit is set
        {211, 0x2000, 0, Swing::keSwingDeviceStatus_Moving},
        {20, 0x0004, Swing::s_nErrEncoder, Swing::keSwingDeviceStatus_Idle}, // no driver-ready test
        {300, 0x0008, Swing::s_nErrProtect, Swing::keSwingDeviceStatus_Idle},
        {400, 0x0010, Swing::s_nErrMotor, Swing::keSwingDeviceStatus_Idle},
        {20, 0x1000, 0, Swing::keSwingDeviceStatus_Idle},
    };
    for (const auto& c : aCases) {
        St eState = static_cast<St>(0);
        EXPECT_EQ(Swing::DecodeCoverStatusWord(c.nVersion, c.nWord, eState), c.nExpected)
            << c.nVersion << " " << std::hex << c.nWord;
        EXPECT_EQ(static_cast<int>(eState), c.nState) << c.nVersion << " " << std::hex << c.nWord;
    }
}

TEST(CQsSwingMessageTest, CoverFaultRepliesMapToTheirCodes)
{
    // The direction matters for 0x80, which has one code for closing and another for opening. With
    // 0x1000 set, a single low bit has its own code, such as 2 for -79900 and 4 for -79899, while
    // a mixture such as 0xA gives -79902.
    struct SCase
    {
        unsigned int nReply;
        bool bClose;
        int nExpected;
    };
    const SCase aCases[] = {
        {0x1, true, -79908},    {0x100, false, -79907}, {0x200, true, -79906}, {0x80, false, -79905},
        {0x80, true, -79904},   {0x4000, true, -79903}, {0x1002, true, -79900}, {0x1004, false, -79899},
        {0x100A, true, -79902}, {0x7, true, 0},         {0x1010, false, 0},
    };
    for (const auto& c : aCases) {
        EXPECT_EQ(Swing::MapCoverFault(c.nReply, c.bClose, 0), c.nExpected) << std::hex << c.nReply;
    }
    EXPECT_EQ(Swing::MapCoverFault(0x7, true, -69993), -69993) << "an unknown reply keeps the exchange's status";
}

TEST(CQsSwingMessageTest, PositionRepliesConvertByBoardVersion)
{
    // ConvertPosition gives whole tenths of a degree and ConvertAngle gives degrees. Where the
    // board counts in hundredths, 1234 becomes 123 tenths, but the angle keeps the last digit as
    // 12.34. The rows stand on both sides of each version limit: 18 and 19, 209 and 210, 299 and
    // 300, 307 and 308, 399 and 400.
    struct SCase
    {
        int nVersion;
        unsigned int nRaw;
        int nTenths;
        float fDegrees;
    };
    const SCase aCases[] = {
        {18, 4096, 1800, 180.0f},  // a quarter turn of 16384 counts, x 20
        {18, 1, 0, 0.0f},          // 0.44 rounds to 0
        {18, 2, 1, 0.1f},          // 0.88 rounds to 1
        {19, 1234, 1234, 123.4f},
        {209, 1234, 1234, 123.4f},
        {210, 1234, 123, 12.34f},  // hundredths
        {299, 1234, 123, 12.34f},
        {300, 1234, 1234, 123.4f},
        {307, 1234, 1234, 123.4f},
        {308, 1234, 123, 12.34f},
        {399, 1234, 123, 12.34f},
        {400, 1234, 1234, 123.4f},
        {20, 0xFFFFFFF6u, -10, -1.0f}, // left of the zero
    };
    for (const auto& c : aCases) {
        EXPECT_EQ(Swing::ConvertPosition(c.nVersion, c.nRaw), c.nTenths) << c.nVersion << " " << c.nRaw;
        EXPECT_FLOAT_EQ(Swing::ConvertAngle(c.nVersion, c.nRaw), c.fDegrees) << c.nVersion << " " << c.nRaw;
        // Leaves out the rows with 0, 1 and -10 tenths. The raw numbers need not be equal: 123
        // tenths on a board with hundredths may be encoded as 1230 instead of 1234, and both
        // convert back to 123.
        if (c.nTenths > 2) {
            // The simulated board encodes the same way.
            EXPECT_EQ(Swing::ConvertPosition(c.nVersion, CQsSimSwingMotor::EncodePosition(c.nVersion, c.nTenths)),
                      c.nTenths);
        }
    }
}

TEST_F(CQsSwingCommandTest, SequenceNumbersRunOnAndWrapFrom254To1)
{
    uint8_t bySeq = NextSequence();
    ASSERT_NE(bySeq, 0) << "a board of version 20 numbers its messages";
    Board().ClearMessages();
    ASSERT_EQ(m_pSwing->EnableFlash(0), 0);
    ASSERT_EQ(m_pSwing->EnableFlash(1), 0);
    auto vec = Board().Messages();
    ASSERT_EQ(vec.size(), 2u);
    EXPECT_EQ(vec[0].bySequence, bySeq);
    EXPECT_EQ(vec[1].bySequence, bySeq == 254 ? 1 : bySeq + 1);
    EXPECT_EQ(vec[0].byCode, 0x28);
    EXPECT_EQ(vec[1].byCode, 0x27);
    EXPECT_EQ(vec[1].nValue, 0u) << "no value: the value bytes stay zero";

    // Spends one command after another until the next one will carry 254. Every number up to there
    // comes round in turn, so the loop ends.
    bySeq = NextSequence();
    while (bySeq != 254) bySeq = NextSequence();
    Board().ClearMessages();
    ASSERT_EQ(m_pSwing->EnableFlash(1), 0);
    ASSERT_EQ(m_pSwing->EnableFlash(1), 0);
    vec = Board().Messages();
    ASSERT_EQ(vec.size(), 2u);
    EXPECT_EQ(vec[0].bySequence, 254);
    EXPECT_EQ(vec[1].bySequence, 1);
}

TEST_F(CQsSwingCommandTest, RetriesRepeatTheSameBytesAndAFailingBoardAdvancesTheCounterByThree)
{
    const uint8_t bySeq = NextSequence();
    Board().ClearMessages();
    // Two failing replies and a good one fit into the three attempts of a single command. The
    // retries send identical bytes, sequence number included.
    Board().FailCode(0x27, 0x55, 2);
    EXPECT_EQ(m_pSwing->EnableFlash(1), 0) << "the third attempt succeeds";
    auto vec = Board().Messages(0x27);
    ASSERT_EQ(vec.size(), 3u);
    for (const auto& m : vec) EXPECT_EQ(m.vecBytes, vec[0].vecBytes);
    EXPECT_EQ(vec[0].bySequence, bySeq);

    Board().ClearMessages();
    Board().FailCode(0x27, 0x66, 3);
    EXPECT_NE(m_pSwing->EnableFlash(1), 0);
    EXPECT_EQ(Board().Messages(0x27).size(), 3u);

    Board().ClearMessages();
    EXPECT_EQ(m_pSwing->EnableFlash(1), 0) << "the next command starts a fresh cycle";
    ASSERT_EQ(Board().Messages(0x27).size(), 1u);
    // Each attempt moves the counter on, although the retries repeat the number of the first.
    // Three attempts of the first command and three of the failed one make bySeq + 6. The plain
    // sum holds as long as bySeq is at most 248, below the wrap at 254.
    EXPECT_EQ(Board().Messages(0x27)[0].bySequence, static_cast<uint8_t>(bySeq + 6));
}

TEST_F(CQsSwingCommandTest, AFailingRequestYieldsZeroAndItsStatus)
{
    EXPECT_EQ(m_pSwing->GetSwingVersionCode(), 20);
    // The version code is asked from the board at each call, so a failing request shows at once,
    // even though the start had read 20.
    Board().FailCode(0x24, 0x77, 3);
    EXPECT_EQ(m_pSwing->GetSwingVersionCode(), 0);
    int nStatus = 0;
    EXPECT_EQ(m_pSwing->_RequestCommand(keSwingMotorCommand_GetPulseScale, Swing::s_nNoValue, &nStatus), 360u);
    EXPECT_EQ(nStatus, 0);
    Board().FailCode(0x20, 0x77, 3);
    // The value is 0 on failure, so callers have to look at the status before they use it.
    EXPECT_EQ(m_pSwing->_RequestCommand(keSwingMotorCommand_GetPulseScale, Swing::s_nNoValue, &nStatus), 0u);
    EXPECT_NE(nStatus, 0);
}

TEST_F(CQsSwingCommandTest, AReplyWithoutItsValueWordIsAFailedAttempt)
{
    // A short reply counts as a failed attempt. One short reply costs two attempts and two cost
    // three, both with the right value in the end. Three leave no attempt over, and the size error
    // comes out with the value 0.
    struct SCase
    {
        int nCut;        ///< bytes cut from the 4-byte reply
        uint32_t nTimes; ///< replies that come short
        unsigned int nValue;
        int nStatus;
        size_t nAttempts;
    };
    const SCase aCases[] = {
        {1, 1, 360, 0, 2},                           // the retry gets the whole word
        {4, 2, 360, 0, 3},                           // an empty reply twice
        {2, 3, 0, Swing::s_nErrReplySize, 3},        // never a whole word
    };
    for (const auto& c : aCases) {
        SCOPED_TRACE(c.nCut);
        SQsSimFault fault;
        fault.eKind = QS_SIM_FAULT_WRONG_SIZE;
        fault.nCommand = CQsSimSwingMotor::s_nCustomMsg;
        // A negative parameter shortens the reply by that many bytes.
        fault.nParam = -c.nCut;
        fault.nTimes = c.nTimes;
        m_sim.AddFault(fault);
        Board().ClearMessages();
        int nStatus = 1;
        EXPECT_EQ(m_pSwing->_RequestCommand(keSwingMotorCommand_GetPulseScale, Swing::s_nNoValue, &nStatus), c.nValue);
        EXPECT_EQ(nStatus, c.nStatus);
        EXPECT_EQ(Board().Messages(0x20).size(), c.nAttempts);
    }
}

TEST_F(CQsSwingCommandTest, IdleWaitReturnsOnceTheMotorStops)
{
    // One word is used up per status request, and the last one is repeated from then on. Movement
    // shows in either of two bits, 0x2000 or 0x4000, so the wait has to poll past both before
    // 0x8000 alone ends it.
    Board().SetStatusSequence({0xA000, 0xC000, 0x8000});
    EXPECT_EQ(m_pSwing->WaitIdleStatus(), 0);
    EXPECT_EQ(Board().Messages(0x0F).size(), 3u);
}

TEST_F(CQsSwingCommandTest, IdleWaitGivesUpOnABusyMotorAndPassesStatusErrors)
{
    Board().SetStatusSequence({0xA000});
    const auto tp = std::chrono::steady_clock::now();
    EXPECT_EQ(m_pSwing->WaitIdleStatus(), Swing::s_nErrNotIdle);
    const auto nMs =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - tp).count();
    // The limit is read from the adjustable timeouts and not written as a number, so the check
    // follows whatever the fixture has set.
    EXPECT_GE(nMs, static_cast<long long>(QsGetTimeouts().nSwingIdleWaitMs.load()));
    EXPECT_GE(Board().Messages(0x0F).size(), 2u);

    // An error during the wait ends it with the code of that error, not with the one for a motor
    // that stayed busy.
    Board().SetStatusSequence({0xA000, 0x8008});
    EXPECT_EQ(m_pSwing->WaitIdleStatus(), Swing::s_nErrProtect);
}
