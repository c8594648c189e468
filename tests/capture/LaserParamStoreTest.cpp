// The detector's stored records and the app-parameter store they live in.
#include <gtest/gtest.h>

#include <cstring>

#include "CaptureTestUtil.h"
#include "QsUtils.h"
#include "capture/QsTessilDetectLaserParam.h"
#include "services/QsXilinxDeviceDataStore.h"

namespace {

class LaserParamStoreTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_pDevice = new CFakeAppDataDevice;
        ASSERT_TRUE(CQsXilinxDeviceDataStore::CreateInstance(m_pDevice, m_store.Receive()));
    }
    void TearDown() override
    {
        m_store.Reset();
        QsSafeRelease(&m_pDevice);
    }
    static unsigned int Primary(unsigned int nKey) { return 0x1000200u + 64 * nKey; }
    static unsigned int Backup(unsigned int nKey) { return 0x2000200u + 64 * nKey; }

    CFakeAppDataDevice* m_pDevice = nullptr;
    CQsAutoRelease<IQsDeviceAppDataStore> m_store;
};

TEST_F(LaserParamStoreTest, SlotRoundTripAndLengthRules)
{
    unsigned char arr60[60];
    for (int i = 0; i < 60; ++i)
        arr60[i] = static_cast<unsigned char>(i * 7);
    ASSERT_EQ(m_store->WriteAppParam(QsLaserAppParam::FilterInfo, arr60, 60), 0);
    unsigned char arrBack[61] = {};
    ASSERT_EQ(m_store->ReadAppParam(QsLaserAppParam::FilterInfo, arrBack, 60), 0);
    EXPECT_EQ(std::memcmp(arrBack, arr60, 60), 0);
    // The slot is {u16 length, data, CRC-16 of both}.
    EXPECT_EQ(m_pDevice->Peek(Primary(5)), 60);
    EXPECT_EQ(m_pDevice->Peek(Primary(5) + 1), 0);
    EXPECT_EQ(m_pDevice->Peek(Backup(5)), 60);

    const int nWrites = m_pDevice->m_nWrites;
    EXPECT_EQ(m_store->WriteAppParam(QsLaserAppParam::FilterInfo, arrBack, 61), -59998);
    EXPECT_EQ(m_store->ReadAppParam(QsLaserAppParam::FilterInfo, arrBack, 61), -59998);
    EXPECT_EQ(m_pDevice->m_nWrites, nWrites);

    // Another length than the stored one: -59986 (the 56/40-byte filter fallback relies on it).
    EXPECT_EQ(m_store->ReadAppParam(QsLaserAppParam::FilterInfo, arrBack, 40), -59986);
    // A slot never written reads as all 0xFF: length 0xFFFF.
    EXPECT_EQ(m_store->ReadAppParam(QsLaserAppParam::KeepFront, arrBack, 1), -59986);
    // Length 0 round trip.
    EXPECT_EQ(m_store->WriteAppParam(QsLaserAppParam::FillPoint, arrBack, 0), 0);
    EXPECT_EQ(m_store->ReadAppParam(QsLaserAppParam::FillPoint, arrBack, 0), 0);
}

TEST_F(LaserParamStoreTest, PrimaryAndBackupCases)
{
    const double dValue = 12.5;
    ASSERT_EQ(CQsTessilDetectLaserParam::Store(m_store.Get(), QsLaserAppParam::RunSpeed, dValue), 0);

    // Primary damaged (a data byte flipped), backup good: the backup's data, and the primary mended.
    m_pDevice->Poke(Primary(1) + 3, m_pDevice->Peek(Primary(1) + 3) ^ 0x40);
    double dRead = 0.0;
    EXPECT_TRUE(CQsTessilDetectLaserParam::Read(m_store.Get(), QsLaserAppParam::RunSpeed, dRead));
    EXPECT_DOUBLE_EQ(dRead, 12.5);
    for (unsigned int i = 0; i < 12; ++i)
        EXPECT_EQ(m_pDevice->Peek(Primary(1) + i), m_pDevice->Peek(Backup(1) + i));
    // Now the primary alone serves the read.
    m_pDevice->Poke(Backup(1) + 3, m_pDevice->Peek(Backup(1) + 3) ^ 0x08);
    dRead = 0.0;
    EXPECT_TRUE(CQsTessilDetectLaserParam::Read(m_store.Get(), QsLaserAppParam::RunSpeed, dRead));
    EXPECT_DOUBLE_EQ(dRead, 12.5);

    // Both damaged: the backup's code, nothing copied. The store keeps the block it read last, so
    // damage done behind its back shows to a new store (as after the device opens again).
    m_pDevice->Poke(Primary(1) + 3, m_pDevice->Peek(Primary(1) + 3) ^ 0x01);
    ASSERT_TRUE(CQsXilinxDeviceDataStore::CreateInstance(m_pDevice, m_store.Receive()));
    unsigned char arr[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    EXPECT_EQ(m_store->ReadAppParam(QsLaserAppParam::RunSpeed, arr, 8), -59987);
    EXPECT_EQ(arr[0], 1);
    m_pDevice->Poke(Backup(1), 9); // wrong length in the backup
    EXPECT_EQ(m_store->ReadAppParam(QsLaserAppParam::RunSpeed, arr, 8), -59986);

    // A failing primary write leaves the backup as it was.
    m_pDevice->m_nFailWrites = 1;
    const double dOther = 3.0;
    EXPECT_EQ(CQsTessilDetectLaserParam::Store(m_store.Get(), QsLaserAppParam::FixedStep, dOther), -69993);
    EXPECT_EQ(m_pDevice->Peek(Backup(4)), 0xFF);
}

TEST(LaserParamRecordTest, FilterForms)
{
    SQsLaserFilterInfo info;
    info.dYRange[0] = -1.0;
    info.dYRange[1] = 2.0;
    info.dZRange[0] = -3.0;
    info.dZRange[1] = 4.0;
    info.dXRange[0] = -5.0;
    info.dXRange[1] = 6.0;
    info.nFlags = 0x211;
    unsigned char arr40[40];
    CQsTessilDetectLaserParam::PackFilterInfo(info, arr40);
    double d = 0.0;
    std::memcpy(&d, arr40 + 8, 8);
    EXPECT_DOUBLE_EQ(d, 2.0);
    std::memcpy(&d, arr40 + 16, 8);
    EXPECT_DOUBLE_EQ(d, -3.0);
    uint32_t n = 0;
    std::memcpy(&n, arr40 + 32, 4);
    EXPECT_EQ(n, 0x211u);

    SQsLaserFilterInfo back;
    EXPECT_TRUE(CQsTessilDetectLaserParam::UnpackFilterInfo(arr40, 40, back));
    EXPECT_DOUBLE_EQ(back.dXRange[1], 0.0); // X is not in the 40-byte form
    unsigned char arr56[56];
    std::memcpy(arr56, arr40, 40);
    std::memcpy(arr56 + 40, info.dXRange, 16);
    EXPECT_TRUE(CQsTessilDetectLaserParam::UnpackFilterInfo(arr56, 56, back));
    EXPECT_DOUBLE_EQ(back.dXRange[0], -5.0);
    EXPECT_DOUBLE_EQ(back.dZRange[1], 4.0);
    EXPECT_FALSE(CQsTessilDetectLaserParam::UnpackFilterInfo(arr56, 48, back));
    EXPECT_FALSE(CQsTessilDetectLaserParam::UnpackFilterInfo(nullptr, 40, back));
}

TEST(LaserParamRecordTest, ReferenceLineArea)
{
    SQsReferenceLaserLine line{};
    for (int i = 0; i < 13; ++i)
        line.arrValue[i] = i * 1.25 - 3.0;
    unsigned char arr[108];
    CQsTessilDetectLaserParam::PackReferenceLine(line, arr);
    EXPECT_EQ(arr[104], QsVerifyUtils::CalcXOR(arr, 104));
    EXPECT_EQ(arr[105], 1);
    EXPECT_EQ(arr[107], 1);
    SQsReferenceLaserLine back{};
    EXPECT_TRUE(CQsTessilDetectLaserParam::UnpackReferenceLine(arr, 108, back));
    EXPECT_EQ(std::memcmp(&back, &line, 104), 0);
    EXPECT_TRUE(CQsTessilDetectLaserParam::UnpackReferenceLine(arr, 105, back));
    EXPECT_FALSE(CQsTessilDetectLaserParam::UnpackReferenceLine(arr, 104, back));
    arr[3] ^= 0x10;
    EXPECT_FALSE(CQsTessilDetectLaserParam::UnpackReferenceLine(arr, 108, back));
    CQsTessilDetectLaserParam::PackClearedReferenceLine(arr);
    for (unsigned char by : arr)
        EXPECT_EQ(by, 1);
    // 104 bytes of 0x01 XOR to 0, not 0x01: a cleared area is not a line.
    EXPECT_FALSE(CQsTessilDetectLaserParam::UnpackReferenceLine(arr, 108, back));
}

TEST_F(LaserParamStoreTest, LoadRestoresAndMendsOutOfRangeItems)
{
    using P = CQsTessilDetectLaserParam;
    P::Store(m_store.Get(), QsLaserAppParam::RunDirection, int32_t(1));
    P::Store(m_store.Get(), QsLaserAppParam::ProcMode, int32_t(3));
    P::Store(m_store.Get(), QsLaserAppParam::RunSpeed, -100.0);
    P::Store(m_store.Get(), QsLaserAppParam::CaptureDistance, 250.0);
    P::Store(m_store.Get(), QsLaserAppParam::EncoderResolution, uint32_t(2048));
    P::Store(m_store.Get(), QsLaserAppParam::FixedStep, -0.5);
    SQsLaserFilterInfo info;
    info.dYRange[1] = 9.0;
    info.dXRange[0] = -7.0;
    info.nFlags = 0x101;
    ASSERT_EQ(P::StoreFilterInfo(m_store.Get(), info), 0);
    P::Store(m_store.Get(), QsLaserAppParam::FillPoint, uint8_t(1));
    P::Store(m_store.Get(), QsLaserAppParam::KeepFront, uint8_t(0));
    P::Store(m_store.Get(), QsLaserAppParam::PointStep, uint32_t(480));
    P::Store(m_store.Get(), QsLaserAppParam::OutputLineNumber, uint32_t(10001));

    SQsTessilDetectLaserStored stored;
    P::Load(m_store.Get(), 480, stored);
    EXPECT_EQ(stored.eRunDirection, keObjRunDirect_Reverse);
    EXPECT_EQ(stored.eProcMode, kePointCloudProc_FixedStep);
    EXPECT_DOUBLE_EQ(stored.dRunSpeed, -100.0);
    EXPECT_DOUBLE_EQ(stored.dCaptureDistance, 250.0);
    EXPECT_TRUE(stored.bResolution);
    EXPECT_EQ(stored.nResolution, 2048u);
    EXPECT_FALSE(stored.bRollerRadius); // never written: not handed to the suite
    EXPECT_FALSE(stored.bParamType);
    EXPECT_DOUBLE_EQ(stored.dFixedStep, -0.5);
    ASSERT_TRUE(stored.bFilter);
    EXPECT_DOUBLE_EQ(stored.filter.dYRange[1], 9.0);
    EXPECT_DOUBLE_EQ(stored.filter.dXRange[0], -7.0); // from key 22
    EXPECT_EQ(stored.filter.nFlags, 0x101u);
    EXPECT_EQ(stored.bFillPoint, 1);
    EXPECT_EQ(stored.bKeepFront, 0);
    // A point step equal to the image height and a line number above 10000 come back as 1, written back.
    EXPECT_EQ(stored.nPointStep, 1u);
    EXPECT_EQ(stored.nOutputLineNumber, 1u);
    uint32_t nRead = 0;
    EXPECT_TRUE(P::Read(m_store.Get(), QsLaserAppParam::PointStep, nRead));
    EXPECT_EQ(nRead, 1u);
    EXPECT_TRUE(P::Read(m_store.Get(), QsLaserAppParam::OutputLineNumber, nRead));
    EXPECT_EQ(nRead, 1u);

    // The 56-byte form needs no key 22; 10000 lines stay.
    unsigned char arr56[56] = {};
    const double dX[2] = {-1.0, 1.0};
    std::memcpy(arr56 + 40, dX, 16);
    ASSERT_EQ(m_store->WriteAppParam(QsLaserAppParam::FilterInfo, arr56, 56), 0);
    P::Store(m_store.Get(), QsLaserAppParam::FilterXRange, dX); // would say the same; make it differ
    const double dOther[2] = {-50.0, 50.0};
    P::Store(m_store.Get(), QsLaserAppParam::FilterXRange, dOther);
    P::Store(m_store.Get(), QsLaserAppParam::OutputLineNumber, uint32_t(10000));
    SQsTessilDetectLaserStored second;
    P::Load(m_store.Get(), 480, second);
    EXPECT_DOUBLE_EQ(second.filter.dXRange[0], -1.0);
    EXPECT_EQ(second.nOutputLineNumber, 10000u);
}

TEST_F(LaserParamStoreTest, LoadWithNothingStoredKeepsTheInitialValues)
{
    SQsTessilDetectLaserStored stored;
    stored.dRunSpeed = 3.0;
    stored.nPointStep = 2;
    CQsTessilDetectLaserParam::Load(m_store.Get(), 480, stored);
    EXPECT_DOUBLE_EQ(stored.dRunSpeed, 3.0);
    EXPECT_EQ(stored.nPointStep, 2u);
    EXPECT_FALSE(stored.bFilter);
    EXPECT_EQ(stored.eProcMode, kePointCloudProc_Time);
}

} // namespace
