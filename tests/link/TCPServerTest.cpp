// The framed TCP server against raw loopback clients.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <condition_variable>
#include <cstring>
#include <map>
#include <mutex>
#include <thread>

#include "LinkTestPeer.h"
#include "QsKernel.h"
#include "common/QsLogCapture.h"
#include "core/QsObjectModel.h"
#include "link/QsTCPServer.h"

namespace {

using namespace QsLinkTest;

class CQsServerSink : public IQsTCPServerNotify
{
public:
    void OnReceiveData(int nSocket, IQsMemBlock* pBlock) override
    {
        IQsMemBlock::SQsLockMemory lock;
        Bytes data;
        if (pBlock->LockMemory(lock)) {
            data.assign(lock.pData, lock.pData + lock.nSize);
            pBlock->UnLockMemory();
        }
        std::lock_guard<std::recursive_mutex> guard(m_mutex);
        m_mapData[nSocket].push_back(data);
        m_vecAll.push_back(data);
        m_cv.notify_all();
    }
    bool OnCheckClient(const char* pszAddr) override
    {
        std::lock_guard<std::recursive_mutex> guard(m_mutex);
        m_strLastAddr = pszAddr;
        return m_bAllow;
    }
    bool OnNewClient(int nSocket, const char*) override
    {
        std::lock_guard<std::recursive_mutex> guard(m_mutex);
        m_vecNew.push_back(nSocket);
        m_cv.notify_all();
        return m_bTakeOver;
    }
    void OnSocketBroken(int nSocket, EQsNotifySocketFailed eReason) override
    {
        std::lock_guard<std::recursive_mutex> guard(m_mutex);
        ++m_mapBroken[nSocket];
        m_nLastReason = eReason;
        m_cv.notify_all();
    }

    template <class TPred>
    bool Wait(TPred pred, unsigned int nMs = EventWaitMs())
    {
        std::unique_lock<std::recursive_mutex> lock(m_mutex);
        return m_cv.wait_for(lock, std::chrono::milliseconds(nMs), [&] { return pred(); });
    }
    bool WaitBlocks(size_t n, unsigned int nMs = EventWaitMs())
    {
        return Wait([&] { return m_vecAll.size() >= n; }, nMs);
    }
    bool WaitNewClient() { return Wait([&] { return !m_vecNew.empty(); }); }
    bool WaitBroken() { return Wait([&] { return !m_mapBroken.empty(); }); }

    Bytes Joined()
    {
        std::lock_guard<std::recursive_mutex> guard(m_mutex);
        Bytes all;
        for (const Bytes& b : m_vecAll) all.insert(all.end(), b.begin(), b.end());
        return all;
    }
    std::vector<Bytes> Blocks()
    {
        std::lock_guard<std::recursive_mutex> guard(m_mutex);
        return m_vecAll;
    }
    int ClientSocket()
    {
        std::lock_guard<std::recursive_mutex> guard(m_mutex);
        return m_vecNew.empty() ? -1 : m_vecNew.back();
    }
    int BrokenTotal()
    {
        std::lock_guard<std::recursive_mutex> guard(m_mutex);
        int n = 0;
        for (auto& item : m_mapBroken) n += item.second;
        return n;
    }

    std::atomic<bool> m_bAllow{true};
    std::atomic<bool> m_bTakeOver{false};

private:
    // Recursive: wait predicates call the accessors below.
    std::recursive_mutex m_mutex;
    std::condition_variable_any m_cv;
    std::map<int, std::vector<Bytes>> m_mapData;
    std::vector<Bytes> m_vecAll;
    std::vector<int> m_vecNew;
    std::map<int, int> m_mapBroken;
    std::string m_strLastAddr;
    int m_nLastReason = 0;
};

// A plain blocking client socket connected to the server.
class CQsRawClient
{
public:
    explicit CQsRawClient(unsigned int nPort)
    {
        m_nFd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_port = htons(static_cast<uint16_t>(nPort));
        inet_pton(AF_INET, "127.0.0.1", &addr.sin_addr);
        m_bConnected = connect(m_nFd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) == 0;
        const int nOne = 1;
        setsockopt(m_nFd, IPPROTO_TCP, TCP_NODELAY, &nOne, sizeof(nOne));
    }
    ~CQsRawClient() { Close(); }
    bool IsConnected() const { return m_bConnected; }
    bool Send(const Bytes& data) { return send(m_nFd, data.data(), data.size(), MSG_NOSIGNAL) == ssize_t(data.size()); }
    void Close()
    {
        if (m_nFd >= 0) close(m_nFd);
        m_nFd = -1;
    }
    /** True when the server closed this connection within the wait. */
    bool SeesClose()
    {
        pollfd pfd{m_nFd, POLLIN, 0};
        if (poll(&pfd, 1, static_cast<int>(EventWaitMs())) <= 0) return false;
        unsigned char by;
        return recv(m_nFd, &by, 1, 0) <= 0;
    }
    Bytes Recv(size_t n)
    {
        Bytes out;
        while (out.size() < n) {
            pollfd pfd{m_nFd, POLLIN, 0};
            if (poll(&pfd, 1, static_cast<int>(EventWaitMs())) <= 0) break;
            unsigned char by[256];
            const ssize_t nGot = recv(m_nFd, by, std::min(sizeof(by), n - out.size()), 0);
            if (nGot <= 0) break;
            out.insert(out.end(), by, by + nGot);
        }
        return out;
    }

private:
    int m_nFd = -1;
    bool m_bConnected = false;
};

class CQsTCPServerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(QsCreateRandomMemPool(60.0, m_pool.Receive()));
        ASSERT_TRUE(QsCreateTCPServer(m_pool.Get(), m_server.Receive()));
        ASSERT_TRUE(m_server->SetListenAddress("127.0.0.1"));
    }
    void Start()
    {
        ASSERT_EQ(m_server->StartServer(0, &m_sink), 0);
        ASSERT_TRUE(m_server->IsRunning());
        m_nPort = m_server->GetListenPort();
        ASSERT_NE(m_nPort, 0u);
    }

    CQsLogCapture m_log;
    CQsServerSink m_sink;
    CQsAutoRelease<IQsRandomMemBlockPool> m_pool;
    CQsAutoRelease<IQsTCPServer> m_server;
    unsigned int m_nPort = 0;
};

TEST_F(CQsTCPServerTest, RawReadsArriveInOrderAndRepliesReachTheClient)
{
    Start();
    CQsRawClient client(m_nPort);
    ASSERT_TRUE(client.IsConnected());
    ASSERT_TRUE(m_sink.WaitNewClient());
    ASSERT_TRUE(m_sink.Wait([&] { return m_server->QueryClientCount() == 1; }));
    const Bytes first = Str("hello server");
    ASSERT_TRUE(client.Send(first));
    ASSERT_TRUE(m_sink.WaitBlocks(1));
    const Bytes second = Str(" and more");
    ASSERT_TRUE(client.Send(second));
    Bytes expected = first;
    expected.insert(expected.end(), second.begin(), second.end());
    ASSERT_TRUE(m_sink.Wait([&] { return m_sink.Joined().size() >= expected.size(); }));
    EXPECT_EQ(m_sink.Joined(), expected);
    EXPECT_EQ(m_sink.Blocks()[0], first); // one readable burst, one block of exactly its size

    const int nSocket = m_sink.ClientSocket();
    unsigned char byReply[] = "reply";
    EXPECT_EQ(m_server->SendData(nSocket, byReply, 5), 1);
    EXPECT_EQ(client.Recv(5), Str("reply"));
    EXPECT_EQ(m_server->SendData(nSocket, byReply, 0), 0);
    EXPECT_EQ(m_server->SendData(nSocket + 1000, byReply, 5), 0);
    EXPECT_EQ(m_server->CloseSocket(nSocket), 0);
}

TEST_F(CQsTCPServerTest, RefusedAndTakenOverClientsGetNoEntry)
{
    Start();
    m_sink.m_bAllow = false;
    testing::internal::CaptureStdout();
    {
        CQsRawClient refused(m_nPort);
        ASSERT_TRUE(refused.IsConnected());
        EXPECT_TRUE(refused.SeesClose());
    }
    const std::string strOut = testing::internal::GetCapturedStdout();
    EXPECT_NE(strOut.find("Drop IP 127.0.0.1"), std::string::npos);
    EXPECT_EQ(m_server->QueryClientCount(), 0);

    m_sink.m_bAllow = true;
    m_sink.m_bTakeOver = true;
    CQsRawClient taken(m_nPort);
    ASSERT_TRUE(m_sink.WaitNewClient());
    const int nSocket = m_sink.ClientSocket();
    EXPECT_EQ(m_server->QueryClientCount(), 0);
    unsigned char byData[] = "x";
    EXPECT_EQ(m_server->SendData(nSocket, byData, 1), 0);
    close(nSocket); // the receiver owns it
}

TEST_F(CQsTCPServerTest, ClientCloseIsReportedOnceAndTheEntryStays)
{
    Start();
    {
        CQsRawClient client(m_nPort);
        ASSERT_TRUE(m_sink.WaitNewClient());
    }
    ASSERT_TRUE(m_sink.WaitBroken());
    EXPECT_TRUE(m_log.Contains("Broken Read Cnt 0", 1));
    EXPECT_EQ(m_server->QueryClientCount(), 1);
    const int nSocket = m_sink.ClientSocket();
    unsigned char byData[] = "late";
    EXPECT_EQ(m_server->SendData(nSocket, byData, 4), 0); // its link has ended
    EXPECT_EQ(m_sink.BrokenTotal(), 1);
}

TEST_F(CQsTCPServerTest, FramedClientsGetWholeFramesAndResyncAfterGarbage)
{
    ASSERT_TRUE(m_server->SetRecvProtocol(CQsTCPClient::DefaultProtocol()));
    Start();
    CQsRawClient client(m_nPort);
    ASSERT_TRUE(m_sink.WaitNewClient());
    const Bytes a = CmdFrame(Str("one"));
    const Bytes b = CmdFrame(Str("two two"));
    Bytes stream = a;
    stream.insert(stream.end(), b.begin(), b.end());
    Bytes junk = Str("junk!");
    stream.insert(stream.end(), junk.begin(), junk.end());
    stream.insert(stream.end(), a.begin(), a.end());
    ASSERT_TRUE(client.Send(stream));
    ASSERT_TRUE(m_sink.WaitBlocks(3));
    const auto blocks = m_sink.Blocks();
    EXPECT_EQ(blocks[0], a);
    EXPECT_EQ(blocks[1], b);
    EXPECT_EQ(blocks[2], a);
}

TEST_F(CQsTCPServerTest, AStalledFrameBodyEndsTheClient)
{
    ASSERT_TRUE(m_server->SetRecvProtocol(CQsTCPClient::DefaultProtocol()));
    Start();
    CQsRawClient client(m_nPort);
    ASSERT_TRUE(m_sink.WaitNewClient());
    const Bytes frame = CmdFrame(Bytes(100, 9));
    ASSERT_TRUE(client.Send(Bytes(frame.begin(), frame.begin() + 40)));
    ASSERT_TRUE(m_sink.WaitBroken());
    EXPECT_TRUE(m_log.Contains("Get Error Failed", 1));
    EXPECT_EQ(m_sink.BrokenTotal(), 1);
    EXPECT_TRUE(m_sink.Blocks().empty());
}

TEST_F(CQsTCPServerTest, NetworkOrderLengthsAreHonoured)
{
    SQsProtocolInfo info = CQsTCPClient::DefaultProtocol();
    info.bNetworkOrder = true;
    ASSERT_TRUE(m_server->SetRecvProtocol(info));
    Start();
    CQsRawClient client(m_nPort);
    ASSERT_TRUE(m_sink.WaitNewClient());
    Bytes frame = CmdFrame(Str("abcdef"));
    std::swap(frame[16], frame[19]); // the body length, big-endian
    std::swap(frame[17], frame[18]);
    ASSERT_TRUE(client.Send(frame));
    ASSERT_TRUE(m_sink.WaitBlocks(1));
    EXPECT_EQ(m_sink.Blocks()[0], frame);

    info.nLengthOffset = 200;
    EXPECT_FALSE(m_server->SetRecvProtocol(info));
}

TEST_F(CQsTCPServerTest, StopPausesAcceptingAndStartResumes)
{
    Start();
    EXPECT_EQ(m_server->StopServer(), 0);
    EXPECT_TRUE(m_server->IsRunning());
    CQsRawClient waiting(m_nPort); // sits in the backlog
    EXPECT_FALSE(m_sink.Wait([&] { return m_sink.ClientSocket() >= 0; }, QuietWaitMs()));
    EXPECT_EQ(m_server->StartServer(m_nPort, &m_sink), 0);
    EXPECT_TRUE(m_sink.WaitNewClient());
}

TEST_F(CQsTCPServerTest, ReleasingTheServerEndsItsClients)
{
    Start();
    CQsRawClient a(m_nPort);
    CQsRawClient b(m_nPort);
    ASSERT_TRUE(m_sink.Wait([&] { return m_server->QueryClientCount() == 2; }));
    m_server.Reset();
    EXPECT_TRUE(a.SeesClose());
    EXPECT_TRUE(b.SeesClose());
    EXPECT_EQ(m_sink.BrokenTotal(), 0); // ending them is not a link failure
}

TEST(TCPServerStart, FailsWithoutAReceiverOrOnABusyPort)
{
    CQsAutoRelease<IQsTCPServer> first;
    CQsAutoRelease<IQsTCPServer> second;
    ASSERT_TRUE(QsCreateTCPServer(nullptr, first.Receive()));
    ASSERT_TRUE(QsCreateTCPServer(nullptr, second.Receive()));
    CQsServerSink sink;
    ASSERT_TRUE(first->SetListenAddress("127.0.0.1"));
    ASSERT_TRUE(second->SetListenAddress("127.0.0.1"));
    EXPECT_EQ(first->StartServer(0, nullptr), -1);
    ASSERT_EQ(first->StartServer(0, &sink), 0);
    EXPECT_EQ(second->StartServer(first->GetListenPort(), &sink), -1);
    EXPECT_FALSE(second->IsRunning());
    EXPECT_FALSE(second->SetListenAddress("no address"));
}

} // namespace
