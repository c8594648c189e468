// The motor board's read-back buffer, against the simulated motor board: the
// transfer self test (sent, read back through the sensor's debug service,
// compared, never committed) and the board's log.
#include <cstring>
#include <string>
#include <vector>

#include "sim/QsSimMaintenance.h"
#include "tests/cover/CoverSimFixture.h"

namespace {

using Swing = CQsXilinxDevSwingMotorDevice;

class CQsCoverReadBackTest : public CQsCoverSimFixture
{
protected:
    void SetUp() override
    {
        CQsCoverSimFixture::SetUp();
        OpenWithActuator();
    }

    /** Values of the board messages with byCode, in order. */
    std::vector<uint32_t> Values(uint8_t byCode)
    {
        std::vector<uint32_t> vec;
        for (const auto& m : Board().Messages(byCode)) vec.push_back(m.nValue);
        return vec;
    }

    /** The debug-service requests that read the board's registers: {first, words} each. */
    std::vector<std::pair<uint32_t, uint32_t>> RegisterReads()
    {
        std::vector<std::pair<uint32_t, uint32_t>> vec;
        for (const SQsSimRequest& r : m_sim.GetRequests(200))
            if (r.Word(0) == 27) vec.emplace_back(r.Word(4), r.Word(8));
        return vec;
    }
};

std::vector<unsigned char> Pattern(size_t n)
{
    std::vector<unsigned char> vec(n);
    for (size_t i = 0; i < n; ++i) vec[i] = static_cast<unsigned char>(i * 13 + 5);
    return vec;
}

} // namespace

TEST_F(CQsCoverReadBackTest, TheSelfTestSendsReadsBackInBlocksOf64AndNeverCommits)
{
    const std::vector<unsigned char> vecData = Pattern(150);
    EXPECT_EQ(m_pSwing->TestSelf(reinterpret_cast<const char*>(vecData.data()), 150), 0);
    EXPECT_EQ(Values(0x30), std::vector<uint32_t>{150});
    EXPECT_EQ(Board().Messages(0x31).size(), 5u); // 32 + 32 + 32 + 32 + 22
    // The board's buffer holds 64 bytes: 64 + 64 + 22.
    EXPECT_EQ(Values(0x34), (std::vector<uint32_t>{0, 64, 128}));
    const std::vector<std::pair<uint32_t, uint32_t>> vecReads(3, {0x4C, 17});
    EXPECT_EQ(RegisterReads(), vecReads);
    EXPECT_TRUE(Board().Messages(0x32).empty());
    EXPECT_FALSE(Board().State().bUpdateCommitted);
    EXPECT_EQ(Board().State().vecUpdate, vecData);
}

TEST_F(CQsCoverReadBackTest, SelfTestFailures)
{
    const std::vector<unsigned char> vecData = Pattern(100);
    const char* pData = reinterpret_cast<const char*>(vecData.data());
    struct SCase
    {
        const char* pszName;
        std::function<void(SQsSimSwingState&)> fnScript;
        int nExpected;
        size_t nReadBacks;
    };
    const SCase arrCases[] = {
        {"a byte that comes back changed", [](SQsSimSwingState& s) { s.nCorruptReadBack = 70; }, -1, 2},
        {"a buffer without data", [](SQsSimSwingState& s) { s.bReadBackEmpty = true; }, -1, 1},
        {"a count word of 0", [](SQsSimSwingState& s) { s.nReadBackCount = 0; }, -1, 1},
        {"a refused chunk", [](SQsSimSwingState& s) { s.nRefuseChunk = 1; }, Swing::s_nErrChunkRefused, 0},
    };
    for (const SCase& c : arrCases) {
        SCOPED_TRACE(c.pszName);
        Script([](SQsSimSwingState& s) {
            s.nCorruptReadBack = 0xFFFFFFFFu;
            s.bReadBackEmpty = false;
            s.nReadBackCount = 0xFFFFFFFFu;
            s.nRefuseChunk = 0xFFFFFFFFu;
        });
        Script(c.fnScript);
        Board().ClearMessages();
        EXPECT_EQ(m_pSwing->TestSelf(pData, 100), c.nExpected);
        EXPECT_EQ(Board().Messages(0x34).size(), c.nReadBacks);
        EXPECT_TRUE(Board().Messages(0x32).empty());
    }
    Board().ClearMessages();
    EXPECT_EQ(m_pSwing->TestSelf(nullptr, 4), -79931);
    EXPECT_TRUE(Board().Messages().empty());
}

TEST_F(CQsCoverReadBackTest, TheBoardLogIsReadOnceAndCutToTheCallersBuffer)
{
    std::vector<unsigned char> vecLog(50);
    for (size_t i = 0; i < vecLog.size(); ++i) vecLog[i] = static_cast<unsigned char>('a' + i % 26);
    Script([&](SQsSimSwingState& s) { s.vecDevLog = vecLog; });

    unsigned char arrBuf[16];
    std::memset(arrBuf, 0xEE, sizeof(arrBuf));
    unsigned int nLength = 10;
    ASSERT_EQ(m_pSwing->ReadSwingDevLog(arrBuf, &nLength), 0);
    EXPECT_EQ(nLength, 50u);
    EXPECT_EQ(std::memcmp(arrBuf, vecLog.data(), 10), 0);
    EXPECT_EQ(arrBuf[10], 0xEE); // nothing past the capacity
    EXPECT_EQ(Values(0x34), std::vector<uint32_t>{0});
    EXPECT_EQ(RegisterReads(), (std::vector<std::pair<uint32_t, uint32_t>>{{0x4C, 17}}));

    // A buffer large enough takes the whole log; a null buffer learns its length.
    std::vector<unsigned char> vecAll(100, 0);
    nLength = 100;
    ASSERT_EQ(m_pSwing->ReadSwingDevLog(vecAll.data(), &nLength), 0);
    ASSERT_EQ(nLength, 50u);
    EXPECT_TRUE(std::equal(vecLog.begin(), vecLog.end(), vecAll.begin()));
    nLength = 0;
    ASSERT_EQ(m_pSwing->ReadSwingDevLog(nullptr, &nLength), 0);
    EXPECT_EQ(nLength, 50u);
}

TEST_F(CQsCoverReadBackTest, ABoardLogsCountIsHeldToTheBytesItsBlockCarries)
{
    // The buffer holds 64 bytes: a longer log is cut by the board, and a count word
    // beyond the block never makes the host report or copy bytes that are not there.
    Script([](SQsSimSwingState& s) {
        s.vecDevLog.assign(100, 'x');
        s.nReadBackCount = 5000;
    });
    std::vector<unsigned char> vecBuf(200, 0);
    unsigned int nLength = 200;
    ASSERT_EQ(m_pSwing->ReadSwingDevLog(vecBuf.data(), &nLength), 0);
    EXPECT_EQ(nLength, 64u);
    EXPECT_EQ(vecBuf[63], 'x');
    EXPECT_EQ(vecBuf[64], 0);

    // An empty log reports 0, not the capacity it was given.
    Script([](SQsSimSwingState& s) {
        s.vecDevLog.clear();
        s.nReadBackCount = 0xFFFFFFFFu;
    });
    nLength = 200;
    ASSERT_EQ(m_pSwing->ReadSwingDevLog(vecBuf.data(), &nLength), 0);
    EXPECT_EQ(nLength, 0u);
}

TEST_F(CQsCoverReadBackTest, BoardLogRefusals)
{
    unsigned char arrBuf[8];
    EXPECT_EQ(m_pSwing->ReadSwingDevLog(arrBuf, nullptr), -79931);
    Board().FailCode(0x34, 0x55, 3);
    unsigned int nLength = sizeof(arrBuf);
    EXPECT_EQ(m_pSwing->ReadSwingDevLog(arrBuf, &nLength), 0x55);
    EXPECT_EQ(nLength, sizeof(arrBuf));
    EXPECT_TRUE(RegisterReads().empty());

    // Boards below version 30 keep no log: nothing is sent.
    CloseDevice();
    Script([](SQsSimSwingState& s) { s.nVersion = 29; });
    OpenDevice();
    ASSERT_NE(m_pSwing, nullptr);
    Board().ClearMessages();
    EXPECT_EQ(m_pSwing->ReadSwingDevLog(arrBuf, &nLength), -80000);
    EXPECT_TRUE(Board().Messages(0x34).empty());
}

TEST_F(CQsCoverReadBackTest, TheSensorsMaintenanceSideLeavesTheBoardsBufferToTheBoard)
{
    // The full simulated sensor also serves the debug service's other register reads.
    CQsSimMaintenance maintenance;
    maintenance.Install(m_sim);
    Script([](SQsSimSwingState& s) { s.vecDevLog = {'l', 'o', 'g'}; });
    unsigned char arrBuf[8] = {};
    unsigned int nLength = sizeof(arrBuf);
    ASSERT_EQ(m_pSwing->ReadSwingDevLog(arrBuf, &nLength), 0);
    EXPECT_EQ(nLength, 3u);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(arrBuf), 3), "log");
    CloseDevice(); // before the maintenance handlers go
    m_sim.Stop();
}
