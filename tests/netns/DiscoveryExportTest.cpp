// Search through the exported functions, with simulated sensors behind one card
// of a network namespace.
#include <arpa/inet.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "sim/QsSimDiscovery.h"
#include "tests/netns/DiscoveryNetns.h"

#include "QsDxSDK.h"
#include "QsGlobalSetting.h"

TEST(DiscoveryExport, ResearchCopyAndAskWhetherInUse)
{
    const std::string strWhy = CQsDiscoveryNetns::WhyNot();
    if (!strWhy.empty()) GTEST_SKIP() << strWhy;
    QsGlobalSetting::SetDeviceList(nullptr);

    CQsDiscoveryNetns net;
    ASSERT_TRUE(net.Up(1, 2));
    std::vector<std::unique_ptr<CQsSimDiscovery>> vecSims;
    for (int s = 1; s <= 2; ++s) {
        SQsSimDeviceIdentity id;
        inet_pton(AF_INET, CQsDiscoveryNetns::SensorIP(1, s).c_str(), id.byIP);
        const unsigned char byMAC[6] = {0x02, 0x51, 0x53, 0x00, 1, static_cast<unsigned char>(s)};
        std::memcpy(id.byMAC, byMAC, 6);
        id.byDeviceID[7] = static_cast<unsigned char>('0' + s);
        id.nInUse2 = s == 2 ? 1 : 0; // sensor 2 serves another client
        auto sim = std::make_unique<CQsSimDiscovery>();
        sim->SetIdentity(id);
        ASSERT_TRUE(sim->Start("0.0.0.0", 6789, net.Sensor(1, s).c_str()));
        vecSims.push_back(std::move(sim));
    }

    int nInit = 1, nResearch = 1, nCount = -1, nCopied = -1, nCopy = 1;
    std::vector<SQsDxBivaneInfo> vecInfo;
    std::vector<int> vecInUse, vecStatus;
    ASSERT_TRUE(CQsDiscoveryNetns::RunIn(net.Host(), [&]() {
        const int nWord = 0;
        nInit = QsDx_Init(&nWord);
        if (nInit != 0) return;
        nResearch = QsDx_ResearchDevice(0x10);
        QsDx_GetBivaneDeviceInfo(nullptr, &nCount);
        vecInfo.resize(nCount > 0 ? static_cast<size_t>(nCount) : 0u);
        nCopied = static_cast<int>(vecInfo.size());
        nCopy = QsDx_GetBivaneDeviceInfo(vecInfo.data(), &nCopied);
        for (const SQsDxBivaneInfo& info : vecInfo) {
            int nStatus = 1;
            vecInUse.push_back(QsDx_IsDeviceInUse(&info, &nStatus));
            vecStatus.push_back(nStatus);
        }
        QsDx_Destroy();
    }));
    ASSERT_EQ(nInit, 0);
    EXPECT_EQ(nResearch, 0);
    ASSERT_EQ(nCount, 2);
    EXPECT_EQ(nCopy, 0);
    EXPECT_EQ(nCopied, 2);
    ASSERT_EQ(vecInUse.size(), 2u);
    for (size_t i = 0; i < vecInfo.size(); ++i) {
        const std::string strIP = vecInfo[i].szDeviceIP;
        EXPECT_EQ(vecInfo[i].nDeviceType, 4);
        EXPECT_EQ(vecStatus[i], 0) << strIP;
        EXPECT_EQ(vecInUse[i], strIP == "198.18.1.3" ? 1 : 0) << strIP;
    }
    for (auto& sim : vecSims) EXPECT_GE(sim->GetSearchCount(), 2) << "the search, then the in-use query";
}
