// Images carried compressed in device result buffers: the header and the
// stored or run-length packed pixels, decoded into surfaces.
#include "QsImageUtils.h"

#include <cstring>

namespace {

/** Reads nBytes of little-endian value at p. */
uint32_t ReadLE(const unsigned char* p, int nBytes)
{
    uint32_t n = 0;
    for (int i = nBytes - 1; i >= 0; --i) n = (n << 8) | p[i];
    return n;
}

bool IsImageFormat(int nFormat)
{
    return nFormat == QS_SURFACE_GRAY8 || nFormat == QS_SURFACE_RGB24 || nFormat == QS_SURFACE_BGR24 ||
           nFormat == QS_SURFACE_RGBA32 || nFormat == QS_SURFACE_GRAY16;
}

/**
 * Unpacks the runs of pIn into exactly nOut bytes; false when they do not
 * fill it exactly. With a null pOut only checks that they would (run before
 * the surface is made, so that a header claiming a huge image costs nothing).
 */
bool UnpackRuns(const unsigned char* pIn, size_t nIn, unsigned char* pOut, size_t nOut)
{
    size_t i = 0;
    size_t o = 0;
    while (i < nIn) {
        const unsigned int c = pIn[i++];
        if (c < 128) {
            const size_t n = c + 1u;
            if (n > nIn - i || n > nOut - o) return false;
            if (pOut != nullptr) std::memcpy(pOut + o, pIn + i, n);
            i += n;
            o += n;
        } else if (c > 128) {
            const size_t n = 257u - c;
            if (i >= nIn || n > nOut - o) return false;
            if (pOut != nullptr) std::memset(pOut + o, pIn[i], n);
            ++i;
            o += n;
        }
    }
    return o == nOut;
}

} // namespace

bool QsImageUtils::CompressData2Surface(const unsigned char* pData, unsigned int nLength, int nX, int nY,
                                        IQsSurfacePool* pPool, IQsSurface** ppOut)
{
    if (ppOut == nullptr) return false;
    *ppOut = nullptr;
    if (pData == nullptr || pPool == nullptr || nLength < c_nCompressedImageHeader) return false;
    if (ReadLE(pData, 4) != c_nCompressedImageMagic) return false;
    SQsSurfaceDesc desc;
    desc.nWidth = static_cast<int>(ReadLE(pData + 4, 2));
    desc.nHeight = static_cast<int>(ReadLE(pData + 6, 2));
    desc.nFormat = pData[8];
    const unsigned int nCoding = pData[9];
    desc.nX = nX;
    desc.nY = nY;
    if (desc.nWidth == 0 || desc.nHeight == 0 || !IsImageFormat(desc.nFormat) || nCoding > 1) return false;
    const size_t nPitch = static_cast<size_t>(desc.nWidth) * QsSurfaceBytesPerPixel(desc.nFormat);
    desc.nPitch = static_cast<int>(nPitch);
    const size_t nPixels = nPitch * static_cast<size_t>(desc.nHeight);
    const unsigned char* pIn = pData + c_nCompressedImageHeader;
    const size_t nIn = nLength - c_nCompressedImageHeader;
    if (nCoding == 0 ? nIn != nPixels : !UnpackRuns(pIn, nIn, nullptr, nPixels)) return false;

    IQsSurface* pSurface = nullptr;
    if (!pPool->QuerySurface(desc, &pSurface) || pSurface == nullptr) return false;
    unsigned char* pOut = nullptr;
    uint32_t nSize = 0;
    const bool bLocked = pSurface->LockSurface(&pOut, &nSize);
    bool bOk = bLocked && pOut != nullptr && nSize >= nPixels;
    if (bOk) {
        if (nCoding == 0) {
            std::memcpy(pOut, pIn, nPixels);
        } else {
            bOk = UnpackRuns(pIn, nIn, pOut, nPixels);
        }
    }
    if (bLocked) pSurface->UnLockSurface();
    if (!bOk) {
        pSurface->Release();
        return false;
    }
    *ppOut = pSurface;
    return true;
}
