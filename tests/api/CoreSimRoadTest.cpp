// The core functions on a real device object over loopback against the
// simulated sensor: open by record, records and version, status when the
// link drops, close, shut-down.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <mutex>
#include <vector>

#include "core/QsCoreStandIns.h"
#include "common/QsSimDeviceRecord.h"
#include "sim/QsSimDeviceProfile.h"
#include "sim/QsSimDiscovery.h"
#include "sim/QsSimSensor.h"

#include "QsGlobalSetting.h"
#include "QsUtils.h"

namespace {

struct SQsExStatusLog
{
    std::mutex mutex;
    std::vector<int> vecStatus;
    static void On(EQsDeviceWorkStatus eStatus, void*, unsigned int, void* pUser)
    {
        auto* p = static_cast<SQsExStatusLog*>(pUser);
        std::lock_guard<std::mutex> lock(p->mutex);
        p->vecStatus.push_back(eStatus);
    }
    int Count(int nStatus)
    {
        std::lock_guard<std::mutex> lock(mutex);
        int n = 0;
        for (int s : vecStatus) n += s == nStatus ? 1 : 0;
        return n;
    }
};

class CQsCoreSimRoadTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_profile.Install(m_sim);
        ASSERT_TRUE(m_sim.StartOnLoopback());
        m_info = QsSimDeviceRecord(m_sim.GetAddress(), "sim-road-key");
        const int arrInit[1] = {0};
        ASSERT_EQ(QsDx_Init(arrInit), 0);
    }
    void TearDown() override
    {
        QsDx_Destroy();
        m_sim.Stop();
        __atomic_store_n(&QsGlobalSetting::GetSetting()->bOnlineCheck, 0, __ATOMIC_RELAXED);
    }

    CQsSimSensor m_sim;
    CQsSimDeviceProfile m_profile;
    SQsDxEyeDeviceInfoEx m_info;
};

TEST_F(CQsCoreSimRoadTest, OpenReadRecordsSeeTheLinkDropAndClose)
{
    SQsDxOpenDeviceParam param;
    param.nResolution = 1;
    int nErr = 1;
    // A full record of a sensor the last search did not find still opens it.
    void* hDevice = QsDx_OpenDevice(reinterpret_cast<const SQsDxBivaneInfo*>(&m_info), &param, &nErr);
    ASSERT_NE(hDevice, nullptr) << nErr;
    EXPECT_EQ(nErr, 0);
    ASSERT_TRUE(m_sim.WaitForConnections(1, 2000));

    SQsDxEyeDeviceInfoEx record;
    std::memset(&record, 0, sizeof(record));
    record.nSize = QSDX_EYE_INFO_EX_SIZE;
    ASSERT_EQ(QsDx_GetDeviceInfo(hDevice, reinterpret_cast<int*>(&record)), 0);
    EXPECT_EQ(record.nSize, QSDX_EYE_INFO_EX_SIZE);
    EXPECT_STREQ(record.szDeviceKey, "sim-road-key");

    SQsDxVersionInfo version;
    ASSERT_EQ(QsDx_GetVersion(hDevice, &version), 0);
    EXPECT_STREQ(version.szVersion[0], "3.6.20.116");
    EXPECT_NE(version.nValidFlags & 1u, 0u);

    int nCount = 0;
    ASSERT_EQ(QsDx_GetAllOpenDevice(nullptr, &nCount), 0);
    EXPECT_EQ(nCount, 1);

    SQsExStatusLog status;
    ASSERT_EQ(QsDx_SetDeviceStatusNotifyEx(hDevice, &SQsExStatusLog::On, &status), 0);
    m_sim.DropConnections();
    ASSERT_TRUE(QsWaitUntil([&] { return status.Count(QSDX_STATUS_OFFLINE) >= 1; }, 5000));

    EXPECT_EQ(QsDx_CloseDevice(hDevice), 0);
    ASSERT_EQ(QsDx_GetAllOpenDevice(nullptr, &nCount), 0);
    EXPECT_EQ(nCount, 0);
    EXPECT_EQ(QsDx_CloseDevice(hDevice), -79995); // the handle is gone
}

TEST_F(CQsCoreSimRoadTest, DestroyClosesADeviceTheCallerLeftOpen)
{
    int nErr = 1;
    void* hDevice = QsDx_OpenDevice(reinterpret_cast<const SQsDxBivaneInfo*>(&m_info), nullptr, &nErr);
    ASSERT_NE(hDevice, nullptr) << nErr;
    ASSERT_TRUE(m_sim.WaitForConnections(1, 2000));
    const int nThreads = QsKernel::GetRunningThreadCount();
    EXPECT_GT(nThreads, 2); // the application's workers and the device's
    QsDx_Destroy();
    EXPECT_TRUE(QsWaitUntil([&] { return m_sim.GetConnectionCount() == 0; }, 3000));
    EXPECT_EQ(QsSDKAppHelper::GetApp(), nullptr);
}

/** The search road of the exported functions: a device list names the sensor (TCP only, no broadcast). */
TEST(CoreSimSearchRoad, SearchCopyOpenByTheFoundRecordAndClose)
{
    CQsSimSensor sim;
    CQsSimDeviceProfile profile;
    profile.Install(sim);
    ASSERT_TRUE(sim.StartOnLoopback());
    SQsSimDeviceIdentity identity;
    inet_pton(AF_INET, sim.GetAddress().c_str(), identity.byIP);
    std::memcpy(identity.byDeviceID, "SNCORE01", 8);
    identity.strName = "Core Road";
    CQsSimDiscovery::InstallDeviceInfo(sim, identity);

    // The list file is read from the current directory: a directory of this test's own.
    char szOld[4096] = {};
    ASSERT_NE(::getcwd(szOld, sizeof(szOld)), nullptr);
    char szDir[] = "/tmp/qsdx-core-road-XXXXXX";
    ASSERT_NE(::mkdtemp(szDir), nullptr);
    ASSERT_EQ(::chdir(szDir), 0);
    const std::string strList = "[Global]\nDeviceCount=1\nDevice0=" + sim.GetAddress() + "\n";
    const std::string strPath = QsFilesUtils::MakeCurDirFileName("DeviceList", "ini");
    ASSERT_EQ(QsFilesUtils::WriteFile(strPath.c_str(), strList.data(), strList.size()), 0);

    const int arrInit[1] = {0};
    ASSERT_EQ(QsDx_Init(arrInit), 0);
    EXPECT_EQ(QsDx_ResearchDevice(0x10), 0);
    int nCount = 0;
    ASSERT_EQ(QsDx_GetBivaneDeviceInfo(nullptr, &nCount), 0);
    ASSERT_EQ(nCount, 1);
    SQsDxBivaneInfo arrFound[2];
    std::memset(arrFound, 0xEE, sizeof(arrFound));
    nCount = 2;
    ASSERT_EQ(QsDx_GetBivaneDeviceInfo(arrFound, &nCount), 0);
    EXPECT_EQ(nCount, 1);
    EXPECT_STREQ(arrFound[0].szDeviceName, "Core Road");
    EXPECT_EQ(arrFound[0].nSize, QSDX_BIVANE_INFO_SIZE);             // a 492-byte copy says so
    EXPECT_EQ(arrFound[1].nSize, static_cast<int32_t>(0xEEEEEEEE)); // one found, one written

    // The 492-byte found record opens the device from the enumerator's full record.
    int nErr = 1;
    void* hDevice = QsDx_OpenDevice(&arrFound[0], nullptr, &nErr);
    ASSERT_NE(hDevice, nullptr) << nErr;
    SQsDxEyeDeviceInfoEx record;
    record.nSize = QSDX_EYE_INFO_EX_SIZE;
    ASSERT_EQ(QsDx_GetDeviceInfo(hDevice, reinterpret_cast<int*>(&record)), 0);
    EXPECT_STREQ(record.szDeviceKey, arrFound[0].szDeviceKey);
    EXPECT_STREQ(record.szEthDeviceIP, sim.GetAddress().c_str());
    EXPECT_EQ(QsDx_CloseDevice(hDevice), 0);

    // Once the sensor is gone from the found list, its 492-byte copy (held in exactly that
    // much memory) opens nothing, and nothing past the copy is read.
    sim.Stop();
    EXPECT_EQ(QsDx_ResearchDevice(0x10), 0);
    std::vector<SQsDxBivaneInfo> vecCopy(1, arrFound[0]);
    nErr = 0;
    EXPECT_EQ(QsDx_OpenDevice(vecCopy.data(), nullptr, &nErr), nullptr);
    EXPECT_NE(nErr, 0);
    QsDx_Destroy();

    std::remove(strPath.c_str());
    EXPECT_EQ(::chdir(szOld), 0);
    ::rmdir(szDir);
    QsGlobalSetting::SetDeviceList(nullptr);
    sim.Stop();
}

} // namespace
