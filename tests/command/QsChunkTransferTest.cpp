// Data areas of any size in 32768-byte chunks, as the simulated sensor sees them.
#include "QsCommandFixture.h"

using namespace QsXilinxEyeInnerUtils;

namespace {

/** One chunk message as (phase, a, b, body length): begin (1, total, 0), chunk (2, offset, length), end (3, 0, 0). */
struct STrace
{
    uint32_t nPhase, nA, nB, nBody;
    // Compares all four numbers, so a message with the right offset but a wrong body length still
    // fails the test.
    bool operator==(const STrace& o) const
    {
        return nPhase == o.nPhase && nA == o.nA && nB == o.nB && nBody == o.nBody;
    }
};

// Lets a failed comparison print the messages as tuples. It has to stay in the namespace of STrace
// for the test library to find it.
std::ostream& operator<<(std::ostream& os, const STrace& t)
{
    return os << "(" << t.nPhase << "," << t.nA << "," << t.nB << "," << t.nBody << ")";
}

// Decodes the logged requests of one command, in order, into values that a test can compare in one
// step. A message that does not decode, or that names another area, is reported but does not stop
// the loop. A phase other than 1 or 2 keeps its own number, so an unexpected one shows up in the
// comparison.
std::vector<STrace> Trace(const CQsSimSensor& sim, uint32_t nCommand, uint32_t nPrefix, bool bWrite, uint32_t nArea)
{
    std::vector<STrace> vec;
    for (const SQsSimRequest& r : sim.GetRequests(nCommand)) {
        SQsSimChunk chunk;
        EXPECT_TRUE(CQsSimSensor::DecodeChunk(r, nPrefix, bWrite, chunk));
        EXPECT_EQ(chunk.nArea, nArea);
        if (chunk.nPhase == 1)
            vec.push_back({1, chunk.nTotal, 0, chunk.nBodyLength});
        else if (chunk.nPhase == 2)
            vec.push_back({2, chunk.nOffset, chunk.nLength, chunk.nBodyLength});
        else
            vec.push_back({chunk.nPhase, 0, 0, chunk.nBodyLength});
    }
    return vec;
}

// Repeatable test data: the same size and seed give the same bytes. With seed 3 the first three
// are 3 >> 3 = 0, 134 >> 3 = 16 and 265 >> 3 = 33.
std::vector<unsigned char> Pattern(size_t nSize, unsigned int nSeed)
{
    std::vector<unsigned char> vec(nSize);
    for (size_t i = 0; i < nSize; ++i)
        vec[i] = static_cast<unsigned char>((i * 131 + nSeed) >> 3);
    return vec;
}

// Builds a fault that lets nSkip matching messages pass before it strikes, so nSkip 1 hits the
// second chunk. The meaning of nParam follows the kind: the error code to answer, or the change in
// reply size. The match reads the phase at byte 4, which holds only for transfers without a
// prefix; with a 4-byte prefix that word is the area.
SQsSimFault ChunkFault(EQsSimFaultKind eKind, uint32_t nCommand, uint32_t nSkip, int nParam)
{
    SQsSimFault fault;
    fault.eKind = eKind;
    fault.nCommand = nCommand;
    fault.nSkip = nSkip;
    fault.nParam = nParam;
    fault.fnMatch = [](const SQsSimRequest& r) { return r.Word(4) == 2; }; // chunk messages only
    return fault;
}

constexpr uint32_t s_nArea = 0x48001000;

} // namespace

TEST_F(CQsCommandFixture, ReadOf70000BytesSendsTheExactChunkTrace)
{
    const std::vector<unsigned char> vecArea = Pattern(70000, 3);
    m_sim.Store().SetArea(s_nArea, vecArea);
    std::vector<unsigned char> vecBuffer(70000, 0);
    ASSERT_EQ(ReadCustomData(m_pExec, s_nArea, vecBuffer.data(), 70000, nullptr, 0, QS_EYE_CMD_READ_DATA), 0);
    EXPECT_EQ(vecBuffer, vecArea);
    // 70000 bytes split into 32768 + 32768 + 4464. An end message goes out first as a reset,
    // before the begin. The bodies grow by whole words: 8 bytes for area and phase, 12 with the
    // total, 16 with offset and length.
    const std::vector<STrace> vecExpected = {{3, 0, 0, 8},          {1, 70000, 0, 12},    {2, 0, 32768, 16},
                                             {2, 32768, 32768, 16}, {2, 65536, 4464, 16}, {3, 0, 0, 8}};
    EXPECT_EQ(Trace(m_sim, QS_EYE_CMD_READ_DATA, 0, false, s_nArea), vecExpected);
}

TEST_F(CQsCommandFixture, EmptyReadSendsResetBeginAndEnd)
{
    // A null buffer is accepted here because the size is 0; the transfer is still opened and
    // closed, only without chunks.
    ASSERT_EQ(ReadCustomData(m_pExec, s_nArea, nullptr, 0, nullptr, 0, QS_EYE_CMD_READ_DATA), 0);
    const std::vector<STrace> vecExpected = {{3, 0, 0, 8}, {1, 0, 0, 12}, {3, 0, 0, 8}};
    EXPECT_EQ(Trace(m_sim, QS_EYE_CMD_READ_DATA, 0, false, s_nArea), vecExpected);
}

TEST_F(CQsCommandFixture, WriteCarriesTheChunksAndTheOptionalExtraWord)
{
    const std::vector<unsigned char> vecData = Pattern(40000, 9);
    ASSERT_EQ(WriteCustomData(m_pExec, s_nArea, vecData.data(), 40000, nullptr, 0, QS_EYE_CMD_WRITE_DATA, 0), 0);
    EXPECT_EQ(m_sim.Store().GetArea(s_nArea), vecData);
    // A write chunk carries its data behind the 16-byte header, and the last one holds 40000 -
    // 32768 = 7232 bytes.
    const std::vector<STrace> vecPlain = {
        {3, 0, 0, 8}, {1, 40000, 0, 12}, {2, 0, 32768, 16 + 32768}, {2, 32768, 7232, 16 + 7232}, {3, 0, 0, 8}};
    EXPECT_EQ(Trace(m_sim, QS_EYE_CMD_WRITE_DATA, 0, true, s_nArea), vecPlain);

    // Without this, index 1 below would pick the begin message of the first write.
    m_sim.ClearRequests();
    // The extra word travels in the begin message and lengthens it from 12 to 20 bytes. The write
    // above passed 0 and sent no such word, so 0 stands for none.
    const unsigned long long nExtra = 0x1122334455667788ull;
    ASSERT_EQ(WriteCustomData(m_pExec, s_nArea, vecData.data(), 100, nullptr, 0, QS_EYE_CMD_WRITE_DATA, nExtra), 0);
    const auto vecBegin = m_sim.GetRequests(QS_EYE_CMD_WRITE_DATA).at(1);
    SQsSimChunk chunk;
    ASSERT_TRUE(CQsSimSensor::DecodeChunk(vecBegin, 0, true, chunk));
    EXPECT_EQ(chunk.nPhase, 1u);
    EXPECT_EQ(chunk.nBodyLength, 20u);
    EXPECT_TRUE(chunk.bHasExtra);
    EXPECT_EQ(chunk.nExtra, nExtra);
}

TEST_F(CQsCommandFixture, CalibrationTransfersLeadEveryMessageWithThePrefix)
{
    const std::vector<unsigned char> vecData = Pattern(33000, 5);
    // Both directions use the same command, and this leading word tells them apart: 1 for the
    // write, 2 for the read.
    const uint32_t nWritePrefix = 1, nReadPrefix = 2;
    ASSERT_EQ(WriteCustomData(m_pExec, 0x30, vecData.data(), 33000,
                              reinterpret_cast<const unsigned char*>(&nWritePrefix), 4, QS_EYE_CMD_CALIB_DATA, 0),
              0);
    std::vector<unsigned char> vecRead(33000, 0);
    ASSERT_EQ(ReadCustomData(m_pExec, 0x30, vecRead.data(), 33000, reinterpret_cast<const unsigned char*>(&nReadPrefix),
                             4, QS_EYE_CMD_CALIB_DATA),
              0);
    EXPECT_EQ(vecRead, vecData);
    const auto vecRequests = m_sim.GetRequests(QS_EYE_CMD_CALIB_DATA);
    // 33000 bytes need two chunks, so each direction sends reset, begin, two chunks and end: five
    // messages, ten in all. The check must stop the test on failure because the indexes below rely
    // on it.
    ASSERT_EQ(vecRequests.size(), 10u);
    for (size_t i = 0; i < vecRequests.size(); ++i) {
        EXPECT_EQ(vecRequests[i].Word(0), i < 5 ? 1u : 2u) << i;
        EXPECT_EQ(vecRequests[i].Word(4), 0x30u) << i;
    }
    SQsSimChunk chunk;
    // Requests 5 and 6 are the read's reset and begin, so 7 is its first chunk. The 4 skips the
    // prefix when decoding.
    ASSERT_TRUE(CQsSimSensor::DecodeChunk(vecRequests[7], 4, false, chunk));
    EXPECT_EQ(chunk.nPhase, 2u);
    EXPECT_EQ(chunk.nOffset, 0u);
    EXPECT_EQ(chunk.nLength, 32768u);
}

TEST_F(CQsCommandFixture, FailingMessagesEndTheTransferAsTheyShould)
{
    struct SCase
    {
        const char* pszName;
        bool bWrite;
        SQsSimFault fault;
        int nExpected;
        std::vector<uint32_t> vecPhases; ///< phases the sensor saw
    };
    // Names no command and no match, so it strikes the first message of the transfer, which is the
    // reset. With nSkip 1 it strikes the begin message instead.
    SQsSimFault faultReset;
    faultReset.eKind = QS_SIM_FAULT_ERROR_CODE;
    faultReset.nParam = 9;
    SQsSimFault faultBegin = faultReset;
    faultBegin.nSkip = 1;
    // A failing chunk ends the transfer with that error and no end message follows, so the phases
    // stop at the failing 2. The 14 and 13 have to equal the read and write commands used below,
    // or the fault never matches.
    const SCase arrCases[] = {
        {"read: second chunk fails", false, ChunkFault(QS_SIM_FAULT_ERROR_CODE, 14, 1, 7), 7, {3, 1, 2, 2}},
        {"write: second chunk fails", true, ChunkFault(QS_SIM_FAULT_ERROR_CODE, 13, 1, 7), 7, {3, 1, 2, 2}},
        {"read: second chunk times out", false, ChunkFault(QS_SIM_FAULT_NO_REPLY, 14, 1, 0), -79997, {3, 1, 2, 2}},
        {"read: chunk reply one byte short",
         false,
         ChunkFault(QS_SIM_FAULT_WRONG_SIZE, 14, 1, -1),
         -79929,
         {3, 1, 2, 2}},
        {"read: chunk reply one byte long", false, ChunkFault(QS_SIM_FAULT_WRONG_SIZE, 14, 0, 1), -79929, {3, 1, 2}},
        {"read: reset failure is ignored", false, faultReset, 0, {3, 1, 2, 2, 2, 3}},
        {"read: begin failure stops at once", false, faultBegin, 9, {3, 1}},
        {"write: begin failure stops at once", true, faultBegin, 9, {3, 1}},
    };
    const std::vector<unsigned char> vecArea = Pattern(70000, 1);
    for (const SCase& c : arrCases) {
        // Each case starts from a clean state: no fault left over, an empty request log and the
        // full area, which an earlier write case may have touched.
        m_sim.ClearFaults();
        m_sim.ClearRequests();
        m_sim.Store().SetArea(s_nArea, vecArea);
        m_sim.AddFault(c.fault);
        std::vector<unsigned char> vecBuffer(70000, 0xEE);
        const uint32_t nCommand = c.bWrite ? QS_EYE_CMD_WRITE_DATA : QS_EYE_CMD_READ_DATA;
        const int nRet = c.bWrite ? WriteCustomData(m_pExec, s_nArea, vecArea.data(), 70000, nullptr, 0, nCommand, 0)
                                  : ReadCustomData(m_pExec, s_nArea, vecBuffer.data(), 70000, nullptr, 0, nCommand);
        EXPECT_EQ(nRet, c.nExpected) << c.pszName;
        if (c.nExpected == -79997) {
            // The late reply is still in flight; let it arrive before the next case.
            std::this_thread::sleep_for(std::chrono::milliseconds(30));
        }
        std::vector<uint32_t> vecPhases;
        for (const SQsSimRequest& r : m_sim.GetRequests(nCommand))
            vecPhases.push_back(r.Word(4));
        EXPECT_EQ(vecPhases, c.vecPhases) << c.pszName;
        if (!c.bWrite && c.nExpected == -79929) {
            // The refused chunk is not copied: its bytes keep their old value.
            const size_t nBad = c.vecPhases.size() == 4 ? 32768 : 0;
            // A refused second chunk starts at 32768, a refused first one at 0. The area holds 0
            // and 0xEF at the two places checked, so 0xEE can only be the old fill; another seed
            // would need this confirmed again.
            EXPECT_EQ(vecBuffer[nBad], 0xEE) << c.pszName;
            EXPECT_EQ(vecBuffer[nBad + 32767], 0xEE) << c.pszName;
        }
    }
}

TEST_F(CQsCommandFixture, NullBuffersAreRefused)
{
    // Null is refused once its length is not zero, and that includes a null prefix of length 4 on
    // an otherwise empty read.
    EXPECT_EQ(ReadCustomData(m_pExec, s_nArea, nullptr, 10, nullptr, 0, QS_EYE_CMD_READ_DATA), -59998);
    EXPECT_EQ(WriteCustomData(m_pExec, s_nArea, nullptr, 10, nullptr, 0, QS_EYE_CMD_WRITE_DATA, 0), -59998);
    EXPECT_EQ(ReadCustomData(m_pExec, s_nArea, nullptr, 0, nullptr, 4, QS_EYE_CMD_READ_DATA), -59998);
    EXPECT_EQ(m_pExec->GetRegister(1, nullptr, 4), -59998);
    // The refusals happen before anything is sent, so the sensor has seen no request at all.
    EXPECT_EQ(m_sim.GetRequestCount(), 0u);
}
