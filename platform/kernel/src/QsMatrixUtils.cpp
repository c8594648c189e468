/*
 * Offers 4 x 4 matrix helpers and plane fitting on plain double arrays, with matrices stored row
 * by row. The functions keep no state and report bad input through their return value where they
 * have one. The fit runs a Jacobi eigen decomposition on the scatter of the points, and the second
 * ComputeLaserPlane overload takes the five values that the first one writes.
 */
#include "QsMatrixUtils.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace QsMatrixUtils {

void GetPositiveMatrix(double* pMatrix)
{
    if (pMatrix == nullptr) return;
    // Indices 0, 5, 10 and 15 are the diagonal, so this writes the identity.
    for (int i = 0; i < 16; ++i) pMatrix[i] = (i % 5 == 0) ? 1.0 : 0.0;
}

// The comparison is exact, so a matrix that is the identity only up to rounding gives 0.
int IsPositiveMatrix(const double* pMatrix)
{
    if (pMatrix == nullptr) return 0;
    for (int i = 0; i < 16; ++i) {
        if (pMatrix[i] != ((i % 5 == 0) ? 1.0 : 0.0)) return 0;
    }
    return 1;
}

bool IsFiniteMatrix(const double* pValues, size_t nCount)
{
    if (pValues == nullptr) return false;
    for (size_t i = 0; i < nCount; ++i) {
        if (!std::isfinite(pValues[i])) return false;
    }
    return true;
}

// Gauss-Jordan elimination on the matrix with the identity appended: once the left half is reduced
// to the identity, the right half is the inverse. pOut is written only on success and may be the
// same array as pIn.
bool Inverse4x4(const double* pIn, double* pOut)
{
    if (pIn == nullptr || pOut == nullptr || !IsFiniteMatrix(pIn, 16)) return false;
    double a[4][8];
    double dScale = 0.0;
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            a[r][c] = pIn[r * 4 + c];
            a[r][c + 4] = (r == c) ? 1.0 : 0.0;
            dScale = std::max(dScale, std::fabs(a[r][c]));
        }
    }
    if (!(dScale > 0.0)) return false;
    for (int c = 0; c < 4; ++c) {
        int nPivot = c;
        for (int r = c + 1; r < 4; ++r) {
            // Picking the largest remaining entry of the column avoids dividing by a zero or tiny
            // pivot and limits rounding errors.
            if (std::fabs(a[r][c]) > std::fabs(a[nPivot][c])) nPivot = r;
        }
        // The limit is relative to the largest entry, so uniform scaling does not change the
        // verdict. With a largest entry of 1000, a pivot of 1e-9 or less counts as singular.
        if (!(std::fabs(a[nPivot][c]) > 1e-12 * dScale)) return false;
        if (nPivot != c) {
            for (int k = 0; k < 8; ++k) std::swap(a[c][k], a[nPivot][k]);
        }
        const double dDiv = a[c][c];
        for (int k = 0; k < 8; ++k) a[c][k] /= dDiv;
        for (int r = 0; r < 4; ++r) {
            if (r == c) continue;
            // The factor is saved first because the loop overwrites a[r][c] at k = c.
            const double dFactor = a[r][c];
            for (int k = 0; k < 8; ++k) a[r][k] -= dFactor * a[c][k];
        }
    }
    double arrOut[16];
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) arrOut[r * 4 + c] = a[r][c + 4];
    }
    if (!IsFiniteMatrix(arrOut, 16)) return false;
    std::memcpy(pOut, arrOut, sizeof(arrOut));
    return true;
}

// Uses the general inverse, so the rotation part need not be exactly orthonormal.
bool GetInverseRT(const double* pRT, double* pInverse)
{
    return Inverse4x4(pRT, pInverse);
}

// Computes A times B. pOut must not overlap pA or pB, because results are stored while the inputs
// are still being read.
void Multiply4x4(const double* pA, const double* pB, double* pOut)
{
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            double dSum = 0.0;
            for (int k = 0; k < 4; ++k) dSum += pA[r * 4 + k] * pB[k * 4 + c];
            pOut[r * 4 + c] = dSum;
        }
    }
}

namespace {

/** Eigen decomposition of a symmetric 3 x 3 matrix by cyclic Jacobi rotations; columns of v are the vectors. */
void Jacobi3(double a[3][3], double v[3][3], double arrEig[3])
{
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) v[i][j] = (i == j) ? 1.0 : 0.0;
    }
    for (int nSweep = 0; nSweep < 50; ++nSweep) {
        const double dOff = std::fabs(a[0][1]) + std::fabs(a[0][2]) + std::fabs(a[1][2]);
        const double dDiag = std::fabs(a[0][0]) + std::fabs(a[1][1]) + std::fabs(a[2][2]);
        // The limit is relative to the diagonal, so it suits any scale of input. The sweep count
        // bounds the loop if rounding keeps the remainder above it.
        if (dOff <= 1e-15 * dDiag || dOff == 0.0) break;
        for (int p = 0; p < 2; ++p) {
            for (int q = p + 1; q < 3; ++q) {
                if (a[p][q] == 0.0) continue;
                const double dTheta = (a[q][q] - a[p][p]) / (2.0 * a[p][q]);
                // This is the smaller root of t * t + 2 * dTheta * t - 1 = 0, which keeps the
                // rotation within 45 degrees and the iteration stable. For equal diagonals of 2
                // and an off-diagonal of 1, dTheta is 0 and t is 1, and the diagonal becomes 1 and
                // 3.
                const double t = (dTheta >= 0.0 ? 1.0 : -1.0) / (std::fabs(dTheta) + std::sqrt(dTheta * dTheta + 1.0));
                const double c = 1.0 / std::sqrt(t * t + 1.0);
                const double s = t * c;
                // Columns and then rows are rotated, which keeps the matrix symmetric and clears
                // a[p][q]. The same rotation is accumulated in v.
                for (int k = 0; k < 3; ++k) {
                    const double dKp = a[k][p];
                    const double dKq = a[k][q];
                    a[k][p] = c * dKp - s * dKq;
                    a[k][q] = s * dKp + c * dKq;
                }
                for (int k = 0; k < 3; ++k) {
                    const double dPk = a[p][k];
                    const double dQk = a[q][k];
                    a[p][k] = c * dPk - s * dQk;
                    a[q][k] = s * dPk + c * dQk;
                }
                for (int k = 0; k < 3; ++k) {
                    const double dKp = v[k][p];
                    const double dKq = v[k][q];
                    v[k][p] = c * dKp - s * dKq;
                    v[k][q] = s * dKp + c * dKq;
                }
            }
        }
    }
    for (int i = 0; i < 3; ++i) arrEig[i] = a[i][i];
}

} // namespace

// Least-squares plane through at least three points. The normal is the eigenvector with the
// smallest eigenvalue of the scatter matrix, the direction in which the points spread least.
// Writes the unit normal, the offset and the RMS distance of the points.
bool ComputeLaserPlane(const double* pPoints, size_t nCount, double* pPlane)
{
    if (pPoints == nullptr || pPlane == nullptr || nCount < 3 || !IsFiniteMatrix(pPoints, nCount * 3)) return false;
    double c[3] = {0.0, 0.0, 0.0};
    for (size_t i = 0; i < nCount; ++i) {
        for (int k = 0; k < 3; ++k) c[k] += pPoints[i * 3 + k];
    }
    for (double& d : c) d /= static_cast<double>(nCount);
    double a[3][3] = {};
    for (size_t i = 0; i < nCount; ++i) {
        // Taking coordinates relative to the centroid makes the scatter independent of where the
        // points lie.
        const double r[3] = {pPoints[i * 3] - c[0], pPoints[i * 3 + 1] - c[1], pPoints[i * 3 + 2] - c[2]};
        for (int p = 0; p < 3; ++p) {
            for (int q = 0; q < 3; ++q) a[p][q] += r[p] * r[q];
        }
    }
    double v[3][3];
    double arrEig[3];
    Jacobi3(a, v, arrEig);
    int nMin = 0;
    int nMax = 0;
    for (int i = 1; i < 3; ++i) {
        if (arrEig[i] < arrEig[nMin]) nMin = i;
        if (arrEig[i] > arrEig[nMax]) nMax = i;
    }
    // Points on one line leave two eigenvalues at (nearly) zero: no single plane.
    int nMid = 3 - nMin - nMax;
    if (nMin == nMax) nMid = (nMin + 1) % 3;
    // The small floor keeps the limit above zero, so coinciding points, whose eigenvalues are all
    // zero, are refused too.
    if (!(arrEig[nMid] > 1e-12 * std::max(arrEig[nMax], 1e-300))) return false;
    double n[3] = {v[0][nMin], v[1][nMin], v[2][nMin]};
    const double dLen = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
    if (!(dLen > 0.0)) return false;
    int nBig = 0;
    for (int k = 1; k < 3; ++k) {
        if (std::fabs(n[k]) > std::fabs(n[nBig])) nBig = k;
    }
    // An eigenvector's sign is arbitrary. Making its largest component positive gives the same
    // plane the same result each time: (0.1, -0.9, 0.2) becomes (-0.1, 0.9, -0.2) before scaling.
    const double dSign = n[nBig] < 0.0 ? -1.0 : 1.0;
    for (double& d : n) d = d * dSign / dLen;
    // Chosen so that the plane passes through the centroid.
    const double dD = -(n[0] * c[0] + n[1] * c[1] + n[2] * c[2]);
    double dSum = 0.0;
    for (size_t i = 0; i < nCount; ++i) {
        const double dDist = n[0] * pPoints[i * 3] + n[1] * pPoints[i * 3 + 1] + n[2] * pPoints[i * 3 + 2] + dD;
        dSum += dDist * dDist;
    }
    pPlane[0] = n[0];
    pPlane[1] = n[1];
    pPlane[2] = n[2];
    pPlane[3] = dD;
    pPlane[4] = std::sqrt(dSum / static_cast<double>(nCount));
    return true;
}

bool ComputeLaserPlane(const double* pPlane, double* pOut, double f, double b, double cx, double cy)
{
    if (pPlane == nullptr || pOut == nullptr || !IsFiniteMatrix(pPlane, 5)) return false;
    const double arrParam[4] = {f, b, cx, cy};
    if (!IsFiniteMatrix(arrParam, 4)) return false;
    const double dD = pPlane[3];
    // The offset is the divisor below, so a plane through the origin can't be expressed in this
    // form.
    if (dD == 0.0) return false;
    const double nx = pPlane[0];
    const double ny = pPlane[1];
    const double nz = pPlane[2];
    const double dRms = pPlane[4];
    double arrOut[5];
    arrOut[0] = -b * nx / dD;
    arrOut[1] = -b * ny / dD;
    arrOut[2] = -b * (nx * cx + ny * cy + nz * f) / dD;
    arrOut[3] = std::fabs(dD);
    arrOut[4] = dRms;
    // A very small offset can still overflow the quotients, so the results are checked before pOut
    // is touched. Working in a local array also lets pOut be the same array as pPlane.
    if (!IsFiniteMatrix(arrOut, 5)) return false;
    std::memcpy(pOut, arrOut, sizeof(arrOut));
    return true;
}

} // namespace QsMatrixUtils
