// UDP broadcast between namespaces and binding a transfer to a card by name.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <condition_variable>
#include <cstring>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "QsNetnsFixture.h"
#include "common/QsLogCapture.h"
#include "core/QsObjectModel.h"
#include "core/QsTimeouts.h"
#include "link/QsNetWorkUtils.h"
#include "link/QsUDPTransfer.h"

namespace {

using QsNetnsTest::CQsTestNet;

// Both ends take the port from here: the sensor sockets bind to it and OpenTransfer passes it to
// SetOption, so the two stay in step.
constexpr unsigned int s_nPort = 6789;

// Upper limit in milliseconds for one awaited event, taken from the SDK's timeouts on each call.
// The send loops give every receive a tenth of it, so ten tries on one silent socket add up to
// about one full wait.
unsigned int EventWaitMs()
{
    return QsGetTimeouts().nWorkerStopMs;
}

// A sensor's UDP socket on port 6789 inside its namespace.
class CQsSensorSocket
{
public:
    // Failure is reported through IsOk, not thrown. The bind runs on the calling thread, outside
    // the sensor's namespace; that works because a socket keeps the namespace it was made in.
    explicit CQsSensorSocket(const std::string& strNs) : m_nFd(QsNetnsTest::OpenSocketIn(strNs, SOCK_DGRAM))
    {
        // The zeroed address means INADDR_ANY. On Linux a socket bound to a single unicast address
        // would not be given broadcast datagrams.
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_port = htons(s_nPort);
        m_bOk = m_nFd >= 0 && bind(m_nFd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) == 0;
    }
    ~CQsSensorSocket()
    {
        if (m_nFd >= 0) close(m_nFd);
    }
    bool IsOk() const { return m_bOk; }

    /** One datagram within nMs; its sender goes to *pFrom. */
    bool Recv(std::string* pstrData, sockaddr_in* pFrom, unsigned int nMs)
    {
        // A timeout (0) and a poll error (-1) both end in false, with the output arguments
        // untouched.
        pollfd pfd{m_nFd, POLLIN, 0};
        if (poll(&pfd, 1, static_cast<int>(nMs)) <= 0) return false;
        char by[2048];
        socklen_t nLen = sizeof(*pFrom);
        // An empty datagram (n is 0) counts as received; one longer than the 2048-byte buffer is
        // cut to it.
        const ssize_t n = recvfrom(m_nFd, by, sizeof(by), 0, reinterpret_cast<sockaddr*>(pFrom), &nLen);
        if (n < 0) return false;
        pstrData->assign(by, static_cast<size_t>(n));
        return true;
    }
    // Sends from the bound socket, so the reply carries port 6789 as its source. The result is not
    // looked at: a lost reply shows up as a timeout in WaitSenders.
    void ReplyTo(const sockaddr_in& to, const std::string& strData)
    {
        sendto(m_nFd, strData.data(), strData.size(), 0, reinterpret_cast<const sockaddr*>(&to), sizeof(to));
    }

private:
    int m_nFd;
    bool m_bOk = false;
};

// Collects what the transfer delivers. Callbacks may arrive while the test thread is reading, so
// each access to the containers holds m_mutex and the getters hand out copies.
class CQsReplySink : public IQsUDPTransferNotify
{
public:
    void OnReceiveMsg(const unsigned char* pData, int nLength, SQsHostInfo& sender, SQsNetCardInfo& card,
                      SQsReplyMsg&) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // A set, so repeated replies from one address count once: WaitSenders(2) needs two
        // different sensors, not two datagrams.
        m_setSenders.insert(sender.szIP);
        m_vecCards.push_back(card.szName);
        m_vecData.emplace_back(reinterpret_cast<const char*>(pData), static_cast<size_t>(nLength));
        m_cv.notify_all();
    }
    // The predicate is checked before sleeping and after each wake-up, so replies that came before
    // the call are not missed. False means the time ran out first.
    bool WaitSenders(size_t n)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        return m_cv.wait_for(lock, std::chrono::milliseconds(EventWaitMs()), [&] { return m_setSenders.size() >= n; });
    }
    std::set<std::string> Senders()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_setSenders;
    }
    std::vector<std::string> Cards()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_vecCards;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_cv;
    std::set<std::string> m_setSenders;
    std::vector<std::string> m_vecCards;
    std::vector<std::string> m_vecData;
};

class CQsUDPTransferNetnsTest : public QsNetnsTest::CQsNetnsTest
{
protected:
    // Interfaces are listed per namespace, so the query has to run inside the host's. If that
    // namespace cannot be entered the list stays empty and the lookup ends in the failure below,
    // which is not fatal: the caller goes on with a zeroed card.
    SQsNetCardInfo HostCard(const std::string& strName)
    {
        std::vector<SQsNetCardInfo> vecCards;
        QsNetnsTest::RunInNetns(Net().Host(), [&] { QsNetWorkUtils::QueryAllNetworkInfo(vecCards); });
        for (const SQsNetCardInfo& card : vecCards) {
            if (strName == card.szName) return card;
        }
        ADD_FAILURE() << "no card " << strName;
        SQsNetCardInfo none{};
        return none;
    }
    // A transfer whose socket is made inside the host namespace.
    void OpenTransfer(const SQsNetCardInfo& card, unsigned int nRecvOption, IQsUDPTransferNotify* pSink,
                      CQsAutoRelease<IQsUDPTransfer>& transfer)
    {
        // A failing ASSERT leaves only this helper, so callers wrap it in ASSERT_NO_FATAL_FAILURE
        // to stop the test as well.
        ASSERT_TRUE(QsCreateUDPTransfer(IQsUDPTransfer::QS_UDP_BROADCAST, transfer.Receive(), false));
        ASSERT_TRUE(transfer->SetOption(card, s_nPort, nRecvOption));
        bool bOk = false;
        // Two separate checks: the first says the namespace was entered and Connect was called,
        // the second what Connect returned.
        ASSERT_TRUE(QsNetnsTest::RunInNetns(Net().Host(), [&] { bOk = transfer->Connect(pSink); }));
        ASSERT_TRUE(bOk);
    }
};

TEST_F(CQsUDPTransferNetnsTest, BroadcastReachesTheSensorsOfItsCardAndTheirRepliesComeBack)
{
    QS_NETNS_BRING_UP(2, 2);
    // Made before OpenTransfer, because the bind message checked below is written while the
    // transfer is being opened.
    CQsLogCapture log;
    CQsSensorSocket s11(Net().Sensor(1, 1));
    CQsSensorSocket s12(Net().Sensor(1, 2));
    CQsSensorSocket s21(Net().Sensor(2, 1));
    ASSERT_TRUE(s11.IsOk() && s12.IsOk() && s21.IsOk());

    // Declared before the transfer and so destroyed after it: the sink has to outlive the object
    // that calls it.
    CQsReplySink sink;
    CQsAutoRelease<IQsUDPTransfer> transfer;
    ASSERT_NO_FATAL_FAILURE(OpenTransfer(HostCard("h1"), 0, &sink, transfer));
    EXPECT_TRUE(transfer->IsBindLocalNetWork());
    EXPECT_TRUE(log.Contains("Bind NetCard h1", 3));

    unsigned char byRequest[] = "search";
    bool bGot11 = false, bGot12 = false;
    std::string strData;
    sockaddr_in from11{}, from12{};
    // The links may still be coming up: send again until both sensors heard it.
    for (int nTry = 0; nTry < 10 && !(bGot11 && bGot12); ++nTry) {
        // Length 6 leaves out the terminating zero. With 7 the received string would hold an extra
        // byte and never equal "search".
        ASSERT_TRUE(transfer->SendData(byRequest, 6));
        // Once a sensor has heard the request, the short circuit skips further receives, so from11
        // keeps the address the reply will go to.
        bGot11 = bGot11 || (s11.Recv(&strData, &from11, EventWaitMs() / 10) && strData == "search");
        bGot12 = bGot12 || (s12.Recv(&strData, &from12, EventWaitMs() / 10) && strData == "search");
    }
    ASSERT_TRUE(bGot11);
    ASSERT_TRUE(bGot12);
    char szFrom[INET_ADDRSTRLEN];
    inet_ntop(AF_INET, &from11.sin_addr, szFrom, sizeof(szFrom));
    EXPECT_STREQ(szFrom, "198.18.1.1");
    // Each resend above would have queued up in this socket too, so one receive is enough to
    // notice a broadcast that leaked to card 2.
    sockaddr_in fromOther{};
    EXPECT_FALSE(s21.Recv(&strData, &fromOther, EventWaitMs() / 10)); // another card's segment

    // The replies go to the address and port the request came from, which is how they find the
    // transfer's own socket.
    s11.ReplyTo(from11, "reply 1");
    s12.ReplyTo(from12, "reply 2");
    ASSERT_TRUE(sink.WaitSenders(2));
    const std::set<std::string> expected = {CQsTestNet::SensorIP(1, 1), CQsTestNet::SensorIP(1, 2)};
    EXPECT_EQ(sink.Senders(), expected);
    for (const std::string& strCard : sink.Cards()) EXPECT_EQ(strCard, "h1");
    transfer->DisConnect();
}

TEST_F(CQsUDPTransferNetnsTest, BindingToACardByNameChoosesTheWayOut)
{
    QS_NETNS_BRING_UP(2, 1);
    CQsSensorSocket s11(Net().Sensor(1, 1));
    ASSERT_TRUE(s11.IsOk());
    CQsReplySink sink;
    const std::string strTarget = CQsTestNet::SensorIP(1, 1);
    unsigned char byData[] = "ping";
    std::string strData;
    sockaddr_in from{};

    // Unbound (no receive option): routed through card 1 and heard.
    CQsAutoRelease<IQsUDPTransfer> unbound;
    ASSERT_NO_FATAL_FAILURE(OpenTransfer(HostCard("h2"), IQsUDPTransfer::s_nNoReceive, nullptr, unbound));
    EXPECT_FALSE(unbound->IsBindLocalNetWork());
    bool bHeard = false;
    for (int nTry = 0; nTry < 10 && !bHeard; ++nTry) {
        ASSERT_TRUE(unbound->SendData(strTarget.c_str(), byData, 4));
        bHeard = s11.Recv(&strData, &from, EventWaitMs() / 10);
    }
    EXPECT_TRUE(bHeard);

    // Bound to card 2 by name: the datagram cannot leave through card 1.
    CQsAutoRelease<IQsUDPTransfer> bound;
    ASSERT_NO_FATAL_FAILURE(OpenTransfer(HostCard("h2"), 0, &sink, bound));
    EXPECT_TRUE(bound->IsBindLocalNetWork());
    // The result is left unchecked, since a refused send and a dropped datagram are equally good
    // here. Only silence at the sensor counts, and it means something because the same target was
    // reached just before.
    bound->SendData(strTarget.c_str(), byData, 4);
    EXPECT_FALSE(s11.Recv(&strData, &from, 5 * QsGetTimeouts().nSelectWaitMs));

    // A card name the system does not know: Connect still succeeds, unbound.
    SQsNetCardInfo missing = HostCard("h1");
    // Only the name changes; the other fields still describe the real h1, so the missing binding
    // comes down to the name.
    std::strcpy(missing.szName, "nosuchcard0");
    CQsAutoRelease<IQsUDPTransfer> unknown;
    ASSERT_NO_FATAL_FAILURE(OpenTransfer(missing, 0, &sink, unknown));
    EXPECT_FALSE(unknown->IsBindLocalNetWork());
}

} // namespace
