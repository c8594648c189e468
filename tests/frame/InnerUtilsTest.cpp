// Numeric helpers of the laser path: range filters, fake points, the reference
// line fit, back-projection guards, time-stamp tables, peaks and valleys.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "link/frame/QsTessilInnerUtils.h"

namespace U = QsTessilInnerUtils;

namespace {

// Small laser-path helpers are called directly with hand-made input, without a frame or a result
// block. The tests pin down details that callers depend on: which bounds are inclusive, what is
// returned when there is no answer, whether outputs stay untouched on failure, and whether the
// arithmetic runs in float or double. Many comparisons are therefore exact, and only the fitted
// geometry gets a tolerance. The line fit is the one chain of calls: the fit fills a reference
// line, the calibration maps points with it, and the fake-point check judges the mapped points.
struct SQsRangeCase
{
    uint32_t nFlags;
    double dY;
    bool bDropped;
};

// Flag 0x1 keeps what lies strictly between the bounds, so 0 and 10 themselves are dropped. Flag
// 0x2 drops the range with its bounds. With both set the second decides: 5 is dropped, yet 11 is
// kept although 0x1 alone would drop it.
TEST(InnerUtils, RangeFilterBounds)
{
    const SQsRangeCase arrCases[] = {
        {0x1, 0.0, true}, {0x1, 10.0, true},  {0x1, 5.0, false},   {0x1, 11.0, true},
        {0x2, 0.0, true}, {0x2, 5.0, true},   {0x2, 10.0, true},   {0x2, 11.0, false},
        {0x3, 5.0, true}, {0x3, 11.0, false}, {0x0, -99.0, false},
    };
    for (const auto& c : arrCases) {
        SQsLaserResultAfterProcParam param;
        param.m_nRangeFlags = c.nFlags;
        param.m_dYRange[0] = 0.0;
        param.m_dYRange[1] = 10.0;
        const SQsDx3DPointF p = {0.0f, float(c.dY), 1.0f};
        EXPECT_EQ(U::IsFilter3DPoint(param, p), c.bDropped ? 1 : 0) << c.nFlags << " y=" << c.dY;
        const SQsDx3DPoint pd = {0.0, c.dY, 1.0};
        EXPECT_EQ(U::IsFilter3DPoint(param, pd), c.bDropped ? 1 : 0);
    }
    // Z and X groups use their own bounds.
    SQsLaserResultAfterProcParam param;
    // A point must pass both groups. With z = 150 inside the kept range, x = 5 passes and x = 0 is
    // dropped; with z = 250 the good x = 5 does not help.
    param.m_nRangeFlags = QS_RANGE_Z_KEEP_INSIDE | QS_RANGE_X_DROP_INSIDE;
    param.m_dZRange[0] = 100;
    param.m_dZRange[1] = 200;
    param.m_dXRange[0] = -1;
    param.m_dXRange[1] = 1;
    EXPECT_EQ(U::IsFilter3DPoint(param, SQsDxPointXYZ{5, 0, 150, 0}), 0);
    EXPECT_EQ(U::IsFilter3DPoint(param, SQsDxPointXYZ{0, 0, 150, 0}), 1);
    EXPECT_EQ(U::IsFilter3DPoint(param, SQsDxPointXYZ{5, 0, 250, 0}), 1);
}

// The assignments b = a undo the previous change, so a failing check points at one member.
// Equality is looser than bytewise: some members are compared with a tolerance or only when a flag
// uses them.
TEST(InnerUtils, ParameterEquality)
{
    SQsLaserResultAfterProcParam a, b;
    EXPECT_TRUE(a == b);
    EXPECT_EQ(a.m_nPointStep, 1u);
    EXPECT_EQ(a.m_bKeepFront, 1);
    b.m_sRefLine.arrValue[3] = 1e-12; // elements 0..8 compare byte for byte
    EXPECT_FALSE(a == b);
    b = a;
    b.m_sRefLine.arrValue[10] = 5e-9; // elements 9..12 within 1e-8
    EXPECT_TRUE(a == b);
    b.m_sRefLine.arrValue[10] = 2e-8;
    EXPECT_FALSE(a == b);
    b = a;
    b.m_nWindowEnd = 3;
    EXPECT_FALSE(a == b);
    b = a;
    // The flag differs but the parameters still count as equal, so changing it alone cannot be
    // detected through this operator.
    b.m_bKeepFront = 0;
    EXPECT_TRUE(a == b);
    b.m_dXRange[0] = 7; // X bounds unused without an X flag
    EXPECT_TRUE(a == b);
    // Once the X flag is set on both sides, the bound of 7 from above counts and the two differ.
    a.m_nRangeFlags = b.m_nRangeFlags = QS_RANGE_X_DROP_INSIDE;
    EXPECT_FALSE(a == b);
    a.Reset();
    EXPECT_EQ(a.m_nRangeFlags, 0u);
    EXPECT_EQ(a.m_dXRange[0], 0.0); // Reset leaves the X range; the constructor made it 0
}

// Points 0 to 9 form one strip and 10 to 19 the other. The fit tells them apart by their pixels,
// not by their coordinates, so v3D and v2D must run in parallel.
TEST(InnerUtils, ReferenceLineFitPutsPlanePointsAtTheOffset)
{
    // Two parallel strips on the plane z = 0.3 x + 0.2 y + 100: y = 2 x + 1 and y = 2 x + 9.
    std::vector<SQsDx3DPosition> v3D;
    std::vector<SQsDx2DPosition> v2D;
    for (int i = 0; i < 20; ++i) {
        const bool bA = i < 10;
        const double x = -5.0 + (i % 10);
        const double y = 2.0 * x + (bA ? 1.0 : 9.0);
        SQsDx3DPosition p = {};
        p.nIndex = i;
        p.point = SQsDx3DPoint{x, y, 0.3 * x + 0.2 * y + 100.0};
        v3D.push_back(p);
        SQsDx2DPosition px = {};
        px.left = SQsDx2DPoint{bA ? 10 : 50, i};
        v2D.push_back(px);
    }
    // rectA catches the strip at pixel x = 10 and rectB the one at x = 50; the rows 0 to 19 fit in
    // both.
    const U::SQsPixelRect rectA = {0, 20, 0, 1000}, rectB = {40, 60, 0, 1000};
    SQsReferenceLaserLine line;
    std::memset(&line, 0x5A, sizeof(line));
    ASSERT_TRUE(U::GetRefenceLaserLine3DPoints(v3D.data(), v2D.data(), 20, &rectA, 1, &rectB, 1, 50.0, line));
    // Element 12 is the limit handed to the fake-point check below; a distance of 50 gives 200.
    EXPECT_EQ(line.arrValue[12], 200.0);
    // Each strip becomes a line of constant height; the spacing is scaled by
    // distance / (2 d), d being the half spacing measured along z.
    double arrZ[2][10];
    for (int i = 0; i < 20; ++i) {
        // Calibration changes the point in place, so a copy is used and v3D keeps the original
        // coordinates for the off-plane point further down.
        SQsDx3DPoint p = v3D[i].point;
        U::CalibLaser3DPoints(p, line, 0.0);
        EXPECT_NEAR(p.x, line.arrValue[9], 1e-6) << i;
        EXPECT_FALSE(U::FilterOutFake3DPoint(p, line.arrValue[9], line.arrValue[12]));
        arrZ[i / 10][i % 10] = p.z;
    }
    for (int i = 1; i < 10; ++i) {
        EXPECT_NEAR(arrZ[0][i], arrZ[0][0], 1e-6);
        EXPECT_NEAR(arrZ[1][i], arrZ[1][0], 1e-6);
    }
    const double dSpacing = std::fabs(arrZ[0][0] - arrZ[1][0]);
    EXPECT_GT(dSpacing, 1.0);
    EXPECT_LE(dSpacing, 50.0 + 1e-9);
    // A point 300 off the plane along its normal is fake.
    const double n = std::sqrt(0.09 + 0.04 + 1.0);
    // The plane's normal is (0.3, 0.2, -1) / n with n = sqrt(1.13). Moving 300 along it exceeds
    // the limit of 200.
    SQsDx3DPoint off = {v3D[0].point.x + 300 * 0.3 / n, v3D[0].point.y + 300 * 0.2 / n, v3D[0].point.z - 300 / n};
    U::CalibLaser3DPoints(off, line, 0.0);
    EXPECT_TRUE(U::FilterOutFake3DPoint(off, line.arrValue[9], line.arrValue[12]));

    // One strip only, or coinciding strips: no fit, record untouched.
    SQsReferenceLaserLine untouched;
    // The fill pattern reveals any write to the record, so a caller can keep its former line when
    // a fit fails.
    std::memset(&untouched, 0x5A, sizeof(untouched));
    SQsReferenceLaserLine copy = untouched;
    EXPECT_FALSE(U::GetRefenceLaserLine3DPoints(v3D.data(), v2D.data(), 20, &rectA, 1, nullptr, 0, 50.0, copy));
    EXPECT_EQ(0, std::memcmp(&copy, &untouched, sizeof(copy)));
    // The same rectangle twice selects the same strip twice, which leaves no spacing to scale by.
    EXPECT_FALSE(U::GetRefenceLaserLine3DPoints(v3D.data(), v2D.data(), 20, &rectA, 1, &rectA, 1, 50.0, copy));
    EXPECT_EQ(0, std::memcmp(&copy, &untouched, sizeof(copy)));
}

// With a unit matrix in elements 0 to 8, the new z is (element 10 - z) times element 11, here (10
// - 3) * 0.1. The type of the last argument matters: 0.0f on a double record calculates in float
// and then widens, giving a slightly different value than 0.0. Exact comparison keeps the two
// apart.
TEST(InnerUtils, CalibPrecisionFamilies)
{
    SQsReferenceLaserLine line = {{1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 10, 0.1, 200}};
    SQsDx3DPointF pf = {1, 2, 3};
    U::CalibLaser3DPoints(pf, line, 0.0f);
    EXPECT_EQ(pf.z, (10.0f - 3.0f) * 0.1f); // float arithmetic with float line values
    SQsDxPointRGBA_D pd = {1, 2, 3, 0, 0};
    U::CalibLaser3DPoints(pd, line, 0.0);
    EXPECT_EQ(pd.z, (10.0 - 3.0) * 0.1); // double throughout
    SQsDxPointRGBA_D pm = {1, 2, 3, 0, 0};
    U::CalibLaser3DPoints(pm, line, 0.0f);
    EXPECT_EQ(pm.z, double((10.0f - 3.0f) * 0.1f));
}

TEST(InnerUtils, BackProjectionWithoutAPixelGivesMinusOne)
{
    // These are the values SetExactFrameParam uses for its Q matrix. At z = 256 the scale is 1, so
    // u = x + 100 and v = y + 50.
    double q[16] = {0};
    q[3] = -100;
    q[7] = -50;
    q[11] = 256;
    q[14] = 0.25;
    SQsDx2DPoint l, r;
    QsMatrixUtils::Calc2DFrom3D(q, SQsDx3DPoint{0, 0, 0}, l, r, 10); // depth 0
    EXPECT_EQ(l.x, -1);
    EXPECT_EQ(r.y, -1);
    QsMatrixUtils::Calc2DFrom3D(q, SQsDx3DPoint{1e300, 0, 1e-300}, l, r, 10); // far outside any int
    EXPECT_EQ(l.x, -1);
    SQsDx2DPointF lf, rf;
    QsMatrixUtils::Calc2DFrom3D(q, SQsDx3DPoint{NAN, 0, 256}, lf, rf, 10);
    EXPECT_EQ(lf.x, -1.0f);
    QsMatrixUtils::Calc2DFrom3D(q, SQsDx3DPoint{1, 2, 256}, lf, rf, 10);
    EXPECT_EQ(lf.x, 101.0f);
    EXPECT_EQ(lf.y, 52.0f);
    EXPECT_EQ(rf.x, 107.0f); // 101 - 4 + 10
    // C mode doubles the left x: 101 becomes 202.
    QsMatrixUtils::Calc2DFrom3DUseCMode(q, SQsDx3DPointF{1, 2, 256}, l, r, 10);
    EXPECT_EQ(l.x, 202);
}

TEST(InnerUtils, ForceInvAndFits)
{
    // The second row is twice the first, so no inverse exists. The call reports 0 and must leave
    // the matrix as it was.
    double singular[9] = {1, 2, 3, 2, 4, 6, 1, 1, 1};
    double copy[9];
    std::memcpy(copy, singular, sizeof(copy));
    EXPECT_EQ(forceInv(singular), 0);
    EXPECT_EQ(0, std::memcmp(copy, singular, sizeof(copy)));
    EXPECT_EQ(forceInv(nullptr), 0);
    // The inverse replaces the input. Powers of two have exact reciprocals, which allows
    // comparison without a tolerance.
    double m[9] = {2, 0, 0, 0, 4, 0, 0, 0, 8};
    ASSERT_EQ(forceInv(m), 1);
    EXPECT_EQ(m[0], 0.5);
    EXPECT_EQ(m[4], 0.25);
    EXPECT_EQ(m[8], 0.125);
    // The foot of (0, 2) on the line y = 1 * x + 0 is (1, 1).
    const SQsDx2DPointD foot = qsZorvTracing_computeFootPoint(SQsDx2DPointD{0, 2}, true, 1, 0);
    EXPECT_DOUBLE_EQ(foot.x, 1.0);
    EXPECT_DOUBLE_EQ(foot.y, 1.0);
}

// The two lookups treat index 9 differently: the time per tick becomes 0.0, while the largest
// stamp becomes the maximum of a signed 32-bit integer. Code that divides by the former has to
// check for zero.
TEST(InnerUtils, TimeStampTables)
{
    EXPECT_EQ(U::GetTimePerTimeStamp(0), 8.5);
    EXPECT_EQ(U::GetTimePerTimeStamp(3), 1000.0);
    EXPECT_EQ(U::GetTimePerTimeStamp(9), 0.0);
    EXPECT_EQ(U::GetTimePerTimeStamp(-1), 0.0);
    EXPECT_EQ(U::GetMaxTimeStamp(3), 0x7FFFFF);
    EXPECT_EQ(U::GetMaxTimeStamp(7), 0x1FFFFFFF);
    EXPECT_EQ(U::GetMaxTimeStamp(9), 0x7FFFFFFF);
}

// Sets index and height alone; the vector starts its elements at zero, so x and y play no part in
// the search.
std::vector<SQsDx3DPosition> Line(const std::vector<double>& z)
{
    std::vector<SQsDx3DPosition> v(z.size());
    for (size_t i = 0; i < z.size(); ++i) {
        v[i].nIndex = int(i);
        v[i].point.z = z[i];
    }
    return v;
}

TEST(InnerUtils, PeakValleySearch)
{
    std::vector<SQsDx3DPosition> peaks, valleys;
    const auto flat = Line(std::vector<double>(20, 5.0));
    EXPECT_EQ(U::QsGetPeakValleyPoints(flat.data(), 20, 1.0, peaks, valleys), -1);
    EXPECT_TRUE(peaks.empty());
    EXPECT_TRUE(valleys.empty());

    const auto hill = Line({0, 0, 0, 0, 0, 10, 10, 10, 10, 10, 0, 0, 0, 0, 0});
    // The result is -1 although one peak was stored, so the return value does not tell whether the
    // lists are empty.
    EXPECT_EQ(U::QsGetPeakValleyPoints(hill.data(), unsigned(hill.size()), 5.0, peaks, valleys), -1);
    EXPECT_EQ(peaks.size(), 1u);
    EXPECT_TRUE(valleys.empty());

    // Empties the list so that the count below belongs to the wave alone.
    peaks.clear();
    const auto wave = Line({0, 0, 0, 0, 10, 10, 10, 10, 0, 0, 0, 0, 10, 10, 10, 10, 10});
    // The first plateau rises and falls by 10, more than the threshold of 5, and is a peak; the
    // low stretch after it is the valley. The last plateau never falls again and is not counted.
    EXPECT_EQ(U::QsGetPeakValleyPoints(wave.data(), unsigned(wave.size()), 5.0, peaks, valleys), 0);
    EXPECT_EQ(peaks.size(), 1u);
    EXPECT_EQ(valleys.size(), 1u);
    // A null input gives 0, the same value as the successful search above.
    EXPECT_EQ(U::QsGetPeakValleyPoints(nullptr, 5, 1.0, peaks, valleys), 0);
}

} // namespace
