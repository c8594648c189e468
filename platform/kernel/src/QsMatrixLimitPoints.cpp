/*
 * Reduces lists of 3D points, stored as consecutive x, y, z doubles, to their extent in a plane.
 * One function picks the actual points that are extreme in x and y, and the other projects the
 * points and returns the whole-pixel rectangle around them. The two are independent and keep no
 * state.
 */
#include "QsMatrixUtils.h"

namespace QsMatrixUtils {

// Writes four x, y pairs, eight doubles in all, in the order noted at arrAt. For (0,0), (2,1),
// (1,3) the output is 0,0, 2,1, 0,0, 1,3. On a tie the earlier point is kept, and one point may
// fill several places.
bool CalcEllipseLimitPoint(const double* pPoints, size_t nCount, double* pOut)
{
    if (pPoints == nullptr || pOut == nullptr || nCount == 0) return false;
    size_t arrAt[4] = {0, 0, 0, 0}; // least x, greatest x, least y, greatest y
    for (size_t i = 1; i < nCount; ++i) {
        const double* p = pPoints + i * 3;
        if (p[0] < pPoints[arrAt[0] * 3]) arrAt[0] = i;
        if (p[0] > pPoints[arrAt[1] * 3]) arrAt[1] = i;
        if (p[1] < pPoints[arrAt[2] * 3 + 1]) arrAt[2] = i;
        if (p[1] > pPoints[arrAt[3] * 3 + 1]) arrAt[3] = i;
    }
    for (int k = 0; k < 4; ++k) {
        pOut[k * 2] = pPoints[arrAt[k] * 3];
        pOut[k * 2 + 1] = pPoints[arrAt[k] * 3 + 1];
    }
    return true;
}

} // namespace QsMatrixUtils

#include <cmath>
#include <limits>

namespace QsMatrixUtils {

// The output is left, width, top, height, in that order, and is all zero on failure. Points are
// shifted by dOffset along x, transformed by the upper three rows of pInverse and projected with
// fTu and fTv.
bool GetRectFromPoints(const double* pPoints, int nCount, double dOffset, const double* pInverse, const double* pQ,
                       float fTu, float fTv, const unsigned char* pColorMap, unsigned int nMapHeight,
                       unsigned int nMapWidth, bool bClip, int* pOut)
{
    (void)pColorMap;
    if (pOut == nullptr) return false;
    pOut[0] = pOut[1] = pOut[2] = pOut[3] = 0;
    if (pPoints == nullptr || pInverse == nullptr || pQ == nullptr || nCount < 1) return false;
    double dMinU = std::numeric_limits<double>::infinity();
    double dMaxU = -dMinU;
    double dMinV = dMinU;
    double dMaxV = -dMinU;
    bool bAny = false;
    for (int i = 0; i < nCount; ++i) {
        const double p[4] = {pPoints[i * 3] + dOffset, pPoints[i * 3 + 1], pPoints[i * 3 + 2], 1.0};
        double q[3];
        for (int r = 0; r < 3; ++r) {
            q[r] = pInverse[r * 4] * p[0] + pInverse[r * 4 + 1] * p[1] + pInverse[r * 4 + 2] * p[2] + pInverse[r * 4 + 3];
        }
        // Points at or behind the projection centre have no valid image, and a NaN depth is
        // dropped by the same test.
        if (!(q[2] > 0.0)) continue;
        const double u = fTu * q[0] / q[2] - pQ[3];
        const double v = fTv * q[1] / q[2] - pQ[7];
        if (!std::isfinite(u) || !std::isfinite(v)) continue;
        dMinU = std::fmin(dMinU, u);
        dMaxU = std::fmax(dMaxU, u);
        dMinV = std::fmin(dMinV, v);
        dMaxV = std::fmax(dMaxV, v);
        bAny = true;
    }
    // The bound keeps the conversions to int in range: the widest rectangle is about 2e9, just
    // below the int limit.
    if (!bAny || std::fabs(dMinU) > 1e9 || std::fabs(dMaxU) > 1e9 || std::fabs(dMinV) > 1e9 || std::fabs(dMaxV) > 1e9) {
        return false;
    }
    // Rounding outward keeps every point inside: 10.2 to 19.5 becomes left 10 and width 10.
    double dLeft = std::floor(dMinU);
    double dRight = std::ceil(dMaxU);
    double dTop = std::floor(dMinV);
    double dBottom = std::ceil(dMaxV);
    if (bClip && nMapWidth != 0 && nMapHeight != 0) {
        dLeft = std::fmax(dLeft, 0.0);
        dTop = std::fmax(dTop, 0.0);
        dRight = std::fmin(dRight, static_cast<double>(nMapWidth));
        dBottom = std::fmin(dBottom, static_cast<double>(nMapHeight));
        // A rectangle wholly outside the map would come out negative. With map width 640 and u
        // from 700 to 720, right becomes 640 and is raised to 700, giving width 0.
        if (dRight < dLeft) dRight = dLeft;
        if (dBottom < dTop) dBottom = dTop;
    }
    pOut[0] = static_cast<int>(dLeft);
    pOut[1] = static_cast<int>(dRight - dLeft);
    pOut[2] = static_cast<int>(dTop);
    pOut[3] = static_cast<int>(dBottom - dTop);
    return true;
}

} // namespace QsMatrixUtils
