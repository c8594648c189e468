// The result block: parse cache, accessors, header fields, tear lists, volume,
// and frames that lie about their sizes.
#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <cstring>
#include <random>
#include <vector>

#include "FrameTestUtil.h"
#include "link/frame/QsLaserFramePayload.h"
#include "link/frame/QsLaserPointParser.h"

using namespace QsFrameTest;

namespace {

// Exercises a result block end to end: a frame is encoded from known points, wrapped in a block,
// and read back through accessors that parse on demand. Control usually runs from the fixture's
// frame builder through ProcessData, which sets the after-processing parameters, to Get3DResult,
// whose parse is cached by result type and parameters. GetParseRunCount makes that cache visible,
// so many tests count runs as well as points. The later tests feed counts, offsets and streams
// that disagree with the bytes present and expect fewer points or none. Tests share the pool and
// the global application-algorithm switch, which is put back after each one.
class CQsResultBlockTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(QsCreateRandomMemPool(60.0, &m_pPool));
        SetExactFrameParam(m_fp);
        m_pts = {{1, 51, 256, 0x01020304u}, {2, 52, 256, 0}, {3, 53, 512, 0}};
    }
    void TearDown() override
    {
        // Several tests set this switch to 1 and it is global, so without the reset a later test
        // such as the accessor one would see block ids where it expects 0.
        QsGlobalSetting::GetSetting()->bAppAlgoMode = 0;
        // Blocks live in auto-release holders inside the test bodies, so they are gone before the
        // pool's own reference is dropped here.
        QsSafeRelease(&m_pPool);
    }

    // Encodes the current m_pts, so a test that wants other points must change them before the
    // call. The built frame stays in m_frame after the return, and some tests patch its bytes to
    // make further blocks.
    CQsXilinxTessilResultBlock* Make(const SQsBlockOptions& opt = SQsBlockOptions())
    {
        // Two words carry packed fields. 0x00050007 has 7 in the low half, read back as the
        // original frame index, and 5 in the high half, read back as the block id in
        // application-algorithm mode. 0x11234 has bit 16 set, which is what IsEndAngle reports.
        m_frame = BuildFrame(EncodeFull(m_pts), uint16_t(m_pts.size()), 0, 0x00050007u, 0x11234u);
        return MakeBlock(m_frame, uint32_t(m_pts.size()), m_pPool, &m_fp, opt);
    }

    IQsRandomMemBlockPool* m_pPool = nullptr;
    CQsXilinxDeviceFrameParamData m_fp;
    std::vector<SQsTestPoint> m_pts;
    SQsTestFrame m_frame;
};

TEST_F(CQsResultBlockTest, SameTypeTwiceParsesOnceAndGivesTheSamePointer)
{
    CQsAutoRelease<CQsXilinxTessilResultBlock> spBlock(Make());
    // Each call writes its own count, so a cache hit that returned the pointer but forgot the
    // count would leave n2 at 0 and fail.
    int n1 = 0, n2 = 0;
    void* p1 = spBlock->Get3DResult(QS_RESULT_3D_POINTF, n1);
    void* p2 = spBlock->Get3DResult(QS_RESULT_3D_POINTF, n2);
    EXPECT_EQ(n1, 3);
    EXPECT_EQ(n2, 3);
    EXPECT_EQ(p1, p2);
    EXPECT_EQ(spBlock->GetParseRunCount(), 1u);
    // The 2D array of the same parse comes without another run.
    int n3 = 0;
    EXPECT_NE(spBlock->Get2DResult(QS_RESULT_3D_POINTF, n3), nullptr);
    EXPECT_EQ(spBlock->GetParseRunCount(), 1u);
    // Another type parses again.
    spBlock->Get3DResult(QS_RESULT_POINT_XYZ, n3);
    EXPECT_EQ(spBlock->GetParseRunCount(), 2u);
}

// The cache key is the set of parameters a parse would use, not the whole struct. Three parameter
// sets go in: a baseline, one that differs only in ways that cannot matter, and one with a real
// change.
TEST_F(CQsResultBlockTest, ParameterChangesThatNoParseReadsDoNotParseAgain)
{
    CQsAutoRelease<CQsXilinxTessilResultBlock> spBlock(Make());
    SQsLaserResultAfterProcParam param;
    param.m_nRangeFlags = QS_RANGE_Y_KEEP_INSIDE;
    param.m_dYRange[0] = 0;
    param.m_dYRange[1] = 100;
    spBlock->ProcessData(param);
    int n = 0;
    spBlock->Get3DResult(QS_RESULT_3D_POINTF, n);
    // Fixes the baseline at one run; the checks below only mean something relative to it, hence
    // the fatal assert.
    ASSERT_EQ(spBlock->GetParseRunCount(), 1u);

    SQsLaserResultAfterProcParam same = param;
    same.m_bKeepFront = 0;                     // not compared
    same.m_dZRange[1] = 5;                     // Z bounds unused without a Z flag
    same.m_dXOffset = param.m_dXOffset + 1e-9; // within 1e-8
    spBlock->ProcessData(same);
    spBlock->Get3DResult(QS_RESULT_3D_POINTF, n);
    EXPECT_EQ(spBlock->GetParseRunCount(), 1u);

    SQsLaserResultAfterProcParam moved = param;
    // A shift of 10 is far beyond the comparison tolerance, so the cached arrays are dropped. The
    // first point has x = 1, so it must come back as 1 + 10 = 11.
    moved.m_dXOffset = 10;
    spBlock->ProcessData(moved);
    const auto* p = static_cast<const SQsDx3DPointF*>(spBlock->Get3DResult(QS_RESULT_3D_POINTF, n));
    EXPECT_EQ(spBlock->GetParseRunCount(), 2u);
    ASSERT_EQ(n, 3);
    EXPECT_EQ(p[0].x, 11.0f);
}

// Guards against a comparison that stops at the first active range group. Here a and b agree on Y
// and differ only in Z, so such a comparison would call them equal and hand out the old three
// points.
TEST_F(CQsResultBlockTest, EveryRangeGroupInUseIsCompared)
{
    // With Y and Z both on, new Z bounds change the result and must parse again.
    SQsLaserResultAfterProcParam a;
    a.m_nRangeFlags = QS_RANGE_Y_KEEP_INSIDE | QS_RANGE_Z_KEEP_INSIDE;
    a.m_dYRange[1] = 100;
    a.m_dZRange[1] = 1000;
    SQsLaserResultAfterProcParam b = a;
    // The points have z = 256, 256 and 512. An upper bound of 1000 keeps all three, while 300 cuts
    // off the last one.
    b.m_dZRange[1] = 300;
    EXPECT_FALSE(a == b);
    CQsAutoRelease<CQsXilinxTessilResultBlock> spBlock(Make());
    spBlock->ProcessData(a);
    int n = 0;
    spBlock->Get3DResult(QS_RESULT_3D_POINTF, n);
    EXPECT_EQ(n, 3);
    spBlock->ProcessData(b);
    spBlock->Get3DResult(QS_RESULT_3D_POINTF, n);
    EXPECT_EQ(n, 2); // the z = 512 point is now outside
}

TEST_F(CQsResultBlockTest, CallerArraysThenOwnArrays)
{
    CQsAutoRelease<CQsXilinxTessilResultBlock> spBlock(Make());
    // GetResult takes no array length, so the caller must size both arrays by QueryResultCapacity
    // rather than by the expected point count.
    std::vector<SQsDx3DPointF> v3D(spBlock->QueryResultCapacity());
    std::vector<SQsDx2DLRPoint> v2D(spBlock->QueryResultCapacity());
    int n = 0;
    EXPECT_EQ(spBlock->GetResult(QS_RESULT_3D_POINTF, v3D.data(), v2D.data(), n), 0);
    EXPECT_EQ(n, 3);
    int nOwn = 0;
    const auto* p = static_cast<const SQsDx3DPointF*>(spBlock->Get3DResult(QS_RESULT_3D_POINTF, nOwn));
    // The parse into the caller's arrays leaves the block's own arrays unfilled, so asking for
    // those costs a second run even though type and parameters are the same.
    EXPECT_EQ(spBlock->GetParseRunCount(), 2u);
    ASSERT_EQ(nOwn, 3);
    // Both paths must agree bit for bit. The record is 12 bytes, three floats without padding, so
    // memcmp compares nothing but coordinates.
    EXPECT_EQ(0, std::memcmp(p, v3D.data(), 3 * sizeof(SQsDx3DPointF)));
}

// The order matters: own arrays are filled with offset 0, the offset becomes 5, and a caller parse
// then runs with the new offset. If that parse marked the block's state as current, the last
// Get3DResult would return the first arrays.
TEST_F(CQsResultBlockTest, ACallerParseDoesNotMakeStaleOwnArraysLookCurrent)
{
    CQsAutoRelease<CQsXilinxTessilResultBlock> spBlock(Make());
    int n = 0;
    spBlock->Get3DResult(QS_RESULT_3D_POINTF, n);
    SQsLaserResultAfterProcParam moved;
    moved.m_dXOffset = 5;
    spBlock->ProcessData(moved);
    std::vector<SQsDx3DPointF> v3D(spBlock->QueryResultCapacity());
    std::vector<SQsDx2DLRPoint> v2D(spBlock->QueryResultCapacity());
    spBlock->GetResult(QS_RESULT_3D_POINTF, v3D.data(), v2D.data(), n);
    const auto* p = static_cast<const SQsDx3DPointF*>(spBlock->Get3DResult(QS_RESULT_3D_POINTF, n));
    ASSERT_EQ(n, 3);
    // 1 + 5 = 6; a stale array would still show 1.
    EXPECT_EQ(p[0].x, 6.0f);
}

TEST_F(CQsResultBlockTest, ColourOnlyBlock)
{
    IQsSurface* pColour = nullptr;
    SQsSurfaceDesc desc;
    desc.nWidth = 2;
    desc.nHeight = 2;
    ASSERT_TRUE(QsCreateCustomSurface(desc, nullptr, &pColour));
    SQsBlockOptions opt;
    opt.bWithPointBlock = false;
    opt.pColor = pColour;
    CQsAutoRelease<CQsXilinxTessilResultBlock> spBlock(Make(opt));
    // Starts at -1 so that the 0 checked below proves the call wrote the count on its failing path
    // too.
    int n = -1;
    EXPECT_EQ(spBlock->Get3DResult(QS_RESULT_3D_POINTF, n), nullptr);
    EXPECT_EQ(n, 0);
    IQsSurface* pLeft = nullptr;
    IQsSurface* pRight = nullptr;
    EXPECT_FALSE(spBlock->QuerySurface(&pLeft, &pRight));
    EXPECT_EQ(pLeft, nullptr);
    IQsSurface* pGot = nullptr;
    spBlock->QueryColorSurface(&pGot);
    EXPECT_EQ(pGot, pColour);
    // QueryColorSurface hands out a reference of its own. It has to be given back before the count
    // is checked, or the check below would see 2.
    QsSafeRelease(&pGot);
    spBlock.Reset();
    EXPECT_EQ(pColour->GetRefCount(), 1u); // the block let go of its reference
    QsSafeRelease(&pColour);
}

// Two kinds of request yield a null pointer and a count of 0: a frame with more points than the
// block's capacity, and a result type outside 0 to 7.
TEST_F(CQsResultBlockTest, CountsTheBlockCannotParse)
{
    SQsBlockOptions opt;
    opt.nCapacity = 2; // below the frame's 3 points
    CQsAutoRelease<CQsXilinxTessilResultBlock> spBlock(Make(opt));
    int n = -1;
    // The frame is refused as a whole; it is not cut down to the two points that would fit.
    EXPECT_EQ(spBlock->Get3DResult(QS_RESULT_3D_POINTF, n), nullptr);
    EXPECT_EQ(n, 0);
    CQsAutoRelease<CQsXilinxTessilResultBlock> spOther(Make());
    EXPECT_EQ(spOther->Get3DResult(EQsResultDataType(8), n), nullptr);
    EXPECT_EQ(n, 0);
    // A type above 7 must not leave the arrays of an earlier type looking valid.
    spOther->Get3DResult(QS_RESULT_3D_POINTF, n);
    EXPECT_EQ(n, 3);
    EXPECT_EQ(spOther->Get3DResult(EQsResultDataType(8), n), nullptr);
    EXPECT_EQ(n, 0);
}

// With filling on, the output length follows from the window and not from the points. The window
// is half open, so 10 to 13 gives 13 - 10 = 3 records even for an empty frame, and each must be
// zero over its full size.
TEST_F(CQsResultBlockTest, ZeroPointsWithTheWindowOnGiveWindowZeros)
{
    m_pts.clear();
    CQsAutoRelease<CQsXilinxTessilResultBlock> spBlock(Make());
    SQsLaserResultAfterProcParam param;
    param.m_bFill = 1;
    param.m_nWindowStart = 10;
    param.m_nWindowEnd = 13;
    spBlock->ProcessData(param);
    int n = 0;
    const auto* p = static_cast<const SQsDx3DPosition*>(spBlock->Get3DResult(QS_RESULT_3D_POSITION, n));
    ASSERT_EQ(n, 3);
    const SQsDx3DPosition zero = {};
    for (int i = 0; i < n; ++i)
        EXPECT_EQ(0, std::memcmp(&p[i], &zero, sizeof(zero)));
}

TEST_F(CQsResultBlockTest, AccessorsOfANewBlock)
{
    CQsAutoRelease<CQsXilinxTessilResultBlock> spBlock(Make());
    // The -1 values, like the 0xFF fill and the 9 further down, are markers: a getter that
    // returned without writing its output would leave them in place and fail.
    double dOffset = -1, dStep = -1;
    EXPECT_EQ(spBlock->GetXOffset(dOffset, dStep), 0);
    EXPECT_EQ(dOffset, 0.0);
    EXPECT_EQ(dStep, 0.0);
    EXPECT_EQ(spBlock->IsEndOnceScan(), 1);
    spBlock->SetEndOnceScan(0);
    EXPECT_EQ(spBlock->IsEndOnceScan(), 0);
    EXPECT_TRUE(spBlock->IsValidFrameIndex());
    // Two frame numbers exist side by side: 77 is the block's own index, while GetOriFrameIndex
    // below returns the 7 carried in the low half of the frame's packed word.
    EXPECT_EQ(spBlock->GetFrameIndex(), 77u);
    EXPECT_EQ(spBlock->GetTimeStamp(), 1000u);
    EXPECT_EQ(spBlock->GetEncodeNo(), 5000u);
    EXPECT_EQ(spBlock->GetOriFrameIndex(), 7u);
    EXPECT_EQ(spBlock->GetOriTimeStamp(), 0xABCDEFu);
    EXPECT_EQ(spBlock->GetOriPointCount(), 3u);
    EXPECT_TRUE(spBlock->IsEndAngle());  // encoder word bit 16
    EXPECT_EQ(spBlock->GetBlockID(), 0); // application-algorithm mode off
    SQsCoalBlockData volume;
    std::memset(&volume, 0xFF, sizeof(volume));
    // Asked for before any points are fetched and with the mode off, so the whole structure must
    // come back cleared.
    spBlock->GetVolume(&volume, nullptr);
    const SQsCoalBlockData zero = {};
    EXPECT_EQ(0, std::memcmp(&volume, &zero, sizeof(zero)));
    unsigned int nTear = 9;
    EXPECT_EQ(spBlock->GetSingleEyeTearPoint(1, nTear), nullptr);
    EXPECT_EQ(nTear, 0u);
}

TEST_F(CQsResultBlockTest, ApplicationAlgorithmModeGivesBlockIdAndVolume)
{
    // Set before the block is made, because the block id and the volume fields are only delivered
    // with this mode on.
    QsGlobalSetting::GetSetting()->bAppAlgoMode = 1;
    // The same packed index word as in the fixture, so the block id is 5, but an encoder word of
    // 0, so bit 16 is clear and IsEndAngle must be false.
    m_frame = BuildFrame(EncodeFull(m_pts), 3, 0, 0x00050007u, 0);
    // Volume fields in the sub-header: the count at +24, the sum as a float at +32 and the divisor
    // at +36. The reported volume is 7.5 / 3 = 2.5.
    PutU32(m_frame.vecBuf, s_nSubAt + 24, 3);
    PutF32(m_frame.vecBuf, s_nSubAt + 32, 7.5f);
    PutU32(m_frame.vecBuf, s_nSubAt + 36, 3);
    CQsAutoRelease<CQsXilinxTessilResultBlock> spBlock(MakeBlock(m_frame, 3, m_pPool, &m_fp, SQsBlockOptions()));
    EXPECT_EQ(spBlock->GetBlockID(), 5);
    EXPECT_FALSE(spBlock->IsEndAngle());
    int n = 0;
    // The points are fetched before GetVolume in both halves of this test; keep that order, as a
    // new block reports zeros.
    spBlock->Get3DResult(QS_RESULT_3D_POINTF, n);
    SQsCoalBlockData volume;
    spBlock->GetVolume(&volume, nullptr);
    EXPECT_EQ(volume.nVolumeCount, 3u);
    EXPECT_EQ(volume.fVolume, 2.5f);

    // A divisor of 0 gives no volume value rather than inf.
    PutU32(m_frame.vecBuf, s_nSubAt + 36, 0);
    CQsAutoRelease<CQsXilinxTessilResultBlock> spZero(MakeBlock(m_frame, 3, m_pPool, &m_fp, SQsBlockOptions()));
    spZero->Get3DResult(QS_RESULT_3D_POINTF, n);
    // The structure still holds 2.5 from the first block, so the 0 below shows that the value was
    // overwritten. The count of 3 survives a zero divisor.
    spZero->GetVolume(&volume, nullptr);
    EXPECT_EQ(volume.nVolumeCount, 3u);
    EXPECT_EQ(volume.fVolume, 0.0f);
}

TEST_F(CQsResultBlockTest, SingleEyeTearListsAndEyeCounts)
{
    // First eye 3 points (one without measurement), second eye 2.
    const std::vector<SQsTestPoint> pts = {
        {0, 1, 256, 0}, {0, 2, 0, 0}, {0, 3, 256, 0}, {0, 4, 256, 0}, {0, 5, 256, 0}};
    // The frame's own count of 3 covers the first eye only. The second eye's 2 goes into the
    // sub-header, and MakeBlock below gets the total of 5.
    m_frame = BuildFrame(EncodeSingleEye(pts), 3, 0, 7, 0, true);
    PutU16(m_frame.vecBuf, s_nSubAt + 24, 2);
    const size_t t = m_frame.nTearAt;
    // Trailer layout: two 32-bit counts, then 32 slots of 8 bytes for the first eye starting at
    // +8, then the second eye's list at 8 + 32 * 8 = 264. The slots are fixed, so the second list
    // stays at 264 whatever the first count says.
    PutU32(m_frame.vecBuf, t, 40); // capped at 32
    PutU32(m_frame.vecBuf, t + 4, 2);
    for (int i = 0; i < 32; ++i) {
        PutF32(m_frame.vecBuf, t + 8 + 8 * i, float(i));
        PutF32(m_frame.vecBuf, t + 12 + 8 * i, float(100 + i));
    }
    PutF32(m_frame.vecBuf, t + 264, -1.0f);
    PutF32(m_frame.vecBuf, t + 268, -2.0f);
    SQsBlockOptions opt;
    opt.bSingleEye = true;
    opt.bTear = true;
    CQsAutoRelease<CQsXilinxTessilResultBlock> spBlock(MakeBlock(m_frame, 5, m_pPool, &m_fp, opt));
    SQsLaserResultAfterProcParam param;
    // Trailer entries hold only two floats, which come out as y and z. The x of every tear point
    // checked below is this offset.
    param.m_dXOffset = 4.0;
    spBlock->ProcessData(param);
    EXPECT_TRUE(spBlock->IsSingleEye());
    int n = 0;
    spBlock->Get3DResult(QS_RESULT_3D_POINTF, n);
    // The point with z = 0 has no measurement and is dropped, leaving 4 of 5. It belongs to the
    // first eye, so that eye reports 3 - 1 = 2 and the second keeps its 2.
    EXPECT_EQ(n, 4);
    EXPECT_EQ(spBlock->GetSingleEyePoint(1), 2);
    EXPECT_EQ(spBlock->GetSingleEyePoint(0), 2);
    unsigned int nFirst = 0, nSecond = 0;
    const SQsDxPointXYZ* pFirst = spBlock->GetSingleEyeTearPoint(1, nFirst);
    const SQsDxPointXYZ* pSecond = spBlock->GetSingleEyeTearPoint(0, nSecond);
    ASSERT_EQ(nFirst, 32u);
    ASSERT_EQ(nSecond, 2u);
    // Index 31 is the last slot the cap allows, filled above with 31 and 100 + 31.
    EXPECT_EQ(pFirst[31].x, 4.0f);
    EXPECT_EQ(pFirst[31].y, 31.0f);
    EXPECT_EQ(pFirst[31].z, 131.0f);
    EXPECT_EQ(pSecond[0].y, -1.0f);
    EXPECT_EQ(pSecond[0].z, -2.0f);
}

// ---- frames that lie -------------------------------------------------------------

TEST_F(CQsResultBlockTest, ACountPastTheEndParsesOnlyThePointsThere)
{
    SQsBlockOptions opt;
    opt.nPointCount = 100; // the view holds 3
    CQsAutoRelease<CQsXilinxTessilResultBlock> spBlock(Make(opt));
    int n = 0;
    spBlock->Get3DResult(QS_RESULT_POINT_XYZI, n);
    EXPECT_EQ(n, 3);
}

TEST_F(CQsResultBlockTest, ASubHeaderOutsideTheHeaderIsNotRead)
{
    QsGlobalSetting::GetSetting()->bAppAlgoMode = 1;
    SQsBlockOptions opt;
    // 132 + 32 = 164 is past 150. The frame does hold block id 5 and the end-angle bit, so the 0
    // and false below show that the header length was respected.
    opt.nHeaderLen = 150; // the sub-header at 132 needs 32 bytes (40 with the volume)
    CQsAutoRelease<CQsXilinxTessilResultBlock> spBlock(Make(opt));
    EXPECT_EQ(spBlock->GetBlockID(), 0);
    EXPECT_FALSE(spBlock->IsEndAngle());
    int n = 0;
    spBlock->Get3DResult(QS_RESULT_3D_POINTF, n);
    EXPECT_EQ(n, 3); // the points themselves are in their own view

    // Header lengths from the sensor that put the sub-header onto the offset words.
    CQsXilinxDeviceFrameParamData bad;
    SetExactFrameParam(bad);
    bad.SetFrameLayout(1, 100, 104);
    EXPECT_EQ(bad.GetLaserSubHeaderPos(), -1);
    // Reuses the frame from Make, whose sub-header bytes are intact. A position of -1 must
    // therefore stop the read altogether instead of falling back to a default place.
    CQsAutoRelease<CQsXilinxTessilResultBlock> spBad(MakeBlock(m_frame, 3, m_pPool, &bad, SQsBlockOptions()));
    EXPECT_EQ(spBad->GetBlockID(), 0);
    EXPECT_FALSE(spBad->IsEndAngle());

    // Another project type moves it to 140, where this frame has other bytes.
    CQsXilinxDeviceFrameParamData other;
    SetExactFrameParam(other);
    other.SetFrameLayout(5, 256, 104);
    // The encoder word sits 8 bytes into the sub-header. Clearing it at the moved position leaves
    // the original word at 132 + 8 with bit 16 set, so a block still reading from 132 would return
    // true.
    PutU32(m_frame.vecBuf, 140 + 8, 0);
    CQsAutoRelease<CQsXilinxTessilResultBlock> spOther(MakeBlock(m_frame, 3, m_pPool, &other, SQsBlockOptions()));
    EXPECT_FALSE(spOther->IsEndAngle());
}

// Calls the factory directly in order to place the trailer pointer freely. Ten bytes would hold
// the two counts but not the lists behind them, so the tear lists must stay empty while the
// points, which come from their own memory block, still parse.
TEST_F(CQsResultBlockTest, ATearTrailerOutsideTheBufferIsIgnored)
{
    m_frame = BuildFrame(EncodeSingleEye(m_pts), 3, 0);
    IQsMemBlock* pPoints = MakePointBlock(m_frame.vecBuf.data() + m_frame.nPayloadAt, m_frame.nPayloadLen);
    IQsDataBlock* pOut = nullptr;
    // The trailer pointer lies 10 bytes before the end of the buffer.
    ASSERT_TRUE(CQsXilinxTessilResultBlock::CreateInstance(
        nullptr, nullptr, nullptr, pPoints, 0, 0, 0, 0, 0, 0, 0, 0, 0, false, 0, 0, 1, 3, m_frame.vecBuf.data(),
        unsigned(m_frame.vecBuf.size()), m_frame.vecBuf.data() + m_frame.vecBuf.size() - 10, nullptr, m_pPool, 16,
        CQsXilinxTessilResultBlock::QS_COMPRESS_NONE, 0, nullptr, nullptr, nullptr, 0, &m_fp, &pOut));
    // The test drops its reference before the first parse, so the block has to keep the point
    // memory alive by itself.
    QsSafeRelease(&pPoints);
    CQsAutoRelease<CQsXilinxTessilResultBlock> spBlock(static_cast<CQsXilinxTessilResultBlock*>(pOut));
    int n = 0;
    spBlock->Get3DResult(QS_RESULT_3D_POINTF, n);
    EXPECT_EQ(n, 3);
    unsigned int nTear = 9;
    EXPECT_EQ(spBlock->GetSingleEyeTearPoint(1, nTear), nullptr);
    EXPECT_EQ(nTear, 0u);
    // With no data and a null output pointer the factory has to return false without writing
    // through that pointer.
    EXPECT_FALSE(CQsXilinxTessilResultBlock::CreateInstance(
        nullptr, nullptr, nullptr, nullptr, 0, 0, 0, 0, 0, 0, 0, 0, 0, false, 0, 0, 0, 0, nullptr, 0, nullptr, nullptr,
        nullptr, 0, CQsXilinxTessilResultBlock::QS_COMPRESS_NONE, 0, nullptr, nullptr, nullptr, 0, nullptr, nullptr));
}

TEST_F(CQsResultBlockTest, DeltaStreamsThatEndEarlyOrRunAway)
{
    // Two whole records and half of a third.
    CQsBitWriter w;
    w.Absolute(256, 512, 256 * 256);
    w.Delta(10, 10, 10);
    w.Absolute(1, 1, 1);
    std::vector<unsigned char> stream = w.Bytes();
    // Cuts into the third record while the frame still claims three. A partly present record must
    // not be decoded, so two points remain.
    stream.resize(stream.size() - 4);
    m_frame = BuildFrame(stream, 3, 1);
    SQsBlockOptions opt;
    opt.bDelta = true;
    CQsAutoRelease<CQsXilinxTessilResultBlock> spBlock(MakeBlock(m_frame, 3, m_pPool, &m_fp, opt));
    int n = 0;
    const auto* p = static_cast<const SQsDx3DPointF*>(spBlock->Get3DResult(QS_RESULT_3D_POINTF, n));
    ASSERT_EQ(n, 2);
    // Deltas add to the previous raw value and the sum is scaled by 1/256: (256 + 10) / 256.
    EXPECT_EQ(p[1].x, 266.0f / 256.0f);

    // A long frame whose stream ends inside a batch: the records there, no more.
    CQsBitWriter part;
    part.Absolute(0, 0, 256 * 300);
    // One absolute record plus 99 deltas makes 100 records, against 200 announced. The last one
    // has x = 99 * 1 / 256 and z = 300 + 99 * 3 / 256, which proves the running sums survive up to
    // the cut.
    for (int i = 1; i < 100; ++i)
        part.Delta(1, 2, 3);
    m_frame = BuildFrame(part.Bytes(), 200, 1);
    // Must be at least the announced 200, otherwise the frame would be refused for its count
    // before the short stream was ever read.
    opt.nCapacity = 256;
    CQsAutoRelease<CQsXilinxTessilResultBlock> spPart(MakeBlock(m_frame, 200, m_pPool, &m_fp, opt));
    p = static_cast<const SQsDx3DPointF*>(spPart->Get3DResult(QS_RESULT_3D_POINTF, n));
    ASSERT_EQ(n, 100);
    EXPECT_EQ(p[99].x, 99.0f / 256.0f);
    EXPECT_EQ(p[99].z, 300.0f + 297.0f / 256.0f);

    // 4000 deltas driving Z below 0: every point after the turn is dropped, nothing overflows.
    CQsBitWriter run;
    run.Absolute(0, 0, 4096 * 10);
    // Each step takes 4096 from Z, so after ten steps 40960 has become 0. Only the ten values
    // above 0 count as measurements, although X keeps growing through all 3999 steps.
    for (int i = 0; i < 3999; ++i)
        run.Delta(1023, -1024, -4096);
    m_frame = BuildFrame(run.Bytes(), 4000, 1);
    opt.nCapacity = 4096;
    CQsAutoRelease<CQsXilinxTessilResultBlock> spRun(MakeBlock(m_frame, 4000, m_pPool, &m_fp, opt));
    spRun->Get3DResult(QS_RESULT_3D_POINTF, n);
    EXPECT_EQ(n, 10); // Z = 40960, 36864, ..., 4096; then 0 and below
}

TEST_F(CQsResultBlockTest, WindowsTheArraysCannotHold)
{
    CQsAutoRelease<CQsXilinxTessilResultBlock> spBlock(Make());
    SQsLaserResultAfterProcParam param;
    param.m_bFill = 1;
    param.m_nWindowStart = 0;
    // Still fits a signed 32-bit integer, so it is the window length that gets refused and not a
    // wrapped number.
    param.m_nWindowEnd = 2000000000; // beyond any image
    spBlock->ProcessData(param);
    int n = -1;
    EXPECT_EQ(spBlock->Get3DResult(QS_RESULT_3D_POSITION, n), nullptr);
    EXPECT_EQ(n, 0);
    // A window longer than the capacity gets arrays long enough for it.
    param.m_nWindowStart = 0;
    param.m_nWindowEnd = 5000;
    spBlock->ProcessData(param);
    // ProcessData can raise the capacity, here to the window length of 5000 - 0. Callers with
    // their own arrays must therefore query it after setting parameters, not before.
    EXPECT_EQ(spBlock->QueryResultCapacity(), 5000u);
    spBlock->Get3DResult(QS_RESULT_3D_POSITION, n);
    EXPECT_EQ(n, 5000);
    // A window that ends before it starts keeps nothing.
    param.m_nWindowStart = 10;
    param.m_nWindowEnd = 5;
    spBlock->ProcessData(param);
    // The count still holds 5000 from the previous window, so the 0 below shows that a negative
    // length of 5 - 10 clears it.
    EXPECT_EQ(spBlock->Get3DResult(QS_RESULT_3D_POSITION, n), nullptr);
    EXPECT_EQ(n, 0);
}

// The result arrays come from the pool. Without one, valid points still give a null pointer and a
// count of 0 instead of a crash.
TEST_F(CQsResultBlockTest, NoPoolMeansNoPoints)
{
    m_frame = BuildFrame(EncodeFull(m_pts), 3, 0);
    CQsAutoRelease<CQsXilinxTessilResultBlock> spBlock(MakeBlock(m_frame, 3, nullptr, &m_fp, SQsBlockOptions()));
    int n = -1;
    EXPECT_EQ(spBlock->Get3DResult(QS_RESULT_3D_POINTF, n), nullptr);
    EXPECT_EQ(n, 0);
}

TEST_F(CQsResultBlockTest, RandomPayloadsNeverOverrunAnything)
{
    // Random bytes through every branch of the pipeline: codings, window, step,
    // bin and C-mode, colour sampling, an inverse RT that is not the unit
    // matrix, result RT, reference line and Z compensation.
    IQsSurface* pImage = nullptr;
    SQsSurfaceDesc desc;
    desc.nWidth = 300;
    desc.nHeight = 200;
    desc.nFormat = 2;
    ASSERT_TRUE(QsCreateCustomSurface(desc, nullptr, &pImage));
    SQsTessilZCompensateData arrZ[2] = {{-1e30f, 1e30f, 1.0f}, {0, 1, 2}};
    // A fixed seed makes each run repeat the same sequence, so a failing round can be reproduced.
    // Adding or removing a call to rng shifts everything drawn after it.
    std::mt19937 rng(1234);
    auto randomDouble = [&rng]() {
        const double arr[] = {0.0, 1.0, -1.0, 1e300, -1e-300, 0.5, 1e9, std::nan("")};
        // About one value in three comes from the table of extremes, NaN included; the rest run
        // from -100.0 to 100.0 in steps of 0.1. The cast to int32_t must come before the
        // subtraction, since rng() is unsigned and would wrap below 1000.
        return (rng() % 3 == 0) ? arr[rng() % 8] : double(int32_t(rng() % 2001) - 1000) / 10.0;
    };
    for (int nRound = 0; nRound < 400; ++nRound) {
        std::vector<unsigned char> payload(rng() % 600);
        for (auto& b : payload)
            b = uint8_t(rng());
        // Drawn independently of the payload length, so the frame may claim far more or far fewer
        // points than its bytes hold.
        const uint16_t nCount = uint16_t(rng() % 80);
        m_frame = BuildFrame(payload, nCount, uint16_t(rng() & 1));
        CQsXilinxDeviceFrameParamData fp;
        SetExactFrameParam(fp);
        if (rng() % 3 == 0) {
            double m[16];
            for (double& d : m)
                d = randomDouble();
            fp.SetInverseRT(m);
            for (double& d : m)
                d = randomDouble();
            fp.SetResultRT(m);
            // Takes the same 16 values as the result RT just set; the inverse RT got a separate
            // draw.
            fp.UpdateQMatrix(m);
        }
        SQsBlockOptions opt;
        opt.bDelta = (rng() & 1) != 0;
        opt.bSingleEye = (rng() % 4) == 0;
        opt.bBinMode = (rng() & 1) != 0;
        opt.bCMode = (rng() & 1) != 0;
        opt.bCalcColor = (rng() & 1) != 0;
        opt.bNoColorCamera = (rng() & 1) != 0;
        opt.pColorSample = (rng() & 1) != 0 ? pImage : nullptr;
        opt.pZComp = (rng() & 1) != 0 ? arrZ : nullptr;
        // Has to match the number of rows in arrZ, as only a bare pointer is passed along with it.
        opt.nZRows = 2;
        // Counts stay below 80, so no round is refused for its point count and the random data
        // reaches the parser. Windows of up to 99 can still exceed it and force larger arrays.
        opt.nCapacity = 80;
        CQsAutoRelease<CQsXilinxTessilResultBlock> spBlock(MakeBlock(m_frame, nCount, m_pPool, &fp, opt));
        SQsLaserResultAfterProcParam param;
        param.m_bFill = uint8_t(rng() & 1);
        // Starts between -50 and 149, so windows may begin below zero; with a length of 0 to 99
        // they may also be empty.
        param.m_nWindowStart = int32_t(rng() % 200) - 50;
        param.m_nWindowEnd = param.m_nWindowStart + int32_t(rng() % 100);
        param.m_nPointStep = rng() % 4;
        param.m_nYMirror = rng() % 2;
        param.m_bKeepFront = uint8_t(rng() & 1);
        param.m_dXOffset = randomDouble();
        if (rng() % 4 == 0) {
            param.m_bRefLineSwitch = 1;
            for (double& d : param.m_sRefLine.arrValue)
                d = randomDouble();
        }
        if (rng() % 4 == 0) {
            param.m_nRangeFlags = rng() & 0x333;
            param.m_dYRange[0] = randomDouble();
            param.m_dYRange[1] = randomDouble();
        }
        spBlock->ProcessData(param);
        // All eight result types run on the same block, so each parse also has to cope with the
        // arrays left by the type before it.
        for (int t = 0; t < 8; ++t) {
            int n = 0;
            spBlock->Get3DResult(EQsResultDataType(t), n);
            ASSERT_GE(n, 0);
            // Random bytes have no expected points, so only the count is checked: it may never
            // exceed the capacity that callers use to size their arrays.
            ASSERT_LE(uint32_t(n), spBlock->QueryResultCapacity());
        }
    }
    QsSafeRelease(&pImage);
}

// Callers cast the void pointers from the block to these records, so a changed size or offset
// would shift every field they read. Adding, reordering or retyping a member has to show up here.
TEST(PointRecordLayout, SizesAndOffsetsAreFrozen)
{
    EXPECT_EQ(sizeof(SQsDx3DPoint), 24u);
    EXPECT_EQ(sizeof(SQsDx3DPointF), 12u);
    EXPECT_EQ(sizeof(SQsDx3DPosition), 32u);
    // The 24-byte point starts at 8 and ends at 32, the full record size.
    EXPECT_EQ(offsetof(SQsDx3DPosition, point), 8u);
    EXPECT_EQ(sizeof(SQsDx2DPoint), 8u);
    EXPECT_EQ(sizeof(SQsDx2DPointF), 8u);
    EXPECT_EQ(sizeof(SQsDx2DPointShortU), 4u);
    EXPECT_EQ(sizeof(SQsDx2DPosition), 20u);
    EXPECT_EQ(offsetof(SQsDx2DPosition, left), 4u);
    EXPECT_EQ(offsetof(SQsDx2DPosition, right), 12u);
    EXPECT_EQ(sizeof(SQsDx2DPositionF), 20u);
    EXPECT_EQ(offsetof(SQsDx2DPositionF, right), 12u);
    EXPECT_EQ(sizeof(SQsDx2DLRPoint), 16u);
    EXPECT_EQ(offsetof(SQsDx2DLRPoint, right), 8u);
    EXPECT_EQ(sizeof(SQsDxPointXYZ), 16u);
    EXPECT_EQ(sizeof(SQsDxPointXYZRGBA), 16u);
    EXPECT_EQ(offsetof(SQsDxPointXYZRGBA, nColor), 12u);
    EXPECT_EQ(sizeof(SQsDxPointXYZGray), 16u);
    EXPECT_EQ(offsetof(SQsDxPointXYZGray, nGray), 12u);
    EXPECT_EQ(sizeof(SQsDxPointXYZI), 32u);
    EXPECT_EQ(offsetof(SQsDxPointXYZI, nColor), 12u);
    // The intensity ends well before 32; the bytes after it still count towards the distance from
    // one record to the next.
    EXPECT_EQ(offsetof(SQsDxPointXYZI, fIntensity), 16u);
    EXPECT_EQ(sizeof(SQsDxPointRGBA_D), 32u);
    EXPECT_EQ(offsetof(SQsDxPointRGBA_D, nColor), 24u);
    EXPECT_EQ(sizeof(SQsDx2DPointD), 16u);
    for (int t = 0; t < 8; ++t) {
        // Indexed by result type, the value covers a 3D record together with its 2D partner. For
        // example, 28 is 12 for a SQsDx3DPointF plus 16 for a SQsDx2DLRPoint, and 52 is 32 plus 20
        // for the two position records.
        static const size_t s_arrBytes[8] = {52, 28, 32, 32, 32, 48, 48, 52};
        EXPECT_EQ(QsLaserPointParser::GetBytesPerPoint(t), s_arrBytes[t]) << t;
    }
}

} // namespace
