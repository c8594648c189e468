// Changing a sensor's network settings by configuration datagram, inside
// network namespaces made by the test (no packet leaves them): the search,
// the address change with its conflict check, the search that finds the
// sensor again with the same MAC at its new address and the open there;
// then the replies the host must not take.
#include <arpa/inet.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/QsApplication.h"
#include "core/QsSDKAppHelper.h"
#include "core/QsTimeouts.h"
#include "link/QsXilinxDeviceEthConfig.h"
#include "sim/QsSimDeviceProfile.h"
#include "sim/QsSimDiscovery.h"
#include "sim/QsSimEthConfig.h"
#include "sim/QsSimSensor.h"
#include "tests/netns/DiscoveryNetns.h"

#include "QsDxSDK.h"
#include "QsGlobalSetting.h"

namespace {

using Bytes = std::vector<unsigned char>;

void ToBytes(const std::string& str, unsigned char* p)
{
    inet_pton(AF_INET, str.c_str(), p);
}

std::string ToText(const unsigned char* p)
{
    char sz[16];
    std::snprintf(sz, sizeof(sz), "%u.%u.%u.%u", p[0], p[1], p[2], p[3]);
    return sz;
}

/** One simulated sensor in its namespace: discovery, command channel and network settings. */
struct SQsNetSensor
{
    CQsSimDiscovery discovery;
    CQsSimSensor sim;
    CQsSimDeviceProfile profile;
    CQsSimEthConfig net; // last: its mover ends before the sensor goes
    bool bStarted = false;

    bool Start(CQsDiscoveryNetns& netns, int nSensor, const char* pszDeviceID, uint32_t nUDPFilter)
    {
        const std::string strNs = netns.Sensor(1, nSensor);
        const std::string strIP = CQsDiscoveryNetns::SensorIP(1, nSensor);
        SQsSimDeviceIdentity id;
        ToBytes(strIP, id.byIP);
        const unsigned char byMAC[6] = {0x02, 0x51, 0x53, 0x00, 1, static_cast<unsigned char>(nSensor)};
        std::memcpy(id.byMAC, byMAC, 6);
        std::memcpy(id.byDeviceID, pszDeviceID, 8);
        id.nUDPFilter = nUDPFilter;
        discovery.SetIdentity(id);
        SQsSimNetSettings settings;
        std::memcpy(settings.byIP, id.byIP, 4);
        const unsigned char byMask[4] = {255, 255, 255, 0};
        std::memcpy(settings.byMask, byMask, 4);
        ToBytes(CQsDiscoveryNetns::SensorIP(1, 0), settings.byGateway); // 198.18.1.1, the host's card
        std::memcpy(settings.byMAC, byMAC, 6);
        profile.Install(sim);
        net.Install(&sim, &discovery, settings);
        // The namespace card follows the sensor to its new address.
        net.SetMoveCard([strNs](const unsigned char* pOld, const unsigned char* pNew, const unsigned char*) {
            // Deleting the old (primary) address would take a new one of the same subnet with it: flush first.
            (void)pOld;
            const std::string strCmd = "ip -n " + strNs + " addr flush dev eth0 && ip -n " + strNs + " addr add " +
                                       ToText(pNew) + "/24 brd + dev eth0";
            const int nRc = std::system((strCmd + " >/dev/null 2>&1").c_str());
            return nRc == 0;
        });
        bool bListening = false;
        const bool bEntered = CQsDiscoveryNetns::RunIn(strNs, [&]() { bListening = sim.Start(strIP.c_str()); });
        bStarted = bEntered && bListening && discovery.Start("0.0.0.0", 6789, strNs.c_str());
        return bStarted;
    }
    void Stop()
    {
        discovery.Stop();
        sim.Stop();
    }
};

class CQsEthConfigNetnsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const std::string strWhy = CQsDiscoveryNetns::WhyNot();
        if (!strWhy.empty()) GTEST_SKIP() << strWhy;
        QsGlobalSetting::SetDeviceList(nullptr);
        // Replies come within milliseconds; the wait leaves room for a busy machine.
        m_nReplyWaitMs = QsGetTimeouts().nUdpReplyWaitMs.load();
        QsGetTimeouts().nUdpReplyWaitMs = 500;
        ASSERT_TRUE(m_netns.Up(1, 2));
    }
    void TearDown() override
    {
        if (m_nReplyWaitMs != 0) QsGetTimeouts().nUdpReplyWaitMs = m_nReplyWaitMs;
        for (auto& sensor : m_vecSensors)
            sensor->Stop();
        m_vecSensors.clear();
        m_netns.Down();
    }
    /** A sensor in its namespace; the caller ends the test unless its bStarted is set. */
    SQsNetSensor& AddSensor(int nSensor, const char* pszDeviceID, uint32_t nUDPFilter = 1)
    {
        m_vecSensors.push_back(std::make_unique<SQsNetSensor>());
        m_vecSensors.back()->Start(m_netns, nSensor, pszDeviceID, nUDPFilter);
        return *m_vecSensors.back();
    }
    /** The search's records, in the host namespace (the caller runs there). */
    static std::vector<SQsDxBivaneInfo> Search()
    {
        std::vector<SQsDxBivaneInfo> vec;
        if (QsDx_ResearchDevice(0x10) != 0) return vec;
        int nCount = 0;
        QsDx_GetBivaneDeviceInfo(nullptr, &nCount);
        vec.resize(nCount > 0 ? static_cast<size_t>(nCount) : 0u);
        int nCopied = static_cast<int>(vec.size());
        QsDx_GetBivaneDeviceInfo(vec.data(), &nCopied);
        return vec;
    }
    static const SQsDxBivaneInfo* FindIP(const std::vector<SQsDxBivaneInfo>& vec, const std::string& strIP)
    {
        for (const SQsDxBivaneInfo& info : vec) {
            if (strIP == info.szDeviceIP) return &info;
        }
        return nullptr;
    }
    /** Initialises the library (nInit gets the result) and searches; true with the record of strIP. */
    static bool InitAndFind(const std::string& strIP, int& nInit, SQsDxBivaneInfo& info)
    {
        const int nWord = 0;
        nInit = QsDx_Init(&nWord);
        if (nInit != 0) return false;
        const std::vector<SQsDxBivaneInfo> vec = Search();
        const SQsDxBivaneInfo* pFound = FindIP(vec, strIP);
        if (pFound != nullptr) info = *pFound;
        return pFound != nullptr;
    }

    CQsDiscoveryNetns m_netns;
    std::vector<std::unique_ptr<SQsNetSensor>> m_vecSensors;
    unsigned int m_nReplyWaitMs = 0;
};

} // namespace

TEST_F(CQsEthConfigNetnsTest, ChangeTheAddressFindTheSensorAgainAndOpenItThere)
{
    SQsNetSensor& sensor = AddSensor(1, "SIM00001");
    ASSERT_TRUE(sensor.bStarted);
    const std::string strNew = "198.18.1.50";
    struct SQsSeen
    {
        int nInit = 1, nConfigInfo = 1, nQuery = 1, nConflict = 1, nConflictEx = 1, nChange = 1, nOpen = 1,
            nTrigger = 1;
        SQsDxEthernetEyeConfigInfo config{};
        EQsDxEthernetEyeIPType eType = QSDX_IP_TYPE_NONE;
        unsigned char byIP[4] = {}, byMask[4] = {}, byGateway[4] = {};
        std::string strMACBefore, strMACAfter, strFoundAfter;
        bool bOldGone = false;
    } seen;
    ASSERT_TRUE(CQsDiscoveryNetns::RunIn(m_netns.Host(), [&]() {
        SQsDxBivaneInfo info{};
        if (InitAndFind("198.18.1.2", seen.nInit, info)) {
            seen.strMACBefore = info.szDeviceMAC;
            seen.nConfigInfo = QsDx_GetEthernetEyeConfigInfo(&info, &seen.config);
            seen.nQuery = QsDx_QueryEthernetInfo(&info, &seen.eType, seen.byIP, seen.byMask, seen.byGateway);
            // The second sensor's namespace answers a ping at its address: in use, nothing sent.
            unsigned char byTaken[4], byNew[4];
            const unsigned char byMask[4] = {255, 255, 255, 0};
            const unsigned char byGateway[4] = {198, 18, 1, 1};
            ToBytes("198.18.1.3", byTaken);
            ToBytes(strNew, byNew);
            seen.nConflict = QsDx_ConfigEthernetInfo(&info, byTaken, byMask, byGateway);
            seen.nConflictEx = QsDx_ConfigEthernetInfoEx(&info, QSDX_IP_TYPE_STATIC, byTaken, byMask, byGateway);
            seen.nChange = QsDx_ConfigEthernetInfoEx(&info, QSDX_IP_TYPE_STATIC, byNew, byMask, byGateway);
            const std::vector<SQsDxBivaneInfo> vecAfter = Search();
            seen.bOldGone = FindIP(vecAfter, "198.18.1.2") == nullptr;
            const SQsDxBivaneInfo* pMoved = FindIP(vecAfter, strNew);
            if (pMoved != nullptr) {
                seen.strFoundAfter = pMoved->szDeviceIP;
                seen.strMACAfter = pMoved->szDeviceMAC;
                int nErr = 1;
                void* hDevice = QsDx_OpenDevice(pMoved, nullptr, &nErr);
                seen.nOpen = hDevice != nullptr ? 0 : nErr;
                if (hDevice != nullptr) {
                    seen.nTrigger = QsDx_GenerateTriggerSignal(hDevice);
                    QsDx_CloseDevice(hDevice);
                }
            }
        }
        QsDx_Destroy();
    }));
    ASSERT_EQ(seen.nInit, 0);
    ASSERT_FALSE(seen.strMACBefore.empty()) << "the sensor was not found";

    // The search's view of its network side.
    EXPECT_EQ(seen.nConfigInfo, 0);
    EXPECT_EQ(seen.config.nType, 1u);
    EXPECT_EQ(ToText(seen.config.byDeviceIP), "198.18.1.2");
    EXPECT_EQ(Bytes(seen.config.byDeviceMAC, seen.config.byDeviceMAC + 6), (Bytes{0x02, 0x51, 0x53, 0x00, 1, 1}));
    EXPECT_EQ(ToText(seen.config.byHostIP), "198.18.1.1");
    EXPECT_EQ(std::memcmp(seen.config.byDeviceID, "SIM00001", 8), 0);
    EXPECT_EQ(Bytes(seen.config.byReserved24, seen.config.byReserved24 + 8), Bytes(8, 0));
    EXPECT_STREQ(reinterpret_cast<const char*>(seen.config.byNetCardInfo + 4), "h1");

    // Asked by datagram.
    EXPECT_EQ(seen.nQuery, 0);
    EXPECT_EQ(seen.eType, QSDX_IP_TYPE_STATIC);
    EXPECT_EQ(ToText(seen.byIP), "198.18.1.2");
    EXPECT_EQ(ToText(seen.byMask), "255.255.255.0");
    EXPECT_EQ(ToText(seen.byGateway), "198.18.1.1");

    EXPECT_EQ(seen.nConflict, -69988);
    EXPECT_EQ(seen.nConflictEx, -69988);
    EXPECT_EQ(seen.nChange, 0);
    EXPECT_TRUE(seen.bOldGone);
    EXPECT_EQ(seen.strFoundAfter, strNew);
    EXPECT_EQ(seen.strMACAfter, seen.strMACBefore);
    EXPECT_EQ(seen.nOpen, 0);
    EXPECT_EQ(seen.nTrigger, 0);
    EXPECT_EQ(sensor.profile.Trigger().GetTriggerCount(), 1u);
    EXPECT_EQ(sensor.sim.GetAddress(), strNew);

    // What reached the sensor: the query, then the address request (the conflict sent nothing).
    const std::vector<Bytes> vecDatagrams = sensor.net.GetDatagrams();
    ASSERT_EQ(vecDatagrams.size(), 2u);
    const Bytes& address = vecDatagrams[1];
    ASSERT_EQ(address.size(), 52u);
    const Bytes expected = {0xE1, 0xE2, 0xE3, 0xE4, 'S',  'I',  'M',  '0',  '0',         '0',         '0',
                            '1',  0x53, 0x42, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00,        0x00,        0x28,
                            0x00, 0x00, 0x00, 0x00, 0x0C, 0x00, 0x18, 0x00, address[30], address[31], // the tick stamp
                            0x07, 0x00, 0x01, 0x00, 0x00, 0x00, 198,  18,   1,           50,          255,
                            255,  255,  0,    198,  18,   1,    1,    0x45, 0x42};
    EXPECT_EQ(address, expected);
    EXPECT_EQ(Bytes(vecDatagrams[0].begin() + 32, vecDatagrams[0].end()), (Bytes{0x08, 0x00, 0x45, 0x42}));
    EXPECT_NE(Bytes(vecDatagrams[0].begin() + 30, vecDatagrams[0].begin() + 32),
              Bytes(address.begin() + 30, address.begin() + 32))
        << "every request has its own tick stamp";

    // Inside the namespace the card's address changed too.
    std::string strOut;
    EXPECT_EQ(
        std::system(("ip -n " + m_netns.Sensor(1, 1) + " -4 addr show dev eth0 | grep -q 198.18.1.50/24").c_str()), 0);
    EXPECT_NE(std::system(("ip -n " + m_netns.Sensor(1, 1) + " -4 addr show dev eth0 | grep -q 198.18.1.2/24").c_str()),
              0);
}

TEST_F(CQsEthConfigNetnsTest, RepliesThatDoNotMatchAreNotTaken)
{
    SQsNetSensor& sensor = AddSensor(1, "SIM00001");
    ASSERT_TRUE(sensor.bStarted);
    // A second sensor that answers requests meant for the first, from its own address.
    SQsNetSensor& other = AddSensor(2, "SIM00002");
    ASSERT_TRUE(other.bStarted);
    other.net.SetAnswerForAnyDevice(true);
    other.net.SetReplyForm(CQsSimEthConfig::QS_SIM_NET_SILENT);

    struct SQsCase
    {
        int nForm;
        bool bOtherAnswers;
        int nType;  ///< result of the IP-type change
        int nQuery; ///< result of the query (1: not asked)
    };
    const SQsCase arrCases[] = {
        {CQsSimEthConfig::QS_SIM_NET_WRONG_TICK, false, -69993, 1},
        {CQsSimEthConfig::QS_SIM_NET_TRUNCATED, false, -69993, -69993},
        {CQsSimEthConfig::QS_SIM_NET_SILENT, false, -69993, 1},
        {CQsSimEthConfig::QS_SIM_NET_SILENT, true, -69993, 1}, // only the other sensor answers
        {CQsSimEthConfig::QS_SIM_NET_OVERSIZED, false, 0, 0},
    };
    std::vector<int> vecType, vecQuery;
    int nInit = 1, nRecord = 1, nFirstQuery = 1, nShortBody = 1, nNoBody = 1, nGood = 1;
    unsigned char byFirst[4] = {9, 9, 9, 9}, byShort[4] = {9, 9, 9, 9}, byNoBody[4] = {9, 9, 9, 9};
    ASSERT_TRUE(CQsDiscoveryNetns::RunIn(m_netns.Host(), [&]() {
        const int nWord = 0;
        nInit = QsDx_Init(&nWord);
        if (nInit != 0) return;
        const std::vector<SQsDxBivaneInfo> vec = Search();
        const SQsDxBivaneInfo* pInfo = FindIP(vec, "198.18.1.2");
        SQsDxEyeDeviceInfoEx record{};
        nRecord = pInfo != nullptr ? QsSDKAppHelper::GetApp()->QueryEyeDevice(pInfo->szDeviceKey, record) : -1;
        if (nRecord != 0) {
            QsDx_Destroy();
            return;
        }
        IQsEthernetEyeConfig* pRaw = nullptr;
        QsCreateXilinxDeviceEthConfig(nullptr, &pRaw);
        CQsAutoRelease<IQsEthernetEyeConfig> spConfig(pRaw);
        unsigned char byMask[4], byGateway[4];
        EQsDxEthernetEyeIPType eType = QSDX_IP_TYPE_NONE;

        // A code-4 body of 12 bytes is not taken: a new object reports zeros.
        sensor.net.SetReplyForm(CQsSimEthConfig::QS_SIM_NET_QUERY_BODY_12);
        nShortBody = spConfig->QueryEthernetEyeInfo(record, eType, byShort, byMask, byGateway);
        sensor.net.SetReplyForm(CQsSimEthConfig::QS_SIM_NET_GOOD);
        nFirstQuery = spConfig->QueryEthernetEyeInfo(record, eType, byFirst, byMask, byGateway);
        // Without a code-4 answer the values of the last one stand.
        sensor.net.SetReplyForm(CQsSimEthConfig::QS_SIM_NET_NO_QUERY_BODY);
        nNoBody = spConfig->QueryEthernetEyeInfo(record, eType, byNoBody, byMask, byGateway);

        for (const SQsCase& c : arrCases) {
            sensor.net.SetReplyForm(c.nForm);
            other.net.SetReplyForm(c.bOtherAnswers ? CQsSimEthConfig::QS_SIM_NET_GOOD
                                                   : CQsSimEthConfig::QS_SIM_NET_SILENT);
            vecType.push_back(spConfig->ChangeEthernetIPType(record, QSDX_IP_TYPE_STATIC));
            unsigned char byIP[4];
            vecQuery.push_back(c.nQuery == 1 ? 1
                                             : spConfig->QueryEthernetEyeInfo(record, eType, byIP, byMask, byGateway));
        }
        sensor.net.SetReplyForm(CQsSimEthConfig::QS_SIM_NET_GOOD);
        other.net.SetReplyForm(CQsSimEthConfig::QS_SIM_NET_SILENT);
        nGood = spConfig->ChangeEthernetIPType(record, static_cast<EQsDxEthernetEyeIPType>(3));
        spConfig.Reset(nullptr);
        QsDx_Destroy();
    }));
    ASSERT_EQ(nInit, 0);
    ASSERT_EQ(nRecord, 0);
    EXPECT_EQ(nShortBody, 0);
    EXPECT_EQ(ToText(byShort), "0.0.0.0");
    EXPECT_EQ(nFirstQuery, 0);
    EXPECT_EQ(ToText(byFirst), "198.18.1.2");
    EXPECT_EQ(nNoBody, 0);
    EXPECT_EQ(ToText(byNoBody), "198.18.1.2");
    ASSERT_EQ(vecType.size(), sizeof(arrCases) / sizeof(arrCases[0]));
    for (size_t i = 0; i < vecType.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(vecType[i], arrCases[i].nType);
        EXPECT_EQ(vecQuery[i], arrCases[i].nQuery);
    }
    EXPECT_EQ(nGood, 0);
    EXPECT_EQ(sensor.net.GetSettings().nIPType, 3u);
    EXPECT_EQ(sensor.net.GetMoveCount(), 0);
}

TEST_F(CQsEthConfigNetnsTest, WhereDatagramsCannotBeAddressedTheCommandChannelCarriesTheChange)
{
    SQsNetSensor& sensor = AddSensor(1, "SIM00001", 0);
    ASSERT_TRUE(sensor.bStarted);
    ASSERT_TRUE(AddSensor(2, "SIM00002").bStarted);
    int nInit = 1, nChange = 1, nTypeOnly = 1;
    std::string strFound, strMACBefore, strMACAfter;
    ASSERT_TRUE(CQsDiscoveryNetns::RunIn(m_netns.Host(), [&]() {
        SQsDxBivaneInfo info{};
        if (InitAndFind("198.18.1.2", nInit, info)) {
            strMACBefore = info.szDeviceMAC;
            unsigned char byNew[4] = {198, 18, 1, 60};
            const unsigned char byMask[4] = {255, 255, 255, 0};
            const unsigned char byGateway[4] = {198, 18, 1, 1};
            nChange = QsDx_ConfigEthernetInfoEx(&info, QSDX_IP_TYPE_STATIC, byNew, byMask, byGateway);
            const std::vector<SQsDxBivaneInfo> vecAfter = Search();
            const SQsDxBivaneInfo* pMoved = FindIP(vecAfter, "198.18.1.60");
            if (pMoved != nullptr) {
                strFound = pMoved->szDeviceIP;
                strMACAfter = pMoved->szDeviceMAC;
                // Another type alone: no ping (the address given is the second sensor's), no address sent.
                const SQsDxBivaneInfo moved = *pMoved;
                unsigned char byTaken[4] = {198, 18, 1, 3};
                nTypeOnly = QsDx_ConfigEthernetInfoEx(&moved, static_cast<EQsDxEthernetEyeIPType>(3), byTaken, byMask,
                                                      byGateway);
            }
        }
        QsDx_Destroy();
    }));
    ASSERT_EQ(nInit, 0);
    ASSERT_FALSE(strMACBefore.empty());
    EXPECT_EQ(nChange, 0);
    EXPECT_EQ(strFound, "198.18.1.60");
    EXPECT_EQ(strMACAfter, strMACBefore);
    EXPECT_EQ(nTypeOnly, 0) << "the type change's own status stands when the sensor is not at that address";
    EXPECT_TRUE(sensor.net.GetDatagrams().empty()) << "nothing went by datagram";
    EXPECT_EQ(sensor.net.GetSettings().nIPType, 3u);

    std::vector<Bytes> vecBodies;
    for (const SQsSimRequest& r : sensor.sim.GetRequests(12)) {
        if (r.nOperaType == 1 && !r.vecPayload.empty() && r.vecPayload[0] != 4) vecBodies.push_back(r.vecPayload);
    }
    ASSERT_EQ(vecBodies.size(), 3u);
    EXPECT_EQ(vecBodies[0],
              (Bytes{0x07, 0x00, 0x01, 0x00, 0x00, 0x00, 198, 18, 1, 60, 255, 255, 255, 0, 198, 18, 1, 1}));
    EXPECT_EQ(vecBodies[1], (Bytes{0x05, 0x00, 0x01, 0x00, 0x00, 0x00}));
    EXPECT_EQ(vecBodies[2], (Bytes{0x05, 0x00, 0x03, 0x00, 0x00, 0x00}));
}

TEST_F(CQsEthConfigNetnsTest, TheFixedNetmaskAndGatewayAndAnOpenDeviceFollowsItsSensor)
{
    SQsNetSensor& sensor = AddSensor(1, "SIM00001");
    ASSERT_TRUE(sensor.bStarted);
    int nInit = 1, nOpen = 1, nChange = 1, nSame = 1;
    std::string strDeviceIP, strEthIP;
    ASSERT_TRUE(CQsDiscoveryNetns::RunIn(m_netns.Host(), [&]() {
        SQsDxBivaneInfo info{};
        if (InitAndFind("198.18.1.2", nInit, info)) {
            int nErr = 1;
            void* hDevice = QsDx_OpenDevice(&info, nullptr, &nErr);
            nOpen = hDevice != nullptr ? 0 : nErr;
            // The current address again, which answers a ping: no conflict check, the sensor is told once more.
            const unsigned char bySame[4] = {198, 18, 1, 2};
            const unsigned char byMask[4] = {255, 255, 255, 0};
            const unsigned char byGateway[4] = {198, 18, 1, 1};
            nSame = QsDx_ConfigEthernetInfo(&info, bySame, byMask, byGateway);
            const unsigned char byNew[4] = {198, 18, 1, 70};
            nChange = QsDx_ConfigEthernetEyeConfigInfo(&info, byNew);
            if (hDevice != nullptr) {
                CQsAutoRelease<IQsDevice> spDevice;
                if (QsSDKAppHelper::QueryDevice(hDevice, spDevice.Receive()) && spDevice) {
                    const auto* pOwn = static_cast<const SQsDxEyeDeviceInfoEx*>(spDevice->GetDeviceInfo());
                    strDeviceIP = pOwn->szDeviceIP;
                    strEthIP = pOwn->szEthDeviceIP;
                }
                spDevice.Reset(nullptr);
                QsDx_CloseDevice(hDevice);
            }
        }
        QsDx_Destroy();
    }));
    ASSERT_EQ(nInit, 0);
    EXPECT_EQ(nOpen, 0);
    EXPECT_EQ(nSame, 0);
    EXPECT_EQ(nChange, 0);
    EXPECT_EQ(strDeviceIP, "198.18.1.70");
    EXPECT_EQ(strEthIP, "198.18.1.70");
    const std::vector<Bytes> vecDatagrams = sensor.net.GetDatagrams();
    ASSERT_EQ(vecDatagrams.size(), 2u);
    EXPECT_EQ(Bytes(vecDatagrams[1].begin() + 32, vecDatagrams[1].end()),
              (Bytes{0x07, 0x00, 0x01, 0x00, 0x00, 0x00, 198, 18, 1, 70, 255, 255, 255, 0, 198, 18, 1, 1, 0x45, 0x42}));
    EXPECT_TRUE(sensor.net.WaitForMoves(1, 3000));
    EXPECT_EQ(sensor.sim.GetAddress(), "198.18.1.70");
}

TEST_F(CQsEthConfigNetnsTest, ADatagramThatCannotLeaveItsCardIsReportedAsNotSent)
{
    SQsNetSensor& sensor = AddSensor(1, "SIM00001");
    ASSERT_TRUE(sensor.bStarted);
    int nInit = 1, nRecord = 1, nType = 1;
    ASSERT_TRUE(CQsDiscoveryNetns::RunIn(m_netns.Host(), [&]() {
        SQsDxBivaneInfo info{};
        if (InitAndFind("198.18.1.2", nInit, info)) {
            SQsDxEyeDeviceInfoEx record{};
            nRecord = QsSDKAppHelper::GetApp()->QueryEyeDevice(info.szDeviceKey, record);
            // The card the sensor was found through goes down.
            if (nRecord == 0 && std::system(("ip -n " + m_netns.Host() + " link set h1 down").c_str()) == 0) {
                IQsEthernetEyeConfig* pRaw = nullptr;
                QsCreateXilinxDeviceEthConfig(nullptr, &pRaw);
                CQsAutoRelease<IQsEthernetEyeConfig> spConfig(pRaw);
                nType = spConfig->ChangeEthernetIPType(record, static_cast<EQsDxEthernetEyeIPType>(2));
            }
        }
        QsDx_Destroy();
    }));
    ASSERT_EQ(nInit, 0);
    ASSERT_EQ(nRecord, 0);
    EXPECT_EQ(nType, -69994);
    EXPECT_TRUE(sensor.net.GetDatagrams().empty());
    EXPECT_EQ(sensor.net.GetSettings().nIPType, 1u);
}

TEST_F(CQsEthConfigNetnsTest, OverTheCommandChannelARefusedAddressIsNotHiddenByTheTypeChange)
{
    SQsNetSensor& sensor = AddSensor(1, "SIM00001", 0);
    ASSERT_TRUE(sensor.bStarted);
    int nInit = 1, nChange = 1;
    ASSERT_TRUE(CQsDiscoveryNetns::RunIn(m_netns.Host(), [&]() {
        SQsDxBivaneInfo info{};
        if (InitAndFind("198.18.1.2", nInit, info)) {
            // The subnet's broadcast address: the sensor refuses it (the command channel road checks nothing).
            const unsigned char byNew[4] = {198, 18, 1, 255};
            const unsigned char byMask[4] = {255, 255, 255, 0};
            const unsigned char byGateway[4] = {198, 18, 1, 1};
            nChange = QsDx_ConfigEthernetInfoEx(&info, QSDX_IP_TYPE_STATIC, byNew, byMask, byGateway);
        }
        QsDx_Destroy();
    }));
    ASSERT_EQ(nInit, 0);
    EXPECT_EQ(nChange, CQsSimEthConfig::s_nErrBadAddress);
    int nAddressBodies = 0, nTypeBodies = 0;
    for (const SQsSimRequest& r : sensor.sim.GetRequests(12)) {
        if (r.nOperaType != 1 || r.vecPayload.empty()) continue;
        nAddressBodies += r.vecPayload[0] == 7 ? 1 : 0;
        nTypeBodies += r.vecPayload[0] == 5 ? 1 : 0;
    }
    EXPECT_EQ(nAddressBodies, 1);
    EXPECT_EQ(nTypeBodies, 1) << "the type change went out after the refusal, and succeeded";
    EXPECT_EQ(sensor.net.GetMoveCount(), 0);
    EXPECT_EQ(sensor.sim.GetAddress(), "198.18.1.2");
}
