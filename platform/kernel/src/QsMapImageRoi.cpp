// Rectification of part of a sensor image through the calibration map.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "QsImageCheckUtils.h"
#include "QsMapData.h"
#include "QsMatrixUtils.h"
#include "QsSurface.h"

namespace {

// Takes the output surface from the pool if there is one, otherwise creates a standalone one. On
// success the caller owns the surface and must release it; on failure ppOut is not written.
bool MakeOutput(const SQsSurfaceDesc& desc, IQsSurfacePool* pPool, IQsSurface** ppOut)
{
    IQsSurface* pOut = nullptr;
    const bool bMade = pPool != nullptr ? pPool->QuerySurface(desc, &pOut) : QsCreateCustomSurface(desc, nullptr, &pOut);
    if (!bMade || pOut == nullptr) return false;
    *ppOut = pOut;
    return true;
}

} // namespace

namespace QsMatrixUtils {

// Fills a new surface with the target rectangle of the rectified image, looking up each pixel's
// sensor position through the map and interpolating in pFull. Target is in rectified coordinates,
// while source is in pixels of pFull and limits which of them may be read. Target may reach beyond
// the map, as pixels without a source stay zero. The caller receives the surface with one
// reference to release, or null on failure.
bool MapImageRoi(int nMapIndex, IQsSurface* pFull, const SQsMapRect& source, const SQsMapRect& target,
                 IQsMapData* pMap, IQsSurfacePool* pPool, IQsSurface** ppOut)
{
    if (ppOut == nullptr) return false;
    *ppOut = nullptr;
    if (pFull == nullptr || pMap == nullptr || QsImageCheckUtils::CheckSurface(pFull) != 0) return false;
    const SQsSurfaceDesc full = pFull->GetDesc();
    // The 64-bit difference can't overflow for extreme edges, and the limits below are checked
    // before it is narrowed to int.
    const int64_t nOutW = int64_t(target.nRight) - target.nLeft;
    const int64_t nOutH = int64_t(target.nBottom) - target.nTop;
    if (nOutW <= 0 || nOutH <= 0 || nOutW > QsImageCheckUtils::s_nMaxImageSide ||
        nOutH > QsImageCheckUtils::s_nMaxImageSide) {
        return false;
    }
    if (source.nLeft < 0 || source.nTop < 0 || source.nLeft >= source.nRight || source.nTop >= source.nBottom ||
        source.nRight > full.nWidth || source.nBottom > full.nHeight) {
        return false;
    }
    // Neighbouring Bayer pixels belong to different colours, so blending them would mix channels.
    if (QsIsBayerSurfaceFormat(full.nFormat)) return false;
    const int nBpp = QsSurfaceBytesPerPixel(full.nFormat);
    if (nBpp <= 0) return false;

    SQsSurfaceDesc desc;
    desc.nWidth = static_cast<int>(nOutW);
    desc.nHeight = static_cast<int>(nOutH);
    // The surface remembers where it lies in the rectified image.
    desc.nX = target.nLeft;
    desc.nY = target.nTop;
    desc.nFormat = full.nFormat;
    IQsSurface* pOut = nullptr;
    if (!MakeOutput(desc, pPool, &pOut)) return false;

    unsigned char* pSrc = nullptr;
    uint32_t nSrcSize = 0;
    unsigned char* pDst = nullptr;
    uint32_t nDstSize = 0;
    // From here on, every exit has to undo the locks taken so far and release pOut.
    if (!pFull->LockSurface(&pSrc, &nSrcSize) || pSrc == nullptr) {
        pOut->Release();
        return false;
    }
    if (!pOut->LockSurface(&pDst, &nDstSize) || pDst == nullptr) {
        pFull->UnLockSurface();
        pOut->Release();
        return false;
    }
    // A pitch that is not positive means tightly packed rows. The output's pitch is read back from
    // its own description because a pool or allocator may pad the rows.
    const uint64_t nSrcPitch = full.nPitch > 0 ? uint64_t(full.nPitch) : uint64_t(full.nWidth) * uint64_t(nBpp);
    const SQsSurfaceDesc out = pOut->GetDesc();
    const uint64_t nDstPitch = out.nPitch > 0 ? uint64_t(out.nPitch) : uint64_t(nOutW) * uint64_t(nBpp);
    // Both buffers are measured against the sizes reported by the locks before any pixel is
    // touched. A mismatch is only noted, so that both surfaces are unlocked on one path below.
    const bool bFits = nSrcPitch * uint64_t(full.nHeight) <= nSrcSize && nDstPitch * uint64_t(nOutH) <= nDstSize;
    if (bFits) {
        // Clearing first lets the loop simply skip a pixel that has no source.
        std::memset(pDst, 0, nDstPitch * uint64_t(nOutH));
        const double dMaxX = source.nRight - 1;
        const double dMaxY = source.nBottom - 1;
        for (int64_t y = 0; y < nOutH; ++y) {
            unsigned char* pRow = pDst + uint64_t(y) * nDstPitch;
            for (int64_t x = 0; x < nOutW; ++x) {
                double sx = 0.0;
                double sy = 0.0;
                if (!pMap->MapPixel(nMapIndex, double(target.nLeft + x), double(target.nTop + y), sx, sy) ||
                    !(sx >= source.nLeft && sy >= source.nTop && sx <= dMaxX && sy <= dMaxY)) {
                    continue;
                }
                const int64_t x0 = static_cast<int64_t>(sx);
                const int64_t y0 = static_cast<int64_t>(sy);
                // The neighbour is held inside the source rectangle, not just the image. With
                // nRight 100, sx can be at most 99; x1 is then 99 as well, and fx is 0.
                const int64_t x1 = std::min<int64_t>(x0 + 1, source.nRight - 1);
                const int64_t y1 = std::min<int64_t>(y0 + 1, source.nBottom - 1);
                const double fx = sx - double(x0);
                const double fy = sy - double(y0);
                const unsigned char* p00 = pSrc + uint64_t(y0) * nSrcPitch + uint64_t(x0) * uint64_t(nBpp);
                const unsigned char* p10 = pSrc + uint64_t(y0) * nSrcPitch + uint64_t(x1) * uint64_t(nBpp);
                const unsigned char* p01 = pSrc + uint64_t(y1) * nSrcPitch + uint64_t(x0) * uint64_t(nBpp);
                const unsigned char* p11 = pSrc + uint64_t(y1) * nSrcPitch + uint64_t(x1) * uint64_t(nBpp);
                unsigned char* pPixel = pRow + uint64_t(x) * uint64_t(nBpp);
                // Each byte of the pixel is interpolated separately with the same four weights.
                for (int c = 0; c < nBpp; ++c) {
                    const double dTop = p00[c] + (double(p10[c]) - p00[c]) * fx;
                    const double dBottom = p01[c] + (double(p11[c]) - p01[c]) * fx;
                    const long nValue = std::lround(dTop + (dBottom - dTop) * fy);
                    pPixel[c] = static_cast<unsigned char>(std::clamp<long>(nValue, 0, 255));
                }
            }
        }
    }
    pOut->UnLockSurface();
    pFull->UnLockSurface();
    // The output is released only after it has been unlocked.
    if (!bFits) {
        pOut->Release();
        return false;
    }
    // The output carries the frame index, time stamp and encoder number of its source frame, so it
    // can still be matched to it.
    pOut->SetFrameIndex(pFull->GetFrameIndex());
    pOut->SetTimeStamp(pFull->GetTimeStamp());
    pOut->SetEncoderNumber(pFull->GetEncoderNumber());
    *ppOut = pOut;
    return true;
}

} // namespace QsMatrixUtils
