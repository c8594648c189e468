// The sensor enumerator's device-list road against simulated sensors on loopback
// (TCP only: this road never broadcasts).
#include <arpa/inet.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/QsObjectModel.h"
#include "link/QsXilinxDeviceEnumrator.h"
#include "sim/QsSimDiscovery.h"
#include "sim/QsSimSensor.h"
#include "tests/common/QsLogCapture.h"

#include "QsGlobalSetting.h"

namespace {

/** One simulated sensor on a free loopback address, answering the TCP device query. */
struct SQsLoopSensor
{
    CQsSimSensor sim;
    SQsSimDeviceIdentity identity;

    bool Start(const char* pszID, const char* pszName)
    {
        if (!sim.StartOnLoopback()) return false;
        inet_pton(AF_INET, sim.GetAddress().c_str(), identity.byIP);
        std::memcpy(identity.byDeviceID, pszID, 8);
        identity.byMAC[5] = identity.byIP[3];
        identity.strName = pszName;
        CQsSimDiscovery::InstallDeviceInfo(sim, identity);
        return true;
    }
};

class EnumeratorDeviceList : public ::testing::Test
{
protected:
    void SetUp() override
    {
        char szPath[] = "/tmp/qsdx-devlist-XXXXXX";
        const int nFd = mkstemp(szPath);
        ASSERT_GE(nFd, 0);
        close(nFd);
        m_strPath = szPath;
        QsGlobalSetting::SetDeviceList(m_strPath.c_str());
        ASSERT_TRUE(QsCreateRandomMemPool(10.0, m_spPool.Receive()));
        ASSERT_TRUE(QsCreateXilinxEnumrator(nullptr, m_spPool.Get(), m_spEnum.Receive()));
    }
    void TearDown() override
    {
        QsGlobalSetting::SetDeviceList(nullptr);
        std::remove(m_strPath.c_str());
    }

    void WriteList(const std::string& strText)
    {
        FILE* pFile = std::fopen(m_strPath.c_str(), "wb");
        ASSERT_NE(pFile, nullptr);
        std::fwrite(strText.data(), 1, strText.size(), pFile);
        std::fclose(pFile);
    }

    std::vector<SQsDxEyeDeviceInfoEx> Search(unsigned int nMask = 0x10)
    {
        EXPECT_EQ(m_spEnum->EnumEyeDevice(nMask), 0);
        std::vector<SQsDxEyeDeviceInfoEx> vec;
        m_spEnum->GetAllDeviceInfo(vec);
        return vec;
    }

    std::string m_strPath;
    CQsAutoRelease<IQsRandomMemBlockPool> m_spPool;
    CQsAutoRelease<IQsEyeDeviceEnumrator> m_spEnum;
};

std::vector<std::string> IPs(const std::vector<SQsDxEyeDeviceInfoEx>& vec)
{
    std::vector<std::string> out;
    for (const SQsDxEyeDeviceInfoEx& info : vec) out.push_back(info.szEthDeviceIP);
    return out;
}

} // namespace

TEST_F(EnumeratorDeviceList, FindsListedSensorsWithStableKeys)
{
    SQsLoopSensor a, b;
    ASSERT_TRUE(a.Start("SNA00001", "Sensor A"));
    ASSERT_TRUE(b.Start("SNB00002", ""));
    const std::string strA = a.sim.GetAddress(), strB = b.sim.GetAddress();
    WriteList("; sensors of line 1\r\n[Global]\r\nDeviceCount=2\r\nDevice1=" + strB + " \r\nDevice0=" + strA + "\r\n");

    const std::vector<SQsDxEyeDeviceInfoEx> first = Search();
    ASSERT_EQ(IPs(first), (std::vector<std::string>{strA, strB}));
    EXPECT_STREQ(first[0].szDeviceName, "Sensor A");
    EXPECT_STREQ(first[1].szDeviceName, "Register Name") << "no name in the body: the register's stays";
    EXPECT_STREQ(first[0].szDeviceID, "SNA00001");
    EXPECT_STREQ(first[0].szDeviceIP, strA.c_str());
    EXPECT_EQ(first[0].nSize, 1084);
    EXPECT_EQ(first[0].bValid, 1);
    EXPECT_STREQ(first[0].szHostIP, "127.0.0.1") << "the card whose address the connection used";
    EXPECT_EQ(first[0].byNetCardInfo[260], 127);
    EXPECT_EQ(std::strlen(first[0].szDeviceKey), 36u);
    EXPECT_STRNE(first[0].szDeviceKey, first[1].szDeviceKey);

    const std::vector<SQsDxEyeDeviceInfoEx> second = Search();
    ASSERT_EQ(second.size(), 2u);
    EXPECT_STREQ(second[0].szDeviceKey, first[0].szDeviceKey);
    EXPECT_STREQ(second[1].szDeviceKey, first[1].szDeviceKey);

    SQsDxEyeDeviceInfoEx info;
    ASSERT_EQ(m_spEnum->QueryEyeDevice(first[1].szDeviceKey, info), 0);
    EXPECT_STREQ(info.szEthDeviceIP, strB.c_str());
    EXPECT_EQ(m_spEnum->QueryEyeDevice("no-such-key", info), -79964);

    SQsDxEyeDeviceInfoEx arr[3];
    std::memset(arr, 0, sizeof(arr));
    EXPECT_EQ(m_spEnum->GetAllDeviceInfo(arr, 0), 2);
    EXPECT_EQ(arr[0].nSize, 0);
    EXPECT_EQ(m_spEnum->GetAllDeviceInfo(arr, 1), 2);
    EXPECT_STREQ(arr[0].szEthDeviceIP, strA.c_str());
    EXPECT_EQ(arr[1].nSize, 0);

    // A mask without the laser bit empties the list and asks nobody.
    a.sim.ClearRequests();
    EXPECT_TRUE(Search(0x1).empty());
    EXPECT_EQ(m_spEnum->GetAllDeviceInfo(arr, 3), 0);
    EXPECT_EQ(a.sim.GetRequestCount(), 0u);
}

TEST_F(EnumeratorDeviceList, CountsGapsGarbageAndMissingSensors)
{
    SQsLoopSensor a, b;
    ASSERT_TRUE(a.Start("SNA00001", "A"));
    ASSERT_TRUE(b.Start("SNB00002", "B"));
    const std::string strA = a.sim.GetAddress(), strB = b.sim.GetAddress();

    // Count 3 with entries 0 and 2: the gap at 1 ends the list.
    WriteList("[Global]\nDeviceCount=3\nDevice0=" + strA + "\nDevice2=" + strB + "\n");
    EXPECT_EQ(IPs(Search()), (std::vector<std::string>{strA}));

    // Garbage entries are left out without a connection; later entries still count.
    CQsLogCapture log;
    WriteList("[Global]\nDeviceCount=5\nDevice0=not-an-ip\nDevice1=300.1.1.1\nDevice2=" + strB +
              "\nDevice3=\nDevice4=" + strA + "\n");
    EXPECT_EQ(IPs(Search()), (std::vector<std::string>{strB, strA}));
    EXPECT_EQ(log.Count("is not an address", 2), 3);

    // The same sensor listed twice is found once.
    WriteList("[Global]\nDeviceCount=2\nDevice0=" + strA + "\nDevice1=" + strA + "\n");
    EXPECT_EQ(IPs(Search()), (std::vector<std::string>{strA}));

    // A listed address where no sensor listens only leaves that one out.
    std::string strGone;
    {
        CQsSimSensor gone;
        ASSERT_TRUE(gone.StartOnLoopback());
        strGone = gone.GetAddress();
    }
    log.Clear();
    WriteList("[Global]\nDeviceCount=2\nDevice0=" + strGone + "\nDevice1=" + strB + "\n");
    EXPECT_EQ(IPs(Search()), (std::vector<std::string>{strB}));
    EXPECT_TRUE(log.Contains(("Connect " + strGone + " Error").c_str(), 1));
}

TEST_F(EnumeratorDeviceList, FileWithoutGlobalOrMissingFileFindsNothing)
{
    SQsLoopSensor a;
    ASSERT_TRUE(a.Start("SNA00001", "A"));
    WriteList("DeviceCount=1\nDevice0=" + a.sim.GetAddress() + "\n");
    EXPECT_TRUE(Search().empty());
    EXPECT_EQ(a.sim.GetConnectionCount(), 0u);

    std::remove(m_strPath.c_str());
    EXPECT_TRUE(Search().empty()) << "a configured list that is gone means no search at all";
}

TEST_F(EnumeratorDeviceList, SensorWhoseInformationCannotFillARecordIsLeftOut)
{
    SQsLoopSensor a, b, c;
    ASSERT_TRUE(a.Start("SNA00001", "A"));
    ASSERT_TRUE(b.Start("SNB00002", "B"));
    ASSERT_TRUE(c.Start("SNC00003", "C"));
    // a: a 67-byte body; b: a device error; c: well.
    a.sim.SetCommandHandler(12, [](CQsSimSensor&, const SQsSimRequest&, std::vector<unsigned char>& reply) {
        reply.assign(67, 0x11);
        return 0;
    });
    b.sim.SetCommandHandler(12, [](CQsSimSensor&, const SQsSimRequest&, std::vector<unsigned char>&) { return 5; });
    WriteList("[Global]\nDeviceCount=3\nDevice0=" + a.sim.GetAddress() + "\nDevice1=" + b.sim.GetAddress() +
              "\nDevice2=" + c.sim.GetAddress() + "\n");
    EXPECT_EQ(IPs(Search()), (std::vector<std::string>{c.sim.GetAddress()}));

    const std::vector<SQsSimRequest> vecInfo = c.sim.GetRequests(12);
    ASSERT_EQ(vecInfo.size(), 1u);
    EXPECT_EQ(vecInfo[0].vecPayload, (std::vector<unsigned char>{4, 0}));
    const std::vector<SQsSimRequest> vecName = c.sim.GetRequests(1);
    ASSERT_EQ(vecName.size(), 1u);
    EXPECT_EQ(vecName[0].Word(0), 0x1000B4u);
}
