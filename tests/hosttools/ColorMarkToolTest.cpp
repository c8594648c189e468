// The colour-mark tool and family on the tests' colour camera, and the point
// functions of the family.
//
// Marks: red squares centred at left (700, 500) and (900, 300), a green
// decoy at (400, 700); the right image has each 100 pixels further left. With
// the camera's matrix, d = 100 and w = q14 d + q15 = 1, so left (u, v) gives
// ((u - 640) / 1, (v - 512) / 1, 1000 / 1): (60, -12, 1000) and (260, -212, 1000).
#include "QsHostToolFixture.h"
#include "QsMarkCamera.h"

#include <climits>
#include <cmath>

#include "core/QsSDKAppHelper.h"
#include "detect/QsCorvaneEyeDetectColorMark.h"
#include "detect/QsDetectColorMarkResult.h"

#include "QsDxSDK.h"

namespace {

struct SQsPairSeen
{
    std::vector<SQsDxColorMarkResult> vecMarks;
    bool bImages;
};

struct SQsMarkRecorder
{
    std::mutex mutex;
    std::vector<SQsPairSeen> vecPairs;
    size_t Size()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return vecPairs.size();
    }
    SQsPairSeen At(size_t i)
    {
        std::lock_guard<std::mutex> lock(mutex);
        return vecPairs.at(i);
    }
};

std::atomic<int> s_nDetectInside{1};
void* s_hDetectInside = nullptr;

int OnMarks(SQsDxColorMarkResult* pMarks, int nCount, SQsDxImageData* pLeft, SQsDxImageData* pRight, void* pUser)
{
    if (s_hDetectInside != nullptr && s_nDetectInside.load() == 1) s_nDetectInside = QsDx_DetectColorMark(s_hDetectInside);
    auto* pRecorder = static_cast<SQsMarkRecorder*>(pUser);
    SQsPairSeen seen;
    if (nCount > 0) seen.vecMarks.assign(pMarks, pMarks + nCount);
    seen.bImages = pLeft != nullptr && pRight != nullptr && pLeft->nWidth == 1280;
    std::lock_guard<std::mutex> lock(pRecorder->mutex);
    pRecorder->vecPairs.push_back(seen);
    return 0;
}

class ColorMarkToolTest : public CQsDeviceHandleTest
{
protected:
    void SetUp() override
    {
        CQsDeviceHandleTest::SetUp();
        m_pCamera = new CQsMarkCamera;
        m_h = Add(m_pCamera);
    }
    void TearDown() override
    {
        s_hDetectInside = nullptr;
        QsDx_EndDetectColorMark(m_h);
        CQsDeviceHandleTest::TearDown();
    }
    CQsCorvaneEyeColorMarkAlgo* Algo()
    {
        CQsAutoRelease<IQsDetect> spTool;
        QsSDKAppHelper::QueryDetectTool<IQsDetect>(m_h, 13, spTool.Receive());
        IQsEyeAlgo* pAlgo = nullptr;
        spTool->QueryAlgo(&pAlgo);
        pAlgo->Release(); // the tool keeps its own
        return static_cast<CQsCorvaneEyeColorMarkAlgo*>(pAlgo);
    }
    /** Allows the next pair and waits for its callback. */
    void NextPair()
    {
        const size_t n = m_recorder.Size();
        m_pCamera->Allow();
        ASSERT_TRUE(QsWaitFor([&] { return m_recorder.Size() == n + 1; }));
    }
    CQsMarkCamera* m_pCamera = nullptr;
    void* m_h = nullptr;
    SQsMarkRecorder m_recorder;
};

const std::vector<SQsMarkSpot> c_vecScene = {{700, 500, true}, {900, 300, true}, {400, 700, false}};

} // namespace

TEST_F(ColorMarkToolTest, DetectGivesTheKnownMarksBoxesAndPoints)
{
    m_pCamera->SetScript({c_vecScene});
    ASSERT_EQ(QsDx_BeginDetectColorMark(m_h), 0);
    EXPECT_FALSE(m_pCamera->m_bCallBackMode); // the tool pulls its pairs
    ASSERT_EQ(QsDx_SetColorMarkTrackPointCount(m_h, 2), 0);
    ASSERT_EQ(QsDx_DetectColorMark(m_h), 0);
    ASSERT_EQ(QsDx_GetResultColorMarkCount(m_h), 2);
    SQsDxColorMarkResult arrMarks[4];
    int nCount = 4;
    ASSERT_EQ(QsDx_GetColorMarkResult(m_h, arrMarks, &nCount), 0);
    ASSERT_EQ(nCount, 2);
    struct SExpected
    {
        double x, y, z;
        int u, v;
    };
    const SExpected arrExpected[2] = {{60, -12, 1000, 700, 500}, {260, -212, 1000, 900, 300}};
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        const SQsDxColorMarkResult& m = arrMarks[i];
        const SExpected& e = arrExpected[i];
        EXPECT_EQ(m.nId, i);
        EXPECT_DOUBLE_EQ(m.position.x, e.x);
        EXPECT_DOUBLE_EQ(m.position.y, e.y);
        EXPECT_DOUBLE_EQ(m.position.z, e.z);
        EXPECT_EQ(m.leftPoint.x, e.u);
        EXPECT_EQ(m.leftPoint.y, e.v);
        EXPECT_EQ(m.rightPoint.x, e.u - 100);
        const int arrBox[4] = {e.u - 5, e.u + 5, e.v - 5, e.v + 5};
        for (int k = 0; k < 4; ++k)
            EXPECT_EQ(m.leftBox[k], arrBox[k]);
        EXPECT_EQ(m.rightBox[0], e.u - 105);
    }
    SQsDxImageData* pLeft = nullptr;
    SQsDxImageData* pRight = nullptr;
    ASSERT_EQ(QsDx_GetColorMarkImageResult(m_h, &pLeft, &pRight), 0);
    ASSERT_NE(pLeft, nullptr);
    ASSERT_NE(pRight, nullptr);
    QsDx_ReleaseImage(&pLeft);
    QsDx_ReleaseImage(&pRight);
}

TEST_F(ColorMarkToolTest, AutomaticDetectionKeepsIdentifiersAndAHiddenMarkResetsTheSearch)
{
    // Pairs 0..3: the marks move 6 px right per pair; 4 and 5: mark 1 hidden; 6: back.
    std::vector<std::vector<SQsMarkSpot>> vecScript;
    for (int k = 0; k < 4; ++k)
        vecScript.push_back({{700 + 6 * k, 500, true}, {900 + 6 * k, 300, true}, {400, 700, false}});
    vecScript.push_back({{724, 500, true}});
    vecScript.push_back({{724, 500, true}});
    vecScript.push_back({{724, 500, true}, {924, 300, true}});
    m_pCamera->SetScript(vecScript);
    ASSERT_EQ(QsDx_BeginDetectColorMark(m_h), 0);
    ASSERT_EQ(QsDx_SetColorMarkTrackPointCount(m_h, 2), 0);
    ASSERT_EQ(QsDx_StartColorMarkAutoDetect(m_h, OnMarks, &m_recorder), 0);
    EXPECT_EQ(QsDx_DetectColorMark(m_h), -79971); // the algorithm runs on the worker
    for (int k = 0; k < 4; ++k) {
        NextPair();
        const SQsPairSeen seen = m_recorder.At(static_cast<size_t>(k));
        ASSERT_EQ(seen.vecMarks.size(), 2u);
        EXPECT_TRUE(seen.bImages);
        EXPECT_EQ(seen.vecMarks[0].nId, 0);
        EXPECT_EQ(seen.vecMarks[0].leftPoint.x, 700 + 6 * k);
        EXPECT_EQ(seen.vecMarks[1].nId, 1);
        EXPECT_EQ(seen.vecMarks[1].leftPoint.x, 900 + 6 * k);
    }
    // Tracking: one box per mark, the mark's box widened by 50.
    ASSERT_EQ(Algo()->GetLeftBoxes().size(), 2u);
    EXPECT_EQ(Algo()->GetLeftBoxes()[1].nLeft, 900 + 18 - 5 - 50);
    NextPair(); // the first pair without mark 1 keeps the boxes
    EXPECT_EQ(Algo()->GetLeftBoxes().size(), 2u);
    NextPair(); // the second resets the search to the whole detect ROI
    ASSERT_EQ(Algo()->GetLeftBoxes().size(), 1u);
    EXPECT_EQ(Algo()->GetLeftBoxes()[0].nLeft, 0);
    EXPECT_EQ(Algo()->GetLeftBoxes()[0].nRight, 1279);
    NextPair();
    EXPECT_EQ(m_recorder.At(6).vecMarks.size(), 2u);
    ASSERT_EQ(QsDx_StopColorMarkAutoDetect(m_h), 0);
    CQsAutoRelease<CQsCorvaneEyeDetectColorMark> spTool;
    QsSDKAppHelper::QueryDetectTool<CQsCorvaneEyeDetectColorMark>(m_h, 13, spTool.Receive());
    const CQsToolWorker::SQsCounts c = spTool->GetCounts();
    EXPECT_EQ(c.nProcessed + c.arrDropped[CQsToolWorker::QS_DROP_REPLACED], c.nReceived);
    EXPECT_EQ(c.nProcessed, 7u);
}

TEST_F(ColorMarkToolTest, EndWithoutStopStopsTheCaptureFirst)
{
    m_pCamera->SetScript({c_vecScene, c_vecScene, c_vecScene});
    ASSERT_EQ(QsDx_BeginDetectColorMark(m_h), 0);
    ASSERT_EQ(QsDx_StartColorMarkAutoDetect(m_h, OnMarks, &m_recorder), 0);
    NextPair();
    m_pCamera->Allow(2);
    QsDx_EndDetectColorMark(m_h); // capture still on
    EXPECT_FALSE(m_pCamera->m_bCapturing.load());
    EXPECT_GE(m_pCamera->m_nEnds.load(), 1);
    EXPECT_EQ(QsDx_StopColorMarkAutoDetect(m_h), -89995);
}

TEST_F(ColorMarkToolTest, ConfigurationChecks)
{
    EXPECT_EQ(QsDx_ConfigColorMarkDetectColor(m_h, 1), -1); // no tool: -1
    EXPECT_EQ(QsDx_DetectColorMark(m_h), -1);
    EXPECT_EQ(QsDx_StartColorMarkAutoDetect(m_h, OnMarks, &m_recorder), -89995);
    EXPECT_EQ(QsDx_GetResultColorMarkCount(m_h), 0);
    int nCount = 0;
    EXPECT_EQ(QsDx_GetColorMarkResult(m_h, nullptr, &nCount), -79989);
    ASSERT_EQ(QsDx_BeginDetectColorMark(m_h), 0);
    EXPECT_EQ(QsDx_ConfigColorMarkROI(m_h, nullptr, nullptr), -79993);
    EXPECT_EQ(QsDx_StartColorMarkAutoDetect(m_h, nullptr, nullptr), -79978);
    // Green marks: only the decoy is found.
    m_pCamera->SetScript({c_vecScene});
    ASSERT_EQ(QsDx_ConfigColorMarkDetectColor(m_h, 2), 0);
    ASSERT_EQ(QsDx_DetectColorMark(m_h), 0);
    ASSERT_EQ(QsDx_GetResultColorMarkCount(m_h), 1);
    SQsDxColorMarkResult mark;
    nCount = 1;
    ASSERT_EQ(QsDx_GetColorMarkResult(m_h, &mark, &nCount), 0);
    EXPECT_EQ(mark.leftPoint.x, 400);
    ASSERT_EQ(QsDx_ConfigColorMarkDetectColor(m_h, 7), 0); // no colour of the table: unchanged
    ASSERT_EQ(QsDx_DetectColorMark(m_h), 0);
    EXPECT_EQ(QsDx_GetResultColorMarkCount(m_h), 1);
    // A detect ROI that leaves out the decoy.
    SQsDxROIRect roi{500, 1280, 0, 1024};
    ASSERT_EQ(QsDx_ConfigColorMarkROI(m_h, &roi, &roi), 0);
    ASSERT_EQ(QsDx_DetectColorMark(m_h), 0);
    EXPECT_EQ(QsDx_GetResultColorMarkCount(m_h), 0);
}

TEST_F(ColorMarkToolTest, StereoPointsBothWays)
{
    // 3D to 2D: d = (q11 - z q15) / (z q14) = 100, w = 1, u = x + 640, v = y + 512.
    struct SCase
    {
        SQsDx3DPoint p;
        SQsDx2DPoint left, right;
    };
    const SCase arrCases[] = {
        {{0, 0, 1000}, {640, 512}, {540, 512}},
        {{60, -12, 1000}, {700, 500}, {600, 500}},
        {{-643.2, 0, 1000}, {-2, 512}, {-102, 512}}, // u = -3.2: -2.7 converted toward zero
        {{0, 0, 500}, {640, 512}, {440, 512}},       // d = 1000 / 5 = 200
    };
    for (const SCase& c : arrCases) {
        SQsDx3DPoint p = c.p;
        SQsDx2DPoint l{}, r{};
        ASSERT_EQ(QsDx_Calc2DPointFrom3DPoint(m_h, &p, &l, &r, 1), 0);
        EXPECT_EQ(l.x, c.left.x);
        EXPECT_EQ(l.y, c.left.y);
        EXPECT_EQ(r.x, c.right.x);
        EXPECT_EQ(r.y, c.right.y);
    }
    // 2D to 3D: d = uL - uR (signed), w = 0.01 d, point ((uL - 640) / w, (vL - 512) / w, 1000 / w).
    SQsDx2DPoint arrLeft[3] = {{640, 512}, {700, 500}, {540, 512}};
    SQsDx2DPoint arrRight[3] = {{540, 512}, {600, 500}, {640, 512}};
    SQsDx3DPoint arrPoints[3];
    ASSERT_EQ(QsDx_Calc3DPointFrom2DPoint(m_h, arrLeft, arrRight, arrPoints, 3), 0);
    EXPECT_DOUBLE_EQ(arrPoints[0].z, 1000.0);
    EXPECT_DOUBLE_EQ(arrPoints[1].x, 60.0);
    EXPECT_DOUBLE_EQ(arrPoints[1].y, -12.0);
    // A negative disparity: d = -100, w = -1; not a point near 0 from 2^32 - 100.
    EXPECT_DOUBLE_EQ(arrPoints[2].x, 100.0);
    EXPECT_DOUBLE_EQ(arrPoints[2].z, -1000.0);

    // No pixel for z 0, no point for w 0; nothing is written for them.
    SQsDx3DPoint zero{1, 2, 0};
    SQsDx2DPoint l{-7, -7}, r{-7, -7};
    EXPECT_EQ(QsDx_Calc2DPointFrom3DPoint(m_h, &zero, &l, &r, 1), -59998);
    EXPECT_EQ(l.x, -7);
    SQsDx2DPoint same{600, 512};
    SQsDx3DPoint untouched{5, 5, 5};
    EXPECT_EQ(QsDx_Calc3DPointFrom2DPoint(m_h, &same, &same, &untouched, 1), -59998);
    EXPECT_DOUBLE_EQ(untouched.z, 5.0);
    EXPECT_EQ(QsDx_Calc3DPointFrom2DPoint(m_h, arrLeft, nullptr, arrPoints, 1), -79995);
    EXPECT_EQ(QsDx_Calc2DPointFrom3DPoint(m_h, nullptr, &l, &r, 1), -79995);
    EXPECT_EQ(QsDx_Calc2DPointFrom3DPoint(nullptr, &zero, &l, &r, 1), -79995);
}

TEST(ColorMarkRules, PixelsBoxesAndHues)
{
    // Image coordinates: truncated toward zero, clamped to int, NaN none.
    const double arrIn[] = {12.9, -3.7, 1e12, -1e12, NAN};
    const int32_t arrOut[] = {12, -3, INT_MAX, INT_MIN, 0};
    for (size_t i = 0; i < 5; ++i)
        EXPECT_EQ(CQsCorvaneEyeColorMarkResult::ToPixel(arrIn[i]), arrOut[i]) << arrIn[i];
    // Boxes widened by the margin inside the detect ROI (right and bottom exclusive).
    const SQsDxROIRect roi{100, 1000, 50, 800};
    struct SBox
    {
        qsRoi in;
        int64_t nMargin;
        qsRoi out;
    };
    const SBox arrBoxes[] = {
        {{120, 140, 300, 320}, 50, {100, 190, 250, 370}},          // at the left: the ROI's left
        {{900, 960, 760, 790}, 50, {850, 999, 710, 799}},          // reaching the right: ROI right - 1
        {{500, 510, 400, 410}, 0xFFFFFFFFll, {100, 999, 50, 799}}, // a huge margin does not wrap
    };
    for (const SBox& b : arrBoxes) {
        const qsRoi o = CQsCorvaneEyeColorMarkAlgo::WidenBox(b.in, b.nMargin, roi);
        EXPECT_EQ(o.nLeft, b.out.nLeft);
        EXPECT_EQ(o.nRight, b.out.nRight);
        EXPECT_EQ(o.nTop, b.out.nTop);
        EXPECT_EQ(o.nBottom, b.out.nBottom);
    }
    // Hue ranges wrap through 0.
    const double arrHue[][4] = {{355, 10, 345, 5}, {3, 10, 353, 13}, {180, 20, 160, 200}};
    for (const auto& h : arrHue) {
        double dMin = 0, dMax = 0;
        CQsCorvaneEyeColorMarkAlgo::CentreHue(h[0], static_cast<int>(h[1]), dMin, dMax);
        EXPECT_DOUBLE_EQ(dMin, h[2]);
        EXPECT_DOUBLE_EQ(dMax, h[3]);
    }
}
