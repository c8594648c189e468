/*
 * Holds the numeric side of the laser-line path: time-stamp limits, peak and valley search, and
 * the fit of the reference laser line. That fit is the long path: it picks points by pixel
 * rectangle, fits a plane, rotates the plane upright, then fits two parallel lines within it. Both
 * fits build 3x3 normal equations that a shared solver inverts in place. No state is kept between
 * calls; results go to the caller's arguments.
 */
#include "link/frame/QsTessilInnerUtils.h"

#include <cstring>

namespace {

struct SQsTimeStampEntry
{
    int nMax;
    double dNsPerTick;
};

// Indexed by the sensor's hardware version.
const SQsTimeStampEntry s_arrTimeStamp[9] = {
    {0x7FFFFFFF, 8.5},  {0x7FFFFFFF, 10.0}, {0x7FFFFFFF, 10.0},    {0x7FFFFF, 1000.0}, {0x7FFFF, 10000.0},
    {0x7FFFF, 10000.0}, {0x7FFFF, 10000.0}, {0x1FFFFFFF, 10000.0}, {0x7FFFF, 10000.0},
};

/** Solves the 3x3 normal equations N p = r; false when N is singular. */
bool SolveNormal(double* pN, const double* pR, double* pP)
{
    // The inversion overwrites pN, so the caller's matrix is used up by the solve.
    if (forceInv(pN) == 0) return false;
    for (int i = 0; i < 3; ++i)
        pP[i] = pN[3 * i] * pR[0] + pN[3 * i + 1] * pR[1] + pN[3 * i + 2] * pR[2];
    // A tiny non-zero determinant can still overflow the inverse. Both fits pass a local array as
    // pP, so their own outputs stay unwritten on failure.
    return std::isfinite(pP[0]) && std::isfinite(pP[1]) && std::isfinite(pP[2]);
}

void MulMat3(const double* a, const double* b, double* out)
{
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c)
            out[3 * r + c] = a[3 * r] * b[c] + a[3 * r + 1] * b[3 + c] + a[3 * r + 2] * b[6 + c];
    }
}

bool InsideAny(const SQsDx2DPoint& px, const QsTessilInnerUtils::SQsPixelRect* pRects, int nCount)
{
    for (int i = 0; i < nCount; ++i) {
        const auto& r = pRects[i];
        if (r.nLeft <= px.x && px.x <= r.nRight && r.nTop <= px.y && px.y <= r.nBottom) return true;
    }
    return false;
}

} // namespace

namespace QsTessilInnerUtils {

void CalibLaser3DPointsFor3DPosition(const SQsDx3DPosition& in, const SQsReferenceLaserLine& line, SQsDx3DPosition& out)
{
    // The copy lets in and out be the same record, and the double offset selects the all-double
    // branch.
    SQsDx3DPoint p = in.point;
    CalibLaser3DPoints(p, line, 0.0);
    out.point = p;
}

int GetMaxTimeStamp(int nHardwareVersion)
{
    // The bound 8 matches the nine table rows; a new row needs this check and the one in
    // GetTimePerTimeStamp changed too.
    if (nHardwareVersion < 0 || nHardwareVersion > 8) return 0x7FFFFFFF;
    return s_arrTimeStamp[nHardwareVersion].nMax;
}

double GetTimePerTimeStamp(int nHardwareVersion)
{
    if (nHardwareVersion < 0 || nHardwareVersion > 8) return 0.0;
    return s_arrTimeStamp[nHardwareVersion].dNsPerTick;
}

int QsGetPeakValleyPoints(const SQsDx3DPosition* pPoints, unsigned int nCount, double dThreshold,
                          std::vector<SQsDx3DPosition>& vecPeaks, std::vector<SQsDx3DPosition>& vecValleys)
{
    if (pPoints == nullptr || nCount == 0) return 0;
    // The window sum is not divided by five, so dThreshold is compared with five times the
    // smoothed z. At the ends the first or last point is repeated to fill the window.
    std::vector<double> vecSum(nCount, 0.0);
    for (unsigned int i = 0; i < nCount; ++i) {
        double dSum = 0.0;
        for (int k = -2; k <= 2; ++k) {
            int64_t j = int64_t(i) + k;
            if (j < 0) j = 0;
            if (j > int64_t(nCount) - 1) j = int64_t(nCount) - 1;
            dSum += pPoints[j].point.z;
        }
        vecSum[i] = dSum;
    }
    enum
    {
        NONE,
        RISING,
        FALLING
    } eState = NONE;
    // Change of the sum since the last reset. Once a direction is known it is reset at each new
    // extreme, so it measures the distance from that extreme.
    double dAcc = 0.0;
    double dPeak = 0.0, dValley = 0.0;
    unsigned int nPeak = 0, nValley = 0;
    for (unsigned int k = 0; k + 1 < nCount; ++k) {
        const double e = vecSum[k + 1];
        const double dStep = e - vecSum[k];
        dAcc += dStep;
        // The single-step test matters before a direction is known: with threshold 10 and sums 0,
        // -8, 4 the total is only 4, but the last step of 12 counts as up.
        const bool bUp = dAcc > dThreshold || dStep > dThreshold;
        const bool bDown = dAcc < -dThreshold || dStep < -dThreshold;
        if (eState == NONE) {
            if (bUp) {
                eState = RISING;
                dPeak = e;
                nPeak = k + 1;
                dAcc = 0.0;
            } else if (bDown) {
                eState = FALLING;
                dValley = e;
                nValley = k + 1;
                dAcc = 0.0;
            }
        } else if (eState == RISING) {
            if (bDown) {
                // A peak is stored only once the fall after it passes the threshold, so an extreme
                // still open at the end of the line is not reported. With threshold 10, sums 0,
                // 12, 20, 8, 6, 25 give a peak at index 2 and a valley at index 4. The stored
                // point is the unsmoothed one.
                vecPeaks.push_back(pPoints[nPeak]);
                eState = FALLING;
                dValley = e;
                nValley = k + 1;
                dAcc = 0.0;
            } else if (e > dPeak) {
                dPeak = e;
                nPeak = k + 1;
                dAcc = 0.0;
            }
        } else {
            if (bUp) {
                vecValleys.push_back(pPoints[nValley]);
                eState = RISING;
                dPeak = e;
                nPeak = k + 1;
                dAcc = 0.0;
            } else if (e < dValley) {
                dValley = e;
                nValley = k + 1;
                dAcc = 0.0;
            }
        }
    }
    return (!vecPeaks.empty() && !vecValleys.empty()) ? 0 : -1;
}

bool GetRefenceLaserLine3DPoints(const SQsDx3DPosition* p3D, const SQsDx2DPosition* p2D, int nCount,
                                 const SQsPixelRect* pListA, int nCountA, const SQsPixelRect* pListB, int nCountB,
                                 double dDistance, SQsReferenceLaserLine& line)
{
    if (p3D == nullptr || p2D == nullptr || nCount <= 0) return false;
    if (pListA == nullptr) nCountA = 0;
    if (pListB == nullptr) nCountB = 0;
    std::vector<SQsDx3DPoint> vecKept;
    for (int i = 0; i < nCount; ++i) {
        if (InsideAny(p2D[i].left, pListA, nCountA)) vecKept.push_back(p3D[i].point);
    }
    // List A points fill the first nKeptA slots and list B points the rest; the split into two
    // strips below relies on this order. A point inside rectangles of both lists is stored twice.
    const size_t nKeptA = vecKept.size();
    for (int i = 0; i < nCount; ++i) {
        if (InsideAny(p2D[i].left, pListB, nCountB)) vecKept.push_back(p3D[i].point);
    }
    if (nKeptA == 0 || nKeptA == vecKept.size()) return false;

    double a = 0.0, b = 0.0, c = 0.0;
    if (!qsZorvTracing_planeLeastSquareExt(vecKept.data(), int(vecKept.size()), &a, &b, &c)) return false;

    const double n = std::sqrt(a * a + b * b);
    double c1 = 1.0, s1 = 0.0;
    // A plane with a = b = 0 would divide zero by zero here, so the first rotation stays the
    // identity.
    if (a != 0.0 || b != 0.0) {
        c1 = a / n;
        s1 = -b / n;
    }
    const double arrR1[9] = {c1, -s1, 0.0, s1, c1, 0.0, 0.0, 0.0, 1.0};
    const double m = std::sqrt(n * n + 1.0);
    const double c2 = n / m, s2 = -1.0 / m;
    // Together the rotations turn the plane normal onto the x axis: x becomes (a x + b y - z) / m,
    // which is -c / m for each point on the plane. For the plane z = 5 that is -5.
    const double arrR2[9] = {c2, 0.0, s2, 0.0, 1.0, 0.0, -s2, 0.0, c2};
    double arrR[9];
    MulMat3(arrR2, arrR1, arrR);

    std::vector<SQsDx3DPoint> vecRot(vecKept.size());
    qs3DPointRotateTransfer(vecKept.data(), vecRot.data(), arrR, int(vecKept.size()));
    double h0 = std::fabs(c) / m;
    double dMeanX = 0.0;
    for (const auto& p : vecRot)
        dMeanX += p.x;
    // The size comes from the plane fit, the sign from the rotated points themselves.
    if (dMeanX / double(vecRot.size()) < 0.0) h0 = -h0;

    // With x nearly constant after the rotation, only y and z are left to fit.
    std::vector<SQsDx2DPointD> vecA(nKeptA), vecB(vecRot.size() - nKeptA);
    for (size_t i = 0; i < vecRot.size(); ++i) {
        SQsDx2DPointD yz = {vecRot[i].y, vecRot[i].z};
        if (i < nKeptA)
            vecA[i] = yz;
        else
            vecB[i - nKeptA] = yz;
    }
    double k = 0.0, bLine = 0.0, d = 0.0;
    if (qsZorvTracing_equiDistanceLineLeastSquare(vecA.data(), int(vecA.size()), vecB.data(), int(vecB.size()), &k,
                                                  &bLine, &d) == 0) {
        return false;
    }
    // Strips that coincide give no spacing to scale by.
    if (d == 0.0 || !std::isfinite(dDistance / (2.0 * d))) return false;

    const double q = std::sqrt(k * k + 1.0);
    double cy = -1.0 / q;
    const double sy = -k / q;
    const SQsDx2DPointD foot = qsZorvTracing_computeFootPoint(SQsDx2DPointD{0.0, 0.0}, true, k, bLine);
    const double t = foot.x * sy - foot.y * cy;
    if ((foot.y > 0.0 && t < 0.0) || (foot.y < 0.0 && t > 0.0)) cy = -cy;
    const double arrR3[9] = {1.0, 0.0, 0.0, 0.0, cy, -sy, 0.0, sy, -cy};
    double arrFinal[9];
    MulMat3(arrR3, arrR, arrFinal);
    for (int i = 0; i < 9; ++i)
        line.arrValue[i] = arrFinal[i];
    line.arrValue[9] = h0;
    line.arrValue[10] = bLine / q + d;
    line.arrValue[11] = dDistance / (2.0 * d);
    // d is signed and changes sign when the lists are swapped, and so does this scale: distance 10
    // with d = -2.5 gives -2.
    line.arrValue[12] = 200.0;
    // The record is written only after the last check has passed, so a failed fit leaves the
    // caller's line as it was.
    return true;
}

} // namespace QsTessilInnerUtils

int forceInv(double* m)
{
    if (m == nullptr) return 0;
    const double det =
        m[0] * (m[4] * m[8] - m[5] * m[7]) - m[1] * (m[3] * m[8] - m[5] * m[6]) + m[2] * (m[3] * m[7] - m[4] * m[6]);
    if (det == 0.0) return 0;
    // Built aside because each term still reads the original matrix.
    double inv[9];
    inv[0] = (m[4] * m[8] - m[5] * m[7]) / det;
    inv[1] = (m[2] * m[7] - m[1] * m[8]) / det;
    inv[2] = (m[1] * m[5] - m[2] * m[4]) / det;
    inv[3] = (m[5] * m[6] - m[3] * m[8]) / det;
    inv[4] = (m[0] * m[8] - m[2] * m[6]) / det;
    inv[5] = (m[2] * m[3] - m[0] * m[5]) / det;
    inv[6] = (m[3] * m[7] - m[4] * m[6]) / det;
    inv[7] = (m[1] * m[6] - m[0] * m[7]) / det;
    inv[8] = (m[0] * m[4] - m[1] * m[3]) / det;
    std::memcpy(m, inv, sizeof(inv));
    return 1;
}

void qs3DPointRotateTransfer(const SQsDx3DPoint* pIn, SQsDx3DPoint* pOut, const double* m, int nCount)
{
    if (pIn == nullptr || pOut == nullptr || m == nullptr) return;
    for (int i = 0; i < nCount; ++i) {
        // The copy allows pIn and pOut to be the same array.
        const SQsDx3DPoint p = pIn[i];
        pOut[i].x = m[0] * p.x + m[1] * p.y + m[2] * p.z;
        pOut[i].y = m[3] * p.x + m[4] * p.y + m[5] * p.z;
        pOut[i].z = m[6] * p.x + m[7] * p.y + m[8] * p.z;
    }
}

bool qsZorvTracing_planeLeastSquareExt(const SQsDx3DPoint* pPoints, int nCount, double* a, double* b, double* c)
{
    if (pPoints == nullptr || nCount <= 0 || a == nullptr || b == nullptr || c == nullptr) return false;
    double arrN[9] = {0}, arrR[3] = {0};
    for (int i = 0; i < nCount; ++i) {
        // Each point adds its row (x, y, 1) with target z. The points must spread in both x and y:
        // one point alone gives a zero determinant and false.
        const double row[3] = {pPoints[i].x, pPoints[i].y, 1.0};
        for (int r = 0; r < 3; ++r) {
            for (int k = 0; k < 3; ++k)
                arrN[3 * r + k] += row[r] * row[k];
            arrR[r] += row[r] * pPoints[i].z;
        }
    }
    double arrP[3];
    if (!SolveNormal(arrN, arrR, arrP)) return false;
    *a = arrP[0];
    *b = arrP[1];
    *c = arrP[2];
    return true;
}

int qsZorvTracing_equiDistanceLineLeastSquare(const SQsDx2DPointD* pListA, int nCountA, const SQsDx2DPointD* pListB,
                                              int nCountB, double* k, double* b, double* d)
{
    if (k == nullptr || b == nullptr || d == nullptr) return 0;
    double arrN[9] = {0}, arrR[3] = {0};
    // The third column carries the side of the strip, -1 for A and +1 for B, so one solve gives
    // slope, middle line and half spacing. A at (0, 1), (1, 1) and B at (0, 3), (1, 3) give k = 0,
    // b = 2, d = 1. With one list empty, the last two columns are proportional and the solve
    // fails.
    auto add = [&](const SQsDx2DPointD& p, double dSign) {
        const double row[3] = {p.x, 1.0, dSign};
        for (int r = 0; r < 3; ++r) {
            for (int c = 0; c < 3; ++c)
                arrN[3 * r + c] += row[r] * row[c];
            arrR[r] += row[r] * p.y;
        }
    };
    for (int i = 0; pListA != nullptr && i < nCountA; ++i)
        add(pListA[i], -1.0);
    for (int i = 0; pListB != nullptr && i < nCountB; ++i)
        add(pListB[i], 1.0);
    double arrP[3];
    if (!SolveNormal(arrN, arrR, arrP)) return 0;
    *k = arrP[0];
    *b = arrP[1];
    *d = arrP[2];
    return 1;
}

SQsDx2DPointD qsZorvTracing_computeFootPoint(const SQsDx2DPointD& point, bool bForm, double k, double b)
{
    SQsDx2DPointD foot;
    // The divisor is at least 1, so no slope divides by zero. For the origin with k = 1 and b = 2
    // the foot is (-1, 1). The other form swaps the axes and can describe a vertical line.
    if (bForm) {
        foot.x = (point.x + point.y * k - k * b) / (k * k + 1.0);
        foot.y = k * foot.x + b;
    } else {
        foot.y = (point.y + point.x * k - k * b) / (k * k + 1.0);
        foot.x = k * foot.y + b;
    }
    return foot;
}
