// Requests sent without waiting: several out at once, each reply matched to its own request.
#include <functional>
#include <thread>

#include "tests/command/QsCommandFixture.h"

namespace {

using Clock = std::chrono::steady_clock;

long long MsSince(Clock::time_point tp)
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - tp).count();
}

bool QsWaitUntil(const std::function<bool()>& fn)
{
    const auto tEnd = Clock::now() + std::chrono::seconds(3);
    while (!fn() && Clock::now() < tEnd)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    return fn();
}

constexpr uint32_t QS_CMD_HELD = 300; ///< a command whose replies the test sends itself

/** The sensor takes requests of QS_CMD_HELD and answers none: the test answers them, in any order. */
class CQsCommandNoWaitTest : public CQsCommandFixture
{
protected:
    void SetUp() override
    {
        CQsCommandFixture::SetUp();
        m_sim.SetCommandHandler(QS_CMD_HELD, [](CQsSimSensor&, const SQsSimRequest&, std::vector<unsigned char>&) {
            return CQsSimSensor::s_nNoReply;
        });
        m_pTransfer = m_pExec->GetTransfer();
    }

    int Send(uint32_t nTag, unsigned int nWaitMs = 2000)
    {
        const uint32_t nPayload = nTag;
        return m_pTransfer->SendNoWait(QS_CMD_HELD, reinterpret_cast<const unsigned char*>(&nPayload), 4, nWaitMs,
                                       nTag);
    }
    /** The sequences of the held requests the sensor got, waiting for nCount of them. */
    std::vector<uint32_t> HeldSequences(size_t nCount)
    {
        std::vector<uint32_t> vec;
        const auto tEnd = Clock::now() + std::chrono::seconds(3);
        while (vec.size() < nCount && Clock::now() < tEnd) {
            vec.clear();
            for (const SQsSimRequest& r : m_sim.GetRequests(QS_CMD_HELD))
                vec.push_back(r.nSequence);
            if (vec.size() < nCount) std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return vec;
    }
    /** The sensor's reply to the request of sequence nSequence: error nError, then the u32 nData. */
    void Reply(uint32_t nSequence, int32_t nError, uint32_t nData, uint32_t nCommand = QS_CMD_HELD)
    {
        uint32_t arrPayload[2] = {static_cast<uint32_t>(nError), nData};
        m_sim.PushFrame(QS_ETH_OPERA_REPLY, nCommand, nSequence, reinterpret_cast<unsigned char*>(arrPayload), 8);
    }
    /** Takes outcomes until nCount came (or a few seconds passed). */
    std::vector<SQsRequestOutcome> Outcomes(size_t nCount)
    {
        std::vector<SQsRequestOutcome> vec;
        const auto tEnd = Clock::now() + std::chrono::seconds(3);
        while (vec.size() < nCount && Clock::now() < tEnd) {
            m_pTransfer->TakeOutcomes(vec);
            if (vec.size() < nCount) std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return vec;
    }
    static uint32_t ReplyData(const SQsRequestOutcome& outcome)
    {
        uint32_t n = 0xFFFFFFFFu;
        IQsMemBlock::SQsLockMemory lock;
        if (outcome.pReply != nullptr && outcome.pReply->LockMemory(lock)) {
            if (lock.nSize == 4) std::memcpy(&n, lock.pData, 4);
            outcome.pReply->UnLockMemory();
        }
        return n;
    }
    static void Release(std::vector<SQsRequestOutcome>& vec)
    {
        for (SQsRequestOutcome& o : vec)
            QsSafeRelease(&o.pReply);
    }
    /** The next outcome is the reply to the request tagged nTag, with nData. */
    void ExpectReply(uint32_t nTag, uint32_t nData)
    {
        std::vector<SQsRequestOutcome> vec = Outcomes(1);
        ASSERT_EQ(vec.size(), 1u);
        EXPECT_EQ(vec[0].nTag, nTag);
        EXPECT_EQ(vec[0].nStatus, 0);
        EXPECT_EQ(ReplyData(vec[0]), nData);
        Release(vec);
    }

    CQsXilinxDeviceTCPTransfer* m_pTransfer = nullptr;
};

} // namespace

TEST_F(CQsCommandNoWaitTest, RepliesInAnyOrderReachTheirOwnRequest)
{
    const auto tStart = Clock::now();
    for (uint32_t nTag = 1; nTag <= 4; ++nTag)
        ASSERT_EQ(Send(nTag), 0);
    EXPECT_LT(MsSince(tStart), 1000) << "nothing waits for a reply (each would wait 2000 ms)";
    const std::vector<uint32_t> vecSeq = HeldSequences(4);
    ASSERT_EQ(vecSeq.size(), 4u);
    EXPECT_EQ(m_pTransfer->GetRequestsWaiting(), 4u);

    // A reply that answers nothing (an unknown sequence, or the right sequence of another command) is not taken.
    Reply(vecSeq[3] + 100, 0, 0xBAD);
    Reply(vecSeq[0], 0, 0xBAD, QS_CMD_HELD + 1);
    // Last request first; the second one's sensor refuses it with its own code.
    Reply(vecSeq[3], 0, 40);
    Reply(vecSeq[1], 7, 20);
    Reply(vecSeq[2], 0, 30);
    Reply(vecSeq[0], 0, 10);
    std::vector<SQsRequestOutcome> vec = Outcomes(4);
    ASSERT_EQ(vec.size(), 4u);
    const uint32_t arrOrder[4] = {4, 2, 3, 1};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(vec[i].nTag, arrOrder[i]);
        EXPECT_EQ(vec[i].nCommand, QS_CMD_HELD);
        EXPECT_EQ(vec[i].nStatus, vec[i].nTag == 2 ? 7 : 0);
        EXPECT_EQ(ReplyData(vec[i]), 10u * vec[i].nTag);
    }
    EXPECT_EQ(m_pTransfer->GetRequestsWaiting(), 0u);
    Release(vec);
    // A second reply to a request already answered is not taken either.
    Reply(vecSeq[0], 0, 10);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(Outcomes(0).size(), 0u);
}

TEST_F(CQsCommandNoWaitTest, AReplyThatNeverComesEndsItsOwnRequestOnly)
{
    ASSERT_EQ(Send(1, 60), 0);
    ASSERT_EQ(Send(2, 5000), 0);
    const std::vector<uint32_t> vecSeq = HeldSequences(2);
    ASSERT_EQ(vecSeq.size(), 2u);
    std::vector<SQsRequestOutcome> vec = Outcomes(1);
    ASSERT_EQ(vec.size(), 1u);
    EXPECT_EQ(vec[0].nTag, 1u);
    EXPECT_EQ(vec[0].nStatus, -79997);
    EXPECT_EQ(vec[0].pReply, nullptr);
    // Its late reply matches nothing; the other request still gets its own.
    Reply(vecSeq[0], 0, 10);
    Reply(vecSeq[1], 0, 20);
    ExpectReply(2, 20);
}

TEST_F(CQsCommandNoWaitTest, TheRequestsOutAreBoundedAndAnsweredOnesGiveTheirRoomBack)
{
    m_pTransfer->SetMaxRequestsInFlight(2);
    ASSERT_EQ(Send(1), 0);
    ASSERT_EQ(Send(2), 0);
    EXPECT_EQ(Send(3), -79971);
    const std::vector<uint32_t> vecSeq = HeldSequences(2);
    ASSERT_EQ(vecSeq.size(), 2u) << "the refused request was not sent";
    Reply(vecSeq[0], 0, 10);
    // Answered but not taken still counts: the table holds its reply.
    ASSERT_TRUE(QsWaitUntil([&] { return m_pTransfer->GetRequestsWaiting() == 1; }));
    EXPECT_EQ(Send(3), -79971);
    ExpectReply(1, 10);
    EXPECT_EQ(Send(3), 0);
}

TEST_F(CQsCommandNoWaitTest, WaitedForRequestsGoOnWhileOthersAreOut)
{
    m_sim.Registers().DefineU32(0x10002C, 9);
    ASSERT_EQ(Send(1), 0);
    ASSERT_EQ(Send(2), 0);
    uint32_t nRead = 0;
    ASSERT_EQ(m_pExec->GetRegister(0x10002C, reinterpret_cast<unsigned char*>(&nRead), 4), 0);
    EXPECT_EQ(nRead, 9u);
    const std::vector<uint32_t> vecSeq = HeldSequences(2);
    ASSERT_EQ(vecSeq.size(), 2u);
    // A reply of a request out while a waited-for one is pending goes to its own request.
    SQsSimFault fault;
    fault.eKind = QS_SIM_FAULT_DELAY;
    fault.nCommand = QsXilinxEyeInnerUtils::QS_EYE_CMD_GET_REGISTER;
    fault.nParam = 100;
    m_sim.AddFault(fault);
    std::thread reader([&] { m_pExec->GetRegister(0x10002C, reinterpret_cast<unsigned char*>(&nRead), 4); });
    ASSERT_EQ(m_sim.WaitForRequests(4, 2000), true);
    Reply(vecSeq[1], 0, 20);
    reader.join();
    EXPECT_EQ(nRead, 9u);
    ExpectReply(2, 20);
}

TEST_F(CQsCommandNoWaitTest, ALinkLossEndsEveryRequestOut)
{
    ASSERT_EQ(Send(1), 0);
    ASSERT_EQ(Send(2), 0);
    ASSERT_EQ(HeldSequences(2).size(), 2u);
    m_sim.DropConnections();
    std::vector<SQsRequestOutcome> vec = Outcomes(2);
    ASSERT_EQ(vec.size(), 2u);
    for (const SQsRequestOutcome& o : vec)
        EXPECT_EQ(o.nStatus, -79996);
    EXPECT_EQ(Send(3), -79996);
}
