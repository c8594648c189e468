// The result block's debug dump: the folder's files for a known frame, the
// size estimate, progress and cancel, counts that lie, and symbolic links.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "FrameTestUtil.h"

using namespace QsFrameTest;

namespace {

/** The point lines of the fixture's two records. */
const char s_szPointLines[] = "1.500000_-2.000000_300.000000_0001_0001_(3fc00000_c0000000_43960000)\n"
                              "0.250000_4.000000_8.000000_7fff_7fff_(3e800000_40800000_41000000)\n";

/** Records every report; answers IsContinue false from call number nStopAt (1-based; 0 never). */
class CQsProgressRecorder : public IQsDebugSaveProgress
{
public:
    explicit CQsProgressRecorder(int nStopAt = 0) : m_nStopAt(nStopAt) {}
    void OnProgress(unsigned int nDone, unsigned int nTotal) override { m_vecReports.emplace_back(nDone, nTotal); }
    bool IsContinue() override { return m_nStopAt == 0 || ++m_nAsked < m_nStopAt; }
    std::vector<std::pair<unsigned int, unsigned int>> m_vecReports;

private:
    int m_nStopAt;
    int m_nAsked = 0;
};

IQsSurface* MakeSurface(int nWidth, int nHeight, int nFormat, const std::vector<unsigned char>& vecPixels, int nX = 0,
                        int nY = 0)
{
    SQsSurfaceDesc desc;
    desc.nWidth = nWidth;
    desc.nHeight = nHeight;
    desc.nFormat = nFormat;
    desc.nX = nX;
    desc.nY = nY;
    IQsSurface* p = nullptr;
    if (!QsCreateCustomSurface(desc, nullptr, &p)) return nullptr;
    unsigned char* pData = nullptr;
    uint32_t nSize = 0;
    if (p->LockSurface(&pData, &nSize)) {
        std::memcpy(pData, vecPixels.data(), std::min<size_t>(nSize, vecPixels.size()));
        p->UnLockSurface();
    }
    return p;
}

class CQsResultBlockDumpTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        char szTemplate[] = "/tmp/qsdx_dump_XXXXXX";
        ASSERT_NE(mkdtemp(szTemplate), nullptr);
        m_strDir = szTemplate;
        ASSERT_TRUE(QsCreateRandomMemPool(60.0, &m_pPool));
        SetExactFrameParam(m_fp);
        m_fp.SetRefPoint(1, 2, 3);
        CQsXilinxDeviceFrameParamData::SQsROIRect left, right;
        left.nLeft = 10, left.nRight = 50, left.nTop = 20, left.nBottom = 80;
        right.nLeft = 5, right.nRight = 25, right.nTop = 6, right.nBottom = 36;
        m_fp.UpdateUsingCalibROI(left, right);
        // 1.5f, -2f, 300f = 3fc00000, c0000000, 43960000; the word 0x8001 has bits 0 and 15 set.
        // 0.25f, 4f, 8f = 3e800000, 40800000, 41000000; 0x3FFFFFFF fills both 15-bit fields.
        m_pts = {{1.5f, -2.0f, 300.0f, 0x8001u}, {0.25f, 4.0f, 8.0f, 0x3FFFFFFFu}};
        m_frame = BuildFrame(EncodeFull(m_pts), uint16_t(m_pts.size()), 0);
        // Raw image parts: left at S + 40, right at S + 48, so both are 8 bytes long.
        PutU32(m_frame.vecBuf, 0, 40);
        PutU32(m_frame.vecBuf, 4, 48);
        for (size_t i = 0; i < 16; ++i) m_frame.vecBuf[s_nSubAt + 40 + i] = uint8_t(0xA0 + i);
        PutU16(m_frame.vecBuf, s_nSubAt + 16, 5);
        PutU16(m_frame.vecBuf, s_nSubAt + 18, 6);
        PutU16(m_frame.vecBuf, s_nSubAt + 20, 7);
        PutU16(m_frame.vecBuf, s_nSubAt + 22, 8);
        PutU16(m_frame.vecBuf, s_nSubAt + 24, 9);
        m_pLeft = MakeSurface(2, 2, QS_SURFACE_GRAY8, {0x01, 0x02, 0x0a, 0xff});
        m_pRight = MakeSurface(2, 2, QS_SURFACE_GRAY8, {0x10, 0x20, 0x30, 0x40});
        m_pColour = MakeSurface(1, 1, QS_SURFACE_RGB24, {0x11, 0x22, 0x33}, 3, 4);
        m_pColour->SetTimeAttr(123);
        m_pColour->SetUserAttr(456);
        m_opt.pLeft = m_pLeft;
        m_opt.pRight = m_pRight;
        m_opt.pColor = m_pColour;
    }
    void TearDown() override
    {
        QsSafeRelease(&m_pLeft);
        QsSafeRelease(&m_pRight);
        QsSafeRelease(&m_pColour);
        QsSafeRelease(&m_pPool);
        const std::string strCmd = "rm -rf '" + m_strDir + "'";
        ASSERT_EQ(std::system(strCmd.c_str()), 0);
    }

    CQsXilinxTessilResultBlock* Make() { return MakeBlock(m_frame, uint32_t(m_pts.size()), m_pPool, &m_fp, m_opt); }
    std::string File(const char* pszSuffix) const { return m_strDir + "/f" + pszSuffix; }
    static bool Exists(const std::string& strPath) { return ::access(strPath.c_str(), F_OK) == 0; }
    static std::string Read(const std::string& strPath)
    {
        std::string s;
        std::FILE* p = std::fopen(strPath.c_str(), "rb");
        if (p == nullptr) return "<missing>";
        char sz[4096];
        size_t n = 0;
        while ((n = std::fread(sz, 1, sizeof(sz), p)) > 0) s.append(sz, n);
        std::fclose(p);
        return s;
    }

    std::string m_strDir;
    IQsRandomMemBlockPool* m_pPool = nullptr;
    CQsXilinxDeviceFrameParamData m_fp;
    std::vector<SQsTestPoint> m_pts;
    SQsTestFrame m_frame;
    SQsBlockOptions m_opt;
    IQsSurface* m_pLeft = nullptr;
    IQsSurface* m_pRight = nullptr;
    IQsSurface* m_pColour = nullptr;
};

TEST_F(CQsResultBlockDumpTest, KnownFrameGivesEveryFileWithItsContents)
{
    CQsAutoRelease<CQsXilinxTessilResultBlock> spBlock(Make());
    // 24 ROI + 16 colour + 2 x 16 points, twice 4 + 4 + 3 image bytes, 116 parameters.
    EXPECT_EQ(spBlock->QuerySaveDataTotleSize(), 210u);
    EXPECT_EQ(spBlock->SaveData(File("").c_str(), 500.0, nullptr), 0);

    EXPECT_EQ(Read(File("_compute3D_colorROI.txt")),
              "minU=5\ncolorW=6\nminV=7\ncolorH=8\nFrm_ID=9\nPointCount=2\nClrX=3\nClrY=4\nClrW=1\nClrH=1\n");
    EXPECT_EQ(Read(File("_LeftOrg.dat")), "\xA0\xA1\xA2\xA3\xA4\xA5\xA6\xA7");
    EXPECT_EQ(Read(File("_RightOrg.dat")), "\xA8\xA9\xAA\xAB\xAC\xAD\xAE\xAF");
    EXPECT_EQ(Read(File("_compute3D_pt3d_user_rgb.txt")), s_szPointLines);
    EXPECT_EQ(Read(File("_LeftImageData.dat")), "\x01\x02\x0a\xff");
    EXPECT_EQ(Read(File("_RightImageData.dat")), std::string("\x10\x20\x30\x40"));
    for (const char* psz : {"_L.bmp", "_R.bmp", "_C.bmp"}) EXPECT_EQ(Read(File(psz)).substr(0, 2), "BM") << psz;
    EXPECT_FALSE(Exists(File("_ColorImageData.dat")));
    EXPECT_EQ(Read(File("_L_verilog.txt")), "01\n02\n0a\nff");
    EXPECT_EQ(Read(File("_R_verilog.txt")), "10\n20\n30\n40");
    EXPECT_EQ(Read(File("_C_verilog.txt")), "11_22_33\n");
    // Resolutions and the left descriptor; Q[3], Q[7], Q[11] = -100, -50, 256 and 1 / Q[14] = 4 as float
    // bits; reference point; ROIs as left, top, width, height; disparity 10; right height; raw time stamp
    // 0xABCDEF; colour time attribute, raw encoder 0x1234, user attribute, colour x, y, w, h; frame index 7.
    EXPECT_EQ(Read(File("_para_verilog.txt")),
              "2\n2\n2\n2\n2\n2\nc2c80000\nc2480000\n43800000\n40800000\n1\n2\n3\n10\n20\n40\n60\n5\n6\n20\n30\n"
              "10\n2\n11259375\n123\n4660\n456\n3\n4\n1\n1\n7\n");
}

TEST_F(CQsResultBlockDumpTest, ProgressCountsUpToTheTotalAndEndsWithAForcedReport)
{
    CQsAutoRelease<CQsXilinxTessilResultBlock> spBlock(Make());
    CQsProgressRecorder rec;
    spBlock->SaveData(File("").c_str(), 0.0, &rec);
    // Steps: 24, 16, 16, 16, then the image, hex and parameter steps, then the forced final report.
    ASSERT_GE(rec.m_vecReports.size(), 4u);
    EXPECT_EQ(rec.m_vecReports[0], std::make_pair(24u, 210u));
    EXPECT_EQ(rec.m_vecReports[1], std::make_pair(40u, 210u));
    EXPECT_EQ(rec.m_vecReports[2], std::make_pair(56u, 210u));
    EXPECT_EQ(rec.m_vecReports[3], std::make_pair(72u, 210u));
    for (size_t i = 1; i < rec.m_vecReports.size(); ++i) {
        EXPECT_LE(rec.m_vecReports[i - 1].first, rec.m_vecReports[i].first);
    }
    EXPECT_EQ(rec.m_vecReports.back(), std::make_pair(210u, 210u));
    // The steps add up to the estimate: the report before the forced one has counted all of it.
    EXPECT_EQ(rec.m_vecReports[rec.m_vecReports.size() - 2].first, 210u);

    // A long interval reports only the forced end.
    CQsProgressRecorder slow;
    spBlock->SaveData(File("").c_str(), 1e9, &slow);
    ASSERT_EQ(slow.m_vecReports.size(), 1u);
    EXPECT_EQ(slow.m_vecReports[0], std::make_pair(210u, 210u));
}

TEST_F(CQsResultBlockDumpTest, CancelStopsTheSaveAtItsNextStep)
{
    CQsAutoRelease<CQsXilinxTessilResultBlock> spBlock(Make());
    CQsProgressRecorder rec(2); // goes on after the ROI values, stops at the colour values
    EXPECT_EQ(spBlock->SaveData(File("").c_str(), 0.0, &rec), 0);
    ASSERT_EQ(rec.m_vecReports.size(), 1u);
    EXPECT_EQ(rec.m_vecReports[0], std::make_pair(24u, 210u));
    EXPECT_TRUE(Exists(File("_compute3D_colorROI.txt")));
    for (const char* psz : {"_compute3D_pt3d_user_rgb.txt", "_L.bmp", "_LeftImageData.dat", "_L_verilog.txt",
                            "_para_verilog.txt"}) {
        EXPECT_FALSE(Exists(File(psz))) << psz;
    }
}

TEST_F(CQsResultBlockDumpTest, WithoutHeaderOrRightImage)
{
    // No frame header: no ROI, raw part or point file; the estimate counts the images and 116.
    m_opt.nHeaderLen = 0;
    {
        CQsAutoRelease<CQsXilinxTessilResultBlock> spBlock(Make());
        EXPECT_EQ(spBlock->QuerySaveDataTotleSize(), 22u + 116u);
        spBlock->SaveData(File("").c_str(), 0.0, nullptr);
        for (const char* psz : {"_compute3D_colorROI.txt", "_LeftOrg.dat", "_compute3D_pt3d_user_rgb.txt"}) {
            EXPECT_FALSE(Exists(File(psz))) << psz;
        }
        EXPECT_TRUE(Exists(File("_para_verilog.txt")));
    }
    // No right image: bitmaps and raw pixels of the others, but no hex or parameter file.
    m_opt.nHeaderLen = 0xFFFFFFFF;
    m_opt.pRight = nullptr;
    const std::string strOther = m_strDir + "/g";
    CQsAutoRelease<CQsXilinxTessilResultBlock> spBlock(Make());
    spBlock->SaveData(strOther.c_str(), 0.0, nullptr);
    EXPECT_TRUE(Exists(strOther + "_L.bmp"));
    EXPECT_TRUE(Exists(strOther + "_LeftImageData.dat"));
    EXPECT_FALSE(Exists(strOther + "_R.bmp"));
    for (const char* psz : {"_L_verilog.txt", "_C_verilog.txt", "_para_verilog.txt"}) {
        EXPECT_FALSE(Exists(strOther + psz)) << psz;
    }
}

TEST_F(CQsResultBlockDumpTest, FrameWithoutLaserDataGivesAnEmptyRoiFile)
{
    PutU32(m_frame.vecBuf, 8, 0);
    CQsAutoRelease<CQsXilinxTessilResultBlock> spBlock(Make());
    EXPECT_EQ(spBlock->QuerySaveDataTotleSize(), 22u + 116u);
    spBlock->SaveData(File("").c_str(), 0.0, nullptr);
    EXPECT_EQ(Read(File("_compute3D_colorROI.txt")), "");
    EXPECT_EQ(Read(File("_LeftOrg.dat")).size(), 8u);
    EXPECT_FALSE(Exists(File("_compute3D_pt3d_user_rgb.txt")));
}

TEST_F(CQsResultBlockDumpTest, CountsAndOffsetsThatDoNotFitAreNotReadPastTheirEnd)
{
    // The header claims 1000 points over a block of 2 records, and the right part reaches past the buffer.
    PutU16(m_frame.vecBuf, s_nSubAt + 28, 1000);
    PutU32(m_frame.vecBuf, 4, uint32_t(m_frame.vecBuf.size() - s_nSubAt - 3));
    CQsAutoRelease<CQsXilinxTessilResultBlock> spBlock(Make());
    EXPECT_EQ(spBlock->QuerySaveDataTotleSize(), 210u);
    spBlock->SaveData(File("").c_str(), 0.0, nullptr);
    EXPECT_EQ(Read(File("_compute3D_pt3d_user_rgb.txt")), s_szPointLines);
    EXPECT_EQ(Read(File("_RightOrg.dat")).size(), 3u);
    EXPECT_NE(Read(File("_compute3D_colorROI.txt")).find("PointCount=1000\n"), std::string::npos);
}

TEST_F(CQsResultBlockDumpTest, SymbolicLinksAreNotFollowed)
{
    const std::string strReal = m_strDir + "/real";
    const std::string strLink = m_strDir + "/link";
    ASSERT_EQ(::mkdir(strReal.c_str(), 0700), 0);
    ASSERT_EQ(::symlink(strReal.c_str(), strLink.c_str()), 0);
    CQsAutoRelease<CQsXilinxTessilResultBlock> spBlock(Make());
    CQsProgressRecorder rec;
    EXPECT_EQ(spBlock->SaveData((strLink + "/f").c_str(), 0.0, &rec), -59998);
    EXPECT_TRUE(rec.m_vecReports.empty());
    EXPECT_FALSE(Exists(strReal + "/f_compute3D_colorROI.txt"));

    // A link in a file's place leaves its target untouched; the other files are written.
    const std::string strTarget = m_strDir + "/target";
    {
        std::FILE* p = std::fopen(strTarget.c_str(), "wb");
        ASSERT_NE(p, nullptr);
        std::fputs("keep", p);
        std::fclose(p);
    }
    for (const char* psz : {"_L_verilog.txt", "_L.bmp", "_LeftImageData.dat"}) {
        ASSERT_EQ(::symlink(strTarget.c_str(), File(psz).c_str()), 0);
    }
    EXPECT_EQ(spBlock->SaveData(File("").c_str(), 0.0, nullptr), 0);
    EXPECT_EQ(Read(strTarget), "keep");
    EXPECT_EQ(Read(File("_R_verilog.txt")), "10\n20\n30\n40");
    EXPECT_EQ(spBlock->SaveData(nullptr, 0.0, nullptr), -59998);
}

} // namespace
