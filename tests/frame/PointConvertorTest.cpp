// The point convertor and its colour map cache file "./MapData/<id>_RMap.dat".
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "QsUtils.h"
#include "common/QsLogCapture.h"
#include "link/frame/QsXilinxPointConvertor.h"

namespace {

/** The calibration store's map read: counts calls, can fail, fills entry (u, v) with (W - 1 - u, v). */
struct SQsFakeStore
{
    // Goes up before any check in Read, so failed reads count too. The tests compare it to tell a
    // sensor read from a cache hit.
    int nCalls = 0;
    // Any non-zero value is handed back from Read as it is, with the buffer left untouched.
    int nResult = 0;
    int nWidth = 0;
    int nHeight = 0;
    int Read(unsigned char* p, unsigned int nSize)
    {
        ++nCalls;
        if (nResult != 0) return nResult;
        // The caller must ask for exactly 4 bytes per pixel, two 16-bit coordinates, so 192 bytes
        // for the 8 x 6 map used below.
        if (nSize != unsigned(nWidth * nHeight * 4)) return -2;
        for (int u = 0; u < nWidth; ++u) {
            for (int v = 0; v < nHeight; ++v) {
                const SQsDx2DPointShortU e = {uint16_t(nWidth - 1 - u), uint16_t(v)};
                // The map is column-major: entry (u, v) lies at index u x height + v. With 8 x 6,
                // (2, 3) is entry 15 at byte 60 and holds (5, 3).
                std::memcpy(p + (size_t(u) * nHeight + v) * 4, &e, 4);
            }
        }
        return 0;
    }
};

// The cache path is relative to the working directory, so each test runs inside its own fresh
// temporary folder and starts without a cache.
class CQsPointConvertorTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // mkdtemp replaces the X characters in place, so this has to be a writable array and not a
        // pointer to a literal.
        char szTemplate[] = "/tmp/qsdx_frame_XXXXXX";
        ASSERT_NE(mkdtemp(szTemplate), nullptr);
        m_strDir = szTemplate;
        // Saved before the chdir below, because TearDown needs it to get back.
        ASSERT_NE(getcwd(m_szOldDir, sizeof(m_szOldDir)), nullptr);
        ASSERT_EQ(chdir(m_strDir.c_str()), 0);
    }
    void TearDown() override
    {
        // Leaves the folder before deleting it; otherwise the process would go on with a working
        // directory that no longer exists.
        ASSERT_EQ(chdir(m_szOldDir), 0);
        const std::string strCmd = "rm -rf '" + m_strDir + "'";
        ASSERT_EQ(std::system(strCmd.c_str()), 0);
    }

    // Returns a convertor the caller must release, or null when creation failed. The callback
    // holds the store by reference, so the store has to outlive every use of it. The tests look at
    // the pointer, as the call's own result is dropped here.
    CQsXilinxPointConvertor* Create(SQsFakeStore& store, unsigned char bLocal, const char* pszId = "SN0001")
    {
        CQsXilinxPointConvertor* p = nullptr;
        CQsXilinxPointConvertor::CreateInstance(
            store.nWidth, store.nHeight, [&store](unsigned char* pBuf, unsigned int n) { return store.Read(pBuf, n); },
            &p, bLocal, pszId);
        return p;
    }

    // A size of zero or below gives an empty vector, so an absent file shows up as a size or
    // content mismatch in the calling test.
    static std::vector<unsigned char> ReadAll(const char* pszPath)
    {
        const int64_t n = QsFilesUtils::GetFileSize(pszPath);
        std::vector<unsigned char> v(n > 0 ? size_t(n) : 0);
        if (n > 0) QsFilesUtils::ReadFile(pszPath, v.data(), v.size());
        return v;
    }

    std::string m_strDir;
    char m_szOldDir[PATH_MAX] = {0};
};

const char s_szCache[] = "./MapData/SN0001_RMap.dat";

TEST_F(CQsPointConvertorTest, TheCacheIsNeverWrittenThroughALink)
{
    // A link at the colour map's name, a link at the stereo map's name, and (second round) a MapData that is a link.
    const std::string strVictim = m_strDir + "/victim";
    const auto fnVictim = [&] {
        std::FILE* pFile = std::fopen(strVictim.c_str(), "wb");
        ASSERT_NE(pFile, nullptr);
        std::fputs("precious", pFile);
        std::fclose(pFile);
    };
    fnVictim();
    ASSERT_EQ(::mkdir("MapData", 0755), 0);
    ASSERT_EQ(::symlink(strVictim.c_str(), s_szCache), 0);
    SQsFakeStore store{0, 0, 8, 6};
    CQsAutoRelease<CQsXilinxPointConvertor> spFirst(Create(store, 1));
    ASSERT_TRUE(spFirst); // the map comes from the sensor; only the cache is not written
    const unsigned char arrMap[4] = {1, 2, 3, 4};
    const unsigned char* arrParts[2] = {arrMap, arrMap};
    const uint32_t arrSizes[2] = {4, 4};
    // Writing straight to the linked name has to report failure, whereas the creation above
    // succeeds although its cache could not be stored.
    EXPECT_FALSE(CQsXilinxPointConvertor::WriteMapCacheFile(s_szCache, arrParts, arrSizes, 2));
    // Reading the target after both attempts shows that neither the creation nor the direct write
    // went through the link.
    const std::vector<unsigned char> vecVictim = ReadAll(strVictim.c_str());
    EXPECT_EQ(std::string(vecVictim.begin(), vecVictim.end()), "precious");

    // This time the link is the folder itself, so a check of the file's own name alone would not
    // notice it.
    ASSERT_EQ(std::system("rm -rf MapData && mkdir elsewhere && ln -s elsewhere MapData"), 0);
    CQsAutoRelease<CQsXilinxPointConvertor> spSecond(Create(store, 1));
    ASSERT_TRUE(spSecond);
    const std::string strStereo = CQsXilinxPointConvertor::MakeCachePath("SN0001", "_SMap.dat");
    EXPECT_FALSE(CQsXilinxPointConvertor::WriteMapCacheFile(strStereo.c_str(), arrParts, arrSizes, 2));
    // The -A switch lists dot files as well, so a temporary file left behind in the linked folder
    // would also fail the test.
    EXPECT_EQ(std::system("test -z \"$(ls -A elsewhere)\""), 0);
    // A real folder again: written.
    ASSERT_EQ(std::system("rm MapData && mkdir MapData"), 0);
    // The arguments are the same as in the refused call, so the folder being a link is what made
    // the difference.
    EXPECT_TRUE(CQsXilinxPointConvertor::WriteMapCacheFile(strStereo.c_str(), arrParts, arrSizes, 2));
}

TEST_F(CQsPointConvertorTest, CacheRoundTripFetchesTheMapOnce)
{
    SQsFakeStore store{0, 0, 8, 6};
    CQsAutoRelease<CQsXilinxPointConvertor> spFirst(Create(store, 1));
    ASSERT_TRUE(spFirst);
    EXPECT_EQ(store.nCalls, 1);
    const std::vector<unsigned char> file = ReadAll(s_szCache);
    // The 36 extra bytes are a 16-byte head, a 4-byte length and a 16-byte tail around the map:
    // 192 + 36 = 228.
    ASSERT_EQ(file.size(), 8u * 6 * 4 + 36);
    EXPECT_EQ(0, std::memcmp(file.data(), "CameraDataStart", 15));
    uint32_t nLength = 0;
    std::memcpy(&nLength, file.data() + 16, 4);
    // The stored length is the map size plus 4, here 196, and not the size of the whole file.
    EXPECT_EQ(nLength, 8u * 6 * 4 + 4);
    EXPECT_EQ(0, std::memcmp(file.data() + file.size() - 16, "CameraDataEnd", 13));
    EXPECT_EQ(file[file.size() - 1], 0);

    CQsAutoRelease<CQsXilinxPointConvertor> spSecond(Create(store, 1));
    ASSERT_TRUE(spSecond);
    EXPECT_EQ(store.nCalls, 1); // read from the cache
    int w1 = 0, h1 = 0, w2 = 0, h2 = 0;
    SQsDx2DPointShortU* p1 = nullptr;
    SQsDx2DPointShortU* p2 = nullptr;
    ASSERT_EQ(spFirst->GetRGBMapData(&w1, &h1, &p1), 0);
    ASSERT_EQ(spSecond->GetRGBMapData(&w2, &h2, &p2), 0);
    EXPECT_EQ(w2, 8);
    EXPECT_EQ(h2, 6);
    EXPECT_EQ(0, std::memcmp(p1, p2, 8 * 6 * 4));
    // Each successful GetRGBMapData hands out a buffer that the caller gives back here; the call
    // also sets the pointer to null.
    CQsXilinxPointConvertor::ReleaseRGBMapData(&p1);
    CQsXilinxPointConvertor::ReleaseRGBMapData(&p2);
    EXPECT_EQ(p1, nullptr);
    CQsXilinxPointConvertor::ReleaseRGBMapData(&p1); // null-safe
}

TEST_F(CQsPointConvertorTest, ACorruptedCacheIsRebuiltFromTheSensor)
{
    SQsFakeStore store{0, 0, 8, 6};
    {
        CQsAutoRelease<CQsXilinxPointConvertor> spFill(Create(store, 1));
        ASSERT_TRUE(spFill);
    }
    // The undamaged file serves twice: as the base for every damaged copy and as the expected
    // content after the rebuild.
    const std::vector<unsigned char> good = ReadAll(s_szCache);
    struct SQsDamage
    {
        const char* pszName;
        size_t nAt;
        unsigned char byValue;
        size_t nTruncate;
    };
    // Each row overwrites one byte and then optionally shortens the file. The last row writes the
    // 'C' that already stands at offset 0, so the cut to 100 bytes is its only change.
    const SQsDamage arrDamage[] = {
        {"length off by one", 16, uint8_t(good[16] + 1), 0},
        {"tail missing", good.size() - 16, 'X', 0},
        {"head wrong", 0, 'c', 0},
        {"truncated", 0, 'C', 100},
    };
    for (const auto& d : arrDamage) {
        SCOPED_TRACE(d.pszName);
        std::vector<unsigned char> bad = good;
        bad[d.nAt] = d.byValue;
        if (d.nTruncate != 0) bad.resize(d.nTruncate);
        ASSERT_EQ(QsFilesUtils::WriteFile(s_szCache, bad.data(), bad.size()), 0);
        // The counter runs on through the loop, so each round compares against its own starting
        // value.
        const int nBefore = store.nCalls;
        CQsAutoRelease<CQsXilinxPointConvertor> sp(Create(store, 1));
        ASSERT_TRUE(sp);
        // Exactly one more read shows that the damaged file was rejected and the map fetched
        // again.
        EXPECT_EQ(store.nCalls, nBefore + 1);
        EXPECT_EQ(ReadAll(s_szCache), good); // rewritten
    }
}

TEST_F(CQsPointConvertorTest, SwitchOffNeverTouchesTheFileAndFailuresGiveNoConvertor)
{
    SQsFakeStore store{0, 0, 8, 6};
    CQsAutoRelease<CQsXilinxPointConvertor> sp(Create(store, 0));
    ASSERT_TRUE(sp);
    // These file helpers return 0 when the path exists, so non-zero here means that no folder was
    // created.
    EXPECT_NE(QsFilesUtils::DoesDirExist("./MapData"), 0);
    EXPECT_EQ(store.nCalls, 1);

    CQsLogCapture log;
    store.nResult = -5;
    EXPECT_EQ(Create(store, 0), nullptr);
    EXPECT_TRUE(log.Contains("CQsXilinxPointConvertor::_Init(): ReadRGBMap From Device: Failed: nRet: -5", 1));
    // With the cache switched on and no file present, the failing read is reported with a
    // different message than in the direct case above.
    EXPECT_EQ(Create(store, 1), nullptr);
    EXPECT_TRUE(log.Contains("CQsXilinxPointConvertor::_Init(): ReadRGBMap: Failed: nRet: -5", 1));
    EXPECT_NE(QsFilesUtils::IsFileExist(s_szCache), 0); // nothing cached from a failed read
    SQsFakeStore zero{0, 0, 0, 6};
    EXPECT_EQ(Create(zero, 1), nullptr);
    // A zero width is refused before the store is asked for anything.
    EXPECT_EQ(zero.nCalls, 0);
}

TEST_F(CQsPointConvertorTest, ADeviceIdThatIsAPathIsNotUsedAsOne)
{
    EXPECT_EQ(CQsXilinxPointConvertor::MakeCachePath("SN0001"), s_szCache);
    // An empty result stands for an id that cannot be used as a file name.
    EXPECT_EQ(CQsXilinxPointConvertor::MakeCachePath("../evil"), "");
    EXPECT_EQ(CQsXilinxPointConvertor::MakeCachePath(".."), "");
    EXPECT_EQ(CQsXilinxPointConvertor::MakeCachePath(""), "");
    const char arrLong[80] = "0123456789012345678901234567890123456789012345678901234567890123456789"; // > 64
    // A long id is cut to its first 64 characters rather than refused.
    EXPECT_EQ(CQsXilinxPointConvertor::MakeCachePath(arrLong), "./MapData/" + std::string(arrLong, 64) + "_RMap.dat");
    SQsFakeStore store{0, 0, 8, 6};
    CQsAutoRelease<CQsXilinxPointConvertor> sp(Create(store, 1, "../evil"));
    ASSERT_TRUE(sp); // the map still comes from the sensor
    EXPECT_NE(QsFilesUtils::IsFileExist("../evil_RMap.dat"), 0);
    // "./MapData/../evil_RMap.dat" would resolve to this name, so both places the id could lead to
    // are checked.
    EXPECT_NE(QsFilesUtils::IsFileExist("./evil_RMap.dat"), 0);
}

TEST_F(CQsPointConvertorTest, ProjectionAndColumnMajorMap)
{
    SQsFakeStore store{0, 0, 8, 6};
    CQsAutoRelease<CQsXilinxPointConvertor> sp(Create(store, 0));
    ASSERT_TRUE(sp);
    // Starts at a value that no expected result below has, so a -1 proves that the call wrote to
    // it.
    SQsDx2DPoint px = {7, 7};
    sp->CalcColor2DFrom3D(SQsDx3DPointF{2, 3, 1}, px);
    EXPECT_EQ(px.x, -1); // before SetRGBCalcParam every depth is 0
    // fu = 1, cu = 0, fv = 1, cv = 0; u = x / z, v = y / z.
    const float arrCam[4] = {1, 0, 1, 0};
    // A 3 x 4 matrix, row by row: identity rotation and no translation, so points go into the
    // projection unchanged.
    const float arrMat[12] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0};
    sp->SetRGBCalcParam(arrCam, arrMat);
    float arrCamOut[4], arrMatOut[12];
    sp->GetRGBCalcParam(arrCamOut, arrMatOut);
    EXPECT_EQ(0, std::memcmp(arrMat, arrMatOut, sizeof(arrMat)));
    sp->CalcColor2DFrom3D(SQsDx3DPointF{4, 6, 2}, px); // (2, 3): entry at 2 x 6 + 3 = (5, 3)
    EXPECT_EQ(px.x, 5);
    EXPECT_EQ(px.y, 3);
    sp->CalcColor2DFrom3D(SQsDxPointRGBA_D{1, 5, 1, 0, 0}, px); // (1, 5): entry (6, 5)
    EXPECT_EQ(px.x, 6);
    EXPECT_EQ(px.y, 5);
    // u = 8 / 1 = 8 is the first column past the valid range 0 to 7.
    sp->CalcColor2DFrom3D(SQsDx3DPoint{8, 0, 1}, px); // beside the image
    EXPECT_EQ(px.x, -1);
    EXPECT_EQ(px.y, -1);
    sp->CalcColor2DFrom3D(SQsDxPointXYZ{-1, 0, 1, 0}, px);
    EXPECT_EQ(px.x, -1);
    sp->CalcColor2DFrom3D(SQsDxPointXYZI{1, 1, 0, 0, 0, {0, 0, 0}}, px); // depth 0
    EXPECT_EQ(px.x, -1);
    // The quotient 1e60 is beyond float as well. Converting such a value to int is undefined in
    // C++, so the range has to be tested before the conversion.
    sp->CalcColor2DFrom3D(SQsDxPointXYZGray{1e30f, 1, 1e-30f, 0}, px); // no int holds it
    EXPECT_EQ(px.x, -1);
}

TEST_F(CQsPointConvertorTest, AMapEntryOutsideTheImageGivesMinusOne)
{
    // A cache whose entry for (0, 0) points at column 8 of an 8-wide image.
    SQsFakeStore store{0, 0, 8, 6};
    {
        CQsAutoRelease<CQsXilinxPointConvertor> spFill(Create(store, 1));
        ASSERT_TRUE(spFill);
    }
    std::vector<unsigned char> file = ReadAll(s_szCache);
    const SQsDx2DPointShortU e = {8, 0};
    // Offset 20 skips the 16-byte head and the 4-byte length, which stay intact, so the file is
    // still accepted as a cache.
    std::memcpy(file.data() + 20, &e, 4);
    ASSERT_EQ(QsFilesUtils::WriteFile(s_szCache, file.data(), file.size()), 0);
    CQsAutoRelease<CQsXilinxPointConvertor> sp(Create(store, 1));
    ASSERT_TRUE(sp);
    const float arrCam[4] = {1, 0, 1, 0};
    const float arrMat[12] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0};
    sp->SetRGBCalcParam(arrCam, arrMat);
    SQsDx2DPoint px;
    sp->CalcColor2DFrom3D(SQsDxPointXYZRGBA{0, 0, 1, 0}, px);
    // The store's own entry here would be (7, 0), so -1 also shows that the map came from the
    // altered file.
    EXPECT_EQ(px.x, -1);
    EXPECT_EQ(px.y, -1);
}

TEST_F(CQsPointConvertorTest, GetRGBMapDataArguments)
{
    SQsFakeStore store{0, 0, 8, 6};
    CQsAutoRelease<CQsXilinxPointConvertor> sp(Create(store, 0));
    CQsLogCapture log;
    int w = 5;
    SQsDx2DPointShortU* p = nullptr;
    EXPECT_EQ(sp->GetRGBMapData(&w, nullptr, &p), -79993);
    EXPECT_EQ(w, 5); // touches nothing
    EXPECT_TRUE(log.Contains("CQsXilinxPointConvertor::GetRGBMapData: InPut para is nullptr!", 1));
}

TEST_F(CQsPointConvertorTest, TheDeviceObjectsFormTakesCameraStoreAndInfoRecord)
{
    // The two local classes have no base class; this form of CreateInstance works with them
    // through GetResolution and ReadRGBMap.
    struct SQsCamera
    {
        int GetResolution(SQsVideoResolution& res)
        {
            res.nWidth = 8;
            res.nHeight = 6;
            return 0;
        }
    } camera;
    struct SQsStore
    {
        SQsFakeStore fake{0, 0, 8, 6};
        int ReadRGBMap(unsigned char* p, unsigned int n) { return fake.Read(p, n); }
    } store;
    SQsDxEyeDeviceInfoEx info;
    // Zeroing the record first supplies the terminator, as the copy below takes just the six
    // characters of the id.
    std::memset(&info, 0, sizeof(info));
    std::memcpy(info.szDeviceID, "SN0001", 6);
    CQsXilinxPointConvertor* p = nullptr;
    ASSERT_TRUE(CQsXilinxPointConvertor::CreateInstance(&camera, &store, &p, 1, &info));
    CQsAutoRelease<CQsXilinxPointConvertor> sp(p);
    EXPECT_EQ(store.fake.nCalls, 1);
    EXPECT_EQ(QsFilesUtils::IsFileExist(s_szCache), 0);
    SQsVideoResolution res;
    SQsDx2DPointShortU* pMap = nullptr;
    ASSERT_EQ(sp->GetRGBMapData(&res, &pMap), 0);
    EXPECT_EQ(res.nWidth, 8);
    EXPECT_EQ(res.nHeight, 6);
    EXPECT_EQ(pMap[6 + 2].x, 6); // entry (1, 2) -> (7 - 1, 2)
    EXPECT_EQ(pMap[6 + 2].y, 2);
    CQsXilinxPointConvertor::ReleaseRGBMapData(&pMap);
    EXPECT_EQ(sp->GetRGBMapData(static_cast<SQsVideoResolution*>(nullptr), &pMap), -79993);
    // The first convertor already belongs to sp, so p can be reused. A missing info record makes
    // the call fail and resets p to null.
    EXPECT_FALSE(
        CQsXilinxPointConvertor::CreateInstance(&camera, &store, &p, 1, static_cast<SQsDxEyeDeviceInfoEx*>(nullptr)));
    EXPECT_EQ(p, nullptr);
}

// Needs no fixture, because building and parsing work on memory buffers and touch no file.
TEST(RGBMapCacheFile, SizesOfA1280x960Map)
{
    const uint32_t nMap = 1280 * 960 * 4;
    EXPECT_EQ(nMap, 4915200u);
    EXPECT_EQ(CQsXilinxPointConvertor::GetCacheFileSize(nMap), 4915236u);
    std::vector<unsigned char> map(nMap, 0x33);
    const std::vector<unsigned char> file = CQsXilinxPointConvertor::BuildRGBMapCache(map.data(), nMap);
    ASSERT_EQ(file.size(), 4915236u);
    uint32_t nLength = 0;
    std::memcpy(&nLength, file.data() + 16, 4);
    EXPECT_EQ(nLength, 4915204u);
    // Filled with zeros, unlike the 0x33 of the source, so equality below proves that the bytes
    // were copied.
    std::vector<unsigned char> back(nMap, 0);
    ASSERT_TRUE(CQsXilinxPointConvertor::ParseRGBMapCache(file.data(), file.size(), back.data(), nMap));
    EXPECT_EQ(back, map);
    // A file for a smaller map is not a file for this one.
    EXPECT_FALSE(CQsXilinxPointConvertor::ParseRGBMapCache(file.data(), file.size(), back.data(), nMap + 4));
    // 35 bytes is one short of the 36 that even an empty map needs.
    EXPECT_FALSE(CQsXilinxPointConvertor::ParseRGBMapCache(file.data(), 35, back.data(), 0));
}

} // namespace
