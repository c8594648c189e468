// Numeric helpers of the laser-line path: per-point after-processing, the
// reference laser line, time-stamp limits, peak/valley search, the stereo
// back-projection, and the small least-squares helpers behind them.
#pragma once

#include "core/QsInternal.h"

#include <cmath>
#include <cstdint>
#include <type_traits>
#include <utility>
#include <vector>

#include "QsDxSDK.h"
#include "link/frame/QsLaserResultAfterProcParam.h"

/** Uniform access to the first three coordinates of a point record. */
template <class T> struct SQsPointAccess
{
    using Scalar = std::remove_cv_t<std::remove_reference_t<decltype(std::declval<T&>().x)>>;
    static Scalar& X(T& p) { return p.x; }
    static Scalar& Y(T& p) { return p.y; }
    static Scalar& Z(T& p) { return p.z; }
    static const Scalar& X(const T& p) { return p.x; }
    static const Scalar& Y(const T& p) { return p.y; }
    static const Scalar& Z(const T& p) { return p.z; }
};

template <> struct SQsPointAccess<SQsDx3DPosition>
{
    using Scalar = double;
    static double& X(SQsDx3DPosition& p) { return p.point.x; }
    static double& Y(SQsDx3DPosition& p) { return p.point.y; }
    static double& Z(SQsDx3DPosition& p) { return p.point.z; }
    static const double& X(const SQsDx3DPosition& p) { return p.point.x; }
    static const double& Y(const SQsDx3DPosition& p) { return p.point.y; }
    static const double& Z(const SQsDx3DPosition& p) { return p.point.z; }
};

namespace QsTessilInnerUtils {

/**
 * Moves a point into the reference laser-line frame:
 * x' = R0 . p, y' = R1 . p, z' = (line[10] + offset - R2 . p) x line[11].
 * Float records: line values rounded to float, float arithmetic. Double records
 * with a double offset: double throughout. Double records with a float offset:
 * float line values, dot products summed in double and rounded to float, z' in
 * float, stored as doubles.
 */
template <class T, class TOffset> void CalibLaser3DPoints(T& p, const SQsReferenceLaserLine& line, TOffset offset)
{
    using A = SQsPointAccess<T>;
    using S = typename A::Scalar;
    const double* l = line.arrValue;
    if constexpr (std::is_same<S, float>::value) {
        float r[9];
        for (int i = 0; i < 9; ++i)
            r[i] = float(l[i]);
        const float x = A::X(p), y = A::Y(p), z = A::Z(p);
        const float fX = r[0] * x + r[1] * y + r[2] * z;
        const float fY = r[3] * x + r[4] * y + r[5] * z;
        const float fZ = (float(l[10]) + float(offset) - (r[6] * x + r[7] * y + r[8] * z)) * float(l[11]);
        A::X(p) = fX;
        A::Y(p) = fY;
        A::Z(p) = fZ;
    } else if constexpr (std::is_same<TOffset, float>::value) {
        double r[9];
        for (int i = 0; i < 9; ++i)
            r[i] = double(float(l[i]));
        const double x = A::X(p), y = A::Y(p), z = A::Z(p);
        const float fX = float(r[0] * x + r[1] * y + r[2] * z);
        const float fY = float(r[3] * x + r[4] * y + r[5] * z);
        const float fDot = float(r[6] * x + r[7] * y + r[8] * z);
        const float fZ = (float(l[10]) + offset - fDot) * float(l[11]);
        A::X(p) = fX;
        A::Y(p) = fY;
        A::Z(p) = fZ;
    } else {
        const double x = A::X(p), y = A::Y(p), z = A::Z(p);
        const double dX = l[0] * x + l[1] * y + l[2] * z;
        const double dY = l[3] * x + l[4] * y + l[5] * z;
        const double dZ = (l[10] + double(offset) - (l[6] * x + l[7] * y + l[8] * z)) * l[11];
        A::X(p) = dX;
        A::Y(p) = dY;
        A::Z(p) = dZ;
    }
}

/** The SQsDx3DPoint form with offset 0 on the point of a position record; the index is not written. */
void CalibLaser3DPointsFor3DPosition(const SQsDx3DPosition& in, const SQsReferenceLaserLine& line,
                                     SQsDx3DPosition& out);

/** True for a fake point: |x - centre| > limit, centre and limit rounded to float. */
template <class T> bool FilterOutFake3DPoint(const T& p, double dCentre, double dLimit)
{
    using A = SQsPointAccess<T>;
    const float fCentre = float(dCentre);
    const float fLimit = float(dLimit);
    if constexpr (std::is_same<typename A::Scalar, float>::value) {
        return std::fabs(A::X(p) - fCentre) > fLimit;
    } else {
        return std::fabs(A::X(p) - double(fCentre)) > double(fLimit);
    }
}

namespace detail {
/** Drop test of one range group: 'drop inside' wins over 'keep inside'. */
inline bool IsOutOfRange(double v, uint32_t nFlags, uint32_t nKeep, uint32_t nDrop, const double* pRange)
{
    if ((nFlags & nDrop) != 0) return pRange[0] <= v && v <= pRange[1];
    if ((nFlags & nKeep) != 0) return v >= pRange[1] || v <= pRange[0];
    return false;
}
} // namespace detail

/** 1 when the point is dropped (fake point, then the Y, Z and X ranges), else 0. */
template <class T> unsigned char IsFilter3DPoint(const SQsLaserResultAfterProcParam& param, const T& p)
{
    using A = SQsPointAccess<T>;
    if (param.m_bRefLineSwitch != 0 &&
        FilterOutFake3DPoint(p, param.m_sRefLine.arrValue[9], param.m_sRefLine.arrValue[12])) {
        return 1;
    }
    const uint32_t nFlags = param.m_nRangeFlags;
    if (nFlags == 0) return 0;
    bool bDrop =
        detail::IsOutOfRange(double(A::Y(p)), nFlags, QS_RANGE_Y_KEEP_INSIDE, QS_RANGE_Y_DROP_INSIDE, param.m_dYRange);
    bDrop = detail::IsOutOfRange(double(A::Z(p)), nFlags, QS_RANGE_Z_KEEP_INSIDE, QS_RANGE_Z_DROP_INSIDE,
                                 param.m_dZRange) ||
            bDrop;
    bDrop = detail::IsOutOfRange(double(A::X(p)), nFlags, QS_RANGE_X_KEEP_INSIDE, QS_RANGE_X_DROP_INSIDE,
                                 param.m_dXRange) ||
            bDrop;
    return bDrop ? 1 : 0;
}

/** Largest time-stamp counter value of a hardware version (0 to 8); versions outside
 *  the table answer 0x7FFFFFFF, the widest counter, so that no false wrap is seen. */
int GetMaxTimeStamp(int nHardwareVersion);
/** Nanoseconds per tick of a hardware version; 0 outside 0 to 8. */
double GetTimePerTimeStamp(int nHardwareVersion);

template <class TDevice> int GetMaxTimeStamp(TDevice* pDevice)
{
    return pDevice != nullptr ? GetMaxTimeStamp(int(pDevice->GetHardWareVersion())) : GetMaxTimeStamp(-1);
}
template <class TDevice> double GetTimePerTimeStamp(TDevice* pDevice)
{
    return pDevice != nullptr ? GetTimePerTimeStamp(int(pDevice->GetHardWareVersion())) : 0.0;
}

/**
 * Peaks and valleys of z along a line (z smoothed as the sum over i-2..i+2).
 * Appends to the lists. 0 when both lists got an entry, -1 otherwise; 0 without
 * appending for a null array or count 0.
 */
int QsGetPeakValleyPoints(const SQsDx3DPosition* pPoints, unsigned int nCount, double dThreshold,
                          std::vector<SQsDx3DPosition>& vecPeaks, std::vector<SQsDx3DPosition>& vecValleys);

/**
 * Fits the reference laser line from one line of points (type-0 arrays: 3D
 * positions and their 2D positions): points whose left pixel lies inside a
 * rectangle of list A or of list B ({left, right, top, bottom}, inclusive).
 * False, with the record untouched, when a list is empty of points or a fit is
 * singular (also when the two strips coincide).
 */
struct SQsPixelRect
{
    int32_t nLeft;
    int32_t nRight;
    int32_t nTop;
    int32_t nBottom;
};
bool GetRefenceLaserLine3DPoints(const SQsDx3DPosition* p3D, const SQsDx2DPosition* p2D, int nCount,
                                 const SQsPixelRect* pListA, int nCountA, const SQsPixelRect* pListB, int nCountB,
                                 double dDistance, SQsReferenceLaserLine& line);

/** The same on a laser result (anything with Get3DResult/Get2DResult of type 0). */
template <class TResult, class TRect>
bool GetRefenceLaserLine3DPoints(TResult* pResult, const TRect* pListA, int nCountA, const TRect* pListB, int nCountB,
                                 double dDistance, SQsReferenceLaserLine& line)
{
    static_assert(sizeof(TRect) == sizeof(SQsPixelRect), "rectangles are four i32: left, right, top, bottom");
    if (pResult == nullptr) return false;
    int nCount = 0;
    const void* p3D = pResult->Get3DResult(QS_RESULT_3D_POSITION, nCount);
    int nCount2D = 0;
    const void* p2D = pResult->Get2DResult(QS_RESULT_3D_POSITION, nCount2D);
    if (nCount2D < nCount) nCount = nCount2D;
    return GetRefenceLaserLine3DPoints(static_cast<const SQsDx3DPosition*>(p3D),
                                       static_cast<const SQsDx2DPosition*>(p2D), nCount,
                                       reinterpret_cast<const SQsPixelRect*>(pListA), nCountA,
                                       reinterpret_cast<const SQsPixelRect*>(pListB), nCountB, dDistance, line);
}

} // namespace QsTessilInnerUtils

namespace QsMatrixUtils {

namespace detail {

template <class T, class TPixel>
inline __attribute__((always_inline)) void Calc2DFrom3DImpl(const double* pQ, const T& p, TPixel& left, TPixel& right,
                                                            int nFixedDisparity, bool bCMode)
{
    using A = SQsPointAccess<T>;
    const double x = double(A::X(p)), y = double(A::Y(p)), z = double(A::Z(p));
    const double dDen = z * pQ[14];
    const double d = (pQ[11] - z * pQ[15]) / dDen;
    const double w = pQ[14] * d + pQ[15];
    double u = x * w - pQ[3];
    const double v = y * w - pQ[7];
    if (bCMode) u *= 2.0;
    // A point at depth 0, or a Q that maps it nowhere, has no pixel: (-1, -1).
    // One comparison per value also refuses NaN and infinity.
    if constexpr (std::is_same<TPixel, SQsDx2DPointF>::value) {
        const double dRight = u - d + double(nFixedDisparity);
        if (!(std::fabs(u) < 3.0e38 && std::fabs(v) < 3.0e38 && std::fabs(dRight) < 3.0e38)) {
            left.x = left.y = right.x = right.y = -1.0f;
            return;
        }
        left.x = float(u);
        left.y = float(v);
        right.x = float(dRight);
        right.y = float(v);
    } else {
        const double dLX = u + 0.5, dLY = v + 0.5;
        const double dRX = u - d + 0.5 + double(nFixedDisparity);
        constexpr double s_dLimit = 2147483647.0;
        if (!(std::fabs(dLX) < s_dLimit && std::fabs(dLY) < s_dLimit && std::fabs(dRX) < s_dLimit &&
              std::fabs(u - d + 0.5) < s_dLimit)) {
            left.x = left.y = right.x = right.y = -1;
            return;
        }
        left.x = int32_t(dLX);
        left.y = int32_t(dLY);
        right.x = int32_t(u - d + 0.5) + nFixedDisparity;
        right.y = left.y;
    }
}

} // namespace detail

/**
 * Back-projects a 3D point to the left and right sensor pixels with the 4x4
 * stereo matrix Q (row-major) and the right image's fixed column shift.
 * Integer pixels are (int)(value + 0.5), truncating toward zero; float pixels
 * are the values rounded to float. A point
 * that has no pixel (depth 0, non-finite result) gets (-1, -1) in both.
 */
template <class T, class TPixel>
void Calc2DFrom3D(const double* pQ, const T& p, TPixel& left, TPixel& right, unsigned int nFixedDisparity)
{
    detail::Calc2DFrom3DImpl(pQ, p, left, right, int(nFixedDisparity), false);
}

/**
 * Projects a left and right pixel pair to its 3D point with the 4x4 stereo
 * matrix Q (row-major): the disparity d = left.x + nOffset - right.x is
 * signed (a right pixel right of the left one gives a negative disparity,
 * not a huge one), w = Q[14] d + Q[15], and the point is
 * ((left.x + Q[3]) / w, (left.y + Q[7]) / w, Q[11] / w). 0; -59998 with the
 * point untouched when w is 0 or not finite.
 */
inline int Calc3DFrom2D(const double* pQ, const SQsDx2DPoint& left, const SQsDx2DPoint& right, SQsDx3DPoint& point,
                        int64_t nOffset)
{
    const int64_t nDisparity = int64_t(left.x) + nOffset - int64_t(right.x);
    const double w = pQ[14] * double(nDisparity) + pQ[15];
    if (!(w != 0.0) || !std::isfinite(w)) return -59998;
    point.x = (double(left.x) + pQ[3]) / w;
    point.y = (double(left.y) + pQ[7]) / w;
    point.z = pQ[11] / w;
    return 0;
}

/** The same for sensors in C-mode: the column is doubled. */
template <class T, class TPixel>
void Calc2DFrom3DUseCMode(const double* pQ, const T& p, TPixel& left, TPixel& right, unsigned int nFixedDisparity)
{
    detail::Calc2DFrom3DImpl(pQ, p, left, right, int(nFixedDisparity), true);
}

} // namespace QsMatrixUtils

/** Inverts a row-major 3x3 matrix in place: 1; 0 (untouched) for null or a zero determinant. */
int forceInv(double* pMatrix);
/** out[i] = M . in[i] for a row-major 3x3 M. */
void qs3DPointRotateTransfer(const SQsDx3DPoint* pIn, SQsDx3DPoint* pOut, const double* pMatrix, int nCount);
/** Least-squares plane z = a x + b y + c. */
bool qsZorvTracing_planeLeastSquareExt(const SQsDx3DPoint* pPoints, int nCount, double* a, double* b, double* c);
/** Two parallel lines: list A on y = k x + b - d, list B on y = k x + b + d. 1 or 0. */
int qsZorvTracing_equiDistanceLineLeastSquare(const SQsDx2DPointD* pListA, int nCountA, const SQsDx2DPointD* pListB,
                                              int nCountB, double* k, double* b, double* d);
/** Foot of the perpendicular from a point onto y = k x + b (bForm true) or x = k y + b. */
SQsDx2DPointD qsZorvTracing_computeFootPoint(const SQsDx2DPointD& point, bool bForm, double k, double b);
