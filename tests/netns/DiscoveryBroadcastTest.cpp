// Broadcast search, reply handling and directed query of the sensor enumerator,
// inside network namespaces made by the test (no packet leaves them).
#include <arpa/inet.h>

#include <chrono>
#include <cstring>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/QsDeviceEnum.h"
#include "core/QsTimeouts.h"
#include "link/QsXilinxDeviceEnumrator.h"
#include "link/QsXilinxEyeUdpUtils.h"
#include "sim/QsSimDiscovery.h"
#include "sim/QsSimSensor.h"
#include "tests/common/QsLogCapture.h"
#include "tests/netns/DiscoveryNetns.h"

#include "QsGlobalSetting.h"

namespace {

SQsSimDeviceIdentity IdentityOf(int nCard, int nSensor)
{
    SQsSimDeviceIdentity id;
    inet_pton(AF_INET, CQsDiscoveryNetns::SensorIP(nCard, nSensor).c_str(), id.byIP);
    // The sensor reports the address of its own card, as a real one does.
    const unsigned char byMAC[6] = {0x02, 0x51, 0x53, 0x00, static_cast<unsigned char>(nCard),
                                    static_cast<unsigned char>(nSensor)};
    std::memcpy(id.byMAC, byMAC, 6);
    char szID[32];
    std::snprintf(szID, sizeof(szID), "SN%02d%04d", nCard % 100, nSensor % 10000);
    std::memcpy(id.byDeviceID, szID, 8);
    id.strName = "Sensor " + std::to_string(nCard) + "-" + std::to_string(nSensor);
    return id;
}

/** The ARP table of the calling thread's namespace: IP text -> (MAC text, device). */
std::map<std::string, std::pair<std::string, std::string>> ReadARP()
{
    std::map<std::string, std::pair<std::string, std::string>> map;
    std::ifstream file("/proc/thread-self/net/arp");
    std::string strLine;
    std::getline(file, strLine); // header
    while (std::getline(file, strLine)) {
        char szIP[64], szHW[64], szFlags[64], szMAC[64], szMask[64], szDev[64];
        if (std::sscanf(strLine.c_str(), "%63s %63s %63s %63s %63s %63s", szIP, szHW, szFlags, szMAC, szMask, szDev) == 6)
            map[szIP] = {szMAC, szDev};
    }
    return map;
}

class DiscoveryBroadcast : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const std::string strWhy = CQsDiscoveryNetns::WhyNot();
        if (!strWhy.empty()) GTEST_SKIP() << strWhy;
        QsGlobalSetting::SetDeviceList(nullptr);
        QsGlobalSetting::SetDeviceIpList(0, nullptr);
        ASSERT_TRUE(QsCreateRandomMemPool(10.0, m_spPool.Receive()));
        ASSERT_TRUE(QsCreateXilinxEnumrator(nullptr, m_spPool.Get(), m_spEnum.Receive()));
    }
    void TearDown() override
    {
        m_vecSims.clear();
        m_vecTcpSims.clear();
        m_net.Down();
        QsGlobalSetting::SetDeviceIpList(0, nullptr);
    }

    /** The network, and a discovery responder in every sensor namespace. */
    void Build(int nCards, int nSensors)
    {
        ASSERT_TRUE(m_net.Up(nCards, nSensors));
        for (int c = 1; c <= nCards; ++c) {
            for (int s = 1; s <= nSensors; ++s) {
                auto sim = std::make_unique<CQsSimDiscovery>();
                sim->SetIdentity(IdentityOf(c, s));
                ASSERT_TRUE(sim->Start("0.0.0.0", 6789, m_net.Sensor(c, s).c_str()));
                m_vecSims.push_back(std::move(sim));
            }
        }
        m_nSensors = nSensors;
    }

    CQsSimDiscovery& Sim(int nCard, int nSensor) { return *m_vecSims[static_cast<size_t>((nCard - 1) * m_nSensors + nSensor - 1)]; }

    /** One search in the host namespace; returns the found records and the time it took. */
    std::vector<SQsDxEyeDeviceInfoEx> Search(double* pdMs = nullptr, unsigned int nMask = 0x10)
    {
        std::vector<SQsDxEyeDeviceInfoEx> vec;
        double dMs = 0;
        EXPECT_TRUE(CQsDiscoveryNetns::RunIn(m_net.Host(), [&]() {
            const auto t0 = std::chrono::steady_clock::now();
            EXPECT_EQ(m_spEnum->EnumEyeDevice(nMask), 0);
            dMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
            m_spEnum->GetAllDeviceInfo(vec);
        }));
        if (pdMs != nullptr) *pdMs = dMs;
        return vec;
    }

    CQsDiscoveryNetns m_net;
    std::vector<std::unique_ptr<CQsSimDiscovery>> m_vecSims;
    std::vector<std::unique_ptr<CQsSimSensor>> m_vecTcpSims;
    int m_nSensors = 0;
    CQsAutoRelease<IQsRandomMemBlockPool> m_spPool;
    CQsAutoRelease<IQsEyeDeviceEnumrator> m_spEnum;
};

std::map<std::string, SQsDxEyeDeviceInfoEx> ByIP(const std::vector<SQsDxEyeDeviceInfoEx>& vec)
{
    std::map<std::string, SQsDxEyeDeviceInfoEx> map;
    for (const SQsDxEyeDeviceInfoEx& info : vec) map[info.szEthDeviceIP] = info;
    return map;
}

} // namespace

TEST_F(DiscoveryBroadcast, TwoCardsTwoSensorsEachFoundOnceInOneWindowWithStableKeys)
{
    ASSERT_NO_FATAL_FAILURE(Build(2, 2));
    Sim(1, 2).SetReplyCount(3); // a sensor that answers three times is still one sensor
    const double dWindow = QsGetTimeouts().nSearchWaitMs;

    CQsLogCapture log;
    double dMs = 0;
    const std::vector<SQsDxEyeDeviceInfoEx> first = Search(&dMs);
    ASSERT_EQ(first.size(), 4u);
    EXPECT_GE(dMs, dWindow);
    EXPECT_LT(dMs, dWindow + 400) << "one fixed window, whatever the replies";
    EXPECT_EQ(log.Count("Find NetCard", 4), 2);
    EXPECT_TRUE(log.Contains("Begin Search Device 3 ", 4)) << "two cards and loopback";
    EXPECT_TRUE(log.Contains("Search Device Finish", 4));

    const std::map<std::string, SQsDxEyeDeviceInfoEx> map = ByIP(first);
    std::set<std::string> setKeys;
    for (int c = 1; c <= 2; ++c) {
        for (int s = 1; s <= 2; ++s) {
            const std::string strIP = CQsDiscoveryNetns::SensorIP(c, s);
            ASSERT_EQ(map.count(strIP), 1u) << strIP;
            const SQsDxEyeDeviceInfoEx& info = map.at(strIP);
            EXPECT_STREQ(info.szHostIP, ("198.18." + std::to_string(c) + ".1").c_str());
            EXPECT_STREQ(reinterpret_cast<const char*>(info.byNetCardInfo + 4), ("h" + std::to_string(c)).c_str());
            EXPECT_STREQ(info.szDeviceName, IdentityOf(c, s).strName.c_str());
            EXPECT_EQ(info.nUDPFilter, 1u);
            setKeys.insert(info.szDeviceKey);
            EXPECT_EQ(Sim(c, s).GetSearchCount(), 1) << "one request per card";
        }
    }
    EXPECT_EQ(setKeys.size(), 4u);

    // Each found sensor's address is bound to its MAC on the card that heard it.
    std::map<std::string, std::pair<std::string, std::string>> arp;
    ASSERT_TRUE(CQsDiscoveryNetns::RunIn(m_net.Host(), [&]() { arp = ReadARP(); }));
    ASSERT_EQ(arp.count("198.18.2.3"), 1u);
    EXPECT_EQ(arp["198.18.2.3"].first, "02:51:53:00:02:02");
    EXPECT_EQ(arp["198.18.2.3"].second, "h2");

    const std::map<std::string, SQsDxEyeDeviceInfoEx> second = ByIP(Search());
    ASSERT_EQ(second.size(), 4u);
    for (const auto& entry : map) EXPECT_STREQ(second.at(entry.first).szDeviceKey, entry.second.szDeviceKey);

    SQsDxEyeDeviceInfoEx info;
    ASSERT_EQ(m_spEnum->QueryEyeDevice(map.at("198.18.2.2").szDeviceKey, info), 0);
    EXPECT_STREQ(info.szEthDeviceIP, "198.18.2.2");
}

TEST_F(DiscoveryBroadcast, SensorHeardOnTwoCardsIsListedOnce)
{
    ASSERT_NO_FATAL_FAILURE(Build(2, 1));
    // Sensor 1-1 also sits on the second card's network; it reports one address.
    ASSERT_TRUE(m_net.AddSensorLink(1, 1, 2, "198.18.2.12/24"));
    const std::vector<SQsDxEyeDeviceInfoEx> vec = Search();
    EXPECT_EQ(Sim(1, 1).GetSearchCount(), 2) << "it heard the request of both cards";
    ASSERT_EQ(vec.size(), 2u);
    const std::map<std::string, SQsDxEyeDeviceInfoEx> map = ByIP(vec);
    ASSERT_EQ(map.count("198.18.1.2"), 1u);
    ASSERT_EQ(map.count("198.18.2.2"), 1u);
}

TEST_F(DiscoveryBroadcast, MalformedRepliesAddNothing)
{
    ASSERT_NO_FATAL_FAILURE(Build(1, 4));
    Sim(1, 2).SetReplyForm(CQsSimDiscovery::QS_SIM_REPLY_WRONG_TYPE);
    Sim(1, 3).SetReplyForm(CQsSimDiscovery::QS_SIM_REPLY_SHORT_BODY);
    Sim(1, 4).SetReplyForm(CQsSimDiscovery::QS_SIM_REPLY_SHORT_HEAD);
    const std::vector<SQsDxEyeDeviceInfoEx> vec = Search();
    ASSERT_EQ(vec.size(), 1u);
    EXPECT_STREQ(vec[0].szEthDeviceIP, "198.18.1.2");
    for (int s = 2; s <= 4; ++s) EXPECT_EQ(Sim(1, s).GetSearchCount(), 1) << s;
}

TEST_F(DiscoveryBroadcast, LoopbackOnlyHostSendsNothingAndFindsNothing)
{
    ASSERT_NO_FATAL_FAILURE(Build(0, 0));
    CQsLogCapture log;
    double dMs = 0;
    EXPECT_TRUE(Search(&dMs).empty());
    EXPECT_GE(dMs, static_cast<double>(QsGetTimeouts().nSearchWaitMs));
    EXPECT_TRUE(log.Contains("Begin Search Device 1 ", 4));
    EXPECT_EQ(log.Count("Find NetCard", 0), 0);
}

TEST_F(DiscoveryBroadcast, IPListSensorAlsoHeardByBroadcastIsListedOnce)
{
    ASSERT_NO_FATAL_FAILURE(Build(1, 2));
    // Sensor 1 also serves its command port, so the IP list reaches it over TCP.
    auto tcp = std::make_unique<CQsSimSensor>();
    bool bStarted = false;
    ASSERT_TRUE(CQsDiscoveryNetns::RunIn(m_net.Sensor(1, 1), [&]() { bStarted = tcp->Start("198.18.1.2"); }));
    ASSERT_TRUE(bStarted);
    CQsSimDiscovery::InstallDeviceInfo(*tcp, IdentityOf(1, 1));
    m_vecTcpSims.push_back(std::move(tcp));
    const char arrList[1][16] = {"198.18.1.2"};
    QsGlobalSetting::SetDeviceIpList(1, arrList);

    const std::vector<SQsDxEyeDeviceInfoEx> vec = Search();
    ASSERT_EQ(vec.size(), 2u);
    EXPECT_STREQ(vec[0].szEthDeviceIP, "198.18.1.2") << "the IP list comes first";
    EXPECT_STREQ(vec[0].szHostIP, "198.18.1.1");
    EXPECT_STREQ(vec[1].szEthDeviceIP, "198.18.1.3");
    EXPECT_EQ(m_vecTcpSims[0]->GetRequests(12).size(), 1u);
}

TEST_F(DiscoveryBroadcast, DirectedQueryAnswersOnlyForAListedSensorWithThatKey)
{
    ASSERT_NO_FATAL_FAILURE(Build(1, 3));
    const std::map<std::string, SQsDxEyeDeviceInfoEx> map = ByIP(Search());
    ASSERT_EQ(map.size(), 3u);
    const SQsDxEyeDeviceInfoEx& target = map.at("198.18.1.3");

    // The asked sensor now reports itself in use, and another listed sensor's
    // reply reaches the host first: only the asked one's reply counts.
    SQsSimDeviceIdentity id = IdentityOf(1, 2);
    id.nInUse1 = 1;
    Sim(1, 2).SetIdentity(id);
    Sim(1, 2).SetReplyOfOtherFirst(IdentityOf(1, 1));

    SQsDxEyeDeviceInfoEx fresh;
    std::memset(&fresh, 0, sizeof(fresh));
    char szIP[16] = "198.18.1.3";
    char szWrong[16] = "198.18.1.4";
    bool bFound = false, bWrongIP = true, bWrongKey = true;
    SQsDxEyeDeviceInfoEx other;
    ASSERT_TRUE(CQsDiscoveryNetns::RunIn(m_net.Host(), [&]() {
        bFound = m_spEnum->SearchDeviceInfo(target.szDeviceKey, szIP, fresh);
        bWrongIP = m_spEnum->SearchDeviceInfo(target.szDeviceKey, szWrong, other);
        bWrongKey = m_spEnum->SearchDeviceInfo("not-a-key", szIP, other);
    }));
    EXPECT_TRUE(bFound);
    EXPECT_STREQ(szIP, "198.18.1.3") << "the caller's text is not changed";
    EXPECT_EQ(fresh.nInUse1, 1u);
    EXPECT_STREQ(fresh.szDeviceKey, target.szDeviceKey);
    EXPECT_STREQ(fresh.szHostIP, "198.18.1.1");
    EXPECT_FALSE(bWrongIP);
    EXPECT_FALSE(bWrongKey);

    // The found list itself is left as the search made it.
    SQsDxEyeDeviceInfoEx listed;
    ASSERT_EQ(m_spEnum->QueryEyeDevice(target.szDeviceKey, listed), 0);
    EXPECT_EQ(listed.nInUse1, 0u);
}

TEST_F(DiscoveryBroadcast, DirectedQueryOfAnUnlistedSensorFails)
{
    ASSERT_NO_FATAL_FAILURE(Build(1, 1));
    // Nothing searched yet: the sensor answers, but it is not in the found list.
    bool bFound = true;
    SQsDxEyeDeviceInfoEx info;
    char szIP[16] = "198.18.1.2";
    ASSERT_TRUE(CQsDiscoveryNetns::RunIn(m_net.Host(), [&]() { bFound = m_spEnum->SearchDeviceInfo("k", szIP, info); }));
    EXPECT_FALSE(bFound);
    EXPECT_EQ(Sim(1, 1).GetSearchCount(), 1);
}

TEST_F(DiscoveryBroadcast, DeviceEnumCollectsFoundDeviceRecordsAndTheUDPFilterFlag)
{
    ASSERT_NO_FATAL_FAILURE(Build(1, 2));
    SQsSimDeviceIdentity id = IdentityOf(1, 2);
    id.nUDPFilter = 0;
    Sim(1, 2).SetIdentity(id);

    CQsAutoRelease<CQsDeviceEnum> spDevEnum;
    ASSERT_TRUE(CQsDeviceEnum::CreateInstance(nullptr, m_spEnum.Get(), spDevEnum.Receive()));
    std::vector<SQsDxBivaneInfo> vec;
    ASSERT_TRUE(CQsDiscoveryNetns::RunIn(m_net.Host(), [&]() {
        EXPECT_EQ(spDevEnum->SearchDevice(0x1), 0) << "no binocular plug-in: nothing, and no failure";
        EXPECT_FALSE(spDevEnum->GetAllDevice(vec));
        EXPECT_EQ(spDevEnum->SearchDevice(0x2), 0);
        EXPECT_FALSE(spDevEnum->GetAllDevice(vec));
        EXPECT_EQ(spDevEnum->SearchDevice(0x11), 0);
        EXPECT_TRUE(spDevEnum->GetAllDevice(vec));
    }));
    ASSERT_EQ(vec.size(), 2u);
    EXPECT_FALSE(spDevEnum->IsSupportUDPFilter());
    for (const SQsDxBivaneInfo& info : vec) {
        EXPECT_EQ(info.nSize, 1084) << "the head of the laser record keeps its size";
        EXPECT_EQ(info.nDeviceType, 4);
        EXPECT_EQ(info.bValid, 1);
        EXPECT_TRUE(spDevEnum->HasDevice(info));
        SQsDxEyeDeviceInfoEx full;
        EXPECT_EQ(spDevEnum->QueryEyeDevice(info.szDeviceKey, full), 0);
        EXPECT_STREQ(full.szDeviceIP, info.szDeviceIP);
    }
}
