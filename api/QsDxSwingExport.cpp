// The swing motor of a laser sensor: scanning, working range, its laser line,
// angles, speeds, turns and limits, status and version, a few switches, and
// the motor board's maintenance side (control loops, firmware, reset, reboot).
// Each function forwards to one operation of the sensor's swing-motor service.
#include "api/QsDxConfigFamily.h"
#include "api/QsDxGuard.h"

#include "services/QsSwingMotorDevice.h"

#include "QsDxSDK.h"

using namespace QsDxConfig;

namespace {

/** A working range outside the sensor's own maximum range. */
constexpr int QS_SWING_RANGE_REFUSED = -79993;

/** A swing setter: checks, the service (its query's code otherwise), then fnCall(service). */
template <class TCall> int SwingRun(const char* pszFunc, void* hDevice, TCall&& fnCall) noexcept
{
    // Common path of the swing exports that return only a status. The service is looked up for
    // each call and held by spSwing until fnCall has returned, so fnCall must not keep the
    // pointer.
    return RunStatus(pszFunc, hDevice, [&]() -> int {
        CQsAutoRelease<IQsSwingMotorDevice> spSwing;
        const int nRet = _QuerySwingMotor(hDevice, spSwing.Receive());
        // The query's code is passed on unchanged, so a caller can tell why there is no swing
        // motor service; fnCall then runs only with a service at hand.
        if (nRet != 0) return nRet;
        return fnCall(spSwing.Get());
    });
}

/** A swing value getter: fnCall(service, value&) gives the status; the value is tDefault after a failure. */
template <class TValue, class TCall>
TValue SwingGet(const char* pszFunc, void* hDevice, int* pnStatus, TValue tDefault, TCall&& fnCall) noexcept
{
    // Differs from SwingRun in that the return value carries the reading and the status goes out
    // through pnStatus. Exports without a status parameter pass nullptr, and their callers see
    // tDefault after a failure with nothing to mark it as such.
    return GetValue<TValue>(pszFunc, hDevice, pnStatus, tDefault, [&](TValue& tValue) -> int {
        CQsAutoRelease<IQsSwingMotorDevice> spSwing;
        const int nRet = _QuerySwingMotor(hDevice, spSwing.Receive());
        if (nRet != 0) return nRet;
        return fnCall(spSwing.Get(), tValue);
    });
}

/** A maintenance call: the service, its debug side (-80000 without one), then fnCall(debug, service). */
template <class TCall> int SwingDebugRun(const char* pszFunc, void* hDevice, TCall&& fnCall) noexcept
{
    // Builds on SwingRun, so handle and service errors come out first and the test for the debug
    // side runs only once a service exists.
    return SwingRun(pszFunc, hDevice, [&](IQsSwingMotorDevice* pSwing) -> int {
        // The debug side is another interface of the same object, not a second service. The cast
        // gives null when the object does not implement it, and it takes no reference: pDebug is
        // valid only as long as spSwing in SwingRun holds the object.
        auto* pDebug = dynamic_cast<IQsSwingMotorDebugInterface*>(pSwing);
        if (pDebug == nullptr) return QS_CONFIG_NOT_SUPPORTED;
        // Both pointers are passed because QsDx_RebootSwing has to move the motor through the
        // ordinary interface before it uses the debug one.
        return fnCall(pDebug, pSwing);
    });
}

} // namespace

// Operations without arguments, and those with one value passed as it is.
#define QS_SWING_CALL(Name, Op)                                                                                        \
    QSDX_API int Name(void* hDevice)                                                                                   \
    {                                                                                                                  \
        return SwingRun(#Name, hDevice, [](IQsSwingMotorDevice* p) { return p->Op; });                                 \
    }
// Op is a bare method name here, as in the macros that follow, while in QS_SWING_CALL it includes
// its argument list. That is how RotateToStartPos(true) can be a row there without a macro of its
// own.
#define QS_SWING_SET(Name, Type, Op)                                                                                   \
    QSDX_API int Name(void* hDevice, Type tValue)                                                                      \
    {                                                                                                                  \
        return SwingRun(#Name, hDevice, [&](IQsSwingMotorDevice* p) { return p->Op(tValue); });                        \
    }
// For switches: the int goes through LowByte, which QS_SWING_SET does not do, so a flag operation
// belongs here and not in a QS_SWING_SET row.
#define QS_SWING_FLAG(Name, Op)                                                                                        \
    QSDX_API int Name(void* hDevice, int nOn)                                                                          \
    {                                                                                                                  \
        return SwingRun(#Name, hDevice, [&](IQsSwingMotorDevice* p) { return p->Op(LowByte(nOn)); });                  \
    }
// The second lambda parameter is left unnamed because only the debug side is used; it must stay,
// since SwingDebugRun passes two arguments.
#define QS_SWING_DEBUG_CALL(Name, Op)                                                                                  \
    QSDX_API int Name(void* hDevice)                                                                                   \
    {                                                                                                                  \
        return SwingDebugRun(#Name, hDevice,                                                                           \
                             [](IQsSwingMotorDebugInterface* p, IQsSwingMotorDevice*) { return p->Op(); });            \
    }
// Both gains arrive as int and are each reduced by LowByte, so the values the motor gets are
// byte-sized.
#define QS_SWING_PI_SET(Name, Op)                                                                                      \
    QSDX_API int Name(void* hDevice, int nP, int nI)                                                                   \
    {                                                                                                                  \
        return SwingDebugRun(#Name, hDevice, [&](IQsSwingMotorDebugInterface* p, IQsSwingMotorDevice*) {               \
            return p->Op(LowByte(nP), LowByte(nI));                                                                    \
        });                                                                                                            \
    }
// The output pointers are handed to the operation as they are, and its status is returned.
#define QS_SWING_PI_GET(Name, Op)                                                                                      \
    QSDX_API int Name(void* hDevice, unsigned char* pbyP, unsigned char* pbyI)                                         \
    {                                                                                                                  \
        return SwingDebugRun(#Name, hDevice,                                                                           \
                             [&](IQsSwingMotorDebugInterface* p, IQsSwingMotorDevice*) { return p->Op(pbyP, pbyI); }); \
    }
// Two outputs filled by reference; both must be given.
#define QS_SWING_GET_PAIR(Name, Type, Op)                                                                              \
    QSDX_API int Name(void* hDevice, Type* pFirst, Type* pSecond)                                                      \
    {                                                                                                                  \
        return SwingRun(#Name, hDevice, [&](IQsSwingMotorDevice* p) {                                                  \
            return pFirst == nullptr || pSecond == nullptr ? QS_CONFIG_NULL_OUT : p->Op(*pFirst, *pSecond);            \
        });                                                                                                            \
    }

extern "C" {

// Each row ties an exported name to one operation, and some names differ on the two sides:
// QsDx_EnableSaveSwingParam calls EnableFlash. In the QS_SWING_GET_PAIR rows the null test runs
// after the service was found, so a bad handle is reported before a missing output, and neither
// output is written if one of them is null.
QS_SWING_FLAG(QsDx_EnableLaserLight, EnableLaserLight)
QS_SWING_SET(QsDx_SetLaserLight, unsigned int, SetLaserLight)
QS_SWING_SET(QsDx_SetSwingAngleSpeed, int, SetAngleSpeed)
QS_SWING_SET(QsDx_SetSwingStopTime, unsigned int, SetStopTime)
QS_SWING_SET(QsDx_SetSwingStopAngle, int, SetStopAngle)
QS_SWING_SET(QsDx_SetSwingBackAngleSpeed, int, SetSwingBackAngleSpeed)
QS_SWING_SET(QsDx_SetRoateAngleThres, float, SetRoateAngleThres)
QS_SWING_FLAG(QsDx_EnableSaveSwingParam, EnableFlash)
QS_SWING_CALL(QsDx_SetSwingCurPosToMotorStartPos, SetCurPosToMotorStartPos())
QS_SWING_CALL(QsDx_SetSwingCurPosToMotorEndPos, SetCurPosToMotorEndPos())
QS_SWING_CALL(QsDx_RotateSwingToStartPos, RotateToStartPos(true))
QS_SWING_CALL(QsDx_SwingMoveLeft, MoveLeft())
QS_SWING_CALL(QsDx_SwingMoveRight, MoveRight())
QS_SWING_CALL(QsDx_SetSwingZeroPos, SetZeroPos())
QS_SWING_CALL(QsDx_SetSwingLeftLimit, SetLeftLimitPos())
QS_SWING_CALL(QsDx_SetSwingRightLimit, SetRightLimitPos())
QS_SWING_GET_PAIR(QsDx_GetSwingMotorWorkRange, double, GetWorkDistanceRange)
QS_SWING_GET_PAIR(QsDx_GetSwingAngleSpeedRange, int, GetSwingAngleSpeedRange)
QS_SWING_GET_PAIR(QsDx_GetSwingMotorAngle, int, GetMotorAngle)

QS_SWING_PI_SET(QsDx_SetSpeedPI, SetSpeedPI)
QS_SWING_PI_GET(QsDx_GetSpeedPI, GetSpeedPI)
QS_SWING_PI_SET(QsDx_SetCurrentPI, SetCurrentPI)
QS_SWING_PI_GET(QsDx_GetCurrentPI, GetCurrentPI)
QS_SWING_DEBUG_CALL(QSDX_ResetSwing, ResetMotor)
QS_SWING_DEBUG_CALL(QSDX_FindMotorZero, FindMotorZero)
QS_SWING_DEBUG_CALL(QSDX_MotorSelfCheck, MotorSelfCheck)
QS_SWING_DEBUG_CALL(QsDx_CheckSwingSPIComm, CheckSPIComm)

QSDX_API unsigned char QsDx_IsSupportSwingMotor(void* hDevice, int* pnStatus)
{
    // Here the query's status is itself the answer, so it is kept in nRet instead of going through
    // SwingGet, which would treat a missing service as a failed reading.
    const int nRet = QsDxGuard(__func__, [&]() -> int {
        CQsAutoRelease<IQsSwingMotorDevice> spSwing;
        return _QuerySwingMotor(hDevice, spSwing.Receive());
    });
    if (pnStatus != nullptr) *pnStatus = nRet;
    // Any non-zero status counts as unsupported, a bad handle included; pnStatus, when given,
    // holds the reason.
    return nRet == 0 ? 1 : 0;
}

QSDX_API int QsDx_SetSwingMotorWorkRange(void* hDevice, double dNear, double dFar)
{
    // Uses RunStatus directly because it needs the device for its maximum range as well as the
    // swing service, and SwingRun supplies only the latter.
    return RunStatus(__func__, hDevice, [&]() -> int {
        CQsAutoRelease<IQsOrdaneDevice> spDevice;
        if (ConvertDevice<IQsOrdaneDevice>(hDevice, spDevice, QS_CONFIG_INVALID_HANDLE) != 0) {
            return QS_CONFIG_INVALID_HANDLE;
        }
        double dMin = 0.0;
        double dMax = 0.0;
        // The check below applies only if both limits are above 0.0001. With limits of 200 and
        // 1000, a request for 150 to 900 is refused and one for 300 to 900 is passed on; with
        // limits of 0 and 1000 nothing is refused.
        spDevice->GetMaxWorkRange(dMin, dMax);
        // Both limits 0 (or unset) mean the sensor states no range: any is passed on.
        if (dMin > 0.0001 && dMax > 0.0001 && (dNear < dMin || dFar > dMax)) return QS_SWING_RANGE_REFUSED;
        // The service is fetched after the range check, so an excessive range answers
        // QS_SWING_RANGE_REFUSED even on a sensor without a swing motor.
        CQsAutoRelease<IQsSwingMotorDevice> spSwing;
        const int nRet = _QuerySwingMotor(hDevice, spSwing.Receive());
        if (nRet != 0) return nRet;
        return spSwing->SetWorkDistanceRange(dNear, dFar);
    });
}

QSDX_API int QsDx_EnableSwingMotor(void* hDevice, int nOn)
{
    // Fixes the second argument of Enable at 1; QsDx_EnableSwingMotorEx reaches the same operation
    // and lets the caller choose it.
    return SwingRun(__func__, hDevice, [&](IQsSwingMotorDevice* p) { return p->Enable(LowByte(nOn), 1); });
}

QSDX_API int QsDx_EnableSwingMotorEx(void* hDevice, int nOn, int nParam)
{
    return SwingRun(__func__, hDevice,
                    [&](IQsSwingMotorDevice* p) { return p->Enable(LowByte(nOn), LowByte(nParam)); });
}

QSDX_API unsigned char QsDx_IsEnableSwingMotor(void* hDevice, int* pnStatus)
{
    return SwingGet<unsigned char>(__func__, hDevice, pnStatus, 0, [](IQsSwingMotorDevice* p, unsigned char& by) {
        by = p->IsEnable();
        // IsEnable reports no status, so 0 is returned for it: the caller's status then tells only
        // whether the service was reached.
        return 0;
    });
}

QSDX_API unsigned char QsDx_IsEnableLaserLight(void* hDevice)
{
    // There is no status parameter to fill, so 0 can mean that the laser line is off or that the
    // service was not found.
    return SwingGet<unsigned char>(__func__, hDevice, nullptr, 0, [](IQsSwingMotorDevice* p, unsigned char& by) {
        int nStatus = 0;
        by = p->IsEnableLaserLight(&nStatus);
        return 0;
    });
}

QSDX_API unsigned int QsDx_GetLaserLight(void* hDevice, int* pnStatus)
{
    return SwingGet<unsigned int>(__func__, hDevice, pnStatus, 0u, [](IQsSwingMotorDevice* p, unsigned int& n) {
        // GetLaserLight returns its value and writes its status through a pointer, the reverse of
        // what SwingGet wants, so the lambda swaps the two. Starting at 0 makes the call count as
        // a success if the status is left unwritten.
        int nStatus = 0;
        n = p->GetLaserLight(&nStatus);
        return nStatus;
    });
}

QSDX_API int QsDx_GetSwingAngleSpeed(void* hDevice, int* pnSpeed)
{
    // The null test sits inside the lambda, so a missing service is reported ahead of a missing
    // output pointer. QsDx_GetSwingRotateDirect tests in the other order.
    return SwingRun(__func__, hDevice, [&](IQsSwingMotorDevice* p) {
        return pnSpeed == nullptr ? QS_CONFIG_NULL_OUT : p->GetAngleSpeed(*pnSpeed);
    });
}

QSDX_API int QsDx_GetSwingBackAngleSpeed(void* hDevice, int* pnSpeed)
{
    return SwingRun(__func__, hDevice, [&](IQsSwingMotorDevice* p) {
        return pnSpeed == nullptr ? QS_CONFIG_NULL_OUT : p->GetSwingBackAngleSpeed(*pnSpeed);
    });
}

QSDX_API int QsDx_SetSwingMotorAngle(void* hDevice, int nStart, int nEnd)
{
    // Start comes first and end second, the same order in which GetMotorAngle gives them back.
    return SwingRun(__func__, hDevice, [&](IQsSwingMotorDevice* p) { return p->SetMotorAngle(nStart, nEnd); });
}

QSDX_API int QsDx_RotateSwing(void* hDevice, float fAngle)
{
    return SwingRun(__func__, hDevice, [&](IQsSwingMotorDevice* p) { return p->Rotate(fAngle, true); });
}

QSDX_API int QsDx_SetSwingScanMode(void* hDevice, int nMode)
{
    return SwingRun(__func__, hDevice, [&](IQsSwingMotorDevice* p) {
        // The sensor's scan-mode register knows modes 0 to 2 only.
        if (nMode < keSwingMotorScanMode_0 || nMode > keSwingMotorScanMode_2) return QS_CONFIG_INVALID_PARAM;
        // The cast is done only after the range test, so the service receives a declared mode and
        // not an arbitrary int.
        return p->SetScanMode(static_cast<EQsSwingMotorScanMode>(nMode));
    });
}

QSDX_API int QsDx_GetSwingScanMode(void* hDevice)
{
    // A failure returns 0, which is also the number of a valid mode; without a status parameter
    // the two cannot be told apart.
    return SwingGet<int>(__func__, hDevice, nullptr, 0, [](IQsSwingMotorDevice* p, int& n) {
        n = static_cast<int>(p->GetScanMode());
        return 0;
    });
}

QSDX_API int QsDx_GetSwingMotorInfo(void* hDevice, SQsSwingMotorDevInfo* pInfo)
{
    return SwingRun(__func__, hDevice, [&](IQsSwingMotorDevice* p) {
        return pInfo == nullptr ? QS_CONFIG_NULL_OUT : p->GetSwingMotorInfo(*pInfo);
    });
}

QSDX_API float QsDx_GetSwingCurAngle(void* hDevice, int* pnStatus)
{
    // An angle of 0.0 is a valid reading and also the default after a failure, so the status
    // decides. It comes from GetCurAngle itself, through nStatus.
    return SwingGet<float>(__func__, hDevice, pnStatus, 0.0f, [](IQsSwingMotorDevice* p, float& f) {
        int nStatus = 0;
        f = p->GetCurAngle(&nStatus);
        return nStatus;
    });
}

QSDX_API int QsDx_GetSwingStopAngle(void* hDevice, int* pnStatus)
{
    // GetStopAngle has no status of its own, so a status of 0 means only that the service was
    // there to ask.
    return SwingGet<int>(__func__, hDevice, pnStatus, 0, [](IQsSwingMotorDevice* p, int& n) {
        n = p->GetStopAngle();
        return 0;
    });
}

// 0 selects the start side and any other number the end side, so 1, 2 and -1 have the same effect
// and no value is refused.
QSDX_API int QsDx_SetSwingRotateDirect(void* hDevice, int nDirect)
{
    return SwingRun(__func__, hDevice, [&](IQsSwingMotorDevice* p) {
        // The turn to the new home side is the service's business; its result is not the caller's.
        p->SetSwingRotateDirect(nDirect == 0 ? keSwingRotateDirect_Start : keSwingRotateDirect_End);
        return 0;
    });
}

QSDX_API int QsDx_GetSwingRotateDirect(void* hDevice, int* pnDirect)
{
    // Tested before the service is looked up: a null pointer gives QS_CONFIG_NULL_OUT even with a
    // bad handle. When the lookup fails, *pnDirect keeps its old value.
    if (pnDirect == nullptr) return QS_CONFIG_NULL_OUT;
    return SwingRun(__func__, hDevice, [&](IQsSwingMotorDevice* p) {
        *pnDirect = static_cast<int>(p->GetSwingRotateDirect());
        return 0;
    });
}

QSDX_API int QsDx_GetSwingVersionCode(void* hDevice)
{
    // Version 0 is also what a failed lookup returns, as the export has no status to fill.
    return SwingGet<int>(__func__, hDevice, nullptr, 0, [](IQsSwingMotorDevice* p, int& n) {
        n = p->GetSwingVersionCode();
        return 0;
    });
}

// The return value is the status word, so a failure to reach the service has to be reported
// elsewhere: its code goes into *pnSwingStatus and 0 is returned. Only when that pointer is null
// does the error code become the return value.
QSDX_API int QsDx_QuerySwingStatus(void* hDevice, int* pnSwingStatus)
{
    int nWord = 0;
    const int nRet = SwingRun(__func__, hDevice, [&](IQsSwingMotorDevice* p) {
        // The service gets the caller's pointer directly and may fill it, so after a successful
        // lookup its content is the service's own status.
        nWord = static_cast<int>(p->QuerySwingStatus(pnSwingStatus));
        return 0;
    });
    // nRet tells only whether the service was reached, since the lambda returns 0 whatever the
    // word holds.
    if (nRet == 0) return nWord;
    if (pnSwingStatus == nullptr) return nRet;
    *pnSwingStatus = nRet;
    return 0;
}

QSDX_API int QsDx_EnableCheckSwingAngleSpeed(void* hDevice, int nOn)
{
    // The operation's outcome is not used: 0 means that the service was reached and the switch
    // handed over.
    return SwingRun(__func__, hDevice, [&](IQsSwingMotorDevice* p) {
        p->EnableCheckSwingAngleSpeed(LowByte(nOn));
        return 0;
    });
}

QSDX_API int QsDx_IsEnableCheckSwingAngleSpeed(void* hDevice, unsigned char* pbyOn)
{
    // The flag goes out through pbyOn because the return value is the status here, unlike in the
    // other IsEnable exports, which return the flag. On an error *pbyOn is left as it was.
    return SwingRun(__func__, hDevice, [&](IQsSwingMotorDevice* p) {
        if (pbyOn == nullptr) return QS_CONFIG_NULL_OUT;
        *pbyOn = p->IsEnableCheckSwingAngleSpeed();
        return 0;
    });
}

QSDX_API float QsDx_GetRoateAngleThres(void* hDevice, int* pnStatus)
{
    // The threshold is read without a status of its own, so a status of 0 says only that the
    // service was found.
    return SwingGet<float>(__func__, hDevice, pnStatus, 0.0f, [](IQsSwingMotorDevice* p, float& f) {
        f = p->GetRoateAngleThres();
        return 0;
    });
}

QSDX_API int QsDx_EnableSwingAdjustPI(void* hDevice, int nOn)
{
    // Goes through the debug side like the speed and current gain calls, so a motor service
    // without that interface answers QS_CONFIG_NOT_SUPPORTED.
    return SwingDebugRun(__func__, hDevice, [&](IQsSwingMotorDebugInterface* p, IQsSwingMotorDevice*) {
        return p->EnableAdjustPID(LowByte(nOn));
    });
}

QSDX_API int QsDx_SetSwingSpeedFactor(void* hDevice, float fFactor)
{
    return SwingDebugRun(__func__, hDevice, [&](IQsSwingMotorDebugInterface* p, IQsSwingMotorDevice*) {
        return p->SetSpeedFactor(fFactor);
    });
}

QSDX_API int QSDX_UpdateSwing(void* hDevice, const char* pszPath)
{
    // The path is passed on unchanged; no check on the file is made here, and the result is that
    // of Update.
    return SwingDebugRun(__func__, hDevice,
                         [&](IQsSwingMotorDebugInterface* p, IQsSwingMotorDevice*) { return p->Update(pszPath); });
}

QSDX_API int QsDx_GetSwingDevLog(void* hDevice, unsigned char* pbyLog, unsigned int* pnLength)
{
    // Buffer and length pointer go to the debug side as given, with no size test here.
    return SwingDebugRun(__func__, hDevice, [&](IQsSwingMotorDebugInterface* p, IQsSwingMotorDevice*) {
        return p->ReadSwingDevLog(pbyLog, pnLength);
    });
}

QSDX_API int QsDx_RebootSwing(void* hDevice)
{
    // The order matters: the end angle is read first, then the motor is turned there, and the
    // reboot comes last because the turn needs a board that is still running. The status returned
    // is that of Reboot.
    return SwingDebugRun(__func__, hDevice, [](IQsSwingMotorDebugInterface* pDebug, IQsSwingMotorDevice* pSwing) {
        // The board comes back at the end of the sweep: park it there first.
        int nStart = 0;
        int nEnd = 0;
        // Both angles are fetched because the operation fills a pair; only nEnd is used, cast from
        // int to the float that Rotate is given.
        pSwing->GetMotorAngle(nStart, nEnd);
        pSwing->Rotate(static_cast<float>(nEnd), true);
        return pDebug->Reboot();
    });
}

} // extern "C"
