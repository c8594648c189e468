// What the aggregate and grains families share: the one-shot laser line of
// their tool (points, pixels, images) and the checks of the host-side tools.
#pragma once

#include "api/QsDxDetectFamily.h"

#include "detect/QsDetectLaserResult.h"

namespace QsDxHostLine {

/** The tool's current line, or false. */
inline bool QueryLine(void* hDevice, unsigned int nType, CQsAutoRelease<IQsDetectLaserResult>& spLine)
{
    return QsDxFamily::QueryResult<IQsDetectLaserResult>(hDevice, nType, spLine);
}

/** Points of the current line: the handle checks, then 0 without a line. */
inline int PointCount(void* hDevice, unsigned int nType)
{
    const int nCheck = QsDxFamily::CheckHandle(hDevice);
    if (nCheck != 0) return nCheck;
    CQsAutoRelease<IQsDetectLaserResult> spLine;
    if (!QueryLine(hDevice, nType, spLine)) return 0;
    int nCount = 0;
    if (spLine->Get3DResult(QS_RESULT_3D_POSITION, nCount) == nullptr) return 0;
    return nCount > 0 ? nCount : 0;
}

/** Pixels of the current line by the copy rule; 0 also for a null count. */
inline int CopyPixels(void* hDevice, unsigned int nType, SQsDx2DPosition* pPixels, int* pnCount)
{
    const int nCheck = QsDxFamily::CheckHandle(hDevice);
    if (nCheck != 0) return nCheck;
    CQsAutoRelease<IQsDetectLaserResult> spLine;
    if (!QueryLine(hDevice, nType, spLine)) return QsDxFamily::QS_FAMILY_NO_RESULT;
    int nCount = 0;
    const auto* pSource = static_cast<const SQsDx2DPosition*>(spLine->Get2DResult(QS_RESULT_3D_POSITION, nCount));
    QsDxFamily::CopyOut(pSource, pSource != nullptr ? nCount : 0, pPixels, pnCount);
    return 0;
}

/** Points of the current line by the copy rule; -79993 for a null count. */
inline int CopyPoints(void* hDevice, unsigned int nType, SQsDx3DPosition* pPoints, int* pnCount)
{
    const int nCheck = QsDxFamily::CheckHandle(hDevice);
    if (nCheck != 0) return nCheck;
    if (pnCount == nullptr) return -79993;
    CQsAutoRelease<IQsDetectLaserResult> spLine;
    if (!QueryLine(hDevice, nType, spLine)) return QsDxFamily::QS_FAMILY_NO_RESULT;
    int nCount = 0;
    const auto* pSource = static_cast<const SQsDx3DPosition*>(spLine->Get3DResult(QS_RESULT_3D_POSITION, nCount));
    QsDxFamily::CopyOut(pSource, pSource != nullptr ? nCount : 0, pPoints, pnCount);
    return 0;
}

/** Images of the current line (no handle checks: no tool is no result). */
inline int HandOutImages(void* hDevice, unsigned int nType, SQsDxImageData** ppLeft, SQsDxImageData** ppRight)
{
    CQsAutoRelease<IQsDetectLaserResult> spLine;
    if (!QueryLine(hDevice, nType, spLine)) return QsDxFamily::QS_FAMILY_NO_RESULT;
    return QsDxFamily::HandOutImages(hDevice, spLine.Get(), ppLeft, ppRight, QsDxFamily::QS_FAMILY_NO_RESULT);
}

/** A count of the caller's as the tools take it: below 0 is 0. */
inline unsigned int NonNegative(int n)
{
    return n < 0 ? 0u : static_cast<unsigned int>(n);
}

} // namespace QsDxHostLine
