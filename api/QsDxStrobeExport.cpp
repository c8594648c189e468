// Strobe laser, PWM, external light and channel 3 of a laser sensor, and its
// anti-reflection gain type. Each forwards to the sensor's strobe service.
#include "api/QsDxConfigFamily.h"
#include "api/QsDxGuard.h"

#include "services/QsHardwareStrobeLaser.h"

#include "QsDxSDK.h"

using namespace QsDxConfig;

namespace {

/** The strobe service of the handle's laser sensor: 0, -79995 (not a laser sensor) or -80000 (no service). */
int QueryStrobe(void* hDevice, CQsAutoRelease<IQsHardwareStrobeLaser>& spStrobe)
{
    // The device reference is needed only to ask for the service and is released on return; the
    // service is held by the caller's spStrobe.
    CQsAutoRelease<IQsOrdaneDevice> spDevice;
    // Whatever non-zero code the conversion gives, the caller sees QS_CONFIG_INVALID_HANDLE, so a
    // bad handle and a device of another kind look alike.
    if (ConvertDevice<IQsOrdaneDevice>(hDevice, spDevice, QS_CONFIG_INVALID_HANDLE) != 0)
        return QS_CONFIG_INVALID_HANDLE;
    // The query's own return value is not looked at: whether spStrobe was filled decides between
    // success and QS_CONFIG_NOT_SUPPORTED.
    spDevice->QueryHardwareStrobeLaser(spStrobe.Receive());
    return spStrobe ? 0 : QS_CONFIG_NOT_SUPPORTED;
}

/** A strobe setter: checks, the service, then fnCall(service). */
template <class TCall> int StrobeSet(const char* pszFunc, void* hDevice, TCall&& fnCall) noexcept
{
    // The service is queried anew on each call and released when the lambda ends, so nothing is
    // cached between exports. As the function is noexcept, an exception that got out of RunStatus
    // would end the process.
    return RunStatus(pszFunc, hDevice, [&]() -> int {
        CQsAutoRelease<IQsHardwareStrobeLaser> spStrobe;
        const int nRet = QueryStrobe(hDevice, spStrobe);
        // Returning early here is what lets fnCall use its pointer without a null test.
        if (nRet != 0) return nRet;
        return fnCall(spStrobe.Get());
    });
}

/** A strobe value getter: fnCall(service, value&) gives the service's status. */
template <class TValue, class TCall>
TValue StrobeGet(const char* pszFunc, void* hDevice, int* pnStatus, TCall&& fnCall) noexcept
{
    // TValue{} is the default given to GetValue: 0 for flags and integers, 0.0f for a float. Since
    // 0 is also a valid reading, a caller has to look at the status to tell a switched-off flag
    // from a failed call.
    return GetValue<TValue>(pszFunc, hDevice, pnStatus, TValue{}, [&](TValue& tValue) -> int {
        CQsAutoRelease<IQsHardwareStrobeLaser> spStrobe;
        const int nRet = QueryStrobe(hDevice, spStrobe);
        if (nRet != 0) return nRet;
        return fnCall(spStrobe.Get(), tValue);
    });
}

} // namespace

// Generates a flag getter. The service writes the flag through the reference and returns a status,
// which is the split that StrobeGet expects. #Name hands over the exported name as text, the same
// that __func__ gives in the functions written out below.
#define QS_STROBE_FLAG_GET(Name, Op)                                                                                   \
    QSDX_API unsigned char Name(void* hDevice, int* pnStatus)                                                          \
    {                                                                                                                  \
        return StrobeGet<unsigned char>(#Name, hDevice, pnStatus,                                                      \
                                        [](IQsHardwareStrobeLaser* p, unsigned char& by) { return p->Op(by); });       \
    }
// The switch arrives as an int and goes through LowByte before the service sees it. Op is a bare
// method name, so the exported name and the service's name may differ.
#define QS_STROBE_FLAG_SET(Name, Op)                                                                                   \
    QSDX_API int Name(void* hDevice, int nOn)                                                                          \
    {                                                                                                                  \
        return StrobeSet(#Name, hDevice, [&](IQsHardwareStrobeLaser* p) { return p->Op(LowByte(nOn)); });              \
    }
// The unsigned value goes to the service unchanged; no range is tested here, so any refusal comes
// from the service's status.
#define QS_STROBE_U32_SET(Name, Op)                                                                                    \
    QSDX_API int Name(void* hDevice, unsigned int nValue)                                                              \
    {                                                                                                                  \
        return StrobeSet(#Name, hDevice, [&](IQsHardwareStrobeLaser* p) { return p->Op(nValue); });                    \
    }
// Counterpart of the flag getter for unsigned int values, with the same status rule.
#define QS_STROBE_U32_GET(Name, Op)                                                                                    \
    QSDX_API unsigned int Name(void* hDevice, int* pnStatus)                                                           \
    {                                                                                                                  \
        return StrobeGet<unsigned int>(#Name, hDevice, pnStatus,                                                       \
                                       [](IQsHardwareStrobeLaser* p, unsigned int& n) { return p->Op(n); });           \
    }

extern "C" {

// Each row pairs an exported name with the service operation behind it, and the rows sit inside
// extern "C" so that the names are exported without C++ mangling. The two mostly agree, but
// QsDx_TurnOnExtLight calls EnableExtLight and QsDx_IsTurnOnExtLight calls IsEnableExtLight. A new
// row must use the macro that fits the operation's parameter type.
QS_STROBE_FLAG_GET(QsDx_IsSupportStrobe, IsSupportStrobe)
QS_STROBE_FLAG_SET(QsDx_EnableStrobe, EnableStrobe)
QS_STROBE_FLAG_GET(QsDx_IsEnableStrobe, IsEnableStrobe)
QS_STROBE_FLAG_SET(QsDx_TurnOnStrobeLaser, TurnOnStrobeLaser)
QS_STROBE_FLAG_GET(QsDx_IsTurnOnStrobeLaser, IsTurnOnStrobeLaser)
QS_STROBE_U32_SET(QsDx_SetStrobeTime, SetStrobeTime)
QS_STROBE_U32_GET(QsDx_GetStrobeTime, GetStrobeTime)
QS_STROBE_FLAG_GET(QsDx_IsSupportPwmControl, IsSupportPwmControl)
QS_STROBE_U32_SET(QsDx_SetPwmFreq, SetPwmFreq)
QS_STROBE_U32_GET(QsDx_GetPwmFreq, GetPwmFreq)
QS_STROBE_U32_SET(QsDx_SetPwmRatio, SetPwmRatio)
QS_STROBE_U32_GET(QsDx_GetPwmRatio, GetPwmRatio)
QS_STROBE_FLAG_GET(QsDx_IsSupportExtLight, IsSupportExtLight)
QS_STROBE_FLAG_SET(QsDx_TurnOnExtLight, EnableExtLight)
QS_STROBE_FLAG_GET(QsDx_IsTurnOnExtLight, IsEnableExtLight)
QS_STROBE_FLAG_SET(QsDx_EnableAutoControlExtLight, EnableAutoControlExtLight)
QS_STROBE_FLAG_GET(QsDx_IsEnableAutoControlExtLight, IsEnableAutoControlExtLight)
QS_STROBE_U32_SET(QsDx_SetAutoControlWaitTime, SetAutoControlWaitTime)
QS_STROBE_U32_GET(QsDx_GetAutoControlWaitTime, GetAutoControlWaitTime)
QS_STROBE_FLAG_GET(QsDx_IsSupportCh3, IsSupportCh3)
QS_STROBE_FLAG_SET(QsDx_EnableCh3, EnableCh3)
QS_STROBE_FLAG_GET(QsDx_IsEnableCh3, IsEnableCh3)
QS_STROBE_U32_SET(QsDx_SetCh3Freq, SetCh3Freq)
QS_STROBE_U32_GET(QsDx_GetCh3Freq, GetCh3Freq)
QS_STROBE_U32_SET(QsDx_SetCh3Ratio, SetCh3Ratio)
QS_STROBE_U32_GET(QsDx_GetCh3Ratio, GetCh3Ratio)
QS_STROBE_U32_SET(QsDx_SetAutoTurnOffStrobeLaserTime, SetAutoTurnOffStrobeLaserTime)
QS_STROBE_U32_GET(QsDx_GetAutoTurnOffStrobeLaserTime, GetAutoTurnOffStrobeLaserTime)

// What the programmable logic supports and which devices are installed.
QS_STROBE_FLAG_GET(QsDx_IsSupportStrobeByPl, IsSupportStrobeByPl)
QS_STROBE_FLAG_SET(QsDx_SetInstallStrobeDevice, SetInstallStrobeDevice)
QS_STROBE_FLAG_GET(QsDx_IsInstallStrobeDevice, IsInstallStrobeDevice)
QS_STROBE_FLAG_GET(QsDx_IsSupportPwmByPl, IsSupportPwmByPl)
QS_STROBE_FLAG_SET(QsDx_SetInstallPwmDevice, SetInstallPwmDevice)
QS_STROBE_FLAG_GET(QsDx_IsInstallPwmDevice, IsInstallPwmDevice)
QS_STROBE_FLAG_GET(QsDx_IsSupportExtLightByPl, IsSupportExtLightByPl)
QS_STROBE_FLAG_SET(QsDx_SetInstallExtLightDevice, SetInstallExtLightDevice)
QS_STROBE_FLAG_GET(QsDx_IsInstallExtLightDevice, IsInstallExtLightDevice)
QS_STROBE_FLAG_GET(QsDx_IsSupportCh3ByPl, IsSupportCh3ByPl)
QS_STROBE_FLAG_SET(QsDx_SetInstallCh3Device, SetInstallCh3Device)
QS_STROBE_FLAG_GET(QsDx_IsInstallCh3Device, IsInstallCh3Device)

QSDX_API int QsDx_SetStrobeTimeOffset(void* hDevice, int nOffset)
{
    // Written out because the offset is a signed int, which the unsigned setter macro would
    // convert.
    return StrobeSet(__func__, hDevice, [&](IQsHardwareStrobeLaser* p) { return p->SetStrobeTimeOffset(nOffset); });
}

QSDX_API int QsDx_GetStrobeTimeOffset(void* hDevice, int* pnStatus)
{
    // A negative number can be a genuine offset here, so errors have to be read from the status
    // and not from the sign of the result.
    return StrobeGet<int>(__func__, hDevice, pnStatus,
                          [](IQsHardwareStrobeLaser* p, int& n) { return p->GetStrobeTimeOffset(n); });
}

// The handle is still checked before the refusal: a handle that is not a laser sensor gets
// QS_CONFIG_INVALID_HANDLE, and a laser sensor gets QS_CONFIG_NOT_SUPPORTED with or without a
// strobe service.
QSDX_API int QsDx_SetStrobeTimeRatio(void* hDevice, float fRatio)
{
    (void)fRatio;
    // The ratio follows from exposure and frame rate; the sensor takes no ratio of its own.
    return StrobeSet(__func__, hDevice, [](IQsHardwareStrobeLaser*) { return QS_CONFIG_NOT_SUPPORTED; });
}

QSDX_API float QsDx_GetStrobeTimeRatio(void* hDevice, int* pnStatus)
{
    // Reading is supported although setting is refused; the service supplies the ratio.
    return StrobeGet<float>(__func__, hDevice, pnStatus,
                            [](IQsHardwareStrobeLaser* p, float& f) { return p->GetStrobeTimeRatio(f); });
}

QSDX_API int QsDx_SetAntiReflectGainType(void* hDevice, int nType)
{
    // The gain type belongs to the device itself, so this goes around StrobeSet and also works on
    // a laser sensor that has no strobe service.
    return RunStatus(__func__, hDevice, [&]() -> int {
        CQsAutoRelease<IQsOrdaneDevice> spDevice;
        if (ConvertDevice<IQsOrdaneDevice>(hDevice, spDevice, QS_CONFIG_INVALID_HANDLE) != 0) {
            return QS_CONFIG_INVALID_HANDLE;
        }
        return spDevice->SetAntiReflectGainType(nType);
    });
}

QSDX_API int QsDx_GetAntiReflectGainType(void* hDevice, int* pnStatus)
{
    // The default given to GetValue is 1 here, not the 0 of the strobe getters, so a result of 1
    // may be the real type or a failure; the status tells which.
    return GetValue<int>(__func__, hDevice, pnStatus, 1, [&](int& nType) -> int {
        CQsAutoRelease<IQsOrdaneDevice> spDevice;
        if (ConvertDevice<IQsOrdaneDevice>(hDevice, spDevice, QS_CONFIG_INVALID_HANDLE) != 0) {
            return QS_CONFIG_INVALID_HANDLE;
        }
        return spDevice->GetAntiReflectGainType(nType);
    });
}

} // extern "C"
