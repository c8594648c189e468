// The laser line of a device-side tool's current result, copied out the way
// the laser-line family does it (format-0 points and pixels).
#pragma once

#include "api/QsDxDetectFamily.h"
#include "detect/QsDetectLaserResult.h"

namespace QsDxLaserCopyOut {

/** The current result of the tool of slot nType as a laser line, or false. */
inline bool QueryLine(void* hDevice, unsigned int nType, CQsAutoRelease<IQsDetectLaserResult>& spLine)
{
    return QsDxFamily::QueryResult<IQsDetectLaserResult>(hDevice, nType, spLine);
}

/** Points of the current line; 0 without a line, tool, library or handle. */
inline int PointCount(void* hDevice, unsigned int nType)
{
    if (QsSDKAppHelper::GetApp() == nullptr || hDevice == nullptr) return 0;
    CQsAutoRelease<IQsDetectLaserResult> spLine;
    if (!QueryLine(hDevice, nType, spLine)) return 0;
    int nCount = 0;
    if (spLine->Get3DResult(QS_RESULT_3D_POSITION, nCount) == nullptr) return 0;
    return nCount > 0 ? nCount : 0;
}

/**
 * Copies the current line's 3D points (b3D) or pixels by the copy rule:
 * -60000, -79995 first; -79989 without a tool or a line; else 0.
 */
template <class TRecord> int Copy(void* hDevice, unsigned int nType, bool b3D, TRecord* pRecords, int* pnCount)
{
    const int nCheck = QsDxFamily::CheckHandle(hDevice);
    if (nCheck != 0) return nCheck;
    CQsAutoRelease<IQsDetectLaserResult> spLine;
    if (!QueryLine(hDevice, nType, spLine)) return QsDxFamily::QS_FAMILY_NO_RESULT;
    int nCount = 0;
    void* pSource = b3D ? spLine->Get3DResult(QS_RESULT_3D_POSITION, nCount)
                        : spLine->Get2DResult(QS_RESULT_3D_POSITION, nCount);
    QsDxFamily::CopyOut(static_cast<const TRecord*>(pSource), pSource != nullptr ? nCount : 0, pRecords, pnCount);
    return 0;
}

} // namespace QsDxLaserCopyOut
