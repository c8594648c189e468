// The bounded reader of a binocular laser-line buffer (host byte order): an
// optional head, a signed point count K, K records of 32 bytes (index word,
// 4 bytes, x, y, z as doubles), then the left and right image, each an
// unsigned 32-bit size and that many bytes of the kernel's compressed image.
// Shared by the laser block and the pooled laser result.
#pragma once

#include "core/QsInternal.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "QsSurface.h"
#include "detect/QsBivaneResultDataMemBlock.h"
#include "link/frame/QsLaserResultAfterProcParam.h"
#include "link/frame/QsTessilInnerUtils.h"

/** Bytes of one point record of the buffer: index word, 4 bytes, then x, y, z as doubles. */
constexpr size_t QS_LASER_BUFFER_RECORD = 32;

/**
 * What a laser buffer is read with: the device view and the surface pool (a
 * reference each), the two ROIs, the 4 x 4 reprojection matrix, the stamps
 * and the disparity offset. Not copyable: it owns its references.
 */
struct SQsLaserBufferSource
{
    IQsBivaneResultDataMemBlock* pView = nullptr;
    IQsSurfacePool* pSurfacePool = nullptr;
    SQsDxROIRect leftROI = {};
    SQsDxROIRect rightROI = {};
    double arrMatrix[16] = {};
    unsigned long long nTimeStamp = 0;
    unsigned long long nFrameIndex = 0;
    int nDisparityOffset = 0;

    SQsLaserBufferSource() = default;
    SQsLaserBufferSource(const SQsLaserBufferSource&) = delete;
    SQsLaserBufferSource& operator=(const SQsLaserBufferSource&) = delete;
    ~SQsLaserBufferSource() { Clear(); }

    /** Keeps pNewView and pPool with a reference each (dropping the earlier ones) and copies the rest (zeros for a null matrix). */
    void Set(IQsBivaneResultDataMemBlock* pNewView, IQsSurfacePool* pPool, const SQsDxROIRect& left,
             const SQsDxROIRect& right, const double* pMatrix, unsigned long long nStamp, unsigned long long nFrame,
             int nDisparity);
    /** Drops the view and the pool, zeroes the stamps and the matrix (the ROIs and the offset stay). */
    void Clear();
};

/** Where the parts of a laser buffer lie; valid while the buffer is. */
struct SQsLaserBufferLayout
{
    const unsigned char* pPoints = nullptr; ///< the first point record
    int32_t nPoints = 0;                    ///< K, never negative once read
    const unsigned char* pTail = nullptr;   ///< the bytes after the K records (the images)
    size_t nTail = 0;
};

/**
 * Finds the parts of a laser buffer; every count is checked against the
 * bytes in 64 bits. 0; -59998 for a null buffer or 3 bytes or fewer; -79982
 * when the head, the count or the K records do not fit, or K is negative.
 */
int QsReadLaserBufferLayout(const unsigned char* pData, size_t nSize, SQsLaserBufferLayout& layout);

/**
 * Decodes the images behind the points into new surfaces of pPool at the
 * ROIs' origins (a reference each in *ppLeft / *ppRight, which the caller
 * has emptied). A size of 0 is no image; a size past the end ends the
 * reading there (the points stay valid); without a pool nothing is decoded.
 */
void QsDecodeLaserBufferImages(const unsigned char* pTail, size_t nTail, const SQsDxROIRect& left,
                               const SQsDxROIRect& right, IQsSurfacePool* pPool, IQsSurface** ppLeft,
                               IQsSurface** ppRight);

/**
 * Converts nCount buffer records into the typed 3D and 2D arrays: pixels from
 * the point as read, then the reference-line transform, the x offset, the
 * filter and the mirror. A dropped point's records are overwritten by the
 * next. With bRenumber the index words of SQsDx3DPosition / SQsDx2DPosition
 * become the kept count, else the 3D index stays as stored and the 2D one
 * copies it. The number of points kept.
 */
template <class T3, class T2>
int QsConvertLaserBufferPoints(const unsigned char* pIn, int nCount, T3* p3D, T2* p2D,
                               const SQsLaserResultAfterProcParam& param, const double* pQ, unsigned int nDisparity,
                               bool bRenumber = true)
{
    using A = SQsPointAccess<T3>;
    using S = typename A::Scalar;
    int nKept = 0;
    for (int i = 0; i < nCount; ++i, pIn += QS_LASER_BUFFER_RECORD) {
        double xyz[3];
        std::memcpy(xyz, pIn + 8, sizeof(xyz));
        T3& p = p3D[nKept];
        T2& q = p2D[nKept];
        std::memset(&p, 0, sizeof(p));
        std::memset(&q, 0, sizeof(q));
        if constexpr (std::is_same<T3, SQsDx3DPosition>::value) {
            std::memcpy(&p, pIn, sizeof(p));
        } else {
            A::X(p) = static_cast<S>(xyz[0]);
            A::Y(p) = static_cast<S>(xyz[1]);
            A::Z(p) = static_cast<S>(xyz[2]);
        }
        QsMatrixUtils::Calc2DFrom3D(pQ, p, q.left, q.right, nDisparity);
        if constexpr (std::is_same<T2, SQsDx2DPosition>::value) {
            if constexpr (std::is_same<T3, SQsDx3DPosition>::value) {
                if (bRenumber) p.nIndex = nKept;
                q.nIndex = p.nIndex;
            } else {
                q.nIndex = nKept;
            }
        }
        if (param.m_bRefLineSwitch != 0) QsTessilInnerUtils::CalibLaser3DPoints(p, param.m_sRefLine, 0.0);
        A::X(p) = static_cast<S>(A::X(p) + param.m_dXOffset);
        if (QsTessilInnerUtils::IsFilter3DPoint(param, p) != 0) continue;
        if (param.m_nYMirror == 1) A::Y(p) = -A::Y(p);
        ++nKept;
    }
    return nKept;
}
