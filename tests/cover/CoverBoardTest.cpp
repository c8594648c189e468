// The motor board's maintenance side and its dust cover, against the
// simulated motor board: gains and one-shot commands, the firmware transfer
// (good, empty, refused, unreadable, a board that stops answering), the cover
// sequence and its fault replies.
#include <chrono>
#include <cstdio>
#include <limits>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

#include "QsUtils.h"
#include "common/QsLogCapture.h"
#include "tests/cover/CoverSimFixture.h"

namespace {

using Swing = CQsXilinxDevSwingMotorDevice;

class CQsCoverBoardTest : public CQsCoverSimFixture
{
protected:
    void SetUp() override
    {
        CQsCoverSimFixture::SetUp();
        OpenWithActuator();
    }
    std::string WriteFile(const std::string& strName, const std::vector<unsigned char>& vecData)
    {
        // A name of this process's own: two test runs on one machine share the temporary folder.
        const std::string strPath = ::testing::TempDir() + std::to_string(::getpid()) + "-" + strName;
        EXPECT_EQ(QsFilesUtils::WriteFile(strPath.c_str(), vecData.data(), vecData.size()), 0);
        m_vecFiles.push_back(strPath);
        return strPath;
    }
    void TearDown() override
    {
        for (const std::string& str : m_vecFiles)
            std::remove(str.c_str());
        CQsCoverSimFixture::TearDown();
    }
    std::vector<std::string> m_vecFiles;
};

std::vector<unsigned char> Pattern(size_t n)
{
    std::vector<unsigned char> vec(n);
    for (size_t i = 0; i < n; ++i)
        vec[i] = static_cast<unsigned char>(i * 7 + 3);
    return vec;
}

} // namespace

TEST_F(CQsCoverBoardTest, GainsAndOneShotCommandsReachTheBoard)
{
    IQsSwingMotorDebugInterface* pDebug = m_pSwing;
    EXPECT_EQ(pDebug->SetSpeedPI(0x12, 0x34), 0);
    EXPECT_EQ(pDebug->SetCurrentPI(0xAB, 0x01), 0);
    EXPECT_EQ(Board().State().nSpeedPI, 0x1234u);
    EXPECT_EQ(Board().State().nCurrentPI, 0xAB01u);
    unsigned char byP = 0;
    unsigned char byI = 0;
    EXPECT_EQ(pDebug->GetSpeedPI(&byP, &byI), 0);
    EXPECT_EQ(byP, 0x12);
    EXPECT_EQ(byI, 0x34);
    EXPECT_EQ(pDebug->GetCurrentPI(&byP, nullptr), 0);
    EXPECT_EQ(byP, 0xAB);

    // 1 switches the adjustment on; any other value switches it off.
    EXPECT_EQ(pDebug->EnableAdjustPID(1), 0);
    EXPECT_TRUE(Board().State().bAdjustPID);
    EXPECT_EQ(pDebug->EnableAdjustPID(2), 0);
    EXPECT_FALSE(Board().State().bAdjustPID);

    // 1.5 x 1024 = 1536; -0.25 x 1024 = -256 (a signed word).
    EXPECT_EQ(pDebug->SetSpeedFactor(1.5f), 0);
    EXPECT_EQ(Board().State().nSpeedFactor, 1536);
    EXPECT_EQ(pDebug->SetSpeedFactor(-0.25f), 0);
    EXPECT_EQ(Board().State().nSpeedFactor, -256);
    Board().ClearMessages();
    EXPECT_EQ(pDebug->SetSpeedFactor(std::numeric_limits<float>::quiet_NaN()), Swing::s_nErrRange);
    EXPECT_EQ(pDebug->SetSpeedFactor(3e6f), Swing::s_nErrRange);
    EXPECT_TRUE(Board().Messages(0x35).empty());

    EXPECT_EQ(pDebug->ResetMotor(), 0);
    EXPECT_EQ(pDebug->Reboot(), 0);
    EXPECT_EQ(pDebug->FindMotorZero(), 0);
    EXPECT_EQ(pDebug->MotorSelfCheck(), 0);
    const SQsSimSwingState s = Board().State();
    EXPECT_EQ(s.nResets + s.nReboots + s.nZeroSearches + s.nSelfChecks, 4u);
}

TEST_F(CQsCoverBoardTest, TheLinkCheckWantsQInTheHighByteAndSInTheLowOne)
{
    IQsSwingMotorDebugInterface* pDebug = m_pSwing;
    const struct
    {
        uint32_t nWord;
        int nExpected;
    } arrCases[] = {
        {('Q' << 8) | 'S', 0},
        {('S' << 8) | 'Q', Swing::s_nErrLinkCheck},
        {0, Swing::s_nErrLinkCheck},
        {0x10000u | ('Q' << 8) | 'S', 0}, // only bits 0..15 count
    };
    for (const auto& c : arrCases) {
        Script([&](SQsSimSwingState& st) { st.nLinkWord = c.nWord; });
        EXPECT_EQ(pDebug->CheckSPIComm(), c.nExpected) << std::hex << c.nWord;
    }
    Board().FailCode(0x38, 0x123, 3);
    EXPECT_EQ(pDebug->CheckSPIComm(), 0x123); // the sensor's own code passes through
}

TEST_F(CQsCoverBoardTest, AFirmwareFileGoesOutInChunksOf32AndTheBoardTakesIt)
{
    const std::vector<unsigned char> vecFile = Pattern(65);
    const std::string strPath = WriteFile("swing65.bin", vecFile);
    Board().ClearMessages();
    EXPECT_EQ(m_pSwing->Update(strPath.c_str()), 0);

    const auto vecBegin = Board().Messages(0x30);
    ASSERT_EQ(vecBegin.size(), 1u);
    EXPECT_EQ(vecBegin[0].nValue, 65u);
    // Payloads of 36, 36 and 5 bytes, padded to 36, 36 and 8, after 10 header bytes.
    const auto vecChunks = Board().Messages(0x31);
    ASSERT_EQ(vecChunks.size(), 3u);
    EXPECT_EQ(vecChunks[0].vecBytes.size(), 46u);
    EXPECT_EQ(vecChunks[1].vecBytes.size(), 46u);
    EXPECT_EQ(vecChunks[2].vecBytes.size(), 18u);
    // The last chunk: length 1, its one byte, then zero padding.
    EXPECT_EQ(vecChunks[2].vecBytes[12], 1);
    EXPECT_EQ(vecChunks[2].vecBytes[14], vecFile[64]);
    EXPECT_EQ(vecChunks[2].vecBytes[15], 0);
    const auto vecEnd = Board().Messages(0x32);
    ASSERT_EQ(vecEnd.size(), 1u);
    // MODBUS CRC-16 (0xA001 reflected, initial 0xFFFF) of the whole file, worked out independently:
    //   python3: crc=0xFFFF; for b in data: crc^=b; 8 x (crc = crc>>1 ^ 0xA001 if crc&1 else crc>>1)
    EXPECT_EQ(vecEnd[0].nValue & 0xFFFFu, QsVerifyUtils::CalcCRC16(vecFile.data(), vecFile.size(), 0xFFFF));
    EXPECT_TRUE(Board().State().bUpdateCommitted);
    EXPECT_EQ(Board().State().vecUpdate, vecFile);
    // No progress report and no wait for idle around the transfer.
    EXPECT_TRUE(Board().Messages(0x0F).empty());
}

TEST_F(CQsCoverBoardTest, TheChunkCrcIsTheModbusCrcOfItsData)
{
    // "123456789" has the MODBUS CRC-16 0x4B37 (the catalogue's check value).
    const unsigned char arrCheck[] = {'1', '2', '3', '4', '5', '6', '7', '8', '9'};
    const std::vector<unsigned char> vecChunk = Swing::BuildUpdateChunk(arrCheck, sizeof(arrCheck), 0);
    ASSERT_EQ(vecChunk.size(), 26u); // 10 + (4 + 9 padded to 16)
    EXPECT_EQ(vecChunk[10], 0x37);
    EXPECT_EQ(vecChunk[11], 0x4B);
    EXPECT_EQ(vecChunk[12], 9);
    EXPECT_EQ(vecChunk[13], 0);
    EXPECT_TRUE(Swing::BuildUpdateChunk(arrCheck, sizeof(arrCheck), sizeof(arrCheck)).empty());
}

TEST_F(CQsCoverBoardTest, AFileLargerThanTheBoardHoldsOrNotARegularFileSendsNothing)
{
    // One byte over the program store, as a sparse file: nothing of it is read or sent.
    const std::string strHuge = WriteFile("swing-huge.bin", {});
    ASSERT_EQ(::truncate(strHuge.c_str(), off_t(Swing::s_nMaxFirmwareSize) + 1), 0);
    const std::string strFifo = WriteFile("swing-fifo.bin", {});
    ASSERT_EQ(std::remove(strFifo.c_str()), 0);
    ASSERT_EQ(::mkfifo(strFifo.c_str(), 0644), 0);
    Board().ClearMessages();
    EXPECT_EQ(m_pSwing->Update(strHuge.c_str()), -89997);
    EXPECT_EQ(m_pSwing->Update(strFifo.c_str()), -89981);
    EXPECT_TRUE(CoverCommands().empty());
    // Exactly the limit is sent whole.
    const std::string strFull = WriteFile("swing-full.bin", Pattern(Swing::s_nMaxFirmwareSize));
    EXPECT_EQ(m_pSwing->Update(strFull.c_str()), 0);
    EXPECT_EQ(Board().Messages(0x31).size(), size_t(Swing::s_nMaxFirmwareSize / Swing::s_nChunkSize));
    EXPECT_TRUE(Board().State().bUpdateCommitted);
}

TEST_F(CQsCoverBoardTest, AnEmptyFileSendsTheBeginWithLengthZeroAndTheEnd)
{
    const std::string strPath = WriteFile("swing0.bin", {});
    Board().ClearMessages();
    EXPECT_EQ(m_pSwing->Update(strPath.c_str()), 0);
    EXPECT_EQ(CoverCommands(), (std::vector<int>{0x30, 0x32}));
    EXPECT_EQ(Board().Messages(0x30)[0].nValue, 0u);
    EXPECT_TRUE(Board().State().bUpdateCommitted);
}

TEST_F(CQsCoverBoardTest, ARefusedChunkStopsTheTransferWithoutTheEnd)
{
    const std::string strPath = WriteFile("swing100.bin", Pattern(100));
    Script([](SQsSimSwingState& s) { s.nRefuseChunk = 1; });
    Board().ClearMessages();
    EXPECT_EQ(m_pSwing->Update(strPath.c_str()), Swing::s_nErrChunkRefused);
    EXPECT_EQ(Board().Messages(0x31).size(), 2u);
    EXPECT_TRUE(Board().Messages(0x32).empty());
    EXPECT_FALSE(Board().State().bUpdateCommitted);
}

TEST_F(CQsCoverBoardTest, FilesThatCannotBeReadAreRefusedBeforeTheBoardHearsOfThem)
{
    Board().ClearMessages();
    EXPECT_EQ(m_pSwing->Update(nullptr), -79931);
    EXPECT_EQ(m_pSwing->Update(""), -79931);
    EXPECT_EQ(m_pSwing->Update((::testing::TempDir() + "no-such-firmware.bin").c_str()), -89981);
    EXPECT_EQ(m_pSwing->Update(::testing::TempDir().c_str()), -89981); // a directory
    EXPECT_TRUE(Board().Messages().empty());
}

TEST_F(CQsCoverBoardTest, ABoardThatStopsAnsweringMidUpdateEndsItInBoundedTime)
{
    const std::string strPath = WriteFile("swing96.bin", Pattern(96));
    QsGetTimeouts().nReplyWaitMs = 50;
    Board().ClearMessages();
    Board().FailCode(0x31, CQsSimSensor::s_nNoReply, 1000);
    const auto tpStart = std::chrono::steady_clock::now();
    const int nRet = m_pSwing->Update(strPath.c_str());
    const auto nMs =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - tpStart).count();
    EXPECT_NE(nRet, 0);
    EXPECT_NE(nRet, Swing::s_nErrChunkRefused); // the exchange's own error, not a refusal
    EXPECT_LT(nMs, 5000);
    // One chunk, tried three times, and nothing after it: no end, the board keeps its firmware.
    EXPECT_EQ(Board().Messages(0x31).size(), 3u);
    EXPECT_TRUE(Board().Messages(0x32).empty());
    EXPECT_FALSE(Board().State().bUpdateCommitted);
}

TEST_F(CQsCoverBoardTest, TheCoverOpensClosesFindsItsZeroAndSavesItsClosePosition)
{
    IQsSwingMotorCoverInterface* pCover = m_pSwing;
    EXPECT_EQ(pCover->IsSupport(), 1);
    EXPECT_TRUE(Board().State().bCoverClosed); // closed at the start
    EXPECT_EQ(pCover->OpenCover(), 0);
    EXPECT_FALSE(Board().State().bCoverClosed);
    EXPECT_FALSE(Board().IsMoving()); // waited until it stood still
    EXPECT_EQ(pCover->FindZero(), 0);
    EXPECT_TRUE(Board().State().bCoverZeroFound);
    EXPECT_EQ(Board().State().nCoverPos, 0);
    EXPECT_EQ(pCover->CloseCover(), 0);
    EXPECT_TRUE(Board().State().bCoverClosed);
    Script([](SQsSimSwingState& s) { s.nCoverPos = 1234; });
    EXPECT_EQ(pCover->SaveClosePos(), 0);
    EXPECT_EQ(Board().State().nSavedClosePos, 1234);
    EXPECT_EQ(pCover->MFindZero(), 0);
    EXPECT_EQ(Board().State().nManualZeroSearches, 1u);

    EXPECT_EQ(pCover->EnableCover(false), 0);
    EXPECT_FALSE(Board().State().bCoverEnabled);
    bool bOn = true;
    EXPECT_EQ(pCover->IsEnableCover(bOn), 0);
    EXPECT_TRUE(bOn); // the board does not report it: left as it was

    EXPECT_EQ(pCover->UnSupport(), 0);
    EXPECT_EQ(pCover->IsSupport(), 0);
    Board().FailCode(0x3F, 0x55, 3);
    EXPECT_EQ(pCover->Support(), 0x55);
    EXPECT_EQ(pCover->IsSupport(), 0); // changes only when the command succeeded
    EXPECT_EQ(pCover->Support(), 0);
    EXPECT_EQ(pCover->IsSupport(), 1);
}

TEST_F(CQsCoverBoardTest, AnglesOffsetsAndRoundsAreCheckedAndWidened)
{
    IQsSwingMotorCoverInterface* pCover = m_pSwing;
    Board().ClearMessages();
    EXPECT_EQ(pCover->SetDustOpenAngle(0), -79931);
    EXPECT_EQ(pCover->SetDustOpenAngle(101), -79931);
    EXPECT_EQ(pCover->SetDustOpenAngle(static_cast<char>(200)), -79931);
    EXPECT_EQ(pCover->SetOpenCoverRound(5), -79931);
    EXPECT_TRUE(CoverCommands().empty());
    EXPECT_EQ(pCover->SetDustOpenAngle(100), 0);
    char cAngle = 0;
    EXPECT_EQ(pCover->GetDustOpenAngle(cAngle), 0);
    EXPECT_EQ(cAngle, 100);

    EXPECT_EQ(pCover->SetCloseCoverOffset(-300), 0);
    EXPECT_EQ(Board().Messages(0x45).back().nValue, static_cast<uint32_t>(-300));
    short nOffset = 0;
    EXPECT_EQ(pCover->GetCloseCoverOffset(nOffset), 0);
    EXPECT_EQ(nOffset, -300);
    // -1 widens to 0xFFFFFFFF, the no-value word: the value bytes stay zero.
    EXPECT_EQ(pCover->SetCloseCoverOffset(-1), 0);
    EXPECT_EQ(Board().Messages(0x45).back().nValue, 0u);

    char cRound = 0;
    EXPECT_EQ(pCover->GetOpenCoverRound(cRound), 0);
    EXPECT_EQ(cRound, 3);
}

TEST_F(CQsCoverBoardTest, FaultRepliesOfANewCoverBoardMapToTheirCodes)
{
    IQsSwingMotorCoverInterface* pCover = m_pSwing;
    const struct
    {
        uint32_t nReply;
        int nOpen;
        int nClose;
    } arrCases[] = {
        {1, -79908, -79908},
        {0x100, -79907, -79907},
        {0x200, -79906, -79906},
        {0x80, -79905, -79904},
        {0x4000, -79903, -79903},
        {0x1001, -79901, -79901},
        {0x1002, -79900, -79900},
        {0x1004, -79899, -79899},
        {0x1008, -79898, -79898},
        {0x100F, -79902, -79902},
        {0x77, 0, 0},
    };
    for (const auto& c : arrCases) {
        Script([&](SQsSimSwingState& s) { s.nCoverReply = c.nReply; });
        EXPECT_EQ(pCover->OpenCover(), c.nOpen) << std::hex << c.nReply;
        EXPECT_EQ(pCover->CloseCover(), c.nClose) << std::hex << c.nReply;
    }
    Script([](SQsSimSwingState& s) { s.nCoverReply = 0; });
    // A reply of 0x100 to the zero search, the position save and the round read is the cover fault.
    for (uint8_t byCode : {uint8_t(0x3E), uint8_t(0x4A), uint8_t(0x44), uint8_t(0x46), uint8_t(0x3A)}) {
        Board().SetReply(byCode, 0x100);
    }
    char cRound = 7;
    short nOffset = 7;
    EXPECT_EQ(pCover->FindZero(), -79907);
    EXPECT_EQ(pCover->SaveClosePos(), -79907);
    EXPECT_EQ(pCover->GetOpenCoverRound(cRound), -79907);
    EXPECT_EQ(pCover->GetCloseCoverOffset(nOffset), -79907);
    EXPECT_EQ(pCover->EnableCover(true), -79907);
    EXPECT_EQ(cRound, 7);
    EXPECT_EQ(nOffset, 7);
}

TEST_F(CQsCoverBoardTest, ACoverFaultInTheStatusWordDependsOnTheBoardFamily)
{
    // On 212 a status word of 0x100 is the cover fault; on 211 (the swing layout) it is idle.
    Script([](SQsSimSwingState& s) { s.nCoverIdleWord = 0x100; });
    EXPECT_EQ(m_pSwing->OpenCover(), -79907);
    EXPECT_TRUE(CoverCommands().empty()); // the wait before the move already failed
    Script([](SQsSimSwingState& s) { s.nVersion = 211; });
    Reopen();
    ASSERT_NE(m_pSwing, nullptr);
    EXPECT_EQ(m_pSwing->OpenCover(), 0);
}

TEST_F(CQsCoverBoardTest, ACoverThatNeverStopsIsGivenUpAfterTheCoverWait)
{
    QsGetTimeouts().nCoverWaitMs = 30;
    Script([](SQsSimSwingState& s) { s.nCoverSteps = 1000000; });
    CQsLogCapture log;
    EXPECT_EQ(m_pSwing->OpenCover(), Swing::s_nErrNotIdle);
    // Every poll of the wait writes one status line.
    EXPECT_EQ(log.Count("keSwingMotorCommand_QueryMotorStatus nStatus="),
              static_cast<int>(Board().Messages(0x42).size()));
}
