// Address conversions and checks of the network utilities (no system calls that change anything).
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "link/QsNetWorkUtils.h"

namespace {

using namespace QsNetWorkUtils;

TEST(NetWorkUtils, MacTextConversions)
{
    struct SCase
    {
        const char* pszText;
        bool bOk;
        unsigned char byMac[6];
    };
    const SCase cases[] = {
        {"00:1a:2b:3c:4d:5e", true, {0x00, 0x1a, 0x2b, 0x3c, 0x4d, 0x5e}},
        {"FF:EE:DD:CC:BB:AA", true, {0xff, 0xee, 0xdd, 0xcc, 0xbb, 0xaa}},
        {"00-1a-2b-3c-4d-5e", false, {}},
        {"00:1a:2b:3c:4d:5", false, {}},   // 16 characters
        {"00:1a:2b:3c:4d:5e0", false, {}}, // 18 characters
        {"00:1a:2b:3c:4d:zz", false, {}},
        {"001a:2b:3c:4d:5e:", false, {}},
        {"", false, {}},
    };
    for (const SCase& c : cases) {
        unsigned char byOut[6] = {9, 9, 9, 9, 9, 9};
        EXPECT_EQ(MACString2Byte(c.pszText, byOut), c.bOk) << c.pszText;
        if (c.bOk) {
            EXPECT_EQ(std::memcmp(byOut, c.byMac, 6), 0) << c.pszText;
        } else {
            const unsigned char byUntouched[6] = {9, 9, 9, 9, 9, 9};
            EXPECT_EQ(std::memcmp(byOut, byUntouched, 6), 0) << c.pszText;
        }
    }
    EXPECT_FALSE(MACString2Byte(nullptr, nullptr));
    char szText[18];
    const unsigned char byMac[6] = {0x00, 0x1A, 0x2B, 0xFF, 0x4D, 0x05};
    EXPECT_EQ(MACByte2String(byMac, szText), 17);
    EXPECT_STREQ(szText, "00:1a:2b:ff:4d:05");
}

TEST(NetWorkUtils, IpTextConversions)
{
    struct SCase
    {
        const char* pszText;
        bool bOk;
        unsigned char byIP[4];
    };
    const SCase cases[] = {
        {"192.168.1.10", true, {0xC0, 0xA8, 0x01, 0x0A}},
        {"300.1.1.1", true, {0x2C, 0x01, 0x01, 0x01}}, // 8 bits, no range check
        {"256.0.0.1", true, {0x00, 0x00, 0x00, 0x01}},
        {"10.2", true, {10, 2, 0, 0}},                 // missing octets are 0
        {"", true, {0, 0, 0, 0}},
        {"1.2.3.4.5", false, {}},
        {"1.2.x.4", false, {}},
        {" 1.2.3.4", false, {}},
    };
    for (const SCase& c : cases) {
        unsigned char byOut[4] = {7, 7, 7, 7};
        EXPECT_EQ(IPString2Byte(c.pszText, byOut), c.bOk) << c.pszText;
        const unsigned char byUntouched[4] = {7, 7, 7, 7};
        EXPECT_EQ(std::memcmp(byOut, c.bOk ? c.byIP : byUntouched, 4), 0) << c.pszText;
    }
    EXPECT_FALSE(IPString2Byte(nullptr, nullptr));
    char szText[16];
    const unsigned char byIP[4] = {255, 255, 255, 0};
    EXPECT_EQ(IPByte2String(byIP, szText), 13);
    EXPECT_STREQ(szText, "255.255.255.0");
}

TEST(NetWorkUtils, NetworkAndBroadcastAddresses)
{
    const unsigned char byIP[4] = {192, 168, 1, 10};
    const unsigned char byMask[4] = {255, 255, 255, 0};
    unsigned char byOut[4];
    CalcBroadCastIP(byIP, byMask, byOut);
    EXPECT_EQ(std::memcmp(byOut, "\xC0\xA8\x01\xFF", 4), 0);
    CalcNetworkAddress(byIP, byMask, byOut);
    EXPECT_EQ(std::memcmp(byOut, "\xC0\xA8\x01\x00", 4), 0);

    char szOut[16];
    ASSERT_TRUE(CalcBroadCastIPEx("198.18.1.1", "255.255.0.0", szOut));
    EXPECT_STREQ(szOut, "198.18.255.255");
    ASSERT_TRUE(CalcNetworkAddressEx("198.18.1.1", "255.255.0.0", szOut));
    EXPECT_STREQ(szOut, "198.18.0.0");
    EXPECT_FALSE(CalcBroadCastIPEx("198.18.1.x", "255.255.0.0", szOut));
    EXPECT_FALSE(CalcNetworkAddressEx("198.18.1.1", "mask", szOut));
    EXPECT_FALSE(IsVirtualNetCard("veth0"));
}

TEST(NetWorkUtils, EthernetConfigurationChecks)
{
    struct SCase
    {
        unsigned char byIP[4], byMask[4], byGateway[4];
        int nCode;
    };
    const SCase cases[] = {
        {{192, 168, 1, 0}, {255, 255, 255, 0}, {192, 168, 1, 1}, -69991},   // the network address
        {{192, 168, 1, 255}, {255, 255, 255, 0}, {192, 168, 1, 1}, -69991}, // the broadcast address
        {{255, 255, 255, 255}, {255, 0, 0, 0}, {192, 168, 1, 1}, -69991},
        {{127, 0, 0, 1}, {255, 0, 0, 0}, {192, 168, 1, 1}, -69991},
        {{192, 168, 1, 10}, {255, 255, 255, 0}, {192, 168, 1, 255}, -69990},
        {{192, 168, 1, 10}, {255, 255, 255, 0}, {192, 168, 1, 0}, -69990},
        {{192, 168, 1, 10}, {255, 255, 255, 0}, {255, 255, 255, 255}, -69990},
        {{192, 168, 1, 10}, {255, 255, 255, 0}, {127, 0, 0, 1}, -69990},
        {{192, 168, 1, 10}, {0, 255, 255, 0}, {192, 168, 1, 1}, -69992},
        {{192, 168, 1, 0}, {0, 255, 255, 0}, {192, 168, 1, 255}, -69992}, // the mask is checked first
        {{192, 168, 1, 10}, {255, 255, 255, 0}, {192, 168, 1, 1}, 0},
        {{10, 0, 0, 5}, {255, 0, 0, 0}, {0, 0, 0, 0}, 0},
    };
    for (const SCase& c : cases) {
        int nError = 12345;
        EXPECT_EQ(IsValidEthernetInfo(c.byIP, c.byMask, c.byGateway, &nError), c.nCode == 0);
        EXPECT_EQ(nError, c.nCode) << int(c.byIP[3]) << " " << int(c.byMask[0]) << " " << int(c.byGateway[3]);
        EXPECT_EQ(IsValidEthernetInfo(c.byIP, c.byMask, c.byGateway, nullptr), c.nCode == 0);
    }
}

TEST(NetWorkUtils, CardCallsRefuseMissingArguments)
{
    const unsigned char byIP[4] = {198, 18, 1, 2};
    const unsigned char byMac[6] = {2, 0, 0, 0, 0, 1};
    EXPECT_FALSE(ARPBindEx(nullptr, byIP, byMac, false));
    EXPECT_FALSE(ARPUnBind(nullptr, byIP, byMac));
    EXPECT_FALSE(AddRouteInfo(nullptr, byIP));
    EXPECT_FALSE(Ping(nullptr, 1));
}

} // namespace
