// The grains family: begin and end the grain tool on a laser sensor's
// handle, configure it, take one-shot lines and run automatic detection with
// a result callback.
#include "api/QsDxDetectFamily.h"
#include "api/QsDxGuard.h"
#include "api/QsDxHostLineFamily.h"

#include "detect/QsTessilDetectGrain.h"

#include "QsDxSDK.h"

using QsDxFamily::QS_FAMILY_TOOL_NOT_BEGUN;

namespace {

constexpr unsigned int QS_GRAIN_TYPE = 14;

template <class TBody> int WithGrainTool(void* hDevice, TBody&& fnBody)
{
    return QsDxFamily::WithTool<IQsDetectGrain>(hDevice, QS_GRAIN_TYPE, QS_FAMILY_TOOL_NOT_BEGUN,
                                                std::forward<TBody>(fnBody));
}

/** The setters that look for the tool only (no initialisation or handle test first). */
template <class TBody> int WithGrainToolOnly(void* hDevice, TBody&& fnBody)
{
    CQsAutoRelease<IQsDetectGrain> spTool;
    const int nStatus = QsDxFamily::QueryTool<IQsDetectGrain>(hDevice, QS_GRAIN_TYPE, spTool, QS_FAMILY_TOOL_NOT_BEGUN);
    if (nStatus != 0) return nStatus;
    return fnBody(spTool.Get());
}

} // namespace

extern "C" {

QSDX_API int QsDx_BeginDetectGrains(void* hDevice)
{
    return QsDxGuard(__func__, [&]() -> int { return QsDxFamily::BeginTool(hDevice, QS_GRAIN_TYPE); });
}

QSDX_API void QsDx_EndDetectGrains(void* hDevice)
{
    QsDxGuardVoid(__func__, [&]() { QsDxFamily::EndTool(hDevice, QS_GRAIN_TYPE); });
}

QSDX_API int QsDx_DetectGrainLaser(void* hDevice)
{
    return QsDxGuard(__func__,
                     [&]() -> int { return WithGrainTool(hDevice, [](IQsDetectGrain* p) { return p->Detect(); }); });
}

QSDX_API int QsDx_GetGrainLaserResultPointCount(void* hDevice)
{
    return QsDxGuardRet<int>(__func__, 0, [&]() { return QsDxHostLine::PointCount(hDevice, QS_GRAIN_TYPE); });
}

QSDX_API int QsDx_GetGrainLaser2DResult(void* hDevice, SQsDx2DPosition* pPixels, int* pnCount)
{
    return QsDxGuard(__func__, [&]() { return QsDxHostLine::CopyPixels(hDevice, QS_GRAIN_TYPE, pPixels, pnCount); });
}

QSDX_API int QsDx_GetGrainLaser3DResult(void* hDevice, SQsDx3DPosition* pPoints, int* pnCount)
{
    return QsDxGuard(__func__, [&]() { return QsDxHostLine::CopyPoints(hDevice, QS_GRAIN_TYPE, pPoints, pnCount); });
}

QSDX_API int QsDx_GetGrainImageResult(void* hDevice, SQsDxImageData** ppLeft, SQsDxImageData** ppRight)
{
    return QsDxGuard(__func__, [&]() { return QsDxHostLine::HandOutImages(hDevice, QS_GRAIN_TYPE, ppLeft, ppRight); });
}

QSDX_API int QsDx_ConfigGrainsFilterHeight(void* hDevice, double dHeight)
{
    return QsDxGuard(__func__, [&]() -> int {
        return WithGrainTool(hDevice, [&](IQsDetectGrain* p) {
            p->SetGrainFilterHeight(dHeight);
            return 0;
        });
    });
}

QSDX_API int QsDx_ConfigGrainRunSpeed(void* hDevice, int nDirection, double dSpeed)
{
    return QsDxGuard(__func__, [&]() -> int {
        return WithGrainToolOnly(hDevice, [&](IQsDetectGrain* p) {
            return p->SetRunSpeedValue(static_cast<EQsObjRunDirect>(nDirection), dSpeed);
        });
    });
}

QSDX_API int QsDx_ConfigGrainValidCount(void* hDevice, int nCount)
{
    return QsDxGuard(__func__, [&]() -> int {
        return WithGrainToolOnly(hDevice,
                                 [&](IQsDetectGrain* p) { return p->SetValidCount(QsDxHostLine::NonNegative(nCount)); });
    });
}

QSDX_API int QsDx_ConfigGrainExcludeLineCount(void* hDevice, int nCount)
{
    return QsDxGuard(__func__, [&]() -> int {
        return WithGrainToolOnly(hDevice, [&](IQsDetectGrain* p) {
            p->SetExcludeLineCount(QsDxHostLine::NonNegative(nCount));
            return 0;
        });
    });
}

QSDX_API int QsDx_StartAutoDetectGrains(void* hDevice, int nFlip, QsDxGrainResultCallBack pfnCallBack, void* pUser)
{
    return QsDxGuard(__func__, [&]() -> int {
        return QsDxFamily::StartAutoDetect<IQsDetectGrain>(
            hDevice, QS_GRAIN_TYPE, QS_FAMILY_TOOL_NOT_BEGUN, pfnCallBack, pUser, QsDxFamily::SQsStartRule(),
            [&](CQsTessilDeviceSink*, IQsDetectGrain* pTool) { pTool->SetFlip(static_cast<unsigned int>(nFlip)); });
    });
}

QSDX_API int QsDx_StopAutoDetectGrains(void* hDevice)
{
    return QsDxGuard(__func__, [&]() -> int {
        return QsDxFamily::StopAutoDetect<IQsDetectGrain>(hDevice, QS_GRAIN_TYPE, QS_FAMILY_TOOL_NOT_BEGUN);
    });
}

} // extern "C"
