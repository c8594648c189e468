// The per-point pipeline of the parsers, one table row per behaviour, run on
// position records (type 0) so that index words and pixels can be checked.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <vector>

#include "FrameTestUtil.h"
#include "link/frame/QsXilinxPointConvertor.h"

using namespace QsFrameTest;

namespace {

// One expected output record. For a gap record bZero alone counts: the test then compares whole
// records with zero and ignores the other members.
struct SQsRow
{
    bool bZero; ///< a window gap record: every byte 0
    int nIndex;
    double x, y, z;
    int nLeftY; ///< INT_MIN: not checked
};

// A marker no pixel row can be mistaken for; 0 would not do, because it is a possible row.
constexpr int s_nAny = INT_MIN;

SQsRow Point(int nIndex, double x, double y, double z, int nLeftY = s_nAny)
{
    return SQsRow{false, nIndex, x, y, z, nLeftY};
}
SQsRow Zero()
{
    return SQsRow{true, 0, 0, 0, 0, 0};
}

using PQsSetup = void (*)(SQsLaserResultAfterProcParam&, SQsBlockOptions&, CQsXilinxDeviceFrameParamData&);

// One case: the points in sending order, a function that changes the default settings, and the
// records expected in output order. The name also becomes the test's name.
struct SQsPipelineCase
{
    const char* pszName;
    std::vector<SQsTestPoint> pts;
    PQsSetup pfnSetup;
    std::vector<SQsRow> expected;
};

// The window is half open: rows 100 to 103 give four output records, whether points fall into them
// or not. In this mode a record's place and index are its row minus the start, so row 101 lands at
// index 1.
void Window100To104(SQsLaserResultAfterProcParam& p, SQsBlockOptions&, CQsXilinxDeviceFrameParamData&)
{
    p.m_bFill = 1;
    p.m_nWindowStart = 100;
    p.m_nWindowEnd = 104;
}
// Three rows and the front rule: of two points on one row, the one with the smaller z stays, no
// matter which of them came first.
void Window100To103Front(SQsLaserResultAfterProcParam& p, SQsBlockOptions&, CQsXilinxDeviceFrameParamData&)
{
    p.m_bFill = 1;
    p.m_nWindowStart = 100;
    p.m_nWindowEnd = 103;
    p.m_bKeepFront = 1;
}
// Differs from the front case in the keep flag alone, so a different result can come from nothing
// else.
void Window100To103Back(SQsLaserResultAfterProcParam& p, SQsBlockOptions& o, CQsXilinxDeviceFrameParamData& f)
{
    Window100To103Front(p, o, f);
    p.m_bKeepFront = 0;
}
// Two rows, 100 and 101. The case sends points to rows 150 and 99, one beyond each end, and still
// expects two gap records.
void Window100To102(SQsLaserResultAfterProcParam& p, SQsBlockOptions&, CQsXilinxDeviceFrameParamData&)
{
    p.m_bFill = 1;
    p.m_nWindowStart = 100;
    p.m_nWindowEnd = 102;
}
// Records skipped by the step still use up their index: 0, 2 and 4 remain. Points dropped for lack
// of depth do not, which is why the fourth record of the depth case comes out with index 0.
void Step2(SQsLaserResultAfterProcParam& p, SQsBlockOptions&, CQsXilinxDeviceFrameParamData&)
{
    p.m_nPointStep = 2;
}
// A step of 0 must behave like 1; used as a divisor or an increment it would fail or not advance.
void Step0(SQsLaserResultAfterProcParam& p, SQsBlockOptions&, CQsXilinxDeviceFrameParamData&)
{
    p.m_nPointStep = 0;
}
// The case sends y = 5 and y = -5 against the range 0 to 10. Filtering first keeps the 5 and
// mirrors it to -5; the other order would keep the other point. The pixel row 55 also comes from
// the y before the mirror.
void YRangeMirror(SQsLaserResultAfterProcParam& p, SQsBlockOptions&, CQsXilinxDeviceFrameParamData&)
{
    p.m_nRangeFlags = QS_RANGE_Y_KEEP_INSIDE;
    p.m_dYRange[0] = 0.0;
    p.m_dYRange[1] = 10.0;
    p.m_nYMirror = 1;
}
// Here the filter sees the shifted value: 1 + 100 = 101 is inside 99 to 102, while 100.5, inside
// as sent, becomes 200.5 and is dropped.
void XRangeOffset(SQsLaserResultAfterProcParam& p, SQsBlockOptions&, CQsXilinxDeviceFrameParamData&)
{
    p.m_nRangeFlags = QS_RANGE_X_KEEP_INSIDE;
    p.m_dXRange[0] = 99.0;
    p.m_dXRange[1] = 102.0;
    p.m_dXOffset = 100.0;
}
// Each row is a z range and the amount to add. Both contain 256, and the first match wins: 257,
// not 261 or 262. The array stands at namespace scope because the options carry a pointer to it
// beyond the setup call.
SQsTessilZCompensateData s_arrZRows[] = {{200.0f, 300.0f, 1.0f}, {250.0f, 260.0f, 5.0f}};
void ZCompensation(SQsLaserResultAfterProcParam&, SQsBlockOptions& o, CQsXilinxDeviceFrameParamData&)
{
    o.pZComp = s_arrZRows;
    o.nZRows = 2;
}
// The pixel row is computed from twice the y: 25.5 x 2 + 50 = 101. The point itself keeps 25.5.
void BinMode(SQsLaserResultAfterProcParam&, SQsBlockOptions& o, CQsXilinxDeviceFrameParamData&)
{
    o.bBinMode = true;
}
void BinCMode(SQsLaserResultAfterProcParam&, SQsBlockOptions& o, CQsXilinxDeviceFrameParamData&)
{
    o.bBinMode = true;
    o.bCMode = true;
}
void Nothing(SQsLaserResultAfterProcParam&, SQsBlockOptions&, CQsXilinxDeviceFrameParamData&) {}
// The matrices are row by row with the shift in the fourth column, so element 3 moves x by 5. The
// pixel row stays at 101, since the pixels are computed before this step.
void ResultRTShift(SQsLaserResultAfterProcParam&, SQsBlockOptions&, CQsXilinxDeviceFrameParamData& f)
{
    double m[16] = {1, 0, 0, 5, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    f.SetResultRT(m);
}
// The counterpart of the previous matrix: element 7 adds 1 to y for the pixels alone. Row 50 + 1 +
// 50 = 101 comes out while the point keeps y = 50.
void InverseRTShift(SQsLaserResultAfterProcParam&, SQsBlockOptions&, CQsXilinxDeviceFrameParamData& f)
{
    double m[16] = {1, 0, 0, 0, 0, 1, 0, 1, 0, 0, 1, 0, 0, 0, 0, 1};
    f.SetInverseRT(m);
}
// Element 11 moves z by -6, from 262 to 256. Setting the matrix is not enough here; the conversion
// is also switched on.
void Stereo2LeftShift(SQsLaserResultAfterProcParam&, SQsBlockOptions&, CQsXilinxDeviceFrameParamData& f)
{
    double m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, -6, 0, 0, 0, 1};
    f.SetStereo2LeftMatrix(m);
    f.EnableStereo2LeftConvert(1);
}
void RefLineSwap(SQsLaserResultAfterProcParam& p, SQsBlockOptions&, CQsXilinxDeviceFrameParamData&)
{
    // x' = y, y' = x, z' = (300 - z) x 2; points with |x' - 10| > 200 are fake.
    const double arrLine[13] = {0, 1, 0, 1, 0, 0, 0, 0, 1, 10, 300, 2, 200};
    // The 13 values take effect through this switch. (3, 4, 250) becomes (4, 3, 100) and stays,
    // because |4 - 10| is 6; (3, 400, 250) gets x = 400, which is 390 away from 10, and is
    // dropped.
    p.m_bRefLineSwitch = 1;
    std::memcpy(p.m_sRefLine.arrValue, arrLine, sizeof(arrLine));
}

// The pixel rows follow from y x 256 / z + 50, rounded: y 51 at z 256 gives 101, and y 53 at z 512
// gives 76.5, so 77. In the two-point front and back cases, y 102 at z 512 also gives 101, which
// makes both points compete for one row.
const SQsPipelineCase s_arrCases[] = {
    {"PlainLineKeepsOrderAndPixels",
     {{1, 51, 256, 0}, {2, 53, 512, 0}},
     Nothing,
     {Point(0, 1, 51, 256, 101), Point(1, 2, 53, 512, 77)}},
    {"WindowFillsGapsAroundRows101And103",
     {{1, 51, 256, 0}, {2, 53, 256, 0}},
     Window100To104,
     {Zero(), Point(1, 1, 51, 256, 101), Zero(), Point(3, 2, 53, 256, 103)}},
    {"WindowKeepFrontKeepsTheNearerAlreadyThere",
     {{1, 51, 256, 0}, {2, 102, 512, 0}},
     Window100To103Front,
     {Zero(), Point(1, 1, 51, 256, 101), Zero()}},
    {"WindowKeepFrontTakesALaterNearerPoint",
     {{2, 102, 512, 0}, {1, 51, 256, 0}},
     Window100To103Front,
     {Zero(), Point(1, 1, 51, 256, 101), Zero()}},
    {"WindowKeepBackTakesTheFarther",
     {{1, 51, 256, 0}, {2, 102, 512, 0}},
     Window100To103Back,
     {Zero(), Point(1, 2, 102, 512, 101), Zero()}},
    {"WindowDropsRowsOutsideAndFillsTheTail", {{1, 100, 256, 0}, {1, 49, 256, 0}}, Window100To102, {Zero(), Zero()}},
    {"PointStep2KeepsRecords024",
     {{0, 1, 256, 0}, {1, 2, 256, 0}, {2, 3, 256, 0}, {3, 4, 256, 0}, {4, 5, 256, 0}},
     Step2,
     {Point(0, 0, 1, 256), Point(2, 2, 3, 256), Point(4, 4, 5, 256)}},
    {"PointStep0CountsAs1",
     {{0, 1, 256, 0}, {1, 2, 256, 0}, {2, 3, 256, 0}},
     Step0,
     {Point(0, 0, 1, 256), Point(1, 1, 2, 256), Point(2, 2, 3, 256)}},
    {"YFilterSeesYBeforeTheMirror", {{0, 5, 256, 0}, {0, -5, 256, 0}}, YRangeMirror, {Point(0, 0, -5, 256, 55)}},
    {"XFilterSeesXAfterTheOffset", {{1, 0, 256, 0}, {100.5f, 0, 256, 0}}, XRangeOffset, {Point(0, 101, 0, 256)}},
    {"ZCompensationFirstMatchingRowOnly",
     {{0, 0, 256, 0}, {0, 0, 600, 0}},
     ZCompensation,
     {Point(0, 0, 0, 257), Point(1, 0, 0, 600)}},
    {"BinModeDoublesYOnlyForPixels", {{0, 25.5f, 256, 0}}, BinMode, {Point(0, 0, 25.5, 256, 101)}},
    {"BinCModeDoublesTheColumnToo", {{1, 25.5f, 256, 0}}, BinCMode, {Point(0, 1, 25.5, 256, 101)}},
    {"ZAtOrUnder1e7Dropped",
     {{0, 0, 0, 0}, {0, 0, -1, 0}, {0, 0, 1e-8f, 0}, {3, 4, 256, 0}},
     Nothing,
     {Point(0, 3, 4, 256)}},
    {"ResultRTMovesThePointAfterThePixels", {{1, 51, 256, 0}}, ResultRTShift, {Point(0, 6, 51, 256, 101)}},
    {"InverseRTMovesOnlyThePixels", {{1, 50, 256, 0}}, InverseRTShift, {Point(0, 1, 50, 256, 101)}},
    {"StereoToLeftMovesThePoint", {{1, 51, 262, 0}}, Stereo2LeftShift, {Point(0, 1, 51, 256)}},
    {"ReferenceLineTransformAndFakeTest", {{3, 4, 250, 0}, {3, 400, 250, 0}}, RefLineSwap, {Point(0, 4, 3, 100)}},
};

// Runs each table row with a pool of its own, so no memory is carried from one case to the next.
class CQsPipelineTest : public ::testing::TestWithParam<SQsPipelineCase>
{
protected:
    void SetUp() override { ASSERT_TRUE(QsCreateRandomMemPool(60.0, &m_pPool)); }
    void TearDown() override { QsSafeRelease(&m_pPool); }
    IQsRandomMemBlockPool* m_pPool = nullptr;
};

TEST_P(CQsPipelineTest, GivesTheExpectedRecords)
{
    const SQsPipelineCase& c = GetParam();
    CQsXilinxDeviceFrameParamData fp;
    SetExactFrameParam(fp);
    SQsLaserResultAfterProcParam param;
    SQsBlockOptions opt;
    // The setup runs after the exact camera values are in place, so it can add its matrices to
    // them.
    c.pfnSetup(param, opt, fp);

    SQsTestFrame frame = BuildFrame(EncodeFull(c.pts), uint16_t(c.pts.size()), 0);
    CQsAutoRelease<CQsXilinxTessilResultBlock> spBlock(MakeBlock(frame, uint32_t(c.pts.size()), m_pPool, &fp, opt));
    ASSERT_TRUE(spBlock);
    // Window, step, filters, mirror and offset arrive with this call, so it has to come before the
    // results are fetched.
    spBlock->ProcessData(param);
    int n = 0;
    // The result type asked for decides the record layout, and the pointers are untyped: type and
    // cast have to be changed together.
    const auto* p3D = static_cast<const SQsDx3DPosition*>(spBlock->Get3DResult(QS_RESULT_3D_POSITION, n));
    const auto* p2D = static_cast<const SQsDx2DPosition*>(spBlock->Get2DResult(QS_RESULT_3D_POSITION, n));
    ASSERT_EQ(n, int(c.expected.size()));
    for (int i = 0; i < n; ++i) {
        const SQsRow& e = c.expected[i];
        SCOPED_TRACE(i);
        if (e.bZero) {
            const SQsDx3DPosition zero3D = {};
            const SQsDx2DPosition zero2D = {};
            // Compares all bytes, so the index word of a gap record must be 0 as well and not the
            // number of its row.
            EXPECT_EQ(0, std::memcmp(&p3D[i], &zero3D, sizeof(zero3D)));
            EXPECT_EQ(0, std::memcmp(&p2D[i], &zero2D, sizeof(zero2D)));
            continue;
        }
        EXPECT_EQ(p3D[i].nIndex, e.nIndex);
        EXPECT_EQ(p2D[i].nIndex, e.nIndex);
        EXPECT_DOUBLE_EQ(p3D[i].point.x, e.x);
        EXPECT_DOUBLE_EQ(p3D[i].point.y, e.y);
        EXPECT_DOUBLE_EQ(p3D[i].point.z, e.z);
        if (e.nLeftY != s_nAny) {
            EXPECT_EQ(p2D[i].left.y, e.nLeftY);
        }
    }
}

// The case names become part of the test names. GoogleTest requires them to be unique and made of
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, CQsPipelineTest, ::testing::ValuesIn(s_arrCases),
                         [](const ::testing::TestParamInfo<SQsPipelineCase>& info) { return info.param.pszName; });

// ---- colour: payload, sampling, convertor -------------------------------------

class CQsColourTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(QsCreateRandomMemPool(60.0, &m_pPool));
        SetExactFrameParam(m_fp);
        // A 4 x 2 three-byte image whose origin is at column 100, row 50.
        SQsSurfaceDesc desc;
        desc.nWidth = 4;
        desc.nHeight = 2;
        desc.nX = 100;
        desc.nY = 50;
        desc.nFormat = 2;
        ASSERT_TRUE(QsCreateCustomSurface(desc, nullptr, &m_pImage));
        unsigned char* pData = nullptr;
        uint32_t nSize = 0;
        ASSERT_TRUE(m_pImage->LockSurface(&pData, &nSize));
        // The fill below writes 4 x 2 x 3 = 24 bytes, so the surface must have at least that many.
        ASSERT_GE(nSize, 24u);
        for (uint32_t i = 0; i < 24; ++i)
            pData[i] = uint8_t(0x10 + i);
        m_pImage->UnLockSurface();
    }
    void TearDown() override
    {
        QsSafeRelease(&m_pImage);
        QsSafeRelease(&m_pPool);
    }

    // Builds a frame and a block from the points and returns the coloured records. They belong to
    // the block kept in the fixture, so the pointer is good until the next call replaces that
    // block.
    const SQsDxPointXYZRGBA* Parse(const std::vector<SQsTestPoint>& pts, SQsBlockOptions opt, int& n)
    {
        m_frame = BuildFrame(EncodeFull(pts), uint16_t(pts.size()), 0);
        m_spBlock.Reset(MakeBlock(m_frame, uint32_t(pts.size()), m_pPool, &m_fp, opt));
        return static_cast<const SQsDxPointXYZRGBA*>(m_spBlock->Get3DResult(QS_RESULT_POINT_XYZRGBA, n));
    }

    IQsRandomMemBlockPool* m_pPool = nullptr;
    IQsSurface* m_pImage = nullptr;
    CQsXilinxDeviceFrameParamData m_fp;
    SQsTestFrame m_frame;
    CQsAutoRelease<CQsXilinxTessilResultBlock> m_spBlock;
};

TEST_F(CQsColourTest, SamplingReadsThePixelAndGivesZeroOutsideTheImage)
{
    // Sampling needs both the switch and the image. The origin is subtracted from the pixel:
    // column 101 and row 50 become (1, 0) in the image.
    SQsBlockOptions opt;
    opt.bCalcColor = true;
    opt.pColorSample = m_pImage;
    int n = 0;
    // Pixels (101, 50), (103, 51) inside; (104, 50) beside the image.
    const SQsDxPointXYZRGBA* p = Parse({{1, 0, 256, 0xFF000000u}, {3, 1, 256, 0}, {4, 0, 256, 0xFFFFFFu}}, opt, n);
    ASSERT_EQ(n, 3);
    // Pixel (1, 0): bytes 3, 4, 5 -> 0x13, 0x14, 0x15 into bits 16-23, 8-15, 0-7.
    EXPECT_EQ(p[0].nColor, 0x131415u);
    // Pixel (3, 1): byte 12 + 9 = 21 -> 0x25, 0x26, 0x27.
    EXPECT_EQ(p[1].nColor, 0x252627u);
    // Columns 100 to 103 are covered, so 104 is the first one outside. The payload's white must
    // not show through; the result is 0.
    EXPECT_EQ(p[2].nColor, 0u);
}

TEST_F(CQsColourTest, PayloadColourWithoutCalcColour)
{
    SQsBlockOptions opt;
    // The image is given but the switch stays off, so the payload's own colour wins. Its top byte
    // 0xAB is dropped, leaving 24 bits.
    opt.pColorSample = m_pImage;
    int n = 0;
    const SQsDxPointXYZRGBA* p = Parse({{1, 0, 256, 0xAB123456u}}, opt, n);
    ASSERT_EQ(n, 1);
    EXPECT_EQ(p[0].nColor, 0x123456u);
}

TEST_F(CQsColourTest, SingleEyeRecordsCarryNoColour)
{
    SQsBlockOptions opt;
    opt.bSingleEye = true;
    const std::vector<SQsTestPoint> pts = {{0, 1, 256, 0}, {0, 2, 256, 0}};
    // Single-eye records have no colour word. A parser that read one regardless would run into the
    // record that follows, hence two points.
    m_frame = BuildFrame(EncodeSingleEye(pts), 2, 0);
    m_spBlock.Reset(MakeBlock(m_frame, 2, m_pPool, &m_fp, opt));
    int n = 0;
    const auto* p = static_cast<const SQsDxPointXYZI*>(m_spBlock->Get3DResult(QS_RESULT_POINT_XYZI, n));
    ASSERT_EQ(n, 2);
    // The second record's bytes must not leak into the first one's colour.
    EXPECT_EQ(p[0].nColor, 0u);
    EXPECT_EQ(p[0].fIntensity, 0.0f);
    EXPECT_EQ(p[1].nColor, 0u);
}


TEST_F(CQsColourTest, ConvertorGivesTheColourPixelAndTheQMatrixTheRow)
{
    // Colour camera 8 x 6: u = x, v = y (depth 1); map entry (u, v) -> (7 - u, v).
    CQsXilinxPointConvertor* pConv = nullptr;
    ASSERT_TRUE(CQsXilinxPointConvertor::CreateInstance(
        8, 6,
        [](unsigned char* pMap, unsigned int nSize) {
            // The map is stored column by column: entry (u, v) is at u x 6 + v, 4 bytes each, 192
            // in all. Pixel (1, 2) is entry 8 at byte 32 and holds (6, 2). The mirrored u shows
            // whether the map is applied at all.
            for (int u = 0; u < 8; ++u) {
                for (int v = 0; v < 6; ++v) {
                    const SQsDx2DPointShortU e = {uint16_t(7 - u), uint16_t(v)};
                    std::memcpy(pMap + (u * 6 + v) * 4, &e, 4);
                }
            }
            return nSize == 8 * 6 * 4 ? 0 : -1;
        },
        &pConv, 0, "SN"));
    // Focal lengths 1 and centres 0, with a last matrix row of 0 0 0 1 that makes the projected
    // depth 1 for every point. Without that row, the z of 256 would divide x and y down to almost
    // nothing.
    const float arrCam[4] = {1, 0, 1, 0};
    const float arrMat[12] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1};
    pConv->SetRGBCalcParam(arrCam, arrMat);
    IQsSurface* pImage = nullptr;
    SQsSurfaceDesc desc;
    desc.nWidth = 8;
    desc.nHeight = 6;
    desc.nFormat = 2;
    ASSERT_TRUE(QsCreateCustomSurface(desc, nullptr, &pImage));
    unsigned char* pData = nullptr;
    uint32_t nSize = 0;
    ASSERT_TRUE(pImage->LockSurface(&pData, &nSize));
    // Each byte of the 144-byte image holds its own offset, so a sampled colour tells directly
    // which bytes were read.
    for (uint32_t i = 0; i < nSize; ++i) pData[i] = uint8_t(i);
    pImage->UnLockSurface();

    SQsBlockOptions opt;
    opt.bCalcColor = true;
    opt.pConvertor = pConv;
    opt.pColorSample = pImage;
    m_frame = BuildFrame(EncodeFull({{1, 2, 256, 0xABCDEFu}}), 1, 0);
    m_spBlock.Reset(MakeBlock(m_frame, 1, m_pPool, &m_fp, opt));
    SQsLaserResultAfterProcParam param;
    param.m_bFill = 1;
    // Four rows from 50 on. The point's row 52 puts it at index 2, with gap records around it.
    param.m_nWindowStart = 50;
    param.m_nWindowEnd = 54;
    m_spBlock->ProcessData(param);
    int n = 0;
    const auto* p3D = static_cast<const SQsDxPointXYZRGBA*>(m_spBlock->Get3DResult(QS_RESULT_POINT_XYZRGBA, n));
    const auto* p2D = static_cast<const SQsDx2DLRPoint*>(m_spBlock->Get2DResult(QS_RESULT_POINT_XYZRGBA, n));
    ASSERT_EQ(n, 4);
    // Row 52 from Q (y 2 + 50); the colour pixel (7 - 1, 2) = (6, 2): bytes 2 x 24 + 18 = 66, 67, 68.
    EXPECT_EQ(p3D[2].z, 256.0f);
    // With a convertor, the left pixel is the colour camera's and not the one from the Q matrix,
    // and the right pixel is zero. The window still sorts by the row from the Q matrix.
    EXPECT_EQ(p2D[2].left.x, 6);
    EXPECT_EQ(p2D[2].left.y, 2);
    EXPECT_EQ(p2D[2].right.x, 0);
    EXPECT_EQ(p2D[2].right.y, 0);
    EXPECT_EQ(p3D[2].nColor, (66u << 16) | (67u << 8) | 68u);
    EXPECT_EQ(p3D[1].z, 0.0f);
    // The block was given the image and the convertor as plain pointers in its options, so it goes
    // before both of them.
    m_spBlock.Reset();
    QsSafeRelease(&pImage);
    QsSafeRelease(&pConv);
}

} // namespace

// ---- whole batches of float records --------------------------------------------

// A line long enough for whole batches of records (two of them and a tail), every
// point with depth, with an x offset and the y mirror on: each record is x + 100,
// -y, z and the pixels of the point as sent (the values are exact in float).
TEST_F(CQsPipelineTest, FloatRecordsOfWholeBatchesCarryOffsetMirrorAndPixels)
{
    CQsXilinxDeviceFrameParamData fp;
    SetExactFrameParam(fp);
    SQsLaserResultAfterProcParam param;
    param.m_dXOffset = 100.0;
    // No window, step or filter is set, so the 130 records come out one for one and in order.
    param.m_nYMirror = 1;
    std::vector<SQsTestPoint> pts;
    for (int i = 0; i < 130; ++i)
        pts.push_back({float(i) * 0.25f, float(i - 60), float(200 + i), 0});
    SQsTestFrame frame = BuildFrame(EncodeFull(pts), uint16_t(pts.size()), 0);
    CQsAutoRelease<CQsXilinxTessilResultBlock> spBlock(
        MakeBlock(frame, uint32_t(pts.size()), m_pPool, &fp, SQsBlockOptions()));
    ASSERT_TRUE(spBlock);
    spBlock->ProcessData(param);
    int n = 0;
    // This result type has float records without an index word, so the order is the one link
    // between a record and its point.
    const auto* p3D = static_cast<const SQsDx3DPointF*>(spBlock->Get3DResult(QS_RESULT_3D_POINTF, n));
    const auto* p2D = static_cast<const SQsDx2DLRPoint*>(spBlock->Get2DResult(QS_RESULT_3D_POINTF, n));
    ASSERT_EQ(n, 130);
    ASSERT_NE(p3D, nullptr);
    ASSERT_NE(p2D, nullptr);
    for (int i = 0; i < n; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(p3D[i].x, 100.0f + float(i) * 0.25f);
        // The mirrored y of i - 60. The points run from -60 to 69, so both signs and zero occur.
        EXPECT_EQ(p3D[i].y, float(60 - i));
        EXPECT_EQ(p3D[i].z, float(200 + i));
        // The expected pixels come from the coordinates as sent. Computing them after the offset
        // or the mirror would move the columns by the 100 or flip the rows.
        const SQsDx2DLRPoint e = ExpectedPixels(double(i) * 0.25, double(i - 60), double(200 + i));
        EXPECT_EQ(p2D[i].left.x, e.left.x);
        EXPECT_EQ(p2D[i].left.y, e.left.y);
        EXPECT_EQ(p2D[i].right.x, e.right.x);
        EXPECT_EQ(p2D[i].right.y, e.right.y);
    }
}
