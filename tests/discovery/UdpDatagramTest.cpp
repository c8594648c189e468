// The discovery and configuration datagrams, byte for byte.
#include <cstring>
#include <vector>

#include <gtest/gtest.h>

#include "link/QsXilinxEyeUdpUtils.h"

using namespace QsXilinxEyeInnerUtils;

namespace {

std::vector<unsigned char> Package(SQsXilinxUDPCommandData& data)
{
    unsigned int nLength = 0;
    EXPECT_TRUE(PackageCommand(data, nullptr, &nLength));
    std::vector<unsigned char> vec(nLength, 0xCC);
    EXPECT_TRUE(PackageCommand(data, vec.data(), &nLength));
    return vec;
}

uint16_t BE16(const std::vector<unsigned char>& vec, size_t n)
{
    return static_cast<uint16_t>((vec[n] << 8) | vec[n + 1]);
}

uint16_t LE16(const std::vector<unsigned char>& vec, size_t n)
{
    return static_cast<uint16_t>(vec[n] | (vec[n + 1] << 8));
}

/** A reply header of type nType with code, L and tick, then nBody body bytes of value 0x5A. */
std::vector<unsigned char> Reply(uint16_t nType, uint16_t nCode, uint16_t nL, uint16_t nTick, size_t nBody)
{
    std::vector<unsigned char> vec = {0xE1, 0xE2, 0xE3, 0xE4, 1, 2, 3, 4, 5, 6, 7, 8};
    vec.push_back(static_cast<unsigned char>(nType >> 8));
    vec.push_back(static_cast<unsigned char>(nType));
    vec.resize(26, 0);
    vec.push_back(static_cast<unsigned char>(nCode >> 8));
    vec.push_back(static_cast<unsigned char>(nCode));
    vec.push_back(static_cast<unsigned char>(nL >> 8));
    vec.push_back(static_cast<unsigned char>(nL));
    vec.resize(34, 0);
    vec.push_back(static_cast<unsigned char>(nTick >> 8));
    vec.push_back(static_cast<unsigned char>(nTick));
    vec.resize(36 + nBody, 0x5A);
    return vec;
}

} // namespace

TEST(UdpDatagramWriter, QueryRequestMatchesTheWireBytes)
{
    SQsXilinxUDPCommandData data;
    const unsigned char byTarget[8] = {0x10, 0x11, 0x12, 0x13, 0x14, 0x15, 0x16, 0x17};
    std::memcpy(data.byAddress, byTarget, 8);
    data.nRequestType = s_nUDPConfigRequest;
    data.nHeaderWord = s_nUDPConfigHeaderWord;
    data.nTickStamp = 0xBEEF;
    const unsigned char byPayload[2] = {0x08, 0x00};
    data.pPayload = byPayload;
    data.nPayloadLen = 2;

    const std::vector<unsigned char> expected = {
        0xE1, 0xE2, 0xE3, 0xE4, 0x10, 0x11, 0x12, 0x13, 0x14, 0x15, 0x16, 0x17, 0x53, 0x42, 0x00, 0x01, 0x00, 0x00,
        0x00, 0x00, 0x00, 0x18, 0x00, 0x00, 0x00, 0x00, 0x0C, 0x00, 0x08, 0x00, 0xEF, 0xBE, 0x08, 0x00, 0x45, 0x42};
    EXPECT_EQ(Package(data), expected);
}

TEST(UdpDatagramWriter, EmptyPayloadGivesA34ByteDatagram)
{
    SQsXilinxUDPCommandData data;
    data.nRequestType = s_nUDPSearchRequest;
    const std::vector<unsigned char> vec = Package(data);
    ASSERT_EQ(vec.size(), 34u);
    EXPECT_EQ(BE16(vec, 20), 22);
    EXPECT_EQ(LE16(vec, 28), 6);
    EXPECT_EQ(BE16(vec, 14), 2);
    EXPECT_EQ(vec[32], 0x45);
    EXPECT_EQ(vec[33], 0x42);
}

TEST(UdpDatagramWriter, RefusesWrongLengthsAndNullPointers)
{
    SQsXilinxUDPCommandData data;
    const unsigned char byPayload[6] = {5, 0, 1, 0, 0, 0};
    data.pPayload = byPayload;
    data.nPayloadLen = 6;
    EXPECT_FALSE(PackageCommand(data, nullptr, nullptr));

    std::vector<unsigned char> vec(64, 0xCC);
    for (unsigned int nLength : {39u, 41u, 0u, 64u}) {
        unsigned int n = nLength;
        EXPECT_FALSE(PackageCommand(data, vec.data(), &n)) << nLength;
        EXPECT_EQ(vec[0], 0xCC) << "nothing written for " << nLength;
    }
    unsigned int n = 40;
    EXPECT_TRUE(PackageCommand(data, vec.data(), &n));

    // A length without bytes behind it, and a total past the 16-bit length word.
    data.pPayload = nullptr;
    EXPECT_FALSE(PackageCommand(data, vec.data(), &n));
    data.nPayloadLen = 0xFFF0;
    EXPECT_FALSE(PackageCommand(data, nullptr, &n));
}

TEST(UdpDatagramWriter, SearchRequestConstant)
{
    const std::vector<unsigned char> vec(s_bySearchRequest, s_bySearchRequest + s_nSearchRequestSize);
    ASSERT_EQ(vec.size(), 35u);
    EXPECT_EQ(BE16(vec, 20), 23);
    EXPECT_EQ(BE16(vec, 14), 2);
    for (size_t i = 4; i < 12; ++i) EXPECT_EQ(vec[i], 0xFF);
    for (size_t i = 26; i < 32; ++i) EXPECT_EQ(vec[i], 0) << i;
    EXPECT_EQ(vec[32], 0x01);
    EXPECT_EQ(BE16(vec, 33), 0x4542);
}

TEST(UdpDatagramReader, ReplyWithBodyGivesCodeTickAndBody)
{
    const std::vector<unsigned char> vec = Reply(64, 4, 30, 0x1234, 16);
    SQsXilinxUDPCommandData data;
    ASSERT_TRUE(ParseCommand(vec.data(), static_cast<unsigned int>(vec.size()), data));
    EXPECT_EQ(data.nReplyType, 64);
    EXPECT_EQ(data.nReplyCode, 4);
    EXPECT_EQ(data.nTickStamp, 0x1234);
    EXPECT_EQ(data.pPayload, vec.data() + 36);
    EXPECT_EQ(data.nPayloadLen, 16);
    EXPECT_EQ(data.byAddress[0], 1);
    EXPECT_EQ(data.byAddress[7], 8);
}

TEST(UdpDatagramReader, OtherReplyTypesCarryNothing)
{
    const std::vector<unsigned char> vec = Reply(65, 4, 30, 0x1234, 16);
    SQsXilinxUDPCommandData data;
    data.nReplyCode = 77;
    data.nTickStamp = 88;
    ASSERT_TRUE(ParseCommand(vec.data(), static_cast<unsigned int>(vec.size()), data));
    EXPECT_EQ(data.nReplyType, 65);
    EXPECT_EQ(data.nReplyCode, 77);
    EXPECT_EQ(data.nTickStamp, 88);
    EXPECT_EQ(data.pPayload, nullptr);
    EXPECT_EQ(data.nPayloadLen, 0);
}

TEST(UdpDatagramReader, BadMagicAndTooShortAreRefused)
{
    std::vector<unsigned char> vec = Reply(64, 4, 30, 1, 16);
    SQsXilinxUDPCommandData data;
    EXPECT_FALSE(ParseCommand(vec.data(), 11, data));
    EXPECT_FALSE(ParseCommand(nullptr, 100, data));
    vec[3] = 0xE5;
    EXPECT_FALSE(ParseCommand(vec.data(), static_cast<unsigned int>(vec.size()), data));
}

// A length word that points before or past the datagram never yields bytes that did not arrive.
struct SQsLengthCase
{
    uint16_t nL;
    size_t nBody;
    uint16_t nExpectedLen;
};

class UdpDatagramLength : public ::testing::TestWithParam<SQsLengthCase>
{
};

TEST_P(UdpDatagramLength, BodyLengthIsClampedToTheDatagram)
{
    const SQsLengthCase& c = GetParam();
    const std::vector<unsigned char> vec = Reply(64, 8, c.nL, 1, c.nBody);
    SQsXilinxUDPCommandData data;
    ASSERT_TRUE(ParseCommand(vec.data(), static_cast<unsigned int>(vec.size()), data));
    EXPECT_EQ(data.nPayloadLen, c.nExpectedLen);
    EXPECT_LE(36u + data.nPayloadLen, vec.size());
}

INSTANTIATE_TEST_SUITE_P(Cases, UdpDatagramLength,
                         ::testing::Values(SQsLengthCase{30, 16, 16}, SQsLengthCase{14, 16, 0},
                                           SQsLengthCase{0, 16, 0}, SQsLengthCase{13, 16, 0},
                                           SQsLengthCase{0xFFFF, 16, 16}, SQsLengthCase{40, 0, 0},
                                           SQsLengthCase{20, 16, 6}));

TEST(UdpDatagramReader, ShortDatagramsKeepWhatWasNotThere)
{
    const std::vector<unsigned char> full = Reply(64, 5, 30, 0x4321, 16);
    for (unsigned int nLength = 12; nLength < 36; ++nLength) {
        std::vector<unsigned char> vec(full.begin(), full.begin() + nLength);
        SQsXilinxUDPCommandData data;
        data.nReplyCode = 99;
        data.nTickStamp = 98;
        ASSERT_TRUE(ParseCommand(vec.data(), nLength, data)) << nLength;
        EXPECT_EQ(data.pPayload, nullptr) << nLength;
        EXPECT_EQ(data.nPayloadLen, 0) << nLength;
        EXPECT_EQ(data.nReplyCode, nLength >= 28 ? 5 : 99) << nLength;
        EXPECT_EQ(data.nTickStamp, 98) << nLength;
    }
}

TEST(UdpDatagramRoundTrip, WrittenRequestReadsBackItsAddress)
{
    SQsXilinxUDPCommandData data;
    for (int i = 0; i < 8; ++i) data.byAddress[i] = static_cast<unsigned char>(0xA0 + i);
    const unsigned char byPayload[18] = {7, 0, 1, 0, 0, 0, 192, 168, 1, 10, 255, 255, 255, 0, 192, 168, 1, 1};
    data.pPayload = byPayload;
    data.nPayloadLen = sizeof(byPayload);
    data.nRequestType = s_nUDPConfigRequest;
    const std::vector<unsigned char> vec = Package(data);
    ASSERT_EQ(vec.size(), 52u);
    EXPECT_EQ(0, std::memcmp(vec.data() + 32, byPayload, sizeof(byPayload)));

    SQsXilinxUDPCommandData back;
    ASSERT_TRUE(ParseCommand(vec.data(), static_cast<unsigned int>(vec.size()), back));
    EXPECT_EQ(0, std::memcmp(back.byAddress, data.byAddress, 8));
}
