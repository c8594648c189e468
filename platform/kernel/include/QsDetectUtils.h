// Detect-ROI rules of the sensors: the check and the alignment of a left/right pair.
#pragma once

#include <cstdint>

/**
 * A rectangle is four 32-bit integers: left, right, top, bottom (right and
 * bottom one past the last column and row), the layout of the SDK's ROI record.
 */
namespace QsDetectUtils {

/** Columns a ROI width is aligned to. */
constexpr int s_nROIWidthStep = 32;

/**
 * Aligns a pair in place to a sensor of nWidth x nHeight: both rectangles get
 * the same width (the smaller one, at least nMinWidth (0: none), rounded up to
 * s_nROIWidthStep, at most the sensor width) and the same height (the smaller
 * one, even), lefts and tops aligned down to the step and kept inside the
 * sensor. Without bNeedFormat the pair is only kept inside the sensor.
 * byFlag and nFeature are the device's formatting flag and ROI-format word.
 * Returns 0; -59998 for a null rectangle or an empty sensor.
 */
int FormatDetectROI(int nWidth, int nHeight, int32_t* pLeft, int32_t* pRight, unsigned char byFlag, uint32_t nFeature,
                    bool bNeedFormat, int nMinWidth);

/**
 * The device's rules for a pair inside the sensor: equal widths and heights,
 * a width of at least nMinWidth (0: none). byFormat 0 accepts any equal pair.
 * Returns 0, or -79924 when a rule is broken (-59998 for a null rectangle).
 */
int IsValidDetectROIEx(const int32_t* pLeft, const int32_t* pRight, int nWidth, int nHeight, uint32_t nFeature,
                       unsigned char byFormat, int nMinWidth);

/**
 * The distances a ROI pair covers: a point seen at left column u and right
 * column u' has the disparity d = u - u' + nFixDisparity and lies at
 * Q[11] / (Q[14] d). The widest disparity of the pair (left right edge
 * against right left edge) gives the near distance, the narrowest (at least
 * one column) the far one. Returns 0; -59998 for a null argument or a Q
 * matrix without a baseline term.
 */
int QueryDistanceFromROI(const int32_t* pLeft, const int32_t* pRight, const double* pQ, int nFixDisparity,
                         double* pdNear, double* pdFar);

/**
 * A ROI pair that sees the distances dNear to dFar (the inverse of
 * QueryDistanceFromROI): the left rectangle keeps its rows and lies centred
 * on the sensor with a width of 32 columns more than the disparity span; the
 * right one covers where its columns land between the near disparity and the
 * far one; both have the same width and are kept inside the sensor. Returns 0;
 * -59998 for a null argument, distances that are not 0 < near < far, an
 * empty sensor or a matrix without a baseline term.
 */
int QueryROIFromDistance(double dNear, double dFar, const double* pQ, int nFixDisparity, int nWidth, int nHeight,
                         int32_t* pLeft, int32_t* pRight);

/**
 * One rectangle inside an image of nWidth x nHeight: non-empty, within the
 * image, at least nMinWidth columns wide (0: no minimum). nFlags is the
 * caller's flag word. Returns 0, -79924 when a rule is broken, -59998 for a
 * null rectangle.
 */
int IsValidDetectROI(const int32_t* pROI, int nWidth, int nHeight, uint32_t nFlags, int nMinWidth);

} // namespace QsDetectUtils
