/*
 * Splits a raw laser buffer into its point records and image tail, decodes the images into
 * surfaces, and manages the references a reader holds meanwhile. The layout is read first; its
 * tail pointer and size are then what the image decoder takes. The layout only points into the
 * buffer and copies nothing, so the buffer must outlive both steps.
 */
#include "detect/QsLaserBufferReader.h"

#include "QsImageUtils.h"

void SQsLaserBufferSource::Set(IQsBivaneResultDataMemBlock* pNewView, IQsSurfacePool* pPool,
                               const SQsDxROIRect& left, const SQsDxROIRect& right, const double* pMatrix,
                               unsigned long long nStamp, unsigned long long nFrame, int nDisparity)
{
    // The new reference is taken before the old one is dropped, so setting the view already held
    // can't destroy it in between. The pool below follows the same order.
    QsSafeAddRef(pNewView);
    QsSafeRelease(&pView);
    pView = pNewView;
    QsSafeAddRef(pPool);
    QsSafeRelease(&pSurfacePool);
    pSurfacePool = pPool;
    leftROI = left;
    rightROI = right;
    if (pMatrix != nullptr) {
        std::memcpy(arrMatrix, pMatrix, sizeof(arrMatrix));
    } else {
        std::memset(arrMatrix, 0, sizeof(arrMatrix));
    }
    nTimeStamp = nStamp;
    nFrameIndex = nFrame;
    nDisparityOffset = nDisparity;
}

void SQsLaserBufferSource::Clear()
{
    QsSafeRelease(&pSurfacePool);
    QsSafeRelease(&pView);
    nTimeStamp = 0;
    nFrameIndex = 0;
    std::memset(arrMatrix, 0, sizeof(arrMatrix));
}

int QsReadLaserBufferLayout(const unsigned char* pData, size_t nSize, SQsLaserBufferLayout& layout)
{
    // Reset first, so every error return leaves null pointers and zero counts rather than those of
    // an earlier buffer.
    layout = SQsLaserBufferLayout();
    if (pData == nullptr || nSize <= 3) return -59998;
    const unsigned char* p = pData;
    size_t nLeft = nSize;
    uint32_t nFirst = 0;
    // Copied with memcpy because the buffer needn't be aligned. Examples: 0x00000064 has no top
    // byte and is itself the count, 100; 0x01000000 is a 12-byte head; 0x01000005 is a 4-byte
    // head. A buffer without a head can therefore hold at most 0xFFFFFF points.
    std::memcpy(&nFirst, p, 4);
    // A first word with its top byte set is a head: 12 bytes when its low 24 bits are 0, else 4.
    if ((nFirst >> 24) != 0) {
        const size_t nHead = (nFirst & 0xFFFFFFu) == 0 ? 12 : 4;
        if (nLeft < nHead) return -79982;
        p += nHead;
        nLeft -= nHead;
    }
    if (nLeft < 4) return -79982;
    int32_t nPoints = 0;
    std::memcpy(&nPoints, p, 4);
    p += 4;
    nLeft -= 4;
    // With 100 bytes and no head, 96 remain after the count: K = 3 fits exactly and leaves an
    // empty tail, K = 4 needs 128 and is refused.
    if (nPoints < 0 || static_cast<uint64_t>(nPoints) * QS_LASER_BUFFER_RECORD > nLeft) return -79982;
    const size_t nBytes = static_cast<size_t>(nPoints) * QS_LASER_BUFFER_RECORD;
    layout.pPoints = p;
    layout.nPoints = nPoints;
    layout.pTail = p + nBytes;
    layout.nTail = nLeft - nBytes;
    return 0;
}

void QsDecodeLaserBufferImages(const unsigned char* pTail, size_t nTail, const SQsDxROIRect& left,
                               const SQsDxROIRect& right, IQsSurfacePool* pPool, IQsSurface** ppLeft,
                               IQsSurface** ppRight)
{
    const SQsDxROIRect* arrROI[2] = {&left, &right};
    IQsSurface** arrOut[2] = {ppLeft, ppRight};
    const unsigned char* p = pTail;
    size_t nLeft = pTail != nullptr ? nTail : 0;
    // Needs more than 4 bytes left, since a size word with nothing behind it can't carry an image.
    for (int i = 0; i < 2 && nLeft > 4; ++i) {
        uint32_t nLength = 0;
        std::memcpy(&nLength, p, 4);
        p += 4;
        nLeft -= 4;
        // An image that claims more bytes than the buffer holds is not read (the points stay valid).
        if (nLength > nLeft) break;
        if (nLength != 0 && pPool != nullptr && arrOut[i] != nullptr) {
            QsImageUtils::CompressData2Surface(p, nLength, arrROI[i]->nLeft, arrROI[i]->nTop, pPool, arrOut[i]);
        }
        // Skips the image even when it wasn't decoded, so the right one is still found. In a
        // 1508-byte tail with a left image of 1000 bytes, the right size word is at offset 1004
        // and its 500 bytes start at 1008.
        p += nLength;
        nLeft -= nLength;
    }
}
