// The test-data saver: the files of a recorded scan, written by its worker,
// the single-result file and the refusals.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

#include <sys/stat.h>
#include <unistd.h>

#include "common/QsFileTraps.h"
#include "common/QsLogCapture.h"
#include "services/QsTestDataSaver.h"
#include "QsImageUtils.h"
#include "QsSurface.h"
#include "sink/QsSinkFakes.h"
#include "tests/recording/RecordingTestUtil.h"

namespace {

std::string ReadText(const std::string& strPath)
{
    std::ifstream file(strPath);
    std::stringstream ss;
    ss << file.rdbuf();
    return ss.str();
}

/** Waits (bounded) until the file holds strWant; returns what it holds. */
std::string WaitForText(const std::string& strPath, const std::string& strWant)
{
    std::string strText;
    for (int n = 0; n < 2000; ++n) {
        strText = ReadText(strPath);
        if (strText == strWant) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return strText;
}

/** A laser line of nCount points in the XYZRGBA layout: point i is (i, 10+i, 0.5) with 2D (i, 2i)-(i+1, 2i+1). */
CQsFakeLaserResult* MakeLine(int nCount, int64_t nTimeStamp)
{
    auto* pLine = new CQsFakeLaserResult;
    pLine->m_nTimeStamp = nTimeStamp;
    pLine->m_nCount = nCount;
    pLine->m_vec3D.resize(sizeof(SQsDxPointXYZRGBA) * nCount);
    pLine->m_vec2D.resize(sizeof(SQsDx2DLRPoint) * nCount);
    auto* p3D = reinterpret_cast<SQsDxPointXYZRGBA*>(pLine->m_vec3D.data());
    auto* p2D = reinterpret_cast<SQsDx2DLRPoint*>(pLine->m_vec2D.data());
    for (int i = 0; i < nCount; ++i) {
        p3D[i] = {static_cast<float>(i), 10.0f + i, 0.5f, 0x00302010u};
        p2D[i] = {{i, 2 * i}, {i + 1, 2 * i + 1}};
    }
    return pLine;
}

class CQsTestDataSaverTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(CQsTestDataSaver::CreateInstance(m_spSaver.Receive())); }

    CQsAutoRelease<IQsTestDataSaver> m_spSaver;
    CQsRecordingFolder m_folder;
    SQsDxROIRect m_left{1, 2, 3, 4};
    SQsDxROIRect m_right{5, 6, 7, 8};
};

TEST_F(CQsTestDataSaverTest, RecordingWritesItsFiles)
{
    double arrQ[16] = {};
    for (int i = 0; i < 16; ++i) arrQ[i] = i * 0.25;
    CQsAutoRelease<CQsFakeLaserResult> spBefore(MakeLine(1, 7));
    m_spSaver->SaveLaserData(spBefore.Get()); // no recording open: kept nowhere
    ASSERT_EQ(m_spSaver->BeginSaveLaserData(m_folder.Path().c_str(), 120.5, arrQ, m_left, m_right, 65535, 0.001), 0);
    // A second begin while recording changes nothing.
    EXPECT_EQ(m_spSaver->BeginSaveLaserData("/nonexistent", 1.0, nullptr, m_right, m_left, 1, 1.0), 0);
    CQsAutoRelease<CQsFakeLaserResult> sp1(MakeLine(2, 100)), sp2(MakeLine(0, 200)), sp3(MakeLine(1, 300));
    for (auto* p : {sp1.Get(), sp2.Get(), sp3.Get()}) m_spSaver->SaveLaserData(p);
    m_spSaver->EndSaveLaserData();

    // Worked out by hand from MakeLine: colour 0x00302010 gives the bytes 16, 32, 48.
    const std::string strLaser = "LineNum:3\nScanSpeed:120.5\nPointAdjust:1\nMaxTimeStamp:65535_0.001\n"
                                 "Line_0_100_2\n"
                                 "{0,10,0.5}-{0,0}-{1,1}-{16,32,48, 5}\n"
                                 "{1,11,0.5}-{1,2}-{2,3}-{16,32,48, 5}\n"
                                 "Line_1_200_0\n"
                                 "Line_2_300_1\n"
                                 "{0,10,0.5}-{0,0}-{1,1}-{16,32,48, 5}\n";
    EXPECT_EQ(WaitForText(m_folder.File("LaserData.txt"), strLaser), strLaser);
    EXPECT_EQ(ReadText(m_folder.File("TimeStamp.txt")), "ScanSpeed:120.5\nMaxTimeStamp:65535_0.001\n0 100\n1 200\n2 300\n");
    EXPECT_EQ(ReadText(m_folder.File("ROI.txt")), "LeftROI: [1,2,3,4]\nRightROI: [5,6,7,8]\n");
    const std::string strXml = ReadText(m_folder.File("QMatrix.xml"));
    EXPECT_EQ(strXml.rfind("<?xml version='1.0' encoding='utf-8' ?>\n<annotation>\n\t<source>\n", 0), 0u);
    EXPECT_NE(strXml.find("\t\t\t<roiR_bottom>8</roiR_bottom>\n"), std::string::npos);
    EXPECT_NE(strXml.find("\t\t\t<q13>1.750000000000</q13>\n"), std::string::npos);
    EXPECT_EQ(std::count(strXml.begin(), strXml.end(), '\n'), 40);
}

TEST_F(CQsTestDataSaverTest, MissingFolderWritesNothingAndLogs)
{
    CQsLogCapture log;
    const std::string strMissing = m_folder.File("missing");
    double arrQ[16] = {};
    ASSERT_EQ(m_spSaver->BeginSaveLaserData(strMissing.c_str(), 1.0, arrQ, m_left, m_right, 1, 1.0), 0);
    CQsAutoRelease<CQsFakeLaserResult> sp(MakeLine(1, 1));
    EXPECT_EQ(m_spSaver->SaveLaserData(sp.Get()), 0);
    EXPECT_EQ(m_spSaver->EndSaveLaserData(), 0);
    // The next recording into a good folder is written, so the missing one has been handled.
    ASSERT_EQ(m_spSaver->BeginSaveLaserData(m_folder.Path().c_str(), 1.0, arrQ, m_left, m_right, 1, 1.0), 0);
    m_spSaver->EndSaveLaserData();
    const std::string strEmpty = "LineNum:0\nScanSpeed:1\nPointAdjust:1\nMaxTimeStamp:1_1\n";
    EXPECT_EQ(WaitForText(m_folder.File("LaserData.txt"), strEmpty), strEmpty);
    struct stat st;
    EXPECT_NE(::stat(strMissing.c_str(), &st), 0);
    EXPECT_TRUE(log.Contains("does not exist: nothing is recorded", 2));
}

TEST_F(CQsTestDataSaverTest, AFolderLinkOrAFolderTooLongIsNeverWrittenInto)
{
    CQsFileTraps traps;
    ASSERT_TRUE(traps.Ok());
    traps.PlantFolderLink("Result");
    // The longest name of a recording ("<n>_RightImage.png") one byte over the limit with this folder.
    const std::string strLong = traps.DeepFolder(4096 - 1 - 26 + 1);
    for (const std::string& strFolder : {traps.File("Result"), traps.File("Result/"), strLong}) {
        CQsLogCapture log;
        double arrQ[16] = {};
        ASSERT_EQ(m_spSaver->BeginSaveLaserData(strFolder.c_str(), 1.0, arrQ, m_left, m_right, 1, 1.0), 0);
        CQsAutoRelease<CQsFakeLaserResult> sp(MakeLine(1, 1));
        EXPECT_EQ(m_spSaver->SaveLaserData(sp.Get()), 0);
        EXPECT_EQ(m_spSaver->EndSaveLaserData(), 0);
        EXPECT_TRUE(log.Contains("Recording folder is a link or too long, nothing is recorded", 2)) << strFolder.substr(0, 60);
    }
    // A recording into a good folder afterwards is written whole, so the refused ones are done.
    double arrQ[16] = {};
    ASSERT_EQ(m_spSaver->BeginSaveLaserData(m_folder.Path().c_str(), 1.0, arrQ, m_left, m_right, 1, 1.0), 0);
    m_spSaver->EndSaveLaserData();
    const std::string strEmpty = "LineNum:0\nScanSpeed:1\nPointAdjust:1\nMaxTimeStamp:1_1\n";
    EXPECT_EQ(WaitForText(m_folder.File("LaserData.txt"), strEmpty), strEmpty);
    EXPECT_TRUE(traps.ElsewhereEmpty());
    EXPECT_EQ(std::system(("test -z \"$(ls -A '" + strLong + "')\"").c_str()), 0);
    // A single result whose path does not fit is refused at once.
    CQsAutoRelease<CQsFakeLaserResult> sp(MakeLine(1, 1));
    EXPECT_EQ(m_spSaver->SaveResultData((strLong + "/" + std::string(200, 'r')).c_str(), sp.Get()), -59998);
}

TEST_F(CQsTestDataSaverTest, RecordingStopsTakingLinesAtItsLimitAndTheScanGoesOn)
{
    CQsLogCapture log;
    double arrQ[16] = {};
    ASSERT_EQ(m_spSaver->BeginSaveLaserData(m_folder.Path().c_str(), 1.0, arrQ, m_left, m_right, 1, 1.0), 0);
    CQsAutoRelease<CQsFakeLaserResult> spFirst(MakeLine(1, 10)), spHuge(MakeLine(1, 20)), spAfter(MakeLine(1, 30));
    // A line that claims more points than the recording may still hold (its records are never read).
    spHuge->m_nCount = static_cast<int>(CQsTestDataSaver::s_nMaxRecordedPoints);
    for (auto* p : {spFirst.Get(), spHuge.Get(), spAfter.Get()}) EXPECT_EQ(m_spSaver->SaveLaserData(p), 0);
    m_spSaver->EndSaveLaserData();
    // Only the line before the limit; the later ones are not recorded, so the file has no gap inside.
    const std::string strLaser = "LineNum:1\nScanSpeed:1\nPointAdjust:1\nMaxTimeStamp:1_1\n"
                                 "Line_0_10_1\n"
                                 "{0,10,0.5}-{0,0}-{1,1}-{16,32,48, 5}\n";
    EXPECT_EQ(WaitForText(m_folder.File("LaserData.txt"), strLaser), strLaser);
    EXPECT_TRUE(log.Contains("is full after 1 lines"));
    EXPECT_TRUE(log.Contains("2 lines beyond its limit were not recorded"));
}

TEST_F(CQsTestDataSaverTest, SingleResult)
{
    CQsAutoRelease<CQsFakeLaserResult> sp(new CQsFakeLaserResult);
    EXPECT_EQ(m_spSaver->SaveResultData(nullptr, sp.Get()), -79993);
    EXPECT_EQ(m_spSaver->SaveResultData("x.txt", nullptr), -79993);
    EXPECT_EQ(CQsTestDataSaver::_SaveResultData(m_folder.File("a.txt").c_str(), nullptr), -79993);

    sp->m_nTimeStamp = 42;
    sp->m_nCount = 1;
    SQsDx3DPosition pos3{0, 0, {1.5, 2.0, -3.0}};
    SQsDx2DPosition pos2{0, {4, 5}, {6, 7}};
    sp->m_vec3D.assign(reinterpret_cast<unsigned char*>(&pos3), reinterpret_cast<unsigned char*>(&pos3 + 1));
    sp->m_vec2D.assign(reinterpret_cast<unsigned char*>(&pos2), reinterpret_cast<unsigned char*>(&pos2 + 1));
    ASSERT_EQ(CQsTestDataSaver::_SaveResultData(m_folder.File("one.txt").c_str(), sp.Get()), 0);
    EXPECT_EQ(ReadText(m_folder.File("one.txt")), "TimeStamp:42\nPointCnt:1\n{1.5,2,-3}-{4,5}-{6,7}\n");
    sp->m_nType = 3;
    EXPECT_EQ(CQsTestDataSaver::_SaveResultData(m_folder.File("two.txt").c_str(), sp.Get()), -80000);
    sp->m_nType = 0;

    // A bare file name goes to the current directory, through the worker.
    char szOld[4096];
    ASSERT_NE(::getcwd(szOld, sizeof(szOld)), nullptr);
    ASSERT_EQ(::chdir(m_folder.Path().c_str()), 0);
    EXPECT_EQ(m_spSaver->SaveResultData("bare.txt", sp.Get()), 0);
    const std::string strWant = "TimeStamp:42\nPointCnt:1\n{1.5,2,-3}-{4,5}-{6,7}\n";
    const std::string strGot = WaitForText(m_folder.File("bare.txt"), strWant);
    ASSERT_EQ(::chdir(szOld), 0);
    EXPECT_EQ(strGot, strWant);
}

/** A symbolic link in the folder is not followed out of it. */
TEST_F(CQsTestDataSaverTest, LinkIsNotFollowed)
{
    CQsRecordingFolder outside;
    outside.Write("target.txt", "keep");
    ASSERT_EQ(::symlink(outside.File("target.txt").c_str(), m_folder.File("ROI.txt").c_str()), 0);
    double arrQ[16] = {};
    ASSERT_EQ(m_spSaver->BeginSaveLaserData(m_folder.Path().c_str(), 1.0, arrQ, m_left, m_right, 1, 1.0), 0);
    m_spSaver->EndSaveLaserData();
    const std::string strEmpty = "LineNum:0\nScanSpeed:1\nPointAdjust:1\nMaxTimeStamp:1_1\n";
    EXPECT_EQ(WaitForText(m_folder.File("LaserData.txt"), strEmpty), strEmpty);
    EXPECT_EQ(ReadText(outside.File("target.txt")), "keep");
}

} // namespace

namespace {

/** A 3 x 2 grey surface with the pixels 10, 20, 30 / 40, 50, 60. */
IQsSurface* MakeGreySurface(IQsSurfacePool* pPool)
{
    SQsSurfaceDesc desc;
    desc.nWidth = 3;
    desc.nHeight = 2;
    desc.nFormat = QS_SURFACE_GRAY8;
    IQsSurface* pSurface = nullptr;
    if (!pPool->QuerySurface(desc, &pSurface)) return nullptr;
    unsigned char* pData = nullptr;
    uint32_t nSize = 0;
    if (pSurface->LockSurface(&pData, &nSize) && nSize >= 6) {
        const unsigned char arr[6] = {10, 20, 30, 40, 50, 60};
        std::memcpy(pData, arr, sizeof(arr));
    }
    pSurface->UnLockSurface();
    return pSurface;
}

std::vector<unsigned char> ReadBytes(const std::string& strPath)
{
    const std::string str = ReadText(strPath);
    return std::vector<unsigned char>(str.begin(), str.end());
}

uint32_t BigEndian32(const std::vector<unsigned char>& vec, size_t n)
{
    return (uint32_t(vec[n]) << 24) | (uint32_t(vec[n + 1]) << 16) | (uint32_t(vec[n + 2]) << 8) | vec[n + 3];
}

TEST(QsTestDataImageTest, SingleResultImagesBesideItsFile)
{
    CQsAutoRelease<IQsSurfacePool> spPool;
    ASSERT_TRUE(QsCreateSurfacePool(nullptr, spPool.Receive()));
    CQsRecordingFolder folder;
    CQsAutoRelease<CQsFakeLaserResult> sp(new CQsFakeLaserResult);
    sp->m_left.Reset(MakeGreySurface(spPool.Get()));
    sp->m_right.Reset(MakeGreySurface(spPool.Get()));
    ASSERT_EQ(CQsTestDataSaver::_SaveResultData(folder.File("r.txt").c_str(), sp.Get()), 0);
    for (const char* pszName : {"0_LeftImage.png", "0_RightImage.png"}) {
        const auto vec = ReadBytes(folder.File(pszName));
        ASSERT_GT(vec.size(), 33u) << pszName;
        // PNG signature, then the IHDR chunk: width 3, height 2, depth 8, colour type 0 (grey).
        const unsigned char arrSig[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
        EXPECT_EQ(std::memcmp(vec.data(), arrSig, 8), 0);
        EXPECT_EQ(std::string(vec.begin() + 12, vec.begin() + 16), "IHDR");
        EXPECT_EQ(BigEndian32(vec, 16), 3u);
        EXPECT_EQ(BigEndian32(vec, 20), 2u);
        EXPECT_EQ(vec[24], 8);
        EXPECT_EQ(vec[25], 0);
    }
}

TEST(QsTestDataImageTest, BmpBottomUpWithPaddedRows)
{
    CQsAutoRelease<IQsSurfacePool> spPool;
    ASSERT_TRUE(QsCreateSurfacePool(nullptr, spPool.Receive()));
    CQsAutoRelease<IQsSurface> spSurface(MakeGreySurface(spPool.Get()));
    CQsRecordingFolder folder;
    ASSERT_EQ(QsImageUtils::SaveImage(folder.File("x.bmp").c_str(), spSurface.Get()), 0);
    const auto vec = ReadBytes(folder.File("x.bmp"));
    // 54 header bytes, two rows of 3 x 3 bytes padded to 12: the bottom row (40, 50, 60) first.
    ASSERT_EQ(vec.size(), 54u + 24u);
    EXPECT_EQ(vec[0], 'B');
    EXPECT_EQ(vec[28], 24); // bits per pixel
    const unsigned char arrPixels[24] = {40, 40, 40, 50, 50, 50, 60, 60, 60, 0, 0, 0,
                                         10, 10, 10, 20, 20, 20, 30, 30, 30, 0, 0, 0};
    EXPECT_EQ(std::memcmp(vec.data() + 54, arrPixels, sizeof(arrPixels)), 0);
    EXPECT_EQ(QsImageUtils::SaveImage(folder.File("x.jpg").c_str(), spSurface.Get()), -1);
}

} // namespace
