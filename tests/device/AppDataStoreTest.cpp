// The app-parameter store over the simulated sensor's app-data window: slots, backup, mending.
#include "tests/device/DeviceSimFixture.h"

#include "services/QsDeviceAppDataStore.h"
#include "services/QsXilinxDeviceDataStore.h"

namespace {

class CQsAppDataStoreTest : public CQsDeviceSimFixture
{
protected:
    void SetUp() override
    {
        CQsDeviceSimFixture::SetUp();
        StartSensor();
        ASSERT_EQ(OpenDevice(), 0);
        ASSERT_EQ(m_pDevice->QueryAppDataStore(&m_pStore), 0);
    }
    void TearDown() override
    {
        QsSafeRelease(&m_pStore);
        CQsDeviceSimFixture::TearDown();
    }
    static uint32_t Area(unsigned int nBase, unsigned int nItem) { return nBase + 64u * nItem - 0x40000000u; }

    IQsDeviceAppDataStore* m_pStore = nullptr;
};

TEST_F(CQsAppDataStoreTest, WritesBothSlotsAndReadsBack)
{
    const unsigned char arrData[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    ASSERT_EQ(m_pStore->WriteAppParam(keDeviceAppData_ROIOffsetAngle, arrData, sizeof(arrData)), 0);
    const std::vector<unsigned char> vecPrimary =
        m_sim.Store().GetArea(Area(CQsXilinxDeviceDataStore::s_nPrimaryBase, 19));
    ASSERT_EQ(vecPrimary.size(), 12u);
    EXPECT_EQ(vecPrimary, m_sim.Store().GetArea(Area(CQsXilinxDeviceDataStore::s_nBackupBase, 19)));
    EXPECT_EQ(vecPrimary[0], 8); // the length word
    unsigned char arrBack[8] = {};
    ASSERT_EQ(m_pStore->ReadAppParam(keDeviceAppData_ROIOffsetAngle, arrBack, sizeof(arrBack)), 0);
    EXPECT_EQ(std::memcmp(arrBack, arrData, 8), 0);
    // Another length than stored is refused.
    EXPECT_EQ(m_pStore->ReadAppParam(keDeviceAppData_ROIOffsetAngle, arrBack, 4), -59986);
    EXPECT_EQ(m_pStore->WriteAppParam(keDeviceAppData_TrackingScan, arrBack, 61), -59998);
}

TEST_F(CQsAppDataStoreTest, BrokenPrimaryIsReadFromTheBackupAndMended)
{
    const unsigned char arrData[4] = {9, 8, 7, 6};
    ASSERT_EQ(m_pStore->WriteAppParam(keDeviceAppData_LeftEyeOrigin, arrData, 4), 0);
    const uint32_t nPrimary = Area(CQsXilinxDeviceDataStore::s_nPrimaryBase, 28);
    std::vector<unsigned char> vecBroken = m_sim.Store().GetArea(nPrimary);
    vecBroken[3] ^= 0xFF; // CRC no longer matches
    m_sim.Store().SetArea(nPrimary, vecBroken);
    unsigned char arrBack[4] = {};
    ASSERT_EQ(m_pStore->ReadAppParam(keDeviceAppData_LeftEyeOrigin, arrBack, 4), 0);
    EXPECT_EQ(std::memcmp(arrBack, arrData, 4), 0);
    EXPECT_EQ(m_sim.Store().GetArea(nPrimary), m_sim.Store().GetArea(Area(CQsXilinxDeviceDataStore::s_nBackupBase, 28)));
    // Both broken: the backup's failure.
    vecBroken = m_sim.Store().GetArea(nPrimary);
    vecBroken[3] ^= 0xFF;
    m_sim.Store().SetArea(nPrimary, vecBroken);
    m_sim.Store().SetArea(Area(CQsXilinxDeviceDataStore::s_nBackupBase, 28), vecBroken);
    EXPECT_EQ(m_pStore->ReadAppParam(keDeviceAppData_LeftEyeOrigin, arrBack, 4), -59987);
}

} // namespace
