/*
 * Checks and adjusts pairs of detection rectangles for a left and a right image, and converts
 * between such a pair and a distance range. A rectangle is four integers indexed by QS_L to QS_B,
 * with right and bottom exclusive. The formatting and distance-to-rectangle functions finish with
 * KeepInside, while the validity checks only report. Nothing is kept between calls.
 */
#include "QsDetectUtils.h"

#include <algorithm>
#include <cstdlib>

namespace QsDetectUtils {

namespace {

// The order in the array is left, right, top, bottom, not left, top, right, bottom.
enum
{
    QS_L = 0,
    QS_R = 1,
    QS_T = 2,
    QS_B = 3
};

// Limits the size first and then moves the rectangle, so one that overhangs is shifted and not
// cut: in an image 640 wide, 600..700 becomes 540..640. An empty or inverted side grows to 1.
// Needs nWidth and nHeight of at least 1.
void KeepInside(int32_t* p, int nWidth, int nHeight)
{
    const int nW = std::min(std::max(p[QS_R] - p[QS_L], 1), nWidth);
    const int nH = std::min(std::max(p[QS_B] - p[QS_T], 1), nHeight);
    p[QS_L] = std::min(std::max(p[QS_L], 0), nWidth - nW);
    p[QS_T] = std::min(std::max(p[QS_T], 0), nHeight - nH);
    p[QS_R] = p[QS_L] + nW;
    p[QS_B] = p[QS_T] + nH;
}

} // namespace

int FormatDetectROI(int nWidth, int nHeight, int32_t* pLeft, int32_t* pRight, unsigned char byFlag, uint32_t nFeature,
                    bool bNeedFormat, int nMinWidth)
{
    (void)byFlag;
    (void)nFeature;
    if (pLeft == nullptr || pRight == nullptr || nWidth <= 0 || nHeight <= 0) return -59998;
    // Without formatting, each rectangle is fitted on its own, so their sizes may still differ.
    if (!bNeedFormat) {
        KeepInside(pLeft, nWidth, nHeight);
        KeepInside(pRight, nWidth, nHeight);
        return 0;
    }
    // Both rectangles get the smaller of the two widths, raised to the minimum and rounded up to
    // the step; heights are treated alike, rounded up to even (5 becomes 6). The image size has
    // the last word and may undo the rounding.
    long long nW = std::min<long long>(static_cast<long long>(pLeft[QS_R]) - pLeft[QS_L],
                                       static_cast<long long>(pRight[QS_R]) - pRight[QS_L]);
    nW = std::max<long long>(nW, std::max(nMinWidth, 1));
    nW = (nW + s_nROIWidthStep - 1) / s_nROIWidthStep * s_nROIWidthStep;
    if (nW > nWidth) nW = nWidth;
    long long nH = std::min<long long>(static_cast<long long>(pLeft[QS_B]) - pLeft[QS_T],
                                       static_cast<long long>(pRight[QS_B]) - pRight[QS_T]);
    nH = std::max<long long>(nH, 2);
    nH = (nH + 1) / 2 * 2;
    if (nH > nHeight) nH = nHeight;
    for (int32_t* p : {pLeft, pRight}) {
        // Rounds the left edge down to a multiple of the step, also below zero, where % alone
        // gives a negative remainder. With a step of 8, -3 gives 5 and moves to -8.
        p[QS_L] -= ((p[QS_L] % s_nROIWidthStep) + s_nROIWidthStep) % s_nROIWidthStep;
        p[QS_R] = p[QS_L] + static_cast<int32_t>(nW);
        p[QS_B] = p[QS_T] + static_cast<int32_t>(nH);
        // Width and height already fit the image, so this only shifts the rectangle and the pair
        // keeps its common size.
        KeepInside(p, nWidth, nHeight);
    }
    return 0;
}

int IsValidDetectROIEx(const int32_t* pLeft, const int32_t* pRight, int nWidth, int nHeight, uint32_t nFeature,
                       unsigned char byFormat, int nMinWidth)
{
    (void)nFeature;
    if (pLeft == nullptr || pRight == nullptr) return -59998;
    for (const int32_t* p : {pLeft, pRight}) {
        if (p[QS_L] < 0 || p[QS_T] < 0 || p[QS_L] >= p[QS_R] || p[QS_T] >= p[QS_B] || p[QS_R] > nWidth ||
            p[QS_B] > nHeight) {
            return -79924;
        }
    }
    const int nLW = pLeft[QS_R] - pLeft[QS_L];
    const int nRW = pRight[QS_R] - pRight[QS_L];
    if (nLW != nRW || pLeft[QS_B] - pLeft[QS_T] != pRight[QS_B] - pRight[QS_T]) return -79924;
    // The widths are equal by now, so testing the left one covers both. The minimum applies only
    // when byFormat is set.
    if (byFormat != 0 && nMinWidth > 0 && nLW < nMinWidth) return -79924;
    return 0;
}

int QueryDistanceFromROI(const int32_t* pLeft, const int32_t* pRight, const double* pQ, int nFixDisparity,
                         double* pdNear, double* pdFar)
{
    if (pLeft == nullptr || pRight == nullptr || pQ == nullptr || pdNear == nullptr || pdFar == nullptr) return -59998;
    if (pQ[14] == 0.0) return -59998;
    const double dK = pQ[11] / pQ[14];
    // Distance is dK over disparity, so the largest disparity the pair allows gives the near limit
    // and the smallest the far one. With dK 100000, no fixed disparity, left 500..600 and right
    // 200..300, the disparities 400 and 200 give 250 and 500. The floor of 1 keeps the divisor
    // positive.
    const double dWide = std::max(1.0, double(pLeft[QS_R]) - double(pRight[QS_L]) + nFixDisparity);
    const double dNarrow = std::max(1.0, double(pLeft[QS_L]) - double(pRight[QS_R]) + nFixDisparity);
    *pdNear = dK / dWide;
    *pdFar = dK / dNarrow;
    return 0;
}

int QueryROIFromDistance(double dNear, double dFar, const double* pQ, int nFixDisparity, int nWidth, int nHeight,
                         int32_t* pLeft, int32_t* pRight)
{
    if (pLeft == nullptr || pRight == nullptr || pQ == nullptr || pQ[14] == 0.0 || nWidth <= 0 || nHeight <= 0) {
        return -59998;
    }
    // Written as negated comparisons so that NaN is refused too.
    if (!(dNear > 0.0) || !(dFar > dNear)) return -59998;
    const double dK = pQ[11] / pQ[14];
    const long long nNear = static_cast<long long>(dK / dNear + 0.5) - nFixDisparity;
    const long long nFar = static_cast<long long>(dK / dFar + 0.5) - nFixDisparity;
    long long nW = std::llabs(nNear - nFar) + s_nROIWidthStep;
    nW = std::min<long long>(nW, nWidth);
    pLeft[QS_L] = static_cast<int32_t>((nWidth - nW) / 2);
    pLeft[QS_R] = pLeft[QS_L] + static_cast<int32_t>(nW);
    pRight[QS_L] = static_cast<int32_t>(pLeft[QS_L] - std::max(nNear, nFar));
    pRight[QS_R] = pRight[QS_L] + static_cast<int32_t>(nW);
    // Top and bottom are not computed: the caller must have set them in pLeft, and the right
    // rectangle takes them over.
    pRight[QS_T] = pLeft[QS_T];
    pRight[QS_B] = pLeft[QS_B];
    KeepInside(pLeft, nWidth, nHeight);
    KeepInside(pRight, nWidth, nHeight);
    return 0;
}

int IsValidDetectROI(const int32_t* pROI, int nWidth, int nHeight, uint32_t nFlags, int nMinWidth)
{
    (void)nFlags;
    if (pROI == nullptr) return -59998;
    // Widened to 64 bits so that the width below cannot overflow.
    const int64_t nLeft = pROI[QS_L];
    const int64_t nRight = pROI[QS_R];
    const int64_t nTop = pROI[QS_T];
    const int64_t nBottom = pROI[QS_B];
    if (nLeft < 0 || nTop < 0 || nRight > nWidth || nBottom > nHeight || nRight <= nLeft || nBottom <= nTop) {
        return -79924;
    }
    return nRight - nLeft < nMinWidth ? -79924 : 0;
}

} // namespace QsDetectUtils
