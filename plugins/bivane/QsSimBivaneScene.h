// The scene that the simulated binocular device sees: a flat wall at a fixed
// distance with one vertical laser line on it, seen by two cameras on a
// horizontal baseline. Everything a test needs to work out its own answers.
#pragma once

namespace QsSimBivaneScene {

constexpr double c_dFocalPx = 1000.0;   ///< focal length of both cameras, pixels
constexpr double c_dBaselineMm = 100.0; ///< distance between the camera centres, mm
constexpr double c_dWallMm = 5000.0;    ///< distance of the wall, mm
/** Disparity of every wall point: f B / Z = 20 pixels. */
constexpr int c_nDisparityPx = 20;
/** Columns of the laser line's brightest pixel: the left image at the centre column, the right one d to the left. */
inline int LeftColumn(int nWidth) { return nWidth / 2; }
inline int RightColumn(int nWidth) { return nWidth / 2 - c_nDisparityPx; }
/** Grey values across the line: 100, 200, 100 centred on the column; 10 elsewhere. */
constexpr unsigned char c_byPeak = 200;
constexpr unsigned char c_bySide = 100;
constexpr unsigned char c_byBackground = 10;

/**
 * The reprojection matrix Q (row-major) of the pair for an image of nWidth x
 * nHeight: [X Y Z W] = Q [x y d 1] with the principal point at the centre.
 */
inline void QMatrix(int nWidth, int nHeight, double* pQ)
{
    const double arr[16] = {1, 0, 0, -nWidth / 2.0, 0, 1, 0, -nHeight / 2.0, 0, 0, 0, c_dFocalPx,
                            0, 0, 1.0 / c_dBaselineMm, 0};
    for (int i = 0; i < 16; ++i) pQ[i] = arr[i];
}

} // namespace QsSimBivaneScene
