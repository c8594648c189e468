// Small dense matrix utilities of the kernel: 4 x 4 rigid transforms and the
// laser-plane fit of the sensor calibration.
//
// Matrices are 16 doubles, row after row. A point p = (x, y, z) is
// transformed as M . (x, y, z, 1).
#pragma once

#include <cstddef>

class IQsMapData;
class IQsSurface;
class IQsSurfacePool;
struct SQsMapRect;

namespace QsMatrixUtils {

/** Writes the 4 x 4 identity (the "positive" matrix: a transform that changes nothing). */
void GetPositiveMatrix(double* pMatrix);
/** 1 when the 16 doubles are exactly the identity, else 0 (also for a null pointer). */
int IsPositiveMatrix(const double* pMatrix);
/** True when all nCount values are finite (neither NaN nor infinite); false for a null pointer. */
bool IsFiniteMatrix(const double* pValues, size_t nCount);

/**
 * Inverse of a general 4 x 4 matrix by Gauss-Jordan elimination with partial
 * pivoting. False, pOut untouched, when a value is not finite or the matrix is
 * singular (a pivot below 1e-12 times the largest element of the matrix).
 * pIn and pOut may be the same array.
 */
bool Inverse4x4(const double* pIn, double* pOut);
/** The inverse of a calibration (rotation and translation) matrix; Inverse4x4. */
bool GetInverseRT(const double* pRT, double* pInverse);
/** pOut = pA . pB (4 x 4); pOut may alias neither input. */
void Multiply4x4(const double* pA, const double* pB, double* pOut);

/**
 * Least-squares laser plane through nCount 3D points (x, y, z in mm, three
 * doubles per point, consecutive).
 *
 * Method: total least squares. The plane passes through the centroid c of the
 * points; its normal n is the eigenvector of the smallest eigenvalue of the
 * 3 x 3 scatter matrix sum (p - c)(p - c)^T (cyclic Jacobi rotations), so the
 * sum of squared perpendicular distances is minimal.
 *
 * The five values written to pPlane:
 *   [0], [1], [2]  unit normal (nx, ny, nz), signed so that its largest
 *                  component (by magnitude) is positive;
 *   [3]            d in mm, so that nx x + ny y + nz z + d = 0 on the plane;
 *   [4]            root-mean-square distance of the points from the plane, mm.
 *
 * False, pPlane untouched, for fewer than 3 points, a null pointer, a value
 * that is not finite, or points that lie on one line (no single plane).
 */
bool ComputeLaserPlane(const double* pPoints, size_t nCount, double* pPlane);

/**
 * Turns a fitted plane (the five values above) into the laser algorithm's
 * reference-plane parameters, the disparity that the plane shows at each
 * pixel of the left image.
 *
 * With the reprojection X = (u + cx) / W, Y = (v + cy) / W, Z = f / W,
 * W = disparity / b (f focal length in pixels, b baseline in mm, cx and cy
 * the principal-point terms of the Q matrix in pixels), the plane
 * n . P + d = 0 gives disparity = A u + B v + C with
 *   A = -b nx / d,  B = -b ny / d,  C = -b (nx cx + ny cy + nz f) / d.
 *
 * The five values written to pOut:
 *   [0] A (pixels of disparity per column), [1] B (per row), [2] C (pixels),
 *   [3] |d|, the distance of the plane from the left camera's centre, mm,
 *   [4] the fit's RMS distance, mm, carried over.
 * False, pOut untouched, when d is 0 (a plane through the camera's centre
 * shows no single disparity) or a value is not finite. pPlane and pOut may be
 * the same array.
 */
bool ComputeLaserPlane(const double* pPlane, double* pOut, double f, double b, double cx, double cy);

/**
 * Rectifies part of a sensor image through a calibration map.
 *
 * pFull is a whole sensor image (origin 0, 0, the sensor's size; one byte per
 * channel: grey, RGB, BGR or RGBA) of which only the rectangle source holds
 * pixels the sensor sent. The result is a new surface of the rectified
 * (calibration) rectangle target, its description at target's left and top:
 * pixel (x, y) takes the sensor position that map nMapIndex (1 left, 0
 * right) gives the rectified pixel (target.left + x, target.top + y)
 * (IQsMapData::MapPixel) and samples pFull there bilinearly, each channel
 * rounded to the nearest value; a pixel whose position has no source, or
 * whose four neighbours are not all inside source, is 0. The frame index,
 * time stamp and encoder number of pFull are kept.
 *
 * False, *ppOut null, for a null argument, an empty target or source, a
 * source that is not inside pFull, a colour mosaic (its sites cannot be
 * interpolated), or pixels that do not fit their surface.
 */
bool MapImageRoi(int nMapIndex, IQsSurface* pFull, const SQsMapRect& source, const SQsMapRect& target,
                 IQsMapData* pMap, IQsSurfacePool* pPool, IQsSurface** ppOut);

/**
 * The four limit points of a point set in the x-y plane: (x, y) of the point
 * of least x, of greatest x, of least y and of greatest y, in this order, into
 * pOut (8 doubles). pPoints holds nCount points of three doubles (x, y, z);
 * the first point wins a tie. False, pOut untouched, for no points or a null pointer.
 */
bool CalcEllipseLimitPoint(const double* pPoints, size_t nCount, double* pOut);

/**
 * The colour-image rectangle of nCount parcel points (three doubles each).
 * Each point, moved by dOffset along x, goes through the inverse calibration
 * matrix pInverse into the sensor frame q; the colour camera is a pinhole:
 * u = fTu x qx / qz - Q[3], v = fTv x qy / qz - Q[7] (Q the sensor's 16-value
 * reprojection matrix, whose [3] and [7] are minus the principal point).
 * Points with qz <= 0 are left out. pOut receives left = floor(least u),
 * width = ceil(greatest u) - left, top = floor(least v), height likewise;
 * with bClip and a colour map of nMapHeight x nMapWidth (pColorMap may be
 * null: only its size is used) the rectangle is first cut to the image.
 * False, pOut all zero, when no point projects or an argument is null.
 */
bool GetRectFromPoints(const double* pPoints, int nCount, double dOffset, const double* pInverse, const double* pQ,
                       float fTu, float fTv, const unsigned char* pColorMap, unsigned int nMapHeight,
                       unsigned int nMapWidth, bool bClip, int* pOut);

} // namespace QsMatrixUtils
