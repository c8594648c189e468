// One request at a time against the simulated sensor: replies, errors,
// time-outs, pushes, link loss and reconnection.
#include <atomic>
#include <thread>

#include "QsCommandFixture.h"

using namespace QsXilinxEyeInnerUtils;
using Clock = std::chrono::steady_clock;

namespace {

// Counts on the steady clock, so a change of wall time cannot disturb a test. The cast drops
// fractions (59.9 ms gives 59), which is one reason the lower time limits below leave 5 ms of
// slack.
long long MsSince(Clock::time_point tp)
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - tp).count();
}

} // namespace

// Checks the wire layout from the sensor's side as well as the result, so a write and a read that
// were wrong in the same way could not cancel out.
TEST_F(CQsCommandFixture, RegisterWriteSendsAddressThenValueAndReadReturnsIt)
{
    m_sim.Registers().DefineU32(0x10002C, 0);
    const uint32_t nValue = 0x01020304;
    ASSERT_EQ(m_pExec->SetRegister(0x10002C, reinterpret_cast<const unsigned char*>(&nValue), 4), 0);
    const auto vecWrites = m_sim.GetRequests(QS_EYE_CMD_SET_REGISTER);
    ASSERT_EQ(vecWrites.size(), 1u);
    EXPECT_EQ(vecWrites[0].nOperaType, 1u);
    // Four address bytes and four value bytes. This is an ASSERT because Word(4) below needs bytes
    // 4 to 7 to be there.
    ASSERT_EQ(vecWrites[0].vecPayload.size(), 8u);
    EXPECT_EQ(vecWrites[0].Word(0), 0x10002Cu);
    EXPECT_EQ(vecWrites[0].Word(4), nValue);
    EXPECT_EQ(m_sim.Registers().ReadU32(0x10002C), nValue);

    uint32_t nRead = 0;
    ASSERT_EQ(m_pExec->GetRegister(0x10002C, reinterpret_cast<unsigned char*>(&nRead), 4), 0);
    EXPECT_EQ(nRead, nValue);
    // The request log is filtered by command, so the write sent earlier in this test is not
    // counted among the reads.
    const auto vecReads = m_sim.GetRequests(QS_EYE_CMD_GET_REGISTER);
    ASSERT_EQ(vecReads.size(), 1u);
    EXPECT_EQ(vecReads[0].vecPayload.size(), 4u) << "a register read carries only the address";
}

TEST_F(CQsCommandFixture, LongAndOddRegisterValuesGoOutWhole)
{
    // 124 value bytes fit the fixed buffer, 125 and 200 do not; all must arrive unchanged.
    for (unsigned int nWidth : {0u, 3u, 124u, 125u, 200u}) {
        // Width 0 is a case too: the vector is empty, and the write and the read must still
        // succeed with nothing to carry.
        std::vector<unsigned char> vecValue(nWidth);
        // The start value depends on the width, so no two widths share a pattern. At width 200 the
        // bytes run from 200 to 255, then wrap to 0 and end at 143.
        for (unsigned int i = 0; i < nWidth; ++i)
            vecValue[i] = static_cast<unsigned char>(i + nWidth);
        // Adding the width to the address gives each case a register of its own, for example
        // 0x4000C8 for 200 bytes.
        m_sim.Registers().Define(0x400000 + nWidth, nWidth);
        ASSERT_EQ(m_pExec->SetRegister(0x400000 + nWidth, vecValue.data(), nWidth), 0) << nWidth;
        std::vector<unsigned char> vecStored;
        ASSERT_TRUE(m_sim.Registers().Read(0x400000 + nWidth, vecStored));
        EXPECT_EQ(vecStored, vecValue) << nWidth;
        // The 0xEE fill makes a read that returns 0 without copying anything fail the comparison
        // below.
        std::vector<unsigned char> vecRead(nWidth, 0xEE);
        ASSERT_EQ(m_pExec->GetRegister(0x400000 + nWidth, vecRead.data(), nWidth), 0) << nWidth;
        EXPECT_EQ(vecRead, vecValue) << nWidth;
    }
}

// PeekFlash looks into the simulated store directly, so the write is proved before ReadFlash is
// trusted to show the same bytes.
TEST_F(CQsCommandFixture, FlashWriteAndReadRoundTrip)
{
    const unsigned char arrData[6] = {9, 8, 7, 6, 5, 4};
    ASSERT_EQ(m_pExec->WriteFlash(0x20000, arrData, sizeof(arrData)), 0);
    EXPECT_EQ(m_sim.Store().PeekFlash(0x20000, 6), std::vector<unsigned char>(arrData, arrData + 6));
    unsigned char arrRead[6] = {};
    ASSERT_EQ(m_pExec->ReadFlash(0x20000, arrRead, sizeof(arrRead)), 0);
    EXPECT_EQ(0, std::memcmp(arrRead, arrData, 6));
    const auto vecReads = m_sim.GetRequests(QS_EYE_CMD_READ_FLASH);
    ASSERT_EQ(vecReads.size(), 1u);
    EXPECT_EQ(vecReads[0].Word(0), 0x20000u);
}

// A reply to a register read is a 4-byte error word followed by the value, and the read accepts
// only the exact size. For a 4-byte read that is 8 bytes; every other size must give -79929
// without touching the caller's buffer.
TEST_F(CQsCommandFixture, WrongSizedReadRepliesLeaveTheBufferUntouched)
{
    struct SCase
    {
        const char* pszName;
        // Width the register has in the sensor, while the test always asks for 4 bytes. With 8,
        // the sensor's honest reply is 12 bytes where 8 are expected.
        uint32_t nWidth;
        // Bytes added to or cut from the reply by the fault; 0 means that no fault is set. From a
        // full reply of 8 bytes, -4 leaves just the error word and -6 leaves half of it.
        int nSizeChange;
        int nExpected;
    };
    const SCase arrCases[] = {
        {"register of 8 bytes read as 4", 8, 0, -79929}, {"4 bytes and one more", 4, 1, -79929},
        {"4 bytes and one less", 4, -1, -79929},         {"no data after the error word", 4, -4, -79929},
        {"not even the error word", 4, -6, -79929},      {"exact size", 4, 0, 0},
    };
    for (const SCase& c : arrCases) {
        // Faults and the register are set afresh for each case, so a case does not depend on the
        // one before it.
        m_sim.ClearFaults();
        m_sim.Registers().Define(0x100034, c.nWidth);
        m_sim.Registers().WriteU32(0x100034, 0x12345678);
        if (c.nSizeChange != 0) {
            SQsSimFault fault;
            fault.eKind = QS_SIM_FAULT_WRONG_SIZE;
            fault.nCommand = QS_EYE_CMD_GET_REGISTER;
            fault.nParam = c.nSizeChange;
            m_sim.AddFault(fault);
        }
        // Two words although only 4 bytes are asked for: the first shows whether a refused reply
        // was copied, the second whether a copy ran past the asked length.
        uint32_t arrBuffer[2] = {0xAAAAAAAAu, 0xBBBBBBBBu};
        EXPECT_EQ(m_pExec->GetRegister(0x100034, reinterpret_cast<unsigned char*>(arrBuffer), 4), c.nExpected)
            << c.pszName;
        EXPECT_EQ(arrBuffer[0], c.nExpected == 0 ? 0x12345678u : 0xAAAAAAAAu) << c.pszName;
        EXPECT_EQ(arrBuffer[1], 0xBBBBBBBBu) << c.pszName << ": nothing past the asked length is written";
    }
    // A reply of the wrong size fails its own request only; after all six cases the link is still
    // up.
    EXPECT_TRUE(m_pExec->IsConnect());
}

// Codes from the sensor and codes made on the host share one return value. The sensor's 5 must
// come back as 5, not be turned into one of the host's negative codes, and the output must stay as
// it was.
TEST_F(CQsCommandFixture, DeviceErrorCodeIsReturnedUnchanged)
{
    CQsLogCapture log;
    m_sim.Registers().DefineU32(0x10002C, 3);
    SQsSimFault fault;
    fault.eKind = QS_SIM_FAULT_ERROR_CODE;
    fault.nCommand = QS_EYE_CMD_GET_REGISTER;
    fault.nParam = 5;
    m_sim.AddFault(fault);
    uint32_t nRead = 0xCCCCCCCC;
    EXPECT_EQ(m_pExec->GetRegister(0x10002C, reinterpret_cast<unsigned char*>(&nRead), 4), 5);
    EXPECT_EQ(nRead, 0xCCCCCCCCu);
    EXPECT_EQ(log.Count("Command 1 ErrorCode 5", 1), 1);
    // The sensor's own code for an unknown command passes through as well.
    EXPECT_EQ(m_pExec->SetCustomMsg(77, nullptr, 0), CQsSimSensor::s_nErrUnknownCommand);
}

// The read must pass over a reply whose sequence is not its own and still end with the right one,
// so the result is 0 and 42 in spite of the fault.
TEST_F(CQsCommandFixture, ReplyWithAnotherSequenceIsLoggedAndTheWaitGoesOn)
{
    CQsLogCapture log;
    m_sim.Registers().DefineU32(0x10002C, 42);
    SQsSimFault fault;
    fault.eKind = QS_SIM_FAULT_WRONG_SEQUENCE;
    fault.nCommand = QS_EYE_CMD_GET_REGISTER;
    m_sim.AddFault(fault);
    uint32_t nRead = 0;
    ASSERT_EQ(m_pExec->GetRegister(0x10002C, reinterpret_cast<unsigned char*>(&nRead), 4), 0);
    EXPECT_EQ(nRead, 42u);
    // The sequence is taken from the request as the sensor got it. The faulty reply carries the
    // next number, and the log prints both in hex: a request 1f would give "Wait Seq 1f 20".
    const uint32_t nSeq = m_sim.GetRequests(QS_EYE_CMD_GET_REGISTER).at(0).nSequence;
    char szExpected[64];
    std::snprintf(szExpected, sizeof(szExpected), "Wait Seq %x %x", nSeq, nSeq + 1);
    EXPECT_EQ(log.Count(szExpected, 2), 1);
}

TEST_F(CQsCommandFixture, StaleReplyNeverAnswersTheNextRequest)
{
    // The first read's reply comes only after its wait has ended; the second
    // read of the same register must get its own reply, not the late one.
    CQsLogCapture log;
    m_sim.Registers().DefineU32(0x10002C, 1);
    SQsSimFault fault;
    fault.eKind = QS_SIM_FAULT_DELAY;
    fault.nCommand = QS_EYE_CMD_GET_REGISTER;
    // Puts the late reply about 150 ms after the first wait ends, at a time when the second read
    // is already waiting.
    fault.nParam = static_cast<int>(ReplyWaitMs() + 150);
    m_sim.AddFault(fault);
    uint32_t nRead = 0;
    EXPECT_EQ(m_pExec->GetRegister(0x10002C, reinterpret_cast<unsigned char*>(&nRead), 4), -79997);
    // Written only after the first read has given up, so a second read that came back with 1 would
    // have taken an old reply.
    m_sim.Registers().WriteU32(0x10002C, 2);
    ASSERT_EQ(m_pExec->GetRegister(0x10002C, reinterpret_cast<unsigned char*>(&nRead), 4), 0);
    EXPECT_EQ(nRead, 2u);
    const auto vecReads = m_sim.GetRequests(QS_EYE_CMD_GET_REGISTER);
    ASSERT_EQ(vecReads.size(), 2u);
    // Command and address are the same in both reads; the sequence is what tells their replies
    // apart.
    EXPECT_NE(vecReads[0].nSequence, vecReads[1].nSequence);
    EXPECT_EQ(log.Count("Wait Seq", 2), 1) << "the late reply is dropped while the second read waits";
}

TEST_F(CQsCommandFixture, LateReplyWhileIdleIsDroppedSilently)
{
    m_sim.Registers().DefineU32(0x10002C, 1);
    SQsSimFault fault;
    fault.eKind = QS_SIM_FAULT_DELAY;
    fault.nCommand = QS_EYE_CMD_GET_REGISTER;
    // Only 50 ms past the wait, so the 150 ms sleep below covers the arrival with room to spare.
    fault.nParam = static_cast<int>(ReplyWaitMs() + 50);
    m_sim.AddFault(fault);
    uint32_t nRead = 0;
    EXPECT_EQ(m_pExec->GetRegister(0x10002C, reinterpret_cast<unsigned char*>(&nRead), 4), -79997);
    // Capturing starts after the failed read, so the count below covers only what is logged while
    // no request is waiting.
    CQsLogCapture log;
    std::this_thread::sleep_for(std::chrono::milliseconds(150)); // the late reply arrives meanwhile
    EXPECT_EQ(log.Count("Wait Seq"), 0);
    EXPECT_TRUE(m_callBack.Frames().empty());
    EXPECT_TRUE(m_pExec->IsConnect());
}

// Replies are matched by sequence, so a repeated number could let an old reply answer a new
// request. Only uniqueness is checked; gaps in the numbering are allowed.
TEST_F(CQsCommandFixture, SequencesDoNotRepeatOnALink)
{
    m_sim.Registers().DefineU32(0x10002C, 0);
    uint32_t nRead = 0;
    for (int i = 0; i < 50; ++i)
        ASSERT_EQ(m_pExec->GetRegister(0x10002C, reinterpret_cast<unsigned char*>(&nRead), 4), 0);
    std::vector<uint32_t> vecSeq;
    for (const auto& r : m_sim.GetRequests())
        vecSeq.push_back(r.nSequence);
    // Sorting brings equal numbers next to each other, which is what adjacent_find needs to find a
    // repeat anywhere in the list.
    std::sort(vecSeq.begin(), vecSeq.end());
    EXPECT_EQ(std::adjacent_find(vecSeq.begin(), vecSeq.end()), vecSeq.end());
}

// The reply wait must have one fixed end. If each incoming frame started it again, a push every 5
// ms would keep the request waiting for as long as the pushes went on.
TEST_F(CQsCommandFixture, NoReplyTimesOutEvenWhilePushesStream)
{
    CQsLogCapture log;
    m_sim.Registers().DefineU32(0x10002C, 0);
    SQsSimFault fault;
    fault.eKind = QS_SIM_FAULT_NO_REPLY;
    fault.nCommand = QS_EYE_CMD_GET_REGISTER;
    m_sim.AddFault(fault);

    // Written by the test and read by the pusher thread, hence atomic.
    std::atomic<bool> bStop{false};
    std::thread pusher([&]() {
        const unsigned char arrType[4] = {7, 0, 0, 0};
        while (!bStop) {
            m_sim.PushTyped(7, arrType, sizeof(arrType));
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    });
    const auto tpStart = Clock::now();
    uint32_t nRead = 0;
    const int nRet = m_pExec->GetRegister(0x10002C, reinterpret_cast<unsigned char*>(&nRead), 4);
    // Taken before the join, so the time the pusher needs to stop is not counted as waiting time.
    const long long nElapsed = MsSince(tpStart);
    // No ASSERT may stand between the start of the thread and its join: it would return from the
    // test, and destroying a thread that is still joinable ends the whole process.
    bStop = true;
    pusher.join();

    EXPECT_EQ(nRet, -79997);
    EXPECT_GE(nElapsed, static_cast<long long>(ReplyWaitMs()) - 5);
    EXPECT_LT(nElapsed, static_cast<long long>(ReplyWaitMs()) * 3) << "pushes must not extend the reply wait";
    EXPECT_EQ(log.Count("Wait Command TimeOut", 1), 1);
    EXPECT_EQ(log.Count("ErrorCode -79997", 1), 1);
    EXPECT_GT(m_callBack.Frames(QS_ETH_OPERA_PUSH).size(), 3u) << "pushes during the wait reach the callback";
}

TEST_F(CQsCommandFixture, PushDuringAWaitReachesTheCallbackFirst)
{
    // A handler that pushes before it answers: the push must be delivered and
    // must not end the wait.
    m_sim.SetCommandHandler(100, [](CQsSimSensor& sim, const SQsSimRequest&, std::vector<unsigned char>& vecReply) {
        // Both pushes go out before the handler returns its reply, so they reach the host while
        // GetCustomMsg is still waiting.
        const unsigned char arrData[3] = {0xA1, 0xA2, 0xA3};
        sim.PushTyped(10004, arrData, sizeof(arrData));
        const unsigned char arrLaser[8] = {1, 2, 3, 4, 5, 6, 7, 8};
        sim.PushLaserFrame(arrLaser, sizeof(arrLaser));
        vecReply = {0x55, 0x66};
        return 0;
    });
    // The reply block belongs to the caller on success: lock it to read the bytes, unlock it, then
    // release it.
    IQsMemBlock* pReply = nullptr;
    ASSERT_EQ(m_pExec->GetCustomMsg(100, nullptr, 0, &pReply), 0);
    ASSERT_NE(pReply, nullptr);
    IQsMemBlock::SQsLockMemory lock;
    ASSERT_TRUE(pReply->LockMemory(lock));
    EXPECT_EQ(std::vector<unsigned char>(lock.pData, lock.pData + lock.nSize),
              (std::vector<unsigned char>{0x55, 0x66}));
    pReply->UnLockMemory();
    QsSafeRelease(&pReply);

    const auto vecPushes = m_callBack.Frames(QS_ETH_OPERA_PUSH);
    ASSERT_EQ(vecPushes.size(), 2u);
    EXPECT_EQ(vecPushes[0].nCommand, 17u);
    // PushTyped puts its type in front of the data as a little-endian u32: 10004 is 0x2714, so the
    // payload starts with 14 27 00 00. The laser frame below has no such prefix.
    EXPECT_EQ(vecPushes[0].vecPayload, (std::vector<unsigned char>{0x14, 0x27, 0, 0, 0xA1, 0xA2, 0xA3}));
    EXPECT_EQ(vecPushes[0].vecRecord, vecPushes[0].vecPayload);
    EXPECT_EQ(vecPushes[1].nCommand, 15u);
    EXPECT_EQ(vecPushes[1].vecPayload, (std::vector<unsigned char>{1, 2, 3, 4, 5, 6, 7, 8}));
    EXPECT_TRUE(m_callBack.Frames(QS_ETH_OPERA_REPLY).empty())
        << "a reply whose data were asked for stays with the caller";
}

// Counterpart of the test above: a register write asks for no reply data, so its reply is handed
// to the callback. The sensor's answer is just the error word, which leaves an empty payload.
TEST_F(CQsCommandFixture, ReplyWithoutWantedDataGoesToTheCallback)
{
    m_sim.Registers().DefineU32(0x100088, 0);
    const uint32_t nOne = 1;
    ASSERT_EQ(m_pExec->SetRegister(0x100088, reinterpret_cast<const unsigned char*>(&nOne), 4), 0);
    const auto vecReplies = m_callBack.Frames(QS_ETH_OPERA_REPLY);
    ASSERT_EQ(vecReplies.size(), 1u);
    EXPECT_EQ(vecReplies[0].nCommand, 2u);
    EXPECT_TRUE(vecReplies[0].vecPayload.empty()) << "the view starts after the error word";
}

TEST_F(CQsCommandFixture, PushesWhileIdleReachTheCallbackAndStrayRepliesDoNot)
{
    const unsigned char arrLaser[5] = {5, 4, 3, 2, 1};
    // The two unwanted frames are sent before the laser frame. TCP keeps their order, so once the
    // laser frame has reached the callback both have already been passed over.
    ASSERT_EQ(m_sim.PushFrame(QS_ETH_OPERA_REPLY, 1, 99, arrLaser, sizeof(arrLaser)), 1); // nobody asked
    ASSERT_EQ(m_sim.PushFrame(1, 1, 98, arrLaser, sizeof(arrLaser)), 1);                  // a request to the host
    ASSERT_EQ(m_sim.PushLaserFrame(arrLaser, sizeof(arrLaser)), 1);
    ASSERT_TRUE(m_callBack.WaitFrames(1, 2000));
    // WaitFrames returns at the first frame; this pause gives a wrongly delivered extra one time
    // to show up before the count.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    const auto vecFrames = m_callBack.Frames();
    ASSERT_EQ(vecFrames.size(), 1u);
    EXPECT_EQ(vecFrames[0].nOperaType, 3u);
    EXPECT_EQ(vecFrames[0].nCommand, 15u);
    EXPECT_EQ(vecFrames[0].vecPayload, std::vector<unsigned char>(arrLaser, arrLaser + 5));
}

TEST_F(CQsCommandFixture, PushMessageSendsOperationThreeAndWaitsForNothing)
{
    const unsigned char arrData[4] = {1, 0, 0, 0};
    ASSERT_EQ(m_pExec->PushMessage(21, arrData, sizeof(arrData)), 0);
    // PushMessage returns without any answer from the sensor, so the request may still be on its
    // way and has to be waited for before the log is read.
    ASSERT_TRUE(m_sim.WaitForRequests(1, 2000));
    const auto vec = m_sim.GetRequests();
    ASSERT_EQ(vec.size(), 1u);
    EXPECT_EQ(vec[0].nOperaType, 3u);
    EXPECT_EQ(vec[0].nCommand, 21u);
    EXPECT_EQ(vec[0].vecPayload, std::vector<unsigned char>(arrData, arrData + 4));
}

// Two kinds of failure: a damaged frame on a link that stays open is skipped, and the request ends
// by its time-out (-79997); a closed link ends it with -79996. In both, the caller's variable
// stays unchanged.
TEST_F(CQsCommandFixture, BrokenReplyFramesFailTheRequestWithoutHarm)
{
    struct SCase
    {
        const char* pszName;
        EQsSimFaultKind eKind;
        // Picks the variant of the fault: for a malformed frame, 0 spoils the tail magic and 1 the
        // length word.
        int nParam;
        int nExpected;
        bool bLinkSurvives;
    };
    const SCase arrCases[] = {
        {"wrong tail magic", QS_SIM_FAULT_MALFORMED, 0, -79997, true},
        {"length word below a frame", QS_SIM_FAULT_MALFORMED, 1, -79997, true},
        {"frame cut off, link closed", QS_SIM_FAULT_TRUNCATED, 0, -79996, false},
        {"header cut off, link closed", QS_SIM_FAULT_TRUNCATED, 10, -79996, false},
        {"link dropped instead of a reply", QS_SIM_FAULT_DROP_LINK, 0, -79996, false},
    };
    for (const SCase& c : arrCases) {
        // Each case has its own sensor, callback and executer, because three of the five lose the
        // link and the offline reports are compared as a whole list.
        CQsSimSensor sim;
        ASSERT_TRUE(sim.Start("127.0.0.2", 0));
        sim.Registers().DefineU32(0x10002C, 6);
        CQsRecordingCallBack callBack;
        CQsXilinxEyeCmdExecuter* pExec = nullptr;
        ASSERT_TRUE(
            CQsXilinxEyeCmdExecuter::CreateInstance(nullptr, m_pPool, "127.0.0.2", &callBack, &pExec, sim.GetPort()));
        SQsSimFault fault;
        fault.eKind = c.eKind;
        fault.nCommand = QS_EYE_CMD_GET_REGISTER;
        fault.nParam = c.nParam;
        sim.AddFault(fault);
        uint32_t nRead = 0xDDDDDDDD;
        EXPECT_EQ(pExec->GetRegister(0x10002C, reinterpret_cast<unsigned char*>(&nRead), 4), c.nExpected) << c.pszName;
        EXPECT_EQ(nRead, 0xDDDDDDDDu) << c.pszName;
        EXPECT_EQ(pExec->IsConnect(), c.bLinkSurvives) << c.pszName;
        // The fault spoils one reply only, so this second read, sent without clearing it, shows
        // whether the receiver found the start of the next frame.
        if (c.bLinkSurvives) {
            // The stream resynchronises on the next head magic.
            EXPECT_EQ(pExec->GetRegister(0x10002C, reinterpret_cast<unsigned char*>(&nRead), 4), 0) << c.pszName;
            EXPECT_EQ(nRead, 6u) << c.pszName;
        } else {
            // The waiter wakes first; the report follows on the receive worker.
            for (int i = 0; i < 200 && callBack.Statuses().empty(); ++i) {
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            }
            // The loop above stops at the first report; the extra pause would let a second one
            // arrive and fail the comparison.
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            EXPECT_EQ(callBack.Statuses(), std::vector<EQsDeviceWorkStatus>{QSDX_STATUS_OFFLINE}) << c.pszName;
        }
        // Released inside the loop, while the callback and the sensor it was created with still
        // exist.
        QsSafeRelease(&pExec);
    }
}

TEST_F(CQsCommandFixture, LinkLossDuringAWaitReportsOfflineOnce)
{
    CQsLogCapture log;
    m_sim.Registers().DefineU32(0x10002C, 0);
    SQsSimFault fault;
    fault.eKind = QS_SIM_FAULT_DROP_LINK;
    fault.nCommand = QS_EYE_CMD_GET_REGISTER;
    m_sim.AddFault(fault);
    uint32_t nRead = 0;
    const auto tpStart = Clock::now();
    EXPECT_EQ(m_pExec->GetRegister(0x10002C, reinterpret_cast<unsigned char*>(&nRead), 4), -79996);
    // The loss itself has to end the wait. A request that just ran into its time-out would take at
    // least ReplyWaitMs.
    EXPECT_LT(MsSince(tpStart), static_cast<long long>(ReplyWaitMs())) << "the waiter wakes at the loss";
    EXPECT_FALSE(m_pExec->IsConnect());
    EXPECT_EQ(log.Count("ErrorCode -79996", 1), 1);

    // Offline: every request fails at once and nothing reaches the sensor.
    const size_t nLogged = m_sim.GetRequestCount();
    // A waited-for request, a push and an asynchronous request are each tried, and all three must
    // give the same code. The asynchronous one leaves pSignal null, so there is nothing to
    // release.
    EXPECT_EQ(m_pExec->GetRegister(0x10002C, reinterpret_cast<unsigned char*>(&nRead), 4), -79996);
    EXPECT_EQ(m_pExec->PushMessage(21, nullptr, 0), -79996);
    IQsSignal* pSignal = nullptr;
    EXPECT_EQ(m_pExec->SetCustomMsg(203, nullptr, 0, &pSignal), -79996);
    EXPECT_EQ(pSignal, nullptr);
    EXPECT_GE(log.Count("Offline", 1), 2);
    std::this_thread::sleep_for(std::chrono::milliseconds(20)); // the report follows the waiter's wake-up
    EXPECT_EQ(m_sim.GetRequestCount(), nLogged);
    EXPECT_EQ(m_callBack.Statuses(), std::vector<EQsDeviceWorkStatus>{QSDX_STATUS_OFFLINE});
}

TEST_F(CQsCommandFixture, SensorDroppingTheLinkWhileIdleReportsOfflineOnce)
{
    m_sim.DropConnections();
    // Polls for at most about a second (200 times 5 ms). No request is waiting here, so the
    // receiving side has to notice the loss by itself.
    for (int i = 0; i < 200 && m_pExec->IsConnect(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_FALSE(m_pExec->IsConnect());
    // Leaves time for the report after the state has changed, and for a second report that must
    // not come.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(m_callBack.Statuses(), std::vector<EQsDeviceWorkStatus>{QSDX_STATUS_OFFLINE});
}

TEST_F(CQsCommandFixture, ReConnectToTheSameAndToANewAddress)
{
    m_sim.Registers().DefineU32(0x10002C, 11);
    m_sim.DropConnections();
    for (int i = 0; i < 200 && m_pExec->IsConnect(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ASSERT_FALSE(m_pExec->IsConnect());

    CQsLogCapture log;
    const unsigned char arrSame[4] = {127, 0, 0, 2};
    ASSERT_EQ(m_pExec->ReConnect(arrSame), 0);
    EXPECT_TRUE(m_pExec->IsConnect());
    EXPECT_TRUE(log.Contains("ReConnect 127.0.0.2:", 3));
    EXPECT_NE(m_pExec->GetLocalAddr(), nullptr);
    uint32_t nRead = 0;
    ASSERT_EQ(m_pExec->GetRegister(0x10002C, reinterpret_cast<unsigned char*>(&nRead), 4), 0);
    EXPECT_EQ(nRead, 11u);

    // A second sensor at another address with the same port.
    CQsSimSensor simNew;
    // ReConnect takes four address bytes and no port, so the second sensor has to listen on the
    // port of the first.
    ASSERT_TRUE(simNew.Start("127.0.0.3", m_sim.GetPort())) << "port taken on 127.0.0.3";
    simNew.Registers().DefineU32(0x10002C, 22);
    const unsigned char arrNew[4] = {127, 0, 0, 3};
    // The link to the first sensor is still up at this point, so this also covers replacing a live
    // connection, not just a lost one.
    ASSERT_EQ(m_pExec->ReConnect(arrNew), 0);
    EXPECT_STREQ(m_pExec->GetTransfer()->GetIP(), "127.0.0.3");
    ASSERT_EQ(m_pExec->GetRegister(0x10002C, reinterpret_cast<unsigned char*>(&nRead), 4), 0);
    EXPECT_EQ(nRead, 22u);
    // The new sensor's own log proves where the read went; the value 22 alone shows only the
    // answer.
    EXPECT_EQ(simNew.GetRequests(QS_EYE_CMD_GET_REGISTER).size(), 1u);

    // No sensor there: one try, -69999, offline, and no client left.
    const unsigned char arrNone[4] = {127, 0, 0, 4};
    EXPECT_EQ(m_pExec->ReConnect(arrNone), -69999);
    EXPECT_TRUE(log.Contains("ReConnect 127.0.0.4:", 1));
    EXPECT_FALSE(m_pExec->IsConnect());
    EXPECT_EQ(m_pExec->GetLocalAddr(), nullptr);
    EXPECT_EQ(m_pExec->GetRegister(0x10002C, reinterpret_cast<unsigned char*>(&nRead), 4), -79996);
    simNew.Stop();
}

TEST_F(CQsCommandFixture, LinkThatBreaksRightAfterAReconnectIsReported)
{
    m_sim.DropConnections();
    for (int i = 0; i < 200 && m_pExec->IsConnect(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ASSERT_FALSE(m_pExec->IsConnect());
    m_sim.SetDropOnAccept(true); // the sensor takes the connection and closes it at once
    const unsigned char arrIP[4] = {127, 0, 0, 2};
    ASSERT_EQ(m_pExec->ReConnect(arrIP), 0) << "the connection itself was made";
    // Waits for the second report, as the first one came from DropConnections above.
    for (int i = 0; i < 200 && m_callBack.Statuses().size() < 2; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_FALSE(m_pExec->IsConnect());
    // One report per lost link: the first for the dropped connection, the second for the one
    // closed right after it was accepted. A report suppressed because the state was offline before
    // would leave just one.
    EXPECT_EQ(m_callBack.Statuses(), (std::vector<EQsDeviceWorkStatus>{QSDX_STATUS_OFFLINE, QSDX_STATUS_OFFLINE}));
    uint32_t nRead = 0;
    EXPECT_EQ(m_pExec->GetRegister(0x10002C, reinterpret_cast<unsigned char*>(&nRead), 4), -79996);
}

// An asynchronous request returns early but keeps its turn until its reply comes, so the next
// request waits for it. Both time limits count from the same start: below 60 ms for the return, at
// least 75 ms for the read behind the 80 ms delay.
TEST_F(CQsCommandFixture, AsynchronousRequestThenASecondOneInOrder)
{
    SQsSimFault fault;
    fault.eKind = QS_SIM_FAULT_DELAY;
    fault.nCommand = QS_EYE_CMD_HEARTBEAT;
    fault.nParam = 80;
    m_sim.AddFault(fault);
    m_sim.Registers().DefineU32(0x10002C, 9);

    IQsSignal* pSignal = nullptr;
    const auto tpStart = Clock::now();
    ASSERT_EQ(m_pExec->SetCustomMsg(QS_EYE_CMD_HEARTBEAT, nullptr, 0, &pSignal), 0);
    EXPECT_LT(MsSince(tpStart), 60) << "an asynchronous request returns once it is sent";
    ASSERT_NE(pSignal, nullptr);

    uint32_t nRead = 0;
    ASSERT_EQ(m_pExec->GetRegister(0x10002C, reinterpret_cast<unsigned char*>(&nRead), 4), 0);
    EXPECT_GE(MsSince(tpStart), 75) << "the second request waited for the first reply";
    EXPECT_EQ(nRead, 9u);
    // A wait of 0 only looks at the signal. It must be set already, since the read could not go
    // ahead before the heartbeat's reply had come.
    EXPECT_EQ(pSignal->WaitSignal(0), QS_SIGNAL_SET);
    const auto vec = m_sim.GetRequests();
    ASSERT_EQ(vec.size(), 2u);
    EXPECT_EQ(vec[0].nCommand, 203u);
    EXPECT_EQ(vec[1].nCommand, 1u);
    QsSafeRelease(&pSignal);
}

// The signal tells that a reply came, not that the sensor accepted the command: error code 3 still
// sets it. A caller who needs the code has to use a request that waits.
TEST_F(CQsCommandFixture, AsynchronousRequestIgnoresTheSensorsErrorCode)
{
    SQsSimFault fault;
    fault.eKind = QS_SIM_FAULT_ERROR_CODE;
    fault.nCommand = QS_EYE_CMD_HEARTBEAT;
    fault.nParam = 3;
    m_sim.AddFault(fault);
    IQsSignal* pSignal = nullptr;
    ASSERT_EQ(m_pExec->SetCustomMsg(QS_EYE_CMD_HEARTBEAT, nullptr, 0, &pSignal), 0);
    ASSERT_NE(pSignal, nullptr);
    EXPECT_EQ(pSignal->WaitSignal(2000), QS_SIGNAL_SET);
    QsSafeRelease(&pSignal);
}

TEST_F(CQsCommandFixture, PendingAsynchronousRequestLimitsTheNextOne)
{
    CQsLogCapture log;
    SQsSimFault fault;
    fault.eKind = QS_SIM_FAULT_NO_REPLY;
    fault.nCommand = QS_EYE_CMD_HEARTBEAT;
    fault.nTimes = 0;
    m_sim.AddFault(fault);
    m_sim.Registers().DefineU32(0x10002C, 4);

    IQsSignal* pSignal = nullptr;
    ASSERT_EQ(m_pExec->SetCustomMsg(QS_EYE_CMD_HEARTBEAT, nullptr, 0, &pSignal), 0);
    // A limit shorter than the pending request's own wait: -79997.
    CQsXilinxDeviceTCPTransfer* pTransfer = m_pExec->GetTransfer();
    // Register address 0x10002C as it goes over the wire, lowest byte first.
    const unsigned char arrAddress[4] = {0x2C, 0x00, 0x10, 0x00};
    // The 30 ms run out while the heartbeat still holds the turn, so the call ends before its own
    // request can start.
    EXPECT_EQ(pTransfer->SendData(1, arrAddress, 4, nullptr, 30, nullptr), -79997);
    EXPECT_EQ(log.Count("Wait Pre Command Lock TimeOut", 1), 1);
    // Once the pending request's wait has run out, the next request goes ahead.
    uint32_t nRead = 0;
    // The heartbeat was sent earlier, so sleeping one full reply wait from here is certain to
    // outlast what is left of its own.
    std::this_thread::sleep_for(std::chrono::milliseconds(ReplyWaitMs()));
    EXPECT_EQ(m_pExec->GetRegister(0x10002C, reinterpret_cast<unsigned char*>(&nRead), 4), 0);
    EXPECT_EQ(nRead, 4u);
    // A time-out does not set the signal, so whoever holds one must wait with a limit or could
    // wait for good.
    EXPECT_EQ(pSignal->WaitSignal(0), QS_SIGNAL_WAITING) << "nobody answered the heartbeat";
    QsSafeRelease(&pSignal);
}

// Each thread reads its own register and expects its own value, such as 1002 from 0x500008 for t =
// 2. A reply handed to the wrong thread would show up as a wrong value.
TEST_F(CQsCommandFixture, RequestsFromManyThreadsEachGetTheirOwnReply)
{
    for (uint32_t i = 0; i < 4; ++i)
        m_sim.Registers().DefineU32(0x500000 + 4 * i, 1000 + i);
    std::atomic<int> nWrong{0};
    std::vector<std::thread> vecThreads;
    for (uint32_t t = 0; t < 4; ++t) {
        // t is captured by value because the loop goes on changing it while the threads run; the
        // rest is shared by reference and outlives them thanks to the joins below.
        vecThreads.emplace_back([&, t]() {
            for (int k = 0; k < 25; ++k) {
                uint32_t nRead = 0;
                if (m_pExec->GetRegister(0x500000 + 4 * t, reinterpret_cast<unsigned char*>(&nRead), 4) != 0 ||
                    nRead != 1000 + t) {
                    ++nWrong;
                }
            }
        });
    }
    for (auto& th : vecThreads)
        th.join();
    EXPECT_EQ(nWrong.load(), 0);
    // 4 threads with 25 reads each: no request was lost and none was sent twice.
    EXPECT_EQ(m_sim.GetRequests(QS_EYE_CMD_GET_REGISTER).size(), 100u);
}

TEST(CommandConnect, FailedConnectTriesGiveUpWithTheirLog)
{
    CQsLogCapture log;
    IQsRandomMemBlockPool* pPool = nullptr;
    ASSERT_TRUE(QsCreateRandomMemPool(10.0, &pPool));
    // A port nobody listens on: bind one, take its number, close it.
    unsigned int nPort = 0;
    {
        // The inner scope destroys the sensor before the connect is tried, which leaves its port
        // number known but closed.
        CQsSimSensor sim;
        ASSERT_TRUE(sim.Start("127.0.0.2", 0));
        nPort = sim.GetPort();
    }
    CQsRecordingCallBack callBack;
    // Not a usable object, just a value other than null, so the check below proves that a failed
    // CreateInstance sets the pointer to null.
    CQsXilinxEyeCmdExecuter* pExec = reinterpret_cast<CQsXilinxEyeCmdExecuter*>(0x1);
    const auto tpStart = Clock::now();
    EXPECT_FALSE(CQsXilinxEyeCmdExecuter::CreateInstance(nullptr, pPool, "127.0.0.2", &callBack, &pExec, nPort));
    const long long nElapsed = MsSince(tpStart);
    EXPECT_EQ(pExec, nullptr);
    const unsigned int nTries = QsGetTimeouts().nConnectTries.load();
    // With 3 tries and 100 ms between them, for example, at least 295 ms must pass. Without the
    // pause after the last try it could be little more than 200.
    EXPECT_GE(nElapsed, static_cast<long long>(nTries * QsGetTimeouts().nConnectRetryMs.load()) - 5)
        << "a pause follows every failed try, the last one too";
    EXPECT_EQ(log.Count("Failed", 1) >= static_cast<int>(nTries), true);
    // Tries are numbered from 0 in the log, and each number must appear exactly once.
    for (unsigned int i = 0; i < nTries; ++i) {
        char szLine[64];
        std::snprintf(szLine, sizeof(szLine), "TCP Connect[%u] 127.0.0.2:%u Failed", i, nPort);
        EXPECT_EQ(log.Count(szLine, 1), 1) << szLine;
    }
    QsSafeRelease(&pPool);
}

TEST(CommandConnect, ExecuterUsesTheSensorPortByDefault)
{
    CQsSanitizerReplyWait replyWait;
    IQsRandomMemBlockPool* pPool = nullptr;
    ASSERT_TRUE(QsCreateRandomMemPool(10.0, &pPool));
    CQsSimSensor sim;
    if (!sim.StartOnLoopback(CQsXilinxEyeCmdExecuter::s_nCommandPort)) {
        // GTEST_SKIP returns from the test, so the pool has to be released before it.
        QsSafeRelease(&pPool);
        GTEST_SKIP() << "port 6679 is taken on every loopback address tried";
    }
    sim.Registers().DefineU32(0x10002C, 77);
    CQsRecordingCallBack callBack;
    CQsXilinxEyeCmdExecuter* pExec = nullptr;
    // The port argument is left out here, unlike in the other tests, so the default is what has to
    // reach the sensor.
    ASSERT_TRUE(CQsXilinxEyeCmdExecuter::CreateInstance(nullptr, pPool, sim.GetAddress().c_str(), &callBack, &pExec));
    uint32_t nRead = 0;
    EXPECT_EQ(pExec->GetRegister(0x10002C, reinterpret_cast<unsigned char*>(&nRead), 4), 0);
    EXPECT_EQ(nRead, 77u);
    EXPECT_EQ(pExec->GetTransfer()->GetPort(), 6679u);
    // The executer goes first, as it was created with the pool.
    QsSafeRelease(&pExec);
    QsSafeRelease(&pPool);
}
