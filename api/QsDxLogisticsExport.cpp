// The logistics family: the logistics tool (detect type 22) of a handle.
#include "api/QsDxDetectFamily.h"
#include "api/QsDxGuard.h"

#include "QsMatrixUtils.h"
#include "detect/QsDetectLogistics.h"
#include "services/QsRGBCamera.h"

namespace {

using namespace QsDxFamily;

constexpr unsigned int QS_LOGISTICS_TYPE = 22;
constexpr int QS_NULL_POINTER = -79993;
constexpr int QS_NO_LOGISTICS_TOOL = -79980;

/** The common frame: the handle checks, the tool, fnBody(tool). */
template <class TBody> int WithLogistics(void* hDevice, TBody&& fnBody)
{
    return WithTool<IQsDetectLogistics>(hDevice, QS_LOGISTICS_TYPE, QS_FAMILY_TOOL_NOT_BEGUN,
                                        std::forward<TBody>(fnBody));
}

/** A getter: -79993 for a null pointer, checked after the handle and the tool. */
template <class T, class TGet> int GetFromTool(void* hDevice, T* pOut, TGet&& fnGet)
{
    return WithLogistics(hDevice, [&](IQsDetectLogistics* pTool) {
        if (pOut == nullptr) return QS_NULL_POINTER;
        return std::forward<TGet>(fnGet)(pTool, *pOut);
    });
}

/**
 * Registers a new logistics sink: working resolution of the handle; original
 * resolution of the colour camera when the device has one, else the working one.
 */
int RegisterLogisticsSink(void* hDevice, IQsDetectLogistics* pTool, QsDxLogisticsResultCallBack pfnCallBack,
                          void* pUser)
{
    CQsAutoRelease<IQsSurfacePool> spPool;
    QsSDKAppHelper::GetApp()->QuerySurfacePool(spPool.Receive());
    CQsAutoRelease<IQsOrdaneDevice> spDevice;
    if (!QsSDKAppHelper::ConvertDetectDevice<IQsOrdaneDevice>(hDevice, spDevice.Receive()) || !spDevice) {
        return QS_FAMILY_INVALID_HANDLE;
    }
    SQsVideoResolution resWork{};
    QsSDKAppHelper::GetDeviceResolution(hDevice, resWork);
    SQsVideoResolution resOriginal = resWork;
    CQsAutoRelease<IQsRGBCamera> spCamera;
    if (spDevice->QueryRGBCamera(spCamera.Receive()) && spCamera) spCamera->GetResolution(resOriginal);
    CQsAutoRelease<CQsTessilDeviceSink> spSink(
        new CQsTessilDeviceSink(pfnCallBack, pUser, resWork, resOriginal, spPool.Get()));
    pTool->RegisterResultSink(spSink.Get());
    return 0;
}

} // namespace

QSDX_API int QsDx_BeginDetectLogistics(void* handle)
{
    return QsDxGuard(__func__, [&]() -> int { return BeginTool(handle, QS_LOGISTICS_TYPE); });
}

QSDX_API void QsDx_EndDetectLogistics(void* handle)
{
    QsDxGuardVoid(__func__, [&]() {
        if (QsSDKAppHelper::GetApp() == nullptr) return;
        // A conveyor-angle calibration on another thread ends with the tool.
        CQsAutoRelease<IQsDetectLogistics> spTool;
        if (CheckHandle(handle) == 0 && QueryTool<IQsDetectLogistics>(handle, QS_LOGISTICS_TYPE, spTool, 0) == 0 &&
            spTool) {
            spTool->OnEnd();
        }
        EndTool(handle, QS_LOGISTICS_TYPE);
    });
}

QSDX_API int QsDx_SetLogisticsCalibAngleRange(void* handle, double from, double to)
{
    return QsDxGuard(__func__, [&]() -> int {
        return WithLogistics(handle, [&](IQsDetectLogistics* p) { return p->SetCalibAngleRange(from, to); });
    });
}

QSDX_API int QsDx_SetLogisticsCalibAngleStep(void* handle, double step)
{
    return QsDxGuard(__func__, [&]() -> int {
        return WithLogistics(handle, [&](IQsDetectLogistics* p) { return p->SetCalibAngleStep(step); });
    });
}

QSDX_API int QsDx_LogisticsCalibration(void* handle)
{
    return QsDxGuard(__func__,
                     [&]() -> int { return WithLogistics(handle, [](IQsDetectLogistics* p) { return p->Calibration(); }); });
}

QSDX_API int QsDx_LogisticsCalibrationEx(void* handle, QsDxLogisticsResultCallBack callback, void* user)
{
    return QsDxGuard(__func__, [&]() -> int {
        if (QsSDKAppHelper::GetApp() == nullptr) return QS_FAMILY_NOT_INIT;
        if (callback == nullptr) return QS_NULL_POINTER;
        return WithLogistics(handle, [&](IQsDetectLogistics* p) {
            const int nRet = RegisterLogisticsSink(handle, p, callback, user);
            if (nRet != 0) return nRet;
            return p->CalibrationEx();
        });
    });
}

QSDX_API int QsDx_LogisticsAbortCalibrationEx(void* handle)
{
    return QsDxGuard(__func__, [&]() -> int {
        return WithLogistics(handle, [](IQsDetectLogistics* p) { return p->AbortCalibration(); });
    });
}

QSDX_API int QsDx_ClearLogisticsCalibration(void* handle)
{
    return QsDxGuard(__func__, [&]() -> int {
        return WithLogistics(handle, [](IQsDetectLogistics* p) { return p->ClearCalibration(); });
    });
}

QSDX_API int QsDx_GetLogisticsBasePlaneHeight(void* handle, double* height)
{
    return QsDxGuard(__func__, [&]() -> int {
        return GetFromTool(handle, height, [](IQsDetectLogistics* p, double& d) { return p->GetBasePlaneHeight(d); });
    });
}

QSDX_API int QsDx_LogisticsIsCalibration(void* handle, unsigned char* calibrated)
{
    return QsDxGuard(__func__, [&]() -> int {
        return GetFromTool(handle, calibrated,
                           [](IQsDetectLogistics* p, unsigned char& b) { return p->IsCalibration(&b); });
    });
}

#define QS_LOGISTICS_SETTER(NAME, TYPE, OP)                                                                        \
    QSDX_API int NAME(void* handle, TYPE value)                                                                    \
    {                                                                                                              \
        return QsDxGuard(__func__,                                                                                 \
                         [&]() -> int { return WithLogistics(handle, [&](IQsDetectLogistics* p) { return p->OP(value); }); }); \
    }
#define QS_LOGISTICS_GETTER(NAME, TYPE, OP)                                                                        \
    QSDX_API int NAME(void* handle, TYPE* value)                                                                   \
    {                                                                                                              \
        return QsDxGuard(__func__, [&]() -> int {                                                                  \
            return GetFromTool(handle, value, [](IQsDetectLogistics* p, TYPE& v) { return p->OP(v); });             \
        });                                                                                                        \
    }

QS_LOGISTICS_SETTER(QsDx_SetLogisticsFilterHeight, double, SetFilterHeight)
QSDX_API int QsDx_GetLogisticsFilterHeight(void* handle, double* height)
{
    return QsDxGuard(__func__, [&]() -> int {
        return GetFromTool(handle, height, [](IQsDetectLogistics* p, double& d) { return p->GetFilterHeight(&d); });
    });
}
QS_LOGISTICS_SETTER(QsDx_ResetLogisticsBeginOffsetValue, double, ResetOffsetValue)
QS_LOGISTICS_SETTER(QsDx_AutoStopForMaxScanBlockLen, double, AutoStopSignalForMaxScanBlockLen)
QS_LOGISTICS_GETTER(QsDx_GetAutoStopForMaxScanBlockLen, double, GetAutoStopSignalForMaxScanBlockLen)
QS_LOGISTICS_SETTER(QsDx_AutoResetForXTotleLength, double, AutoResetForXTotleLength)
QS_LOGISTICS_GETTER(QsDx_GetAutoResetForXTotleLength, double, GetAutoResetForXTotleLength)
QS_LOGISTICS_SETTER(QsDx_AutoResetForObjectInterval, double, AutoResetForObjectDiff)
QS_LOGISTICS_GETTER(QsDx_GetAutoResetForObjectInterval, double, GetAutoResetForObjectDiff)
QS_LOGISTICS_SETTER(QsDx_AutoResetForObjectTimeOut, double, AutoResetForObjectTimeOut)
QS_LOGISTICS_GETTER(QsDx_GetAutoResetForObjectTimeOut, double, GetAutoResetForObjectTimeOut)
QS_LOGISTICS_SETTER(QsDx_SetLogisticsYDelta, double, SetYOffset)
QS_LOGISTICS_GETTER(QsDx_GetLogisticsYDelta, double, GetYOffset)
QS_LOGISTICS_SETTER(QsDx_SetLogisticsObjMinPoint, unsigned int, ObjMinPoint)
QS_LOGISTICS_GETTER(QsDx_GetLogisticsObjMinPoint, unsigned int, GetObjMinPoint)
QS_LOGISTICS_SETTER(QsDx_SetLogisticsSplitObjDeltaHeight, unsigned int, SplitObjDeltaHeight)
QS_LOGISTICS_GETTER(QsDx_GetLogisticsSplitObjDeltaHeight, unsigned int, GetSplitObjDeltaHeight)
QS_LOGISTICS_SETTER(QsDx_SetLogisticsScanDelay, unsigned int, ScanDelay)
QS_LOGISTICS_GETTER(QsDx_GetLogisticsScanDelay, unsigned int, GetScanDelay)
QS_LOGISTICS_SETTER(QsDx_SetLogisticsScanMaxLine, unsigned int, ScanMaxLine)
QS_LOGISTICS_GETTER(QsDx_GetLogisticsScanMaxLine, unsigned int, GetScanMaxLine)
QS_LOGISTICS_SETTER(QsDx_SetLogisticsSpeed, double, SetSpeed)
QSDX_API int QsDx_GetLogisticsSpeed(void* handle, double* speed)
{
    return QsDxGuard(__func__, [&]() -> int {
        return GetFromTool(handle, speed, [](IQsDetectLogistics* p, double& d) { return p->GetSpeed(&d); });
    });
}
QSDX_API int QsDx_SetLogisticsRunMode(void* handle, int mode)
{
    return QsDxGuard(__func__, [&]() -> int {
        return WithLogistics(handle,
                             [&](IQsDetectLogistics* p) { return p->SetRunMode(static_cast<EQsLogisticsRunMode>(mode)); });
    });
}
QSDX_API int QsDx_GetLogisticsRunMode(void* handle, int* mode)
{
    return QsDxGuard(__func__, [&]() -> int {
        return GetFromTool(handle, mode, [](IQsDetectLogistics* p, int& n) {
            EQsLogisticsRunMode eMode = QS_LOGISTICS_RUN_BY_SIGNAL;
            const int nRet = p->GetRunMode(&eMode);
            if (nRet == 0) n = static_cast<int>(eMode);
            return nRet;
        });
    });
}
QS_LOGISTICS_SETTER(QsDx_LogisticsGenRunSignal, unsigned char, GenRunSignal)
QS_LOGISTICS_SETTER(QsDx_SetLogisticsEncodeDistance, float, SetDistancePerEncode)
QS_LOGISTICS_GETTER(QsDx_GetLogisticsEncodeDistance, float, GetDistancePerEncode)
QS_LOGISTICS_SETTER(QsDx_SetLogisticsPackageSyncType, unsigned int, SetPackageSyncType)
QS_LOGISTICS_GETTER(QsDx_GetLogisticsPackageSyncType, unsigned int, GetPackageSyncType)
QS_LOGISTICS_SETTER(QsDx_EnableLogisticsOutputClipImageMode, unsigned int, ClipObjImage)
QS_LOGISTICS_SETTER(QsDx_SetLogisticsDetectDataType, unsigned int, SetDetectDataType)

QSDX_API int QsDx_StartLogisticsAutoDetect(void* handle, QsDxLogisticsResultCallBack callback, void* user)
{
    return QsDxGuard(__func__, [&]() -> int {
        const int nCheck = CheckHandle(handle);
        if (nCheck != 0) return nCheck;
        if (callback == nullptr) return QS_FAMILY_NULL_CALLBACK;
        CQsAutoRelease<IQsDetectLogistics> spTool;
        const int nQuery = QueryTool<IQsDetectLogistics>(handle, QS_LOGISTICS_TYPE, spTool, QS_FAMILY_TOOL_NOT_BEGUN);
        if (nQuery != 0) return nQuery;
        if (spTool->IsAutoDetecting()) return QS_FAMILY_BUSY;
        const int nSink = RegisterLogisticsSink(handle, spTool.Get(), callback, user);
        if (nSink != 0) return nSink;
        const int nStatus = spTool->EnableAutoDetect(true);
        if (nStatus != 0) spTool->UnRegisterResultSink();
        return nStatus;
    });
}

QSDX_API int QsDx_StopLogisticsAutoDetect(void* handle)
{
    return QsDxGuard(__func__,
                     [&]() -> int { return StopAutoDetect<IQsDetect>(handle, QS_LOGISTICS_TYPE, QS_FAMILY_TOOL_NOT_BEGUN); });
}

QSDX_API SQsDxROIRect QsDx_GetLogisticsRectFromPoints(void* handle, SQsDx3DPoint* points, int count, int* status,
                                                      double offset)
{
    const SQsDxROIRect rectZero{0, 0, 0, 0};
    return QsDxGuardRet<SQsDxROIRect>(__func__, rectZero, [&]() -> SQsDxROIRect {
        int nStatus = 0;
        SQsDxROIRect rect = rectZero;
        CQsAutoRelease<IQsOrdaneDevice> spDevice;
        CQsAutoRelease<IQsDetectLogistics> spTool;
        if (!IsKnownHandle(handle) ||
            !QsSDKAppHelper::ConvertDetectDevice<IQsOrdaneDevice>(handle, spDevice.Receive()) || !spDevice) {
            nStatus = QS_FAMILY_INVALID_HANDLE;
        } else if (QueryTool<IQsDetectLogistics>(handle, QS_LOGISTICS_TYPE, spTool, QS_NO_LOGISTICS_TOOL) != 0) {
            nStatus = QS_NO_LOGISTICS_TOOL;
        } else if (points == nullptr || count < 1) {
            nStatus = QS_NULL_POINTER;
        } else {
            double arrInverse[4][4];
            double arrQ[16];
            float fTu = 0.0f;
            float fTv = 0.0f;
            float fTk = 0.0f;
            unsigned int nA = 0;
            unsigned int nB = 0;
            spTool->QueryCalibMatrix(arrInverse, 1);
            spTool->QueryRGBInfo(arrQ, fTu, fTv, fTk);
            const unsigned char* pMap = spTool->QueryColorMap(nA, nB);
            int arrR[4] = {0, 0, 0, 0};
            QsMatrixUtils::GetRectFromPoints(&points[0].x, count, offset, &arrInverse[0][0], arrQ, fTu, fTv, pMap, nA,
                                             nB, true, arrR);
            rect = SQsDxROIRect{arrR[0], arrR[0] + arrR[1], arrR[2], arrR[2] + arrR[3]};
        }
        if (status != nullptr) *status = nStatus;
        return rect;
    });
}
