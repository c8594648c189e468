// The kernel's matrix utilities, laser-plane fit and map store, and the map
// transposition of the device, against values worked out by hand.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "QsMapData.h"
#include "QsMatrixUtils.h"
#include "device/QsXilinxTessilDevice.h"

namespace {

TEST(CQsMatrixUtilsTest, InverseOfARigidTransformIsTheTransposedRotationAndTheTurnedBackTranslation)
{
    // 90 degrees about z, then (10, 20, 30) mm. By hand: R^T = {0 1 0; -1 0 0; 0 0 1} and
    // -R^T t = -(20, -10, 30) = (-20, 10, -30).
    const double arrRT[16] = {0, -1, 0, 10, 1, 0, 0, 20, 0, 0, 1, 30, 0, 0, 0, 1};
    const double arrExpected[16] = {0, 1, 0, -20, -1, 0, 0, 10, 0, 0, 1, -30, 0, 0, 0, 1};
    double arrInv[16];
    ASSERT_TRUE(QsMatrixUtils::GetInverseRT(arrRT, arrInv));
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(arrInv[i], arrExpected[i], 1e-12) << i;
    // In place as well.
    double arrSame[16];
    std::memcpy(arrSame, arrRT, sizeof(arrSame));
    ASSERT_TRUE(QsMatrixUtils::Inverse4x4(arrSame, arrSame));
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(arrSame[i], arrExpected[i], 1e-12) << i;
}

TEST(CQsMatrixUtilsTest, SingularAndNonFiniteMatricesAreRefused)
{
    double arrOut[16];
    for (double& d : arrOut) d = 7.0;
    const double dNaN = std::numeric_limits<double>::quiet_NaN();
    const double dInf = std::numeric_limits<double>::infinity();
    struct SQsCase
    {
        const char* pszName;
        double arr[16];
    };
    const SQsCase arrCases[] = {
        {"all zero", {}},
        {"third row twice the first", {1, 2, 3, 4, 0, 1, 0, 0, 2, 4, 6, 8, 0, 0, 0, 1}},
        {"NaN", {dNaN, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}},
        {"infinite", {1, 0, 0, dInf, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}},
    };
    for (const SQsCase& c : arrCases) {
        EXPECT_FALSE(QsMatrixUtils::Inverse4x4(c.arr, arrOut)) << c.pszName;
        EXPECT_EQ(arrOut[0], 7.0) << c.pszName << ": the output stays as it was";
    }
    // A badly scaled but regular matrix (all values 1e-9) still inverts.
    double arrSmall[16] = {};
    for (int i = 0; i < 16; i += 5) arrSmall[i] = 1e-9;
    ASSERT_TRUE(QsMatrixUtils::Inverse4x4(arrSmall, arrOut));
    EXPECT_NEAR(arrOut[0], 1e9, 1e-3);
}

TEST(CQsMatrixUtilsTest, PositiveMatrixIsExactlyTheIdentity)
{
    double arr[16];
    QsMatrixUtils::GetPositiveMatrix(arr);
    EXPECT_EQ(QsMatrixUtils::IsPositiveMatrix(arr), 1);
    arr[3] = 1e-300;
    EXPECT_EQ(QsMatrixUtils::IsPositiveMatrix(arr), 0);
    EXPECT_EQ(QsMatrixUtils::IsPositiveMatrix(nullptr), 0);
}

/** Uniform noise in [-dAmp, dAmp] from a fixed linear congruential sequence (the same on every run). */
class CQsNoise
{
public:
    double Next(double dAmp)
    {
        m_n = m_n * 6364136223846793005ull + 1442695040888963407ull;
        return (static_cast<double>(m_n >> 11) / 9007199254740992.0 * 2.0 - 1.0) * dAmp;
    }

private:
    uint64_t m_n = 12345;
};

TEST(CQsLaserPlaneTest, FitRecoversAKnownPlaneFromNoisyPoints)
{
    // The plane 0.6 x + 0.8 z = 240 (unit normal (0.6, 0, 0.8), d = -240), sampled on a grid and moved along
    // the normal by uniform noise of +-0.1 mm: the RMS distance is then 0.1 / sqrt(3) = 0.0577 mm.
    CQsNoise noise;
    std::vector<double> vec;
    for (int i = -20; i <= 20; ++i) {
        for (int j = -10; j <= 10; ++j) {
            const double x = 5.0 * i;
            const double y = 3.0 * j;
            const double z = (240.0 - 0.6 * x) / 0.8;
            const double e = noise.Next(0.1);
            vec.insert(vec.end(), {x + 0.6 * e, y, z + 0.8 * e});
        }
    }
    double arrPlane[5];
    ASSERT_TRUE(QsMatrixUtils::ComputeLaserPlane(vec.data(), vec.size() / 3, arrPlane));
    EXPECT_NEAR(arrPlane[0], 0.6, 1e-3);
    EXPECT_NEAR(arrPlane[1], 0.0, 1e-3);
    EXPECT_NEAR(arrPlane[2], 0.8, 1e-3);
    EXPECT_NEAR(arrPlane[3], -240.0, 0.05);
    EXPECT_NEAR(arrPlane[4], 0.1 / std::sqrt(3.0), 0.005);
    EXPECT_NEAR(arrPlane[0] * arrPlane[0] + arrPlane[1] * arrPlane[1] + arrPlane[2] * arrPlane[2], 1.0, 1e-12);
}

TEST(CQsLaserPlaneTest, NoPlaneFromTooFewCollinearOrNonFinitePoints)
{
    double arrPlane[5] = {9, 9, 9, 9, 9};
    const double arrLine[12] = {0, 0, 100, 1, 0, 101, 2, 0, 102, 3, 0, 103};
    EXPECT_FALSE(QsMatrixUtils::ComputeLaserPlane(arrLine, 4, arrPlane)) << "points on one line";
    EXPECT_FALSE(QsMatrixUtils::ComputeLaserPlane(arrLine, 2, arrPlane)) << "two points";
    EXPECT_FALSE(QsMatrixUtils::ComputeLaserPlane(nullptr, 0, arrPlane)) << "no points";
    const double arrSame[9] = {1, 2, 3, 1, 2, 3, 1, 2, 3};
    EXPECT_FALSE(QsMatrixUtils::ComputeLaserPlane(arrSame, 3, arrPlane)) << "one point three times";
    const double arrNaN[9] = {0, 0, 1, 1, 0, std::numeric_limits<double>::quiet_NaN(), 0, 1, 1};
    EXPECT_FALSE(QsMatrixUtils::ComputeLaserPlane(arrNaN, 3, arrPlane)) << "NaN";
    EXPECT_EQ(arrPlane[0], 9.0);
}

TEST(CQsLaserPlaneTest, ReferencePlaneIsTheDisparityThePlaneShows)
{
    // f = 1000 px, b = 50 mm, cx = -320, cy = -240. Disparity = f b / Z on a plane at Z = 400: 125 px
    // everywhere, so A = B = 0 and C = 125.
    const double arrFlat[5] = {0, 0, 1, -400, 0.02};
    double arrOut[5];
    ASSERT_TRUE(QsMatrixUtils::ComputeLaserPlane(arrFlat, arrOut, 1000, 50, -320, -240));
    EXPECT_NEAR(arrOut[0], 0.0, 1e-12);
    EXPECT_NEAR(arrOut[1], 0.0, 1e-12);
    EXPECT_NEAR(arrOut[2], 125.0, 1e-9);
    EXPECT_NEAR(arrOut[3], 400.0, 1e-9);
    EXPECT_NEAR(arrOut[4], 0.02, 1e-15);

    // The tilted plane X + Z = 400: n = (1, 0, 1) / sqrt 2, d = -400 / sqrt 2. By hand A = -b nx / d = 50 / 400
    // = 0.125 and C = -b (nx cx + nz f) / d = 50 (1000 - 320) / 400 = 85. Check: at u = 320 (X = 0, Z = 400)
    // the disparity is 0.125 x 320 + 85 = 125 = f b / 400.
    const double s = 1.0 / std::sqrt(2.0);
    const double arrTilt[5] = {s, 0, s, -400 * s, 0};
    ASSERT_TRUE(QsMatrixUtils::ComputeLaserPlane(arrTilt, arrOut, 1000, 50, -320, -240));
    EXPECT_NEAR(arrOut[0], 0.125, 1e-12);
    EXPECT_NEAR(arrOut[1], 0.0, 1e-12);
    EXPECT_NEAR(arrOut[2], 85.0, 1e-9);

    // A plane through the camera centre shows no single disparity.
    const double arrThrough[5] = {1, 0, 0, 0, 0};
    arrOut[0] = 7;
    EXPECT_FALSE(QsMatrixUtils::ComputeLaserPlane(arrThrough, arrOut, 1000, 50, -320, -240));
    EXPECT_EQ(arrOut[0], 7.0);
}

// ---- the map store ----

/** Rows of a 16 x 8 map (step 4 on a 64 x 32 sensor): rectified (x, y) comes from sensor (x + 16, y + 8). */
std::vector<int32_t> ShiftedMap(int nMapW, int nMapH, int nStep)
{
    std::vector<int32_t> vec;
    for (int j = 0; j < nMapH; ++j) {
        for (int i = 0; i < nMapW; ++i) {
            vec.push_back((i * nStep + 16) * 1024);
            vec.push_back((j * nStep + 8) * 1024);
        }
    }
    return vec;
}

IQsMemBlock* BlockOf(const std::vector<int32_t>& vec)
{
    IQsMemBlock* pBlock = nullptr;
    EXPECT_TRUE(QsCreateCustomMemBlock(static_cast<unsigned int>(vec.size() * 4), &pBlock));
    unsigned char* p = nullptr;
    uint32_t n = 0;
    EXPECT_TRUE(QsLockBlock(pBlock, &p, &n));
    std::memcpy(p, vec.data(), vec.size() * 4);
    return pBlock;
}

class CQsMapStoreTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::vector<int32_t> vecLeft = ShiftedMap(16, 8, 4);
        // The right map: the last column has no source pixel.
        std::vector<int32_t> vecRight = ShiftedMap(16, 8, 4);
        for (int j = 0; j < 8; ++j) vecRight[(j * 16 + 15) * 2] = -1;
        m_pLeft = BlockOf(vecLeft);
        m_pRight = BlockOf(vecRight);
        ASSERT_TRUE(QsCreateMapStore(64, 32, 4, 4, &m_pStore));
        ASSERT_TRUE(m_pStore->CreateMapData(m_pLeft, m_pRight, IQsMapStore::s_nFormatFixed10, nullptr, &m_pMap));
    }
    void TearDown() override
    {
        QsSafeRelease(&m_pMap);
        QsSafeRelease(&m_pStore);
        QsSafeRelease(&m_pLeft);
        QsSafeRelease(&m_pRight);
    }

    IQsMemBlock* m_pLeft = nullptr;
    IQsMemBlock* m_pRight = nullptr;
    IQsMapStore* m_pStore = nullptr;
    IQsMapData* m_pMap = nullptr;
};

TEST_F(CQsMapStoreTest, RectangleConvertsToTheSensorPixelsThatCoverIt)
{
    int nW = 0;
    int nH = 0;
    m_pMap->GetCalibResolution(nW, nH);
    EXPECT_EQ(nW, 64);
    EXPECT_EQ(nH, 32);
    // Rectified columns 8 .. 23 lie between the samples i = 2 (x 8) and i = 6 (x 24): sensor 24 .. 40;
    // rows 4 .. 11 between j = 1 and j = 3: sensor 12 .. 20.
    SQsMapRect out{};
    ASSERT_TRUE(m_pMap->ConvertROI(1, SQsMapRect{8, 24, 4, 12}, out));
    EXPECT_EQ(out.nLeft, 24);
    EXPECT_EQ(out.nRight, 40);
    EXPECT_EQ(out.nTop, 12);
    EXPECT_EQ(out.nBottom, 20);
    // A one-pixel rectangle between samples is still covered: column 9 lies between x 8 and x 12.
    ASSERT_TRUE(m_pMap->ConvertROI(1, SQsMapRect{9, 10, 5, 6}, out));
    EXPECT_EQ(out.nLeft, 24);
    EXPECT_EQ(out.nRight, 28);
    // The right edge (x 60 -> sensor 76) lies outside the 64-pixel sensor: clipped.
    ASSERT_TRUE(m_pMap->ConvertROI(1, SQsMapRect{40, 64, 0, 32}, out));
    EXPECT_EQ(out.nLeft, 56);
    EXPECT_EQ(out.nRight, 64);
}

TEST_F(CQsMapStoreTest, EntriesWithoutASourceAndBadRectanglesGiveNoRectangle)
{
    SQsMapRect out{1, 2, 3, 4};
    EXPECT_FALSE(m_pMap->ConvertROI(0, SQsMapRect{60, 64, 0, 32}, out)) << "only the column without sources";
    EXPECT_FALSE(m_pMap->ConvertROI(1, SQsMapRect{10, 10, 0, 8}, out)) << "empty";
    EXPECT_FALSE(m_pMap->ConvertROI(2, SQsMapRect{0, 8, 0, 8}, out)) << "no map 2";
    EXPECT_FALSE(m_pMap->ConvertROI(1, SQsMapRect{200, 300, 0, 8}, out)) << "outside the rectified image";
    EXPECT_EQ(out.nLeft, 1);
}

TEST_F(CQsMapStoreTest, PixelsAreInterpolatedAndImagesRectified)
{
    double sx = 0.0;
    double sy = 0.0;
    ASSERT_TRUE(m_pMap->MapPixel(1, 6.0, 6.0, sx, sy));
    EXPECT_DOUBLE_EQ(sx, 22.0);
    EXPECT_DOUBLE_EQ(sy, 14.0);
    // Sensor image whose pixel value is 2 x its column.
    std::vector<unsigned char> vecSrc(64 * 32);
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 64; ++x) vecSrc[size_t(y) * 64 + x] = static_cast<unsigned char>(2 * x);
    }
    std::vector<unsigned char> vecDst(64 * 32, 0xAA);
    ASSERT_TRUE(m_pMap->RectifyImage(1, vecSrc.data(), 64, vecDst.data(), 64));
    EXPECT_EQ(vecDst[0], 32) << "rectified (0, 0) is sensor (16, 8)";
    EXPECT_EQ(vecDst[5 * 64 + 6], 44) << "rectified (6, 5) is sensor (22, 13)";
    EXPECT_EQ(vecDst[0 * 64 + 50], 0) << "sensor column 66 is outside: no source";
    EXPECT_FALSE(m_pMap->RectifyImage(1, vecSrc.data(), 63, vecDst.data(), 64)) << "stride below the width";
}

TEST(CQsMapStoreRefusalTest, WrongSizesFormatsAndStepsAreRefused)
{
    IQsMapStore* pStore = nullptr;
    EXPECT_FALSE(QsCreateMapStore(64, 32, 0, 4, &pStore));
    EXPECT_FALSE(QsCreateMapStore(64, 32, 128, 4, &pStore)) << "no map entries";
    ASSERT_TRUE(QsCreateMapStore(64, 32, 4, 4, &pStore));
    std::vector<int32_t> vec = ShiftedMap(16, 8, 4);
    IQsMemBlock* pFull = BlockOf(vec);
    vec.resize(vec.size() - 2);
    IQsMemBlock* pShort = BlockOf(vec);
    IQsMapData* pMap = nullptr;
    EXPECT_FALSE(pStore->CreateMapData(pFull, pShort, IQsMapStore::s_nFormatFixed10, nullptr, &pMap));
    EXPECT_EQ(pMap, nullptr);
    EXPECT_FALSE(pStore->CreateMapData(pFull, pFull, 1, nullptr, &pMap));
    EXPECT_FALSE(pStore->CreateMapData(pFull, nullptr, IQsMapStore::s_nFormatFixed10, nullptr, &pMap));
    EXPECT_EQ(pFull->GetRefCount(), 1u) << "a refused map keeps no block";
    QsSafeRelease(&pFull);
    QsSafeRelease(&pShort);
    QsSafeRelease(&pStore);
}

TEST(CQsRotateMapTest, ColumnsBecomeRows)
{
    // 3 columns of 2 entries: column x holds (x, 0), (x, 1). Rows: (0,0) (1,0) (2,0) / (0,1) (1,1) (2,1).
    const SQsDx2DPoint arrSrc[6] = {{0, 0}, {0, 1}, {1, 0}, {1, 1}, {2, 0}, {2, 1}};
    SQsDx2DPoint arrDst[6] = {};
    CQsXilinxTessilDevice::_RotateMap(arrSrc, arrDst, 3, 2);
    const SQsDx2DPoint arrExpected[6] = {{0, 0}, {1, 0}, {2, 0}, {0, 1}, {1, 1}, {2, 1}};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(arrDst[i].x, arrExpected[i].x) << i;
        EXPECT_EQ(arrDst[i].y, arrExpected[i].y) << i;
    }
}

TEST(CQsStereoMapCacheTest, FileLayoutOfAKnownSensor)
{
    // 2048 x 1536 with steps 4: maps of 512 x 384 entries, 1,572,864 bytes each; file 3,145,764 bytes,
    // length field 3,145,732.
    const uint32_t nMap = 512u * 384u * 8u;
    ASSERT_EQ(nMap, 1572864u);
    std::vector<unsigned char> vecL(nMap, 0x11);
    std::vector<unsigned char> vecR(nMap, 0x22);
    const std::vector<unsigned char> vecFile =
        CQsXilinxTessilDevice::BuildStereoMapCache(vecL.data(), nMap, vecR.data(), nMap);
    ASSERT_EQ(vecFile.size(), 3145764u);
    uint32_t nLength = 0;
    std::memcpy(&nLength, vecFile.data() + 16, 4);
    EXPECT_EQ(nLength, 3145732u);
    EXPECT_EQ(std::memcmp(vecFile.data(), "CameraDataStart", 15), 0);
    EXPECT_EQ(std::memcmp(vecFile.data() + vecFile.size() - 16, "CameraDataEnd\0\0\0", 16), 0);
    EXPECT_EQ(vecFile[20], 0x11);
    EXPECT_EQ(vecFile[20 + nMap], 0x22);

    std::vector<unsigned char> vecL2(nMap, 0);
    std::vector<unsigned char> vecR2(nMap, 0);
    EXPECT_TRUE(CQsXilinxTessilDevice::ParseStereoMapCache(vecFile.data(), vecFile.size(), vecL2.data(), nMap,
                                                           vecR2.data(), nMap));
    EXPECT_EQ(vecL2, vecL);
    EXPECT_EQ(vecR2, vecR);

    // A length field off by one is refused and nothing copied.
    std::vector<unsigned char> vecBad = vecFile;
    vecBad[16] ^= 1;
    std::vector<unsigned char> vecL3(nMap, 0);
    EXPECT_FALSE(CQsXilinxTessilDevice::ParseStereoMapCache(vecBad.data(), vecBad.size(), vecL3.data(), nMap,
                                                            vecR2.data(), nMap));
    EXPECT_EQ(vecL3[0], 0);
    // A file longer than the two maps is taken when its head, length and tail agree.
    const std::vector<unsigned char> vecLong =
        CQsXilinxTessilDevice::BuildStereoMapCache(vecL.data(), nMap, vecR.data(), nMap - 64);
    std::vector<unsigned char> vecSmallL(nMap - 64, 0);
    std::vector<unsigned char> vecSmallR(nMap - 64, 0);
    EXPECT_TRUE(CQsXilinxTessilDevice::ParseStereoMapCache(vecLong.data(), vecLong.size(), vecSmallL.data(), nMap - 64,
                                                           vecSmallR.data(), nMap - 64));
    EXPECT_EQ(vecSmallR[0], 0x11) << "the right map starts after the left one of this size";
    // Maps of a larger sensor do not fit this file.
    EXPECT_FALSE(CQsXilinxTessilDevice::ParseStereoMapCache(vecFile.data(), vecFile.size(), vecL3.data(), nMap + 8,
                                                            vecR2.data(), nMap));
}

TEST(CQsStereoMapCacheTest, CachePathStaysInTheCacheDirectory)
{
    EXPECT_EQ(CQsXilinxTessilDevice::MakeStereoMapCachePath("QS-123"), "./MapData/QS-123_SMap.dat");
    EXPECT_EQ(CQsXilinxTessilDevice::MakeStereoMapCachePath("../etc/x"), "");
    EXPECT_EQ(CQsXilinxTessilDevice::MakeStereoMapCachePath(""), "");
}

} // namespace
