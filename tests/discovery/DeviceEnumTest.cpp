// The application's device enumerator over stand-in enumerators of both families.
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/QsDeviceEnum.h"
#include "link/QsNetWorkUtils.h"

namespace {

template <class T>
void SetHead(T& rec, int nSize, int nType, const char* pszKey, const char* pszIP)
{
    std::memset(&rec, 0, sizeof(rec));
    rec.nSize = nSize;
    rec.nDeviceType = nType;
    std::strncpy(rec.szDeviceKey, pszKey, sizeof(rec.szDeviceKey) - 1);
    std::strncpy(rec.szDeviceIP, pszIP, sizeof(rec.szDeviceIP) - 1);
    rec.bValid = 1;
}

class CQsFakeBivane : public IQsBivaneDeviceEnumrator
{
public:
    std::vector<SQsDxBivaneDeviceInfoEx> vecRecords;
    int nFailIndex = -1;
    int nSearches = 0;
    int nReads = 0;

    int SearchDevice() override { return ++nSearches, 0; }
    int GetDeviceCount() override { return static_cast<int>(vecRecords.size()); }
    bool GetDeviceInfo(int nIndex, SQsDxBivaneDeviceInfoEx* pInfo) override
    {
        ++nReads;
        if (nIndex == nFailIndex || nIndex < 0 || nIndex >= GetDeviceCount()) return false;
        *pInfo = vecRecords[static_cast<size_t>(nIndex)];
        return true;
    }
};

class CQsFakeEye : public IQsEyeDeviceEnumrator
{
public:
    std::vector<SQsDxEyeDeviceInfoEx> vecRecords;
    std::vector<unsigned int> vecMasks;
    std::vector<std::string> vecQueried;
    int nUpdates = 0;

    int EnumEyeDevice(unsigned int nMask) override { return vecMasks.push_back(nMask), 0; }
    void GetAllDeviceInfo(std::vector<SQsDxEyeDeviceInfoEx>& vec) override { vec = vecRecords; }
    int GetAllDeviceInfo(SQsDxEyeDeviceInfoEx*, int) override { return static_cast<int>(vecRecords.size()); }
    int QueryEyeDevice(const char* pszKey, SQsDxEyeDeviceInfoEx& info) override
    {
        vecQueried.push_back(pszKey);
        for (const SQsDxEyeDeviceInfoEx& rec : vecRecords) {
            if (std::strcmp(rec.szDeviceKey, pszKey) == 0) return info = rec, 0;
        }
        return -79964;
    }
    int UpdateEthInfo(const char*, const unsigned char*) override { return ++nUpdates, 0; }
    int ReFindUnknownInfo(SQsDxEyeDeviceInfoEx&) override { return 0; }
    bool SearchDeviceInfo(const char*, char*, SQsDxEyeDeviceInfoEx&) override { return true; }
};

SQsDxEyeDeviceInfoEx Laser(const char* pszKey, const char* pszIP, uint32_t nUDPFilter)
{
    SQsDxEyeDeviceInfoEx rec;
    SetHead(rec, 1084, 4, pszKey, pszIP);
    rec.nUDPFilter = nUDPFilter;
    return rec;
}

SQsDxBivaneDeviceInfoEx Bivane(const char* pszKey)
{
    SQsDxBivaneDeviceInfoEx rec;
    SetHead(rec, 736, 1, pszKey, "10.1.1.1");
    rec.byPluginData[0] = 0x77;
    return rec;
}

/** What a search that finds nothing returns on this host. */
int EmptySearchResult()
{
    std::vector<SQsNetCardInfo> vecCards;
    QsNetWorkUtils::QueryAllNetworkInfo(vecCards);
    for (const SQsNetCardInfo& card : vecCards) {
        if (card.nLinkSpeed != QS_NETCARD_SPEED_UNKNOWN && card.nLinkSpeed <= 100) return -69987;
    }
    return 0;
}

class DeviceEnum : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_pBivane = new CQsFakeBivane();
        m_pEye = new CQsFakeEye();
        ASSERT_TRUE(CQsDeviceEnum::CreateInstance(m_pBivane, m_pEye, m_spEnum.Receive()));
    }
    void TearDown() override
    {
        m_spEnum.Reset();
        EXPECT_EQ(m_pBivane->GetRefCount(), 1u) << "the enumerator released its references";
        EXPECT_EQ(m_pEye->GetRefCount(), 1u);
        QsSafeRelease(&m_pBivane);
        QsSafeRelease(&m_pEye);
    }
    std::vector<SQsDxBivaneInfo> Found()
    {
        std::vector<SQsDxBivaneInfo> vec;
        m_spEnum->GetAllDevice(vec);
        return vec;
    }

    CQsFakeBivane* m_pBivane = nullptr;
    CQsFakeEye* m_pEye = nullptr;
    CQsAutoRelease<CQsDeviceEnum> m_spEnum;
};

} // namespace

TEST_F(DeviceEnum, MaskSelectsTheFamiliesAndKeepsThe492ByteHeads)
{
    m_pBivane->vecRecords = {Bivane("B0"), Bivane("B1"), Bivane("B2")};
    m_pBivane->nFailIndex = 1; // a record the plug-in cannot hand out is not listed
    m_pEye->vecRecords = {Laser("L0", "127.0.0.2", 1)};

    EXPECT_EQ(m_spEnum->SearchDevice(0x11), 0);
    const std::vector<SQsDxBivaneInfo> vec = Found();
    ASSERT_EQ(vec.size(), 3u);
    EXPECT_STREQ(vec[0].szDeviceKey, "B0");
    EXPECT_EQ(vec[0].nSize, 736);
    EXPECT_EQ(vec[0].nDeviceType, 1);
    EXPECT_STREQ(vec[1].szDeviceKey, "B2");
    EXPECT_STREQ(vec[2].szDeviceKey, "L0");
    EXPECT_EQ(vec[2].nSize, 1084);
    EXPECT_EQ(m_pEye->vecMasks, (std::vector<unsigned int>{0x11}));

    EXPECT_EQ(m_spEnum->SearchDevice(0x1), 0);
    EXPECT_EQ(Found().size(), 2u);
    EXPECT_EQ(m_pEye->vecMasks.size(), 1u) << "the laser enumerator is asked only with bit 0x10";

    EXPECT_EQ(m_spEnum->SearchDevice(0x10), 0);
    EXPECT_EQ(Found().size(), 1u);
    EXPECT_EQ(m_pBivane->nSearches, 2);

    EXPECT_EQ(m_spEnum->SearchDevice(0x2), EmptySearchResult());
    EXPECT_TRUE(Found().empty()) << "other bits select nothing, and the list is emptied";
    std::vector<SQsDxBivaneInfo> vecOut(3);
    EXPECT_FALSE(m_spEnum->GetAllDevice(vecOut));
    EXPECT_TRUE(vecOut.empty());
}

TEST_F(DeviceEnum, UDPFilterFlagFollowsTheLastLaserSearch)
{
    m_pEye->vecRecords = {Laser("L0", "127.0.0.2", 1), Laser("L1", "127.0.0.3", 0), Laser("L2", "127.0.0.4", 1)};
    EXPECT_TRUE(m_spEnum->IsSupportUDPFilter());
    EXPECT_EQ(m_spEnum->SearchDevice(0x10), 0);
    EXPECT_EQ(Found().size(), 3u);
    EXPECT_FALSE(m_spEnum->IsSupportUDPFilter());

    m_pEye->vecRecords = {};
    m_spEnum->SearchDevice(0x1);
    EXPECT_FALSE(m_spEnum->IsSupportUDPFilter()) << "only a laser search changes it";
    m_spEnum->SearchDevice(0x10);
    EXPECT_TRUE(m_spEnum->IsSupportUDPFilter());
}

TEST_F(DeviceEnum, CreateDeviceTakesTheCurrentRecordOfAFoundSensorOnly)
{
    m_pEye->vecRecords = {Laser("L0", "127.0.0.2", 1)};
    m_pBivane->vecRecords = {Bivane("B0")};
    ASSERT_EQ(m_spEnum->SearchDevice(0x11), 0);

    CQsAutoRelease<IQsRandomMemBlockPool> spMemPool;
    ASSERT_TRUE(QsCreateRandomMemPool(10.0, spMemPool.Receive()));
    CQsAutoRelease<IQsSurfacePool> spSurfacePool;
    ASSERT_TRUE(QsCreateSurfacePool(spMemPool.Get(), spSurfacePool.Receive()));

    struct SQsCase
    {
        const char* pszName;
        int nSize;
        int nType;
        const char* pszKey;
        const char* pszMadeFromIP; // null: nothing is made
        size_t nEyeQueries;        // QueryEyeDevice calls the case makes
        int nBivaneReads;          // binocular record reads the case makes
    };
    const SQsCase arrCases[] = {
        {"found laser, 492 bytes: the enumerator's record", 492, 4, "L0", "127.0.0.2", 1, 0},
        {"found laser, full record: still the enumerator's", 1084, 4, "L0", "127.0.0.2", 1, 0},
        {"unknown laser, 492 bytes: nothing", 492, 4, "L9", nullptr, 0, 0},
        {"unknown laser, full record: the caller's copy", 1084, 4, "L9", "127.0.0.9", 0, 0},
        // No binocular plug-in in this build: the record is looked up, nothing is made.
        {"found binocular: its extended record", 492, 1, "B0", nullptr, 0, 1},
        {"unknown binocular, 492 bytes: nothing", 492, 1, "B9", nullptr, 0, 0},
        {"unknown other type: nothing", 1084, 3, "X9", nullptr, 0, 0},
    };
    for (const SQsCase& c : arrCases) {
        SQsDxEyeDeviceInfoEx rec;
        SetHead(rec, c.nSize, c.nType, c.pszKey, "127.0.0.9");
        m_pEye->vecQueried.clear();
        m_pBivane->nReads = 0;
        SQsCreateDeviceParam param;
        param.pInfo = reinterpret_cast<const SQsDxBivaneInfo*>(&rec);
        param.pMemPool = spMemPool.Get();
        param.pSurfacePool = spSurfacePool.Get();
        CQsAutoRelease<IQsDevice> spDevice;
        EXPECT_EQ(m_spEnum->CreateDevice(param, spDevice.Receive()), c.pszMadeFromIP != nullptr) << c.pszName;
        EXPECT_EQ(spDevice.Get() != nullptr, c.pszMadeFromIP != nullptr) << c.pszName;
        if (spDevice && c.pszMadeFromIP != nullptr) {
            const auto* pInfo = static_cast<const SQsDxEyeDeviceInfoEx*>(spDevice->GetDeviceInfo());
            ASSERT_NE(pInfo, nullptr) << c.pszName;
            EXPECT_STREQ(pInfo->szDeviceIP, c.pszMadeFromIP) << c.pszName;
        }
        EXPECT_EQ(m_pEye->vecQueried.size(), c.nEyeQueries) << c.pszName;
        EXPECT_EQ(m_pBivane->nReads, c.nBivaneReads) << c.pszName;
    }

    SQsCreateDeviceParam empty;
    IQsDevice* pDevice = nullptr;
    EXPECT_FALSE(m_spEnum->CreateDevice(empty, &pDevice));
}

TEST_F(DeviceEnum, KeysQueriesAndForwarding)
{
    m_pEye->vecRecords = {Laser("L0", "127.0.0.2", 1)};
    ASSERT_EQ(m_spEnum->SearchDevice(0x10), 0);
    SQsDxBivaneInfo probe;
    SetHead(probe, 492, 4, "L0", "0.0.0.0");
    EXPECT_TRUE(m_spEnum->HasDevice(probe));
    SetHead(probe, 492, 4, "L1", "127.0.0.2");
    EXPECT_FALSE(m_spEnum->HasDevice(probe)) << "the key, not the address, names a device";

    SQsDxEyeDeviceInfoEx info;
    EXPECT_EQ(m_spEnum->QueryEyeDevice("L0", info), 0);
    EXPECT_STREQ(info.szDeviceIP, "127.0.0.2");
    EXPECT_EQ(m_spEnum->QueryEyeDevice("L1", info), -79964);
    const unsigned char byEther[4] = {1, 2, 3, 4};
    EXPECT_TRUE(m_spEnum->UpdateEtherInfo("L0", byEther));
    EXPECT_EQ(m_pEye->nUpdates, 1);
}

TEST(DeviceEnumWithoutEnumerators, NothingToAskIsNeverSuccess)
{
    CQsAutoRelease<CQsDeviceEnum> spEnum;
    ASSERT_TRUE(CQsDeviceEnum::CreateInstance(static_cast<IQsBivaneDeviceEnumrator*>(nullptr), nullptr,
                                              spEnum.Receive()));
    SQsDxEyeDeviceInfoEx info;
    char szIP[16] = "127.0.0.2";
    EXPECT_EQ(spEnum->QueryEyeDevice("k", info), -80000);
    EXPECT_FALSE(spEnum->SearchDeviceInfo("k", szIP, info));
    EXPECT_TRUE(spEnum->UpdateEtherInfo("k", nullptr));
    EXPECT_EQ(spEnum->SearchDevice(0x11), EmptySearchResult());
    EXPECT_FALSE(CQsDeviceEnum::CreateInstance(static_cast<IQsBivaneDeviceEnumrator*>(nullptr), nullptr, nullptr));
}
