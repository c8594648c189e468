// Image conversion of the stand-in kernel: nearest-neighbour scaling between 8-bit formats.
#include "QsImageConvertUtils.h"

#include <cstring>

// The image record is the SDK's exported one.
#include "../../../include/QsDxSDK.h"

namespace {

// The SDK's image types and the surface formats behind them.
int SurfaceFormatOfImageType(uint32_t nFormat)
{
    switch (nFormat) {
    case QSDX_IMAGE_RGB24: return QS_SURFACE_RGB24;
    case QSDX_IMAGE_BGR24: return QS_SURFACE_BGR24;
    case QSDX_IMAGE_GRAY8: return QS_SURFACE_GRAY8;
    case QSDX_IMAGE_RGBA32: return QS_SURFACE_RGBA32;
    default: return -1;
    }
}

int ImageTypeOfSurfaceFormat(int nFormat)
{
    switch (nFormat) {
    case QS_SURFACE_RGB24: return QSDX_IMAGE_RGB24;
    case QS_SURFACE_BGR24: return QSDX_IMAGE_BGR24;
    case QS_SURFACE_RGBA32: return QSDX_IMAGE_RGBA32;
    default: return QSDX_IMAGE_GRAY8;
    }
}

bool IsConvertible(int nFormat)
{
    return nFormat == QS_SURFACE_GRAY8 || nFormat == QS_SURFACE_RGB24 || nFormat == QS_SURFACE_BGR24 ||
           nFormat == QS_SURFACE_RGBA32;
}

// One pixel as R, G, B, A.
void ReadPixel(const unsigned char* p, int nFormat, unsigned char rgba[4])
{
    switch (nFormat) {
    case QS_SURFACE_RGB24: rgba[0] = p[0]; rgba[1] = p[1]; rgba[2] = p[2]; rgba[3] = 255; break;
    case QS_SURFACE_BGR24: rgba[0] = p[2]; rgba[1] = p[1]; rgba[2] = p[0]; rgba[3] = 255; break;
    case QS_SURFACE_RGBA32: std::memcpy(rgba, p, 4); break;
    default: rgba[0] = rgba[1] = rgba[2] = p[0]; rgba[3] = 255; break;
    }
}

void WritePixel(unsigned char* p, int nFormat, const unsigned char rgba[4])
{
    switch (nFormat) {
    case QS_SURFACE_RGB24: p[0] = rgba[0]; p[1] = rgba[1]; p[2] = rgba[2]; break;
    case QS_SURFACE_BGR24: p[0] = rgba[2]; p[1] = rgba[1]; p[2] = rgba[0]; break;
    case QS_SURFACE_RGBA32: std::memcpy(p, rgba, 4); break;
    default: p[0] = static_cast<unsigned char>((rgba[0] * 77u + rgba[1] * 150u + rgba[2] * 29u) >> 8); break;
    }
}

} // namespace

namespace QsImageConvertUtils {

bool ConvertImage(uint32_t nFormat, IQsSurfacePool* pPool, IQsSurface* pSource, int nWidth, int nHeight,
                  IQsSurface** ppOut)
{
    if (ppOut == nullptr) return false;
    *ppOut = nullptr;
    const int nTargetFormat = SurfaceFormatOfImageType(nFormat);
    if (pSource == nullptr || nTargetFormat < 0 || nWidth < 0 || nHeight < 0) return false;
    const SQsSurfaceDesc src = pSource->GetDesc();
    if (!IsConvertible(src.nFormat) || src.nWidth <= 0 || src.nHeight <= 0) return false;
    if (nWidth == 0 || nHeight == 0) {
        nWidth = src.nWidth;
        nHeight = src.nHeight;
    }
    if (nTargetFormat == src.nFormat && nWidth == src.nWidth && nHeight == src.nHeight) return false;

    unsigned char* pSrcData = nullptr;
    uint32_t nSrcSize = 0;
    if (!pSource->LockSurface(&pSrcData, &nSrcSize)) return false;
    const int nSrcBpp = QsSurfaceBytesPerPixel(src.nFormat);
    const uint64_t nSrcPitch = src.nPitch > 0 ? static_cast<uint64_t>(src.nPitch)
                                              : static_cast<uint64_t>(src.nWidth) * static_cast<uint64_t>(nSrcBpp);
    if (pSrcData == nullptr || nSrcPitch * static_cast<uint64_t>(src.nHeight) > nSrcSize) {
        pSource->UnLockSurface();
        return false;
    }

    SQsSurfaceDesc dst;
    dst.nWidth = nWidth;
    dst.nHeight = nHeight;
    dst.nX = src.nX;
    dst.nY = src.nY;
    dst.nFormat = nTargetFormat;
    dst.nPitch = 0;
    IQsSurface* pOut = nullptr;
    const bool bMade = pPool != nullptr ? pPool->QuerySurface(dst, &pOut) : QsCreateCustomSurface(dst, nullptr, &pOut);
    unsigned char* pDstData = nullptr;
    uint32_t nDstSize = 0;
    if (!bMade || pOut == nullptr || !pOut->LockSurface(&pDstData, &nDstSize)) {
        pSource->UnLockSurface();
        if (pOut != nullptr) pOut->Release();
        return false;
    }
    const int nDstBpp = QsSurfaceBytesPerPixel(nTargetFormat);
    const uint64_t nDstPitch = static_cast<uint64_t>(pOut->GetDesc().nPitch);
    for (int y = 0; y < nHeight; ++y) {
        const uint64_t nSrcY = static_cast<uint64_t>(y) * static_cast<uint64_t>(src.nHeight) / static_cast<uint64_t>(nHeight);
        for (int x = 0; x < nWidth; ++x) {
            const uint64_t nSrcX = static_cast<uint64_t>(x) * static_cast<uint64_t>(src.nWidth) / static_cast<uint64_t>(nWidth);
            unsigned char rgba[4];
            ReadPixel(pSrcData + nSrcY * nSrcPitch + nSrcX * static_cast<uint64_t>(nSrcBpp), src.nFormat, rgba);
            WritePixel(pDstData + static_cast<uint64_t>(y) * nDstPitch + static_cast<uint64_t>(x) * static_cast<uint64_t>(nDstBpp),
                       nTargetFormat, rgba);
        }
    }
    pOut->UnLockSurface();
    pSource->UnLockSurface();
    pOut->SetFrameIndex(pSource->GetFrameIndex());
    pOut->SetTimeStamp(pSource->GetTimeStamp());
    pOut->SetEncoderNumber(pSource->GetEncoderNumber());
    pOut->SetTimeAttr(pSource->GetTimeAttr());
    pOut->SetUserAttr(pSource->GetUserAttr());
    *ppOut = pOut;
    return true;
}

bool Surface2DxImage(IQsSurface* pSurface, SQsDxImageData& image)
{
    std::memset(&image, 0, sizeof(image));
    if (pSurface == nullptr) return false;
    unsigned char* pData = nullptr;
    uint32_t nSize = 0;
    if (!pSurface->LockSurface(&pData, &nSize)) return false;
    pSurface->UnLockSurface();
    const SQsSurfaceDesc& desc = pSurface->GetDesc();
    image.pData = pData;
    image.nSize = nSize;
    image.nX = static_cast<uint32_t>(desc.nX);
    image.nY = static_cast<uint32_t>(desc.nY);
    image.nWidth = static_cast<uint32_t>(desc.nWidth);
    image.nHeight = static_cast<uint32_t>(desc.nHeight);
    image.nImageType = ImageTypeOfSurfaceFormat(desc.nFormat);
    image.nBitsPerChannel = desc.nFormat == QS_SURFACE_GRAY16 ? 16 : 8;
    image.nChannels = static_cast<uint8_t>(desc.nFormat == QS_SURFACE_GRAY16 ? 1 : QsSurfaceBytesPerPixel(desc.nFormat));
    return true;
}

} // namespace QsImageConvertUtils
