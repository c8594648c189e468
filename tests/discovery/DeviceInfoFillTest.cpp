// Filling a sensor's 1,084-byte record from its device-information body.
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "link/QsXilinxEyeUdpUtils.h"
#include "tests/common/QsLogCapture.h"

using namespace QsXilinxEyeInnerUtils;

namespace {

/** Builds a body by offsets, independently of the simulated sensor's builder. */
class CQsBody
{
public:
    CQsBody() : m_vec(68, 0) {}
    CQsBody& Bytes(size_t nOffset, const std::vector<unsigned char>& by)
    {
        if (m_vec.size() < nOffset + by.size()) m_vec.resize(nOffset + by.size(), 0);
        std::memcpy(m_vec.data() + nOffset, by.data(), by.size());
        return *this;
    }
    CQsBody& Text(size_t nOffset, const char* psz) { return Bytes(nOffset, std::vector<unsigned char>(psz, psz + std::strlen(psz))); }
    CQsBody& U16(size_t nOffset, uint16_t n) { return Bytes(nOffset, {static_cast<unsigned char>(n), static_cast<unsigned char>(n >> 8)}); }
    CQsBody& U32(size_t nOffset, uint32_t n)
    {
        return Bytes(nOffset, {static_cast<unsigned char>(n), static_cast<unsigned char>(n >> 8),
                               static_cast<unsigned char>(n >> 16), static_cast<unsigned char>(n >> 24)});
    }
    CQsBody& Append(const std::vector<unsigned char>& by) { return Bytes(m_vec.size(), by); }
    CQsBody& AppendU32(uint32_t n) { return U32(m_vec.size(), n); }
    CQsBody& AppendTag(uint32_t nTag, const std::vector<unsigned char>& value)
    {
        AppendU32(nTag);
        AppendU32(static_cast<uint32_t>(value.size()));
        return Append(value);
    }
    const std::vector<unsigned char>& Get() const { return m_vec; }
    unsigned int Size() const { return static_cast<unsigned int>(m_vec.size()); }

private:
    std::vector<unsigned char> m_vec;
};

std::vector<unsigned char> Word(uint32_t n)
{
    return {static_cast<unsigned char>(n), static_cast<unsigned char>(n >> 8), static_cast<unsigned char>(n >> 16),
            static_cast<unsigned char>(n >> 24)};
}

/** The fixed block of the golden sensor: 192.168.1.10, 00:1a:2b:3c:4d:5e, id "AB12CD34". */
CQsBody GoldenFixed()
{
    CQsBody body;
    body.U32(0, 0xFFFFFFFF) // not read
        .U32(4, 0x00C0FFEE)
        .Text(8, "V3.6.20.116")
        .U16(40, 1280)
        .U16(42, 1024)
        .Bytes(44, {0x77})
        .Bytes(45, {192, 168, 1, 10})
        .Bytes(49, {0x00, 0x1a, 0x2b, 0x3c, 0x4d, 0x5e})
        .Bytes(55, {9, 9, 9, 9})
        .Text(59, "AB12CD34")
        .Bytes(67, {0x66});
    return body;
}

/** A host card record: index 3, "eth1", 192.168.1.1, 02:00:00:00:00:01. */
std::vector<unsigned char> Card()
{
    std::vector<unsigned char> card(284, 0);
    card[0] = 3;
    std::memcpy(card.data() + 4, "eth1", 4);
    const unsigned char byIP[4] = {192, 168, 1, 1};
    const unsigned char byMAC[6] = {2, 0, 0, 0, 0, 1};
    std::memcpy(card.data() + 260, byIP, 4);
    std::memcpy(card.data() + 264, byMAC, 6);
    card[280] = 100;
    return card;
}

bool Fill(const CQsBody& body, SQsDxEyeDeviceInfoEx& record)
{
    const std::vector<unsigned char> card = Card();
    return FillDeviceInfo(body.Get().data(), body.Size(), card.data(), record);
}

SQsDxEyeDeviceInfoEx Cleared()
{
    SQsDxEyeDeviceInfoEx record;
    std::memset(&record, 0, sizeof(record));
    return record;
}

const unsigned char* Raw(const SQsDxEyeDeviceInfoEx& record)
{
    return reinterpret_cast<const unsigned char*>(&record);
}

} // namespace

TEST(DeviceInfoFill, GoldenRecordFieldByField)
{
    CQsBody body = GoldenFixed();
    const std::vector<unsigned char> name = [] {
        std::vector<unsigned char> v(32, 0);
        std::memcpy(v.data(), "Line Sensor A", 13);
        return v;
    }();
    std::vector<unsigned char> ext = name;
    CQsBody tags;
    const std::vector<unsigned char> text16 = {'T', 'X', 'T', 0, 'z', 'z'};
    auto appendTag = [&ext](uint32_t nTag, const std::vector<unsigned char>& value) {
        const std::vector<unsigned char> t = Word(nTag), l = Word(static_cast<uint32_t>(value.size()));
        ext.insert(ext.end(), t.begin(), t.end());
        ext.insert(ext.end(), l.begin(), l.end());
        ext.insert(ext.end(), value.begin(), value.end());
    };
    std::vector<unsigned char> count = Word(8);
    ext.insert(ext.end(), count.begin(), count.end());
    appendTag(1, Word((1u << 1) | (1u << 9) | (1u << 20)));
    appendTag(2, Word(0x22));
    appendTag(4, Word(0x44));
    appendTag(8, Word(0x88));
    appendTag(16, text16);
    appendTag(32, Word(1));
    appendTag(64, Word(0x6464));
    appendTag(999, {1, 2, 3}); // unknown: skipped
    body.AppendU32(1).AppendU32(static_cast<uint32_t>(ext.size())).Append(ext).Append({0x45, 0x42});

    SQsDxEyeDeviceInfoEx record = Cleared();
    std::strcpy(record.szDeviceKey, "KEY-KEPT");
    record.byNetCardInfo[0] = 0x5C;
    CQsLogCapture log;
    ASSERT_TRUE(Fill(body, record));

    EXPECT_EQ(record.nSize, 1084);
    EXPECT_EQ(record.nDeviceType, 4);
    EXPECT_STREQ(record.szDeviceName, "Line Sensor A");
    EXPECT_STREQ(record.szDeviceIP, "192.168.1.10");
    EXPECT_STREQ(record.szDeviceMAC, "00:1a:2b:3c:4d:5e");
    EXPECT_STREQ(record.szDeviceKey, "KEY-KEPT");
    EXPECT_STREQ(record.szDeviceID, "AB12CD34");
    EXPECT_STREQ(record.szMaker, s_szMakerText);
    EXPECT_EQ(record.bValid, 1);
    EXPECT_EQ(record.byReserved491, 0);
    EXPECT_EQ(record.nROIFormat, 12578u);
    EXPECT_EQ(record.nImageWidth, 1280u);
    EXPECT_EQ(record.nImageHeight, 1024u);
    EXPECT_EQ(record.nFixDisparity, 0);
    EXPECT_EQ(record.byFeatureBits, 0x07);
    EXPECT_EQ(record.nReserved512[0], 0u);
    EXPECT_EQ(record.nReserved512[1], 0u);
    EXPECT_EQ(record.nDeviceWord520, 0x00C0FFEEu);
    EXPECT_STREQ(record.szDeviceIP2, "192.168.1.10");
    EXPECT_STREQ(record.szVersion, "V3.6.20.116");
    EXPECT_EQ(record.nIPType, 1u);
    EXPECT_STREQ(record.szEthDeviceIP, "192.168.1.10");
    EXPECT_STREQ(record.szEthDeviceMAC, "00:1a:2b:3c:4d:5e");
    EXPECT_STREQ(record.szHostIP, "192.168.1.1");
    EXPECT_STREQ(record.szHostMAC, "02:00:00:00:00:01");
    EXPECT_STREQ(record.szMakerShort, "Quarsel");
    EXPECT_EQ(0, std::memcmp(record.byDeviceID, "AB12CD34", 8));
    EXPECT_EQ(record.nInUse1, 0x22u);
    EXPECT_EQ(record.nInUse2, 0x44u);
    EXPECT_EQ(record.nDeviceWord756, 0x88u);
    EXPECT_STREQ(record.szDeviceText760, "TXT");
    EXPECT_EQ(record.nUDPFilter, 1u);
    EXPECT_EQ(record.nDeviceWord796, 0x6464u);
    EXPECT_EQ(record.byNetCardInfo[0], 0x5C) << "the card record belongs to the caller";
    for (size_t i = 1; i < 284; ++i) ASSERT_EQ(record.byNetCardInfo[i], 0) << i;
    for (size_t i = 724; i < 732; ++i) EXPECT_EQ(Raw(record)[i], 0) << i;
    EXPECT_TRUE(log.Contains("Device id: AB12CD34", 4));
}

TEST(DeviceInfoFill, BodiesOf67BytesOrLessAreRefusedAndLeaveTheRecord)
{
    const CQsBody body = GoldenFixed();
    for (unsigned int nLength : {0u, 1u, 36u, 66u, 67u}) {
        SQsDxEyeDeviceInfoEx record = Cleared();
        std::memset(&record, 0xAB, sizeof(record));
        const SQsDxEyeDeviceInfoEx before = record;
        const std::vector<unsigned char> card = Card();
        EXPECT_FALSE(FillDeviceInfo(body.Get().data(), nLength, card.data(), record)) << nLength;
        EXPECT_EQ(0, std::memcmp(&record, &before, sizeof(record))) << nLength;
    }
}

TEST(DeviceInfoFill, FixedBlockAloneTakesTheIdFromOffset59)
{
    for (size_t nExtra : {0u, 2u}) {
        CQsBody body = GoldenFixed();
        if (nExtra == 2) body.Append({0x45, 0x42});
        SQsDxEyeDeviceInfoEx record = Cleared();
        std::memset(record.szDeviceID, 'x', sizeof(record.szDeviceID)); // stale id is cleared
        ASSERT_TRUE(Fill(body, record));
        EXPECT_STREQ(record.szDeviceID, "AB12CD34");
        EXPECT_STREQ(record.szDeviceName, "Quarsel Ordane");
        EXPECT_EQ(record.nUDPFilter, 0u);
    }
}

TEST(DeviceInfoFill, Tag128GivesA16CharacterId)
{
    CQsBody body = GoldenFixed();
    std::vector<unsigned char> value;
    for (int i = 0; i < 20; ++i) value.push_back(static_cast<unsigned char>('A' + i));
    std::vector<unsigned char> ext = Word(1);
    const std::vector<unsigned char> t = Word(128), l = Word(20);
    ext.insert(ext.end(), t.begin(), t.end());
    ext.insert(ext.end(), l.begin(), l.end());
    ext.insert(ext.end(), value.begin(), value.end());
    body.AppendU32(0).AppendU32(static_cast<uint32_t>(ext.size())).Append(ext);

    SQsDxEyeDeviceInfoEx record = Cleared();
    CQsLogCapture log;
    ASSERT_TRUE(Fill(body, record));
    EXPECT_STREQ(record.szDeviceID, "ABCDEFGHIJKLMNOP");
    EXPECT_TRUE(log.Contains("Find device id from device", 4));
    EXPECT_EQ(0, std::memcmp(record.byDeviceID, "AB12CD34", 8)) << "the raw id stays the fixed block's";
}

TEST(DeviceInfoFill, FeatureBitsOnlyChangeWithBit9)
{
    struct SQsCase
    {
        uint32_t nValue;
        uint8_t nBefore;
        uint8_t nAfter;
    };
    const SQsCase arrCases[] = {
        {(1u << 1) | (1u << 20), 0xF0, 0xF0},            // bit 9 clear: unchanged
        {(1u << 9), 0xF0, 0xF2},                          // reported, no features
        {(1u << 9) | (1u << 1), 0x05, 0x03},              // bit 0 from value bit 1, bit 2 cleared
        {(1u << 9) | (1u << 1) | (1u << 20), 0x80, 0x87}, // all three, other bits kept
    };
    for (const SQsCase& c : arrCases) {
        CQsBody body = GoldenFixed();
        std::vector<unsigned char> ext = Word(1);
        const std::vector<unsigned char> t = Word(1), l = Word(4), v = Word(c.nValue);
        ext.insert(ext.end(), t.begin(), t.end());
        ext.insert(ext.end(), l.begin(), l.end());
        ext.insert(ext.end(), v.begin(), v.end());
        body.AppendU32(0).AppendU32(static_cast<uint32_t>(ext.size())).Append(ext);
        SQsDxEyeDeviceInfoEx record = Cleared();
        record.byFeatureBits = c.nBefore;
        ASSERT_TRUE(Fill(body, record));
        EXPECT_EQ(record.byFeatureBits, c.nAfter) << std::hex << c.nValue;
    }
}

TEST(DeviceInfoFill, NameIsKeptWhenTheBodyHasNone)
{
    // A TCP reply after the name was read from the sensor's register.
    CQsBody body = GoldenFixed();
    body.AppendU32(0).AppendU32(4).AppendU32(0);
    SQsDxEyeDeviceInfoEx record = Cleared();
    std::strcpy(record.szDeviceName, "From Register");
    ASSERT_TRUE(Fill(body, record));
    EXPECT_STREQ(record.szDeviceName, "From Register");

    SQsDxEyeDeviceInfoEx empty = Cleared();
    ASSERT_TRUE(Fill(body, empty));
    EXPECT_STREQ(empty.szDeviceName, "Quarsel Ordane");
}

TEST(DeviceInfoFill, ExtensionLongerThanTheBodyIsSkipped)
{
    CQsBody body = GoldenFixed();
    body.AppendU32(1).AppendU32(1000).Append(std::vector<unsigned char>(32, 'N')).AppendU32(1);
    SQsDxEyeDeviceInfoEx record = Cleared();
    ASSERT_TRUE(Fill(body, record));
    EXPECT_STREQ(record.szDeviceName, "Quarsel Ordane");
    EXPECT_STREQ(record.szDeviceIP, "192.168.1.10");
}

// Hostile extensions: nothing is read past the body, nothing written past a field.
TEST(DeviceInfoFill, HostileTagsAreCutOrIgnored)
{
    struct SQsCase
    {
        const char* pszName;
        std::vector<unsigned char> ext; // after the name flag and the extension length
        const char* pszText760;
        uint32_t nInUse1;
        const char* pszId;
    };
    auto tag = [](uint32_t nTag, uint32_t nLen, const std::vector<unsigned char>& value) {
        std::vector<unsigned char> v = Word(nTag);
        const std::vector<unsigned char> l = Word(nLen);
        v.insert(v.end(), l.begin(), l.end());
        v.insert(v.end(), value.begin(), value.end());
        return v;
    };
    auto cat = [](std::initializer_list<std::vector<unsigned char>> parts) {
        std::vector<unsigned char> v;
        for (const auto& p : parts) v.insert(v.end(), p.begin(), p.end());
        return v;
    };
    const std::vector<unsigned char> longText(200, 'L');
    const std::string str31(31, 'L'); // the field keeps its terminator
    const std::vector<SQsCase> arrCases = {
        {"text longer than its field and the value area", cat({Word(1), tag(16, 200, longText)}),
         str31.c_str(), 0, "AB12CD34"},
        {"tag after a 200-byte value still read", cat({Word(2), tag(16, 200, longText), tag(2, 4, Word(7))}),
         str31.c_str(), 7, "AB12CD34"},
        {"value length past the body", cat({Word(2), tag(2, 4, Word(5)), tag(2, 0x7FFFFFFF, Word(9))}), "", 5,
         "AB12CD34"},
        {"short word tag sees no stale bytes", cat({Word(2), tag(128, 16, std::vector<unsigned char>(16, 'Q')), tag(2, 1, {3})}),
         "", 3, "QQQQQQQQQQQQQQQQ"},
        {"tag count far larger than the tags", cat({Word(0xFFFFFFFF), tag(2, 4, Word(6))}), "", 6, "AB12CD34"},
        {"tag header cut short", cat({Word(3), tag(2, 4, Word(4)), {1, 0}}), "", 4, "AB12CD34"},
    };
    for (const SQsCase& c : arrCases) {
        CQsBody body = GoldenFixed();
        body.AppendU32(0).AppendU32(static_cast<uint32_t>(c.ext.size())).Append(c.ext);
        // Exact-size heap copy, so a sanitizer build sees any overread.
        std::vector<unsigned char> exact(body.Get());
        SQsDxEyeDeviceInfoEx record = Cleared();
        const std::vector<unsigned char> card = Card();
        ASSERT_TRUE(FillDeviceInfo(exact.data(), static_cast<unsigned int>(exact.size()), card.data(), record))
            << c.pszName;
        EXPECT_STREQ(record.szDeviceText760, c.pszText760) << c.pszName;
        EXPECT_EQ(record.nInUse1, c.nInUse1) << c.pszName;
        EXPECT_STREQ(record.szDeviceID, c.pszId) << c.pszName;
        EXPECT_EQ(record.nUDPFilter, 0u) << c.pszName;
    }
}

TEST(DeviceInfoFill, CardMayBeTheRecordsOwnCardBytes)
{
    SQsDxEyeDeviceInfoEx record = Cleared();
    const std::vector<unsigned char> card = Card();
    std::memcpy(record.byNetCardInfo, card.data(), card.size());
    const CQsBody body = GoldenFixed();
    ASSERT_TRUE(FillDeviceInfo(body.Get().data(), body.Size(), record.byNetCardInfo, record));
    EXPECT_STREQ(record.szHostIP, "192.168.1.1");
    EXPECT_EQ(0, std::memcmp(record.byNetCardInfo, card.data(), card.size()));
}
