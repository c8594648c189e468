// The swing motor's start and operations against the simulated motor board:
// the start by board version, the refusals, turns and waits, speeds and angles
// kept in the app-parameter store, the cover at the start, warnings, the work
// distance range.
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <future>
#include <thread>

#include "common/QsLogCapture.h"
#include "core/QsTimeouts.h"
#include "tests/swing/SwingSimFixture.h"

namespace {

using Swing = CQsXilinxDevSwingMotorDevice;

// Copies the bytes because a payload need not be aligned for a float. A payload that is too short
// gives 0, which fails the comparisons in the tests instead of reading past the end.
float FloatAt(const std::vector<unsigned char>& vec, size_t nOffset)
{
    float f = 0.0f;
    if (vec.size() >= nOffset + 4) std::memcpy(&f, vec.data() + nOffset, 4);
    return f;
}

// The tests that use this class begin with an open device and empty logs. A test that needs
// another board version closes the device, scripts the board and opens it again, since the version
// takes effect at the start.
class CQsSwingOpsTest : public CQsSwingSimFixture
{
protected:
    void SetUp() override
    {
        CQsSwingSimFixture::SetUp();
        OpenDevice();
        ASSERT_NE(m_pSwing, nullptr);
        Board().ClearMessages();
        m_sim.ClearRequests();
    }
    /** The values of the commands with byCode, in order. */
    std::vector<uint32_t> Values(uint8_t byCode)
    {
        std::vector<uint32_t> vec;
        for (const auto& m : Board().Messages(byCode)) vec.push_back(m.nValue);
        return vec;
    }
};

} // namespace

// ---- the start ----

class CQsSwingStartTest : public CQsSwingSimFixture
{
};

// The start tests open the device themselves, because the version, the cover and the faults have
// to be in place before the motor service starts.
TEST_F(CQsSwingStartTest, LimitsAndSpeedsFollowTheBoardVersion)
{
    // Pulse scale 360: 10 pulses per second for one unit of speed; travel 90, limit 80 degrees.
    struct SCase
    {
        int nVersion; ///< -1: the version request fails
        int nMotorRange;
        int nMaxAngle;
        int nMinSpeed;
        int nMaxSpeed;
        bool bAsksRange;
        bool bSequence;
    };
    const SCase aCases[] = {
        {-1, 75, 75, 17, 133, false, false}, // treated as version 0
        {7, 75, 75, 17, 133, false, false},  // too old to report its travel
        {16, 90, 80, 17, 133, true, true},   // 167 pulses at least below 18
        {29, 90, 80, 1, 267, true, true},    // 2667 pulses a second
        {41, 90, 80, 1, 533, true, true},    // 5334
        {42, 90, 80, 1, 1067, true, true},   // 10668
    };
    for (const auto& c : aCases) {
        SCOPED_TRACE(c.nVersion);
        CloseDevice();
        Board().ClearMessages();
        // For the failing request the board still is a version 20. The expected limits are those
        // of version 0, so they show that the start goes by the failed answer.
        Script([&](SQsSimSwingState& s) { s.nVersion = c.nVersion < 0 ? 20 : static_cast<uint32_t>(c.nVersion); });
        if (c.nVersion < 0) Board().FailCode(0x24, 0x66, 3);
        OpenDevice();
        ASSERT_NE(m_pSwing, nullptr);
        SQsSwingMotorDevInfo info{};
        ASSERT_EQ(m_pSwing->GetSwingMotorInfo(info), 0);
        EXPECT_EQ(info.nMotorRange, c.nMotorRange);
        EXPECT_EQ(info.nMaxAngle, c.nMaxAngle);
        EXPECT_EQ(info.nMinAngleSpeed, c.nMinSpeed);
        EXPECT_EQ(info.nMaxAngleSpeed, c.nMaxSpeed);
        EXPECT_EQ(info.nStartAngle, 10);
        EXPECT_EQ(info.nEndAngle, 50);
        EXPECT_EQ(info.nAngleSpeed, 40) << "400 pulses a second from the board";
        // Half of the largest angle in whole degrees: 40 for 80, and 37 for 75.
        EXPECT_EQ(info.nStopAngle, c.nMaxAngle / 2) << "no stop angle stored";
        EXPECT_FLOAT_EQ(info.fEndAngleThres, 5.0f);
        EXPECT_FLOAT_EQ(m_pSwing->GetRoateAngleThres(), 2.0f);
        EXPECT_FLOAT_EQ(m_pSwing->GetStopPos(), 10.0f) << "scanning on: the start side";
        EXPECT_EQ(!Board().Messages(0x25).empty(), c.bAsksRange);
        const auto vecLast = Board().Messages();
        ASSERT_FALSE(vecLast.empty());
        EXPECT_EQ(vecLast.back().bySequence != 0, c.bSequence);
        EXPECT_EQ(m_pSwing->IsEnable(), 1);
        EXPECT_EQ(m_pSwing->GetScanMode(), keSwingMotorScanMode_1);
        int nMin = 0;
        int nMax = 0;
        m_pSwing->GetSwingAngleSpeedRange(nMin, nMax);
        // From version 29 on the reported range is cut to 1..192 even if the board can do more.
        // The board's own limit stays visible in the motor info, for example 267 for version 29.
        EXPECT_EQ(nMin, c.nVersion >= 29 ? 1 : c.nMinSpeed);
        EXPECT_EQ(nMax, c.nVersion >= 29 ? 192 : c.nMaxSpeed);
    }
}

TEST_F(CQsSwingStartTest, AFailingRequiredReadLeavesTheDeviceWithoutService)
{
    // Each of these reads is needed for the service. When one fails the service is missing, but
    // the open itself succeeds and the sensor can be used without its motor.
    struct SCase
    {
        const char* pszName;
        std::function<void()> fnBreak;
    };
    const SCase aCases[] = {
        {"pulse scale", [&] { Board().FailCode(0x20, 0x66, 3); }},
        {"identity register", [&] { m_sim.Registers().Remove(0x500000); }},
        {"scan mode register", [&] { m_sim.Registers().Remove(0x500008); }},
    };
    for (const auto& c : aCases) {
        SCOPED_TRACE(c.pszName);
        CloseDevice();
        // The fault is placed between the close and the open, so that it meets the reads of the
        // next start.
        c.fnBreak();
        OpenDevice();
        EXPECT_EQ(m_pSwing, nullptr);
        EXPECT_TRUE(m_pDevice->IsOpen()) << "the sensor opens without its swing motor";
        // Both registers are put back after each case, whichever was removed. Otherwise a later
        // case would fail for the reason of an earlier one.
        m_sim.Registers().DefineU32(0x500000, 1);
        m_sim.Registers().DefineU32(0x500008, 1);
    }
}

TEST_F(CQsSwingStartTest, ACoverIsClosedAtTheStartAndWaitedFor)
{
    struct SCase
    {
        uint32_t nVersion;
        bool bCover;
        uint32_t nExpectedMovingWord;
    };
    for (const SCase& c : {SCase{20, false, 0}, SCase{20, true, 0x2000}, SCase{212, true, 0x4000}}) {
        SCOPED_TRACE(std::to_string(c.nVersion) + (c.bCover ? " cover" : " none"));
        CloseDevice();
        Board().ClearMessages();
        Script([&](SQsSimSwingState& s) {
            s.nVersion = c.nVersion;
            s.bCoverSupport = c.bCover;
            s.nCoverSteps = 3;
        });
        CQsLogCapture log;
        OpenDevice();
        ASSERT_NE(m_pSwing, nullptr);
        EXPECT_EQ(m_pSwing->IsSupport(), c.bCover ? 1 : 0);
        // The close command is sent once and only to a board that reports a cover. Boards without
        // one must not get it.
        EXPECT_EQ(Board().Messages(0x3D).size(), c.bCover ? 1u : 0u);
        if (c.bCover) {
            EXPECT_FALSE(Board().IsMoving()) << "the start waited until the cover stood still";
            // One poll before the close, three while it moves, one at rest.
            EXPECT_EQ(Board().Messages(0x42).size(), 5u);
            EXPECT_EQ(log.Count("keSwingMotorCommand_QueryMotorStatus nStatus=", QS_LOG_INFO), 5);
            EXPECT_TRUE(log.Contains("keSwingMotorCommand_Motor2Close nMotorValue=0,nRet=0", QS_LOG_INFO));
        }
    }
}

TEST_F(CQsSwingStartTest, StoredSettingsAreReadAtTheNextStart)
{
    OpenDevice();
    ASSERT_NE(m_pSwing, nullptr);
    // Five settings go into the sensor's store, each different from its default, so that a value
    // read after the reopening cannot be the default by chance.
    ASSERT_EQ(m_pSwing->SetAngleSpeed(30), 0);
    ASSERT_EQ(m_pSwing->SetSwingBackAngleSpeed(50), 0);
    ASSERT_EQ(m_pSwing->SetEndAngleThres(7.5f), 0);
    ASSERT_EQ(m_pSwing->SetRoateAngleThres(3.0f), 0);
    ASSERT_EQ(m_pSwing->SetStopAngle(20), 0);
    EXPECT_EQ(Board().State().nSpeed, 300u) << "30 units at 10 pulses each";

    // If the new start asked the board it would find 70 units. Getting 30 therefore proves that
    // the stored speed comes first.
    Script([](SQsSimSwingState& s) { s.nSpeed = 700; }); // the board forgot; the store did not
    Board().ClearMessages();
    Reopen();
    ASSERT_NE(m_pSwing, nullptr);
    SQsSwingMotorDevInfo info{};
    m_pSwing->GetSwingMotorInfo(info);
    EXPECT_EQ(info.nAngleSpeed, 30);
    EXPECT_TRUE(Board().Messages(0x1F).empty()) << "the stored speed needs no board request";
    EXPECT_EQ(info.nStopAngle, 20);
    EXPECT_FLOAT_EQ(m_pSwing->GetEndAngleThres(), 7.5f);
    EXPECT_FLOAT_EQ(m_pSwing->GetRoateAngleThres(), 3.0f);
    int nBack = 0;
    EXPECT_EQ(m_pSwing->GetSwingBackAngleSpeed(nBack), 0);
    EXPECT_EQ(nBack, 50);
    int nSpeed = 0;
    Board().ClearMessages();
    // Answered from memory: the speed is known after the start, so no message goes to the board.
    EXPECT_EQ(m_pSwing->GetAngleSpeed(nSpeed), 0);
    EXPECT_EQ(nSpeed, 30);
    EXPECT_TRUE(Board().Messages().empty());
}

// ---- refusals ----

TEST_F(CQsSwingOpsTest, OutOfRangeValuesAreRefusedBeforeAnyCommand)
{
    // Version 20 board: angles up to 80, speeds 1..133, scan 10..50.
    struct SCase
    {
        const char* pszName;
        std::function<int()> fn;
    };
    // The pair 10..19 has both ends inside the limits and is refused for its span of 9 degrees.
    // The NaN rows matter because NaN compares false with everything, so a check written only as
    // "greater than the maximum" would let it through to the motor.
    const SCase aCases[] = {
        {"laser level 1001", [&] { return m_pSwing->SetLaserLight(1001); }},
        {"stop time 499", [&] { return m_pSwing->SetStopTime(499); }},
        {"angles 10..19", [&] { return m_pSwing->SetMotorAngle(10, 19); }},
        {"end 81", [&] { return m_pSwing->SetMotorAngle(10, 81); }},
        {"start 81", [&] { return m_pSwing->SetMotorAngle(81, 90); }},
        {"negative start", [&] { return m_pSwing->SetMotorAngle(-5, 20); }},
        {"speed 0", [&] { return m_pSwing->SetAngleSpeed(0); }},
        {"speed 134", [&] { return m_pSwing->SetAngleSpeed(134); }},
        {"back speed 134", [&] { return m_pSwing->SetSwingBackAngleSpeed(134); }},
        {"threshold above the span", [&] { return m_pSwing->SetEndAngleThres(40.5f); }},
        {"threshold NaN", [&] { return m_pSwing->SetEndAngleThres(std::nanf("")); }},
        {"stop angle 81", [&] { return m_pSwing->SetStopAngle(81); }},
        {"turn to 81", [&] { return m_pSwing->Rotate(81.0f, true); }},
        {"turn to NaN", [&] { return m_pSwing->Rotate(std::nanf(""), true); }},
    };
    for (const auto& c : aCases) {
        Board().ClearMessages();
        CQsLogCapture log;
        EXPECT_EQ(c.fn(), -79945) << c.pszName;
        EXPECT_TRUE(Commands().empty()) << c.pszName;
    }
    // The texts for a speed below and above the range differ by one blank: the second has two
    // before "Out". Both are matched exactly, so tidying up the message breaks the test.
    CQsLogCapture log;
    m_pSwing->SetLaserLight(1001);
    EXPECT_TRUE(log.Contains("Light Out of Range", QS_LOG_ERROR));
    m_pSwing->SetAngleSpeed(0);
    EXPECT_TRUE(log.Contains("Angle Speed Out of Range", QS_LOG_ERROR));
    m_pSwing->SetAngleSpeed(134);
    EXPECT_TRUE(log.Contains("Angle Speed  Out of Range", QS_LOG_ERROR));

    // The edges are taken.
    Board().ClearMessages();
    EXPECT_EQ(m_pSwing->SetLaserLight(1000), 0);
    EXPECT_EQ(m_pSwing->SetStopTime(500), 0);
    EXPECT_EQ(Values(0x03), (std::vector<uint32_t>{1000}));
    EXPECT_EQ(Values(0x22), (std::vector<uint32_t>{500}));
}

TEST_F(CQsSwingOpsTest, BoardsFromVersion29LimitSpeedsTo192UnlessTheCheckIsOff)
{
    CloseDevice();
    Script([](SQsSimSwingState& s) { s.nVersion = 29; });
    OpenDevice();
    ASSERT_NE(m_pSwing, nullptr);
    // There are two separate limits: the board's own 1..267 and the general 192 for boards from
    // version 29 on. A value has to pass both while the check is on.
    EXPECT_EQ(m_pSwing->SetAngleSpeed(193), -79945) << "within the board's 1..267, above 192";
    EXPECT_EQ(m_pSwing->SetSwingBackAngleSpeed(193), -79945);
    // Any value other than zero switches the check on and is kept as 1, so 5 reads back as 1.
    m_pSwing->EnableCheckSwingAngleSpeed(5);
    EXPECT_EQ(m_pSwing->IsEnableCheckSwingAngleSpeed(), 1);
    m_pSwing->EnableCheckSwingAngleSpeed(0);
    Board().ClearMessages();
    EXPECT_EQ(m_pSwing->SetAngleSpeed(193), 0);
    // 193 units at 10 pulses each.
    EXPECT_EQ(Values(0x08), (std::vector<uint32_t>{1930}));
    EXPECT_EQ(m_pSwing->SetAngleSpeed(268), -79945) << "the board's own range still holds";
}

TEST_F(CQsSwingOpsTest, WhileTheDeviceStreamsTheSettingsOfTheSensorAreRefused)
{
    // While the stream runs these calls are refused with -79971 before a register is written, and
    // the known settings stay as they were. Once the stream has ended the same scan mode call goes
    // through.
    ASSERT_EQ(m_pDevice->BeginGetAutoDetect(0, &m_callBack, nullptr), 0);
    ASSERT_TRUE(m_pDevice->IsAutoDetecting());
    m_sim.ClearRequests();
    CQsLogCapture log;
    EXPECT_EQ(m_pSwing->Enable(0, 0), -79971);
    EXPECT_EQ(m_pSwing->SetScanMode(keSwingMotorScanMode_2), -79971);
    // Counted before the two distance calls, because their text "Is Capturing Status" contains
    // this one and would raise the number.
    EXPECT_EQ(log.Count("Capturing", QS_LOG_ERROR), 2);
    EXPECT_EQ(m_pSwing->SetWorkDistanceRange(500.0, 1000.0), -79971);
    EXPECT_EQ(m_pSwing->UpdateDistanceRange(), -79971);
    EXPECT_EQ(log.Count("Is Capturing Status", QS_LOG_ERROR), 2);
    EXPECT_TRUE(m_sim.GetRequests(2).empty()) << "no register written";
    EXPECT_EQ(m_pSwing->IsEnable(), 1);
    EXPECT_EQ(m_pSwing->GetScanMode(), keSwingMotorScanMode_1);
    ASSERT_EQ(m_pDevice->EndGetAutoDetect(), 0);
    EXPECT_EQ(m_pSwing->SetScanMode(keSwingMotorScanMode_2), 0);
    EXPECT_EQ(m_pSwing->GetScanMode(), keSwingMotorScanMode_2);
    EXPECT_EQ(m_sim.Registers().ReadU32(0x500008), 2u);
}

TEST_F(CQsSwingOpsTest, ABoardThatStaysBusyMakesTheWaitingOperationsGiveUp)
{
    Script([](SQsSimSwingState& s) { s.bBusy = true; });
    struct SCase
    {
        const char* pszName;
        std::function<int()> fn;
        int nForbidden; ///< a command that must not be sent
    };
    // These operations wait for the motor to stand still before they send their command. With a
    // motor that stays busy the wait runs to its limit, and the command in the last column must
    // not appear on the board.
    const SCase aCases[] = {
        {"stop time", [&] { return m_pSwing->SetStopTime(800); }, 0x22},
        {"turn", [&] { return m_pSwing->Rotate(30.0f, true); }, 0x09},
        {"step left", [&] { return m_pSwing->MoveLeft(); }, 0x1A},
        {"zero", [&] { return m_pSwing->SetZeroPos(); }, 0x0A},
    };
    for (const auto& c : aCases) {
        Board().ClearMessages();
        const auto tp = std::chrono::steady_clock::now();
        EXPECT_EQ(c.fn(), -79942) << c.pszName;
        const auto nMs =
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - tp).count();
        EXPECT_GE(nMs, static_cast<long long>(QsGetTimeouts().nSwingIdleWaitMs.load())) << c.pszName;
        EXPECT_TRUE(Board().Messages(static_cast<uint8_t>(c.nForbidden)).empty()) << c.pszName;
    }
    Board().ClearMessages();
    // The stop is the other way round: it cannot wait for a motor that it has to halt. The command
    // goes out first, and only the wait that follows fails.
    EXPECT_EQ(m_pSwing->StopSwing(), -79942) << "sent, then the wait gives up";
    EXPECT_EQ(Board().Messages(0x11).size(), 1u);
}

TEST_F(CQsSwingOpsTest, AMotorErrorLetsTheGatedCommandsThrough)
{
    Board().SetStatusSequence({0x8210}); // driver ready, motor error
    // The same 10..19 is refused when the motor is healthy. With a motor error the checks are
    // skipped, so both angles are sent, in tenths: 100 and 190.
    EXPECT_EQ(m_pSwing->SetMotorAngle(10, 19), 0) << "no range check and no wait on a motor error";
    EXPECT_EQ(Values(0x15), (std::vector<uint32_t>{100}));
    EXPECT_EQ(Values(0x16), (std::vector<uint32_t>{190}));
    EXPECT_EQ(m_pSwing->SetZeroPos(), 0);
    EXPECT_EQ(Board().Messages(0x0A).size(), 1u);
    Board().SetStatusSequence({0x8008}); // driver protection: the wait reports it
    // Driver protection is not let through like a motor error. The wait returns its code and the
    // command 0x0B is not sent.
    EXPECT_EQ(m_pSwing->SetLeftLimitPos(), -79940);
    EXPECT_TRUE(Board().Messages(0x0B).empty());
}

// ---- angles, turns and waits ----

TEST_F(CQsSwingOpsTest, MotorAnglesAreSentInTenthsOnceAndMoveTheStopPosition)
{
    ASSERT_EQ(m_pSwing->SetMotorAngle(20, 60), 0);
    EXPECT_EQ(Values(0x15), (std::vector<uint32_t>{200}));
    EXPECT_EQ(Values(0x16), (std::vector<uint32_t>{600}));
    int nStart = 0;
    int nEnd = 0;
    // From here on the log must stay empty: the angles are answered from memory, and setting the
    // same pair again sends nothing.
    Board().ClearMessages();
    EXPECT_EQ(m_pSwing->GetMotorAngle(nStart, nEnd), 0);
    EXPECT_EQ(nStart, 20);
    EXPECT_EQ(nEnd, 60);
    EXPECT_EQ(m_pSwing->SetMotorAngle(20, 60), 0);
    EXPECT_TRUE(Board().Messages().empty()) << "known angles: nothing sent";
    // With scanning on and the start as home side the stop position is the start angle, so it has
    // moved from 10 to 20.
    EXPECT_FLOAT_EQ(m_pSwing->GetStopPos(), 20.0f);

    // Only the command for the end angle fails. The service must then keep the old pair as a whole
    // and not end up with a mixture such as 30 and 60.
    Board().FailCode(0x16, 0x66, 3);
    EXPECT_NE(m_pSwing->SetMotorAngle(30, 70), 0);
    m_pSwing->GetMotorAngle(nStart, nEnd);
    EXPECT_EQ(nStart, 20) << "a failed set keeps what was known";
    EXPECT_EQ(nEnd, 60);
}

TEST_F(CQsSwingOpsTest, TurnsUseTheSwingBackSpeedAndRestoreTheScanSpeed)
{
    // A turn is framed by two speed commands: 96 units or 960 pulses before it, and the scan speed
    // of 40 units or 400 pulses after it. Without the second one the next scan would run at the
    // swing-back speed.
    ASSERT_EQ(m_pSwing->SetSwingBackAngleSpeed(96), 0);
    // Scanning off: the parking angle (40, half of 80) is the stop position.
    ASSERT_EQ(m_pSwing->Enable(0, 0), 0);
    EXPECT_EQ(m_sim.Registers().ReadU32(0x500004), 0u);
    EXPECT_FLOAT_EQ(m_pSwing->GetStopPos(), 40.0f);
    EXPECT_EQ(Board().State().nPosition, 400) << "Enable turned to the stop position and waited";
    EXPECT_EQ(Values(0x08), (std::vector<uint32_t>{960, 400})) << "swing-back speed, then the scan speed";
    EXPECT_EQ(Values(0x09), (std::vector<uint32_t>{400}));

    Board().ClearMessages();
    EXPECT_EQ(m_pSwing->RotateStopPos(true), 0);
    EXPECT_EQ(Codes(), (std::vector<int>{0x12})) << "already there: one position request";

    // Scanning on again, the end as home side: the stop position is the end angle.
    ASSERT_EQ(m_pSwing->Enable(1, 0), 0);
    Board().ClearMessages();
    EXPECT_EQ(m_pSwing->SetSwingRotateDirect(keSwingRotateDirect_Start), 0);
    EXPECT_TRUE(Board().Messages().empty()) << "unchanged direction: nothing sent";
    // Changing the home side moves the stop position from the start angle to the end angle, and
    // the motor is turned there at once.
    EXPECT_EQ(m_pSwing->SetSwingRotateDirect(keSwingRotateDirect_End), 0);
    EXPECT_FLOAT_EQ(m_pSwing->GetStopPos(), 50.0f);
    EXPECT_EQ(Board().State().nPosition, 500);
    EXPECT_EQ(m_pSwing->GetSwingRotateDirect(), keSwingRotateDirect_End);
}

TEST_F(CQsSwingOpsTest, TheStartPositionIsTheHomeSideOfTheScan)
{
    // The scan runs from 10 to 50 degrees, and the motor stays when it is within 5 degrees of its
    // home side. At 140 tenths it is 4 degrees from the start and stays, at 300 it is 20 degrees
    // away and turns. The start side has its own command 0x17, the end side uses the general turn
    // 0x09.
    struct SCase
    {
        EQsSwingRotateDirect eDirect;
        int32_t nFrom;
        std::vector<int> vecTurns; ///< turn commands sent
        int32_t nEnd;
    };
    const SCase aCases[] = {
        {keSwingRotateDirect_Start, 300, {0x17}, 100},
        {keSwingRotateDirect_Start, 140, {}, 140}, // within 5 degrees
        {keSwingRotateDirect_End, 300, {0x09}, 500},
        {keSwingRotateDirect_End, 460, {}, 460},
    };
    for (const auto& c : aCases) {
        SCOPED_TRACE(c.nFrom);
        Script([&](SQsSimSwingState& s) { s.nPosition = c.nFrom; });
        // Changing the direction turns the motor by itself. The movement is made immediate for
        // this step, and afterwards the steps and the position of the case are set again, so that
        // the turn under test starts from nFrom.
        if (m_pSwing->GetSwingRotateDirect() != c.eDirect) {
            Script([](SQsSimSwingState& s) { s.nMoveSteps = 0; });
            m_pSwing->SetSwingRotateDirect(c.eDirect);
            Script([&](SQsSimSwingState& s) {
                s.nMoveSteps = 2;
                s.nPosition = c.nFrom;
            });
        }
        Board().ClearMessages();
        // The argument asks for the wait, which is why the motor may be expected at rest right
        // after the call.
        EXPECT_EQ(m_pSwing->RotateToStartPos(true), 0);
        std::vector<int> vecTurns;
        for (int n : Commands())
            if (n == 0x17 || n == 0x09) vecTurns.push_back(n);
        EXPECT_EQ(vecTurns, c.vecTurns);
        EXPECT_EQ(Board().State().nPosition, c.nEnd);
        EXPECT_FALSE(Board().IsMoving());
        if (!c.vecTurns.empty() && c.vecTurns[0] == 0x17) {
            EXPECT_EQ(Board().Messages(0x17)[0].nValue, 0u) << "no value";
        }
    }
}

TEST_F(CQsSwingOpsTest, TurnsStepsAndStopsWaitForTheMotor)
{
    // Angles go out in tenths, so half a degree survives: 30.5 becomes 305. With true the call
    // returns only when the motor stands.
    ASSERT_EQ(m_pSwing->Rotate(30.5f, true), 0);
    EXPECT_EQ(Values(0x09), (std::vector<uint32_t>{305}));
    EXPECT_FALSE(Board().IsMoving());
    int nStatus = 1;
    EXPECT_EQ(m_pSwing->GetCurPos(&nStatus), 305);
    EXPECT_EQ(nStatus, 0);
    EXPECT_FLOAT_EQ(m_pSwing->GetCurAngle(&nStatus), 30.5f);

    // One step is a whole degree, 10 tenths, in either direction.
    ASSERT_EQ(m_pSwing->MoveRight(), 0);
    EXPECT_EQ(m_pSwing->GetCurPos(nullptr), 315);
    ASSERT_EQ(m_pSwing->MoveLeft(), 0);
    EXPECT_EQ(m_pSwing->GetCurPos(nullptr), 305);

    // Leaves the motor turning on purpose, so that there is something for the stop to end.
    ASSERT_EQ(m_pSwing->Rotate(60.0f, false), 0);
    EXPECT_TRUE(Board().IsMoving()) << "no wait";
    EXPECT_FALSE(m_pSwing->IsIdleStatus(&nStatus));
    ASSERT_EQ(m_pSwing->StopSwing(), 0);
    EXPECT_FALSE(Board().IsMoving());
    EXPECT_TRUE(m_pSwing->IsIdleStatus(&nStatus));
    EXPECT_EQ(nStatus, 0);
    EXPECT_EQ(m_pSwing->QuerySwingStatus(&nStatus), 0x8000u);

    // The current position as a new start and end.
    ASSERT_EQ(m_pSwing->Rotate(25.0f, true), 0);
    // The new start has to lie below the known end of 50, and 25 does. The motor then stands
    // exactly on the start, so the same position is refused as the end.
    EXPECT_EQ(m_pSwing->SetCurPosToMotorStartPos(), 0);
    EXPECT_EQ(Board().State().nStartAngle, 250u);
    EXPECT_EQ(m_pSwing->SetCurPosToMotorEndPos(), -79945) << "25 is not beyond the start";
    ASSERT_EQ(m_pSwing->Rotate(55.0f, true), 0);
    EXPECT_EQ(m_pSwing->SetCurPosToMotorStartPos(), -79945) << "55 is not before the end (50)";
    // After the turn to 55 the position can no longer be a start, because it lies beyond 50, but
    // it can be the new end. The info then shows 25 and 55.
    EXPECT_EQ(m_pSwing->SetCurPosToMotorEndPos(), 0);
    SQsSwingMotorDevInfo info{};
    m_pSwing->GetSwingMotorInfo(info);
    EXPECT_EQ(info.nStartAngle, 25);
    EXPECT_EQ(info.nEndAngle, 55);
}

TEST_F(CQsSwingOpsTest, TheLaserLineIsSwitchedAndFollowed)
{
    // The call waits until the status shows the laser line in the wanted state, so the query right
    // after it already gives the new value.
    ASSERT_EQ(m_pSwing->EnableLaserLight(1), 0);
    EXPECT_EQ(Board().Messages(0x01).size(), 1u);
    int nStatus = 1;
    EXPECT_EQ(m_pSwing->IsEnableLaserLight(&nStatus), 1);
    EXPECT_EQ(nStatus, 0);
    ASSERT_EQ(m_pSwing->EnableLaserLight(0), 0);
    EXPECT_EQ(m_pSwing->IsEnableLaserLight(&nStatus), 0);
    ASSERT_EQ(m_pSwing->SetLaserLight(250), 0);
    EXPECT_EQ(m_pSwing->GetLaserLight(&nStatus), 250u);

    // A line that does not follow is no failure of the command: the wait just ends.
    Board().SetStatusSequence({0x8000});
    const auto tp = std::chrono::steady_clock::now();
    EXPECT_EQ(m_pSwing->EnableLaserLight(1), 0);
    EXPECT_GE(std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - tp).count(),
              static_cast<long long>(QsGetTimeouts().nSwingLaserWaitMs.load()));
    // At least three status polls show that the wait looked again and again instead of sleeping
    // through its time.
    EXPECT_GE(Board().Messages(0x0F).size(), 3u);

    Board().SetStatusSequence({0x0002}); // driver not ready
    // The line's bit 0x0002 is set but the ready bit 0x8000 is missing. The answer is still 1, and
    // the status carries the driver's state beside it.
    EXPECT_EQ(m_pSwing->IsEnableLaserLight(&nStatus), 1);
    EXPECT_EQ(nStatus, -79943);
    Board().FailCode(0x0F, 0x66, 3);
    // A value the call would not write. When the exchange fails the output is not touched, so a
    // caller should preset it to tell this case from a line that is off.
    nStatus = 7;
    EXPECT_EQ(m_pSwing->IsEnableLaserLight(&nStatus), 0);
    EXPECT_EQ(nStatus, 7) << "a failed exchange leaves the status output alone";
}

// ---- warnings, zero, version ----

TEST_F(CQsSwingOpsTest, WarningWordsOfTheNewBoardsAreTranslated)
{
    // Boards 212 and 299 send the warning as 1, which is turned into the 0x2000 that board 20
    // sends itself, so callers need only know one value. The reply 0x100 passes unchanged, but for
    // 212 and 316 it also sets the status to -79907, which boards 20 and 300 do not do.
    struct SCase
    {
        uint32_t nVersion;
        uint32_t nReply;
        unsigned int nWarning;
        int nStatus;
    };
    const SCase aCases[] = {
        {20, 0x2000, 0x2000, 0}, {20, 0x100, 0x100, 0}, {20, 1, 1, 0},
        {212, 1, 0x2000, 0},     {212, 0x100, 0x100, -79907}, {316, 0x100, 0x100, -79907},
        {300, 0x100, 0x100, 0},  {299, 1, 0x2000, 0},
    };
    for (const auto& c : aCases) {
        SCOPED_TRACE(std::to_string(c.nVersion) + " " + std::to_string(c.nReply));
        CloseDevice();
        Script([&](SQsSimSwingState& s) {
            s.nVersion = c.nVersion;
            s.nWarning = c.nReply;
        });
        OpenDevice();
        ASSERT_NE(m_pSwing, nullptr);
        int nStatus = 1;
        EXPECT_EQ(m_pSwing->QueryWarningInfo(&nStatus), c.nWarning);
        EXPECT_EQ(nStatus, c.nStatus);
    }
}

TEST_F(CQsSwingOpsTest, TheDeviceReportsTheSwingWarningAsStatus26)
{
    // The warning has to be set before the notify object is attached, because it is the attaching
    // that makes the device report it.
    Script([](SQsSimSwingState& s) { s.nWarning = 0x2000; });
    struct CQsNotify : public IQsDeviceNotify
    {
        void OnChangeStatus(IQsDevice*, EQsDeviceWorkStatus eStatus) override
        {
            if (static_cast<int>(eStatus) == 26) ++m_nWarnings;
        }
        void OnNotifyData(EQsDeviceNotify, unsigned char*, unsigned int) override {}
        std::atomic<int> m_nWarnings{0};
    };
    auto* pNotify = new CQsNotify;
    m_pDevice->SetNotify(pNotify);
    // Read directly after SetNotify without waiting, so the report must have come within that
    // call, and only once.
    EXPECT_EQ(pNotify->m_nWarnings.load(), 1);
    // The object is detached before the test gives up its reference, so that the device does not
    // hold on to a receiver the test has finished with.
    m_pDevice->SetNotify(nullptr);
    pNotify->Release();
}

TEST_F(CQsSwingOpsTest, TheMotorZeroIsAskedFromVersion311On)
{
    for (uint32_t nVersion : {310u, 311u}) {
        CloseDevice();
        Script([&](SQsSimSwingState& s) {
            s.nVersion = nVersion;
            s.nMotorZero = 1234;
        });
        OpenDevice();
        ASSERT_NE(m_pSwing, nullptr);
        Board().ClearMessages();
        int nStatus = 1;
        // Below 311 the call returns 0 with -80000 and the board gets no request, as the count of
        // 0x4D shows. Version 310 is tested because it lies directly below the limit.
        EXPECT_EQ(m_pSwing->QueryMotorZero(&nStatus), nVersion < 311 ? 0 : 1234) << nVersion;
        EXPECT_EQ(nStatus, nVersion < 311 ? -80000 : 0) << nVersion;
        EXPECT_EQ(Board().Messages(0x4D).size(), nVersion < 311 ? 0u : 1u) << nVersion;
        EXPECT_EQ(m_pSwing->GetSwingVersionCode(), static_cast<int>(nVersion));
    }
}

// ---- thresholds kept in the store ----

TEST_F(CQsSwingOpsTest, ThresholdsAndSpeedsAreStoredOnlyWhenAccepted)
{
    EXPECT_EQ(m_pSwing->SetEndAngleThres(40.0f), 0) << "the whole span is allowed";
    EXPECT_FLOAT_EQ(m_pSwing->GetEndAngleThres(), 40.0f);
    // As a float this is the same number as 40, since the neighbours of 40 are about 0.000004
    // away. It counts as unchanged and is not refused for exceeding the span.
    EXPECT_EQ(m_pSwing->SetEndAngleThres(40.0000001f), 0) << "no change";

    // A store that refuses keeps the old values.
    for (uint32_t nCommand : {13u, 14u}) {
        SQsSimFault fault;
        fault.eKind = QS_SIM_FAULT_ERROR_CODE;
        fault.nCommand = nCommand;
        fault.nParam = 0x66;
        // Far more than the three attempts of one command, so the store keeps refusing through all
        // of the calls below.
        fault.nTimes = 100;
        m_sim.AddFault(fault);
    }
    // The store is written before the value in memory changes. After a refusal the getters must
    // still give the old values, 40, 2 and 40, or memory and store would differ until the next
    // start.
    EXPECT_NE(m_pSwing->SetEndAngleThres(3.0f), 0);
    EXPECT_FLOAT_EQ(m_pSwing->GetEndAngleThres(), 40.0f);
    EXPECT_NE(m_pSwing->SetRoateAngleThres(9.0f), 0);
    EXPECT_FLOAT_EQ(m_pSwing->GetRoateAngleThres(), 2.0f);
    EXPECT_NE(m_pSwing->SetStopAngle(12), 0);
    EXPECT_EQ(m_pSwing->GetStopAngle(), 40);
}

// ---- registers: work distance range, offsets ----

TEST_F(CQsSwingOpsTest, TheWorkDistanceRangeFitsTheDetectROIsToItsDisparityBand)
{
    // k = f / q = 100000: 200 columns of disparity at 500, 100 at 1000, so 132 with the margin.
    double arrQ[16] = {};
    arrQ[11] = 1000.0;
    arrQ[14] = 0.01;
    m_sim.Registers().Write(0x300000, reinterpret_cast<const unsigned char*>(arrQ), sizeof(arrQ));
    SQsDxROIRect left{};
    SQsDxROIRect right{};
    ASSERT_EQ(m_pDevice->GetDetectROI(left, right), 0);
    ASSERT_EQ(m_pSwing->SetWorkDistanceRange(500.0, 1000.0), 0);
    SQsDxROIRect newLeft{};
    SQsDxROIRect newRight{};
    ASSERT_EQ(m_pDevice->GetDetectROI(newLeft, newRight), 0);
    // The width must be at least 132 and at most 163. The only multiple of 32 between them is 160,
    // so that is the width to expect.
    EXPECT_GE(newLeft.nRight - newLeft.nLeft, 132);
    EXPECT_EQ(newLeft.nRight - newLeft.nLeft, newRight.nRight - newRight.nLeft);
    EXPECT_LE(newLeft.nRight - newLeft.nLeft, 132 + 31) << "aligned to 32 columns";
    // The two distances are sent together as floats, the nearer one at byte 0 and the farther one
    // at byte 4.
    const auto vecWrites = RegisterWrites(0x50000C);
    ASSERT_FALSE(vecWrites.empty());
    EXPECT_FLOAT_EQ(FloatAt(vecWrites.back(), 0), 500.0f);
    EXPECT_FLOAT_EQ(FloatAt(vecWrites.back(), 4), 1000.0f);
    double dMin = 0.0;
    double dMax = 0.0;
    m_pSwing->GetWorkDistanceRange(dMin, dMax);
    EXPECT_DOUBLE_EQ(dMin, 500.0);
    EXPECT_DOUBLE_EQ(dMax, 1000.0);

    // An update sends the range already known once more, without new values from the caller.
    m_sim.ClearRequests();
    EXPECT_EQ(m_pSwing->UpdateDistanceRange(), 0);
    EXPECT_FALSE(RegisterWrites(0x50000C).empty());

    // No depth term in the matrix, or a zero distance: refused, nothing written.
    m_sim.ClearRequests();
    EXPECT_EQ(m_pSwing->SetWorkDistanceRange(0.0, 1000.0), -79945);
    // With this term at zero f / q has no value, so no disparity can be derived from a distance.
    // The call is refused before anything is written, and the earlier 500 and 1000 stay known.
    arrQ[14] = 0.0;
    m_sim.Registers().Write(0x300000, reinterpret_cast<const unsigned char*>(arrQ), sizeof(arrQ));
    EXPECT_EQ(m_pSwing->SetWorkDistanceRange(500.0, 1000.0), -79945);
    EXPECT_TRUE(m_sim.GetRequests(2).empty());
    m_pSwing->GetWorkDistanceRange(dMin, dMax);
    EXPECT_DOUBLE_EQ(dMin, 500.0);
}

TEST_F(CQsSwingOpsTest, OffsetParametersRoundTripThroughTheirRegister)
{
    // Negative and fractional values show that signs and types survive the register. Both
    // fractions are exact in binary, so no rounding can blur the comparison.
    ASSERT_EQ(m_pSwing->ConfigOffsetParam(-3, 7, 1.5f, -2.25f), 0);
    int nA = 0;
    int nB = 0;
    float fC = 0.0f;
    float fD = 0.0f;
    ASSERT_EQ(m_pSwing->QueryOffsetParam(nA, nB, fC, fD), 0);
    EXPECT_EQ(nA, -3);
    EXPECT_EQ(nB, 7);
    EXPECT_FLOAT_EQ(fC, 1.5f);
    EXPECT_FLOAT_EQ(fD, -2.25f);
}

// ---- locking against the device's stream start ----

TEST_F(CQsSwingOpsTest, SpeedChangesAndStreamStartsDoNotWaitForEachOther)
{
    // The stream start sets the speed again under the device lock; a caller changes it meanwhile.
    SQsSimFault fault;
    // Delays each of the motor's messages by 2 ms, which makes the two threads overlap inside the
    // calls far more often than without it. The large count keeps the delay in force for the whole
    // test.
    fault.eKind = QS_SIM_FAULT_DELAY;
    fault.nCommand = CQsSimSwingMotor::s_nCustomMsg;
    fault.nParam = 2;
    fault.nTimes = 100000;
    m_sim.AddFault(fault);
    std::atomic<bool> bStop{false};
    auto futSpeed = std::async(std::launch::async, [&] {
        int nSpeed = 20;
        while (!bStop) {
            m_pSwing->SetAngleSpeed(nSpeed);
            // Alternates between 20 and 30 so that each call asks for a change; the same speed
            // twice might have nothing to do.
            nSpeed = nSpeed == 20 ? 30 : 20;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    });
    auto futStream = std::async(std::launch::async, [&] {
        for (int i = 0; i < 10; ++i) {
            // The results are not checked: the test is only about both threads coming to an end.
            m_pDevice->BeginGetAutoDetect(0, &m_callBack, nullptr);
            m_pDevice->EndGetAutoDetect();
        }
        // Ends the speed loop. If the stream thread hangs this is never set, so the wait below
        // looks at the stream first and gives the speed thread its own 5 seconds only after that.
        bStop = true;
    });
    const bool bDone = futStream.wait_for(std::chrono::seconds(20)) == std::future_status::ready &&
                       futSpeed.wait_for(std::chrono::seconds(5)) == std::future_status::ready;
    if (!bDone) {
        // Both threads wait for each other for ever: nothing can clean up after them.
        ADD_FAILURE() << "the speed change and the stream start deadlocked";
        // Leaving the test normally would hang, because the destructor of a future from std::async
        // waits for its thread. _Exit skips the destructors but does not have to flush the
        // streams, so the failure text is written out first.
        std::fflush(nullptr);
        std::_Exit(3);
    }
}

// ---- what the device's stream start and stop do with the motor ----

TEST_F(CQsSwingOpsTest, WithAutomaticTurnsTheStreamStartsAtTheHomeSideAndStopsTheSwing)
{
    ASSERT_EQ(m_pDevice->EnableAutoRotateAngle(1), 0);
    // Puts the motor 20 degrees away from the start angle. Within 5 degrees the stream start would
    // not turn it, and the test would see no command.
    Script([](SQsSimSwingState& s) { s.nPosition = 300; });
    Board().ClearMessages();
    ASSERT_EQ(m_pDevice->BeginGetAutoDetect(0, &m_callBack, nullptr), 0);
    EXPECT_EQ(Board().Messages(0x17).size(), 1u) << "turned to the start";
    EXPECT_EQ(Board().State().nPosition, 100);
    EXPECT_FALSE(Board().IsMoving()) << "the start waited for the motor";
    Board().ClearMessages();
    ASSERT_EQ(m_pDevice->EndGetAutoDetect(), 0);
    // The end of the stream sends the stop command by itself; the caller does not have to stop the
    // swing.
    EXPECT_EQ(Board().Messages(0x11).size(), 1u) << "the swing stopped";

    // Without automatic turns the start leaves the motor where it stands.
    ASSERT_EQ(m_pDevice->EnableAutoRotateAngle(0), 0);
    Script([](SQsSimSwingState& s) { s.nPosition = 300; });
    Board().ClearMessages();
    ASSERT_EQ(m_pDevice->BeginGetAutoDetect(0, &m_callBack, nullptr), 0);
    EXPECT_TRUE(Board().Messages(0x17).empty());
    EXPECT_EQ(Board().State().nPosition, 300);
    ASSERT_EQ(m_pDevice->EndGetAutoDetect(), 0);
}

TEST_F(CQsSwingOpsTest, AStopAngleSetWhileScanningIsOffIsTurnedTo)
{
    ASSERT_EQ(m_pSwing->Enable(0, 0), 0);
    ASSERT_EQ(Board().State().nPosition, 400);
    // With scanning off the stop angle is the parking place, so a new one takes effect at once:
    // the motor turns from 40 to 30 degrees.
    EXPECT_EQ(m_pSwing->SetStopAngle(30), 0);
    EXPECT_EQ(m_pSwing->GetStopAngle(), 30);
    EXPECT_FLOAT_EQ(m_pSwing->GetStopPos(), 30.0f);
    EXPECT_EQ(Board().State().nPosition, 300);
    Board().ClearMessages();
    EXPECT_EQ(m_pSwing->SetStopAngle(30), 0);
    EXPECT_TRUE(Board().Messages().empty()) << "unchanged: nothing stored or sent";
    // Within the rotate-angle threshold the motor stays.
    ASSERT_EQ(m_pSwing->SetRoateAngleThres(5.0f), 0);
    // The new angle is taken, but 33 is only 3 degrees from where the motor stands and the
    // threshold is 5. With the default threshold of 2 it would have turned.
    EXPECT_EQ(m_pSwing->SetStopAngle(33), 0);
    EXPECT_EQ(Board().State().nPosition, 300);
    EXPECT_TRUE(Board().Messages(0x09).empty());
}

// ---- the device's side of the motor ----

TEST_F(CQsSwingOpsTest, ANewDetectROIResendsTheWorkDistanceRange)
{
    SQsDxROIRect left{};
    SQsDxROIRect right{};
    ASSERT_EQ(m_pDevice->GetDetectROI(left, right), 0);
    m_sim.ClearRequests();
    // The rectangles are the ones just read. Setting them sends the range all the same, so the
    // resend depends on the call and not on a change.
    ASSERT_EQ(m_pDevice->SetDetectROI(left, right), 0);
    EXPECT_EQ(RegisterWrites(0x50000C).size(), 1u) << "the range follows the sensor's new ROI";

    // Scanning off: the range is left alone.
    ASSERT_EQ(m_pSwing->Enable(0, 0), 0);
    m_sim.ClearRequests();
    ASSERT_EQ(m_pDevice->SetDetectROI(left, right), 0);
    EXPECT_TRUE(RegisterWrites(0x50000C).empty());
}

TEST_F(CQsSwingOpsTest, TheSensorTellsTheColumnsOfTheLineAtAnAngle)
{
    // The simulated sensor puts the left column at four times the angle and the right one 64
    // columns further on: 12.5 gives 50 and 114. At -3 the left column stops at 0 and does not
    // become a huge unsigned number.
    struct SCase
    {
        float fAngle;
        unsigned int nLeft;
    };
    for (const SCase& c : {SCase{0.0f, 0}, SCase{10.0f, 40}, SCase{12.5f, 50}, SCase{-3.0f, 0}}) {
        SCOPED_TRACE(c.fAngle);
        unsigned int arrPair[2] = {7, 7};
        ASSERT_EQ(m_pDevice->GetOffsetFromAngle(c.fAngle, arrPair), 0);
        EXPECT_EQ(arrPair[0], c.nLeft);
        EXPECT_EQ(arrPair[1], c.nLeft + 64);
    }
    unsigned int arrPair[2] = {7, 7};
    // A missing output is refused with its own code, -59998.
    EXPECT_EQ(m_pDevice->GetOffsetFromAngle(1.0f, nullptr), -59998);
    // A sensor that does not serve the item: its error, the pair untouched.
    m_sim.RemoveRegisterHook(0x500044);
    EXPECT_NE(m_pDevice->GetOffsetFromAngle(1.0f, arrPair), 0);
    EXPECT_EQ(arrPair[0], 7u);
}

TEST_F(CQsSwingStartTest, AMotorFittedAfterTheOpenIsFoundLater)
{
    // The sensor reports no motor at the open, then one.
    const uint32_t nCapability = 0;
    // Has to be written before the open, since the capability word tells the device whether to
    // look for a motor.
    m_sim.Registers().Write(0x100034, reinterpret_cast<const unsigned char*>(&nCapability), 4);
    OpenDevice();
    EXPECT_EQ(m_pSwing, nullptr);
    IQsSwingMotorDevice* pFound = nullptr;
    // Passes if the call returns false or if it hands out no object, as either means that there is
    // no motor.
    EXPECT_FALSE(m_pDevice->QuerySwingDevice(&pFound) && pFound != nullptr);
    QsSafeRelease(&pFound);

    unsigned char byFound = 7;
    // Finding no motor is not an error: the status is 0 and the answer is in byFound, which starts
    // at 7 to show that it is written.
    ASSERT_EQ(m_pDevice->FindSwingMotor(byFound), 0);
    EXPECT_EQ(byFound, 0);
    const uint32_t nSwing = 0x200;
    // The bit 0x200 announces the motor. As none was found before, the next call reads the word
    // again and starts the service without reopening the device.
    m_sim.Registers().Write(0x100034, reinterpret_cast<const unsigned char*>(&nSwing), 4);
    ASSERT_EQ(m_pDevice->FindSwingMotor(byFound), 0);
    EXPECT_EQ(byFound, 1);
    ASSERT_TRUE(m_pDevice->QuerySwingDevice(&pFound));
    ASSERT_NE(pFound, nullptr);
    EXPECT_EQ(pFound->IsEnable(), 1);
    // Found once: the next call asks the sensor nothing.
    m_sim.ClearRequests();
    ASSERT_EQ(m_pDevice->FindSwingMotor(byFound), 0);
    EXPECT_EQ(byFound, 1);
    EXPECT_TRUE(m_sim.GetRequests().empty());
    QsSafeRelease(&pFound);

    // A failed capability read is the call's status.
    CloseDevice();
    m_sim.Registers().Write(0x100034, reinterpret_cast<const unsigned char*>(&nCapability), 4);
    OpenDevice();
    // Removed only after the open, which still read the word and found no motor. The failure thus
    // meets FindSwingMotor alone, which must return it and not answer with "none found".
    m_sim.Registers().Remove(0x100034);
    EXPECT_NE(m_pDevice->FindSwingMotor(byFound), 0);
}
