// The simulated binocular device's command log and failing switch, as tests
// of the binocular tools read them.
#include <gtest/gtest.h>

#include "ShapesTestUtil.h"

using namespace QsShapesTest;
using namespace QsSimBivaneCommandLog;

namespace {
class BivaneCommandLogTest : public CQsShapesBivaneTest
{
};
} // namespace

TEST_F(BivaneCommandLogTest, EveryCommandQueryAndSwitchIsLoggedInOrderWithPayloadWaitFlagAndStatus)
{
    const std::vector<unsigned char> vecPayload = Words({1, -2, 3});
    ASSERT_EQ(m_pDevice->SendCommand(70, vecPayload.data(), 12, true, -1), 0);
    ASSERT_EQ(m_pDevice->SendCommand(78, "\x05", 1, false, -1), 0);
    unsigned char arrReply[4] = {};
    ASSERT_EQ(m_pDevice->QueryCommand(55, "abcd", 4, arrReply), 0);
    ASSERT_EQ(m_pDevice->SwitchDetectMode(12, nullptr, 0), 0);
    EXPECT_EQ(m_pDevice->SwitchDetectMode(13, nullptr, 0), -59998); // no such mode: logged with its refusal

    const std::vector<SQsSimLogEntry> vecLog = ReadLog(m_pDevice);
    ASSERT_EQ(vecLog.size(), 5u);
    const struct
    {
        int32_t nKind, nCode, nWait, nStatus;
        std::vector<unsigned char> vecPayload;
    } arrExpected[] = {
        {QS_SIM_CALL_SEND, 70, 1, 0, vecPayload},
        {QS_SIM_CALL_SEND, 78, 0, 0, {5}},
        {QS_SIM_CALL_QUERY, 55, 1, 0, {'a', 'b', 'c', 'd'}},
        {QS_SIM_CALL_SWITCH, 12, 1, 0, {}},
        {QS_SIM_CALL_SWITCH, 13, 1, -59998, {}},
    };
    for (size_t i = 0; i < vecLog.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(vecLog[i].nKind, arrExpected[i].nKind);
        EXPECT_EQ(vecLog[i].nCode, arrExpected[i].nCode);
        EXPECT_EQ(vecLog[i].nWait, arrExpected[i].nWait);
        EXPECT_EQ(vecLog[i].nStatus, arrExpected[i].nStatus);
        EXPECT_EQ(vecLog[i].vecPayload, arrExpected[i].vecPayload);
    }
}

TEST_F(BivaneCommandLogTest, TheFailingSwitchFailsExactlyTheNextCallWithoutActing)
{
    FailNext(m_pDevice, -79967);
    EXPECT_EQ(m_pDevice->SwitchDetectMode(11, nullptr, 0), -79967);
    EXPECT_EQ(m_pDevice->SendCommand(19, nullptr, 0, true, -1), 0); // only the one call failed
    FailNext(m_pDevice, 5);                                          // a positive device code passes as it is
    EXPECT_EQ(m_pDevice->SendCommand(62, nullptr, 0, true, -1), 5);
    const std::vector<SQsSimLogEntry> vecLog = ReadLog(m_pDevice);
    ASSERT_EQ(vecLog.size(), 3u);
    EXPECT_EQ(vecLog[0].nStatus, -79967);
    EXPECT_EQ(vecLog[1].nStatus, 0);
    EXPECT_EQ(vecLog[2].nStatus, 5);
    int32_t nZero = 0;
    int nReply = 0;
    EXPECT_EQ(m_pDevice->QueryCommand(c_nFailNext, &nZero, 4, &nReply), -59998);
}

TEST_F(BivaneCommandLogTest, AReadBackCopiesOnlyWholeEntriesThatFitAndTellsTheFullSize)
{
    ASSERT_EQ(m_pDevice->SendCommand(70, "12345678", 8, true, -1), 0); // 20 + 8 bytes
    ASSERT_EQ(m_pDevice->SendCommand(71, "1234", 4, true, -1), 0);     // 20 + 4 bytes
    const uint32_t nFull = 8 + 28 + 24;
    struct
    {
        uint32_t nRoom;
        uint32_t nEntries;
        int nStatus;
    } arrCases[] = {{7, 0, -59998}, {8, 0, 0}, {35, 0, 0}, {36, 1, 0}, {59, 1, 0}, {60, 2, 0}, {1000, 2, 0}};
    for (const auto& c : arrCases) {
        SCOPED_TRACE(c.nRoom);
        std::vector<unsigned char> vecReply(1001, 0xEE);
        uint32_t nRoom = c.nRoom;
        ASSERT_EQ(m_pDevice->QueryCommand(c_nQueryLog, &nRoom, 4, vecReply.data()), c.nStatus);
        if (c.nStatus != 0) continue;
        uint32_t nEntries = 0;
        uint32_t nTotal = 0;
        std::memcpy(&nEntries, vecReply.data(), 4);
        std::memcpy(&nTotal, vecReply.data() + 4, 4);
        EXPECT_EQ(nEntries, c.nEntries);
        EXPECT_EQ(nTotal, nFull);
        EXPECT_EQ(vecReply[c.nRoom], 0xEE); // nothing written past the room
    }
    uint32_t nRoom = 100;
    unsigned char arrReply[100];
    EXPECT_EQ(m_pDevice->QueryCommand(c_nQueryLog, nullptr, 0, arrReply), -59998); // the room is needed
    EXPECT_EQ(m_pDevice->QueryCommand(c_nQueryLog, &nRoom, 2, arrReply), -59998);
    ClearLog(m_pDevice);
    EXPECT_TRUE(ReadLog(m_pDevice).empty()); // the log's own queries are not logged
}
