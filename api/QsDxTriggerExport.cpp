// Trigger inputs, the encoder inputs at a camera trigger and the strobe
// trigger output: each function forwards to the device's trigger interface
// (reached by run-time cast) or, for the trigger mode and the trigger delay,
// to the device itself.
#include "api/QsDxConfigFamily.h"
#include "api/QsDxGuard.h"

#include "QsDxSDK.h"

using namespace QsDxConfig;

namespace {

/**
 * The trigger interface of the handle's device (after the handle checks):
 * 0, -79995 when the handle has no device, -80000 when the device has no
 * trigger interface. spDevice keeps the device alive while it is used.
 */
int QueryTrigger(void* hDevice, CQsAutoRelease<IQsDevice>& spDevice, IQsTriggerInterface*& pTrigger)
{
    // Cleared before the lookup, so that a failed query leaves the caller with null and not with
    // an old pointer.
    pTrigger = nullptr;
    // Both the result and the pointer are tested. Without the second test a query that succeeds
    // but yields no device would reach the cast, get null from it and be reported as -80000
    // instead of -79995.
    if (!QsSDKAppHelper::QueryDevice(hDevice, spDevice.Receive()) || !spDevice) return QS_CONFIG_INVALID_HANDLE;
    // pTrigger is a plain pointer into the object that spDevice holds and takes no reference of
    // its own, so it must not be used after spDevice is released.
    pTrigger = dynamic_cast<IQsTriggerInterface*>(spDevice.Get());
    return pTrigger != nullptr ? 0 : QS_CONFIG_NOT_SUPPORTED;
}

/** Which devices a trigger function serves. */
enum EQsTriggerFrame
{
    QS_TRIGGER_ANY_KIND,    ///< any device with a trigger interface
    QS_TRIGGER_LASER_KIND,  ///< device type 4 only (-80000 otherwise)
    QS_TRIGGER_LASER_IFACE, ///< the laser-sensor interface (-79995 otherwise)
};

// Gives 0 when the device fits the frame, otherwise the code to return. It resolves the handle for
// itself and lets the device go on return, so WithTrigger has to look the device up again.
int CheckFrame(void* hDevice, EQsTriggerFrame eFrame)
{
    // No lookup is made here; for this frame a bad handle is found by QueryTrigger in WithTrigger.
    if (eFrame == QS_TRIGGER_ANY_KIND) return 0;
    CQsAutoRelease<IQsDevice> spDevice;
    if (!QsSDKAppHelper::QueryDevice(hDevice, spDevice.Receive()) || !spDevice) return QS_CONFIG_INVALID_HANDLE;
    if (eFrame == QS_TRIGGER_LASER_KIND) {
        // This frame compares the type number, while the interface frame below relies on the cast.
        // The same unsuitable device therefore gives -80000 here and -79995 there.
        return spDevice->GetDeviceType() == QS_DEVICE_ORDANE ? 0 : QS_CONFIG_NOT_SUPPORTED;
    }
    return dynamic_cast<IQsOrdaneDevice*>(spDevice.Get()) != nullptr ? 0 : QS_CONFIG_INVALID_HANDLE;
}

/** The frame's device test, the trigger interface, then fnCall(trigger) (after the handle checks). */
template <class TCall> int WithTrigger(void* hDevice, EQsTriggerFrame eFrame, TCall&& fnCall)
{
    // The frame test comes first, so its code wins. A device with neither the laser interface nor
    // a trigger interface gives -79995 under QS_TRIGGER_LASER_IFACE, and the -80000 of
    // QueryTrigger is not reached.
    const int nFrame = CheckFrame(hDevice, eFrame);
    if (nFrame != 0) return nFrame;
    // Declared in this scope so that the device is held until fnCall has returned. fnCall must not
    // store the trigger pointer it is given.
    CQsAutoRelease<IQsDevice> spDevice;
    IQsTriggerInterface* pTrigger = nullptr;
    const int nRet = QueryTrigger(hDevice, spDevice, pTrigger);
    if (nRet != 0) return nRet;
    return fnCall(pTrigger);
}

/** A status function: the handle checks, then WithTrigger. */
template <class TCall>
int TriggerRun(const char* pszFunc, void* hDevice, EQsTriggerFrame eFrame, TCall&& fnCall) noexcept
{
    // The function is noexcept, so an exception that got past RunStatus would end the program
    // instead of reaching the caller of the C interface.
    return RunStatus(pszFunc, hDevice, [&]() -> int { return WithTrigger(hDevice, eFrame, fnCall); });
}

/** A value getter: fnCall(trigger, value&) gives the status; tDefault after any failure. */
template <class TValue, class TCall>
TValue TriggerGet(const char* pszFunc, void* hDevice, int* pnStatus, EQsTriggerFrame eFrame, TValue tDefault,
                  TCall&& fnCall) noexcept
{
    // Two lambdas are nested because the signatures differ: GetValue passes the value to fill,
    // WithTrigger passes the trigger interface, and fnCall needs both. tValue is handed on by
    // reference, so fnCall writes straight into the variable of GetValue.
    return GetValue<TValue>(pszFunc, hDevice, pnStatus, tDefault, [&](TValue& tValue) -> int {
        return WithTrigger(hDevice, eFrame, [&](IQsTriggerInterface* p) { return fnCall(p, tValue); });
    });
}

/** An interface getter that reports through a status pointer: the status starts at -1. */
template <class TValue, class TOp>
TValue TriggerGetByStatus(const char* pszFunc, void* hDevice, int* pnStatus, EQsTriggerFrame eFrame, TOp pfnOp) noexcept
{
    // TValue{} is the failure value, which is 0 for the unsigned char getters and false for the
    // bool one.
    return TriggerGet<TValue>(pszFunc, hDevice, pnStatus, eFrame, TValue{},
                              [&](IQsTriggerInterface* p, TValue& tValue) {
                                  // An operation that leaves the status untouched is reported as
                                  // -1, a failure, and not as success.
                                  int nStatus = -1;
                                  // The call has to be finished before nStatus is read, hence the
                                  // separate statements. The cast brings the operation's own
                                  // return type to the exported one.
                                  tValue = static_cast<TValue>((p->*pfnOp)(&nStatus));
                                  return nStatus;
                              });
}

/** The laser-sensor interface of the handle (after the checks): 0 or -79995. */
int QueryLaser(void* hDevice, CQsAutoRelease<IQsOrdaneDevice>& spDevice)
{
    return ConvertDevice<IQsOrdaneDevice>(hDevice, spDevice, QS_CONFIG_INVALID_HANDLE);
}

} // namespace

// #Name turns the function name into text, the same string that __func__ gives in the functions
// written out below. Frame is one of the EQsTriggerFrame values and decides which devices are
// accepted.
#define QS_TRIGGER_SET_FLAG(Name, Op, Frame)                                                                           \
    QSDX_API int Name(void* hDevice, int nOn)                                                                          \
    {                                                                                                                  \
        return TriggerRun(#Name, hDevice, Frame, [&](IQsTriggerInterface* p) { return p->Op(LowByte(nOn)); });         \
    }
// The value goes to the interface as given, with no range test here; the interface's answer
// becomes the result.
#define QS_TRIGGER_SET_U32(Name, Op, Frame)                                                                            \
    QSDX_API int Name(void* hDevice, unsigned int nValue)                                                              \
    {                                                                                                                  \
        return TriggerRun(#Name, hDevice, Frame, [&](IQsTriggerInterface* p) { return p->Op(nValue); });               \
    }
// For operations that return the status and fill a reference. Operations that return the value and
// report the status through a pointer need QS_TRIGGER_GET_BY_STATUS instead.
#define QS_TRIGGER_GET_U32(Name, Op, Frame, Default)                                                                   \
    QSDX_API unsigned int Name(void* hDevice, int* pnStatus)                                                           \
    {                                                                                                                  \
        return TriggerGet<unsigned int>(#Name, hDevice, pnStatus, Frame, Default,                                      \
                                        [](IQsTriggerInterface* p, unsigned int& n) { return p->Op(n); });             \
    }
// The type of the member pointer is deduced from &IQsTriggerInterface::Op, so Op must not be an
// overloaded name.
#define QS_TRIGGER_GET_BY_STATUS(Type, Name, Op, Frame)                                                                \
    QSDX_API Type Name(void* hDevice, int* pnStatus)                                                                   \
    {                                                                                                                  \
        return TriggerGetByStatus<Type>(#Name, hDevice, pnStatus, Frame, &IQsTriggerInterface::Op);                    \
    }

extern "C" {

// A setter and its getter can have different frames. The debounce time can be read from any device
// with a trigger interface but set only on device type 4. For the signal swap a device that is no
// laser sensor gives -80000 on setting and -79995 on reading, so callers cannot expect one code
// for both.
QS_TRIGGER_SET_FLAG(QsDx_SetTriggerPolar, TriggerPolar, QS_TRIGGER_ANY_KIND)
QS_TRIGGER_GET_BY_STATUS(unsigned char, QsDx_GetTriggerPolar, GetTriggerPolar, QS_TRIGGER_ANY_KIND)
QS_TRIGGER_SET_U32(QsDx_SetTriggerDivCoe, SetTriggerDivCoe, QS_TRIGGER_ANY_KIND)
QS_TRIGGER_GET_U32(QsDx_GetTriggerDivCoe, GetTriggerDivCoe, QS_TRIGGER_ANY_KIND, 0u)
QS_TRIGGER_SET_FLAG(QsDx_IgnoreTriggerExtSignal, IgnoreExtSignal, QS_TRIGGER_ANY_KIND)
QS_TRIGGER_GET_BY_STATUS(unsigned char, QsDx_IsIgnoreTriggerExtSignal, IsIgnoreExtSignal, QS_TRIGGER_ANY_KIND)
QS_TRIGGER_SET_FLAG(QsDx_EnableTriggerHwExtEn, EnableHwExtEn, QS_TRIGGER_ANY_KIND)
QS_TRIGGER_GET_BY_STATUS(unsigned char, QsDx_IsEnableTriggerHwExtEn, IsEnableHwExtEn, QS_TRIGGER_ANY_KIND)
QS_TRIGGER_SET_FLAG(QsDx_GenerateTriggerSoftExtEn, GenSoftExtEn, QS_TRIGGER_ANY_KIND)
QS_TRIGGER_SET_FLAG(QsDx_GenerateTriggerOutSignal, EnableStrobeTriggerOn, QS_TRIGGER_ANY_KIND)
QS_TRIGGER_SET_U32(QsDx_SetTriggerDebounce, SetTriggerDebounce, QS_TRIGGER_LASER_KIND)
QS_TRIGGER_GET_U32(QsDx_GetTriggerDebounce, GetTriggerDebounce, QS_TRIGGER_ANY_KIND, 0u)
QS_TRIGGER_SET_FLAG(QsDx_SwapTriggerSignal, SwapTriggerSignal, QS_TRIGGER_LASER_KIND)
QS_TRIGGER_GET_BY_STATUS(bool, QsDx_IsSwapTriggerSignal, IsSwapTriggerSignal, QS_TRIGGER_LASER_IFACE)
QS_TRIGGER_SET_U32(QsDx_SetEnInPointSignal, SetEnInPointSignal, QS_TRIGGER_LASER_KIND)

QSDX_API int QsDx_GenerateTriggerSignal(void* hDevice)
{
    return TriggerRun(__func__, hDevice, QS_TRIGGER_ANY_KIND, [](IQsTriggerInterface* p) { return p->Trigger(); });
}

QSDX_API int QsDx_SetStrobeTriggerOutMode(void* hDevice, EQsStrobeTriggerOutMode eMode)
{
    return TriggerRun(__func__, hDevice, QS_TRIGGER_ANY_KIND,
                      [&](IQsTriggerInterface* p) { return p->SetStrobeTriggerMode(eMode); });
}

QSDX_API EQsStrobeTriggerOutMode QsDx_GetStrobeTriggerOutMode(void* hDevice, int* pnStatus)
{
    // The value after a failure is also a real mode, so a caller can tell the two apart only by
    // the status.
    return TriggerGet<EQsStrobeTriggerOutMode>(
        __func__, hDevice, pnStatus, QS_TRIGGER_ANY_KIND, QS_STROBE_TRIGGER_OUT_MODE_0,
        [](IQsTriggerInterface* p, EQsStrobeTriggerOutMode& eMode) { return p->GetStrobeTriggerMode(eMode); });
}

QSDX_API unsigned char QsDx_IsTriggerOutOnSignal(void* hDevice, int* pnStatus)
{
    return TriggerGet<unsigned char>(__func__, hDevice, pnStatus, QS_TRIGGER_ANY_KIND, 0,
                                     [&](IQsTriggerInterface* p, unsigned char& byOn) {
                                         // A laser sensor cannot report its output level.
                                         CQsAutoRelease<IQsDevice> spDevice;
                                         // The device is looked up once more because the lambda
                                         // receives just the trigger interface, while the test
                                         // needs the device type. When this lookup fails the
                                         // question still goes to the interface.
                                         if (QsSDKAppHelper::QueryDevice(hDevice, spDevice.Receive()) && spDevice &&
                                             spDevice->GetDeviceType() == QS_DEVICE_ORDANE) {
                                             // The caller gets the default 0 together with -80000,
                                             // so 0 does not mean here that the output is off.
                                             return QS_CONFIG_NOT_SUPPORTED;
                                         }
                                         return p->IsEnableStrobeTriggerOn(byOn);
                                     });
}

QSDX_API int QsDx_SetTriggerDelay(void* hDevice, unsigned int nMode, unsigned int nDelay)
{
    // This delay belongs to a mode and goes through the trigger interface. QsDx_SetTrigDelay
    // further down takes no mode and calls the laser-sensor interface of the device.
    return TriggerRun(__func__, hDevice, QS_TRIGGER_LASER_KIND,
                      [&](IQsTriggerInterface* p) { return p->SetTriggerDelay(nMode, nDelay); });
}

QSDX_API int QsDx_GetTriggerDelay(void* hDevice, unsigned int nMode, unsigned int* pnDelay)
{
    return TriggerRun(__func__, hDevice, QS_TRIGGER_LASER_KIND, [&](IQsTriggerInterface* p) {
        // Tested after the handle, the device type and the interface, so a null pointer given with
        // an unsuitable device reports the device's code. It must stay ahead of the next line,
        // which dereferences pnDelay.
        if (pnDelay == nullptr) return QS_CONFIG_INVALID_PARAM;
        return p->GetTriggerDelay(nMode, *pnDelay);
    });
}

QSDX_API bool QsDx_IsSupportBiPhaseEncoder(void* hDevice, int* pnStatus)
{
    return TriggerGet<bool>(__func__, hDevice, pnStatus, QS_TRIGGER_LASER_IFACE, false,
                            [](IQsTriggerInterface* p, bool& bOn) {
                                // The interface answers with a plain bool and has no status, so
                                // the lambda supplies the 0 for success. A false with a non-zero
                                // status means that the question was not answered.
                                bOn = p->IsSupportBiphaseEncoder();
                                return 0;
                            });
}

// The value after a failure is 1, unlike the other unsigned getters here, which give 0.
QSDX_API unsigned int QsDx_GetEnInPointSignal(void* hDevice, int* pnStatus)
{
    // An unknown handle counts as a device without trigger interface here.
    return GetValue<unsigned int>(
        __func__, hDevice, pnStatus, 1u,
        [&](unsigned int& nSignal) -> int {
            // The initialisation is tested before the handle, so a null handle before the
            // initialisation gives the not-initialised code.
            if (QsSDKAppHelper::GetApp() == nullptr) return QS_CONFIG_NOT_INIT;
            if (hDevice == nullptr) return QS_CONFIG_INVALID_HANDLE;
            CQsAutoRelease<IQsDevice> spDevice;
            IQsTriggerInterface* pTrigger = nullptr;
            // Each failure of QueryTrigger becomes -80000. A null handle has already left with
            // -79995 above, but a non-null handle without a device, for which QueryTrigger gives
            // -79995, ends here as -80000.
            if (QueryTrigger(hDevice, spDevice, pTrigger) != 0) return QS_CONFIG_NOT_SUPPORTED;
            return pTrigger->GetEnInPointSignal(nSignal);
        },
        false);
}

QSDX_API unsigned char QsDx_HasTriggerSignalToCamera(void* hDevice, int* pnStatus)
{
    return TriggerGet<unsigned char>(
        __func__, hDevice, pnStatus, QS_TRIGGER_ANY_KIND, 0,
        [](IQsTriggerInterface* p, unsigned char& byHas) { return p->HasTriggerSignal(byHas); });
}

QSDX_API int QsDx_GetCameraTriggerEncoderData(void* hDevice, SQsEncoderData* pData)
{
    return TriggerRun(__func__, hDevice, QS_TRIGGER_ANY_KIND,
                      [&](IQsTriggerInterface* p) { return p->GetTriggerSignalEncodeNo(pData); });
}

QSDX_API int QsDx_SetTriggerMode(void* hDevice, unsigned int nMode)
{
    return RunStatus(__func__, hDevice, [&]() -> int {
        CQsAutoRelease<IQsDevice> spDevice;
        // The cast and the type query below need a device, so a failed conversion has to leave
        // here.
        if (ConvertDevice<IQsDevice>(hDevice, spDevice, QS_CONFIG_INVALID_HANDLE) != 0) return QS_CONFIG_INVALID_HANDLE;
        const int nKind = spDevice->GetDeviceType();
        auto* pTessil = dynamic_cast<IQsTessilDevice*>(spDevice.Get());
        // Both tests count: the type limits the call to two kinds of device, and the cast makes
        // sure that the pointer can be used. A QS_DEVICE_BIVANE device is refused here with
        // -80000, although QsDx_GetTriggerMode can read its mode.
        if ((nKind != QS_DEVICE_TESSIL && nKind != QS_DEVICE_ORDANE) || pTessil == nullptr) {
            return QS_CONFIG_NOT_SUPPORTED;
        }
        return pTessil->SetTriggerMode(nMode);
    });
}

QSDX_API int QsDx_GetTriggerMode(void* hDevice, int* pnStatus)
{
    // After a failure the result is -1, which keeps it apart from mode 0.
    return GetValue<int>(__func__, hDevice, pnStatus, -1, [&](int& nMode) -> int {
        CQsAutoRelease<IQsDevice> spDevice;
        if (ConvertDevice<IQsDevice>(hDevice, spDevice, QS_CONFIG_INVALID_HANDLE) != 0) return QS_CONFIG_INVALID_HANDLE;
        const int nKind = spDevice->GetDeviceType();
        unsigned int nValue = 0;
        // Starting with this code covers two cases without further branches: a device type that
        // neither branch handles, and a device whose cast gives null.
        int nRet = QS_CONFIG_NOT_SUPPORTED;
        if (nKind == QS_DEVICE_TESSIL || nKind == QS_DEVICE_ORDANE) {
            auto* pTessil = dynamic_cast<IQsTessilDevice*>(spDevice.Get());
            if (pTessil != nullptr) nRet = pTessil->GetTriggerMode(nValue);
        } else if (nKind == QS_DEVICE_BIVANE) {
            auto* pBivane = dynamic_cast<IQsBivaneDevice*>(spDevice.Get());
            if (pBivane != nullptr) nRet = pBivane->GetTriggerMode(nValue);
        }
        // Copied only after success, so that the initial 0 of nValue is not passed on as a mode
        // when the read failed.
        if (nRet == 0) nMode = static_cast<int>(nValue);
        return nRet;
    });
}

QSDX_API unsigned char QsDx_IsSupportTrigDelay(void* hDevice, int* pnStatus)
{
    return GetValue<unsigned char>(__func__, hDevice, pnStatus, 0, [&](unsigned char& bySupport) -> int {
        CQsAutoRelease<IQsOrdaneDevice> spDevice;
        const int nRet = QueryLaser(hDevice, spDevice);
        // spDevice is dereferenced only when QueryLaser gave 0, since the conditional evaluates
        // just one side.
        return nRet != 0 ? nRet : spDevice->IsSupportTrigDelay(bySupport);
    });
}

QSDX_API int QsDx_SetTrigDelay(void* hDevice, unsigned int nDelay)
{
    return RunStatus(__func__, hDevice, [&]() -> int {
        CQsAutoRelease<IQsOrdaneDevice> spDevice;
        const int nRet = QueryLaser(hDevice, spDevice);
        // The condition is the laser-sensor interface and not the device type, so an unsuitable
        // device gives -79995, where QsDx_SetTriggerDelay gives -80000 for another type.
        return nRet != 0 ? nRet : spDevice->SetTrigDelay(nDelay);
    });
}

QSDX_API int QsDx_GetTrigDelay(void* hDevice, int* pnStatus)
{
    // Before the initialisation and for a null handle the code is the result and the status stays.
    const int nCheck = QsDxGuard(__func__, [&]() -> int {
        if (QsSDKAppHelper::GetApp() == nullptr) return QS_CONFIG_NOT_INIT;
        return hDevice == nullptr ? QS_CONFIG_INVALID_HANDLE : 0;
    });
    // Leaving here keeps GetValue from writing the status. A null handle returns -79995 and leaves
    // *pnStatus alone, while a non-null handle without a laser sensor returns 0 and has -79995 in
    // the status. Callers have to look at both.
    if (nCheck != 0) return nCheck;
    // The delay is read as unsigned and returned as int, so a value above 2147483647 would come
    // out negative.
    return static_cast<int>(GetValue<unsigned int>(__func__, hDevice, pnStatus, 0u, [&](unsigned int& nDelay) -> int {
        CQsAutoRelease<IQsOrdaneDevice> spDevice;
        const int nRet = QueryLaser(hDevice, spDevice);
        return nRet != 0 ? nRet : spDevice->GetTrigDelay(nDelay);
    }));
}

} // extern "C"
