// A search that finds nothing while a host card runs at 100 Mbit/s or less.
#include <linux/ethtool.h>
#include <linux/sockios.h>
#include <net/if.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>
#include <vector>

#include <gtest/gtest.h>

#include "core/QsDeviceEnum.h"
#include "link/QsNetWorkUtils.h"
#include "link/QsXilinxDeviceEnumrator.h"
#include "tests/netns/DiscoveryNetns.h"

#include "QsGlobalSetting.h"

namespace {

/** Sets the link speed a TAP card reports (its driver keeps what it is given). */
bool SetLinkSpeed(const char* pszName, uint32_t nSpeed)
{
    const int nFd = socket(AF_INET, SOCK_DGRAM, 0);
    if (nFd < 0) return false;
    ethtool_cmd cmd{};
    ifreq ifr{};
    std::strncpy(ifr.ifr_name, pszName, IFNAMSIZ - 1);
    ifr.ifr_data = reinterpret_cast<char*>(&cmd);
    cmd.cmd = ETHTOOL_GSET;
    bool bOk = ioctl(nFd, SIOCETHTOOL, &ifr) == 0;
    cmd.cmd = ETHTOOL_SSET;
    ethtool_cmd_speed_set(&cmd, nSpeed);
    bOk = bOk && ioctl(nFd, SIOCETHTOOL, &ifr) == 0;
    close(nFd);
    return bOk;
}

} // namespace

TEST(DiscoverySlowCard, NothingFoundOnASlowCardReportsIt)
{
    const std::string strWhy = CQsDiscoveryNetns::WhyNot();
    if (!strWhy.empty()) GTEST_SKIP() << strWhy;
    QsGlobalSetting::SetDeviceList(nullptr);
    QsGlobalSetting::SetDeviceIpList(0, nullptr);

    CQsDiscoveryNetns net;
    ASSERT_TRUE(net.Up(1, 0)); // one fast card (veth) without sensors

    CQsAutoRelease<IQsRandomMemBlockPool> spPool;
    ASSERT_TRUE(QsCreateRandomMemPool(10.0, spPool.Receive()));
    CQsAutoRelease<IQsEyeDeviceEnumrator> spEye;
    ASSERT_TRUE(QsCreateXilinxEnumrator(nullptr, spPool.Get(), spEye.Receive()));
    CQsAutoRelease<CQsDeviceEnum> spEnum;
    ASSERT_TRUE(CQsDeviceEnum::CreateInstance(nullptr, spEye.Get(), spEnum.Receive()));

    int nFast = 1, nSlow = 1, nSlowBivane = 1;
    ASSERT_TRUE(CQsDiscoveryNetns::RunIn(net.Host(), [&]() { nFast = spEnum->SearchDevice(0x10); }));
    EXPECT_EQ(nFast, 0);

    ASSERT_TRUE(net.AddTapCard("tap9", "198.18.9.1/24"));
    std::vector<SQsNetCardInfo> vecCards;
    bool bSpeedSet = false;
    ASSERT_TRUE(CQsDiscoveryNetns::RunIn(net.Host(), [&]() {
        bSpeedSet = SetLinkSpeed("tap9", 100);
        QsNetWorkUtils::QueryAllNetworkInfo(vecCards);
        nSlow = spEnum->SearchDevice(0x10);
        nSlowBivane = spEnum->SearchDevice(0x1);
    }));
    bool bTapSlow = false;
    for (const SQsNetCardInfo& card : vecCards) {
        if (std::string(card.szName) == "tap9") bTapSlow = card.nLinkSpeed <= 100;
    }
    if (!bSpeedSet || !bTapSlow) GTEST_SKIP() << "this kernel's TAP driver keeps no link speed";
    EXPECT_EQ(nSlow, -69987);
    EXPECT_EQ(nSlowBivane, -69987) << "any search that finds nothing";
    std::vector<SQsDxBivaneInfo> vec;
    EXPECT_FALSE(spEnum->GetAllDevice(vec));
}
