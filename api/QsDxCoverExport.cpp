// The dust cover of a laser sensor and what moves it: closing and opening,
// automatic cover control, the IO-controlled cover input, the stored cover
// configurations, the camera servo's settings, the linear actuator on the
// swing-motor board, the swing encoder and the byte bound of the swing scan's
// ordering cache. Each forwards to the device object.
#include "api/QsDxConfigFamily.h"
#include "api/QsDxGuard.h"

#include "QsDxSDK.h"

using namespace QsDxConfig;

namespace {

/** A servo status other than 0 (closed) and 1 (open). */
constexpr int QS_COVER_BAD_STATUS = -79993;

/** A device setter: checks, the laser sensor (-79995 otherwise), then fnCall(device). */
template <class TCall> int CoverRun(const char* pszFunc, void* hDevice, TCall&& fnCall) noexcept
{
    // Setters and filled outputs all pass through here, so they share the same checks. The
    // function is noexcept: an exception that WithLaser let through would end the process.
    return WithLaser(pszFunc, hDevice, QS_CONFIG_INVALID_HANDLE, std::forward<TCall>(fnCall));
}

/** A value getter of this family: the null handle is tested before the initialisation unless bHandleFirst is false. */
template <class TValue, class TCall>
TValue CoverGet(const char* pszFunc, void* hDevice, int* pnStatus, TValue tDefault, TCall&& fnCall,
                bool bHandleFirst = true) noexcept
{
    // The value is the return value, so the status has to travel through pnStatus. tDefault is
    // what a caller sees when nothing was read, which is why each getter picks its own, such as
    // 1000 or -1.
    return LaserValue<TValue>(pszFunc, hDevice, pnStatus, tDefault, QS_CONFIG_INVALID_HANDLE,
                              std::forward<TCall>(fnCall), bHandleFirst);
}

/** A bare flag of the device (no status of its own): status 0 once the checks pass. */
template <class TCall>
unsigned char CoverFlag(const char* pszFunc, void* hDevice, int* pnStatus, TCall&& fnCall,
                        bool bHandleFirst = true) noexcept
{
    // Wraps a call that yields only true or false into the form CoverGet expects, a filled value
    // plus a status.
    return CoverGet<unsigned char>(
        pszFunc, hDevice, pnStatus, 0,
        [&](IQsOrdaneDevice* p, unsigned char& by) {
            by = fnCall(p) ? 1 : 0;
            // The device call has no error to pass on, so a 0 flag with status 0 means a real
            // "no", while a 0 flag with another status means that the checks failed.
            return 0;
        },
        bHandleFirst);
}

/** An output filled by the device: -59998 when the caller gave none. */
template <class TValue, class TCall>
int CoverOut(const char* pszFunc, void* hDevice, TValue* pOut, TCall&& fnCall) noexcept
{
    // The null test sits inside the call, after the device was found. A null handle together with
    // a null output is therefore reported as a handle problem, not as -59998.
    return CoverRun(pszFunc, hDevice,
                    [&](IQsOrdaneDevice* p) { return pOut == nullptr ? QS_CONFIG_INVALID_PARAM : fnCall(p, *pOut); });
}

} // namespace

// These macros are expanded inside the extern "C" block below, which gives the exports their C
// linkage. #Name passes the export's own name as the function text, as __func__ does in the
// functions written out by hand.
#define QS_COVER_CALL(Name, Op)                                                                                        \
    QSDX_API int Name(void* hDevice)                                                                                   \
    {                                                                                                                  \
        return CoverRun(#Name, hDevice, [](IQsOrdaneDevice* p) { return p->Op(); });                                   \
    }
// The switch arrives as an int but only its low byte counts: 0x101 reaches the device as 1 and
// 0x100 as 0.
#define QS_COVER_FLAG_SET(Name, Op)                                                                                    \
    QSDX_API int Name(void* hDevice, int nOn)                                                                          \
    {                                                                                                                  \
        return CoverRun(#Name, hDevice, [&](IQsOrdaneDevice* p) { return p->Op(LowByte(nOn)); });                      \
    }
// The value goes on as given, with no range check here, so limits are the device's to enforce and
// come back as its status. Type may be a structure too, as for the automatic cover parameters,
// which are then taken by value.
#define QS_COVER_SET(Name, Type, Op)                                                                                   \
    QSDX_API int Name(void* hDevice, Type tValue)                                                                      \
    {                                                                                                                  \
        return CoverRun(#Name, hDevice, [&](IQsOrdaneDevice* p) { return p->Op(tValue); });                            \
    }
// The device writes straight into the caller's variable, so what it holds after a failure depends
// on the device. An export that must leave the output untouched on failure needs a local value, as
// QsDx_GetSwingFrameCacheSize has.
#define QS_COVER_OUT(Name, Type, Op)                                                                                   \
    QSDX_API int Name(void* hDevice, Type* pOut)                                                                       \
    {                                                                                                                  \
        return CoverOut(#Name, hDevice, pOut, [](IQsOrdaneDevice* p, Type& t) { return p->Op(t); });                   \
    }
// Getters whose value is the result, read through a reference with the device's status.
#define QS_COVER_GET(Name, Type, Default, Op)                                                                          \
    QSDX_API Type Name(void* hDevice, int* pnStatus)                                                                   \
    {                                                                                                                  \
        return CoverGet<Type>(#Name, hDevice, pnStatus, Default,                                                       \
                              [](IQsOrdaneDevice* p, Type& t) { return p->Op(t); });                                   \
    }
// Linear-actuator getters: an int read by the device, -1 when not read.
#define QS_COVER_INT_GET(Name, Op)                                                                                     \
    QSDX_API int Name(void* hDevice, int* pnStatus)                                                                    \
    {                                                                                                                  \
        return CoverGet<int>(#Name, hDevice, pnStatus, -1, [](IQsOrdaneDevice* p, int& n) { return p->Op(n); });       \
    }
// Fits only device calls that return the flag itself and exports that test the handle first. Those
// with the other order are written out below because the macro leaves bHandleFirst at its default.
#define QS_COVER_BARE_FLAG(Name, Op)                                                                                   \
    QSDX_API unsigned char Name(void* hDevice, int* pnStatus)                                                          \
    {                                                                                                                  \
        return CoverFlag(#Name, hDevice, pnStatus, [](IQsOrdaneDevice* p) { return p->Op(); });                        \
    }

extern "C" {

// ---- dust cover and IO control ----
QS_COVER_FLAG_SET(QsDx_CoverCamera, CoverCamera)
QS_COVER_FLAG_SET(QsDx_EnableAutoCoverControl, EnableAutoCoverControl)
QS_COVER_BARE_FLAG(QsDx_IsEnableAutoCoverControl, IsEnableAutoCoverControl)
QS_COVER_BARE_FLAG(QsDx_IsSupportIOControl, IsSupportIOControl)
QS_COVER_FLAG_SET(QsDx_EnableIOControl, EnableIOControl)
QS_COVER_GET(QsDx_IsEnableIOControl, unsigned char, 0, IsEnableIOControl)
QS_COVER_SET(QsDx_SetIOControlDbcTh, unsigned int, SetIODbdTh)
QS_COVER_GET(QsDx_GetIOControlDbcTh, unsigned int, 1000u, GetIODbdTh)
QS_COVER_SET(QsDx_SaveDustCoverConfigType, int, SaveDustCoverConfigType)
QS_COVER_SET(QsDx_ApplyDustCoverConfigType, int, LoadDustCoverConfigType)
QS_COVER_GET(QsDx_QueryDustCoverConfigType, int, 0, QueryDustCoverConfigType)

// ---- camera servo ----
QS_COVER_SET(QsDx_SetCameraServoPola, unsigned int, SetCameraServoPola)
QS_COVER_OUT(QsDx_GetCameraServoPola, unsigned int, GetCameraServoPola)
QS_COVER_SET(QsDx_SetCameraServoSpeedCycle, unsigned int, SetCameraServoSpeedCycle)
QS_COVER_OUT(QsDx_GetCameraServoSpeedCycle, unsigned int, GetCameraServoSpeedCycle)
QS_COVER_SET(QsDx_SetCameraServoWaitTime, unsigned int, SetCameraServoWaitTime)
QS_COVER_OUT(QsDx_GetCameraServoWaitTime, unsigned int, GetCameraServoWaitTime)
QS_COVER_SET(QsDx_SetCameraServoMoveCount, unsigned int, SetCameraServoMoveCount)
QS_COVER_OUT(QsDx_GetCameraServoMoveCount, unsigned int, GetCameraServoMoveCount)
QS_COVER_SET(QsDx_SetCameraServoPlusWidth, int, SetServoPlusWidth)
QS_COVER_SET(QsDx_SetCameraServoDefaultPlusWidth, unsigned int, SetServoDefaultPlusWidth)
QS_COVER_OUT(QsDx_GetCameraServoDefaultPlusWidth, unsigned int, GetServoDefaultPlusWidth)
QS_COVER_FLAG_SET(QsDx_InstallServoMotor, InstallServoMotor)
QS_COVER_SET(QsDx_SetAutoCoverControlParam, SQsAutoCoverControlParam, SetAutoCoverControlParam)

// ---- linear actuator ----
QS_COVER_SET(QsDx_SetOpenCoverRound, int, SetOpenCoverRound)
QS_COVER_INT_GET(QsDx_GetOpenCoverRound, GetOpenCoverRound)
QS_COVER_SET(QsDx_SetDustOpenAngle, int, SetDustOpenAngle)
QS_COVER_INT_GET(QsDx_GetDustOpenAngle, GetDustOpenAngle)
QS_COVER_SET(QsDx_SetCloseCoverOffset, int, SetCloseCoverOffset)
QS_COVER_INT_GET(QsDx_GetCloseCoverOffset, GetCloseCoverOffset)
QS_COVER_FLAG_SET(QsDx_SetSupportLinearActuatorDevice, SetSupportLinearActuatorDevice)
QS_COVER_CALL(QsDx_LinearActuatorFindZero, LinearActuatorFindZero)
QS_COVER_CALL(QsDx_LinearActuatorMFindZero, LinearActuatorMFindZero)
QS_COVER_CALL(QsDx_LinearActuatorSaveClosePos, LinearActuatorSaveClosePos)

// The servo and actuator flags below test the initialisation before the handle
// (only the cover's own getters and the value getters test the handle first).
QSDX_API unsigned char QsDx_IsSupportLinearActuatorCover(void* hDevice, int* pnStatus)
{
    // The closing false puts the initialisation test first: with neither library nor handle, the
    // caller gets the initialisation error. Dropping the argument would change the status reported
    // in that case.
    return CoverFlag(
        __func__, hDevice, pnStatus, [](IQsOrdaneDevice* p) { return p->IsSupportLinearActuator(); }, false);
}

QSDX_API unsigned char QsDx_IsSupportCoverCamera(void* hDevice, int* pnStatus)
{
    // The answer is whether the device supports a camera servo; it says nothing about the linear
    // actuator, which has its own flag above.
    return CoverFlag(
        __func__, hDevice, pnStatus, [](IQsOrdaneDevice* p) { return p->IsSupportCameraServo(); }, false);
}

QSDX_API unsigned char QsDx_IsCoverCamera(void* hDevice, int* pnStatus)
{
    // Built on CoverGet and not on CoverFlag because this device call returns a status besides its
    // flag, and a failed read must reach pnStatus.
    return CoverGet<unsigned char>(__func__, hDevice, pnStatus, 0, [](IQsOrdaneDevice* p, unsigned char& by) {
        // Starts as false so that a read that fails without writing gives 0 and not an undefined
        // value.
        bool bCovered = false;
        const int nRet = p->IsCameraCovered(bCovered);
        by = bCovered ? 1 : 0;
        return nRet;
    });
}

QSDX_API unsigned char QsDx_IsSupportApplyDustCoverConfig(void* hDevice, int* pnStatus)
{
    // Support is found by trying: a device that can answer the configuration query is taken to
    // support applying one.
    return CoverFlag(__func__, hDevice, pnStatus, [](IQsOrdaneDevice* p) {
        int nType = 0;
        // The type read is thrown away and only success counts. A failed query becomes flag 0 with
        // status 0, so the device's error code is not visible to the caller.
        return p->QueryDustCoverConfigType(nType) == 0;
    });
}

QSDX_API int QsDx_SetCameraServoStatusPlusWidth(void* hDevice, int nStatus, unsigned int nWidth)
{
    return CoverRun(__func__, hDevice, [&](IQsOrdaneDevice* p) {
        // Tested before the device is asked: a status of 2 returns -79993 and no width is changed.
        // Being inside the call, the test comes after the handle checks, so a bad handle is
        // reported first.
        if (nStatus != 0 && nStatus != 1) return QS_COVER_BAD_STATUS;
        return p->SetCameraServoStatusPlusWidth(nStatus, nWidth);
    });
}

QSDX_API int QsDx_GetCameraServoStatusPlusWidth(void* hDevice, int nStatus, unsigned int* pnWidth)
{
    return CoverOut(__func__, hDevice, pnWidth, [&](IQsOrdaneDevice* p, unsigned int& nWidth) {
        // The same two positions as in the setter. A null pnWidth was already refused by CoverOut,
        // so with a null output and a status of 2 the caller sees -59998 and not -79993.
        if (nStatus != 0 && nStatus != 1) return QS_COVER_BAD_STATUS;
        return p->GetCameraServoStatusPlusWidth(nStatus, nWidth);
    });
}

QSDX_API bool QsDx_IsInstallServoMotor(void* hDevice, int* pnStatus)
{
    // This export returns bool where its neighbours return a byte, hence the comparison. The
    // initialisation is tested before the handle here too.
    return CoverFlag(
               __func__, hDevice, pnStatus, [](IQsOrdaneDevice* p) { return p->IsInstallServoMotor(); }, false) != 0;
}

QSDX_API int QsDx_GetAutoCoverControlParam(void* hDevice, SQsAutoCoverControlParam* pParam)
{
    return CoverOut(__func__, hDevice, pParam, [](IQsOrdaneDevice* p, SQsAutoCoverControlParam& param) {
        // Fills the caller's structure directly; the status 0 that follows says only that the
        // checks passed and an output was given.
        p->GetAutoCoverControlParam(param);
        return 0;
    });
}

QSDX_API int QsDx_EnableLinearActuatorCover(void* hDevice, int nOn)
{
    return CoverRun(__func__, hDevice, [&](IQsOrdaneDevice* p) {
        // Written out because QS_COVER_FLAG_SET would return the result of the device call,
        // whereas here the status is 0 once the device was reached.
        p->EnableLinearActuatorCover(LowByte(nOn));
        return 0;
    });
}

QSDX_API unsigned char QsDx_IsEnableLinearActuatorCover(void* hDevice, int* pnStatus)
{
    // CoverFlag does not fit, since the device hands the flag out through a reference and returns
    // a status, which the call below deals with itself.
    return CoverGet<unsigned char>(
        __func__, hDevice, pnStatus, 0,
        [](IQsOrdaneDevice* p, unsigned char& by) {
            // Only the checks are reported: the byte stays 0 when the device could not read it.
            unsigned char byOn = 0;
            // The local byte is taken over only after a successful read, so a value written by a
            // failed one cannot leak out. The byte is passed on as read, without being reduced to
            // 0 or 1.
            if (p->IsEnableLinearActuatorCover(byOn) == 0) by = byOn;
            return 0;
        },
        false);
}

QSDX_API unsigned int QsDx_GetSwingEncode(void* hDevice, int* pnStatus)
{
    // The fallback 0 can look like an encoder reading, so callers should consult pnStatus before
    // they use the value.
    return CoverGet<unsigned int>(__func__, hDevice, pnStatus, 0u,
                                  [](IQsOrdaneDevice* p, unsigned int& n) { return p->GetSwingEncode(n); });
}

QSDX_API int QsDx_SetSwingFrameCacheSize(void* hDevice, unsigned long long nBytes)
{
    // The bound is in bytes, not in frames, and goes to the device unchecked.
    return CoverRun(__func__, hDevice, [&](IQsOrdaneDevice* p) { return p->SetSwingFrameCacheBytes(nBytes); });
}

QSDX_API int QsDx_GetSwingFrameCacheSize(void* hDevice, unsigned long long* pnBytes)
{
    // Uses CoverRun with its own null test because a missing output is reported here as
    // QS_CONFIG_NULL_OUT, while CoverOut would report QS_CONFIG_INVALID_PARAM.
    return CoverRun(__func__, hDevice, [&](IQsOrdaneDevice* p) {
        if (pnBytes == nullptr) return QS_CONFIG_NULL_OUT;
        // The device fills a uint64_t, which on some platforms is a different type from the
        // caller's unsigned long long even at equal size, so a reference could not bind to the
        // caller's variable directly.
        uint64_t nBytes = 0;
        const int nRet = p->GetSwingFrameCacheBytes(nBytes);
        // Copied only on success, so after a failure the caller's variable still holds what it
        // held before.
        if (nRet == 0) *pnBytes = nBytes;
        return nRet;
    });
}

} // extern "C"
