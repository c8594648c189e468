// Network cards, ARP entries, host routes and ping inside a test network of namespaces.
#include <gtest/gtest.h>

#include <net/if.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "QsNetnsFixture.h"
#include "common/QsLogCapture.h"
#include "link/QsNetWorkUtils.h"

namespace {

using namespace QsNetWorkUtils;
using QsNetnsTest::CQsTestNet;

class CQsNetWorkUtilsNetnsTest : public QsNetnsTest::CQsNetnsTest
{
protected:
    std::vector<SQsNetCardInfo> Cards()
    {
        std::vector<SQsNetCardInfo> vecCards;
        bool bOk = false;
        EXPECT_TRUE(QsNetnsTest::RunInNetns(Net().Host(), [&] { bOk = QueryAllNetworkInfo(vecCards); }));
        EXPECT_TRUE(bOk);
        return vecCards;
    }
    SQsNetCardInfo Card(const std::string& strName)
    {
        for (const SQsNetCardInfo& card : Cards()) {
            if (strName == card.szName) return card;
        }
        ADD_FAILURE() << "no card " << strName;
        SQsNetCardInfo none{};
        return none;
    }
    std::string Neigh(const std::string& strIP)
    {
        std::string strOut;
        QsNetnsTest::ExecIn(Net().Host(), "ip neigh show " + strIP, &strOut);
        return strOut;
    }
};

TEST_F(CQsNetWorkUtilsNetnsTest, CardsComeInReverseSystemOrderWithLoopback)
{
    QS_NETNS_BRING_UP(2, 1);
    const std::vector<SQsNetCardInfo> vecCards = Cards();
    ASSERT_EQ(vecCards.size(), 3u);
    EXPECT_STREQ(vecCards[0].szName, "h2");
    EXPECT_STREQ(vecCards[1].szName, "h1");
    EXPECT_STREQ(vecCards[2].szName, "lo");

    unsigned int nIndexH1 = 0;
    ASSERT_TRUE(QsNetnsTest::RunInNetns(Net().Host(), [&] { nIndexH1 = if_nametoindex("h1"); }));
    const SQsNetCardInfo& h1 = vecCards[1];
    EXPECT_EQ(h1.nIndex, nIndexH1);
    EXPECT_EQ(std::memcmp(h1.byIP, "\xC6\x12\x01\x01", 4), 0); // 198.18.1.1
    EXPECT_EQ(std::memcmp(h1.byMask, "\xFF\xFF\xFF\x00", 4), 0);
    char szMac[18];
    MACByte2String(h1.byMAC, szMac);
    std::string strLink;
    QsNetnsTest::ExecIn(Net().Host(), "ip link show h1", &strLink);
    EXPECT_NE(strLink.find(std::string("link/ether ") + szMac), std::string::npos) << strLink;
    EXPECT_EQ(h1.nLinkSpeed, 10000u); // what a veth reports
    const unsigned char byReserved[6] = {};
    EXPECT_EQ(std::memcmp(h1.byReserved, byReserved, 6), 0);

    const SQsNetCardInfo& lo = vecCards[2];
    EXPECT_EQ(std::memcmp(lo.byIP, "\x7F\x00\x00\x01", 4), 0);
    EXPECT_EQ(std::memcmp(lo.byMask, "\xFF\x00\x00\x00", 4), 0);
    EXPECT_EQ(lo.nLinkSpeed, QS_NETCARD_SPEED_UNKNOWN);

    // The list is appended to.
    std::vector<SQsNetCardInfo> vecMore(1);
    ASSERT_TRUE(QsNetnsTest::RunInNetns(Net().Host(), [&] { QueryAllNetworkInfo(vecMore); }));
    EXPECT_EQ(vecMore.size(), 4u);
}

TEST_F(CQsNetWorkUtilsNetnsTest, ArpEntriesAreBoundAndRemoved)
{
    QS_NETNS_BRING_UP(1, 1);
    const SQsNetCardInfo card = Card("h1");
    const unsigned char byIP[4] = {198, 18, 1, 50};
    unsigned char byMac[6];
    ASSERT_TRUE(MACString2Byte("02:11:22:33:44:55", byMac));
    unsigned char byOtherMac[6];
    ASSERT_TRUE(MACString2Byte("02:66:77:88:99:aa", byOtherMac));

    bool bOk = false;
    ASSERT_TRUE(QsNetnsTest::RunInNetns(Net().Host(), [&] { bOk = ARPBindEx(&card, byIP, byMac, false); }));
    EXPECT_TRUE(bOk);
    std::string strEntry = Neigh("198.18.1.50");
    EXPECT_NE(strEntry.find("02:11:22:33:44:55"), std::string::npos) << strEntry;
    EXPECT_EQ(strEntry.find("PERMANENT"), std::string::npos) << strEntry;

    // The same MAC, complete: left as it is, even when a permanent entry is asked for.
    ASSERT_TRUE(QsNetnsTest::RunInNetns(Net().Host(), [&] { bOk = ARPBind(&card, byIP, byMac); }));
    EXPECT_TRUE(bOk);
    EXPECT_EQ(Neigh("198.18.1.50").find("PERMANENT"), std::string::npos);

    // Another MAC replaces it, permanent this time.
    ASSERT_TRUE(QsNetnsTest::RunInNetns(Net().Host(), [&] { bOk = ARPBind(&card, byIP, byOtherMac); }));
    EXPECT_TRUE(bOk);
    strEntry = Neigh("198.18.1.50");
    EXPECT_NE(strEntry.find("02:66:77:88:99:aa"), std::string::npos) << strEntry;
    EXPECT_NE(strEntry.find("PERMANENT"), std::string::npos) << strEntry;

    ASSERT_TRUE(QsNetnsTest::RunInNetns(Net().Host(), [&] { bOk = ARPUnBind(&card, byIP, byOtherMac); }));
    EXPECT_TRUE(bOk);
    strEntry = Neigh("198.18.1.50");
    EXPECT_EQ(strEntry.find("02:66:77:88:99:aa"), std::string::npos) << strEntry;
    // No entry: still true.
    ASSERT_TRUE(QsNetnsTest::RunInNetns(Net().Host(), [&] { bOk = ARPUnBind(&card, byIP, byOtherMac); }));
    EXPECT_TRUE(bOk);

    // A card that does not exist is refused by the system.
    SQsNetCardInfo missing = card;
    std::strcpy(missing.szName, "nosuchcard0");
    ASSERT_TRUE(QsNetnsTest::RunInNetns(Net().Host(), [&] { bOk = ARPBindEx(&missing, byIP, byMac, false); }));
    EXPECT_FALSE(bOk);
}

TEST_F(CQsNetWorkUtilsNetnsTest, HostRoutesAreSetThroughTheCard)
{
    QS_NETNS_BRING_UP(2, 1);
    CQsLogCapture log;
    const SQsNetCardInfo h2 = Card("h2");
    // An address on card 1's subnet, routed through card 2 instead.
    const unsigned char byIP[4] = {198, 18, 1, 77};
    bool bOk = false;
    ASSERT_TRUE(QsNetnsTest::RunInNetns(Net().Host(), [&] { bOk = AddRouteInfo(&h2, byIP, 0); }));
    EXPECT_TRUE(bOk);
    EXPECT_TRUE(log.Contains("Delete Route Failed", 3)); // there was none to delete
    std::string strRoute;
    QsNetnsTest::ExecIn(Net().Host(), "ip route get 198.18.1.77", &strRoute);
    EXPECT_NE(strRoute.find("dev h2"), std::string::npos) << strRoute;

    // Again: the old route is deleted first, so this succeeds too.
    log.Clear();
    ASSERT_TRUE(QsNetnsTest::RunInNetns(Net().Host(), [&] { bOk = AddRouteInfo(&h2, byIP, 0); }));
    EXPECT_TRUE(bOk);
    EXPECT_FALSE(log.Contains("Delete Route Failed"));

    SQsNetCardInfo missing = h2;
    std::strcpy(missing.szName, "nosuchcard0");
    ASSERT_TRUE(QsNetnsTest::RunInNetns(Net().Host(), [&] { bOk = AddRouteInfo(&missing, byIP, 0); }));
    EXPECT_FALSE(bOk);
    EXPECT_TRUE(log.Contains("Set Route Failed", 3));
}

TEST_F(CQsNetWorkUtilsNetnsTest, PingGetsAnAnswerFromASensor)
{
    QS_NETNS_BRING_UP(1, 1);
    const unsigned char bySensor[4] = {198, 18, 1, 2};
    const unsigned char byLoop[4] = {127, 0, 0, 1};
    const unsigned char byNoRoute[4] = {10, 1, 2, 3};
    bool bSensor = false, bLoop = false, bNoRoute = true;
    ASSERT_TRUE(QsNetnsTest::RunInNetns(Net().Host(), [&] {
        // The links may still be coming up: a few tries.
        for (int i = 0; i < 5 && !bSensor; ++i) bSensor = Ping(bySensor, 1);
        bLoop = Ping(byLoop, 1);
        bNoRoute = Ping(byNoRoute, 1); // fails at once: no route
    }));
    EXPECT_TRUE(bSensor);
    EXPECT_TRUE(bLoop);
    EXPECT_FALSE(bNoRoute);
}

} // namespace
