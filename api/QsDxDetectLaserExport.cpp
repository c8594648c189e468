// The laser-line family: begin and end the laser-line tool on a handle,
// detect once, copy the current line's points, images and peak/valley
// analysis out, and the device's automatic-detection state.
#include "api/QsDxDetectFamily.h"
#include "api/QsDxGuard.h"

#include "capture/QsDetectLaserPeakValleyResult.h"
#include "detect/QsDetectLaser.h"
#include "detect/QsDetectLaserResult.h"
#include "services/QsRGBCamera.h"

#include "QsDxSDK.h"

using QsDxFamily::QS_FAMILY_NO_RESULT;
using QsDxFamily::QS_FAMILY_TOOL_NOT_BEGUN;

namespace {

constexpr unsigned int QS_LASER_TYPE = 0;      // detect type and handle slot of the laser-line tool
constexpr int QS_LASER_NULL_OUT = -59985;      // null out pointer of the laser getters
constexpr int QS_LASER_NOT_LASER_EYE = -59995; // the handle's device is not a laser-eye device

/** The current line of the handle's laser tool, or false (no tool, no result). */
bool QueryLaserResult(void* hDevice, CQsAutoRelease<IQsDetectLaserResult>& spResult)
{
    return QsDxFamily::QueryResult<IQsDetectLaserResult>(hDevice, QS_LASER_TYPE, spResult);
}

/**
 * The tool's peak/valley analysis. 0 with the analysis; the tool's status
 * when it gives none (-1 without a current line); -79989 without a tool.
 */
int QueryPeakValley(void* hDevice, CQsAutoRelease<IQsDetectLaserPeakValleyResult>& spAnalysis)
{
    CQsAutoRelease<IQsDetectLaser> spTool;
    if (QsDxFamily::QueryTool<IQsDetectLaser>(hDevice, QS_LASER_TYPE, spTool, QS_FAMILY_NO_RESULT) != 0) {
        return QS_FAMILY_NO_RESULT;
    }
    const int nStatus = spTool->GetPeakValleyResult(spAnalysis.Receive());
    if (nStatus != 0) return nStatus;
    return spAnalysis ? 0 : QS_FAMILY_NO_RESULT;
}

/** Copies the peaks and valleys of one dimension; TGet reads (analysis, peaks?) into a count. */
template <class TPoint, class TGetPeaks, class TGetValleys>
int CopyPeakValley(void* hDevice, TPoint* pPeaks, int* pnPeaks, TPoint* pValleys, int* pnValleys, TGetPeaks&& fnPeaks,
                   TGetValleys&& fnValleys)
{
    CQsAutoRelease<IQsDetectLaserPeakValleyResult> spAnalysis;
    const int nStatus = QueryPeakValley(hDevice, spAnalysis);
    if (nStatus != 0) return nStatus;
    int nPeaks = 0;
    const TPoint* pPeakSource = fnPeaks(spAnalysis.Get(), nPeaks);
    QsDxFamily::CopyOut(pPeakSource, pPeakSource != nullptr ? nPeaks : 0, pPeaks, pnPeaks);
    int nValleys = 0;
    const TPoint* pValleySource = fnValleys(spAnalysis.Get(), nValleys);
    QsDxFamily::CopyOut(pValleySource, pValleySource != nullptr ? nValleys : 0, pValleys, pnValleys);
    return 0;
}

/** Number of peak or valley points of the analysis; 0 without tool or analysis. */
template <class TGet> int CountPeakValley(void* hDevice, TGet&& fnGet)
{
    CQsAutoRelease<IQsDetectLaserPeakValleyResult> spAnalysis;
    if (QueryPeakValley(hDevice, spAnalysis) != 0) return 0;
    int nCount = 0;
    if (fnGet(spAnalysis.Get(), nCount) == nullptr) return 0;
    return nCount > 0 ? nCount : 0;
}

} // namespace

extern "C" {

QSDX_API int QsDx_BeginDetectLaser(void* hDevice)
{
    return QsDxGuard(__func__, [&]() -> int { return QsDxFamily::BeginTool(hDevice, QS_LASER_TYPE); });
}

QSDX_API void QsDx_EndDetectLaser(void* hDevice)
{
    QsDxGuardVoid(__func__, [&]() { QsDxFamily::EndTool(hDevice, QS_LASER_TYPE); });
}

QSDX_API int QsDx_DetectLaser(void* hDevice, int nInterval)
{
    return QsDxGuard(__func__, [&]() -> int {
        return QsDxFamily::WithTool<IQsDetectLaser>(hDevice, QS_LASER_TYPE, QS_FAMILY_TOOL_NOT_BEGUN,
                                                    [&](IQsDetectLaser* pTool) {
                                                        pTool->SetLaserInterval(nInterval);
                                                        return pTool->Detect();
                                                    });
    });
}

QSDX_API int QsDx_GetLaserResultPointCount(void* hDevice)
{
    return QsDxGuardRet<int>(__func__, 0, [&]() -> int {
        CQsAutoRelease<IQsDetectLaserResult> spResult;
        if (!QueryLaserResult(hDevice, spResult)) return 0;
        int nCount = 0;
        if (spResult->Get3DResult(QS_RESULT_3D_POSITION, nCount) == nullptr) return 0;
        return nCount > 0 ? nCount : 0;
    });
}

QSDX_API int QsDx_GetLaser2DResult(void* hDevice, SQsDx2DPosition* pPixels, int* pnCount)
{
    return QsDxGuard(__func__, [&]() -> int {
        CQsAutoRelease<IQsDetectLaserResult> spResult;
        if (!QueryLaserResult(hDevice, spResult)) return QS_FAMILY_NO_RESULT;
        int nCount = 0;
        const auto* pSource = static_cast<const SQsDx2DPosition*>(spResult->Get2DResult(QS_RESULT_3D_POSITION, nCount));
        QsDxFamily::CopyOut(pSource, pSource != nullptr ? nCount : 0, pPixels, pnCount);
        return 0;
    });
}

QSDX_API int QsDx_GetLaser3DResult(void* hDevice, SQsDx3DPosition* pPoints, int* pnCount)
{
    return QsDxGuard(__func__, [&]() -> int {
        CQsAutoRelease<IQsDetectLaserResult> spResult;
        if (!QueryLaserResult(hDevice, spResult)) return QS_FAMILY_NO_RESULT;
        int nCount = 0;
        const auto* pSource = static_cast<const SQsDx3DPosition*>(spResult->Get3DResult(QS_RESULT_3D_POSITION, nCount));
        QsDxFamily::CopyOut(pSource, pSource != nullptr ? nCount : 0, pPoints, pnCount);
        return 0;
    });
}

QSDX_API int QsDx_GetLaserImageResult(void* hDevice, SQsDxImageData** ppLeft, SQsDxImageData** ppRight)
{
    return QsDxGuard(__func__, [&]() -> int {
        CQsAutoRelease<IQsDetectLaserResult> spResult;
        if (!QueryLaserResult(hDevice, spResult)) return QS_FAMILY_NO_RESULT;
        return QsDxFamily::HandOutImages(hDevice, spResult.Get(), ppLeft, ppRight, QS_FAMILY_NO_RESULT);
    });
}

QSDX_API int QsDx_SetLaserMinSlotDeep(void* hDevice, double dDepth)
{
    return QsDxGuard(__func__, [&]() -> int {
        return QsDxFamily::WithTool<IQsDetectLaser>(
            hDevice, QS_LASER_TYPE, QS_FAMILY_TOOL_NOT_BEGUN,
            [&](IQsDetectLaser* pTool) { return pTool->SetMinSlotDeep(dDepth); });
    });
}

QSDX_API int QsDx_GetLaserSlotResultPeakPonitCount(void* hDevice)
{
    return QsDxGuardRet<int>(__func__, 0, [&]() -> int {
        return CountPeakValley(hDevice,
                               [](IQsDetectLaserPeakValleyResult* p, int& n) { return p->Get3DPeakResult(n); });
    });
}

QSDX_API int QsDx_GetLaserSlotResultValleyPonitCount(void* hDevice)
{
    return QsDxGuardRet<int>(__func__, 0, [&]() -> int {
        return CountPeakValley(hDevice,
                               [](IQsDetectLaserPeakValleyResult* p, int& n) { return p->Get3DValleyResult(n); });
    });
}

QSDX_API int QsDx_GetLaserSlot2DResult(void* hDevice, SQsDx2DPosition* pPeaks, int* pnPeaks, SQsDx2DPosition* pValleys,
                                       int* pnValleys)
{
    return QsDxGuard(__func__, [&]() -> int {
        return CopyPeakValley(
            hDevice, pPeaks, pnPeaks, pValleys, pnValleys,
            [](IQsDetectLaserPeakValleyResult* p, int& n) { return p->Get2DPeakResult(n); },
            [](IQsDetectLaserPeakValleyResult* p, int& n) { return p->Get2DValleyResult(n); });
    });
}

QSDX_API int QsDx_GetLaserSlot3DResult(void* hDevice, SQsDx3DPosition* pPeaks, int* pnPeaks, SQsDx3DPosition* pValleys,
                                       int* pnValleys)
{
    return QsDxGuard(__func__, [&]() -> int {
        return CopyPeakValley(
            hDevice, pPeaks, pnPeaks, pValleys, pnValleys,
            [](IQsDetectLaserPeakValleyResult* p, int& n) { return p->Get3DPeakResult(n); },
            [](IQsDetectLaserPeakValleyResult* p, int& n) { return p->Get3DValleyResult(n); });
    });
}

QSDX_API bool QsDx_IsAutoDetecting(void* hDevice, int* pnStatus)
{
    int nStatus = 0;
    const bool bDetecting = QsDxGuardRet<bool>(__func__, false, [&]() -> bool {
        nStatus = QsDxFamily::CheckHandle(hDevice);
        if (nStatus != 0) return false;
        CQsAutoRelease<IQsTessilDevice> spDevice;
        if (!QsSDKAppHelper::ConvertDetectDevice<IQsTessilDevice>(hDevice, spDevice.Receive())) {
            nStatus = QS_LASER_NOT_LASER_EYE;
            return false;
        }
        return spDevice->IsAutoDetecting() && spDevice->GetImageDataMode() == 0;
    });
    if (pnStatus != nullptr) *pnStatus = nStatus;
    return bDetecting;
}

QSDX_API int QsDx_GetAutoDetectResultSurface(void* hDevice, SQsDxImageData** ppImage)
{
    return QsDxGuard(__func__, [&]() -> int {
        const int nCheck = QsDxFamily::CheckHandle(hDevice);
        if (nCheck != 0) return nCheck;
        if (ppImage == nullptr) return QS_LASER_NULL_OUT;
        CQsAutoRelease<IQsOrdaneDevice> spDevice;
        if (!QsSDKAppHelper::ConvertDetectDevice<IQsOrdaneDevice>(hDevice, spDevice.Receive())) {
            return QsDxFamily::QS_FAMILY_INVALID_HANDLE;
        }
        IQsSurface* pSurface = nullptr;
        if (spDevice->GetLaserResultSurface(&pSurface) == 0 || pSurface == nullptr) return QS_FAMILY_NO_RESULT;
        // The colour camera's size, else the rectified size of the calibration map.
        SQsVideoResolution resTarget{};
        CQsAutoRelease<IQsRGBCamera> spCamera;
        if (spDevice->QueryRGBCamera(spCamera.Receive()) && spCamera) {
            spCamera->GetResolution(resTarget);
        } else {
            spDevice->GetCalibResolution(resTarget);
        }
        SQsDxImageData* pImage = nullptr;
        QsDxFamily::HandOutSurface(pSurface, resTarget, &pImage);
        if (pImage == nullptr) return QS_FAMILY_NO_RESULT;
        *ppImage = pImage;
        return 0;
    });
}

QSDX_API void QsDx_CalcLaserZHeight(SQsDx3DPosition* pPoints, int nCount, double* pdMean, double* pdMinimum,
                                    double* pdMaximum)
{
    if (pdMean == nullptr && pdMinimum == nullptr && pdMaximum == nullptr) return;
    // Without points there is no mean to give: the caller's values stay as they are.
    if (pPoints == nullptr || nCount <= 0) return;
    double dMinimum = 10000000.0;
    double dMaximum = -9999999.0;
    double dSum = 0.0;
    for (int i = 0; i < nCount; ++i) {
        const double dZ = pPoints[i].point.z;
        dSum += dZ;
        if (dZ < dMinimum) dMinimum = dZ;
        if (dZ > dMaximum) dMaximum = dZ;
    }
    if (pdMean != nullptr) *pdMean = dSum / nCount;
    if (pdMinimum != nullptr) *pdMinimum = dMinimum;
    if (pdMaximum != nullptr) *pdMaximum = dMaximum;
}

} // extern "C"
