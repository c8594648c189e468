// The skeleton of the exported configuration functions: the checks in their
// fixed order, the handle turned into a device interface, a side interface
// or a service object, the device-kind dispatch, value getters that report
// through a trailing status pointer, and stores built on the stack.
//
// Nothing here keeps state, starts a thread, takes a lock or logs (the
// callees log); every reference taken is released before the call returns.
#pragma once

#include "core/QsInternal.h"

#include <utility>

#include "api/QsDxGuard.h"
#include "core/QsDeviceInterface.h"
#include "core/QsObjectModel.h"
#include "core/QsSDKAppHelper.h"
#include "detect/QsDetectLaser.h"

class IQsSwingMotorDevice;
class IQsRGBCamera;
class IQsHardwareLaserAlgo;
class IQsHardwareStatusInfo;
class IQsHardwareStrobeLaser;

namespace QsDxConfig {

constexpr int QS_CONFIG_NOT_INIT = -60000;
constexpr int QS_CONFIG_INVALID_HANDLE = -79995;
constexpr int QS_CONFIG_NOT_SUPPORTED = -80000;
constexpr int QS_CONFIG_NO_LASER_TOOL = -89995;
constexpr int QS_CONFIG_INVALID_PARAM = -59998;
constexpr int QS_CONFIG_NULL_OUT = -79993;

/** Only the low byte of a flag argument is passed on. */
inline unsigned char LowByte(int nFlag)
{
    return static_cast<unsigned char>(static_cast<unsigned int>(nFlag) & 0xFFu);
}

/**
 * Steps 1 and 2: -60000 without the application; -79995 for a null handle
 * and for one that was closed or never made (never read); else 0.
 */
int CheckHandle(void* hDevice);

/**
 * The handle's device as a T with a reference in spOut; 0, or nFailure when
 * the library is not running, the handle is unknown or the device lacks T.
 */
template <class T> int ConvertDevice(void* hDevice, CQsAutoRelease<T>& spOut, int nFailure)
{
    if (!QsSDKAppHelper::ConvertDetectDevice<T>(hDevice, spOut.Receive()) || !spOut) return nFailure;
    return 0;
}

/** The laser sensor (device kind 4) behind the handle; -80000 for any other kind or no device. */
int ConvertLaserSensor(void* hDevice, CQsAutoRelease<IQsOrdaneDevice>& spOut);

/**
 * A side interface of the handle's device (IQsTriggerInterface,
 * IQsDeviceCalibInterface, IQsDeviceEthConfig) by run-time cast. spDevice
 * keeps the device alive while the side interface is used; null when the
 * device has none (callers answer -80000).
 */
template <class TSide> TSide* QuerySideInterface(void* hDevice, CQsAutoRelease<IQsDevice>& spDevice)
{
    if (!QsSDKAppHelper::QueryDevice(hDevice, spDevice.Receive()) || !spDevice) return nullptr;
    return dynamic_cast<TSide*>(spDevice.Get());
}

/**
 * Aligns a ROI pair in place to the handle's device (its resolution, the ROI
 * format word of a laser sensor's record, its minimum width); the formatting
 * proper runs when bAlwaysFormat is set or the device asks for it. 0, or
 * -79995 when the handle has no device.
 */
int FormatROIPair(void* hDevice, SQsDxROIRect* pLeft, SQsDxROIRect* pRight, unsigned char byFlag, bool bAlwaysFormat);

// Service queries: -60000 without the application, -79995 for a null or
// unknown handle, -80000 when the device is not a laser sensor or has no
// such service; 0 with the service referenced in *ppOut (the caller releases it).
int _QuerySwingMotor(void* hDevice, IQsSwingMotorDevice** ppOut);
int _QueryRGBCamera(void* hDevice, IQsRGBCamera** ppOut);
/** The same as _QueryRGBCamera (both names are called). */
int _GetRGBCamera(void* hDevice, IQsRGBCamera** ppOut);
int _QueryHardwareLaserAlgo(void* hDevice, IQsHardwareLaserAlgo** ppOut);
int _QueryHardwareStatusInfo(void* hDevice, IQsHardwareStatusInfo** ppOut);
/** The strobe service of the strobe and light functions; -80000 when the device has none. */
int QueryHardwareStrobeLaser(void* hDevice, IQsHardwareStrobeLaser** ppOut);

/**
 * The device-kind dispatch of the detect ROI, exposure, gain, frame-rate and
 * denoise functions: kind 1 calls fnBivane(IQsBivaneDevice*), kinds 2 to 5
 * fnEye(IQsEyeDevice*); -80000 for any other kind or a device without that
 * interface; -79995 when the handle has no device.
 */
template <class TBivane, class TEye> int DispatchByKind(void* hDevice, TBivane&& fnBivane, TEye&& fnEye)
{
    CQsAutoRelease<IQsDevice> spDevice;
    if (!QsSDKAppHelper::QueryDevice(hDevice, spDevice.Receive()) || !spDevice) return QS_CONFIG_INVALID_HANDLE;
    const int nKind = spDevice->GetDeviceType();
    if (nKind == QS_DEVICE_BIVANE) {
        auto* pBivane = dynamic_cast<IQsBivaneDevice*>(spDevice.Get());
        return pBivane != nullptr ? std::forward<TBivane>(fnBivane)(pBivane) : QS_CONFIG_NOT_SUPPORTED;
    }
    if (nKind >= QS_DEVICE_TESSIL && nKind <= QS_DEVICE_ORDANE_EX) {
        auto* pEye = dynamic_cast<IQsEyeDevice*>(spDevice.Get());
        return pEye != nullptr ? std::forward<TEye>(fnEye)(pEye) : QS_CONFIG_NOT_SUPPORTED;
    }
    return QS_CONFIG_NOT_SUPPORTED;
}

/**
 * A status-returning function: the handle checks, then fnBody(), whose
 * status is returned; an exception inside becomes the guard's failure code.
 */
template <class TBody> int RunStatus(const char* pszFunc, void* hDevice, TBody&& fnBody) noexcept
{
    return QsDxGuard(pszFunc, [&]() -> int {
        const int nCheck = CheckHandle(hDevice);
        if (nCheck != 0) return nCheck;
        return std::forward<TBody>(fnBody)();
    });
}

/**
 * A value getter: fnBody(TValue& value) → status. The value starts at
 * tDefault and is tDefault again after any failure; the status (0, the first
 * failure, or what the callee reported) goes to *pnStatus last, only when
 * pnStatus is set. The handle checks run first unless bCheckHandle is false
 * (getters that test them in their own order).
 */
template <class TValue, class TBody>
TValue GetValue(const char* pszFunc, void* hDevice, int* pnStatus, TValue tDefault, TBody&& fnBody,
                bool bCheckHandle = true) noexcept
{
    TValue tValue = tDefault;
    const int nStatus = QsDxGuard(pszFunc, [&]() -> int {
        if (bCheckHandle) {
            const int nCheck = CheckHandle(hDevice);
            if (nCheck != 0) return nCheck;
        }
        return std::forward<TBody>(fnBody)(tValue);
    });
    if (nStatus != 0) tValue = tDefault;
    if (pnStatus != nullptr) *pnStatus = nStatus;
    return tValue;
}

/** The OD frame: checks, the laser sensor (nNotLaser otherwise), then fnBody(sensor). */
template <class TBody> int WithLaser(const char* pszFunc, void* hDevice, int nNotLaser, TBody&& fnBody) noexcept
{
    return RunStatus(pszFunc, hDevice, [&]() -> int {
        CQsAutoRelease<IQsOrdaneDevice> spDevice;
        if (ConvertDevice<IQsOrdaneDevice>(hDevice, spDevice, nNotLaser) != 0) return nNotLaser;
        return fnBody(spDevice.Get());
    });
}

/**
 * The OS frame: a value getter on the laser sensor. bHandleFirst tests the
 * handle before the initialisation (a null handle reports -79995 even
 * before QsDx_Init).
 */
template <class TValue, class TBody>
TValue LaserValue(const char* pszFunc, void* hDevice, int* pnStatus, TValue tDefault, int nNotLaser, TBody&& fnBody,
                  bool bHandleFirst = false) noexcept
{
    return GetValue<TValue>(
        pszFunc, hDevice, pnStatus, tDefault,
        [&](TValue& tValue) -> int {
            if (bHandleFirst && hDevice == nullptr) return QS_CONFIG_INVALID_HANDLE;
            const int nCheck = CheckHandle(hDevice);
            if (nCheck != 0) return nCheck;
            CQsAutoRelease<IQsOrdaneDevice> spDevice;
            if (ConvertDevice<IQsOrdaneDevice>(hDevice, spDevice, nNotLaser) != 0) return nNotLaser;
            return fnBody(spDevice.Get(), tValue);
        },
        false);
}

/**
 * A store on the stack (user profiles, named configurations): after the
 * handle checks, the laser sensor as IQsOrdaneDevice (-80000 otherwise), the
 * laser-line tool of slot 0 when one is begun (else null), a local TStore
 * attached with AttachDevice(device, tool) (its non-zero result is returned),
 * then fnBody(store) for the one operation; the store detaches itself when
 * it goes out of scope.
 */
template <class TStore, class TBody> int WithStore(void* hDevice, TBody&& fnBody)
{
    const int nCheck = CheckHandle(hDevice);
    if (nCheck != 0) return nCheck;
    CQsAutoRelease<IQsOrdaneDevice> spDevice;
    if (ConvertDevice<IQsOrdaneDevice>(hDevice, spDevice, QS_CONFIG_NOT_SUPPORTED) != 0) {
        return QS_CONFIG_NOT_SUPPORTED;
    }
    CQsAutoRelease<IQsDetectLaser> spTool;
    QsSDKAppHelper::QueryDetectTool<IQsDetectLaser>(hDevice, 0, spTool.Receive());
    TStore store;
    const int nAttach = store.AttachDevice(spDevice.Get(), spTool.Get());
    if (nAttach != 0) return nAttach;
    return std::forward<TBody>(fnBody)(store);
}

} // namespace QsDxConfig
