/*
 * Flattens laser lines into plain buffers and cuts images, with no state kept between calls.
 * JoinLines measures the lines before it allocates and then copies them, leaving the block to the
 * caller. RectOfLeftPixels walks the 2D records of the same kind of line list and yields a
 * rectangle in the form that ClipImage takes. ClipImage builds a record and a separate pixel
 * block, which FreeImage releases together.
 */
#include "api/QsDxSnapshotBuffers.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "QsLogUtils.h"

namespace QsDxSnapshot {

// Works in two passes that must skip the same lines, since the first sizes the buffer the second
// fills. Two lines of 100 and 50 points with 12-byte records give 150 records in 1800 bytes, the
// second line starting at byte 1200.
int JoinLines(int nType, unsigned int nLines, const SQsLaserLineData* pLines, unsigned int* pCount, void** ppBuffer)
{
    *pCount = 0;
    *ppBuffer = nullptr;
    const size_t nRecord = RecordSize(nType);
    if (nRecord == 0) return -79957;
    uint64_t nTotal = 0;
    for (unsigned int i = 0; pLines != nullptr && i < nLines; ++i)
        if (pLines[i].nPointCount > 0 && pLines[i].p3DPoints != nullptr) nTotal += uint64_t(pLines[i].nPointCount);
    // The sum is kept in 64 bits so it cannot wrap before this test; past it, the cast to the
    // 32-bit *pCount loses nothing.
    if (nTotal > 0xFFFFFFFFull) return -79950;
    // With no points one record is still allocated, because calloc of 0 items may return null,
    // which would be taken for a lack of memory. Success thus gives a non-null buffer even with
    // count 0.
    auto* pBuffer = static_cast<unsigned char*>(std::calloc(nTotal != 0 ? size_t(nTotal) : 1, nRecord));
    if (pBuffer == nullptr) {
        QsLogUtils::PrintLog(QS_LOG_ERROR, "_getPointListFormLaserLineList: malloc pPointList Failed");
        return -79950;
    }
    size_t nAt = 0;
    for (unsigned int i = 0; pLines != nullptr && i < nLines; ++i) {
        if (pLines[i].nPointCount <= 0 || pLines[i].p3DPoints == nullptr) continue;
        const size_t nBytes = size_t(pLines[i].nPointCount) * nRecord;
        std::memcpy(pBuffer + nAt, pLines[i].p3DPoints, nBytes);
        nAt += nBytes;
    }
    *pCount = unsigned(nTotal);
    *ppBuffer = pBuffer;
    return 0;
}

int RectOfLeftPixels(int nType, unsigned int nLines, const SQsLaserLineData* pLines, SQsPixelRect& rect)
{
    rect = SQsPixelRect();
    size_t nStride = 0, nAt = 0;
    // The record layout follows from the point type. The second branch is a range test, so it
    // depends on the order of the enum values between its two ends.
    if (nType == QS_RESULT_3D_POSITION) {
        nStride = sizeof(SQsDx2DPosition); // the left pixel after the index
        nAt = offsetof(SQsDx2DPosition, left);
    } else if (nType >= QS_RESULT_3D_POINTF && nType <= QS_RESULT_POINT_RGBA_D) {
        nStride = sizeof(SQsDx2DLRPoint);
        nAt = offsetof(SQsDx2DLRPoint, left);
    } else {
        QsLogUtils::PrintLog(QS_LOG_ERROR, "_get2DImageRectFromPointCloud: Invalid DataType: %d", nType);
        return -79957;
    }
    // Minimums start high and maximums at 0 so that counted pixels pull them in: (10,20) and
    // (30,5) give left 10, right 30, top 5, bottom 20.
    int32_t nMinX = 9999, nMinY = 9999, nMaxX = 0, nMaxY = 0;
    for (unsigned int i = 0; pLines != nullptr && i < nLines; ++i) {
        const auto* p2D = static_cast<const unsigned char*>(pLines[i].p2DPoints);
        for (int32_t k = 0; p2D != nullptr && k < pLines[i].nPointCount; ++k) {
            SQsDx2DPoint pixel;
            // Copied out byte by byte because the computed position need not be aligned for
            // SQsDx2DPoint.
            std::memcpy(&pixel, p2D + size_t(k) * nStride + nAt, sizeof(pixel));
            if (pixel.x < 0 || pixel.y < 0) continue;
            nMinX = std::min(nMinX, pixel.x), nMaxX = std::max(nMaxX, pixel.x);
            nMinY = std::min(nMinY, pixel.y), nMaxY = std::max(nMaxY, pixel.y);
        }
    }
    rect.nLeft = nMinX == 9999 ? 0 : nMinX;
    rect.nRight = nMaxX;
    rect.nTop = nMinY == 9999 ? 0 : nMinY;
    rect.nBottom = nMaxY;
    return 0;
}

int ClipImage(const SQsDxImageData* pSource, const SQsPixelRect& rect, SQsDxImageData** ppOut)
{
    if (pSource == nullptr || ppOut == nullptr || pSource->pData == nullptr) return -59985;
    *ppOut = nullptr;
    // The rectangle comes from the sensor's pixels, the image may be smaller: only their overlap is cut out.
    const int64_t nLeft = std::max<int64_t>(rect.nLeft, 0), nTop = std::max<int64_t>(rect.nTop, 0);
    const int64_t nRight = std::min<int64_t>(rect.nRight, pSource->nWidth);
    const int64_t nBottom = std::min<int64_t>(rect.nBottom, pSource->nHeight);
    // Clearing the low two bits rounds down to a multiple of 4: left 10 and right 33 span 23,
    // which becomes 20. A span below 4 becomes 0 and is refused below.
    const int64_t nWidth = nRight > nLeft ? ((nRight - nLeft) & ~int64_t(3)) : 0;
    const int64_t nHeight = nBottom > nTop ? nBottom - nTop : 0;
    const uint64_t nChannels = pSource->nChannels != 0 ? pSource->nChannels : 1;
    const uint64_t nSourceRow = uint64_t(pSource->nWidth) * nChannels;
    // The source must hold all its rows, or the row copies below could read past its end.
    if (nWidth == 0 || nHeight == 0 || uint64_t(pSource->nSize) < nSourceRow * pSource->nHeight) return -79926;
    auto* pOut = static_cast<SQsDxImageData*>(std::calloc(1, sizeof(SQsDxImageData)));
    if (pOut == nullptr) {
        QsLogUtils::PrintLog(QS_LOG_ERROR, "_getClipImageFromSourceImage: malloc SQsDxImageData Failed");
        return -79950;
    }
    const uint64_t nRow = uint64_t(nWidth) * nChannels;
    pOut->pData = static_cast<unsigned char*>(std::calloc(size_t(nRow * uint64_t(nHeight)), 1));
    if (pOut->pData == nullptr) {
        QsLogUtils::PrintLog(QS_LOG_ERROR, "_getClipImageFromSourceImage: malloc pClipImage->pBuffer Failed");
        std::free(pOut);
        return -79950;
    }
    pOut->nSize = uint32_t(nRow * uint64_t(nHeight));
    pOut->nX = uint32_t(nLeft);
    pOut->nY = uint32_t(nTop);
    pOut->nWidth = uint32_t(nWidth);
    pOut->nHeight = uint32_t(nHeight);
    pOut->nImageType = pSource->nImageType;
    pOut->nBitsPerChannel = pSource->nBitsPerChannel;
    pOut->nChannels = pSource->nChannels;
    // Each row starts at (top + y) * width + left pixels: with top 2, left 10, width 640 and 3
    // channels, the first begins at byte 3870.
    for (int64_t y = 0; y < nHeight; ++y)
        std::memcpy(pOut->pData + uint64_t(y) * nRow,
                    pSource->pData + (uint64_t(nTop + y) * pSource->nWidth + uint64_t(nLeft)) * nChannels, nRow);
    *ppOut = pOut;
    return 0;
}

void FreeImage(SQsDxImageData* pImage)
{
    if (pImage == nullptr) return;
    // The pixels go first, as their pointer is stored in the record freed next.
    std::free(pImage->pData);
    std::free(pImage);
}

} // namespace QsDxSnapshot
