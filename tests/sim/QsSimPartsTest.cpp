// The simulated sensor's pieces on their own: frame cutting, registers, flash and data areas.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "link/QsXilinxEyeInnerUtils.h"
#include "sim/QsSimCommandHandlers.h"
#include "sim/QsSimFrameReader.h"
#include "sim/QsSimSensor.h"

namespace {

// Asks PackageCommand for the size first, with a null buffer, then lets it fill a vector of
// exactly that size. A frame is 24 bytes longer than its payload, so 4 payload bytes give 28.
std::vector<unsigned char> Frame(uint32_t nOpera, uint32_t nCommand, uint32_t nSequence,
                                 const std::vector<unsigned char>& vecPayload)
{
    SQsEthernetProtocolData data;
    data.nOperaType = nOpera;
    data.nCommand = nCommand;
    data.nSequence = nSequence;
    data.pPayload = vecPayload.data();
    data.nPayloadLen = static_cast<uint32_t>(vecPayload.size());
    unsigned int n = 0;
    QsXilinxEyeInnerUtils::PackageCommand(data, nullptr, &n);
    std::vector<unsigned char> vec(n);
    QsXilinxEyeInnerUtils::PackageCommand(data, vec.data(), &n);
    return vec;
}

// Feeds the bytes in pieces of nStep, as a socket might deliver them, and returns the frames in
// the order they complete. nStep must be above zero, or the loop would not advance.
std::vector<std::vector<unsigned char>> Cut(CQsSimFrameReader& reader, const std::vector<unsigned char>& vecBytes,
                                            size_t nStep)
{
    std::vector<std::vector<unsigned char>> vecFrames;
    std::vector<unsigned char> vecFrame;
    for (size_t i = 0; i < vecBytes.size(); i += nStep) {
        reader.Append(vecBytes.data() + i, std::min(nStep, vecBytes.size() - i));
        // One piece can complete several frames, so the reader is drained before the next append.
        while (reader.NextFrame(vecFrame))
            vecFrames.push_back(vecFrame);
    }
    return vecFrames;
}

} // namespace

TEST(SimFrameReader, CutsFramesWhateverTheSegments)
{
    const auto a = Frame(1, 1, 7, {1, 2, 3, 4});
    const auto b = Frame(3, 15, 8, std::vector<unsigned char>(1000, 0x42));
    std::vector<unsigned char> vecStream = a;
    vecStream.insert(vecStream.end(), b.begin(), b.end());
    // The stream is 28 + 1024 = 1052 bytes. Steps of 1 and 3 split the header fields; 24 stops
    // four bytes before the first frame ends, so the next piece carries that end and the start of
    // the second frame; 5000 delivers both frames in one append.
    for (size_t nStep : {size_t(1), size_t(3), size_t(24), size_t(5000)}) {
        CQsSimFrameReader reader;
        const auto vecFrames = Cut(reader, vecStream, nStep);
        ASSERT_EQ(vecFrames.size(), 2u) << nStep;
        EXPECT_EQ(vecFrames[0], a) << nStep;
        EXPECT_EQ(vecFrames[1], b) << nStep;
        EXPECT_EQ(reader.GetPendingBytes(), 0u);
        EXPECT_EQ(reader.GetSkippedBytes(), 0u);
    }
}

TEST(SimFrameReader, SkipsGarbageAndImpossibleLengths)
{
    const auto good = Frame(1, 2, 9, {5, 6, 7, 8});
    struct SCase
    {
        const char* pszName;
        std::vector<unsigned char> vecPrefix;
    };
    // A correct marker with length 8, less than the 24 bytes that even a frame without payload
    // takes.
    std::vector<unsigned char> vecShortLen = {'Q', 'S', 'E', 'B', 8, 0, 0, 0};
    // The length reads 0x7FFFFFFF. A reader that believed it would wait for about 2 GB and not
    // reach the good frame behind it.
    std::vector<unsigned char> vecHugeLen = {'Q', 'S', 'E', 'B', 0xFF, 0xFF, 0xFF, 0x7F};
    // In the last case the stream reads "QSE" and then "QSEB": the search has to resume at the
    // second Q, since dropping more than the three stray bytes would lose the good frame.
    const SCase arrCases[] = {
        {"stray bytes", {0, 1, 'Q', 'S', 9}},
        {"length below a frame", vecShortLen},
        {"length above the limit", vecHugeLen},
        {"a head cut short", {'Q', 'S', 'E'}},
    };
    for (const SCase& c : arrCases) {
        std::vector<unsigned char> vecStream = c.vecPrefix;
        vecStream.insert(vecStream.end(), good.begin(), good.end());
        CQsSimFrameReader reader;
        const auto vecFrames = Cut(reader, vecStream, 2);
        ASSERT_EQ(vecFrames.size(), 1u) << c.pszName;
        EXPECT_EQ(vecFrames[0], good) << c.pszName;
        // The count must match the prefix exactly: a marker with an impossible length is skipped
        // together with its length field, 8 bytes in all.
        EXPECT_EQ(reader.GetSkippedBytes(), c.vecPrefix.size()) << c.pszName;
    }
}

TEST(SimRegisterMap, WidthIsPartOfEveryRegister)
{
    CQsSimRegisterMap map;
    const uint64_t nWide = 0x1122334455667788ull;
    map.Define(0x10005C, 8, &nWide);
    map.DefineU32(0x10002C, 5);
    EXPECT_EQ(map.GetWidth(0x10005C), 8u);
    EXPECT_EQ(map.GetWidth(0x999), 0u);
    std::vector<unsigned char> vec;
    ASSERT_TRUE(map.Read(0x10005C, vec));
    EXPECT_EQ(vec.size(), 8u);
    // A 32-bit read of a wider register gives its first four bytes, which are the low half of
    // nWide on a little-endian host.
    EXPECT_EQ(map.ReadU32(0x10005C), 0x55667788u);
    EXPECT_FALSE(map.WriteU32(0x10005C, 1)) << "4 bytes into an 8-byte register";
    EXPECT_TRUE(map.WriteU32(0x10002C, 6));
    EXPECT_EQ(map.ReadU32(0x10002C), 6u);
    EXPECT_FALSE(map.Read(0x999, vec));
    map.Remove(0x10002C);
    EXPECT_FALSE(map.Has(0x10002C));
}

TEST(SimDataStore, FlashKeepsTheReadLengthOfEachAddress)
{
    CQsSimDataStore store;
    std::vector<unsigned char> vec;
    EXPECT_FALSE(store.ReadFlash(0x100, vec));
    const unsigned char arr[3] = {1, 2, 3};
    store.WriteFlash(0x100, arr, 3);
    ASSERT_TRUE(store.ReadFlash(0x100, vec));
    EXPECT_EQ(vec, (std::vector<unsigned char>{1, 2, 3}));
    // The read length belongs to the start address: a read at 0x100 gives 3 bytes, as written
    // there, while 0x101 now gives 4, two of them beyond the written data.
    store.SetFlashReadLength(0x101, 4);
    ASSERT_TRUE(store.ReadFlash(0x101, vec));
    EXPECT_EQ(vec, (std::vector<unsigned char>{2, 3, 0xFF, 0xFF})) << "unwritten flash reads as erased";
    // The first byte lands on 0xFFFFFFFF and the second, value 2, on address 0.
    store.WriteFlash(0xFFFFFFFF, arr, 2); // wraps at the end of the space
    EXPECT_EQ(store.PeekFlash(0, 1), std::vector<unsigned char>{2});
}

TEST(SimDataStore, AreasGrowOnWritesAndReadZerosPastTheirEnd)
{
    CQsSimDataStore store;
    const unsigned char arr[4] = {9, 9, 9, 9};
    // Writing 4 bytes at offset 2 makes the area 6 bytes long, with the gap in front filled with
    // zeros.
    ASSERT_TRUE(store.WriteArea(7, 2, arr, 4));
    EXPECT_EQ(store.GetArea(7), (std::vector<unsigned char>{0, 0, 9, 9, 9, 9}));
    std::vector<unsigned char> vec;
    // Offsets 4 and 5 hold data; 6 to 8 lie past the end and read as zeros without an error. Area
    // 8 below, which has no data at all, reads the same way.
    store.ReadArea(7, 4, 5, vec);
    EXPECT_EQ(vec, (std::vector<unsigned char>{9, 9, 0, 0, 0}));
    store.ReadArea(8, 0, 2, vec);
    EXPECT_EQ(vec, (std::vector<unsigned char>{0, 0}));
    EXPECT_FALSE(store.WriteArea(7, 0xFFFFFFF0u, arr, 4)) << "no area grows without bound";
}

TEST(SimChunkMessages, DecodeChecksTheLengthOfEachPhase)
{
    struct SCase
    {
        const char* pszName;
        std::vector<uint32_t> vecWords;
        bool bWrite;
        bool bOk;
        // Compared only when decoding succeeds, so the value in the refused cases has no effect.
        uint32_t nPhase;
    };
    // The words are the area, the phase and the phase's own arguments: the total for 1 (begin),
    // offset and length for 2 (chunk), none for 3 (end).
    const SCase arrCases[] = {
        {"end", {5, 3}, false, true, 3},
        {"begin", {5, 1, 100}, false, true, 1},
        {"begin cut short", {5, 1}, false, false, 1},
        {"chunk", {5, 2, 0, 16}, false, true, 2},
        {"chunk cut short", {5, 2, 0}, false, false, 2},
        {"area only", {5}, false, false, 0},
    };
    for (const SCase& c : arrCases) {
        SQsSimRequest request;
        request.vecPayload.resize(c.vecWords.size() * 4);
        std::memcpy(request.vecPayload.data(), c.vecWords.data(), request.vecPayload.size());
        SQsSimChunk chunk;
        EXPECT_EQ(CQsSimSensor::DecodeChunk(request, 0, c.bWrite, chunk), c.bOk) << c.pszName;
        if (c.bOk) {
            EXPECT_EQ(chunk.nPhase, c.nPhase) << c.pszName;
        }
    }
}

TEST(SimChunkMessages, ChunksOutsideTheBegunTransferAreRefused)
{
    CQsSimSensor sim;
    // Calls the handler directly, so the sensor needs no socket. All calls share sim, which
    // remembers the begun transfer between them; their order therefore matters.
    auto run = [&](std::vector<uint32_t> vecWords, std::vector<unsigned char>* pReply = nullptr) {
        SQsSimRequest request;
        request.nCommand = 14;
        request.vecPayload.resize(vecWords.size() * 4);
        std::memcpy(request.vecPayload.data(), vecWords.data(), request.vecPayload.size());
        std::vector<unsigned char> vecReply;
        const int nRet = QsSimCommandHandlers::ChunkTransfer(sim, request, 0, false, vecReply);
        if (pReply != nullptr) *pReply = vecReply;
        return nRet;
    };
    EXPECT_EQ(run({1, 2, 0, 4}), CQsSimSensor::s_nErrBadPhase) << "no begin";
    EXPECT_EQ(run({1, 1, 100}), 0);
    // 90 + 20 = 110 exceeds the total of 100 given at the begin.
    EXPECT_EQ(run({1, 2, 90, 20}), CQsSimSensor::s_nErrBadPhase) << "past the total";
    EXPECT_EQ(run({1, 2, 0, 0x8001}), CQsSimSensor::s_nErrBadPhase) << "chunk above 32768";
    std::vector<unsigned char> vecReply;
    // 96 + 4 = 100 ends exactly at the total, which is still allowed, and the refused chunks
    // before it have not ended the transfer.
    EXPECT_EQ(run({1, 2, 96, 4}, &vecReply), 0);
    EXPECT_EQ(vecReply.size(), 4u);
    EXPECT_EQ(run({1, 3}), 0);
    EXPECT_EQ(run({1, 2, 0, 4}), CQsSimSensor::s_nErrBadPhase) << "after the end";
}
