// The UDP transfer over loopback with unicast sends (no card binding, no broadcast here:
// those run in the network-namespace tests).
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <condition_variable>
#include <cstring>
#include <future>
#include <mutex>
#include <string>
#include <vector>

#include "LinkTestPeer.h"
#include "core/QsObjectModel.h"
#include "link/QsUDPTransfer.h"

namespace {

using namespace QsLinkTest;

// A plain UDP socket on 127.0.0.1 playing the sensor.
class CQsUdpPeer
{
public:
    CQsUdpPeer()
    {
        m_nFd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        inet_pton(AF_INET, "127.0.0.1", &addr.sin_addr);
        bind(m_nFd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr));
        socklen_t nLen = sizeof(addr);
        getsockname(m_nFd, reinterpret_cast<sockaddr*>(&addr), &nLen);
        m_nPort = ntohs(addr.sin_port);
    }
    ~CQsUdpPeer() { close(m_nFd); }
    unsigned int Port() const { return m_nPort; }

    /** One datagram and where it came from; empty when none came in the wait. */
    Bytes Recv(sockaddr_in* pFrom = nullptr, unsigned int nMs = EventWaitMs())
    {
        pollfd pfd{m_nFd, POLLIN, 0};
        if (poll(&pfd, 1, static_cast<int>(nMs)) <= 0) return {};
        unsigned char by[4096];
        sockaddr_in from{};
        socklen_t nLen = sizeof(from);
        const ssize_t n = recvfrom(m_nFd, by, sizeof(by), 0, reinterpret_cast<sockaddr*>(&from), &nLen);
        if (n < 0) return {};
        m_from = from;
        if (pFrom != nullptr) *pFrom = from;
        return Bytes(by, by + n);
    }
    /** Answers the last sender. */
    void Reply(const Bytes& data)
    {
        sendto(m_nFd, data.data(), data.size(), 0, reinterpret_cast<sockaddr*>(&m_from), sizeof(m_from));
    }

private:
    int m_nFd = -1;
    unsigned int m_nPort = 0;
    sockaddr_in m_from{};
};

class CQsUdpSink : public IQsUDPTransferNotify
{
public:
    void OnReceiveMsg(const unsigned char* pData, int nLength, SQsHostInfo& sender, SQsNetCardInfo& card,
                      SQsReplyMsg& reply) override
    {
        bool bReplyZero = true;
        for (unsigned char b : reply.byData) bReplyZero = bReplyZero && b == 0;
        std::memset(reply.byData, 0x5A, sizeof(reply.byData)); // must not leak into the next call
        if (m_fnInside) m_fnInside();
        std::lock_guard<std::mutex> lock(m_mutex);
        m_vecMsgs.emplace_back(pData, pData + nLength);
        m_sender = sender;
        m_strCard = card.szName;
        m_bReplyAlwaysZero = m_bReplyAlwaysZero && bReplyZero;
        m_cv.notify_all();
    }
    bool WaitMsgs(size_t n, unsigned int nMs = EventWaitMs())
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        return m_cv.wait_for(lock, std::chrono::milliseconds(nMs), [&] { return m_vecMsgs.size() >= n; });
    }
    std::vector<Bytes> Msgs()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_vecMsgs;
    }

    std::function<void()> m_fnInside;
    SQsHostInfo m_sender{};
    std::string m_strCard;
    bool m_bReplyAlwaysZero = true;

private:
    std::mutex m_mutex;
    std::condition_variable m_cv;
    std::vector<Bytes> m_vecMsgs;
};

// A loopback card without a name, so the transfer never binds to a device in the host's namespace.
SQsNetCardInfo LoopbackCard()
{
    SQsNetCardInfo card;
    std::memset(&card, 0, sizeof(card));
    const unsigned char byIP[4] = {127, 0, 0, 1};
    const unsigned char byMask[4] = {255, 0, 0, 0};
    std::memcpy(card.byIP, byIP, 4);
    std::memcpy(card.byMask, byMask, 4);
    return card;
}

class CQsUDPTransferTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(QsCreateUDPTransfer(IQsUDPTransfer::QS_UDP_BROADCAST, m_transfer.Receive(), false));
    }
    void Open(unsigned int nRecvOption = 0)
    {
        ASSERT_TRUE(m_transfer->SetOption(LoopbackCard(), m_peer.Port(), nRecvOption));
        ASSERT_TRUE(m_transfer->Connect(&m_sink));
    }
    // Sends a request so the peer learns the transfer's port.
    void Hello()
    {
        unsigned char byHello[] = "hello";
        ASSERT_TRUE(m_transfer->SendData("127.0.0.1", byHello, 5));
        ASSERT_EQ(m_peer.Recv(), Str("hello"));
    }

    CQsUdpPeer m_peer;
    CQsUdpSink m_sink;
    CQsAutoRelease<IQsUDPTransfer> m_transfer;
};

TEST_F(CQsUDPTransferTest, SendNeedsAnOpenSocketAndAPort)
{
    unsigned char byData[] = "x";
    EXPECT_FALSE(m_transfer->SendData("127.0.0.1", byData, 1)); // before SetOption
    ASSERT_TRUE(m_transfer->SetOption(LoopbackCard(), 0, 0));
    ASSERT_TRUE(m_transfer->Connect(&m_sink));
    EXPECT_FALSE(m_transfer->SendData("127.0.0.1", byData, 1)); // port 0
    EXPECT_FALSE(m_transfer->IsBindLocalNetWork());
    EXPECT_TRUE(static_cast<CQsUDPTransfer*>(m_transfer.Get())->IsConnect());
    EXPECT_FALSE(m_transfer->SendData("not an ip", byData, 1));
}

TEST_F(CQsUDPTransferTest, SetOptionOnAnOpenTransferKeepsTheOldPort)
{
    Open();
    CQsUdpPeer other;
    EXPECT_FALSE(m_transfer->SetOption(LoopbackCard(), other.Port(), 0));
    unsigned char byData[] = "still here";
    ASSERT_TRUE(m_transfer->SendData("127.0.0.1", byData, 10));
    EXPECT_EQ(m_peer.Recv(), Str("still here"));
    EXPECT_TRUE(other.Recv(nullptr, QuietWaitMs() / 5).empty());
    // Closed again, it takes new values.
    EXPECT_TRUE(m_transfer->DisConnect());
    EXPECT_TRUE(m_transfer->SetOption(LoopbackCard(), other.Port(), 0));
}

TEST_F(CQsUDPTransferTest, RepliesAreDeliveredWithTheirSenderCutTo1500AndEmptyOnesSkipped)
{
    Open();
    Hello();
    sockaddr_in peerAddr{};
    peerAddr.sin_port = htons(static_cast<uint16_t>(m_peer.Port()));
    m_peer.Reply(Bytes());            // empty: not delivered
    m_peer.Reply(Bytes(2000, 0xCD));  // cut to 1500
    m_peer.Reply(Str("answer"));
    ASSERT_TRUE(m_sink.WaitMsgs(2));
    EXPECT_FALSE(m_sink.WaitMsgs(3, QuietWaitMs() / 5));
    const auto msgs = m_sink.Msgs();
    EXPECT_EQ(msgs[0], Bytes(1500, 0xCD));
    EXPECT_EQ(msgs[1], Str("answer"));
    EXPECT_STREQ(m_sink.m_sender.szIP, "127.0.0.1");
    EXPECT_EQ(m_sink.m_sender.nPort, peerAddr.sin_port); // network byte order, as it came
    EXPECT_TRUE(m_sink.m_bReplyAlwaysZero);
}

TEST_F(CQsUDPTransferTest, NoReceiveOptionMeansNoWorker)
{
    Open(IQsUDPTransfer::s_nNoReceive);
    Hello();
    m_peer.Reply(Str("unheard"));
    EXPECT_FALSE(m_sink.WaitMsgs(1, QuietWaitMs()));
}

TEST_F(CQsUDPTransferTest, NothingIsDeliveredAfterDisConnect)
{
    Open();
    Hello();
    m_peer.Reply(Str("one"));
    ASSERT_TRUE(m_sink.WaitMsgs(1));
    EXPECT_TRUE(m_transfer->DisConnect());
    EXPECT_FALSE(static_cast<CQsUDPTransfer*>(m_transfer.Get())->IsConnect());
    m_peer.Reply(Str("two"));
    EXPECT_FALSE(m_sink.WaitMsgs(2, QuietWaitMs()));
    EXPECT_TRUE(m_transfer->DisConnect()); // again: still true
    // It can be opened again.
    ASSERT_TRUE(m_transfer->Connect(&m_sink));
    Hello();
    m_peer.Reply(Str("three"));
    ASSERT_TRUE(m_sink.WaitMsgs(2));
    EXPECT_EQ(m_sink.Msgs()[1], Str("three"));
}

TEST_F(CQsUDPTransferTest, ResetNetCardInfoWaitsForADeliveryInProgress)
{
    std::promise<void> entered;
    std::promise<void> gate;
    std::shared_future<void> gateFuture = gate.get_future().share();
    std::atomic<bool> bFirst{true};
    m_sink.m_fnInside = [&] {
        if (bFirst.exchange(false)) {
            entered.set_value();
            gateFuture.wait();
        }
    };
    Open();
    Hello();
    m_peer.Reply(Str("slow"));
    entered.get_future().wait();
    auto reset = std::async(std::launch::async, [&] { m_transfer->ResetNetCardInfo(); });
    EXPECT_EQ(reset.wait_for(std::chrono::milliseconds(QuietWaitMs() / 5)), std::future_status::timeout);
    gate.set_value();
    EXPECT_EQ(reset.wait_for(std::chrono::milliseconds(EventWaitMs())), std::future_status::ready);
    // The worker runs again afterwards.
    m_peer.Reply(Str("after"));
    ASSERT_TRUE(m_sink.WaitMsgs(2));
}

TEST_F(CQsUDPTransferTest, DisConnectFromInsideTheReceiverDoesNotHang)
{
    m_sink.m_fnInside = [&] { m_transfer->DisConnect(); };
    Open();
    Hello();
    m_peer.Reply(Str("bye"));
    ASSERT_TRUE(m_sink.WaitMsgs(1));
    m_sink.m_fnInside = nullptr;
    m_peer.Reply(Str("unheard"));
    EXPECT_FALSE(m_sink.WaitMsgs(2, QuietWaitMs()));
    ASSERT_TRUE(m_transfer->Connect(&m_sink));
    Hello();
    m_peer.Reply(Str("back"));
    EXPECT_TRUE(m_sink.WaitMsgs(2));
}

} // namespace
