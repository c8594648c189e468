// The debug interface against the simulated sensor: every request as a table,
// the chunked debug data, the eMMC log and the refusals while streaming.
#include "tests/maintenance/MaintenanceSimFixture.h"

#include "services/QsXilinxDeviceDebugInterface.h"

namespace {

using Debug = IQsDeviceDebugInterface;

// Each test gets the debug interface of an opened device. m_spDebug is let go before the base
// class tears the device down.
class CQsDebugInterfaceTest : public CQsMaintenanceSimFixture
{
protected:
    void SetUp() override
    {
        CQsMaintenanceSimFixture::SetUp();
        ASSERT_TRUE(m_pDevice->QueryDebugInterface(m_spDebug.Receive()));
        // Opening the device sends requests of its own; without this they would show up in the
        // lists the tests compare.
        m_sim.ClearRequests();
    }
    void TearDown() override
    {
        m_spDebug.Reset();
        CQsMaintenanceSimFixture::TearDown();
    }
    /** The words of every message 200 since the last clear. */
    std::vector<std::vector<uint32_t>> DebugWords() const
    {
        std::vector<std::vector<uint32_t>> vec;
        for (const SQsSimRequest& r : m_sim.GetRequests(200)) {
            std::vector<uint32_t> vecWords;
            // Word takes a byte offset, hence the step of 4. At most six words are kept, so a
            // chunk with 32768 data bytes stays comparable, and an incomplete last word is left
            // out.
            for (size_t n = 0; n + 4 <= r.vecPayload.size() && vecWords.size() < 6; n += 4) vecWords.push_back(r.Word(n));
            vec.push_back(vecWords);
        }
        return vec;
    }
    /** (address, value bytes) of every register write. */
    std::vector<std::pair<uint32_t, std::vector<unsigned char>>> RegisterWrites() const
    {
        std::vector<std::pair<uint32_t, std::vector<unsigned char>>> vec;
        for (const SQsSimRequest& r : m_sim.GetRequests(2)) {
            // The payload begins with the four address bytes; what follows is the value, kept as
            // bytes so that its length can be compared too.
            vec.emplace_back(r.Word(0), std::vector<unsigned char>(r.vecPayload.begin() + 4, r.vecPayload.end()));
        }
        return vec;
    }

    CQsAutoRelease<Debug> m_spDebug;
};

// Runs one table of calls that send a single message 200 and need no answer beyond success. The
// first expected word is the sub-command, the second its value if it has one: SetAlgoMask(0xF0F0)
// must send {9, 0xF0F0}.
TEST_F(CQsDebugInterfaceTest, StatusRequestsSendTheirSubCommandAndValue)
{
    struct SQsCase
    {
        const char* pszWhat;
        std::function<int(Debug*)> fnCall;
        std::vector<uint32_t> vecWords;
    };
    const std::vector<SQsCase> vecCases{
        {"SetOutputLaserDataType", [](Debug* p) { return p->SetOutputLaserDataType(9); }, {7, 9}},
        {"ClearProgramInfo", [](Debug* p) { return p->ClearProgramInfo(); }, {8}},
        {"SetAlgoMask", [](Debug* p) { return p->SetAlgoMask(0xF0F0); }, {9, 0xF0F0}},
        {"SetDebugCap", [](Debug* p) { return p->SetDebugCap(Debug::SQsDebugCap{0x88}); }, {10, 0x88}},
        {"ToggleLight", [](Debug* p) { return p->ToggleLight(); }, {14}},
        {"SetTestPatten", [](Debug* p) { return p->SetTestPatten(3); }, {18, 3}},
        {"EnablePrintLog", [](Debug* p) { return p->EnablePrintLog(1); }, {25, 1}},
        {"EnableShowCModeImage", [](Debug* p) { return p->EnableShowCModeImage(0); }, {26, 0}},
        {"EnableOutputTestData", [](Debug* p) { return p->EnableOutputTestData(1); }, {29, 1}},
        {"reboot request without data", [](Debug* p) { return p->WriteDebugData(22, nullptr, 0); }, {22}},
    };
    for (const SQsCase& c : vecCases) {
        // Cleared for each row, because the comparison below expects exactly one message in the
        // list.
        m_sim.ClearRequests();
        EXPECT_EQ(c.fnCall(m_spDebug.Get()), 0) << c.pszWhat;
        EXPECT_EQ(DebugWords(), (std::vector<std::vector<uint32_t>>{c.vecWords})) << c.pszWhat;
        // DebugWords leaves out odd bytes at the end, so the length is compared as well: {7, 9}
        // has to be exactly 8 bytes.
        EXPECT_EQ(m_sim.GetRequests(200).front().vecPayload.size(), c.vecWords.size() * 4) << c.pszWhat;
    }
}

// Covers the calls that bring a value back, first through message 200 and then, for the swing log,
// through register reads. The requests are compared together at the end of the first half, so a
// call added there changes that list.
TEST_F(CQsDebugInterfaceTest, ReplyRequestsDeliverTheSensorsValues)
{
    SQsXilROIRect left;
    SQsXilROIRect right;
    ASSERT_EQ(m_spDebug->GetSwingCalibROI(&left, &right), 0);
    EXPECT_EQ(left.nRight, 200);
    EXPECT_EQ(right.nBottom, 302);
    int nX = 0;
    int nY = 0;
    int nZ = 0;
    ASSERT_EQ(m_spDebug->GetRefXYZ(&nX, &nY, &nZ), 0);
    EXPECT_EQ(std::vector<int>({nX, nY, nZ}), std::vector<int>({1024, 2048, -512}));
    unsigned int nAddress = 0;
    ASSERT_EQ(m_spDebug->GetDebugAddr(5, &nAddress), 0);
    // The simulated address is 0x10000000 plus four times the index: 5 gives 0x10000014.
    EXPECT_EQ(nAddress, 0x10000014u);
    int nStatus = -1;
    // The value is the return value and the status goes through the pointer. Starting nStatus at
    // -1 shows that success really writes 0.
    EXPECT_EQ(m_spDebug->GetCurrentCalibParam(&nStatus), 42);
    EXPECT_EQ(nStatus, 0);
    double arrTimes[10] = {};
    ASSERT_EQ(m_spDebug->GetTestSwingTime(arrTimes), 0);
    EXPECT_DOUBLE_EQ(arrTimes[9], 4.5);
    CQsAutoRelease<IQsMemBlock> spBlock;
    // 0x4C is the motor board's read-back buffer (tests/cover); any other register reads as its address.
    ASSERT_EQ(m_spDebug->ReadSwingRegVal(0x40, 17, spBlock.Receive()), 0);
    IQsMemBlock::SQsLockMemory mem;
    ASSERT_TRUE(spBlock && spBlock->LockMemory(mem));
    // 17 registers of 4 bytes make 68 bytes. The last one starts at byte 64 and, reading as its
    // own address, holds 0x40 + 16 = 0x50.
    ASSERT_EQ(mem.nSize, 17u * 4u);
    uint32_t nLast = 0;
    std::memcpy(&nLast, mem.pData + 16 * 4, 4);
    EXPECT_EQ(nLast, 0x40u + 16u);
    spBlock->UnLockMemory();
    // One message for each of the six calls above, in call order. Only the address query and the
    // register read carry arguments: index 5, and start 0x40 with count 17.
    EXPECT_EQ(DebugWords(), (std::vector<std::vector<uint32_t>>{{30}, {31}, {32, 5}, {38}, {39}, {27, 0x40, 17}}));

    // Swing log: count, lines by index, and the log printed newest first.
    m_maint.SetSwingLog({"first", std::string(400, 'w')});
    EXPECT_EQ(m_spDebug->GetSwingLogCount(), 2);
    char szLine[256];
    ASSERT_EQ(m_spDebug->GetSwingLog(0, szLine), 0);
    EXPECT_STREQ(szLine, "first");
    ASSERT_EQ(m_spDebug->GetSwingLog(1, szLine), 0);
    EXPECT_EQ(std::strlen(szLine), 255u); // cut to its buffer
    // Two lines are stored, so index 2 is the first one past the end.
    EXPECT_NE(m_spDebug->GetSwingLog(2, szLine), 0);
    m_sim.ClearRequests();
    m_spDebug->PrintSwingLog();
    std::vector<uint32_t> vecIndexes;
    for (const SQsSimRequest& r : m_sim.GetRequests(1)) {
        // Message 1 is a register read: the address is at byte 0 and, for the log register
        // 0x50003C, the line index at byte 4. With two lines the printing asks for 1 and then 0.
        if (r.Word(0) == 0x50003C) vecIndexes.push_back(r.Word(4));
    }
    EXPECT_EQ(vecIndexes, (std::vector<uint32_t>{1, 0}));
}

// Covers the calls that go through plain register reads and writes, then the answers these getters
// give when the sensor stays silent.
TEST_F(CQsDebugInterfaceTest, RegisterRequests)
{
    unsigned int arrTimes[3] = {};
    ASSERT_EQ(m_spDebug->GetInterruptTimes(arrTimes), 0);
    EXPECT_EQ(std::vector<unsigned int>(arrTimes, arrTimes + 3), std::vector<unsigned int>({3, 5, 7}));
    ASSERT_EQ(m_spDebug->ClearInterruptTime(), 0);
    ASSERT_EQ(m_spDebug->GetInterruptTimes(arrTimes), 0);
    // The third counter was 7 before the clear, so a 0 here shows that the clear reached the
    // sensor.
    EXPECT_EQ(arrTimes[2], 0u);
    int nStatus = -1;
    EXPECT_EQ(m_spDebug->QueryRTCStatus(&nStatus), 1);
    EXPECT_EQ(nStatus, 0);
    m_sim.ClearRequests();
    EXPECT_EQ(m_spDebug->SetEthSendDataLength(8192), 0);
    EXPECT_EQ(m_spDebug->EnableSwingLog(1), 0);
    EXPECT_EQ(m_spDebug->SetSwingAngleResolution(0x102), 0);
    const auto vecWrites = RegisterWrites();
    // One write for each of the three setters, in call order. The second, the swing-log switch,
    // must carry 1 as four bytes with the lowest first.
    ASSERT_EQ(vecWrites.size(), 3u);
    EXPECT_EQ(vecWrites[0].first, 0x700048u);
    EXPECT_EQ(vecWrites[1].first, 0x720000u);
    EXPECT_EQ(vecWrites[1].second, (std::vector<unsigned char>{1, 0, 0, 0}));
    // 0x102 was written above; its low byte is 2.
    EXPECT_EQ(m_spDebug->GetSwingAngleResolution(&nStatus), 2); // the low byte
    EXPECT_EQ(nStatus, 0);

    // A sensor that does not answer.
    SQsSimFault fault;
    fault.eKind = QS_SIM_FAULT_NO_REPLY;
    // A count of 0 keeps the fault in force for all the calls that follow, not just for the next
    // one.
    fault.nTimes = 0;
    m_sim.AddFault(fault);
    // This getter has no status to report through; without an answer its result is 32. The two
    // getters after it give 0 together with a non-zero status.
    EXPECT_EQ(m_spDebug->GetSwingLogCount(), 32);
    EXPECT_EQ(m_spDebug->QueryRTCStatus(&nStatus), 0);
    EXPECT_NE(nStatus, 0);
    EXPECT_EQ(m_spDebug->GetCurrentCalibParam(&nStatus), 0);
    EXPECT_NE(nStatus, 0);
}

// Follows a read and a write that are split over several messages: a begin with the total size,
// one message per chunk with offset and length, and an end. The read uses chunks of 1024 bytes,
// the write chunks of 32768.
TEST_F(CQsDebugInterfaceTest, ChunkedDebugDataTravelsInItsChunks)
{
    const std::vector<unsigned char> vecData = QsPattern(2500, 1);
    m_maint.SetDebugData(1, vecData);
    std::vector<unsigned char> vecBuffer(2500, 0);
    uint32_t nParam = 0x55;
    ASSERT_EQ(m_spDebug->ReadDebugData(1, vecBuffer.data(), 2500, reinterpret_cast<unsigned char*>(&nParam), 0), 0);
    EXPECT_EQ(vecBuffer, vecData);
    // 2500 bytes are 1024 + 1024 + 452. The begin has 0x83000000 in its second word, while the
    // chunks and the end carry the caller's parameter 0x55 there.
    EXPECT_EQ(DebugWords(), (std::vector<std::vector<uint32_t>>{{1, 0x83000000u, 1, 2500},
                                                                 {1, 0x55, 2, 0, 1024},
                                                                 {1, 0x55, 2, 1024, 1024},
                                                                 {1, 0x55, 2, 2048, 452},
                                                                 {1, 0x55, 3}}));

    // A failed chunk leaves its part as it was, the others are read, and its code is reported.
    m_sim.ClearRequests();
    SQsSimFault fault;
    fault.eKind = QS_SIM_FAULT_ERROR_CODE;
    fault.nCommand = 200;
    fault.nSkip = 2; // the begin and the first chunk go through
    fault.nParam = 0x66;
    m_sim.AddFault(fault);
    // Filled with 0xEE, so the part belonging to the failed second chunk, bytes 1024 to 2047, can
    // be told from received data.
    std::vector<unsigned char> vecPartial(2500, 0xEE);
    EXPECT_EQ(m_spDebug->ReadDebugData(1, vecPartial.data(), 2500, reinterpret_cast<unsigned char*>(&nParam), 0), 0x66);
    EXPECT_TRUE(std::equal(vecData.begin(), vecData.begin() + 1024, vecPartial.begin()));
    EXPECT_EQ(vecPartial[1024], 0xEE);
    // The third chunk starts at 2048 and must still land at its own offset, although the one
    // before it failed.
    EXPECT_TRUE(std::equal(vecData.begin() + 2048, vecData.end(), vecPartial.begin() + 2048));

    m_sim.ClearRequests();
    const std::vector<unsigned char> vecWrite = QsPattern(65536, 4);
    ASSERT_EQ(m_spDebug->WriteDebugData(2, vecWrite.data(), 65536), 0);
    std::vector<std::vector<uint32_t>> vecHeads = DebugWords();
    // Cuts the data off the chunk messages, where it starts at the fifth word. The begin and the
    // end are shorter than four words and keep their three and two.
    for (auto& vecWords : vecHeads) vecWords.resize(std::min<size_t>(vecWords.size(), 4)); // the words before the data
    EXPECT_EQ(vecHeads, (std::vector<std::vector<uint32_t>>{
                            {2, 1, 65536}, {2, 2, 0, 32768}, {2, 2, 32768, 32768}, {2, 3}}));
    // Request 1 is the first chunk: four head words (16 bytes) and then its 32768 data bytes.
    EXPECT_EQ(m_sim.GetRequests(200)[1].vecPayload.size(), 16u + 32768u);
    // The simulator has put both chunks together again, so wrong offsets would show here.
    EXPECT_EQ(m_maint.DebugData(2), vecWrite);

    // A single-request read: the reply must have the expected size.
    m_sim.ClearRequests();
    uint32_t nReply = 0;
    // The index 7 travels as four bytes, lowest first, and the answer is 0x10000000 + 7 * 4 =
    // 0x1000001C.
    unsigned char byIndex[4] = {7, 0, 0, 0};
    EXPECT_EQ(m_spDebug->ReadDebugData(32, byIndex, 4, reinterpret_cast<unsigned char*>(&nReply), 4), 0);
    EXPECT_EQ(nReply, 0x1000001Cu);
    // The same request answers with 4 bytes while 8 are expected, which gives -1 instead of a
    // partly filled result.
    EXPECT_EQ(m_spDebug->ReadDebugData(32, byIndex, 4, reinterpret_cast<unsigned char*>(&nReply), 8), -1);
}

// The log is read by asking for its size (36) and then for pieces of at most 1024 bytes (37, each
// with offset and length). The caller's capacity bounds the sum of the pieces.
TEST_F(CQsDebugInterfaceTest, EMMCLogIsFetchedInPiecesUpToTheCapacity)
{
    const std::vector<unsigned char> vecLog = QsPattern(2100, 2);
    m_maint.SetEMMCLog(0, vecLog);
    std::vector<unsigned char> vecBuffer(3000, 0);
    unsigned int nCapacity = 3000;
    ASSERT_EQ(m_spDebug->GetLogFromEMMC(0, vecBuffer.data(), &nCapacity), 0);
    // The capacity stays as the caller gave it; it is not replaced by the 2100 bytes that were
    // fetched.
    EXPECT_EQ(nCapacity, 3000u);
    EXPECT_TRUE(std::equal(vecLog.begin(), vecLog.end(), vecBuffer.begin()));
    EXPECT_EQ(DebugWords(), (std::vector<std::vector<uint32_t>>{
                                {36, 0}, {37, 0, 0, 1024}, {37, 0, 1024, 1024}, {37, 0, 2048, 52}}));

    // A capacity below the log's size: only that much is fetched and written.
    std::vector<unsigned char> vecSmall(1500, 0xAB);
    // The buffer really has 1500 bytes, so a write past the stated 1000 would change the 0xAB at
    // index 1000 without leaving the array.
    nCapacity = 1000;
    ASSERT_EQ(m_spDebug->GetLogFromEMMC(0, vecSmall.data(), &nCapacity), 0);
    EXPECT_TRUE(std::equal(vecLog.begin(), vecLog.begin() + 1000, vecSmall.begin()));
    EXPECT_EQ(vecSmall[1000], 0xAB);
    EXPECT_EQ(m_spDebug->GetLogFromEMMC(0, vecSmall.data(), nullptr), -59998);
}

// While frames are streaming, the switches answer -79971 and change neither the host's state nor
// the sensor. Once the stream has ended, the same call goes through.
TEST_F(CQsDebugInterfaceTest, SwitchesAreRefusedWhileStreaming)
{
    EXPECT_TRUE(m_spDebug->IsEnableOriPicMode()); // on at creation
    EXPECT_FALSE(m_spDebug->IsEnterDebugMode());
    m_spDebug->EnterDebugMode(1);
    EXPECT_TRUE(m_spDebug->IsEnterDebugMode());
    ASSERT_EQ(m_pDevice->BeginGetAutoDetect(0, &m_callback, &m_pStopSignal), 0);
    // Starting the stream sends requests too; they are cleared so that the empty list below speaks
    // for the refused calls alone.
    m_sim.ClearRequests();
    EXPECT_EQ(m_spDebug->EnableOriPicMode(0), -79971);
    // A refused switch must leave the old value in place, so the mode is still on.
    EXPECT_TRUE(m_spDebug->IsEnableOriPicMode());
    EXPECT_EQ(m_spDebug->SetAlgoMask(1), -79971);
    EXPECT_EQ(m_spDebug->SetDebugCap(Debug::SQsDebugCap{0x8A}), -79971);
    EXPECT_TRUE(m_sim.GetRequests(200).empty());
    ASSERT_EQ(m_pDevice->EndGetAutoDetect(), 0);
    EXPECT_EQ(m_spDebug->EnableOriPicMode(0), 0);
    EXPECT_FALSE(m_spDebug->IsEnableOriPicMode());
}

} // namespace
