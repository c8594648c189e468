// Depth maps and grey images of point clouds, and the depth-map TIFF file
// (three float samples a pixel: the point's X, Y and Z).
#include "QsImageUtils.h"

#include "core/QsSafeFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <cstring>
#include <vector>

#include <tiffio.h>

#include "../../../include/QsDxSDK.h"
#include "QsPointRecords.h"
#include "QsSurface.h"

namespace {

// Draws point clouds as images seen along Z, and stores grids of points in TIFF files. SQsTopView
// carries the shared geometry: Make derives the frame from the cloud, and PixelOf places each
// point in it. GetDepthMapImageSize and GenerateDepthMapImage build the same frame from the same
// input, so a caller asks for the size, allocates and then draws. GenerateGrayImage makes its own
// surface instead. The two TIFF functions use one fixed layout, so files written by
// SaveDepthMapTiffImage meet the checks in LoadDepthMapTiffImage.
constexpr unsigned int s_nMaxSide = 65535;

using QsPointRecords::PointOf;
using QsPointRecords::RecordSize;

/** The top view's frame: ranges, pixel size and size; false for what cannot be drawn. */
struct SQsTopView
{
    // PixelOf divides by dPixel, so it may be called only after Make has returned true.
    double dXMin = 0, dYMin = 0, dZMin = 0, dZMax = 0, dPixel = 0;
    unsigned int nWidth = 0, nHeight = 0;

    // Goes through the whole cloud once for its ranges, then derives the image size from them.
    bool Make(int nType, const void* pPoints, unsigned int nCount, double dPixelSize)
    {
        if (pPoints == nullptr || nCount == 0 || RecordSize(nType) == 0) return false;
        // Written as a negated comparison so that a pixel size that is not a number is refused
        // too.
        if (!(dPixelSize > 0.0) || !std::isfinite(dPixelSize)) return false;
        double dXMax = 0, dYMax = 0;
        for (unsigned int i = 0; i < nCount; ++i) {
            const SQsDx3DPoint p = PointOf(nType, pPoints, i);
            // Starts the ranges at the first point; starting from zero would stretch the frame to
            // the origin for a cloud that lies far from it.
            if (i == 0) {
                dXMin = dXMax = p.x;
                dYMin = dYMax = p.y;
                dZMin = dZMax = p.z;
            }
            // fmin and fmax return the other operand when one is not a number, so a few invalid
            // coordinates do not spoil the range.
            dXMin = std::fmin(dXMin, p.x), dXMax = std::fmax(dXMax, p.x);
            dYMin = std::fmin(dYMin, p.y), dYMax = std::fmax(dYMax, p.y);
            dZMin = std::fmin(dZMin, p.z), dZMax = std::fmax(dZMax, p.z);
        }
        // The extra 1 makes room for the point on the far edge. With X from 0 to 10 and a pixel of
        // 2.5 the width is 4 + 1 = 5, and X = 10 falls in column 4.
        const double dWidth = std::floor((dXMax - dXMin) / dPixelSize) + 1.0;
        const double dHeight = std::floor((dYMax - dYMin) / dPixelSize) + 1.0;
        // Tested as doubles before the conversion to unsigned, which is undefined for values out
        // of range. The negated form also refuses a range that is not a number.
        if (!(dWidth >= 1.0 && dWidth <= s_nMaxSide && dHeight >= 1.0 && dHeight <= s_nMaxSide)) return false;
        dPixel = dPixelSize;
        nWidth = unsigned(dWidth);
        nHeight = unsigned(dHeight);
        return true;
    }
    /** The pixel of a point; false outside (a coordinate that is not a number). */
    bool PixelOf(const SQsDx3DPoint& p, size_t& nAt) const
    {
        const double dCol = std::floor((p.x - dXMin) / dPixel), dRow = std::floor((p.y - dYMin) / dPixel);
        // Also false for a coordinate that is not a number, and tested before the casts for the
        // same reason as in Make.
        if (!(dCol >= 0.0 && dCol < nWidth && dRow >= 0.0 && dRow < nHeight)) return false;
        nAt = size_t(dRow) * nWidth + size_t(dCol);
        return true;
    }
};

/** Opens a file for writing without following a link at its name; -1 when that fails. */
void SilentTiff(const char*, const char*, va_list) {}

} // namespace

namespace QsImageUtils {

// Reports the size GenerateDepthMapImage will insist on for the same points and pixel size. The
// outputs are written only on success.
int GetDepthMapImageSize(int nType, const void* pPoints, unsigned int nCount, const SQsDepthMapImgCtlPara* pControl,
                         unsigned int* pWidth, unsigned int* pHeight)
{
    if (pControl == nullptr || pWidth == nullptr || pHeight == nullptr) return -59998;
    SQsTopView view;
    if (!view.Make(nType, pPoints, nCount, double(pControl->fPixelSize))) return -59998;
    *pWidth = view.nWidth;
    *pHeight = view.nHeight;
    return 0;
}

// Draws heights into a buffer the caller supplies, with nWidth, nHeight, pData and nSize already
// set. When several points share a pixel, the last one in the cloud wins.
int GenerateDepthMapImage(int nType, const void* pPoints, unsigned int nCount, const SQsDepthMapImgCtlPara* pControl,
                          SQsDxImageData* pImage)
{
    if (pControl == nullptr || pImage == nullptr || (pControl->nBitDepth != 8 && pControl->nBitDepth != 16)) {
        return -59998;
    }
    SQsTopView view;
    if (!view.Make(nType, pPoints, nCount, double(pControl->fPixelSize))) return -59998;
    const size_t nBytesPerPixel = pControl->nBitDepth / 8;
    const size_t nPixels = size_t(view.nWidth) * view.nHeight;
    // The frame is computed anew, and the image must match it exactly; PixelOf's positions would
    // otherwise not fit its rows.
    if (pImage->pData == nullptr || pImage->nWidth != view.nWidth || pImage->nHeight != view.nHeight ||
        pImage->nSize < nPixels * nBytesPerPixel) {
        return -59998;
    }
    // Pixels that no point reaches stay 0, the same value the lowest point gets.
    std::memset(pImage->pData, 0, nPixels * nBytesPerPixel);
    // The largest value of the depth: 255 for 8 bits, 65535 for 16.
    const double dTop = double((1u << pControl->nBitDepth) - 1u);
    const double dRange = view.dZMax - view.dZMin;
    for (unsigned int i = 0; i < nCount; ++i) {
        const SQsDx3DPoint p = PointOf(nType, pPoints, i);
        size_t nAt = 0;
        if (!view.PixelOf(p, nAt)) continue;
        // Spreads the cloud's Z range over the grey range: with Z from 10 to 20 at 8 bits, Z = 15
        // gives 127.5, stored as 127. A flat cloud has no range to divide by and is drawn as 0.
        double dValue = dRange > 0.0 ? (p.z - view.dZMin) / dRange * dTop : 0.0;
        // A Z that is not finite must not reach the integer cast below, so it becomes 0.
        dValue = std::isfinite(dValue) ? std::fmin(std::fmax(dValue, 0.0), dTop) : 0.0;
        const uint16_t nValue = uint16_t(dValue);
        if (nBytesPerPixel == 1) {
            pImage->pData[nAt] = uint8_t(nValue);
        } else {
            // pData is a byte pointer and need not be aligned for 16-bit writes.
            std::memcpy(pImage->pData + nAt * 2, &nValue, 2);
        }
    }
    pImage->nImageType = QSDX_IMAGE_GRAY8;
    pImage->nBitsPerChannel = uint8_t(pControl->nBitDepth);
    pImage->nChannels = 1;
    return 0;
}

// Marks where the cloud has points: 255 in each pixel hit by at least one, 0 elsewhere; Z plays no
// part in the value. The caller must release the surface, and *ppOut is written only on success.
int GenerateGrayImage(int nType, const void* pPoints, unsigned int nCount, float fPixel, IQsSurfacePool* pPool,
                      IQsSurface** ppOut)
{
    if (ppOut == nullptr) return -59998;
    SQsTopView view;
    if (!view.Make(nType, pPoints, nCount, double(fPixel))) return -59998;
    SQsSurfaceDesc desc;
    desc.nWidth = int(view.nWidth);
    desc.nHeight = int(view.nHeight);
    desc.nFormat = QS_SURFACE_GRAY8;
    IQsSurface* pSurface = nullptr;
    const bool bMade =
        pPool != nullptr ? pPool->QuerySurface(desc, &pSurface) : QsCreateCustomSurface(desc, nullptr, &pSurface);
    if (!bMade || pSurface == nullptr) return -79992;
    unsigned char* pData = nullptr;
    uint32_t nSize = 0;
    const size_t nPixels = size_t(view.nWidth) * view.nHeight;
    if (!pSurface->LockSurface(&pData, &nSize) || pData == nullptr || nSize < nPixels) {
        pSurface->Release();
        return -79992;
    }
    std::memset(pData, 0, nPixels);
    for (unsigned int i = 0; i < nCount; ++i) {
        size_t nAt = 0;
        if (view.PixelOf(PointOf(nType, pPoints, i), nAt)) pData[nAt] = 255;
    }
    pSurface->UnLockSurface();
    *ppOut = pSurface;
    return 0;
}

// With a null pPoints only the size and count are reported, so a caller can ask first and
// allocate. Otherwise *pCount gives the room in pPoints on entry; on success it returns the file's
// full point count, even if fewer were copied.
int LoadDepthMapTiffImage(const char* pszPath, unsigned int* pWidth, unsigned int* pHeight, SQsDx3DPointF* pPoints,
                          unsigned int* pCount)
{
    if (pszPath == nullptr || pWidth == nullptr || pHeight == nullptr || pCount == nullptr) return -59998;
    // A regular file only (a FIFO in its place would block the open).
    const int fd = CQsSafeFile::OpenRead(pszPath); // a regular file only, never waited on
    if (fd < 0) return -89981;
    // These handlers are global to libtiff, so they silence its messages for the whole process,
    // not just for this file.
    TIFFSetErrorHandler(SilentTiff);
    TIFFSetWarningHandler(SilentTiff);
    // The m in the mode turns off memory mapping, so the file is read through the descriptor.
    TIFF* pTiff = TIFFFdOpen(fd, pszPath, "rm");
    if (pTiff == nullptr) {
        ::close(fd);
        return -89997;
    }
    uint32_t nWidth = 0, nHeight = 0;
    uint16_t nSamples = 0, nBits = 0, nFormat = 0, nConfig = 0;
    TIFFGetField(pTiff, TIFFTAG_IMAGEWIDTH, &nWidth);
    TIFFGetField(pTiff, TIFFTAG_IMAGELENGTH, &nHeight);
    // The defaulted form supplies the TIFF default for a missing tag; a file without a sample
    // count reads as 1 and is refused below.
    TIFFGetFieldDefaulted(pTiff, TIFFTAG_SAMPLESPERPIXEL, &nSamples);
    TIFFGetFieldDefaulted(pTiff, TIFFTAG_BITSPERSAMPLE, &nBits);
    TIFFGetFieldDefaulted(pTiff, TIFFTAG_SAMPLEFORMAT, &nFormat);
    TIFFGetFieldDefaulted(pTiff, TIFFTAG_PLANARCONFIG, &nConfig);
    int nStatus = 0;
    if (nWidth == 0 || nHeight == 0 || nWidth > s_nMaxSide || nHeight > s_nMaxSide || nSamples != 3 || nBits != 32 ||
        nFormat != SAMPLEFORMAT_IEEEFP || nConfig != PLANARCONFIG_CONTIG ||
        TIFFScanlineSize64(pTiff) != uint64_t(nWidth) * 12u) {
        nStatus = -89997;
    }
    const uint64_t nAll = uint64_t(nWidth) * nHeight;
    if (nStatus == 0 && pPoints != nullptr) {
        // Limits the copy to the caller's room. For rows of 100 points and room for 250, rows 0
        // and 1 are copied whole and row 2 gives 50.
        const uint64_t nCopy = std::min<uint64_t>(*pCount, nAll);
        std::vector<float> vecRow(size_t(nWidth) * 3);
        for (uint32_t y = 0; y < nHeight && uint64_t(y) * nWidth < nCopy && nStatus == 0; ++y) {
            if (TIFFReadScanline(pTiff, vecRow.data(), y, 0) < 0) {
                nStatus = -89997;
                break;
            }
            const uint64_t nRowCopy = std::min<uint64_t>(nWidth, nCopy - uint64_t(y) * nWidth);
            for (uint64_t x = 0; x < nRowCopy; ++x)
                pPoints[uint64_t(y) * nWidth + x] = {vecRow[x * 3], vecRow[x * 3 + 1], vecRow[x * 3 + 2]};
        }
    }
    TIFFClose(pTiff); // closes fd
    // The size outputs keep their old values on failure, though pPoints may already hold some
    // rows.
    if (nStatus != 0) return nStatus;
    *pWidth = nWidth;
    *pHeight = nHeight;
    *pCount = unsigned(nAll);
    return 0;
}

// Writes nWidth * nHeight points, stored row after row in pPoints as records of type nType. The
// caller must supply that many, as no count is passed to check against.
int SaveDepthMapTiffImage(const char* pszPath, unsigned int nWidth, unsigned int nHeight, int nType,
                          const void* pPoints)
{
    if (pszPath == nullptr || pPoints == nullptr || nWidth == 0 || nHeight == 0 || nWidth > s_nMaxSide ||
        nHeight > s_nMaxSide || RecordSize(nType) == 0) {
        return -59998;
    }
    const int fd = CQsSafeFile::OpenWrite(pszPath); // no link followed, a regular file only
    if (fd < 0) return -89997;
    TIFFSetErrorHandler(SilentTiff);
    TIFFSetWarningHandler(SilentTiff);
    TIFF* pTiff = TIFFFdOpen(fd, pszPath, "w");
    if (pTiff == nullptr) {
        ::close(fd);
        return -89997;
    }
    // The tags define the scanline layout, so they are all set before the first row is written.
    TIFFSetField(pTiff, TIFFTAG_IMAGEWIDTH, uint32_t(nWidth));
    TIFFSetField(pTiff, TIFFTAG_IMAGELENGTH, uint32_t(nHeight));
    TIFFSetField(pTiff, TIFFTAG_SAMPLESPERPIXEL, uint16_t(3));
    TIFFSetField(pTiff, TIFFTAG_BITSPERSAMPLE, uint16_t(32));
    TIFFSetField(pTiff, TIFFTAG_SAMPLEFORMAT, uint16_t(SAMPLEFORMAT_IEEEFP));
    TIFFSetField(pTiff, TIFFTAG_PLANARCONFIG, uint16_t(PLANARCONFIG_CONTIG));
    TIFFSetField(pTiff, TIFFTAG_PHOTOMETRIC, uint16_t(PHOTOMETRIC_RGB));
    // One row a strip lets the rows be written, and later read, one at a time.
    TIFFSetField(pTiff, TIFFTAG_ROWSPERSTRIP, uint32_t(1));
    std::vector<float> vecRow(size_t(nWidth) * 3);
    int nStatus = 0;
    for (uint32_t y = 0; y < nHeight && nStatus == 0; ++y) {
        for (uint32_t x = 0; x < nWidth; ++x) {
            const SQsDx3DPoint p = PointOf(nType, pPoints, size_t(y) * nWidth + x);
            // The file holds 32-bit floats, so each coordinate is narrowed to that precision.
            vecRow[size_t(x) * 3] = float(p.x);
            vecRow[size_t(x) * 3 + 1] = float(p.y);
            vecRow[size_t(x) * 3 + 2] = float(p.z);
        }
        if (TIFFWriteScanline(pTiff, vecRow.data(), y, 0) < 0) nStatus = -89997;
    }
    // Writes out what libtiff still buffers together with the file's directory, and closes fd, so
    // no separate close follows.
    TIFFClose(pTiff);
    return nStatus;
}

} // namespace QsImageUtils
