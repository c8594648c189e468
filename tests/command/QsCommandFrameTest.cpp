// The command frame on plain byte arrays: building, checking, the accessors.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include "common/QsLogCapture.h"
#include "link/QsXilinxEyeInnerUtils.h"

using namespace QsXilinxEyeInnerUtils;

namespace {

// Frames are built, parsed back and damaged in memory, with no connection involved. Build asks
// PackageCommand for the length with a null buffer, sizes the vector to it and calls again to fill
// it, and most frame tests start from its result. The parse tests then check the record that
// ParseCommand fills, or that a refused frame leaves it alone. The last two tests leave the frame
// behind and read words at fixed offsets of a laser data block, which PutWord sets up.
std::vector<unsigned char> Build(uint32_t nOpera, uint32_t nCommand, uint32_t nSequence,
                                 const std::vector<unsigned char>& vecPayload)
{
    SQsEthernetProtocolData data;
    data.nOperaType = nOpera;
    data.nCommand = nCommand;
    data.nSequence = nSequence;
    data.pPayload = vecPayload.empty() ? nullptr : vecPayload.data();
    data.nPayloadLen = static_cast<uint32_t>(vecPayload.size());
    unsigned int nLength = 0;
    EXPECT_TRUE(PackageCommand(data, nullptr, &nLength));
    std::vector<unsigned char> vecFrame(nLength);
    EXPECT_TRUE(PackageCommand(data, vecFrame.data(), &nLength));
    return vecFrame;
}

// Overwrites four bytes in the machine's byte order, at any alignment. Nothing checks the range,
// so the caller must keep nOffset + 4 within the vector.
void PutWord(std::vector<unsigned char>& vec, size_t nOffset, uint32_t nValue)
{
    std::memcpy(vec.data() + nOffset, &nValue, 4);
}

} // namespace

TEST(CommandFrame, EmptyRequestHasTheGoldenBytes)
{
    // The second word, 0x18, is 24: the length covers the whole frame, head and tail included. The
    // sequence 0x11223344 appears as 44 33 22 11, so words are stored low byte first.
    const std::vector<unsigned char> vecExpected = {0x51, 0x53, 0x45, 0x42, 0x18, 0x00, 0x00, 0x00,
                                                    0x01, 0x00, 0x00, 0x00, 0x06, 0x00, 0x00, 0x00,
                                                    0x44, 0x33, 0x22, 0x11, 0x51, 0x53, 0x45, 0x45};
    EXPECT_EQ(Build(QS_ETH_OPERA_REQUEST, 6, 0x11223344u, {}), vecExpected);
}

TEST(CommandFrame, SizeQueryWritesNothing)
{
    const unsigned char arrPayload[5] = {1, 2, 3, 4, 5};
    SQsEthernetProtocolData data;
    data.nOperaType = QS_ETH_OPERA_PUSH;
    data.nCommand = 17;
    data.pPayload = arrPayload;
    data.nPayloadLen = sizeof(arrPayload);
    unsigned int nLength = 0;
    EXPECT_TRUE(PackageCommand(data, nullptr, &nLength));
    // 5 payload bytes plus the 24 of an empty frame; the payload is not padded to a word boundary.
    EXPECT_EQ(nLength, 29u);
}

TEST(CommandFrame, PackagedFramesParseBack)
{
    struct SCase
    {
        uint32_t nOpera, nCommand, nSequence;
        size_t nPayload;
    };
    // The sizes cover an empty payload, odd lengths and a full chunk message of 32768 + 16 bytes.
    // Operation 9 and sequence 0xFFFFFFFF must come back unchanged.
    const SCase arrCases[] = {
        {1, 6, 0x11223344u, 0}, {2, 1, 0, 1}, {3, 15, 0xFFFFFFFFu, 5}, {1, 14, 7, 32768 + 16}, {9, 0, 1, 3}};
    for (const SCase& c : arrCases) {
        std::vector<unsigned char> vecPayload(c.nPayload);
        for (size_t i = 0; i < vecPayload.size(); ++i)
            vecPayload[i] = static_cast<unsigned char>(i * 7 + 1);
        const std::vector<unsigned char> vecFrame = Build(c.nOpera, c.nCommand, c.nSequence, vecPayload);
        ASSERT_EQ(vecFrame.size(), c.nPayload + 24);
        SQsEthernetProtocolData data;
        ASSERT_TRUE(ParseCommand(vecFrame.data(), static_cast<unsigned int>(vecFrame.size()), data));
        EXPECT_EQ(data.nOperaType, c.nOpera);
        EXPECT_EQ(data.nCommand, c.nCommand);
        EXPECT_EQ(data.nSequence, c.nSequence);
        // The payload is not copied: the pointer leads into the frame behind its five leading
        // words, so the frame must outlive the record.
        EXPECT_EQ(data.pPayload, vecFrame.data() + 20);
        ASSERT_EQ(data.nPayloadLen, c.nPayload);
        // The data pointer of an empty vector may be null, which memcmp must not be given even for
        // zero bytes.
        if (c.nPayload != 0) {
            EXPECT_EQ(0, std::memcmp(data.pPayload, vecPayload.data(), c.nPayload));
        }
    }
}

TEST(CommandFrame, BadFramesAreRefusedWithTheirText)
{
    // 8 payload bytes make a 32-byte frame, so the first two cases below claim 33 and 31 bytes.
    const std::vector<unsigned char> vecGood = Build(QS_ETH_OPERA_REPLY, 1, 0x55, {0, 0, 0, 0, 9, 9, 9, 9});
    struct SCase
    {
        const char* pszName;
        std::vector<unsigned char> vecFrame;
        const char* pszLog;
    };
    std::vector<SCase> vecCases;
    {
        auto v = vecGood;
        PutWord(v, 4, static_cast<uint32_t>(v.size() + 1));
        vecCases.push_back({"length word one more", v, "Package Data Error: Data Length No Match"});
    }
    {
        auto v = vecGood;
        PutWord(v, 4, static_cast<uint32_t>(v.size() - 1));
        vecCases.push_back({"length word one less", v, "Package Data Error: Data Length No Match"});
    }
    {
        auto v = vecGood;
        v[v.size() - 1] = 'X';
        PutWord(v, 4, 0x7FFFFFFF); // the tail is looked at before the length word
        vecCases.push_back({"no tail", v, "Package Data Error: Head Tail No Match"});
    }
    {
        auto v = vecGood;
        v[0] = 'q';
        vecCases.push_back({"no head", v, "Package Data Error: Head Tail No Match"});
    }
    // Cutting one byte also damages the tail, yet the text expected is the one for a short frame,
    // so the size has to be checked before head and tail.
    vecCases.push_back({"23 bytes", std::vector<unsigned char>(vecGood.begin(), vecGood.begin() + 23),
                        "Package Data Error: Frame Too Short"});
    vecCases.push_back({"4 bytes", {'Q', 'S', 'E', 'B'}, "Package Data Error: Frame Too Short"});
    vecCases.push_back({"empty", {}, "Package Data Error: Frame Too Short"});

    for (const SCase& c : vecCases) {
        CQsLogCapture log;
        SQsEthernetProtocolData data;
        // Marker values that the frame does not contain; finding them afterwards shows that a
        // refused frame wrote nothing into the record.
        data.nCommand = 0xABCD;
        data.nPayloadLen = 77;
        EXPECT_FALSE(ParseCommand(c.vecFrame.data(), static_cast<unsigned int>(c.vecFrame.size()), data)) << c.pszName;
        EXPECT_TRUE(log.Contains(c.pszLog, 1)) << c.pszName;
        EXPECT_EQ(data.nCommand, 0xABCDu) << c.pszName << ": the record must stay as it was";
        EXPECT_EQ(data.nPayloadLen, 77u) << c.pszName;
    }
}

TEST(CommandFrame, SmallestFrameHasAnEmptyPayload)
{
    const std::vector<unsigned char> vecFrame = Build(QS_ETH_OPERA_REPLY, 203, 3, {});
    SQsEthernetProtocolData data;
    ASSERT_TRUE(ParseCommand(vecFrame.data(), 24, data));
    EXPECT_EQ(data.nPayloadLen, 0u);
    // With no payload this address is that of the tail, so a reader must go by the length and not
    // by the pointer.
    EXPECT_EQ(data.pPayload, vecFrame.data() + 20);
}

TEST(CommandFrame, RandomBytesNeverParsePastTheirEnd)
{
    // Run under the sanitizers this shows that no input makes the parser read outside its buffer.
    std::mt19937 rng(12345);
    CQsLogCapture log;
    int nAccepted = 0;
    for (int i = 0; i < 2000; ++i) {
        const size_t nSize = rng() % 64;
        std::vector<unsigned char> vec(nSize);
        for (auto& b : vec)
            b = static_cast<unsigned char>(rng());
        // Purely random bytes would hardly ever have both marks. Sizes run from 0 to 63, so 40 of
        // 64 are long enough; half of those get the marks and half of these a matching length,
        // roughly 2000 * 40 / 64 / 4 = 312 frames.
        if (nSize >= 24 && (rng() % 2) == 0) {
            std::memcpy(vec.data(), "QSEB", 4);
            std::memcpy(vec.data() + nSize - 4, "QSEE", 4);
            if (rng() % 2 == 0) PutWord(vec, 4, static_cast<uint32_t>(nSize));
        }
        SQsEthernetProtocolData data;
        if (ParseCommand(vec.data(), static_cast<unsigned int>(vec.size()), data)) {
            ++nAccepted;
            EXPECT_EQ(data.nPayloadLen + 24, nSize);
        }
    }
    // Guards against a run in which no frame was accepted and the length check above never took
    // place.
    EXPECT_GT(nAccepted, 0);
}

TEST(CommandFrame, ReceiveFramingOfTheCommandChannel)
{
    SQsProtocolInfo info;
    // Filled with a value that none of the expected fields has, so a field that GetCommandProtocol
    // leaves unset fails its check.
    std::memset(&info, 0x5A, sizeof(info));
    GetCommandProtocol(info);
    EXPECT_EQ(0, std::memcmp(info.szHead, "QSEB", 4));
    EXPECT_EQ(0, std::memcmp(info.szTail, "QSEE", 4));
    EXPECT_EQ(info.nHeadLength, 4u);
    EXPECT_EQ(info.nTailLength, 4u);
    EXPECT_EQ(info.nLengthOffset, 4u);
    EXPECT_EQ(info.nLengthSize, 4u);
    EXPECT_TRUE(info.bCountWholeFrame);
    EXPECT_FALSE(info.bNetworkOrder);
}

TEST(LaserBlockWords, SignalFinishByHardwareVersion)
{
    struct SCase
    {
        unsigned int nVersion;
        uint32_t nWord132, nWord140;
        unsigned int nCount;
        bool bFinish;
    };
    // Versions 0 and 1 take the count from the low half of word 140: 0x00030009 gives 9. Versions
    // 2 and 3 take it from the high half of word 132: 0x00120034 gives 0x12. The finish flag is
    // bit 16 of word 140 in all four, so 0x00020000, with only bit 17 set, is not a finish.
    const SCase arrCases[] = {
        {1, 0, (1u << 16) | 5u, 5, true},           {1, 0, 5u, 5, false},
        {0, 0xFFFF0000u, 0x00030009u, 9, true},     {2, 7u << 16, 1u << 16, 7, true},
        {2, 7u << 16, 0x0000FFFFu, 7, false}, // the low half plays no part
        {3, 0x00120034u, 0x00020000u, 0x12, false},
    };
    for (const SCase& c : arrCases) {
        std::vector<unsigned char> vecBlock(s_nLaserBlockFlagBytes, 0);
        PutWord(vecBlock, 132, c.nWord132);
        PutWord(vecBlock, 140, c.nWord140);
        unsigned int nCount = 12345;
        EXPECT_EQ(IsSignalFinish(vecBlock.data(), nCount, c.nVersion), c.bFinish) << c.nVersion;
        EXPECT_EQ(nCount, c.nCount) << c.nVersion;
        // The end-angle flag reads the same bit 16 and takes no version.
        EXPECT_EQ(IsEndAngle(vecBlock.data()), (c.nWord140 & 0x10000u) != 0);
    }
}

TEST(LaserBlockWords, EncodeInfoWords)
{
    // The block must reach at least byte 172, since the last word written below starts at 168.
    std::vector<unsigned char> vecBlock(s_nLaserBlockFlagBytes, 0);
    PutWord(vecBlock, 140, 0x11);
    PutWord(vecBlock, 156, 0x22);
    const float fThird = 2.5f;
    // The third value is stored as the bits of a float, not as an integer. 2.5 has an exact binary
    // form, so the plain comparison below is reliable.
    std::memcpy(vecBlock.data() + 164, &fThird, 4);
    PutWord(vecBlock, 168, 0x44);
    unsigned int nFlag = 0, nSecond = 0, nFourth = 0;
    float f = 0;
    QueryEncodeInfo(vecBlock.data(), nFlag, nSecond, f, nFourth);
    EXPECT_EQ(nFlag, 0x11u);
    EXPECT_EQ(nSecond, 0x22u);
    EXPECT_EQ(f, 2.5f);
    EXPECT_EQ(nFourth, 0x44u);
}
