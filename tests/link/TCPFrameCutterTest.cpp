// The framing cutter on plain byte arrays: frame sizes, resynchronisation, absurd lengths.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "LinkTestFrames.h"
#include "link/QsTCPFrameCutter.h"

using namespace QsLinkTest;

namespace {

std::vector<Bytes> CutAll(CQsTCPFrameCutter& cutter, const Bytes& stream, size_t nChunk = 0)
{
    std::vector<Bytes> frames;
    auto fn = [&](const unsigned char* p, uint32_t n) { frames.emplace_back(p, p + n); };
    if (nChunk == 0) {
        cutter.Feed(stream.data(), stream.size(), fn);
    } else {
        for (size_t i = 0; i < stream.size(); i += nChunk) {
            cutter.Feed(stream.data() + i, std::min(nChunk, stream.size() - i), fn);
        }
    }
    return frames;
}

TEST(TCPFrameCutter, DefaultFramingGivesOneThirtyTwoByteFrame)
{
    CQsTCPFrameCutter cutter;
    const Bytes frame = CmdFrame(Bytes(8, 0xAB));
    ASSERT_EQ(frame.size(), 32u);
    const auto frames = CutAll(cutter, frame);
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0], frame);
}

TEST(TCPFrameCutter, SameFramesWhateverTheChunking)
{
    Bytes stream;
    std::vector<Bytes> expected;
    for (int i = 0; i < 20; ++i) {
        Bytes f = CmdFrame(Bytes(static_cast<size_t>(i * 7), static_cast<unsigned char>(i)));
        expected.push_back(f);
        Append(stream, f);
    }
    for (size_t nChunk : {1u, 2u, 3u, 19u, 20u, 21u, 64u, 1000u}) {
        CQsTCPFrameCutter cutter;
        EXPECT_EQ(CutAll(cutter, stream, nChunk), expected) << "chunk " << nChunk;
        EXPECT_EQ(cutter.GetDroppedBytes(), 0u);
    }
}

TEST(TCPFrameCutter, RefusesRecordsThatDoNotFitTheHeaderBuffer)
{
    struct SCase
    {
        const char* pszName;
        void (*pfnEdit)(SQsProtocolInfo&);
        bool bValid;
    };
    const SCase cases[] = {
        {"command channel framing", [](SQsProtocolInfo&) {}, true},
        {"header part exactly 100", [](SQsProtocolInfo& i) { i.nLengthOffset = 96; }, true},
        {"header part 101", [](SQsProtocolInfo& i) { i.nLengthOffset = 97; }, false},
        {"huge offset (no wrap)", [](SQsProtocolInfo& i) { i.nLengthOffset = 0xFFFFFFFEu; }, false},
        {"length size 3", [](SQsProtocolInfo& i) { i.nLengthSize = 3; }, false},
        {"length size 8", [](SQsProtocolInfo& i) { i.nLengthSize = 8; }, false},
        {"length size 2", [](SQsProtocolInfo& i) { i.nLengthSize = 2; }, true},
        {"no head magic", [](SQsProtocolInfo& i) { i.nHeadLength = 0; }, false},
        {"head longer than the header part", [](SQsProtocolInfo& i) { i.nHeadLength = 9; }, false},
        {"head of 129 bytes", [](SQsProtocolInfo& i) { i.nHeadLength = 129; i.nLengthOffset = 96; }, false},
        {"tail of 129 bytes", [](SQsProtocolInfo& i) { i.nTailLength = 129; }, false},
        {"no tail", [](SQsProtocolInfo& i) { i.nTailLength = 0; }, true},
    };
    for (const SCase& c : cases) {
        SQsProtocolInfo info = QsebProtocol();
        c.pfnEdit(info);
        const char* pszWhy = nullptr;
        EXPECT_EQ(CQsTCPFrameCutter::IsValidProtocol(info, &pszWhy), c.bValid) << c.pszName;
        EXPECT_EQ(pszWhy == nullptr, c.bValid) << c.pszName;
        CQsTCPFrameCutter cutter;
        EXPECT_EQ(cutter.SetProtocol(info), c.bValid) << c.pszName;
        if (!c.bValid) {
            // A refused record leaves the previous framing in place.
            EXPECT_EQ(cutter.GetProtocol().nLengthOffset, 16u) << c.pszName;
            EXPECT_EQ(cutter.HeaderPartSize(), 20u) << c.pszName;
        }
    }
}

TEST(TCPFrameCutter, StrayBytesBeforeAHeadAreSkipped)
{
    const Bytes frame = CmdFrame(Str("payload!"));
    const std::vector<Bytes> strays = {
        Str("x"),
        Str("xyzw"),
        Str("cm"),                             // a partial head
        Str("cmdcmdsc"),                       // partial heads, one after the other
        Bytes(19, 0x00),                       // a header part minus one
        Bytes(57, 0xEE),                       // several header parts of garbage
        Str("0123456789abcdefcmd"),            // a head cut off at the end of the header window
        Str("0123456789abcdefghijklmnopqrsc"), // the window ends on the head's first byte
    };
    for (const Bytes& stray : strays) {
        for (size_t nChunk : {0u, 1u, 5u}) {
            Bytes stream = stray;
            Append(stream, frame);
            Append(stream, frame);
            CQsTCPFrameCutter cutter;
            const auto frames = CutAll(cutter, stream, nChunk);
            ASSERT_EQ(frames.size(), 2u) << stray.size() << " stray bytes, chunk " << nChunk;
            EXPECT_EQ(frames[0], frame);
            EXPECT_EQ(frames[1], frame);
            EXPECT_EQ(cutter.GetDroppedBytes(), stray.size());
        }
    }
}

TEST(TCPFrameCutter, AbsurdLengthsDropUpToTheNextHead)
{
    CQsTCPFrameCutter cutter;
    ASSERT_TRUE(cutter.SetProtocol(QsebProtocol()));
    const Bytes good = QsebFrame(Str("abcdef"));
    const uint32_t lengths[] = {
        0u,                          // nothing at all
        3u,                          // shorter than the header part
        8u,                          // exactly the header part, no room for the tail
        11u,                         // header part + tail - 1
        QS_MAX_TCP_FRAME_SIZE + 1u,  // above the library's frame limit
        0xFFFFFFFFu,                 // four gigabytes
    };
    for (uint32_t nLength : lengths) {
        Bytes bad = Str("QSEB");
        PutU32(bad, nLength);
        bad.insert(bad.end(), 16, 0x5A);
        Bytes stream = bad;
        Append(stream, good);
        const auto frames = CutAll(cutter, stream);
        ASSERT_EQ(frames.size(), 1u) << "length " << nLength;
        EXPECT_EQ(frames[0], good) << "length " << nLength;
    }
}

TEST(TCPFrameCutter, SmallestLegalFramesAreDelivered)
{
    // Header part + tail with the whole-frame count, and an empty body with the body count.
    CQsTCPFrameCutter whole;
    ASSERT_TRUE(whole.SetProtocol(QsebProtocol()));
    Bytes minimal = Str("QSEB");
    PutU32(minimal, 12);
    Append(minimal, Str("QSEE"));
    auto frames = CutAll(whole, minimal);
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0], minimal);

    CQsTCPFrameCutter body;
    const Bytes empty = CmdFrame(Bytes());
    frames = CutAll(body, empty);
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0].size(), 24u);
}

TEST(TCPFrameCutter, LengthFieldByteOrders)
{
    SQsProtocolInfo info = QsebProtocol();
    info.nLengthSize = 2;
    info.nLengthOffset = 4;
    info.bNetworkOrder = true;
    CQsTCPFrameCutter cutter;
    ASSERT_TRUE(cutter.SetProtocol(info));
    // Whole frame of 0x0010 bytes, big-endian: head, length, 6 body bytes, tail.
    Bytes f = Str("QSEB");
    f.push_back(0x00);
    f.push_back(0x10);
    Append(f, Str("......"));
    Append(f, Str("QSEE"));
    auto frames = CutAll(cutter, f);
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0].size(), 16u);

    info.bNetworkOrder = false;
    ASSERT_TRUE(cutter.SetProtocol(info));
    std::swap(f[4], f[5]);
    frames = CutAll(cutter, f);
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0].size(), 16u);
}

TEST(TCPFrameCutter, RandomGarbageNeverLosesTheFramesAroundIt)
{
    std::mt19937 rng(12345);
    CQsTCPFrameCutter cutter;
    ASSERT_TRUE(cutter.SetProtocol(QsebProtocol()));
    for (int nRound = 0; nRound < 200; ++nRound) {
        Bytes stream;
        std::vector<Bytes> expected;
        for (int i = 0; i < 4; ++i) {
            // Garbage that cannot hold a head: bytes above 'Z' only.
            Bytes junk(rng() % 40);
            for (auto& b : junk) b = static_cast<unsigned char>(0x80 + rng() % 0x80);
            Append(stream, junk);
            Bytes payload(rng() % 50);
            for (auto& b : payload) b = static_cast<unsigned char>(rng());
            expected.push_back(QsebFrame(payload, static_cast<uint32_t>(i)));
            Append(stream, expected.back());
        }
        EXPECT_EQ(CutAll(cutter, stream, 1 + rng() % 13), expected) << "round " << nRound;
    }
}

} // namespace
