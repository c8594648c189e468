// Settings of the laser-line tool bound to a handle: threshold, laser
// standard, capture distance, point-cloud cache, point filters, scan offsets
// (speed, direction, roller, encoder, fixed step), intervals and line groups.
#include "api/QsDxDetectFamily.h"
#include "api/QsDxGuard.h"

#include <list>

#include "detect/QsDetectLaser.h"
#include "detect/QsDetectLaserResult.h"

#include "QsDxSDK.h"

namespace {

constexpr unsigned int QS_LASER_TYPE = 0;
constexpr int QS_TOOL_NULL_OUT = -59985;
constexpr int QS_THRES_NULL_OUT = -79993;
constexpr int QS_THRES_NOT_SET = -79961;
constexpr int QS_HEIGHT_NULL_OUT = -79931;
constexpr int QS_BAD_LIST = -79993;
constexpr int QS_OUT_OF_WORK_RANGE = -79993;
constexpr unsigned int QS_FILTER_Z_KEEP = 16;
constexpr unsigned int QS_FILTER_Z_CUT = 32;
constexpr double QS_FILTER_LOWEST = -99999999999.0;

/** The frame: checks, the laser-line tool (-89995 when none is begun), fnBody(tool). */
template <class TBody> int WithLaserTool(const char* pszFunc, void* hDevice, TBody&& fnBody) noexcept
{
    return QsDxGuard(pszFunc, [&]() -> int {
        return QsDxFamily::WithTool<IQsDetectLaser>(hDevice, QS_LASER_TYPE, QsDxFamily::QS_FAMILY_TOOL_NOT_BEGUN,
                                                    std::forward<TBody>(fnBody));
    });
}

/** The frame of a getter: the SDK, the handle, then -59985 for a null out pointer, then the tool and fnBody(tool). */
template <class TOut, class TBody>
int WithLaserToolOut(const char* pszFunc, void* hDevice, const TOut* pOut, TBody&& fnBody) noexcept
{
    return QsDxGuard(pszFunc, [&]() -> int {
        const int nCheck = QsDxFamily::CheckHandle(hDevice);
        if (nCheck != 0) return nCheck;
        if (pOut == nullptr) return QS_TOOL_NULL_OUT;
        return QsDxFamily::WithTool<IQsDetectLaser>(hDevice, QS_LASER_TYPE, QsDxFamily::QS_FAMILY_TOOL_NOT_BEGUN,
                                                    std::forward<TBody>(fnBody));
    });
}

/** A getter: the frame above, then the value read from the tool; 0. */
template <class TOut, class TRead>
int GetFromTool(const char* pszFunc, void* hDevice, TOut* pOut, TRead&& fnRead) noexcept
{
    return WithLaserToolOut(pszFunc, hDevice, pOut, [&](IQsDetectLaser* pTool) {
        *pOut = static_cast<TOut>(fnRead(pTool));
        return 0;
    });
}

/** A boolean query: the value, the status (0, -60000, -79995, -89995) through pnStatus. */
template <class TStatus, class TRead>
bool QueryTool(const char* pszFunc, void* hDevice, TStatus* pnStatus, TRead&& fnRead) noexcept
{
    bool bValue = false;
    const int nStatus = WithLaserTool(pszFunc, hDevice, [&](IQsDetectLaser* pTool) {
        bValue = fnRead(pTool);
        return 0;
    });
    if (nStatus != 0) bValue = false;
    if (pnStatus != nullptr) *pnStatus = static_cast<TStatus>(nStatus);
    return bValue;
}

/** The Z filter the height applies to: the cutting one once the tool has a reference line. */
unsigned int HeightFilter(IQsDetectLaser* pTool)
{
    return pTool->IsCalibration() ? QS_FILTER_Z_CUT : QS_FILTER_Z_KEEP;
}

/** After a change of the laser standard the range moves to the filter that now applies. */
int SwapFilterRange(IQsDetectLaser* pTool, unsigned int nFrom, unsigned int nTo, int nStatus)
{
    if (nStatus != 0 || !pTool->IsEnableFilter(nFrom)) return nStatus;
    double arrRange[2] = {0.0, 0.0};
    pTool->GetFilterRange(nFrom, arrRange);
    return pTool->SetFilterRange(nTo, arrRange);
}

} // namespace

extern "C" {

// ---- threshold, standard, capture distance, point-cloud cache ----

QSDX_API int QsDx_SetLaserThres(void* hDevice, int nThreshold)
{
    return WithLaserTool(__func__, hDevice, [&](IQsDetectLaser* pTool) { return pTool->SetLaserThres(nThreshold); });
}

QSDX_API int QsDx_GetLaserThres(void* hDevice, int* pnThreshold)
{
    return QsDxGuard(__func__, [&]() -> int {
        const int nCheck = QsDxFamily::CheckHandle(hDevice);
        if (nCheck != 0) return nCheck;
        if (pnThreshold == nullptr) return QS_THRES_NULL_OUT;
        return WithLaserTool(__func__, hDevice, [&](IQsDetectLaser* pTool) {
            const int nValue = pTool->GetLaserThres();
            if (nValue == -1) return QS_THRES_NOT_SET;
            *pnThreshold = nValue;
            return 0;
        });
    });
}

QSDX_API int QsDx_SetLaserStandard(void* hDevice, double dStandard, const SQsDxROIRect* pLeft, int nLeftCount,
                                   const SQsDxROIRect* pRight, int nRightCount)
{
    return QsDxGuard(__func__, [&]() -> int {
        const int nCheck = QsDxFamily::CheckHandle(hDevice);
        if (nCheck != 0) return nCheck;
        if (pLeft == nullptr || pRight == nullptr || nLeftCount <= 0 || nRightCount <= 0) return QS_BAD_LIST;
        return WithLaserTool(__func__, hDevice, [&](IQsDetectLaser* pTool) {
            const std::list<SQsDxROIRect> lstLeft(pLeft, pLeft + nLeftCount);
            const std::list<SQsDxROIRect> lstRight(pRight, pRight + nRightCount);
            const int nStatus = pTool->SetLaserStandard(static_cast<int>(dStandard), lstLeft, lstRight);
            return SwapFilterRange(pTool, QS_FILTER_Z_CUT, QS_FILTER_Z_KEEP, nStatus);
        });
    });
}

QSDX_API int QsDx_ClearLaserStandard(void* hDevice)
{
    return WithLaserTool(__func__, hDevice, [](IQsDetectLaser* pTool) {
        return SwapFilterRange(pTool, QS_FILTER_Z_KEEP, QS_FILTER_Z_CUT, pTool->ClearLaserStandard());
    });
}

QSDX_API bool QsDx_LaserIsCalibration(void* hDevice, int* pnStatus)
{
    return QueryTool(__func__, hDevice, pnStatus, [](IQsDetectLaser* pTool) { return pTool->IsCalibration(); });
}

QSDX_API int QsDx_SetLaserCaptureDistance(void* hDevice, double dDistance)
{
    return WithLaserTool(__func__, hDevice, [&](IQsDetectLaser* pTool) {
        pTool->SetCaptureDistance(dDistance);
        return 0;
    });
}

QSDX_API int QsDx_GetLaserCaptureDistance(void* hDevice, double* pdDistance)
{
    return WithLaserToolOut(__func__, hDevice, pdDistance, [&](IQsDetectLaser* pTool) {
        int nStatus = 0;
        const double dValue = pTool->GetCaptureDistance(&nStatus);
        if (nStatus == 0) *pdDistance = dValue;
        return nStatus;
    });
}

QSDX_API int QsDx_EnablePointCloudCache(void* hDevice, int nOn)
{
    return WithLaserTool(__func__, hDevice, [&](IQsDetectLaser* pTool) {
        pTool->EnablePointCloudCache(static_cast<unsigned char>(nOn & 0xFF));
        return 0;
    });
}

QSDX_API bool QsDx_IsEnablePointCloudCache(void* hDevice, unsigned int* pnStatus)
{
    return QueryTool(__func__, hDevice, pnStatus,
                     [](IQsDetectLaser* pTool) { return pTool->IsEnablePointCloudCache() != 0; });
}

QSDX_API int QsDx_GetCached3DPointBy2DPos(void* hDevice, SQsDx2DPoint pixel, SQsDx3DPoint* pPoint)
{
    return WithLaserToolOut(__func__, hDevice, pPoint,
                            [&](IQsDetectLaser* pTool) { return pTool->GetCached3DPointBy2DPos(pixel, pPoint); });
}

QSDX_API int QsDx_SetKeepFrontPoint(void* hDevice, int nKeep)
{
    return WithLaserTool(__func__, hDevice, [&](IQsDetectLaser* pTool) {
        pTool->SetKeepFrontPoint(static_cast<unsigned char>(nKeep & 0xFF));
        return 0;
    });
}

QSDX_API int QsDx_GetKeepFrontPoint(void* hDevice, unsigned char* pbyKeep)
{
    return GetFromTool(__func__, hDevice, pbyKeep, [](IQsDetectLaser* pTool) { return pTool->IsKeepFrontPoint(); });
}

QSDX_API int QsDx_GetLaser2DFResult(void* hDevice, SQsDx2DPositionF* pPixels, int* pnCount)
{
    return QsDxGuard(__func__, [&]() -> int {
        CQsAutoRelease<IQsDetectLaserResult> spResult;
        if (!QsDxFamily::QueryResult<IQsDetectLaserResult>(hDevice, QS_LASER_TYPE, spResult)) {
            return QsDxFamily::QS_FAMILY_NO_RESULT;
        }
        int nCount = 0;
        const auto* pSource =
            static_cast<const SQsDx2DPositionF*>(spResult->Get2DResult(QS_RESULT_3D_POSITIONF, nCount));
        QsDxFamily::CopyOut(pSource, pSource != nullptr ? nCount : 0, pPixels, pnCount);
        return 0;
    });
}

// ---- point filters ----

QSDX_API int QsDx_ConfigLaserLineFilterHeight(void* hDevice, double dHeight)
{
    return WithLaserTool(__func__, hDevice, [&](IQsDetectLaser* pTool) {
        double arrRange[2] = {QS_FILTER_LOWEST, dHeight};
        return pTool->SetFilterRange(HeightFilter(pTool), arrRange);
    });
}

QSDX_API int QsDx_GetLaserLineFilterHeight(void* hDevice, double* pdHeight)
{
    return QsDxGuard(__func__, [&]() -> int {
        const int nCheck = QsDxFamily::CheckHandle(hDevice);
        if (nCheck != 0) return nCheck;
        if (pdHeight == nullptr) return QS_HEIGHT_NULL_OUT;
        return WithLaserTool(__func__, hDevice, [&](IQsDetectLaser* pTool) {
            double arrRange[2] = {0.0, 0.0};
            const int nRet = pTool->GetFilterRange(HeightFilter(pTool), arrRange);
            if (nRet == 0) *pdHeight = arrRange[1];
            return nRet;
        });
    });
}

QSDX_API int QsDx_SetLaserLineFilterRange(void* hDevice, int nFilter, double* pRange)
{
    return WithLaserTool(__func__, hDevice, [&](IQsDetectLaser* pTool) {
        if (pRange == nullptr) return QS_BAD_LIST;
        if (static_cast<unsigned int>(nFilter) == QS_FILTER_Z_KEEP) {
            CQsAutoRelease<IQsOrdaneDevice> spDevice;
            if (!QsSDKAppHelper::ConvertDetectDevice<IQsOrdaneDevice>(hDevice, spDevice.Receive()) || !spDevice) {
                return QsDxFamily::QS_FAMILY_INVALID_HANDLE;
            }
            double dMin = 0.0;
            double dMax = 0.0;
            spDevice->GetMaxWorkRange(dMin, dMax);
            if (dMin > 1e-4 && dMax > 1e-4 && (pRange[0] < dMin || pRange[1] > dMax)) return QS_OUT_OF_WORK_RANGE;
        }
        return pTool->SetFilterRange(static_cast<unsigned int>(nFilter), pRange);
    });
}

QSDX_API int QsDx_GetLaserLineFilterRange(void* hDevice, int nFilter, double* pRange)
{
    return WithLaserTool(__func__, hDevice, [&](IQsDetectLaser* pTool) {
        if (pRange == nullptr) return QS_TOOL_NULL_OUT;
        return pTool->GetFilterRange(static_cast<unsigned int>(nFilter), pRange);
    });
}

QSDX_API int QsDx_EnableLaserLineFilter(void* hDevice, int nFilter, int nOn)
{
    return WithLaserTool(__func__, hDevice, [&](IQsDetectLaser* pTool) {
        pTool->EnableFilter(static_cast<unsigned int>(nFilter), static_cast<unsigned char>(nOn & 0xFF));
        return 0;
    });
}

QSDX_API bool QsDx_IsEnableLaserLineFilter(void* hDevice, int nFilter, int* pnStatus)
{
    return QueryTool(__func__, hDevice, pnStatus,
                     [&](IQsDetectLaser* pTool) { return pTool->IsEnableFilter(static_cast<unsigned int>(nFilter)); });
}

QSDX_API int QsDx_EnableLaserLineFilterHeight(void* hDevice, int nOn)
{
    return QsDx_EnableLaserLineFilter(hDevice, static_cast<int>(QS_FILTER_Z_KEEP), nOn);
}

QSDX_API bool QsDx_IsEnableLaserLineFilterHeight(void* hDevice, int* pnStatus)
{
    return QsDx_IsEnableLaserLineFilter(hDevice, static_cast<int>(QS_FILTER_Z_KEEP), pnStatus);
}

QSDX_API int QsDx_ConfigLaserLineMaxDeviation(void* hDevice, double dDeviation)
{
    return WithLaserTool(__func__, hDevice, [&](IQsDetectLaser* pTool) { return pTool->SetMaxDeviation(dDeviation); });
}

// ---- scan offsets ----

QSDX_API int QsDx_ConfigLaserBeginOffsetValue(void* hDevice, double dOffset)
{
    return WithLaserTool(__func__, hDevice, [&](IQsDetectLaser* pTool) { return pTool->SetOffsetValue(dOffset); });
}

QSDX_API int QsDx_ConfigLaserObjRunSpeedValue(void* hDevice, double dSpeed)
{
    return WithLaserTool(__func__, hDevice, [&](IQsDetectLaser* pTool) { return pTool->SetRunSpeedValue(dSpeed); });
}

QSDX_API int QsDx_GetLaserObjRunSpeedValue(void* hDevice, double* pdSpeed)
{
    return GetFromTool(__func__, hDevice, pdSpeed, [](IQsDetectLaser* pTool) { return pTool->GetRunSpeedValue(); });
}

QSDX_API int QsDx_ConfigLaserRollerRadius(void* hDevice, double dRadius)
{
    return WithLaserTool(__func__, hDevice, [&](IQsDetectLaser* pTool) { return pTool->SetRollerRadius(dRadius); });
}

QSDX_API int QsDx_GetLaserRollerRadius(void* hDevice, double* pdRadius)
{
    return GetFromTool(__func__, hDevice, pdRadius, [](IQsDetectLaser* pTool) { return pTool->GetRollerRadius(); });
}

QSDX_API int QsDx_SetPointCloudProcMode(void* hDevice, int nMode)
{
    return WithLaserTool(__func__, hDevice, [&](IQsDetectLaser* pTool) {
        return pTool->SetPointCloudProcMode(static_cast<EQsPointCloudProcMode>(nMode));
    });
}

QSDX_API int QsDx_GetPointCloudProcMode(void* hDevice, int* pnMode)
{
    return GetFromTool(__func__, hDevice, pnMode,
                       [](IQsDetectLaser* pTool) { return static_cast<int>(pTool->GetPointCloudProcMode()); });
}

QSDX_API int QsDx_SetLaserObjRunDirection(void* hDevice, int nDirection)
{
    return WithLaserTool(__func__, hDevice, [&](IQsDetectLaser* pTool) {
        pTool->SetRunDirection(static_cast<EQsObjRunDirect>(nDirection));
        return 0;
    });
}

QSDX_API int QsDx_GetLaserObjRunDirection(void* hDevice, int* pnDirection)
{
    return GetFromTool(__func__, hDevice, pnDirection,
                       [](IQsDetectLaser* pTool) { return static_cast<int>(pTool->GetRunDirection()); });
}

QSDX_API int QsDx_SetLaserLineFixedStep(void* hDevice, double dStep)
{
    return WithLaserTool(__func__, hDevice, [&](IQsDetectLaser* pTool) { return pTool->SetFixedStep(dStep); });
}

QSDX_API int QsDx_GetLaserLineFixedStep(void* hDevice, double* pdStep)
{
    return GetFromTool(__func__, hDevice, pdStep, [](IQsDetectLaser* pTool) { return pTool->GetFixedStep(); });
}

QSDX_API int QsDx_SetLaserEncoderParamType(void* hDevice, int nType)
{
    return WithLaserTool(__func__, hDevice, [&](IQsDetectLaser* pTool) {
        pTool->SetEncodeParamType(static_cast<EQsEncodeParamType>(nType));
        return 0;
    });
}

QSDX_API int QsDx_GetLaserEncoderParamType(void* hDevice, int* pnType)
{
    return GetFromTool(__func__, hDevice, pnType,
                       [](IQsDetectLaser* pTool) { return static_cast<int>(pTool->GetEncodeParamType()); });
}

QSDX_API int QsDx_SetLaserEncoderResolution(void* hDevice, int nResolution)
{
    return WithLaserTool(__func__, hDevice, [&](IQsDetectLaser* pTool) {
        pTool->SetEncoderResolution(static_cast<unsigned int>(nResolution));
        return 0;
    });
}

QSDX_API int QsDx_GetLaserEncoderResolution(void* hDevice, int* pnResolution)
{
    return GetFromTool(__func__, hDevice, pnResolution,
                       [](IQsDetectLaser* pTool) { return static_cast<int>(pTool->GetEncoderResolution()); });
}

QSDX_API int QsDx_SetLaserEncoderDistancePerPulse(void* hDevice, double dDistance)
{
    return WithLaserTool(__func__, hDevice, [&](IQsDetectLaser* pTool) {
        pTool->SetEncoderDistancePerPulse(dDistance);
        return 0;
    });
}

QSDX_API int QsDx_GetLaserEncoderDistancePerPulse(void* hDevice, double* pdDistance)
{
    return GetFromTool(__func__, hDevice, pdDistance,
                       [](IQsDetectLaser* pTool) { return pTool->GetEncoderDistancePerPulse(); });
}

QSDX_API int QsDx_SetLaserCaptureInterval(void* hDevice, int nInterval)
{
    return WithLaserTool(__func__, hDevice, [&](IQsDetectLaser* pTool) {
        pTool->SetCaptureInterval(static_cast<unsigned int>(nInterval));
        return 0;
    });
}

QSDX_API int QsDx_GetLaserCaptureInterval(void* hDevice, int* pnInterval)
{
    return GetFromTool(__func__, hDevice, pnInterval,
                       [](IQsDetectLaser* pTool) { return static_cast<int>(pTool->GetCaptureInterval()); });
}

QSDX_API int QsDx_EnableFillLaserPoint(void* hDevice, int nOn)
{
    return WithLaserTool(__func__, hDevice, [&](IQsDetectLaser* pTool) {
        pTool->EnableFillPoint(static_cast<unsigned char>(nOn & 0xFF));
        return 0;
    });
}

QSDX_API int QsDx_IsEnableFillLaserPoint(void* hDevice, unsigned char* pbyOn)
{
    return GetFromTool(__func__, hDevice, pbyOn, [](IQsDetectLaser* pTool) { return pTool->IsEnableFillPoint(); });
}

QSDX_API int QsDx_SetOutputLaserLinesEachTime(void* hDevice, int nLines)
{
    return WithLaserTool(__func__, hDevice, [&](IQsDetectLaser* pTool) {
        return pTool->SetOutputLaserLineNumber(static_cast<unsigned int>(nLines));
    });
}

QSDX_API int QsDx_GetOutputLaserLinesEachTime(void* hDevice, int* pnLines)
{
    return GetFromTool(__func__, hDevice, pnLines,
                       [](IQsDetectLaser* pTool) { return static_cast<int>(pTool->GetOutputLaserLineNumber()); });
}

} // extern "C"
