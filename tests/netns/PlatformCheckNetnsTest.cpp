// The platform check against simulated sensors behind a card of a network
// namespace: shared MAC addresses, a sensor outside its card's subnet, jumbo
// frames on the card, administrator rights.
#include <arpa/inet.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "sim/QsSimDiscovery.h"
#include "tests/netns/DiscoveryNetns.h"

#include "QsDxSDK.h"
#include "QsGlobalSetting.h"

TEST(PlatformCheck, SharedMacsAForeignSubnetAndJumboFramesAreReported)
{
    const std::string strWhy = CQsDiscoveryNetns::WhyNot();
    if (!strWhy.empty()) GTEST_SKIP() << strWhy;
    QsGlobalSetting::SetDeviceList(nullptr);
    QsGlobalSetting::SetDeviceIpList(0, nullptr);

    CQsDiscoveryNetns net;
    ASSERT_TRUE(net.Up(1, 3));
    ASSERT_EQ(std::system(("ip -n " + net.Host() + " link set h1 mtu 9000").c_str()), 0);
    std::vector<std::unique_ptr<CQsSimDiscovery>> vecSims;
    for (int s = 1; s <= 3; ++s) {
        SQsSimDeviceIdentity id;
        // Sensor 3 says it is at 198.18.7.4: outside the card's 198.18.1.0/24.
        const std::string strIP = s == 3 ? "198.18.7.4" : CQsDiscoveryNetns::SensorIP(1, s);
        inet_pton(AF_INET, strIP.c_str(), id.byIP);
        // Sensors 1 and 2 share one MAC address.
        const unsigned char byMAC[6] = {0x02, 0x51, 0x53, 0x00, 1, static_cast<unsigned char>(s == 2 ? 1 : s)};
        std::memcpy(id.byMAC, byMAC, 6);
        id.byDeviceID[7] = static_cast<unsigned char>('0' + s);
        auto sim = std::make_unique<CQsSimDiscovery>();
        sim->SetIdentity(id);
        ASSERT_TRUE(sim->Start("0.0.0.0", 6789, net.Sensor(1, s).c_str()));
        vecSims.push_back(std::move(sim));
    }
    int nInit = 1, nCheck = -1, nNotInit = 0, nNull = 0;
    SQsDxPlatformInfo info = {};
    std::vector<std::string> vecSameMAC, vecSubnet, vecCards;
    ASSERT_TRUE(CQsDiscoveryNetns::RunIn(net.Host(), [&]() {
        nNotInit = QsDx_CheckPlatform(&info);
        const int nWord = 0;
        nInit = QsDx_Init(&nWord);
        if (nInit != 0) return;
        nNull = QsDx_CheckPlatform(nullptr);
        nCheck = QsDx_CheckPlatform(&info);
        for (uint32_t i = 0; i < info.nSameMACCount; ++i)
            vecSameMAC.push_back(info.pSameMACDevices[i].szDeviceIP);
        for (uint32_t i = 0; i < info.nSubnetCount; ++i)
            vecSubnet.push_back(info.pSubnetDevices[i].szDeviceIP);
        for (uint32_t i = 0; i < info.nNetCardCount; ++i)
            vecCards.push_back(info.pNetCards[i].szName);
        QsDx_Destroy();
    }));
    EXPECT_EQ(nNotInit, -60000);
    ASSERT_EQ(nInit, 0);
    EXPECT_EQ(nNull, -79993);
    EXPECT_EQ(nCheck, 0) << "flags were found";
    // The tests run as root; the veth card reports its speed (10 Gbit/s) or none: not slow.
    EXPECT_EQ(info.nFlags,
              QSDX_PLATFORM_ADMINISTRATOR | QSDX_PLATFORM_SAME_MAC | QSDX_PLATFORM_SUBNET | QSDX_PLATFORM_JUMBO);
    EXPECT_EQ(vecSameMAC.size(), 1u) << "the later sensor of the shared address";
    EXPECT_EQ(vecSubnet, std::vector<std::string>{"198.18.7.4"});
    EXPECT_NE(std::find(vecCards.begin(), vecCards.end(), "h1"), vecCards.end());
    EXPECT_EQ(info.nIPConflictCount, 0u);
    EXPECT_EQ(info.pIPConflictDevices, nullptr);
}
