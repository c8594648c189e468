// The product data of a sensor's custom-data area: the library head, the
// multi-device block and the reader and writer over a device held in memory.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>

#include "QsDxSDK.h"
#include "QsUtils.h"
#include "services/QsEyeAlgoRecordUtils.h"
#include "services/QsEyeProductDataReader.h"
#include "services/QsEyeProductDataWriter.h"

namespace {

using namespace QsEyeAlgoRecordUtils;

/** A laser sensor whose custom-data area is a byte map (blank reads as zeros). */
class CAreaDevice : public IQsEyeDevice
{
public:
    int GetDeviceType() override { return QS_DEVICE_ORDANE; }
    int ReadCustomData(unsigned int nOffset, unsigned char* pData, unsigned int nLength) override
    {
        ++m_nReads;
        for (unsigned int i = 0; i < nLength; ++i) {
            auto it = m_mapBytes.find(uint64_t(nOffset) + i);
            pData[i] = it != m_mapBytes.end() ? it->second : 0;
        }
        return 0;
    }
    int WriteCustomData(unsigned int nOffset, const unsigned char* pData, unsigned int nLength) override
    {
        ++m_nWrites;
        for (unsigned int i = 0; i < nLength; ++i)
            m_mapBytes[uint64_t(nOffset) + i] = pData[i];
        return 0;
    }
    void QueryAlgoDataRange(unsigned int& nFirst, unsigned int& nEnd) override
    {
        nFirst = 65;
        nEnd = 131072;
    }
    unsigned char At(uint64_t n) const
    {
        auto it = m_mapBytes.find(n);
        return it != m_mapBytes.end() ? it->second : 0;
    }
    std::map<uint64_t, unsigned char> m_mapBytes;
    int m_nReads = 0;
    int m_nWrites = 0;
};

class ProductDataTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(CQsEyeProductDataReader::CreateInstance(&m_pReader));
        ASSERT_TRUE(CQsEyeProductDataWriter::CreateInstance(&m_pWriter));
        ASSERT_EQ(m_pReader->AttachDevice(m_pDevice), 0);
        ASSERT_EQ(m_pWriter->AttachDevice(m_pDevice), 0);
    }
    void TearDown() override
    {
        m_pReader->DetachDevice();
        m_pWriter->DetachDevice();
        QsSafeRelease(&m_pReader);
        QsSafeRelease(&m_pWriter);
        QsSafeRelease(&m_pDevice);
    }
    CAreaDevice* m_pDevice = new CAreaDevice;
    IQsEyeProductDataReader* m_pReader = nullptr;
    IQsEyeProductDataWriter* m_pWriter = nullptr;
};

TEST_F(ProductDataTest, BlankBlockGivesTheFallBacks)
{
    double m[3][4] = {};
    EXPECT_EQ(m_pReader->GetMultiDeviceIdx(m), -1);
    double r[2] = {};
    EXPECT_EQ(m_pReader->ReadMultiDeviceYRange(r), 0);
    EXPECT_EQ(r[0], -999999999999.0);
    EXPECT_EQ(r[1], 999999999999.0);
    int nOrder = 42;
    EXPECT_EQ(m_pReader->ReadMultiDeviceOrder(nOrder), 0);
    EXPECT_EQ(nOrder, 42);
}

TEST_F(ProductDataTest, MultiDeviceRecordAndOrderRoundTripAndKeepEachOther)
{
    for (uint64_t i = s_nMulDevOffset + s_nLabelAt; i < s_nMulDevOffset + s_nBlockSize; ++i)
        m_pDevice->m_mapBytes[i] = 0xAB;
    double m[3][4] = {{1, 0, 0, 0}, {0, -1, 0, 250.5}, {0, 0, 1, 3}};
    const double r[2] = {-10.0, 300.0};
    ASSERT_EQ(m_pWriter->WriteMulDevData(2, m, r), 0);
    // 39 tag + 1 version + 4 index + 96 matrix + 24 offsets + 16 range = 180, tail tag up to 219.
    EXPECT_EQ(m_pDevice->At(s_nMulDevOffset + 180), '{');
    EXPECT_EQ(m_pDevice->At(s_nMulDevOffset + 218), 0);
    EXPECT_EQ(m_pDevice->At(s_nMulDevOffset + 219), 0); // padding of the block write
    EXPECT_EQ(m_pDevice->At(s_nMulDevOffset + s_nLabelAt), 0xAB);
    ASSERT_EQ(m_pWriter->WriteMulDevOrder(1), 0);

    double mRead[3][4] = {};
    EXPECT_EQ(m_pReader->GetMultiDeviceIdx(mRead), 2);
    EXPECT_EQ(std::memcmp(m, mRead, sizeof(m)), 0);
    double rRead[2] = {};
    EXPECT_EQ(m_pReader->ReadMultiDeviceYRange(rRead), 0);
    EXPECT_EQ(rRead[0], -10.0);
    EXPECT_EQ(rRead[1], 300.0);
    int nOrder = -5;
    EXPECT_EQ(m_pReader->ReadMultiDeviceOrder(nOrder), 0);
    EXPECT_EQ(nOrder, 1);
}

TEST(MultiDevRecords, DamagedRecordsAreRefused)
{
    std::vector<unsigned char> vecImage(s_nBlockSize, 0);
    SQsCameraCalibrationExtData data;
    data.nDeviceIdx = 1;
    ASSERT_EQ(WriteMultiDevInfo(data, vecImage), 0);
    SQsCameraCalibrationExtData read;
    EXPECT_EQ(ReadMultiDevInfo(vecImage.data(), 219, read), 0);
    EXPECT_EQ(ReadMultiDevInfo(vecImage.data(), 218, read), -1); // cut before its tail
    vecImage[39] = 4;                                             // unknown version
    EXPECT_EQ(ReadMultiDevInfo(vecImage.data(), 2048, read), -1);

    // A label whose length is larger than the bytes left.
    std::vector<unsigned char> vecLabels(2048, 0);
    SQsMultiCamLabelInfo label;
    label.nType = 1;
    label.vecData = {1, 0, 0, 0};
    ASSERT_EQ(WriteMultiDevLabelData({label}, vecLabels.data(), 2048), 0);
    std::vector<SQsMultiCamLabelInfo> vecRead;
    EXPECT_EQ(ReadMultiDevLabelData(vecLabels.data(), 2048, vecRead), 0);
    ASSERT_EQ(vecRead.size(), 1u);
    const uint32_t nHuge = 0x7FFFFFFF;
    std::memcpy(vecLabels.data() + 39 + 1 + 4 + 4, &nHuge, 4);
    vecRead.clear();
    EXPECT_EQ(ReadMultiDevLabelData(vecLabels.data(), 2048, vecRead), -1);
    EXPECT_TRUE(vecRead.empty());
}

TEST(LibraryHead, SizesVersionsAndBadRunCounts)
{
    std::vector<unsigned char> vecBlock;
    ASSERT_EQ(WriteInnerLibrary(nullptr, 0, vecBlock), 0);
    int32_t nTotal = 0;
    std::memcpy(&nTotal, vecBlock.data() + 38, 4);
    EXPECT_EQ(nTotal, 93);
    std::vector<SQsEyeInnerAlgoLibInfoEx> vecEntries(3);
    for (auto& e : vecEntries)
        e.vecBlockRange = {{65, 66}};
    ASSERT_EQ(WriteInnerLibrary(vecEntries.data(), 1, vecBlock), 0);
    std::memcpy(&nTotal, vecBlock.data() + 38, 4);
    EXPECT_EQ(nTotal, 93 + 160);
    ASSERT_EQ(WriteInnerLibrary_v3(vecEntries.data(), 1, vecBlock), 0);
    std::memcpy(&nTotal, vecBlock.data() + 38, 4);
    EXPECT_EQ(nTotal, 93 + 120);

    // A third entry with 101 runs: the first two and -89898.
    ASSERT_EQ(WriteInnerLibrary(vecEntries.data(), 3, vecBlock), 0);
    const int32_t nBad = 101;
    std::memcpy(vecBlock.data() + 55 + 2 * 160 + 108, &nBad, 4);
    std::vector<SQsEyeInnerAlgoLibInfoEx> vecRead;
    EXPECT_EQ(ReadInnerLibrary(vecBlock.data(), int(vecBlock.size()), vecRead), -89898);
    EXPECT_EQ(vecRead.size(), 2u);

    // Version 2 runs: offset 0, 4096 bytes -> [65, 67); 4095 bytes -> [65, 66).
    EXPECT_EQ(CalcCustomBlockIndex(0), 65);
    EXPECT_EQ(CalcCustomBlockIndex(4096) + 1, 67);
    EXPECT_EQ(CalcCustomBlockIndex(4095) + 1, 66);
    // A blank block fails the head tag; a total length past the block is a damaged tail.
    std::vector<unsigned char> vecBlank(4096, 0);
    EXPECT_EQ(ReadInnerLibrary(vecBlank.data(), 4096, vecRead), -79977);
    ASSERT_EQ(WriteInnerLibrary(nullptr, 0, vecBlock), 0);
    const int32_t nLong = 5000;
    std::memcpy(vecBlock.data() + 38, &nLong, 4);
    EXPECT_EQ(ReadInnerLibrary(vecBlock.data(), 4096, vecRead), -79977);
}

TEST_F(ProductDataTest, LibrariesGoIntoFreeBlocksAndReadBackChecked)
{
    unsigned int nFree = 0, nEnd = 0;
    ASSERT_EQ(m_pWriter->QueryFreeSpaceBlockCount(nFree, nEnd), 0);
    EXPECT_EQ(nFree, 131006u); // [65, 1023) and [1024, 131072)
    EXPECT_EQ(nEnd, 131072u);

    std::vector<unsigned char> vecLib(5000);
    for (size_t i = 0; i < vecLib.size(); ++i)
        vecLib[i] = static_cast<unsigned char>(i * 7);
    SQsEyeInnerAlgoLibInfo info{};
    std::strcpy(info.szName, "libline.so");
    const std::string strMD5 = QsVerifyUtils::MD5Hex(vecLib.data(), vecLib.size());
    std::memcpy(info.szMD5, strMD5.c_str(), 32);
    info.nSize = 5000;
    ASSERT_EQ(m_pWriter->WriteInnerLib(info, vecLib.data(), 5000, 0, 0, nullptr), 0);
    EXPECT_EQ(m_pDevice->At(65 * 4096), vecLib[0]);

    unsigned int nCount = 1;
    SQsEyeInnerAlgoLibInfo read{};
    ASSERT_EQ(m_pReader->ReadInnerLibInfo(&read, nCount), 0);
    EXPECT_EQ(nCount, 1u);
    EXPECT_STREQ(read.szName, "libline.so");
    unsigned int nLength = 0;
    ASSERT_EQ(m_pReader->ReadInnerLib("libline.so", nullptr, nLength), 0);
    EXPECT_EQ(nLength, 5000u);
    std::vector<unsigned char> vecBack(5000);
    EXPECT_EQ(m_pReader->ReadInnerLib("libline.so", vecBack.data(), nLength), 0);
    EXPECT_EQ(vecBack, vecLib);
    nLength = 4999;
    EXPECT_EQ(m_pReader->ReadInnerLib("libline.so", vecBack.data(), nLength), -79944);
    m_pDevice->m_mapBytes[65 * 4096 + 10] ^= 0xFF;
    nLength = 5000;
    EXPECT_EQ(m_pReader->ReadInnerLib("libline.so", vecBack.data(), nLength), -89989);
    EXPECT_EQ(m_pWriter->RemoveInnerLib(const_cast<char*>("other")), -79935);
    ASSERT_EQ(m_pWriter->QueryFreeSpaceBlockCount(nFree, nEnd), 0);
    EXPECT_EQ(nFree, 131004u); // [65, 67) taken
}

} // namespace
