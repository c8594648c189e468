// The processed laser result and the laser-data after-process stage.
#include <gtest/gtest.h>

#include "capture/QsDetectLaserProcResult.h"
#include "capture/QsLaserDataAfterProcess.h"

namespace {

// The index 99 is a marker: the tests expect 0 and 1 in the output, so a stage that copied the
// input index instead of numbering its points anew would be noticed.
SQsDx3DPosition P3(double x, double y, double z)
{
    SQsDx3DPosition p{};
    p.nIndex = 99;
    p.point = {x, y, z};
    return p;
}

// Every field is derived from n, so a 2D record found in an output can be traced back to the input
// point it came from.
SQsDx2DPosition P2(int n)
{
    SQsDx2DPosition p{};
    p.nIndex = n;
    p.left = {n, n};
    p.right = {n + 1, n};
    return p;
}

/** A laser result with the points, frame 12, time 34, offsets 1.5 and 0.25. */
CQsDetectLaserProcResult* Source(const std::vector<SQsDx3DPosition>& vecPoints, IQsSurface* pLeft = nullptr)
{
    // The new object goes out with its first reference, which the caller has to take over, as the
    // tests do with CQsAutoRelease. In BeginPushData the time stamp 34 comes before the frame
    // index 12; the values differ so that a swap would show.
    auto* p = new CQsDetectLaserProcResult;
    p->BeginPushData(static_cast<int>(vecPoints.size()), 34, 12, 1.5, 0.25, pLeft, nullptr);
    for (size_t i = 0; i < vecPoints.size(); ++i) p->PushData(vecPoints[i], P2(static_cast<int>(i)));
    return p;
}

// Follows one result from filling to clearing, and counts surface references to show that the
// result holds its own and gives it back.
TEST(LaserProcResultTest, PushedPointsAndSurfaces)
{
    CQsAutoRelease<CQsDetectLaserProcResult> result(new CQsDetectLaserProcResult);
    SQsSurfaceDesc desc;
    desc.nWidth = 4;
    desc.nHeight = 4;
    CQsAutoRelease<IQsSurface> surface;
    ASSERT_TRUE(QsCreateCustomSurface(desc, nullptr, surface.Receive()));
    // Announces 100 points although only 40 are pushed; the counts read below are 40, so they
    // follow the pushes and not the announced size.
    result->BeginPushData(100, 5, 6, 0.5, 0.75, surface.Get(), nullptr);
    for (int i = 0; i < 40; ++i) result->PushData(P3(i, 0, 0), P2(i));
    int n3 = 0, n2 = 0;
    EXPECT_NE(result->Get3DResult(QS_RESULT_POINT_XYZ, n3), nullptr); // the 3D-position array whatever is asked
    result->Get2DResult(QS_RESULT_3D_POSITION, n2);
    EXPECT_EQ(n3, 40);
    EXPECT_EQ(n2, 40);
    IQsSurface* p1 = nullptr;
    // Starts as a non-null dummy, so the null found afterwards must have been written by
    // GetSurface. The call returns false because the right surface is missing, yet it still hands
    // out the left one.
    IQsSurface* p2 = reinterpret_cast<IQsSurface*>(0x1);
    EXPECT_FALSE(result->GetSurface(&p1, &p2));
    EXPECT_EQ(p1, surface.Get());
    EXPECT_EQ(p2, nullptr);
    // The pointer from GetSurface carries a reference of its own. With this release and the one
    // made by ClearResource, only the test's reference is left, which is the count of 1 checked at
    // the end.
    QsSafeRelease(&p1);
    double a = 0, b = 0;
    result->GetOffsetValue(a, b);
    EXPECT_EQ(a, 0.5);
    EXPECT_EQ(b, 0.75);
    result->ClearResource();
    EXPECT_EQ(result->GetFrameIndex(), 0);
    EXPECT_EQ(result->Get3DResult(QS_RESULT_3D_POSITION, n3), nullptr);
    EXPECT_EQ(n3, 0);
    EXPECT_EQ(surface->GetRefCount(), 1u);
}

TEST(LaserAfterProcessTest, WithoutSettingsTheInputComesBack)
{
    CQsAutoRelease<CQsLaserDataAfterProcess> stage(new CQsLaserDataAfterProcess);
    CQsAutoRelease<CQsDetectLaserProcResult> in(Source({P3(0, 0, 1)}));
    IQsDetectResult* pOut = nullptr;
    // With nothing to do the stage copies nothing: it hands out the input itself with one more
    // reference, 1 + 1 = 2. The caller releases the output in the same way whether it is a new
    // object or the input.
    ASSERT_EQ(stage->Process(in.Get(), &pOut), 0);
    EXPECT_EQ(pOut, in.Get());
    EXPECT_EQ(in->GetRefCount(), 2u);
    QsSafeRelease(&pOut);
    stage->SetFilterHeight(5.0);
    stage->SetFilterHeight(0.0); // off again
    ASSERT_EQ(stage->Process(in.Get(), &pOut), 0);
    EXPECT_EQ(pOut, in.Get());
    QsSafeRelease(&pOut);
}

// Height 5 drops the point at z 1 and keeps those at 6 and 5, so the limit itself passes. The kept
// points stay in input order and are numbered from 0, while frame, time and offsets are carried
// over.
TEST(LaserAfterProcessTest, HeightFilterKeepsPointsAtTheHeight)
{
    CQsAutoRelease<CQsLaserDataAfterProcess> stage(new CQsLaserDataAfterProcess);
    stage->SetFilterHeight(5.0);
    CQsAutoRelease<CQsDetectLaserProcResult> in(Source({P3(0, 0, 1.0), P3(1, 0, 6.0), P3(2, 0, 5.0)}));
    IQsDetectResult* pOut = nullptr;
    ASSERT_EQ(stage->Process(in.Get(), &pOut), 0);
    // Takes over the reference that Process handed out, so the new result is freed even when an
    // ASSERT below ends the test early.
    CQsAutoRelease<IQsDetectResult> out(pOut);
    ASSERT_NE(pOut, in.Get());
    auto* pLaser = dynamic_cast<IQsDetectLaserResult*>(pOut);
    int n = 0;
    auto* p3 = static_cast<SQsDx3DPosition*>(pLaser->Get3DResult(QS_RESULT_3D_POSITION, n));
    auto* p2 = static_cast<SQsDx2DPosition*>(pLaser->Get2DResult(QS_RESULT_3D_POSITION, n));
    ASSERT_EQ(n, 2);
    EXPECT_EQ(p3[0].point.z, 6.0);
    EXPECT_EQ(p3[0].nIndex, 0);
    EXPECT_EQ(p3[1].point.z, 5.0);
    EXPECT_EQ(p3[1].nIndex, 1);
    EXPECT_EQ(p2[0].nIndex, 1); // the 2D record of input point 1
    EXPECT_EQ(pOut->GetFrameIndex(), 12);
    EXPECT_EQ(pOut->GetTimeStamp(), 34);
    double a = 0, b = 0;
    pLaser->GetOffsetValue(a, b);
    EXPECT_EQ(a, 1.5);
    EXPECT_EQ(b, 0.25);
}

TEST(LaserAfterProcessTest, ReferenceLineCorrectsThePoints)
{
    CQsAutoRelease<CQsLaserDataAfterProcess> stage(new CQsLaserDataAfterProcess);
    // R swaps x and y; z' = (reference height 100 - z) x scale 2. (1, 2, 30) -> (2, 1, 140) by hand.
    SQsReferenceLaserLine line = {{0, 1, 0, 1, 0, 0, 0, 0, 1, 0, 100, 2, 0}};
    stage->SetRefrenceData(line);
    stage->SetFilterHeight(0.0); // the line stays on
    CQsAutoRelease<CQsDetectLaserProcResult> in(Source({P3(1, 2, 30)}));
    IQsDetectResult* pOut = nullptr;
    ASSERT_EQ(stage->Process(in.Get(), &pOut), 0);
    CQsAutoRelease<IQsDetectResult> out(pOut);
    ASSERT_NE(pOut, in.Get());
    int n = 0;
    auto* p3 = static_cast<SQsDx3DPosition*>(dynamic_cast<IQsDetectLaserResult*>(pOut)->Get3DResult(
        QS_RESULT_3D_POSITION, n));
    ASSERT_EQ(n, 1);
    EXPECT_DOUBLE_EQ(p3[0].point.x, 2.0);
    EXPECT_DOUBLE_EQ(p3[0].point.y, 1.0);
    EXPECT_DOUBLE_EQ(p3[0].point.z, 140.0);
    EXPECT_EQ(p3[0].nIndex, 0);
}

// A result that is no laser result gives -1, and the output pointer keeps its dummy value, so a
// caller must not release it after a failure.
TEST(LaserAfterProcessTest, OtherResultsAreRefused)
{
    class COther : public IQsDetectResult
    {
    public:
        int GetType() override { return 18; }
        bool GetSurface(IQsSurface**, IQsSurface**) override { return false; }
        int64_t GetTimeStamp() override { return 0; }
        int64_t GetFrameIndex() override { return 0; }
        void GetDesc(char*) override {}
        bool IsFinish() override { return true; }
        bool QueryAdditionData(IQsUnknown**) override { return false; }
    };
    CQsAutoRelease<CQsLaserDataAfterProcess> stage(new CQsLaserDataAfterProcess);
    // Gives the stage some work; as shown above, without any setting a laser result would simply
    // be passed through.
    stage->SetFilterHeight(1.0);
    CQsAutoRelease<COther> other(new COther);
    IQsDetectResult* pOut = reinterpret_cast<IQsDetectResult*>(0x1);
    EXPECT_EQ(stage->Process(other.Get(), &pOut), -1);
    EXPECT_EQ(pOut, reinterpret_cast<IQsDetectResult*>(0x1));
}

} // namespace
