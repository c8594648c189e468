// The fusion of several sensors' profiles into one, on small hand-made
// profiles. Every expected value is worked out by hand in the comments.
#include <gtest/gtest.h>

#include <vector>

#include "QsMemBlock.h"
#include "capture/QsMulDevFusionStages.h"
#include "capture/QsTessilDetectMulDevLaserResult.h"
#include "muldev/MulDevFakeBlock.h"

namespace {

using Pos = CQsMulDevFusionStages<SQsDx3DPosition, SQsDx2DPosition>;
using Rgba = CQsMulDevFusionStages<SQsDxPointXYZRGBA, SQsDx2DLRPoint>;

template <class T3D, class T2D> struct SSeq
{
    std::vector<T3D> p;
    std::vector<T2D> q;
    void Add(double y, double z, int nRow, uint32_t nColor = 0)
    {
        T3D a{};
        using S = typename SQsPointAccess<T3D>::Scalar;
        SQsPointAccess<T3D>::Y(a) = S(y);
        SQsPointAccess<T3D>::Z(a) = S(z);
        if constexpr (std::is_same<T3D, SQsDxPointXYZRGBA>::value) a.nColor = nColor;
        (void)nColor;
        T2D b{};
        b.left.y = nRow;
        p.push_back(a);
        q.push_back(b);
    }
};

/** Source 1 at y 0, 2, 4, 6 and source 2 at y 1, 3, 5, 7, rows contiguous, step 2, last output at y -1. */
template <class T3D, class T2D> std::vector<T3D> MergeInterleaved(double dZ2, std::vector<T2D>* pOut2D = nullptr)
{
    SSeq<T3D, T2D> s1, s2;
    for (int i = 0; i < 4; ++i) {
        s1.Add(2.0 * i, 100.0, i, 1);
        s2.Add(2.0 * i + 1.0, dZ2, i, 2);
    }
    std::vector<T3D> out(8);
    std::vector<T2D> out2D(8);
    typename CQsMulDevFusionStages<T3D, T2D>::SQsOut cursor{out.data(), out2D.data(), 0};
    T3D last{};
    SQsPointAccess<T3D>::Y(last) = -1;
    CQsMulDevFusionStages<T3D, T2D>::DataFusionProcess(4, s1.p.data(), s1.q.data(), 4, s2.p.data(), s2.q.data(), 2.0,
                                                       last, cursor, "_ParseDataTo3DPosition");
    out.resize(cursor.nCount);
    out2D.resize(cursor.nCount);
    if (pOut2D != nullptr) *pOut2D = out2D;
    return out;
}

TEST(FusionMerge, NeighboursCloserThanTheStepBecomeMidpoints)
{
    // Trace: 0.5 (A leads), 1.5 (B), 2.5 (A), 3.5 (B), 4.5 (A) in step 1; 5.5 (B) in step 2; 6.5 in step 3.
    const std::vector<SQsDx3DPosition> out = MergeInterleaved<SQsDx3DPosition, SQsDx2DPosition>(100.0);
    ASSERT_EQ(out.size(), 7u);
    for (size_t i = 0; i < out.size(); ++i)
        EXPECT_DOUBLE_EQ(out[i].point.y, 0.5 + double(i)) << i;

    // Colour records: a merged point is the leading record's, the last-point step takes source 1's.
    const std::vector<SQsDxPointXYZRGBA> rgba = MergeInterleaved<SQsDxPointXYZRGBA, SQsDx2DLRPoint>(100.0);
    ASSERT_EQ(rgba.size(), 7u);
    const uint32_t arrColor[7] = {1, 2, 1, 2, 1, 2, 1};
    for (size_t i = 0; i < 7; ++i)
        EXPECT_EQ(rgba[i].nColor, arrColor[i]) << i;
}

TEST(FusionMerge, PointsTenOrMoreApartInZAreInterleavedWithTheirPixels)
{
    std::vector<SQsDx2DPosition> out2D;
    const std::vector<SQsDx3DPosition> out = MergeInterleaved<SQsDx3DPosition, SQsDx2DPosition>(110.0, &out2D);
    ASSERT_EQ(out.size(), 8u);
    for (size_t i = 0; i < 8; ++i) {
        EXPECT_DOUBLE_EQ(out[i].point.y, double(i)) << i;
        EXPECT_EQ(out2D[i].left.y, int(i / 2)) << i; // each point keeps its own row
    }
}

/** A pool and blocks of two devices; the second a slave with the given matrix row 1. */
class FusionResultTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(QsCreateRandomMemPool(10.0, &m_pPool)); }
    void TearDown() override
    {
        for (auto* p : m_vecBlocks)
            p->Release();
        QsSafeRelease(&m_pPool);
    }
    CMulDevFakeBlock* Block()
    {
        m_vecBlocks.push_back(new CMulDevFakeBlock(7, 1000));
        return m_vecBlocks.back();
    }
    CQsTessilDetectMulDevLaserResult::SQsBlockResultPair Pair(CMulDevFakeBlock* pBlock, bool bSlave, double dYY = 1.0,
                                                              double dYOffset = 0.0)
    {
        CQsTessilDetectMulDevLaserResult::SQsBlockResultPair pair;
        pair.pBlock = pBlock;
        pair.bSlave = bSlave ? 1 : 0;
        pair.matrix[1][1] = dYY;
        pair.matrix[1][3] = dYOffset;
        return pair;
    }
    /** The fused y values of the pairs under an overlap type. */
    std::vector<double> FuseY(const std::vector<CQsTessilDetectMulDevLaserResult::SQsBlockResultPair>& vecPairs,
                              EQsMulDevOverlayProcessType eType, EQsResultDataType eData = QS_RESULT_3D_POSITION)
    {
        IQsDetectResult* pResult = nullptr;
        EXPECT_TRUE(CQsTessilDetectMulDevLaserResult::CreateInstance(m_pPool, vecPairs, 1, 0, eType, &pResult));
        auto* pLaser = static_cast<CQsTessilDetectMulDevLaserResult*>(pResult);
        int n = 0;
        std::vector<double> vec;
        void* p = pLaser->Get3DResult(eData, n);
        for (int i = 0; i < n; ++i) {
            if (eData == QS_RESULT_3D_POSITION) {
                vec.push_back(static_cast<SQsDx3DPosition*>(p)[i].point.y);
            } else {
                const auto& r = static_cast<SQsDxPointXYZRGBA*>(p)[i];
                vec.push_back(r.y);
                m_vecColor.push_back(r.nColor);
            }
        }
        pResult->Release();
        return vec;
    }
    /** A at y 0..100 in steps of 10 and B at 0..dBTo in steps of dBStep (rows from 0 each), at z 50. */
    std::pair<CMulDevFakeBlock*, CMulDevFakeBlock*> TwoProfiles(double dBTo = 120, double dBStep = 10)
    {
        CMulDevFakeBlock* pA = Block();
        CMulDevFakeBlock* pB = Block();
        for (double y : Steps(0, 100, 10))
            pA->Add(0, y, 50);
        for (double y : Steps(0, dBTo, dBStep))
            pB->Add(0, y, 50);
        return {pA, pB};
    }
    static std::vector<double> Steps(double dFrom, double dTo, double dStep)
    {
        std::vector<double> vec;
        for (double y = dFrom; y <= dTo + 1e-9; y += dStep)
            vec.push_back(y);
        return vec;
    }
    static std::vector<double> Join(std::initializer_list<std::vector<double>> parts)
    {
        std::vector<double> vec;
        for (const auto& p : parts)
            vec.insert(vec.end(), p.begin(), p.end());
        return vec;
    }
    IQsRandomMemBlockPool* m_pPool = nullptr;
    std::vector<CMulDevFakeBlock*> m_vecBlocks;
    std::vector<uint32_t> m_vecColor;
};

TEST_F(FusionResultTest, CutInSequenceAlsoForASensorMountedTheOtherWayRound)
{
    // Master A at y 0..100, slave B local 0..120 (step 10). B moved by +80, or mirrored and moved by 200:
    // both put B at 80..200 in the master frame. A keeps its points up to y <= 80 (the first above 80 is
    // 90), B stays whole: 0..80 then 80..200. A falling profile used to be cut away whole.
    const std::vector<double> vecExpected = Join({Steps(0, 80, 10), Steps(80, 200, 10)});
    for (double dYY : {1.0, -1.0}) {
        auto [pA, pB] = TwoProfiles();
        const double dOffset = dYY > 0 ? 80.0 : 200.0;
        EXPECT_EQ(FuseY({Pair(pA, false), Pair(pB, true, dYY, dOffset)}, keMulDevOverlay_SeqFilter), vecExpected)
            << dYY;
    }
}

TEST_F(FusionResultTest, CutProfilesKeepTheirPixelsWhereverTheyAreClosedUp)
{
    // A at y 0..100 (rows 0..10), B at 0..120 (rows 0..12) moved by +80: A keeps rows 0..8 (y 0..80), B
    // follows whole. Listed A then B they are closed up where they were gathered; listed B then A they are
    // copied out in the sorted order. Both give the same points and pixels, in both record types.
    for (bool bSwapped : {false, true}) {
        for (EQsResultDataType eData : {QS_RESULT_3D_POSITION, QS_RESULT_3D_POINTF}) {
            auto [pA, pB] = TwoProfiles();
            std::vector<CQsTessilDetectMulDevLaserResult::SQsBlockResultPair> vecPairs = {Pair(pA, false),
                                                                                          Pair(pB, true, 1.0, 80.0)};
            if (bSwapped) std::swap(vecPairs[0], vecPairs[1]);
            IQsDetectResult* pResult = nullptr;
            ASSERT_TRUE(CQsTessilDetectMulDevLaserResult::CreateInstance(m_pPool, vecPairs, 1, 0,
                                                                         keMulDevOverlay_SeqFilter, &pResult));
            auto* p = static_cast<CQsTessilDetectMulDevLaserResult*>(pResult);
            int n3 = 0, n2 = 0;
            void* p3 = p->Get3DResult(eData, n3);
            void* p2 = p->Get2DResult(eData, n2);
            ASSERT_EQ(n3, 22);
            ASSERT_EQ(n2, 22);
            for (int i = 0; i < n3; ++i) {
                const double dY = i < 9 ? 10.0 * i : 80.0 + 10.0 * (i - 9);
                const int nRow = i < 9 ? i : i - 9;
                if (eData == QS_RESULT_3D_POSITION) {
                    EXPECT_EQ(static_cast<SQsDx3DPosition*>(p3)[i].point.y, dY) << i;
                    EXPECT_EQ(static_cast<SQsDx2DPosition*>(p2)[i].left.y, nRow) << i;
                } else {
                    EXPECT_EQ(static_cast<SQsDx3DPointF*>(p3)[i].y, float(dY)) << i;
                    EXPECT_EQ(static_cast<SQsDx2DLRPoint*>(p2)[i].left.y, nRow) << i;
                }
            }
            pResult->Release();
        }
    }
}

TEST_F(FusionResultTest, PointsBeyondTheEndOfANextProfileInsideAreKept)
{
    // A at y 0..100 (step 10); B at 40..60 (step 5, slave moved by 40) lies inside A.
    // Overlap start j = 5 (y 50), end k = 7 (y 70): A has 2 overlap points, B 5.
    auto [pA, pB] = TwoProfiles(20, 5);
    const auto vecPairs = {Pair(pA, false), Pair(pB, true, 1.0, 40.0)};
    // Type 1: B has more, so A keeps 0..40; B whole; A's 70..100 beyond B's end stay.
    EXPECT_EQ(FuseY(vecPairs, keMulDevOverlay_PointsFilter),
              Join({Steps(0, 40, 10), Steps(40, 60, 5), Steps(70, 100, 10)}));
    // Type 2: A's 0..40 written by the walk (step 10, last output y 40); the merge of {50, 60} with
    // {40, 45, 50, 55, 60}: 40 (B alone, 10 > step2 7.5), 47.5, 50, 57.5 (B leads, close), 60 (step 3);
    // then A's 70..100.
    EXPECT_EQ(FuseY(vecPairs, keMulDevOverlay_DataFusion),
              Join({Steps(0, 40, 10), {40, 47.5, 50, 57.5, 60}, Steps(70, 100, 10)}));
    // Type 0 loses none of them either: A 0..40, B 40..60, A 70..100.
    EXPECT_EQ(FuseY(vecPairs, keMulDevOverlay_SeqFilter),
              Join({Steps(0, 40, 10), Steps(40, 60, 5), Steps(70, 100, 10)}));
}

TEST_F(FusionResultTest, YBandFilterRecomputesTheExtentSoNoGapOpens)
{
    // A at y 0..100 step 1 with its band ending at 52.5 keeps 0..52 (53 points). B at 40..200 step 10.
    // Overlap from j = 41: A has 12 points there. With A's extent recomputed (52), B's overlap is
    // {40, 50}: B loses those two and the line runs 0..52, 60..200. The stale extent (100) made B lose
    // 40..100 and left a gap from 52 to 110.
    CMulDevFakeBlock* pA = Block();
    CMulDevFakeBlock* pB = Block();
    for (double y : Steps(0, 100, 1))
        pA->Add(0, y, 50);
    for (double y : Steps(0, 160, 10))
        pB->Add(0, y, 50);
    auto a = Pair(pA, false);
    a.dYMax = 52.5;
    EXPECT_EQ(FuseY({a, Pair(pB, true, 1.0, 40.0)}, keMulDevOverlay_PointsFilter),
              Join({Steps(0, 52, 1), Steps(60, 200, 10)}));
}

TEST_F(FusionResultTest, SlavePointsMoveIntoTheMasterFrameAndKeepTheirColour)
{
    // Non-overlapping: master 0..20, slave local 0..20 moved by 100 (colour 7): all points, in order.
    CMulDevFakeBlock* pA = Block();
    CMulDevFakeBlock* pB = Block();
    for (double y : Steps(0, 20, 10)) {
        pA->Add(0, y, 50, 3);
        pB->Add(0, y, 50, 7);
    }
    // The slave listed first still comes second: the order follows its Y offset.
    EXPECT_EQ(FuseY({Pair(pB, true, 1.0, 100.0), Pair(pA, false)}, keMulDevOverlay_DataFusion, QS_RESULT_POINT_XYZRGBA),
              Join({Steps(0, 20, 10), Steps(100, 120, 10)}));
    EXPECT_EQ(m_vecColor, (std::vector<uint32_t>{3, 3, 3, 7, 7, 7}));
}

TEST_F(FusionResultTest, ParsesOnlyWhenTheTypeOrTheParametersChange)
{
    CMulDevFakeBlock* pA = Block();
    pA->Add(1.0, 2.0, 3.0);
    IQsDetectResult* pResult = nullptr;
    ASSERT_TRUE(CQsTessilDetectMulDevLaserResult::CreateInstance(m_pPool, {Pair(pA, false)}, 1, 0,
                                                                 keMulDevOverlay_SeqFilter, &pResult));
    auto* p = static_cast<CQsTessilDetectMulDevLaserResult*>(pResult);
    int n = 0;
    p->Get3DResult(QS_RESULT_3D_POSITION, n);
    p->Get2DResult(QS_RESULT_3D_POSITION, n);
    EXPECT_EQ(p->GetParseCount(), 1u);
    p->Get3DResult(QS_RESULT_POINT_XYZRGBA, n);
    p->Get3DResult(QS_RESULT_3D_POSITION, n);
    EXPECT_EQ(p->GetParseCount(), 3u);
    // The scan offset goes onto x; a type outside 0..6 has no points and keeps the cached parse.
    SQsLaserResultAfterProcParam param;
    param.m_dXOffset = 5.0;
    p->ProcessResult(param);
    auto* p3 = static_cast<SQsDx3DPosition*>(p->Get3DResult(QS_RESULT_3D_POSITION, n));
    ASSERT_EQ(n, 1);
    EXPECT_DOUBLE_EQ(p3[0].point.x, 6.0);
    // The after-processing runs in place: new parameters fuse again, so the new offset replaces the old.
    param.m_dXOffset = 7.0;
    param.m_nYMirror = 1;
    p->ProcessResult(param);
    p3 = static_cast<SQsDx3DPosition*>(p->Get3DResult(QS_RESULT_3D_POSITION, n));
    ASSERT_EQ(n, 1);
    EXPECT_DOUBLE_EQ(p3[0].point.x, 8.0);
    EXPECT_DOUBLE_EQ(p3[0].point.y, -2.0);
    EXPECT_EQ(p->GetParseCount(), 5u);
    p->Get2DResult(QS_RESULT_3D_POSITION, n);
    EXPECT_DOUBLE_EQ(p3[0].point.x, 8.0);
    EXPECT_EQ(p->GetParseCount(), 5u);
    EXPECT_EQ(p->Get3DResult(static_cast<EQsResultDataType>(7), n), nullptr);
    EXPECT_EQ(n, 0);
    EXPECT_EQ(p->GetFrameIndex(), 0);
    EXPECT_EQ(p->GetFrameIdx(), 7u);
    pResult->Release();
}

} // namespace
