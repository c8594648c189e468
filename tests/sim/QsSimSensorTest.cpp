// The simulated sensor seen from a plain socket: replies, log, handlers, hooks,
// pushes and every fault it can inject.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <thread>
#include <vector>

#include "link/QsXilinxEyeInnerUtils.h"
#include "sim/QsSimFrameReader.h"
#include "sim/QsSimSensor.h"

using Clock = std::chrono::steady_clock;

namespace {

/** A bare TCP peer of the simulator; it speaks frames through the shared frame code. */
class CRawHost
{
public:
    // Returns once the TCP handshake is done, which can be before the sensor has registered the
    // connection. Tests that count connections or push data call WaitForConnections afterwards.
    bool Connect(const CQsSimSensor& sim)
    {
        m_nSocket = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_port = htons(static_cast<uint16_t>(sim.GetPort()));
        ::inet_pton(AF_INET, sim.GetAddress().c_str(), &addr.sin_addr);
        return ::connect(m_nSocket, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) == 0;
    }
    ~CRawHost()
    {
        if (m_nSocket >= 0) ::close(m_nSocket);
    }
    // Sends the bytes in pieces of nStep; 0 means everything in one call. A failed ASSERT leaves
    // only this method, so the caller goes on and fails later at its own read.
    void Send(const std::vector<unsigned char>& vec, size_t nStep = 0)
    {
        if (nStep == 0) nStep = vec.size();
        for (size_t i = 0; i < vec.size(); i += nStep) {
            // MSG_NOSIGNAL turns a write to a closed link into an error return; otherwise SIGPIPE
            // would end the whole test process.
            ASSERT_GT(::send(m_nSocket, vec.data() + i, std::min(nStep, vec.size() - i), MSG_NOSIGNAL), 0);
        }
    }
    // Packs and sends one frame without waiting for an answer. nOpera is 1 for a request, 2 for a
    // reply and 3 for a push; the tests pass 2 and 3 to send frames that the sensor must not
    // answer.
    void Request(uint32_t nCommand, uint32_t nSequence, const std::vector<unsigned char>& vecPayload,
                 uint32_t nOpera = 1)
    {
        SQsEthernetProtocolData data;
        data.nOperaType = nOpera;
        data.nCommand = nCommand;
        data.nSequence = nSequence;
        data.pPayload = vecPayload.data();
        data.nPayloadLen = static_cast<uint32_t>(vecPayload.size());
        // The first call, without a buffer, only reports the frame's size.
        unsigned int n = 0;
        QsXilinxEyeInnerUtils::PackageCommand(data, nullptr, &n);
        std::vector<unsigned char> vec(n);
        QsXilinxEyeInnerUtils::PackageCommand(data, vec.data(), &n);
        Send(vec);
    }
    /** Raw bytes that arrive within nMs; stops early at the peer's close. */
    std::vector<unsigned char> ReadFor(unsigned int nMs, bool* pbClosed = nullptr)
    {
        std::vector<unsigned char> vec;
        const auto tpEnd = Clock::now() + std::chrono::milliseconds(nMs);
        if (pbClosed != nullptr) *pbClosed = false;
        while (Clock::now() < tpEnd) {
            pollfd fd{m_nSocket, POLLIN, 0};
            const int nLeft =
                static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(tpEnd - Clock::now()).count());
            // The deadline can pass between the loop's check and this line. Without the clamp a
            // negative timeout would make poll wait without limit.
            if (::poll(&fd, 1, std::max(nLeft, 0)) <= 0) break;
            unsigned char arr[4096];
            const ssize_t n = ::recv(m_nSocket, arr, sizeof(arr), 0);
            // Zero is an orderly close and a negative value an error such as a reset; both count
            // as closed.
            if (n <= 0) {
                if (pbClosed != nullptr) *pbClosed = true;
                break;
            }
            vec.insert(vec.end(), arr, arr + n);
        }
        return vec;
    }
    /** The next whole frame, decoded; false when none comes within nMs. */
    bool ReadFrame(SQsEthernetProtocolData& data, std::vector<unsigned char>& vecPayload, unsigned int nMs = 2000)
    {
        const auto tpEnd = Clock::now() + std::chrono::milliseconds(nMs);
        // The buffer is tried before the socket, because one recv may have brought several frames.
        // Those left over stay in m_reader for the next call.
        while (!m_reader.NextFrame(m_vecFrame)) {
            if (Clock::now() >= tpEnd) return false;
            pollfd fd{m_nSocket, POLLIN, 0};
            // Short waits of 20 ms bring the loop back to the deadline check.
            if (::poll(&fd, 1, 20) <= 0) continue;
            unsigned char arr[4096];
            const ssize_t n = ::recv(m_nSocket, arr, sizeof(arr), 0);
            if (n <= 0) return false;
            m_reader.Append(arr, static_cast<size_t>(n));
        }
        if (!QsXilinxEyeInnerUtils::ParseCommand(m_vecFrame.data(), static_cast<unsigned int>(m_vecFrame.size()),
                                                 data)) {
            return false;
        }
        // The payload is copied out because m_vecFrame is overwritten by the next call.
        vecPayload.assign(data.pPayload, data.pPayload + data.nPayloadLen);
        return true;
    }

private:
    int m_nSocket = -1;
    CQsSimFrameReader m_reader;
    std::vector<unsigned char> m_vecFrame;
};

// Joins 32-bit values into payload bytes in host byte order, as the sensor's register and command
// words are compared here.
std::vector<unsigned char> Words(std::initializer_list<uint32_t> lst)
{
    std::vector<unsigned char> vec(lst.size() * 4);
    size_t i = 0;
    for (uint32_t n : lst)
        std::memcpy(vec.data() + 4 * i++, &n, 4);
    return vec;
}

// Gives 0 when the four bytes do not fit into the vector, so a 0 alone does not prove that a zero
// word was received.
uint32_t WordAt(const std::vector<unsigned char>& vec, size_t nOffset)
{
    uint32_t n = 0;
    if (nOffset + 4 <= vec.size()) std::memcpy(&n, vec.data() + nOffset, 4);
    return n;
}

// Gives each test a running sensor with one register, 0x10002C holding 0xCAFE, and one connected
// host. m_host is declared after m_sim and so is destroyed first, closing its socket while the
// sensor still exists.
class CSimSensorTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Port 0 lets the system pick a free port, which Connect then asks the sensor for.
        ASSERT_TRUE(m_sim.Start("127.0.0.2", 0));
        m_sim.Registers().DefineU32(0x10002C, 0xCAFE);
        ASSERT_TRUE(m_host.Connect(m_sim));
        // Makes sure the sensor has counted m_host, which is therefore connection 1 in its log.
        ASSERT_TRUE(m_sim.WaitForConnections(1, 2000));
    }
    // Adds to the faults already set rather than replacing them, so tests that try several call
    // ClearFaults in between. The default command 1 is the register read.
    void AddFault(EQsSimFaultKind eKind, int nParam = 0, uint32_t nCommand = 1)
    {
        SQsSimFault fault;
        fault.eKind = eKind;
        fault.nParam = nParam;
        fault.nCommand = nCommand;
        m_sim.AddFault(fault);
    }

    CQsSimSensor m_sim;
    CRawHost m_host;
};

} // namespace

TEST_F(CSimSensorTest, AnswersARequestSentOneByteAtATime)
{
    SQsEthernetProtocolData data;
    data.nOperaType = 1;
    data.nCommand = 1;
    data.nSequence = 0xDEADBEEF;
    const auto vecAddress = Words({0x10002C});
    data.pPayload = vecAddress.data();
    data.nPayloadLen = 4;
    // 24 bytes of framing and the 4-byte register address.
    std::vector<unsigned char> vecFrame(28);
    unsigned int n = 28;
    QsXilinxEyeInnerUtils::PackageCommand(data, vecFrame.data(), &n);
    m_host.Send(vecFrame, 1);

    SQsEthernetProtocolData reply;
    std::vector<unsigned char> vecPayload;
    ASSERT_TRUE(m_host.ReadFrame(reply, vecPayload));
    EXPECT_EQ(reply.nOperaType, 2u);
    EXPECT_EQ(reply.nCommand, 1u);
    EXPECT_EQ(reply.nSequence, 0xDEADBEEFu);
    // A reply's payload starts with the error word, 0 for success, and the register's value
    // follows.
    EXPECT_EQ(vecPayload, Words({0, 0xCAFE}));
}

TEST_F(CSimSensorTest, LogsEveryFrameAndAnswersOnlyRequests)
{
    // Command 2 writes 7 to the register; the read with sequence 13 shows that the write took
    // effect.
    m_host.Request(2, 10, Words({0x10002C, 7}));
    m_host.Request(21, 11, Words({1}), 3);       // a host push: logged, not answered
    m_host.Request(1, 12, Words({0x10002C}), 2); // a stray reply: logged, not answered
    m_host.Request(1, 13, Words({0x10002C}));
    SQsEthernetProtocolData reply;
    std::vector<unsigned char> vecPayload;
    ASSERT_TRUE(m_host.ReadFrame(reply, vecPayload));
    EXPECT_EQ(reply.nSequence, 10u);
    EXPECT_EQ(vecPayload, Words({0}));
    // The very next frame is the answer to 13, which shows that 11 and 12 got none.
    ASSERT_TRUE(m_host.ReadFrame(reply, vecPayload));
    EXPECT_EQ(reply.nSequence, 13u);
    EXPECT_EQ(vecPayload, Words({0, 7}));

    // No wait is needed: the reply to the last of the four frames has already arrived, and they
    // came in order over one connection.
    const auto vecLog = m_sim.GetRequests();
    ASSERT_EQ(vecLog.size(), 4u);
    const uint32_t arrOpera[4] = {1, 3, 2, 1};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(vecLog[i].nOperaType, arrOpera[i]);
        EXPECT_EQ(vecLog[i].nSequence, 10u + i);
        EXPECT_EQ(vecLog[i].nConnection, 1u);
    }
    EXPECT_EQ(vecLog[0].vecPayload, Words({0x10002C, 7}));
}

TEST_F(CSimSensorTest, ErrorsOfTheBuiltInHandlers)
{
    struct SCase
    {
        uint32_t nCommand;
        std::vector<unsigned char> vecPayload;
        int nError;
    };
    // The 2-byte payload is too short for a register address; the write of two words does not fit
    // the 4-byte register; command 203 succeeds even with an empty payload. All cases run over one
    // connection, so each also shows that the error before it left the link usable.
    const SCase arrCases[] = {
        {1, Words({0x999}), CQsSimSensor::s_nErrNoRegister},
        {1, {1, 2}, CQsSimSensor::s_nErrBadRequest},
        {2, Words({0x10002C, 1, 2}), CQsSimSensor::s_nErrBadLength},
        {2, Words({0x999, 1}), CQsSimSensor::s_nErrNoRegister},
        {11, Words({0x5000}), CQsSimSensor::s_nErrNoFlash},
        {208, Words({3, 1, 3}), CQsSimSensor::s_nErrBadRequest},
        {4242, {}, CQsSimSensor::s_nErrUnknownCommand},
        {203, {}, 0},
    };
    uint32_t nSeq = 100;
    for (const SCase& c : arrCases) {
        m_host.Request(c.nCommand, nSeq, c.vecPayload);
        SQsEthernetProtocolData reply;
        std::vector<unsigned char> vecPayload;
        ASSERT_TRUE(m_host.ReadFrame(reply, vecPayload)) << c.nCommand;
        EXPECT_EQ(reply.nSequence, nSeq) << c.nCommand;
        EXPECT_EQ(static_cast<int>(WordAt(vecPayload, 0)), c.nError) << c.nCommand;
        ++nSeq;
    }
}

TEST_F(CSimSensorTest, HandlersAndRegisterHooksExtendIt)
{
    // The handler's return value becomes the reply's error word and the bytes in vecReply follow
    // it, so this one answers 0, 0, 0, 0, 0xAB.
    m_sim.SetCommandHandler(5, [](CQsSimSensor& sim, const SQsSimRequest& r, std::vector<unsigned char>& vecReply) {
        sim.Registers().DefineU32(0x700000, r.Word(0));
        vecReply = {0xAB};
        return 0;
    });
    m_sim.SetCommandHandler(
        6, [](CQsSimSensor&, const SQsSimRequest&, std::vector<unsigned char>&) { return CQsSimSensor::s_nNoReply; });
    // The hook serves an address that is not defined as a register. On a read, pData holds what
    // follows the address in the request; here that is the word 24, which gives 24 bytes of 0x5A.
    m_sim.SetRegisterHook(0x530008, [](CQsSimSensor&, uint32_t, bool bWrite, const unsigned char* pData,
                                       uint32_t nLength, std::vector<unsigned char>& vecValue) {
        // A nonzero return reaches the host as the error word, here 0x77 for any write.
        if (bWrite) return 0x77;
        uint32_t nArg = 0;
        if (nLength >= 4) std::memcpy(&nArg, pData, 4);
        vecValue.assign(nArg, 0x5A); // as many bytes as the read's argument asks for
        return 0;
    });

    SQsEthernetProtocolData reply;
    std::vector<unsigned char> vecPayload;
    // Sent ahead of command 5, so that a reply to it would be the first frame to arrive.
    m_host.Request(6, 1, {});
    m_host.Request(5, 2, Words({3}));
    ASSERT_TRUE(m_host.ReadFrame(reply, vecPayload));
    EXPECT_EQ(reply.nSequence, 2u) << "command 6 got no reply";
    EXPECT_EQ(vecPayload, (std::vector<unsigned char>{0, 0, 0, 0, 0xAB}));
    EXPECT_EQ(m_sim.Registers().ReadU32(0x700000), 3u);

    m_host.Request(1, 3, Words({0x530008, 24}));
    ASSERT_TRUE(m_host.ReadFrame(reply, vecPayload));
    EXPECT_EQ(vecPayload.size(), 4u + 24u);
    m_host.Request(2, 4, Words({0x530008, 1}));
    ASSERT_TRUE(m_host.ReadFrame(reply, vecPayload));
    EXPECT_EQ(WordAt(vecPayload, 0), 0x77u);
}

TEST_F(CSimSensorTest, PushesGoToEveryConnection)
{
    CRawHost second;
    ASSERT_TRUE(second.Connect(m_sim));
    // Without this wait the push could run before the second connection is registered and reach
    // only one host.
    ASSERT_TRUE(m_sim.WaitForConnections(2, 2000));
    const unsigned char arr[3] = {1, 2, 3};
    // A push returns the number of connections it went to.
    EXPECT_EQ(m_sim.PushTyped(10011, arr, 3), 2);
    EXPECT_EQ(m_sim.PushLaserFrame(arr, 3), 2);
    for (CRawHost* pHost : {&m_host, &second}) {
        SQsEthernetProtocolData push;
        std::vector<unsigned char> vecPayload;
        ASSERT_TRUE(pHost->ReadFrame(push, vecPayload));
        EXPECT_EQ(push.nOperaType, 3u);
        EXPECT_EQ(push.nCommand, 17u);
        // A typed push is command 17 and begins with its type as a little-endian word: 10011 is
        // 0x271B, so 1B 27 00 00. The laser frame below is command 15 and carries its bytes
        // without a type.
        EXPECT_EQ(vecPayload, (std::vector<unsigned char>{0x1B, 0x27, 0, 0, 1, 2, 3}));
        ASSERT_TRUE(pHost->ReadFrame(push, vecPayload));
        EXPECT_EQ(push.nCommand, 15u);
        EXPECT_EQ(vecPayload, (std::vector<unsigned char>{1, 2, 3}));
    }
    second.Request(203, 1, {});
    ASSERT_TRUE(m_sim.WaitForRequests(1, 2000));
    // Connections are numbered from 1 in the order they were made, and the log names the one a
    // request came from.
    EXPECT_EQ(m_sim.GetRequests().at(0).nConnection, 2u);
}

TEST_F(CSimSensorTest, FaultsChangeTheReplyAsAsked)
{
    struct SCase
    {
        const char* pszName;
        EQsSimFaultKind eKind;
        int nParam;
    };
    // The undisturbed reply is 32 bytes: 20 up to the payload, the error word, the 4-byte value
    // and the 4-byte tail. The sizes expected below are measured against that.
    const SCase arrCases[] = {
        {"error code", QS_SIM_FAULT_ERROR_CODE, 5},      {"bigger", QS_SIM_FAULT_WRONG_SIZE, 3},
        {"smaller", QS_SIM_FAULT_WRONG_SIZE, -2},        {"no error word", QS_SIM_FAULT_WRONG_SIZE, -100},
        {"bad tail", QS_SIM_FAULT_MALFORMED, 0},         {"bad length", QS_SIM_FAULT_MALFORMED, 1},
        {"stale first", QS_SIM_FAULT_WRONG_SEQUENCE, 0},
    };
    uint32_t nSeq = 50;
    for (const SCase& c : arrCases) {
        m_sim.ClearFaults();
        AddFault(c.eKind, c.nParam);
        m_host.Request(1, nSeq, Words({0x10002C}));
        // Raw bytes are needed, since the frame reader would skip the malformed replies. With the
        // link still open, this takes the full 100 ms for each case.
        const std::vector<unsigned char> vecBytes = m_host.ReadFor(100);
        ASSERT_GE(vecBytes.size(), 20u) << c.pszName;
        const uint32_t nLength = WordAt(vecBytes, 4);
        switch (c.eKind) {
        case QS_SIM_FAULT_ERROR_CODE:
            // An error reply carries the error word alone, without the value: 32 - 4 = 28.
            EXPECT_EQ(vecBytes.size(), 28u) << c.pszName;
            EXPECT_EQ(WordAt(vecBytes, 20), 5u) << c.pszName;
            break;
        case QS_SIM_FAULT_WRONG_SIZE:
            // The parameter changes the payload's size: 3 gives 35 and -2 gives 30. With -100 the
            // payload is cut to nothing, which leaves the 24 bytes of framing. The length field
            // agrees with the new size, so the frame itself remains well formed.
            EXPECT_EQ(static_cast<int>(vecBytes.size()), std::max(24, 32 + c.nParam)) << c.pszName;
            EXPECT_EQ(nLength, vecBytes.size()) << c.pszName;
            break;
        case QS_SIM_FAULT_MALFORMED:
            EXPECT_EQ(vecBytes.size(), 32u) << c.pszName;
            if (c.nParam == 0) {
                // The tail follows the 8 payload bytes, at 20 + 8 = 28.
                EXPECT_NE(0, std::memcmp(vecBytes.data() + 28, "QSEE", 4)) << c.pszName;
            } else {
                // 20 is below the 24 bytes of an empty frame, so no reader can accept it.
                EXPECT_EQ(nLength, 20u) << c.pszName;
            }
            break;
        case QS_SIM_FAULT_WRONG_SEQUENCE:
            // Two whole replies arrive: the first with a sequence number that was not asked for,
            // the second, starting at byte 32, with the right one. Its sequence field is therefore
            // at 32 + 16 = 48.
            ASSERT_EQ(vecBytes.size(), 64u) << c.pszName;
            EXPECT_EQ(WordAt(vecBytes, 16), nSeq + 1) << c.pszName;
            EXPECT_EQ(WordAt(vecBytes, 48), nSeq) << c.pszName;
            break;
        default:
            break;
        }
        ++nSeq;
    }
}

TEST_F(CSimSensorTest, SkipAndTimesPickTheRequestsAFaultHits)
{
    SQsSimFault fault;
    fault.eKind = QS_SIM_FAULT_ERROR_CODE;
    fault.nCommand = 1;
    fault.nSkip = 1;
    fault.nTimes = 2;
    fault.nParam = 9;
    m_sim.AddFault(fault);
    std::vector<uint32_t> vecErrors;
    for (uint32_t i = 0; i < 5; ++i) {
        m_host.Request(1, i, Words({0x10002C}));
        SQsEthernetProtocolData reply;
        std::vector<unsigned char> vecPayload;
        ASSERT_TRUE(m_host.ReadFrame(reply, vecPayload));
        vecErrors.push_back(WordAt(vecPayload, 0));
    }
    // nSkip lets request 0 pass, nTimes covers requests 1 and 2, and from request 3 on the fault
    // is used up.
    EXPECT_EQ(vecErrors, (std::vector<uint32_t>{0, 9, 9, 0, 0}));
}

TEST_F(CSimSensorTest, NoReplyDelayTruncateAndDrop)
{
    AddFault(QS_SIM_FAULT_NO_REPLY);
    m_host.Request(1, 1, Words({0x10002C}));
    // Silence can only be shown by waiting, so this takes the full 80 ms.
    EXPECT_TRUE(m_host.ReadFor(80).empty());

    m_sim.ClearFaults();
    AddFault(QS_SIM_FAULT_DELAY, 120);
    // Taken before the request is sent, so the measured time includes the whole delay.
    const auto tpStart = Clock::now();
    m_host.Request(1, 2, Words({0x10002C}));
    SQsEthernetProtocolData reply;
    std::vector<unsigned char> vecPayload;
    ASSERT_TRUE(m_host.ReadFrame(reply, vecPayload));
    // The 5 ms below the delay allow for timer rounding; there is no upper limit, so a slow
    // machine does not fail the test.
    EXPECT_GE(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - tpStart).count(), 115);

    m_sim.ClearFaults();
    AddFault(QS_SIM_FAULT_TRUNCATED, 10);
    m_host.Request(1, 3, Words({0x10002C}));
    bool bClosed = false;
    // Returns as soon as the sensor closes the link after the tenth byte, long before the 2 s are
    // over.
    const auto vecBytes = m_host.ReadFor(2000, &bClosed);
    EXPECT_EQ(vecBytes.size(), 10u);
    EXPECT_TRUE(bClosed);
    // The host can see the close before the sensor has updated its count, so this waits up to 100
    // x 5 = 500 ms.
    for (int i = 0; i < 100 && m_sim.GetConnectionCount() != 0; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_EQ(m_sim.GetConnectionCount(), 0u);

    // A new connection, dropped instead of answered.
    CRawHost host;
    ASSERT_TRUE(host.Connect(m_sim));
    m_sim.ClearFaults();
    AddFault(QS_SIM_FAULT_DROP_LINK);
    host.Request(1, 4, Words({0x10002C}));
    EXPECT_TRUE(host.ReadFor(2000, &bClosed).empty());
    // ReadFor resets the flag at its start, so this true comes from the dropped link and not from
    // the truncated one above.
    EXPECT_TRUE(bClosed);
}

TEST(SimSensor, StopEndsEverythingPromptlyAndFreesTheAddress)
{
    CQsSimSensor sim;
    ASSERT_TRUE(sim.Start("127.0.0.2", 0));
    const unsigned int nPort = sim.GetPort();
    EXPECT_NE(nPort, 0u);
    {
        // One object tries both bad starts; each has to return false, and the sensor already
        // running on the port must stay usable for the connection below.
        CQsSimSensor other;
        EXPECT_FALSE(other.Start("127.0.0.2", nPort)) << "the address is taken";
        EXPECT_FALSE(other.Start("not an address", 0));
    }
    CRawHost host;
    ASSERT_TRUE(host.Connect(sim));
    SQsSimFault fault;
    fault.eKind = QS_SIM_FAULT_DELAY;
    fault.nParam = 60000;
    sim.AddFault(fault);
    host.Request(203, 1, {});
    // Ensures that the sensor has received the request before Stop is called, so that the delay
    // can be under way.
    ASSERT_TRUE(sim.WaitForRequests(1, 2000));
    const auto tpStart = Clock::now();
    sim.Stop(); // must not sit out the delay
    // The limit of 1 s is far below the 60 s delay, so a Stop that waited for it would fail here.
    EXPECT_LT(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - tpStart).count(), 1000);
    EXPECT_FALSE(sim.IsRunning());

    CQsSimSensor again;
    // The same port must be free at once, although host still holds its end of the old connection
    // open.
    EXPECT_TRUE(again.Start("127.0.0.2", nPort));
}

TEST(SimSensor, StartOnLoopbackPicksA127Address)
{
    CQsSimSensor sim;
    ASSERT_TRUE(sim.StartOnLoopback(0));
    // rfind with position 0 can match only at the start, so this tests the prefix.
    EXPECT_EQ(sim.GetAddress().rfind("127.", 0), 0u);
    EXPECT_NE(sim.GetAddress(), "127.0.0.1");
    CRawHost host;
    EXPECT_TRUE(host.Connect(sim));
}
