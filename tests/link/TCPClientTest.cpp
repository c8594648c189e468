// The framed TCP client against a raw peer through real loopback sockets.
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <thread>

#include "LinkTestPeer.h"
#include "QsKernel.h"
#include "common/QsLogCapture.h"
#include "core/QsObjectModel.h"
#include "link/QsTCPClient.h"
#include "link/frame/QsXilinxRandomMemPool.h"

namespace {

using namespace QsLinkTest;

class CQsTCPClientTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_peer.IsValid());
        ASSERT_TRUE(QsCreateRandomMemPool(60.0, m_kernelPool.Receive()));
        ASSERT_TRUE(CQsXilinxRandomMemPool::CreateInstance(m_kernelPool.Get(), m_slab.Receive()));
        ASSERT_TRUE(QsCreateTCPClient(m_slab.Get(), m_client.Receive()));
    }
    void TearDown() override
    {
        if (m_client) m_client->DisConnect();
    }

    void ConnectAndAccept(IQsTCPClientNotify* pNotify = nullptr)
    {
        ASSERT_TRUE(m_client->Connect("127.0.0.1", m_peer.Port(), pNotify != nullptr ? pNotify : &m_sink));
        ASSERT_TRUE(m_peer.Accept());
    }

    // Sends the bytes in pieces, pausing so that each piece is a read of its own.
    void SendPieces(const Bytes& data, const std::vector<size_t>& pieces)
    {
        size_t nPos = 0;
        for (size_t n : pieces) {
            ASSERT_TRUE(m_peer.Send(data.data() + nPos, n));
            nPos += n;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        ASSERT_TRUE(m_peer.Send(data.data() + nPos, data.size() - nPos));
    }

    CQsLogCapture m_log;
    CQsLoopbackPeer m_peer;
    CQsFrameCollector m_sink;
    CQsAutoRelease<IQsRandomMemBlockPool> m_kernelPool;
    CQsAutoRelease<IQsRandomMemBlockPool> m_slab;
    CQsAutoRelease<IQsTCPClient> m_client;
};

TEST_F(CQsTCPClientTest, DefaultFramingDeliversTheWholeFrameAsOneBlock)
{
    ConnectAndAccept();
    const Bytes frame = CmdFrame(Bytes(8, 0x42));
    ASSERT_EQ(frame.size(), 32u);
    ASSERT_TRUE(m_peer.Send(frame));
    ASSERT_TRUE(m_sink.WaitFrames(1));
    EXPECT_EQ(m_sink.Frames()[0], frame);
    // The client still held its reference during the call; the block is not locked for the receiver.
    EXPECT_GE(m_sink.BlockRefsDuringCall(), 1u);
}

TEST_F(CQsTCPClientTest, StreamsCutIntoFramesWhateverTheSegments)
{
    ConnectAndAccept();
    const Bytes frameA = CmdFrame(Str("first body"));
    const Bytes frameB = CmdFrame(Str("second"));

    // Byte by byte: delivered once, whole.
    std::vector<size_t> ones(frameA.size() - 1, 1);
    SendPieces(frameA, ones);
    ASSERT_TRUE(m_sink.WaitFrames(1));

    // Two frames in one segment: two blocks, in order.
    Bytes both = frameA;
    both.insert(both.end(), frameB.begin(), frameB.end());
    ASSERT_TRUE(m_peer.Send(both));
    ASSERT_TRUE(m_sink.WaitFrames(3));

    // A header part split across two reads, then the body split again.
    SendPieces(frameB, {7, 6, 9});
    ASSERT_TRUE(m_sink.WaitFrames(4));

    const auto frames = m_sink.Frames();
    ASSERT_EQ(frames.size(), 4u);
    EXPECT_EQ(frames[0], frameA);
    EXPECT_EQ(frames[1], frameA);
    EXPECT_EQ(frames[2], frameB);
    EXPECT_EQ(frames[3], frameB);
    EXPECT_EQ(m_sink.BrokenCount(), 0);
}

TEST_F(CQsTCPClientTest, StrayBytesAndAbsurdLengthsAreSkippedUpToTheNextHead)
{
    ASSERT_TRUE(m_client->SetRecvProtocol(QsebProtocol()));
    ConnectAndAccept();
    const Bytes good = QsebFrame(Str("reply payload"));
    Bytes stream;
    for (const char* pszStray : {"x", "xyzw", "QSE", "garbage that is longer than a header part"}) {
        Bytes stray = Str(pszStray);
        stream.insert(stream.end(), stray.begin(), stray.end());
        stream.insert(stream.end(), good.begin(), good.end());
    }
    // Heads with impossible lengths: zero, inside the header, beyond the frame limit, 4 GiB.
    for (uint32_t nLength : {0u, 5u, QS_MAX_TCP_FRAME_SIZE + 1u, 0xFFFFFFFFu}) {
        Bytes bad = Str("QSEB");
        PutU32(bad, nLength);
        stream.insert(stream.end(), bad.begin(), bad.end());
        stream.insert(stream.end(), good.begin(), good.end());
    }
    SendPieces(stream, {3, 10, 1, 40});
    ASSERT_TRUE(m_sink.WaitFrames(8));
    for (const Bytes& frame : m_sink.Frames()) EXPECT_EQ(frame, good);
    EXPECT_EQ(m_sink.BrokenCount(), 0);
    EXPECT_LT(m_kernelPool->GetMemorySize(), 64u * 1024u * 1024u); // nothing was allocated for a bad length
}

TEST_F(CQsTCPClientTest, FramesLargerThanASlabChunkArriveWhole)
{
    ConnectAndAccept();
    Bytes body(CQsXilinxRandomMemPool::s_nChunkSize + 4096);
    for (size_t i = 0; i < body.size(); ++i) body[i] = static_cast<unsigned char>(i * 31u);
    const Bytes big = CmdFrame(body);
    const Bytes small = CmdFrame(Str("after"));
    std::thread sender([&] {
        m_peer.Send(big);
        m_peer.Send(small);
    });
    const bool bGot = m_sink.WaitFrames(2, 10 * EventWaitMs());
    sender.join();
    ASSERT_TRUE(bGot);
    const auto frames = m_sink.Frames();
    EXPECT_TRUE(frames[0] == big);
    EXPECT_EQ(frames[1], small);
}

// After a large frame the receiver reads the next header part alone: stray bytes
// there are skipped just the same, and the frames around them arrive whole.
TEST_F(CQsTCPClientTest, StrayBytesBehindLargeFramesAreSkipped)
{
    ConnectAndAccept();
    std::vector<Bytes> vecSent;
    Bytes stream;
    const char* arrStray[] = {"x", "garbage that is longer than a header part", "", "cmd"};
    for (size_t nBody : {40000u, 20000u, 70000u, 9u}) {
        Bytes body(nBody);
        for (size_t i = 0; i < body.size(); ++i) body[i] = static_cast<unsigned char>(i * 13u + nBody);
        vecSent.push_back(CmdFrame(body));
        stream.insert(stream.end(), vecSent.back().begin(), vecSent.back().end());
        const Bytes stray = Str(arrStray[vecSent.size() - 1]);
        stream.insert(stream.end(), stray.begin(), stray.end());
    }
    std::thread sender([&] { SendPieces(stream, {40010, 3, 20, 30000}); });
    const bool bGot = m_sink.WaitFrames(vecSent.size(), 10 * EventWaitMs());
    sender.join();
    ASSERT_TRUE(bGot);
    const auto frames = m_sink.Frames();
    ASSERT_EQ(frames.size(), vecSent.size());
    for (size_t i = 0; i < frames.size(); ++i) EXPECT_TRUE(frames[i] == vecSent[i]) << "frame " << i;
    EXPECT_EQ(m_sink.BrokenCount(), 0);
}

// Small and large frames back to back, in pieces that end anywhere: inside a
// header, inside a body that is read into the staging buffer, inside a body
// that is read straight into its block, and several frames in one piece.
struct SQsBurstCase
{
    const char* pszName;
    std::vector<size_t> vecPieces; ///< piece sizes; the rest goes in one last piece
};

class CQsTCPClientBurstTest : public CQsTCPClientTest, public ::testing::WithParamInterface<SQsBurstCase>
{
};

TEST_P(CQsTCPClientBurstTest, EveryFrameArrivesWholeAndInOrder)
{
    ConnectAndAccept();
    std::vector<Bytes> vecSent;
    Bytes stream;
    for (size_t nBody : {8u, 20000u, 3u, 70000u, 1u, 16384u, 16383u, 300000u, 5u}) {
        Bytes body(nBody);
        for (size_t i = 0; i < body.size(); ++i) body[i] = static_cast<unsigned char>(i * 7u + nBody);
        vecSent.push_back(CmdFrame(body));
        stream.insert(stream.end(), vecSent.back().begin(), vecSent.back().end());
    }
    std::thread sender([&] { SendPieces(stream, GetParam().vecPieces); });
    const bool bGot = m_sink.WaitFrames(vecSent.size(), 10 * EventWaitMs());
    sender.join();
    ASSERT_TRUE(bGot);
    const auto frames = m_sink.Frames();
    ASSERT_EQ(frames.size(), vecSent.size());
    for (size_t i = 0; i < frames.size(); ++i) EXPECT_TRUE(frames[i] == vecSent[i]) << "frame " << i;
    EXPECT_EQ(m_sink.BrokenCount(), 0);
}

const SQsBurstCase s_arrBurstCases[] = {
    {"one_write", {}},
    {"header_splits", {5, 30, 19990, 24, 1}},
    {"large_body_in_pieces", {40, 9000, 9000, 9000, 40000, 60000}},
    {"tiny_then_all", {1, 1, 1, 1}},
};

INSTANTIATE_TEST_SUITE_P(Pieces, CQsTCPClientBurstTest, ::testing::ValuesIn(s_arrBurstCases),
                         [](const ::testing::TestParamInfo<SQsBurstCase>& info) { return info.param.pszName; });

// A pool that cannot supply blocks above a size.
class CQsLimitedPool final : public IQsRandomMemBlockPool
{
public:
    bool QueryBlock(unsigned int nSize, IQsMemBlock** ppBlock) override
    {
        if (nSize > 64) return false;
        return QsCreateCustomMemBlock(nSize, ppBlock);
    }
    bool RecoveryResource(IQsMemBlock*) override { return true; }
    void FreeUnuseMemory() override {}
    uint64_t GetMemorySize() override { return 0; }
};

// A small frame without a block is skipped in the staging buffer; a large one also where
// the next frame is read into a block taken ahead, which the pool refuses too.
TEST_F(CQsTCPClientTest, AFrameWithoutABlockIsSkippedAndTheLinkStays)
{
    CQsAutoRelease<IQsRandomMemBlockPool> limited(new CQsLimitedPool);
    for (size_t nBody : {size_t{500}, size_t{40000}}) {
        SCOPED_TRACE(nBody);
        CQsFrameCollector sink;
        ASSERT_TRUE(QsCreateTCPClient(limited.Get(), m_client.Receive()));
        ConnectAndAccept(&sink);
        const Bytes big = CmdFrame(Bytes(nBody, 0x77));
        const Bytes small = CmdFrame(Str("fits"));
        for (size_t i = 1; i <= 3; ++i) {
            Bytes stream = big;
            Append(stream, small);
            ASSERT_TRUE(m_peer.Send(stream));
            ASSERT_TRUE(sink.WaitFrames(i));
        }
        for (const Bytes& frame : sink.Frames()) EXPECT_EQ(frame, small);
        EXPECT_EQ(sink.BrokenCount(), 0);
        const std::string strLine = "no block for a frame of " + std::to_string(nBody + 24) + " bytes";
        EXPECT_EQ(m_log.Count(strLine.c_str(), 1), 1);
        m_client->DisConnect();
        m_peer.Close();
    }
}

TEST_F(CQsTCPClientTest, LoseDataDeliversNothing)
{
    m_client->EnableLoseData(true);
    ConnectAndAccept();
    for (int i = 0; i < 5; ++i) ASSERT_TRUE(m_peer.Send(CmdFrame(Bytes(100, 1))));
    EXPECT_FALSE(m_sink.WaitFrames(1, QuietWaitMs()));
    m_client->EnableLoseData(false);
    const Bytes frame = CmdFrame(Str("kept"));
    ASSERT_TRUE(m_peer.Send(frame));
    ASSERT_TRUE(m_sink.WaitFrames(1));
    EXPECT_EQ(m_sink.Frames()[0], frame);
}

TEST_F(CQsTCPClientTest, SecondConnectKeepsTheFirstReceiver)
{
    ConnectAndAccept();
    CQsFrameCollector other;
    EXPECT_TRUE(m_client->Connect("127.0.0.1", m_peer.Port(), &other));
    EXPECT_FALSE(m_peer.HasPendingConnection(QuietWaitMs() / 5)); // no second connection was made
    ASSERT_TRUE(m_peer.Send(CmdFrame(Str("x"))));
    ASSERT_TRUE(m_sink.WaitFrames(1));
    EXPECT_TRUE(other.Frames().empty());
    const char* pszLocal = m_client->GetLocalAddr();
    ASSERT_NE(pszLocal, nullptr);
    EXPECT_STREQ(pszLocal, "127.0.0.1");
}

TEST_F(CQsTCPClientTest, SendsReachThePeer)
{
    EXPECT_FALSE(m_client->SendData(reinterpret_cast<const unsigned char*>("abc"), 3)); // not connected
    ConnectAndAccept();
    EXPECT_TRUE(m_client->SendData(nullptr, 5));
    EXPECT_TRUE(m_client->SendData(reinterpret_cast<const unsigned char*>("abc"), 0));
    EXPECT_FALSE(m_client->SendData(static_cast<IQsMemBlock*>(nullptr)));
    const Bytes frame = CmdFrame(Str("request"));
    ASSERT_TRUE(m_client->SendData(frame.data(), static_cast<unsigned int>(frame.size())));
    CQsAutoRelease<IQsMemBlock> block;
    ASSERT_TRUE(QsCreateCustomMemBlock(static_cast<unsigned int>(frame.size()), block.Receive()));
    unsigned char* pData = nullptr;
    ASSERT_TRUE(QsLockBlock(block.Get(), &pData, nullptr));
    std::memcpy(pData, frame.data(), frame.size());
    ASSERT_TRUE(m_client->SendData(block.Get()));
    Bytes expected = frame;
    expected.insert(expected.end(), frame.begin(), frame.end());
    EXPECT_EQ(m_peer.Recv(expected.size()), expected);
}

TEST_F(CQsTCPClientTest, PeerCloseAndLaterSendsReportBrokenOnce)
{
    for (bool bReset : {false, true}) {
        SCOPED_TRACE(bReset ? "reset" : "close");
        CQsFrameCollector sink;
        ASSERT_TRUE(QsCreateTCPClient(m_slab.Get(), m_client.Receive()));
        ConnectAndAccept(&sink);
        m_peer.Close(bReset);
        ASSERT_TRUE(sink.WaitBroken());
        EXPECT_EQ(sink.LastReason(), QS_NOTIFY_SOCKET_BROKEN);
        EXPECT_TRUE(m_client->IsBroken());
        const Bytes frame = CmdFrame(Str("too late"));
        for (int i = 0; i < 3; ++i) {
            // Never SIGPIPE: the process would end here.
            EXPECT_FALSE(m_client->SendData(frame.data(), static_cast<unsigned int>(frame.size())));
        }
        EXPECT_FALSE(sink.WaitFrames(1, QuietWaitMs() / 5));
        EXPECT_EQ(sink.BrokenCount(), 1);
        EXPECT_TRUE(m_client->IsConnect()); // the owner disconnects
        m_client->DisConnect();
        EXPECT_FALSE(m_client->IsConnect());
    }
}

// An orderly DisConnect while frames are still coming in is no broken link: the
// shutdown that ends the worker's read is neither logged nor reported, however the
// worker is caught (waiting, or between its stop check and its read).
TEST_F(CQsTCPClientTest, OrderlyDisConnectsWhileStreamingAreNotBrokenLinks)
{
    const Bytes frame = CmdFrame(Bytes(3000, 7));
    for (int i = 0; i < 60; ++i) {
        CQsFrameCollector sink;
        ASSERT_TRUE(QsCreateTCPClient(m_slab.Get(), m_client.Receive()));
        ConnectAndAccept(&sink);
        std::atomic<bool> bRun{true};
        std::thread sender([&] {
            while (bRun && m_peer.Send(frame.data(), frame.size())) {
            }
        });
        ASSERT_TRUE(sink.WaitFrames(1 + i % 3, QuietWaitMs()));
        m_client->DisConnect(); // the peer's sends fail from here on
        bRun = false;
        sender.join();
        m_peer.Close(false);
        EXPECT_EQ(sink.BrokenCount(), 0);
    }
    EXPECT_FALSE(m_log.Contains("Broken")) << "an orderly close was logged as a broken link";
}

TEST_F(CQsTCPClientTest, SendersRacingAPeerCloseSeeOneReport)
{
    ConnectAndAccept();
    std::atomic<bool> bRun{true};
    std::vector<std::thread> senders;
    std::atomic<int> nFailed{0};
    for (int i = 0; i < 3; ++i) {
        senders.emplace_back([&] {
            const Bytes frame = CmdFrame(Bytes(2000, 3));
            while (bRun) {
                if (!m_client->SendData(frame.data(), static_cast<unsigned int>(frame.size()))) ++nFailed;
            }
        });
    }
    m_peer.Close(true);
    EXPECT_TRUE(m_sink.WaitBroken());
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    bRun = false;
    for (auto& t : senders) t.join();
    EXPECT_GT(nFailed.load(), 0);
    EXPECT_EQ(m_sink.BrokenCount(), 1);
}

TEST_F(CQsTCPClientTest, DisConnectFromInsideTheBrokenReportDoesNotHang)
{
    m_sink.m_fnOnBroken = [this] { m_client->DisConnect(); };
    ConnectAndAccept();
    m_peer.Close();
    ASSERT_TRUE(m_sink.WaitBroken());
    EXPECT_FALSE(m_client->IsConnect());
    // The client can be used again: the pending teardown is finished by the next Connect.
    m_sink.m_fnOnBroken = nullptr;
    ASSERT_TRUE(m_client->Connect("127.0.0.1", m_peer.Port(), &m_sink));
    ASSERT_TRUE(m_peer.Accept());
    ASSERT_TRUE(m_peer.Send(CmdFrame(Str("again"))));
    EXPECT_TRUE(m_sink.WaitFrames(1));
}

TEST_F(CQsTCPClientTest, ConnectToAClosedPortFails)
{
    int nFd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    inet_pton(AF_INET, "127.0.0.3", &addr.sin_addr);
    ASSERT_EQ(bind(nFd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)), 0);
    socklen_t nLen = sizeof(addr);
    getsockname(nFd, reinterpret_cast<sockaddr*>(&addr), &nLen);
    close(nFd); // nobody listens there now
    EXPECT_FALSE(m_client->Connect("127.0.0.3", ntohs(addr.sin_port), &m_sink));
    EXPECT_FALSE(m_client->IsConnect());
    EXPECT_TRUE(m_log.Contains("_connet error", 1));
    EXPECT_FALSE(m_client->Connect("not an address", 6679, &m_sink));
    EXPECT_FALSE(m_client->Connect(nullptr, 6679, &m_sink));
}

TEST_F(CQsTCPClientTest, FramingThatDoesNotFitIsRefused)
{
    SQsProtocolInfo info = QsebProtocol();
    info.nLengthOffset = 100; // header part 104 > the 100-byte header buffer
    EXPECT_FALSE(m_client->SetRecvProtocol(info));
    EXPECT_TRUE(m_log.Contains("CQsTCPClient::SetRecvProtocol: framing refused", 1));
    // The default framing is still in force.
    ConnectAndAccept();
    ASSERT_TRUE(m_peer.Send(CmdFrame(Str("still default"))));
    EXPECT_TRUE(m_sink.WaitFrames(1));
    EXPECT_FALSE(m_client->SetRecvProtocol(QsebProtocol())); // not while the worker reads it
}

// The receive thread blocks in its reads; a read of a large frame's rest waits for the
// whole rest at once. With a long read wait, a read that waited for a single byte more
// than the frame under way would hold that frame back for seconds: every step below must
// arrive while nothing follows it.
class CQsTCPClientLongWaitTest : public CQsTCPClientTest
{
protected:
    void SetUp() override
    {
        CQsTCPClientTest::SetUp();
        m_nSavedWaitMs = QsGetTimeouts().nSelectWaitMs;
        QsGetTimeouts().nSelectWaitMs = 20 * EventWaitMs();
    }
    void TearDown() override
    {
        CQsTCPClientTest::TearDown();
        QsGetTimeouts().nSelectWaitMs = m_nSavedWaitMs;
    }
    unsigned int m_nSavedWaitMs = 0;
};

static Bytes PatternFrame(size_t nBody, unsigned int nSeed)
{
    Bytes body(nBody);
    for (size_t i = 0; i < body.size(); ++i) body[i] = static_cast<unsigned char>(i * 11u + nSeed);
    return CmdFrame(body);
}

TEST_F(CQsTCPClientLongWaitTest, NoReadWaitsForBytesBeyondTheFrameUnderWay)
{
    struct SStep
    {
        const char* pszWhat;
        std::vector<size_t> vecBodies; ///< frames sent back to back
        std::vector<size_t> vecPieces; ///< piece sizes of that stream; the rest goes last
    };
    std::vector<size_t> vecSmallPieces(100, 400); // the rest of a large frame in 101 pieces
    const SStep arrSteps[] = {
        {"large frame in one write", {40000}, {}},
        {"larger frame, header part and rest apart", {70000}, {20}},
        {"smaller frame after a larger one", {30000}, {}},
        {"small frame alone after large frames", {9}, {}},
        {"large frame whose rest is under the direct-read size", {20000}, {15020}},
        {"large frame with small frames right behind it", {33000, 5, 12, 0}, {}},
        {"rest of a large frame in many small pieces", {45000}, vecSmallPieces},
        {"frames of one size in a row", {45000, 45000, 45000}, {}},
        {"frame of the same size in pieces", {45000}, {30, 20000}},
        {"two smaller frames in one write after a larger one", {25000, 25000}, {}},
        {"larger frame after smaller ones", {60000}, {}},
        {"header part of a large frame in pieces", {25000}, {3, 7, 5}},
        {"frame after stray bytes behind a large frame", {18000}, {}},
    };
    ConnectAndAccept();
    std::vector<Bytes> vecSent;
    unsigned int nSeed = 0;
    for (const SStep& step : arrSteps) {
        SCOPED_TRACE(step.pszWhat);
        Bytes stream;
        if (std::strcmp(step.pszWhat, "frame after stray bytes behind a large frame") == 0) stream = Str("cmd?xx");
        for (size_t nBody : step.vecBodies) {
            vecSent.push_back(PatternFrame(nBody, ++nSeed));
            Append(stream, vecSent.back());
        }
        SendPieces(stream, step.vecPieces);
        ASSERT_TRUE(m_sink.WaitFrames(vecSent.size()));
    }
    const auto frames = m_sink.Frames();
    ASSERT_EQ(frames.size(), vecSent.size());
    for (size_t i = 0; i < frames.size(); ++i) EXPECT_TRUE(frames[i] == vecSent[i]) << "frame " << i;
    EXPECT_EQ(m_sink.BrokenCount(), 0);
}

// DisConnect ends a read that waits (for a frame to begin, or for the rest of a large
// one) through the shutdown of the socket, not by the end of the read's wait; no
// broken link is reported and nothing half received is delivered.
TEST_F(CQsTCPClientLongWaitTest, DisConnectEndsAWaitingReadAtOnce)
{
    for (size_t nPart : {size_t{0}, size_t{100}, size_t{30000}}) {
        SCOPED_TRACE(nPart);
        CQsFrameCollector sink;
        ASSERT_TRUE(QsCreateTCPClient(m_slab.Get(), m_client.Receive()));
        ConnectAndAccept(&sink);
        const Bytes big = PatternFrame(60000, 3);
        ASSERT_TRUE(m_peer.Send(PatternFrame(40000, 1))); // the reads after a large frame
        ASSERT_TRUE(sink.WaitFrames(1));
        if (nPart > 0) {
            ASSERT_TRUE(m_peer.Send(big.data(), nPart));
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20)); // the worker is in its read
        const auto tpStart = std::chrono::steady_clock::now();
        m_client->DisConnect();
        const auto nMs =
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - tpStart).count();
        EXPECT_LT(nMs, EventWaitMs() / 2);
        EXPECT_EQ(sink.Frames().size(), 1u);
        EXPECT_EQ(sink.BrokenCount(), 0);
        m_peer.Close();
    }
    EXPECT_FALSE(m_log.Contains("did not end in time"));
    EXPECT_FALSE(m_log.Contains("Broken"));
}

// The peer goes away in the middle of a frame: one broken report, and the partial
// frame is not delivered, wherever the frame was cut.
TEST_F(CQsTCPClientLongWaitTest, PeerCloseMidFrameReportsBrokenOnceAndDeliversNoPart)
{
    for (bool bReset : {false, true}) {
        for (size_t nPart : {size_t{10}, size_t{25}, size_t{20000}}) {
            SCOPED_TRACE(std::string(bReset ? "reset" : "close") + " after " + std::to_string(nPart));
            CQsFrameCollector sink;
            ASSERT_TRUE(QsCreateTCPClient(m_slab.Get(), m_client.Receive()));
            ConnectAndAccept(&sink);
            const Bytes first = PatternFrame(50000, 5);
            const Bytes cut = PatternFrame(50000, 6);
            ASSERT_TRUE(m_peer.Send(first));
            ASSERT_TRUE(m_peer.Send(cut.data(), nPart));
            ASSERT_TRUE(sink.WaitFrames(1));
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            m_peer.Close(bReset);
            ASSERT_TRUE(sink.WaitBroken());
            EXPECT_FALSE(sink.WaitFrames(2, EventWaitMs() / 20));
            EXPECT_EQ(sink.BrokenCount(), 1);
            EXPECT_TRUE(sink.Frames()[0] == first);
            m_client->DisConnect();
        }
    }
}

// A receiver that disconnects from inside a delivery gets nothing more, whether the
// next frames lie in the same read or are still coming, and the client can connect again.
class CQsDisConnectOnFrame final : public CQsFrameCollector
{
public:
    void OnReceiveData(IQsMemBlock* pBlock) override
    {
        CQsFrameCollector::OnReceiveData(pBlock);
        if (m_pClient != nullptr) m_pClient->DisConnect();
    }
    IQsTCPClient* m_pClient = nullptr;
};

TEST_F(CQsTCPClientTest, DisConnectFromInsideADeliveryStopsTheDeliveries)
{
    for (size_t nBody : {size_t{10}, size_t{40000}}) {
        SCOPED_TRACE(nBody);
        CQsDisConnectOnFrame sink;
        sink.m_pClient = m_client.Get();
        ConnectAndAccept(&sink);
        Bytes stream;
        for (int i = 0; i < 4; ++i) Append(stream, PatternFrame(nBody, static_cast<unsigned int>(i)));
        ASSERT_TRUE(m_peer.Send(stream));
        ASSERT_TRUE(sink.WaitFrames(1));
        EXPECT_FALSE(sink.WaitFrames(2, QuietWaitMs() / 5));
        EXPECT_FALSE(m_client->IsConnect());
        EXPECT_EQ(sink.BrokenCount(), 0);
        sink.m_pClient = nullptr;
        m_peer.Close();
        // The next Connect finishes the teardown begun inside the delivery.
        CQsFrameCollector after;
        ASSERT_TRUE(m_client->Connect("127.0.0.1", m_peer.Port(), &after));
        ASSERT_TRUE(m_peer.Accept());
        const Bytes again = PatternFrame(nBody, 9);
        ASSERT_TRUE(m_peer.Send(again));
        ASSERT_TRUE(after.WaitFrames(1));
        EXPECT_TRUE(after.Frames()[0] == again);
        m_client->DisConnect();
        m_peer.Close();
    }
}

// A send to a peer that takes nothing gives up after the send wait instead of blocking
// the sender for good (the socket itself blocks: its reads wait), and the link is
// reported broken once.
TEST_F(CQsTCPClientTest, ASendToAPeerThatReadsNothingGivesUp)
{
    ConnectAndAccept();
    const Bytes big(64u * 1024u * 1024u, 0x5A); // more than both socket buffers hold
    std::atomic<int> nResult{-1};
    std::thread sender([&] {
        nResult = m_client->SendData(big.data(), static_cast<unsigned int>(big.size())) ? 1 : 0;
    });
    const auto tpEnd = std::chrono::steady_clock::now() + std::chrono::milliseconds(4 * EventWaitMs());
    while (nResult < 0 && std::chrono::steady_clock::now() < tpEnd) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    const bool bEnded = nResult >= 0;
    if (!bEnded) m_peer.Close(true); // frees a sender blocked in send(), so the test can end
    sender.join();
    ASSERT_TRUE(bEnded) << "the send blocked past its wait";
    EXPECT_EQ(nResult.load(), 0);
    ASSERT_TRUE(m_sink.WaitBroken());
    EXPECT_EQ(m_sink.BrokenCount(), 1);
    EXPECT_TRUE(m_log.Contains("Broken Send TimeOut", QS_LOG_DETAIL));
}

TEST(TCPClientCreate, NeedsAPoolAndAnOutPointer)
{
    IQsTCPClient* pClient = nullptr;
    EXPECT_FALSE(QsCreateTCPClient(nullptr, &pClient));
    CQsAutoRelease<IQsRandomMemBlockPool> pool;
    ASSERT_TRUE(QsCreateRandomMemPool(60.0, pool.Receive()));
    EXPECT_FALSE(QsCreateTCPClient(pool.Get(), nullptr));
    const SQsProtocolInfo def = CQsTCPClient::DefaultProtocol();
    EXPECT_EQ(std::memcmp(def.szHead, "cmds", 4), 0);
    EXPECT_EQ(std::memcmp(def.szTail, "cmde", 4), 0);
    EXPECT_EQ(def.nLengthOffset, 16u);
    EXPECT_EQ(def.nLengthSize, 4u);
    EXPECT_FALSE(def.bCountWholeFrame);
    EXPECT_FALSE(def.bNetworkOrder);
}

} // namespace
