// The parcels' colour clips and codes of the logistics tool (process worker):
// each closing parcel is projected into the last colour frame, its rectangle
// aligned (left to 4, top to 2, the sizes grown to the next step and shifted
// inside the frame), cut out, and handed to the code recognizer in grey.
#include "detect/QsDetectLogistics.h"

#include <algorithm>
#include <cstring>

#include "QsGlobalSetting.h"
#include "QsImageConvertUtils.h"
#include "QsImageUtils.h"
#include "QsLogUtils.h"
#include "QsLogisticsPluginObjects.h"
#include "QsMatrixUtils.h"
#include "capture/QsEncoderSuite.h"
#include "link/frame/QsLogisticsAdditionData.h"

namespace {

constexpr int s_nGrey = 7;

/** pSource in the format nFormat: a new surface, or pSource itself (a reference added) when it needs no conversion. */
IQsSurface* InFormat(uint32_t nFormat, IQsSurfacePool* pPool, IQsSurface* pSource)
{
    IQsSurface* pOut = nullptr;
    if (QsImageConvertUtils::ConvertImage(nFormat, pPool, pSource, 0, 0, &pOut) && pOut != nullptr) return pOut;
    // This path is taken whenever ConvertImage yields no surface. The added reference means the
    // caller owns exactly one reference in both cases and can release the result without knowing
    // whether it is a new surface or pSource.
    pSource->AddRef();
    return pSource;
}

/** The codes of one decode into a new list of the parcel; image of each when bImages. */
void TakeCodes(IQsCodeRecognizer* pRecognizer, IQsSurfacePool* pPool, int nCount, const SQsCodeDecodeResult* pResults,
               bool bImages, SQsLogisticsCodeInfo*& pList, int32_t& nListCount)
{
    // The early returns leave pList and nListCount as they were; both are assigned together only
    // after the whole list has been filled.
    if (nCount <= 0 || pResults == nullptr) return; // a negative count is no code
    SQsLogisticsCodeInfo* pNew = CQsLogisticsAdditionData::NewCodeList(static_cast<unsigned int>(nCount));
    if (pNew == nullptr) return;
    for (int j = 0; j < nCount; ++j) {
        SQsLogisticsCodeInfo& code = pNew[j];
        if (pResults[j].pszText != nullptr) {
            std::strncpy(code.szText, pResults[j].pszText, sizeof(code.szText) - 1);
            // strncpy writes no terminator when the text fills the buffer, so a long code is cut
            // and closed here.
            code.szText[sizeof(code.szText) - 1] = '\0';
        }
        unsigned int nWidth = 0;
        unsigned int nHeight = 0;
        // Called with a null buffer to learn the size first. A code whose image is not wanted, has
        // a zero side or a side above 16384 stays in the list with its text alone.
        if (!bImages || !pRecognizer->GetCodeImage(j, &nWidth, &nHeight, nullptr) || nWidth == 0 || nHeight == 0 ||
            nWidth > 16384 || nHeight > 16384) {
            continue;
        }
        SQsSurfaceDesc desc;
        desc.nWidth = static_cast<int>(nWidth);
        desc.nHeight = static_cast<int>(nHeight);
        desc.nPitch = static_cast<int>(nWidth);
        desc.nFormat = QS_SURFACE_GRAY8;
        IQsSurface* pSurface = nullptr;
        if (pPool == nullptr || !pPool->QuerySurface(desc, &pSurface) || pSurface == nullptr) continue;
        unsigned char* pPixels = nullptr;
        uint32_t nSize = 0;
        bool bFilled = false;
        if (pSurface->LockSurface(&pPixels, &nSize)) {
            // The recognizer fills width x height bytes: only into a buffer that holds them.
            if (nSize >= static_cast<uint64_t>(nWidth) * nHeight) {
                bFilled = pRecognizer->GetCodeImage(j, &nWidth, &nHeight, pPixels);
            }
            pSurface->UnLockSurface();
        }
        // A surface that could not be locked, was too small or was not filled goes back here, and
        // the remaining codes are still processed.
        if (!bFilled) {
            QsSafeRelease(&pSurface);
            continue;
        }
        // The reference obtained from the pool passes to the list entry, so it is not released
        // here.
        code.pSurface = pSurface;
        code.bHasImage = 1;
        QsImageConvertUtils::Surface2DxImage(pSurface, code.image);
    }
    pList = pNew;
    nListCount = nCount;
}

} // namespace

bool CQsDetectLogistics::AlignClipRect(const int* pRect, int nWidth, int nHeight, SQsDxROIRect& out)
{
    int nLeft = pRect[0];
    int nRight = pRect[1];
    int nTop = pRect[2];
    int nBottom = pRect[3];
    if (!(nLeft < nRight && nTop < nBottom) || nWidth <= 0 || nHeight <= 0) return false;
    // Moving left down comes before the width is taken, so the width still reaches the right edge.
    // For 10..30 left becomes 8, the width 22 grows to 24 and the clip is 8..32. A left of -5
    // becomes -4, as the remainder is -1.
    nLeft -= nLeft % 4;
    nTop -= nTop % 2;
    // Taken in 64 bits because the difference of two extreme int edges would overflow 32.
    int64_t nW = static_cast<int64_t>(nRight) - nLeft;
    nW = nW + 4 - nW % 4;
    int64_t nH = static_cast<int64_t>(nBottom) - nTop;
    nH = nH + 2 - nH % 2;
    nW = std::min<int64_t>(nW, nWidth);
    nH = std::min<int64_t>(nH, nHeight);
    int64_t nR = nLeft + nW;
    int64_t nB = nTop + nH;
    int64_t nL = nLeft;
    int64_t nT = nTop;
    // The sizes are already cut to the frame, so one shift per axis is enough. In a frame 100
    // wide, 90..100 becomes 88..104 and is shifted by -4 to 84..100. Staying inside the frame wins
    // over the alignment when the frame width is not a multiple of 4.
    const int64_t nShiftX = nL < 0 ? -nL : (nR > nWidth ? nWidth - nR : 0);
    const int64_t nShiftY = nT < 0 ? -nT : (nB > nHeight ? nHeight - nB : 0);
    nL += nShiftX;
    nR += nShiftX;
    nT += nShiftY;
    nB += nShiftY;
    out = SQsDxROIRect{static_cast<int32_t>(nL), static_cast<int32_t>(nR), static_cast<int32_t>(nT),
                       static_cast<int32_t>(nB)};
    return true;
}

// Runs for a closing parcel line (status 3). The caller has checked that m_pLastColor is set, and
// it is used here without a further test. A parcel that fails a step is skipped and the others go
// on.
void CQsDetectLogistics::_ClipParcels(IQsLogisticsAdditionData* pAddition)
{
    int nCount = 0;
    SQsLogisticsObjInfo* pObjects = pAddition->GetLogisticsResult(&nCount);
    const SQsSurfaceDesc& desc = m_pLastColor->GetDesc();
    // Both modes are read once, so a change made by another thread during the loop takes effect at
    // the next closing parcel.
    const uint32_t nClipMode = m_nClipMode.load();
    // Zero without a recognizer, which keeps the decode branches below from using a null pointer.
    const uint32_t nDecode = m_pRecognizer != nullptr ? m_nDetectDataType.load() : 0u;
    for (int i = 0; i < nCount && pObjects != nullptr; ++i) {
        SQsLogisticsObjInfo& obj = pObjects[i];
        double dOffset = 0.0;
        // How far the belt moved between the last status 1 line and the colour frame, negative if
        // the frame is older. By time, a difference of 20000 at speed 500 gives 20000 * 500 * 1e-6
        // = 10. By encoder, the line's value was stored as a whole number, with 0 for a negative
        // one.
        if (m_nAdvanceMode.load() == 2) {
            dOffset = m_pEncoderSuite->ConvertEncodeData(m_pLastColor->GetEncoderNumber()) -
                      static_cast<double>(m_nLastLineEncoder);
        } else {
            dOffset = static_cast<double>(m_pLastColor->GetTimeStamp() - static_cast<int64_t>(m_nLastLineTime)) *
                      m_dSpeed.load() * 1e-6;
        }
        int arrR[4] = {0, 0, 0, 0};
        SQsDxROIRect rect{};
        if (obj.pPoints == nullptr ||
            !QsMatrixUtils::GetRectFromPoints(&obj.pPoints[0].x, static_cast<int>(obj.nPointCount), dOffset,
                                              m_arrInverse, m_arrQ, m_fTu, m_fTv, QueryColorMap(m_nMapA, m_nMapB),
                                              m_nMapA, m_nMapB, true, arrR)) {
            continue;
        }
        // The kernel gives left, width, top, height.
        const int arrEdges[4] = {arrR[0], arrR[0] + arrR[1], arrR[2], arrR[2] + arrR[3]};
        if (!AlignClipRect(arrEdges, desc.nWidth, desc.nHeight, rect)) continue;
        IQsSurface* pClip = nullptr;
        if (!QsImageUtils::ClipImage(m_pLastColor, m_pSurfacePool, rect.nLeft, rect.nTop, rect.nRight, rect.nBottom,
                                     &pClip) ||
            pClip == nullptr) {
            continue;
        }
        IQsSurface* pGrey = nDecode != 0 ? InFormat(s_nGrey, m_pSurfacePool, pClip) : nullptr;
        if (pGrey != nullptr) {
            SQsDxImageData image{};
            if (QsImageConvertUtils::Surface2DxImage(pGrey, image)) {
                // The bits are independent: a data type of 3 runs both decoders on the same grey
                // image. Clip mode bits 0x2 and 0x4 only decide whether the first or second kind's
                // code images are kept too. GetCodeImage takes just an index, so each result is
                // collected before the next decode starts.
                if ((nDecode & 0x1u) != 0) {
                    SQsCodeDecodeResult* pResults = nullptr;
                    const int n = m_pRecognizer->DecodeFirstKind(image, &pResults);
                    TakeCodes(m_pRecognizer, m_pSurfacePool, n, pResults, (nClipMode & 0x2u) != 0, obj.pFirstCodes,
                              obj.nFirstCodeCount);
                }
                if ((nDecode & 0x2u) != 0) {
                    SQsCodeDecodeResult* pResults = nullptr;
                    const int n = m_pRecognizer->DecodeSecondKind(image, &pResults);
                    TakeCodes(m_pRecognizer, m_pSurfacePool, n, pResults, (nClipMode & 0x4u) != 0, obj.pSecondCodes,
                              obj.nSecondCodeCount);
                }
            }
        }
        // Independent of decoding, and a parcel that already has a clip surface keeps it.
        if ((nClipMode & 0x1u) != 0 && obj.pClipSurface == nullptr) {
            IQsSurface* pConverted =
                InFormat(QsGlobalSetting::GetSetting()->nOutputImageFormat, m_pSurfacePool, pClip);
            obj.bHasClipImage = QsImageConvertUtils::Surface2DxImage(pConverted, obj.clipImage) ? 1 : 0;
            // The parcel takes over the reference from InFormat. It may be pClip itself, whose own
            // reference is still dropped below.
            obj.pClipSurface = pConverted;
        }
        QsSafeRelease(&pGrey);
        QsSafeRelease(&pClip);
    }
}
