// The multi-device laser family: a laser-line tool over several sensors whose
// profiles are fused into one. The tool itself is the family's handle: the
// begin function hands it out, every other function takes it, and the end
// function releases it. Handed-out tools are listed here, so that a tool
// pointer that was never handed out or was ended is refused, never used.
#include "api/QsDxGuard.h"
#include "api/QsDxHandedTools.h"
#include "api/QsDxMulDevTools.h"

#include <list>
#include <vector>

#include "QsDxSDK.h"
#include "core/QsMulDevNotify.h"
#include "core/QsSDKAppHelper.h"
#include "core/QsTessilDetectSink.h"
#include "detect/QsDetectMultiDevLaser.h"

namespace {

constexpr int QS_NOT_INIT = -60000;
constexpr int QS_NULL_TOOL = -79980;
constexpr int QS_NULL_POINTER = -79993;
constexpr int QS_NULL_OUT = -79931;
constexpr int QS_NULL_CALLBACK = -79978;
constexpr int QS_BUSY = -79971;
constexpr int QS_NO_POOL = -89995;
constexpr int QS_NOT_CREATED = -89996;
constexpr int QS_NO_RESULT = -1;

CQsHandedTools<IQsDetectLaser>& Tools()
{
    static CQsHandedTools<IQsDetectLaser> s_tools;
    return s_tools;
}

/** The listed tool with a reference, or null. */
IQsDetectMultiDevLaser* LockTool(void* hTool)
{
    CQsAutoRelease<IQsDetectLaser> spLaser(Tools().Lock(hTool));
    auto* pTool = dynamic_cast<IQsDetectMultiDevLaser*>(spLaser.Get());
    QsSafeAddRef(pTool);
    return pTool;
}

/** The family's checks (-60000, then nNoTool for a null or unknown tool), then fnBody(tool). */
template <class TBody> int WithTool(void* hTool, TBody&& fnBody, int nNoTool = QS_NULL_TOOL)
{
    if (QsSDKAppHelper::GetApp() == nullptr) return QS_NOT_INIT;
    CQsAutoRelease<IQsDetectMultiDevLaser> spTool(LockTool(hTool));
    if (!spTool) return nNoTool;
    return fnBody(spTool.Get());
}

/** The bool queries: status 0, -60000 or -79980 written when pnStatus is given; false on failure. */
template <class TBody> bool QueryBool(void* hTool, int* pnStatus, TBody&& fnBody)
{
    bool bValue = false;
    const int nStatus = WithTool(hTool, [&](IQsDetectMultiDevLaser* p) {
        bValue = fnBody(p);
        return 0;
    });
    if (pnStatus != nullptr) *pnStatus = nStatus;
    return nStatus == 0 && bValue;
}

template <class TCallBack> CQsTessilDeviceSink* MakeSink(IQsDetectMultiDevLaser* pTool, TCallBack pfnCallBack, void* pUser,
                                                         IQsSurfacePool* pPool)
{
    SQsVideoResolution res{};
    pTool->GetResolution(res);
    return new CQsTessilDeviceSink(pfnCallBack, pUser, res, res, pPool);
}

template <class T> int CopyResult(void* hTool, bool b3D, T* pBuffer, int* pnCount)
{
    return WithTool(hTool, [&](IQsDetectMultiDevLaser* p) {
        if (pnCount == nullptr) return QS_NULL_POINTER;
        CQsAutoRelease<IQsDetectResult> spResult;
        if (!p->GetDetectResult(spResult.Receive()) || !spResult) return QS_NO_RESULT;
        auto* pLaser = dynamic_cast<IQsDetectLaserResult*>(spResult.Get());
        if (pLaser == nullptr) return QS_NO_RESULT;
        int nCount = 0;
        const void* pData = b3D ? pLaser->Get3DResult(QS_RESULT_3D_POSITION, nCount)
                                : pLaser->Get2DResult(QS_RESULT_3D_POSITION, nCount);
        QsSDKAppHelper::SafeCopyResult<T>(static_cast<const T*>(pData), nCount < 0 ? 0 : nCount, pBuffer, pnCount);
        return 0;
    });
}

} // namespace

IQsDetectMultiDevLaser* QsDxQueryMulDevTool(void* hTool)
{
    return LockTool(hTool);
}

extern "C" {

QSDX_API void* QsDx_BeginMultiDeviceDetectLaser(void** handles, int count, int* status)
{
    return QsDxGuardRet<void*>(__func__, nullptr, [&]() -> void* {
        if (QsSDKAppHelper::GetApp() == nullptr) {
            if (status != nullptr) *status = QS_NOT_INIT;
            return nullptr;
        }
        IQsDetectLaser* pTool = nullptr;
        const int nRet = handles != nullptr && count > 0
                             ? QsSDKAppHelper::CreateMultiLaserBriselTool(handles, count, &pTool)
                             : QS_NOT_CREATED;
        if (nRet != 0 || pTool == nullptr) {
            QsSafeRelease(&pTool);
            if (status != nullptr) *status = QS_NOT_CREATED;
            return nullptr;
        }
        Tools().Add(pTool);
        if (status != nullptr) *status = 0;
        return pTool;
    });
}

QSDX_API int QsDx_EndMultiDeviceDetectLaser(void** tool)
{
    return QsDxGuard(__func__, [&]() -> int {
        if (tool == nullptr) return -1;
        IQsDetectLaser* pTool = Tools().Remove(*tool);
        QsSafeRelease(&pTool);
        *tool = nullptr;
        return 0;
    });
}

QSDX_API int QsDx_IsMasterDev(void* tool, void* handle)
{
    return QsDxGuardRet<int>(__func__, 0, [&]() -> int {
        bool bMaster = false;
        WithTool(tool, [&](IQsDetectMultiDevLaser* p) {
            CQsAutoRelease<IQsDevice> spDevice;
            if (handle != nullptr && QsSDKAppHelper::QueryDevice(handle, spDevice.Receive())) {
                bMaster = p->IsMasterDev(spDevice.Get());
            }
            return 0;
        });
        return bMaster ? 1 : 0;
    });
}

QSDX_API int QsDx_SetMulDevLaserStandard(void* tool, const SQsDxROIRect* first, int firstCount,
                                         const SQsDxROIRect* second, int secondCount, double value)
{
    return QsDxGuard(__func__, [&]() -> int {
        return WithTool(tool, [&](IQsDetectMultiDevLaser* p) {
            if ((first == nullptr && firstCount > 0) || (second == nullptr && secondCount > 0)) return QS_NULL_POINTER;
            std::list<SQsDxROIRect> lstFirst, lstSecond;
            for (int i = 0; i < firstCount; ++i)
                lstFirst.push_back(first[i]);
            for (int i = 0; i < secondCount; ++i)
                lstSecond.push_back(second[i]);
            return p->SetLaserStandard(int(value), lstFirst, lstSecond);
        });
    });
}

QSDX_API int QsDx_ClearMulDevLaserStandard(void* tool)
{
    return QsDxGuard(__func__, [&]() { return WithTool(tool, [](IQsDetectMultiDevLaser* p) { return p->ClearLaserStandard(); }); });
}

QSDX_API int QsDx_SetMulDevLaserThres(void* tool, unsigned int threshold)
{
    return QsDxGuard(__func__, [&]() {
        return WithTool(tool, [&](IQsDetectMultiDevLaser* p) {
            return threshold > 255 ? -79960 : p->SetLaserThres(int(threshold));
        });
    });
}

QSDX_API int QsDx_ConfigMulDevLaserLineFilterHeight(void* tool, double height)
{
    return QsDxGuard(__func__, [&]() {
        return WithTool(tool, [&](IQsDetectMultiDevLaser* p) {
            double arrRange[2] = {-99999999999.0, height};
            return p->SetFilterRange(16, arrRange);
        });
    });
}

/* One double setting forwarded to the tool: the family's checks, then the tool's status. */
#define QS_MULDEV_DOUBLE_SETTER(Name, Operation)                                                                       \
    QSDX_API int Name(void* tool, double value)                                                                        \
    {                                                                                                                  \
        return QsDxGuard(__func__,                                                                                     \
                         [&]() { return WithTool(tool, [&](IQsDetectMultiDevLaser* p) { return p->Operation(value); }); }); \
    }

QS_MULDEV_DOUBLE_SETTER(QsDx_ConfigMulDevLaserLineMaxDeviation, SetMaxDeviation)
// The name of earlier releases, kept for the callers built against it.
QS_MULDEV_DOUBLE_SETTER(QsDx_ConfigMulDevLaserMaxDeviation, SetMaxDeviation)
QS_MULDEV_DOUBLE_SETTER(QsDx_ConfigMulDevLaserBeginOffsetValue, SetOffsetValue)
QS_MULDEV_DOUBLE_SETTER(QsDx_SetMulDevFixedStep, SetFixedStep)
QS_MULDEV_DOUBLE_SETTER(QsDx_ConfigMulDevLaserRollerRadius, SetRollerRadius)

QSDX_API int QsDx_SetMulDevPointCloudProcMode(void* tool, unsigned int mode)
{
    return QsDxGuard(__func__, [&]() {
        return WithTool(tool, [&](IQsDetectMultiDevLaser* p) {
            return p->SetPointCloudProcMode(static_cast<EQsPointCloudProcMode>(mode));
        });
    });
}

QSDX_API int QsDx_ConfigMulDevLaserObjRunSpeedValue(void* tool, unsigned int direction, double speed)
{
    return QsDxGuard(__func__, [&]() {
        return WithTool(tool, [&](IQsDetectMultiDevLaser* p) {
            p->SetRunDirection(static_cast<EQsObjRunDirect>(direction));
            return p->SetRunSpeedValue(speed);
        });
    });
}

QSDX_API int QsDx_GetMulDevLaserRollerRadius(void* tool, double* radius)
{
    return QsDxGuard(__func__, [&]() {
        return WithTool(tool, [&](IQsDetectMultiDevLaser* p) {
            if (radius == nullptr) return QS_NULL_POINTER;
            *radius = p->GetRollerRadius();
            return 0;
        });
    });
}

QSDX_API int QsDx_SetMulDevLaserEncoderResolution(void* tool, unsigned int resolution)
{
    return QsDxGuard(__func__, [&]() {
        return WithTool(tool, [&](IQsDetectMultiDevLaser* p) {
            p->SetEncoderResolution(resolution);
            return 0;
        });
    });
}

QSDX_API int QsDx_GetMulDevLaserEncoderResolution(void* tool, int* resolution)
{
    return QsDxGuard(__func__, [&]() {
        return WithTool(tool, [&](IQsDetectMultiDevLaser* p) {
            if (resolution == nullptr) return QS_NULL_POINTER;
            *resolution = int(p->GetEncoderResolution());
            return 0;
        });
    });
}

QSDX_API int QsDx_MulDevDetectLaser(void* tool)
{
    return QsDxGuard(__func__, [&]() { return WithTool(tool, [](IQsDetectMultiDevLaser* p) { return p->Detect(); }); });
}

QSDX_API int QsDx_SwitchMulDevExternTrigger(void* tool, unsigned int mode)
{
    return QsDxGuard(__func__, [&]() {
        return WithTool(tool, [&](IQsDetectMultiDevLaser* p) {
            p->SwitchExternTrigger(static_cast<EQsMultiDevWorkMode>(mode));
            return 0;
        });
    });
}

QSDX_API int QsDx_EnableMulDevCalcMatrix(void* tool, unsigned int on)
{
    return QsDxGuard(__func__, [&]() {
        return WithTool(tool, [&](IQsDetectMultiDevLaser* p) {
            p->EnableCalcMatrix(static_cast<unsigned char>(on));
            return 0;
        });
    });
}

QSDX_API int QsDx_EnableMulDevUseAllPoint(void* tool, unsigned int on)
{
    return QsDxGuard(__func__, [&]() {
        return WithTool(tool, [&](IQsDetectMultiDevLaser* p) {
            p->EnableUseAllPointData(static_cast<unsigned char>(on));
            return 0;
        });
    });
}

QSDX_API int QsDx_SetMulDevOverlayProcessType(void* tool, unsigned int type)
{
    return QsDxGuard(__func__, [&]() {
        return WithTool(tool, [&](IQsDetectMultiDevLaser* p) {
            p->SetOverlayProcessType(static_cast<EQsMulDevOverlayProcessType>(type));
            return 0;
        });
    });
}

QSDX_API int QsDx_GetMulDevOverlayProcessType(void* tool, int* type)
{
    return QsDxGuard(__func__, [&]() {
        return WithTool(tool, [&](IQsDetectMultiDevLaser* p) {
            if (type == nullptr) return QS_NULL_POINTER;
            *type = int(p->GetOverlayProcessType());
            return 0;
        });
    });
}

QSDX_API int QsDx_QueryMulDevParamRange(void* tool, unsigned int type, unsigned int* minimum, unsigned int* maximum)
{
    return QsDxGuard(__func__, [&]() {
        return WithTool(tool, [&](IQsDetectMultiDevLaser* p) {
            if (minimum == nullptr || maximum == nullptr) return QS_NULL_POINTER;
            p->QueryParamRange(static_cast<IQsOrdaneDevice::EQsDeviceParamType>(type), *minimum, *maximum);
            return 0;
        });
    });
}

QSDX_API int QsDx_UpdateMulDevCalibration(void* tool)
{
    return QsDxGuard(__func__, [&]() {
        return WithTool(tool, [](IQsDetectMultiDevLaser* p) {
            p->UpdateCalibrationData();
            return 0;
        });
    });
}

QSDX_API int QsDx_GetMulDevLaser2DResult(void* tool, SQsDx2DPosition* buffer, int* count)
{
    return QsDxGuard(__func__, [&]() { return CopyResult(tool, false, buffer, count); });
}

QSDX_API int QsDx_GetMulDevLaser3DResult(void* tool, SQsDx3DPosition* buffer, int* count)
{
    return QsDxGuard(__func__, [&]() { return CopyResult(tool, true, buffer, count); });
}

QSDX_API int QsDx_StartMulDeviceAutoDetect(void* tool, QsDxLaserResultCallBack callback, void* user)
{
    return QsDxGuard(__func__, [&]() {
        return WithTool(tool, [&](IQsDetectMultiDevLaser* p) {
            CQsAutoRelease<IQsSurfacePool> spPool;
            QsSDKAppHelper::GetApp()->QuerySurfacePool(spPool.Receive());
            CQsAutoRelease<CQsTessilDeviceSink> spSink(MakeSink(p, callback, user, spPool.Get()));
            p->RegisterResultSink(spSink.Get());
            p->SetLaserResultDataType(QS_RESULT_3D_POSITION);
            return p->EnableAutoDetect(true);
        });
    });
}

QSDX_API int QsDx_StartMulDeviceAutoDetectEx(void* tool, int dataType, QsDxLaserLineCallBack callback, void* user)
{
    return QsDxGuard(__func__, [&]() {
        return WithTool(tool, [&](IQsDetectMultiDevLaser* p) {
            if (callback == nullptr) return QS_NULL_CALLBACK;
            if (p->IsAutoDetecting()) return QS_BUSY;
            CQsAutoRelease<IQsSurfacePool> spPool;
            QsSDKAppHelper::GetApp()->QuerySurfacePool(spPool.Receive());
            if (!spPool) return QS_NO_POOL;
            CQsAutoRelease<CQsTessilDeviceSink> spSink(MakeSink(p, callback, user, spPool.Get()));
            spSink->SetResultType(static_cast<EQsResultDataType>(dataType));
            p->RegisterResultSink(spSink.Get());
            p->SetLaserResultDataType(static_cast<EQsResultDataType>(dataType));
            const int nStatus = p->EnableAutoDetect(true);
            if (nStatus != 0) p->UnRegisterResultSink();
            return nStatus;
        });
    });
}

QSDX_API int QsDx_StopMulDeviceAutoDetect(void* tool)
{
    return QsDxGuard(__func__, [&]() {
        return WithTool(tool, [](IQsDetectMultiDevLaser* p) {
            const int nStatus = p->EnableAutoDetect(false);
            // Inside the caller's callback the sink stays: the stop did not happen.
            if (nStatus != QS_BUSY) p->UnRegisterResultSink();
            return nStatus;
        });
    });
}

QSDX_API int QsDx_SetMulDevType(void* tool, unsigned int type)
{
    return QsDxGuard(__func__, [&]() {
        return WithTool(tool, [&](IQsDetectMultiDevLaser* p) { return p->SetMulDevType(static_cast<EQsMultiDevType>(type)); });
    });
}

QSDX_API int QsDx_GetMulDevType(void* tool, int* type)
{
    return QsDxGuard(__func__, [&]() {
        return WithTool(tool, [&](IQsDetectMultiDevLaser* p) {
            if (type == nullptr) return QS_NULL_OUT;
            *type = int(p->GetMulDevType());
            return 0;
        });
    });
}

QSDX_API int QsDx_SetMulStaticDevScanMode(void* tool, unsigned int mode)
{
    return QsDxGuard(__func__, [&]() {
        return WithTool(tool, [&](IQsDetectMultiDevLaser* p) {
            return p->SetMulStaticDevScanMode(static_cast<EQsMultiStaticDevScanMode>(mode));
        });
    });
}

QSDX_API int QsDx_GetMulStaticDevScanMode(void* tool, int* mode)
{
    return QsDxGuard(__func__, [&]() {
        return WithTool(tool, [&](IQsDetectMultiDevLaser* p) {
            if (mode == nullptr) return QS_NULL_OUT;
            *mode = int(p->GetMulStaticDevScanMode());
            return 0;
        });
    });
}

QSDX_API int QsDx_SetMulDevStatusNotify(void* tool, QsDxMulDevStatusCallBack callback, void* user)
{
    return QsDxGuard(__func__, [&]() {
        return WithTool(
            tool,
            [&](IQsDetectMultiDevLaser* p) {
                if (callback == nullptr) {
                    p->SetNotify(nullptr);
                    return 0;
                }
                CQsAutoRelease<IQsMulDevNotify> spNotify(new CQsMulDevNotify(callback, user));
                p->SetNotify(spNotify.Get());
                return 0;
            },
            -79995);
    });
}

QSDX_API int QsDx_IsMulDevSupportHighFrequenceFallingEdge(void* tool, int* status)
{
    return QsDxGuardRet<int>(__func__, 0, [&]() -> int {
        return QueryBool(tool, status, [](IQsDetectMultiDevLaser* p) { return p->IsSupportHighFrequenceFallingEdge(); })
                   ? 1
                   : 0;
    });
}

QSDX_API int QsDx_EnableMulDevPointCloudCache(void* tool, unsigned int on)
{
    return QsDxGuard(__func__, [&]() {
        return WithTool(tool, [&](IQsDetectMultiDevLaser* p) { return p->EnablePointCloudCache(static_cast<unsigned char>(on)); });
    });
}

QSDX_API int QsDx_IsEnableMulDevPointCloudCache(void* tool, int* status)
{
    return QsDxGuardRet<int>(__func__, 0, [&]() -> int {
        return QueryBool(tool, status, [](IQsDetectMultiDevLaser* p) { return p->IsEnablePointCloudCache() != 0; }) ? 1
                                                                                                                   : 0;
    });
}

QSDX_API int QsDx_RedoMulDevPointCloudFusion(void* tool, unsigned int count, void** handles,
                                            SQsDxDeviceFusionData* fusion, SQsLaserLineCacheData* out)
{
    return QsDxGuard(__func__, [&]() {
        return WithTool(tool, [&](IQsDetectMultiDevLaser* p) {
            if (out == nullptr) return -79979;
            if (count > 0 && (handles == nullptr || fusion == nullptr)) return QS_NULL_POINTER;
            std::vector<IQsDevice*> vecDevices(count, nullptr);
            for (unsigned int i = 0; i < count; ++i)
                QsSDKAppHelper::QueryDevice(handles[i], &vecDevices[i]);
            const int nStatus = p->RedoMulDevPointCloudFusion(count, vecDevices.data(), fusion, out);
            for (IQsDevice*& pDevice : vecDevices)
                QsSafeRelease(&pDevice);
            return nStatus;
        });
    });
}

QSDX_API int QsDx_ReleaseMulDevReFusionPointCloud(void* tool, SQsLaserLineCacheData* data)
{
    return QsDxGuard(__func__, [&]() -> int {
        CQsAutoRelease<IQsDetectMultiDevLaser> spTool(LockTool(tool));
        if (!spTool) return QS_NULL_TOOL;
        return spTool->ReleaseMulDevReFusionPointCloud(data);
    });
}

} // extern "C"
