// The divided-rebar family: the tool of slot 23, the sensor's division
// settings, the offset reset and automatic detection with the block callback.
#include "api/QsDxDetectFamily.h"
#include "api/QsDxGuard.h"

#include "detect/QsDetectDivRebar.h"

#include "QsDxSDK.h"

using QsDxFamily::QS_FAMILY_TOOL_NOT_BEGUN;

namespace {

constexpr unsigned int QS_DIVREBAR_TYPE = 23;
constexpr int QS_DIVREBAR_NULL_VALUE = -79931;
constexpr int QS_DIVREBAR_NULL_RANGE = -79993;

template <class TBody> int WithDivRebar(const char* pszFunc, void* hDevice, TBody&& fnBody)
{
    return QsDxGuard(pszFunc, [&]() -> int {
        return QsDxFamily::WithTool<IQsDetectDivRebar>(hDevice, QS_DIVREBAR_TYPE, QS_FAMILY_TOOL_NOT_BEGUN, fnBody);
    });
}

int ResetBeginOffset(const char* pszFunc, void* hDevice, double dOffset)
{
    return WithDivRebar(pszFunc, hDevice, [&](IQsDetectDivRebar* p) { return p->ResetOffsetValue(dOffset); });
}

} // namespace

/* The type-encoded symbol of older C++ callers (declared in the header's C++ section). */
QSDX_API int QsDx_ResetDivRebarBeginOffsetValueCxx(void* hDevice, double dOffset)
{
    return ResetBeginOffset(__func__, hDevice, dOffset);
}

extern "C" {

QSDX_API int QsDx_BeginDetectDivRebar(void* hDevice)
{
    return QsDxGuard(__func__, [&]() -> int { return QsDxFamily::BeginTool(hDevice, QS_DIVREBAR_TYPE); });
}

QSDX_API void QsDx_EndDetectDivRebar(void* hDevice)
{
    QsDxGuardVoid(__func__, [&]() { QsDxFamily::EndTool(hDevice, QS_DIVREBAR_TYPE); });
}

QSDX_API int QsDx_SetDivRebarFilterZRange(void* hDevice, float fMin, float fMax)
{
    return WithDivRebar(__func__, hDevice, [&](IQsDetectDivRebar* p) { return p->SetFilterZRange(fMin, fMax); });
}

QSDX_API int QsDx_GetDivRebarFilterZRange(void* hDevice, float* pfMin, float* pfMax)
{
    return WithDivRebar(__func__, hDevice, [&](IQsDetectDivRebar* p) {
        return pfMin == nullptr || pfMax == nullptr ? QS_DIVREBAR_NULL_RANGE : p->GetFilterZRange(*pfMin, *pfMax);
    });
}

QSDX_API int QsDx_SetDivRebarFilterYRange(void* hDevice, float fMin, float fMax)
{
    return WithDivRebar(__func__, hDevice, [&](IQsDetectDivRebar* p) { return p->SetFilterYRange(fMin, fMax); });
}

QSDX_API int QsDx_GetDivRebarFilterYRange(void* hDevice, float* pfMin, float* pfMax)
{
    return WithDivRebar(__func__, hDevice, [&](IQsDetectDivRebar* p) {
        return pfMin == nullptr || pfMax == nullptr ? QS_DIVREBAR_NULL_RANGE : p->GetFilterYRange(*pfMin, *pfMax);
    });
}

QSDX_API int QsDx_ResetDivRebarBeginOffsetValue(void* hDevice, double dOffset)
{
    return ResetBeginOffset(__func__, hDevice, dOffset);
}

#define QS_DIVREBAR_SETTER(Name, Type, Op)                                                                           \
    QSDX_API int Name(void* hDevice, Type value)                                                                     \
    {                                                                                                                \
        return WithDivRebar(__func__, hDevice, [&](IQsDetectDivRebar* p) { return p->Op(value); });                  \
    }
#define QS_DIVREBAR_GETTER(Name, Type, Op)                                                                           \
    QSDX_API int Name(void* hDevice, Type* pValue)                                                                   \
    {                                                                                                                \
        return WithDivRebar(__func__, hDevice, [&](IQsDetectDivRebar* p) {                                           \
            return pValue == nullptr ? QS_DIVREBAR_NULL_VALUE : p->Op(*pValue);                                      \
        });                                                                                                          \
    }
QS_DIVREBAR_SETTER(QsDx_SetDivRebarScanDelay, unsigned int, ScanDelay)
QS_DIVREBAR_GETTER(QsDx_GetDivRebarScanDelay, unsigned int, GetScanDelay)
QS_DIVREBAR_SETTER(QsDx_SetDivRebarScanMaxLine, unsigned int, ScanMaxLine)
QS_DIVREBAR_GETTER(QsDx_GetDivRebarScanMaxLine, unsigned int, GetScanMaxLine)
QS_DIVREBAR_SETTER(QsDx_SetDivRebarSpeed, double, SetSpeed)
QS_DIVREBAR_SETTER(QsDx_SetDivRebarEncodeDistance, float, SetDistancePerEncode)
QS_DIVREBAR_GETTER(QsDx_GetDivRebarEncodeDistance, float, GetDistancePerEncode)
QS_DIVREBAR_SETTER(QsDx_SetDivRebarValidLines, unsigned int, SetValidLines)
QS_DIVREBAR_GETTER(QsDx_GetDivRebarValidLines, unsigned int, GetValidLines)
QS_DIVREBAR_SETTER(QsDx_SetDivRebarBlockMinLines, unsigned int, SetBlockMinLines)
QS_DIVREBAR_GETTER(QsDx_GetDivRebarBlockMinLines, unsigned int, GetBlockMinLines)
#undef QS_DIVREBAR_SETTER
#undef QS_DIVREBAR_GETTER

QSDX_API int QsDx_GetDivRebarSpeed(void* hDevice, double* pdSpeed)
{
    return WithDivRebar(__func__, hDevice, [&](IQsDetectDivRebar* p) {
        return pdSpeed == nullptr ? QS_DIVREBAR_NULL_VALUE : p->GetSpeed(pdSpeed);
    });
}

QSDX_API int QsDx_SetDivRebarRunMode(void* hDevice, int nMode)
{
    return WithDivRebar(__func__, hDevice, [&](IQsDetectDivRebar* p) {
        return p->SetPointCloudProcMode(static_cast<EQsPointCloudProcMode>(nMode));
    });
}

QSDX_API int QsDx_GetDivRebarRunMode(void* hDevice, int* pnMode)
{
    return WithDivRebar(__func__, hDevice, [&](IQsDetectDivRebar* p) {
        if (pnMode == nullptr) return QS_DIVREBAR_NULL_VALUE;
        *pnMode = static_cast<int>(p->GetPointCloudProcMode());
        return 0;
    });
}

QSDX_API int QsDx_StartDivRebarAutoDetect(void* hDevice, QsDxDivRebarResultCallBack pfnCallBack, void* pUser)
{
    return QsDxGuard(__func__, [&]() -> int {
        QsDxFamily::SQsStartRule rule;
        rule.bRefuseWhenRunning = true;
        rule.bUnRegisterOnFailure = true;
        return QsDxFamily::StartAutoDetect<IQsDetectDivRebar>(hDevice, QS_DIVREBAR_TYPE, QS_FAMILY_TOOL_NOT_BEGUN,
                                                              pfnCallBack, pUser, rule);
    });
}

QSDX_API int QsDx_StopDivRebarAutoDetect(void* hDevice)
{
    return QsDxGuard(__func__, [&]() -> int {
        return QsDxFamily::StopAutoDetect<IQsDetect>(hDevice, QS_DIVREBAR_TYPE, QS_FAMILY_TOOL_NOT_BEGUN);
    });
}

} // extern "C"
