// Register switches and settings of the laser sensor: image processing and
// power modes, encoder and output settings, laser light, device modes and
// system functions, multi-rate HDR. Each forwards to one operation of the
// device object; the frames differ only in the checks and codes they give.
#include "api/QsDxConfigFamily.h"
#include "api/QsDxGuard.h"

#include <cstring>

#include "QsGlobalSetting.h"
#include "core/QsCorvaneEyeDevice.h"
#include "services/QsHardwareLaserLight.h"
#include "services/QsSwingMotorDevice.h"

#include "QsDxSDK.h"

using namespace QsDxConfig;

namespace {

/** K4: -60000, -79995 (null or unknown handle), -80000 unless the device is a laser sensor (kind 4). */
template <class TBody> int RunKind4(const char* pszFunc, void* hDevice, TBody&& fnBody) noexcept
{
    return RunStatus(pszFunc, hDevice, [&]() -> int {
        CQsAutoRelease<IQsOrdaneDevice> spSensor;
        const int nRet = ConvertLaserSensor(hDevice, spSensor);
        if (nRet != 0) return nRet;
        return fnBody(spSensor.Get());
    });
}

/** Setter: -60000, -79995 (null or unknown handle), nNotLaser when the device is not a laser sensor. */
template <class TBody> int RunLaser(const char* pszFunc, void* hDevice, int nNotLaser, TBody&& fnBody) noexcept
{
    return RunStatus(pszFunc, hDevice, [&]() -> int {
        CQsAutoRelease<IQsOrdaneDevice> spDevice;
        if (ConvertDevice<IQsOrdaneDevice>(hDevice, spDevice, nNotLaser) != 0) return nNotLaser;
        return fnBody(spDevice.Get());
    });
}

/** Value getter: the checks of RunLaser; the status through pnStatus; tDefault after any failure. */
template <class TValue, class TBody>
TValue GetLaser(const char* pszFunc, void* hDevice, int* pnStatus, TValue tDefault, int nNotLaser,
                TBody&& fnBody) noexcept
{
    return GetValue<TValue>(pszFunc, hDevice, pnStatus, tDefault, [&](TValue& tValue) -> int {
        CQsAutoRelease<IQsOrdaneDevice> spDevice;
        if (ConvertDevice<IQsOrdaneDevice>(hDevice, spDevice, nNotLaser) != 0) return nNotLaser;
        return fnBody(spDevice.Get(), tValue);
    });
}

/**
 * Code-first getter: before initialisation and for a null handle the code
 * itself is the result and the status is not written; otherwise GetLaser.
 */
template <class TValue, class TBody>
TValue GetLaserCodeFirst(const char* pszFunc, void* hDevice, int* pnStatus, TValue tDefault, int nNotLaser,
                         TBody&& fnBody) noexcept
{
    const int nCheck = CheckHandle(hDevice);
    if (nCheck == QS_CONFIG_NOT_INIT || hDevice == nullptr) return static_cast<TValue>(nCheck);
    return GetLaser<TValue>(pszFunc, hDevice, pnStatus, tDefault, nNotLaser, std::forward<TBody>(fnBody));
}

/**
 * A flag whose status pointer belongs to the device operation: 0 and the
 * status not written when the library, the handle or the laser sensor is missing.
 */
template <class TCall> unsigned char SensorFlag(const char* pszFunc, void* hDevice, TCall&& fnCall) noexcept
{
    const int nFlag = QsDxGuard(pszFunc, [&]() -> int {
        if (CheckHandle(hDevice) != 0) return 0;
        CQsAutoRelease<IQsOrdaneDevice> spSensor;
        if (ConvertLaserSensor(hDevice, spSensor) != 0) return 0;
        return fnCall(spSensor.Get()) ? 1 : 0;
    });
    return nFlag == 1 ? 1 : 0;
}

/** The laser-light service of the handle's laser sensor: 0, -79995 (not a laser sensor) or -80000. */
int QueryLaserLight(IQsOrdaneDevice* pDevice, CQsAutoRelease<IQsHardwareLaserLight>& spLight)
{
    pDevice->QueryHardwareLaserLight(spLight.Receive());
    return spLight ? 0 : QS_CONFIG_NOT_SUPPORTED;
}

/** fnCall(service) on the laser-light service of a laser sensor; -80000 without one. */
template <class TCall> int WithLaserLight(IQsOrdaneDevice* pDevice, TCall&& fnCall)
{
    CQsAutoRelease<IQsHardwareLaserLight> spLight;
    const int nRet = QueryLaserLight(pDevice, spLight);
    return nRet != 0 ? nRet : fnCall(spLight.Get());
}

bool HasSwingMotor(IQsOrdaneDevice* pDevice)
{
    CQsAutoRelease<IQsSwingMotorDevice> spSwing;
    return pDevice->QuerySwingDevice(spSwing.Receive()) && spSwing;
}

/** A support flag of the laser light: a sensor with a swing motor whose service answers -80002 supports it. */
template <class TRead>
unsigned char LaserLightSupport(const char* pszFunc, void* hDevice, int* pnStatus, TRead&& fnRead) noexcept
{
    return GetLaser<unsigned char>(
        pszFunc, hDevice, pnStatus, 0, QS_CONFIG_INVALID_HANDLE, [&](IQsOrdaneDevice* p, unsigned char& by) {
            const int nRead = WithLaserLight(p, [&](IQsHardwareLaserLight* pLight) { return fnRead(pLight, by); });
            if (nRead == -80002 && HasSwingMotor(p)) {
                by = 1;
                return 0;
            }
            return nRead;
        });
}

/** fnCall(update interface) of the handle's device; tMissing without device or update interface. */
template <class TValue, class TCall> TValue WithUpdate(const char* pszFunc, void* hDevice, TValue tMissing, TCall&& fnCall)
{
    return QsDxGuardRet<TValue>(pszFunc, tMissing, [&]() -> TValue {
        CQsAutoRelease<IQsDevice> spDevice;
        auto* pUpdate = QuerySideInterface<IQsDeviceUpdateInterface>(hDevice, spDevice);
        return pUpdate != nullptr ? fnCall(pUpdate) : tMissing;
    });
}

/**
 * The image-pipeline switches of the binocular device (kind 1, fnBivane) and
 * the laser-eye camera device (kind 2, fnCamera); -80000 for other kinds.
 */
template <class TBivane, class TCamera> int BivaneOrCamera(IQsDevice* pDevice, TBivane&& fnBivane, TCamera&& fnCamera)
{
    const int nKind = pDevice->GetDeviceType();
    if (nKind == QS_DEVICE_BIVANE) {
        auto* p = dynamic_cast<IQsBivaneDevice*>(pDevice);
        return p != nullptr ? fnBivane(p) : QS_CONFIG_NOT_SUPPORTED;
    }
    if (nKind == QS_DEVICE_TESSIL) {
        auto* p = dynamic_cast<IQsTessilDevice*>(pDevice);
        return p != nullptr ? fnCamera(p) : QS_CONFIG_NOT_SUPPORTED;
    }
    return QS_CONFIG_NOT_SUPPORTED;
}

/**
 * fnCall(camera) on the colour-camera device (kind 3); -79995 when the handle
 * has no device, -80000 for any other kind or a kind-3 device without the
 * colour-camera interface.
 */
template <class TCall> int WithColourCamera(void* hDevice, TCall&& fnCall)
{
    CQsAutoRelease<IQsDevice> spDevice;
    if (ConvertDevice<IQsDevice>(hDevice, spDevice, QS_CONFIG_INVALID_HANDLE) != 0) return QS_CONFIG_INVALID_HANDLE;
    if (spDevice->GetDeviceType() != QS_DEVICE_CAMERA) return QS_CONFIG_NOT_SUPPORTED;
    auto* pCamera = dynamic_cast<IQsCorvaneEyeDevice*>(spDevice.Get());
    return pCamera != nullptr ? fnCall(pCamera) : QS_CONFIG_NOT_SUPPORTED;
}

/**
 * A colour-camera setting that hands the camera a caller's record: -60000,
 * -79995 for a null handle, -79993 for a null record, then the handle
 * resolved and WithColourCamera.
 */
template <class TCall>
int WithColourCameraRecord(const char* pszFunc, void* hDevice, const void* pRecord, TCall&& fnCall) noexcept
{
    return QsDxGuard(pszFunc, [&]() -> int {
        const int nCheck = CheckHandle(hDevice);
        if (nCheck == QS_CONFIG_NOT_INIT || hDevice == nullptr) return nCheck;
        if (pRecord == nullptr) return QS_CONFIG_NULL_OUT;
        if (nCheck != 0) return nCheck;
        return WithColourCamera(hDevice, fnCall);
    });
}

} // namespace

// Rows of the frames: Name, argument or value type, device operation, code for a device that is not a laser sensor.
#define QS_K4_SET(Name, Type, Op)                                                                                      \
    QSDX_API int Name(void* hDevice, Type tValue)                                                                      \
    {                                                                                                                  \
        return RunKind4(#Name, hDevice, [&](IQsOrdaneDevice* p) { return p->Op(tValue); });                            \
    }
#define QS_LASER_SET(Name, Type, Op, NotLaser)                                                                         \
    QSDX_API int Name(void* hDevice, Type tValue)                                                                      \
    {                                                                                                                  \
        return RunLaser(#Name, hDevice, NotLaser, [&](IQsOrdaneDevice* p) { return p->Op(tValue); });                  \
    }
#define QS_LASER_GET(Name, Type, Op, Default, NotLaser)                                                                \
    QSDX_API Type Name(void* hDevice, int* pnStatus)                                                                   \
    {                                                                                                                  \
        return GetLaser<Type>(#Name, hDevice, pnStatus, Default, NotLaser,                                             \
                              [](IQsOrdaneDevice* p, Type& t) { return p->Op(t); });                                   \
    }
#define QS_LASER_GET_FIRST(Name, Type, Op, Default, NotLaser)                                                          \
    QSDX_API Type Name(void* hDevice, int* pnStatus)                                                                   \
    {                                                                                                                  \
        return GetLaserCodeFirst<Type>(#Name, hDevice, pnStatus, Default, NotLaser,                                    \
                                       [](IQsOrdaneDevice* p, Type& t) { return p->Op(t); });                          \
    }
/** A capability bit of the laser sensor: no device traffic, status 0. */
#define QS_LASER_CAP(Name, Op)                                                                                         \
    QSDX_API unsigned char Name(void* hDevice, int* pnStatus)                                                          \
    {                                                                                                                  \
        return GetLaser<unsigned char>(#Name, hDevice, pnStatus, 0, QS_CONFIG_INVALID_HANDLE,                          \
                                       [](IQsOrdaneDevice* p, unsigned char& by) {                                     \
                                           by = p->Op() ? 1 : 0;                                                       \
                                           return 0;                                                                   \
                                       });                                                                             \
    }

extern "C" {

// ---- image processing, denoise and power modes ----

QSDX_API int QsDx_EnableLaserAccelerator(void* hDevice, unsigned char byOn)
{
    return QsDxGuard(__func__, [&]() -> int {
        // No test of its own: before initialisation and for a null handle the conversion fails.
        CQsAutoRelease<IQsDevice> spDevice;
        if (ConvertDevice<IQsDevice>(hDevice, spDevice, QS_CONFIG_INVALID_HANDLE) != 0) return QS_CONFIG_INVALID_HANDLE;
        return BivaneOrCamera(
            spDevice.Get(), [&](IQsBivaneDevice* p) { return p->SwitchAccelerator(byOn); },
            [&](IQsTessilDevice* p) { return p->EnableAccelerator(byOn); });
    });
}

QSDX_API int QsDx_EnableDenoiseMode(void* hDevice, unsigned char byOn)
{
    return RunStatus(__func__, hDevice, [&]() -> int {
        return DispatchByKind(
            hDevice, [&](IQsBivaneDevice* p) { return p->EnableDenoise(byOn); },
            [&](IQsEyeDevice* pEye) { return pEye->EnableDenoise(byOn); });
    });
}

QSDX_API unsigned char QsDx_IsEnableDenoiseMode(void* hDevice, int* pnStatus)
{
    // The laser sensor is not asked; no other device has the operation.
    return GetValue<unsigned char>(__func__, hDevice, pnStatus, 0,
                                   [](unsigned char&) { return QS_CONFIG_NOT_SUPPORTED; });
}

QSDX_API int QsDx_ConfigImageQuality(void* hDevice, int nQuality)
{
    // Only the binocular device has an image quality; for every other device nothing is done.
    // Its answer is not looked at: the function reports 0 after the handle checks.
    return RunStatus(__func__, hDevice, [&]() -> int {
        CQsAutoRelease<IQsDevice> spDevice;
        if (ConvertDevice<IQsDevice>(hDevice, spDevice, QS_CONFIG_INVALID_HANDLE) != 0) return QS_CONFIG_INVALID_HANDLE;
        if (spDevice->GetDeviceType() == QS_DEVICE_BIVANE) {
            if (auto* p = dynamic_cast<IQsBivaneDevice*>(spDevice.Get())) p->SetImageQuality(nQuality);
        }
        return 0;
    });
}

QSDX_API int QsDx_ConfigDynamicROI(void* hDevice, unsigned char byOn)
{
    return RunStatus(__func__, hDevice, [&]() -> int {
        CQsAutoRelease<IQsDevice> spDevice;
        if (ConvertDevice<IQsDevice>(hDevice, spDevice, QS_CONFIG_INVALID_HANDLE) != 0) return QS_CONFIG_INVALID_HANDLE;
        return BivaneOrCamera(
            spDevice.Get(), [&](IQsBivaneDevice* p) { return p->SwitchDynamicROI(byOn); },
            [&](IQsTessilDevice* p) { return p->EnableDynamicROI(byOn); });
    });
}

QSDX_API unsigned char QsDx_IsConfigDynamicROI(void* hDevice, int* pnStatus)
{
    return GetValue<unsigned char>(__func__, hDevice, pnStatus, 0, [&](unsigned char& byOn) -> int {
        CQsAutoRelease<IQsDevice> spDevice;
        if (ConvertDevice<IQsDevice>(hDevice, spDevice, QS_CONFIG_INVALID_HANDLE) != 0) return QS_CONFIG_INVALID_HANDLE;
        auto* pTessil = dynamic_cast<IQsTessilDevice*>(spDevice.Get());
        if (spDevice->GetDeviceType() != QS_DEVICE_TESSIL || pTessil == nullptr) return QS_CONFIG_NOT_SUPPORTED;
        int nStatus = 0;
        byOn = pTessil->IsEnableDynamicROI(&nStatus);
        return nStatus;
    });
}

/** A setting of the colour-camera device (kind 3): Name, argument type, camera operation, the value passed. */
#define QS_COLOR_CAMERA_SET(Name, Type, Op, Arg)                                                                       \
    QSDX_API int Name(void* hDevice, Type tValue)                                                                      \
    {                                                                                                                  \
        return RunStatus(#Name, hDevice, [&]() -> int {                                                                \
            return WithColourCamera(hDevice, [&](IQsCorvaneEyeDevice* p) { return p->Op(Arg); });                      \
        });                                                                                                            \
    }
// The camera takes the low 16 bits of the exposure value.
QS_COLOR_CAMERA_SET(QsDx_ConfigExposureValue, int, ConfigExposureValue,
                    static_cast<unsigned short>(static_cast<unsigned int>(tValue) & 0xFFFFu))
QS_COLOR_CAMERA_SET(QsDx_DisableAWBInfo, double, DisableAWBInfo, tValue)
QS_COLOR_CAMERA_SET(QsDx_EnableColorCortectMatrix, unsigned char, EnableColorCortectMatrix, tValue)
#undef QS_COLOR_CAMERA_SET

QSDX_API int QsDx_EnableAWBInfo(void* hDevice, void* pData)
{
    return WithColourCameraRecord(__func__, hDevice, pData,
                                  [&](IQsCorvaneEyeDevice* p) { return p->EnableAWBInfo(pData); });
}

QSDX_API int QsDx_ConfigColorCortectMatrix(void* hDevice, void* pMatrix)
{
    // The camera reads the matrix during the call: a null one is refused as the white-balance record is.
    return WithColourCameraRecord(__func__, hDevice, pMatrix,
                                  [&](IQsCorvaneEyeDevice* p) { return p->ConfigColorCortectMatrix(pMatrix); });
}

QSDX_API int QsDx_QueryParamRange(void* hDevice, EQsDeviceParamType eType, unsigned int* pnMin, unsigned int* pnMax)
{
    return RunKind4(__func__, hDevice, [&](IQsOrdaneDevice* p) -> int {
        if (pnMin == nullptr || pnMax == nullptr) return QS_CONFIG_INVALID_PARAM;
        return p->QueryParamRange(static_cast<IQsOrdaneDevice::EQsDeviceParamType>(eType), *pnMin, *pnMax);
    });
}

QS_K4_SET(QsDx_EnableLowPowerMode, unsigned char, EnableLowPowerMode)
QS_K4_SET(QsDx_EnterLowPowerDuration, double, EnterLowPowerDuration)

QSDX_API int QsDx_EnableGauss(void* hDevice, unsigned char byFirst, unsigned char bySecond)
{
    return RunKind4(__func__, hDevice, [&](IQsOrdaneDevice* p) { return p->EnableGaussModeEx(byFirst, bySecond); });
}

QSDX_API int QsDx_IsEnableGauss(void* hDevice, unsigned char* pbyFirst, unsigned char* pbySecond)
{
    return RunKind4(__func__, hDevice, [&](IQsOrdaneDevice* p) { return p->IsEnableGaussModeEx(pbyFirst, pbySecond); });
}

// ---- encoder and laser-output settings ----

QS_LASER_CAP(QsDx_IsSupportIntensityData, IsSupportIntensityData)
QS_LASER_CAP(QsDx_IsSupportHighFrequenceFallingEdge, IsSupportHighFrequenceFallingEdge)
QS_K4_SET(QsDx_SetGraySource, EQsGrayValueSource, SetGraySource)
QS_LASER_GET(QsDx_GetGraySource, EQsGrayValueSource, GetGraySource, 0, QS_CONFIG_NOT_SUPPORTED)
QS_K4_SET(QsDx_SetOutputLaserInterval, unsigned int, SetOutputLaserInterval)
QS_K4_SET(QsDx_EnableOnlyOutputTearResult, unsigned char, EnableOutputTearData)

QSDX_API int QsDx_GetEncoderStatus(void* hDevice, unsigned int* pThree)
{
    return RunKind4(__func__, hDevice, [&](IQsOrdaneDevice* p) { return p->GetEncoderStatus(pThree); });
}

QSDX_API int QsDx_ResetEncoder(void* hDevice)
{
    return RunKind4(__func__, hDevice, [](IQsOrdaneDevice* p) { return p->ResetEncoder(); });
}

QSDX_API int QsDx_GetOutputLaserInterval(void* hDevice, unsigned int* pnInterval)
{
    return RunKind4(__func__, hDevice, [&](IQsOrdaneDevice* p) -> int {
        if (pnInterval == nullptr) return QS_CONFIG_INVALID_PARAM;
        return p->GetOutputLaserInterval(*pnInterval);
    });
}

QSDX_API unsigned char QsDx_IsEnableOnlyOutputTearResult(void* hDevice, int* pnStatus)
{
    return SensorFlag(__func__, hDevice, [&](IQsOrdaneDevice* p) { return p->IsEnableOutputTearData(pnStatus); });
}

QSDX_API int QsDx_EnableOutputTearData(void* hDevice, unsigned char byOn)
{
    return RunStatus(__func__, hDevice, [&]() -> int {
        CQsAutoRelease<IQsDetectLaser> spTool;
        if (!QsSDKAppHelper::QueryDetectTool<IQsDetectLaser>(hDevice, 0, spTool.Receive()) || !spTool) {
            return QS_CONFIG_NO_LASER_TOOL;
        }
        spTool->EnableTearData(byOn);
        return 0;
    });
}

// ---- laser light ----

QSDX_API SQsDxRange QsDx_GetExtLaserLightRange(void* hDevice, int* pnStatus)
{
    return GetLaser<SQsDxRange>(__func__, hDevice, pnStatus, SQsDxRange{0, 0}, QS_CONFIG_INVALID_HANDLE,
                                [](IQsOrdaneDevice* p, SQsDxRange& range) {
                                    return WithLaserLight(p, [&](IQsHardwareLaserLight* pLight) {
                                        return pLight->GetExtLaserLightRange(range.nMin, range.nMax);
                                    });
                                });
}

QSDX_API int QsDx_SetLaserLightLevel(void* hDevice, int nLevel)
{
    return RunLaser(__func__, hDevice, QS_CONFIG_INVALID_HANDLE, [&](IQsOrdaneDevice* p) {
        return WithLaserLight(p, [&](IQsHardwareLaserLight* pLight) {
            return pLight->SetLaserLightLevel(HasSwingMotor(p) ? 0 : 1, nLevel);
        });
    });
}

QSDX_API int QsDx_GetLaserLightLevel(void* hDevice, int* pnStatus)
{
    return GetLaser<int>(__func__, hDevice, pnStatus, 0, QS_CONFIG_INVALID_HANDLE, [](IQsOrdaneDevice* p, int& n) {
        return WithLaserLight(
            p, [&](IQsHardwareLaserLight* pLight) { return pLight->GetLaserLightLevel(HasSwingMotor(p) ? 0 : 1, n); });
    });
}

/** A support flag of the laser light: its recorder and its query. */
#define QS_LASER_LIGHT_SUPPORT(SetName, IsName, SetOp, IsOp)                                                           \
    QSDX_API int SetName(void* hDevice, unsigned char bySupport)                                                       \
    {                                                                                                                  \
        return RunLaser(#SetName, hDevice, QS_CONFIG_INVALID_HANDLE, [&](IQsOrdaneDevice* p) {                         \
            return WithLaserLight(p, [&](IQsHardwareLaserLight* pLight) { return pLight->SetOp(bySupport); });         \
        });                                                                                                            \
    }                                                                                                                  \
    QSDX_API unsigned char IsName(void* hDevice, int* pnStatus)                                                        \
    {                                                                                                                  \
        return LaserLightSupport(#IsName, hDevice, pnStatus,                                                           \
                                 [](IQsHardwareLaserLight* pLight, unsigned char& by) { return pLight->IsOp(by); });   \
    }
QS_LASER_LIGHT_SUPPORT(QsDx_SetIsSupportTurnOffLaserLight, QsDx_IsSupportTurnOffLaserLight,
                       SetIsSupportTurnOffLaserLight, IsSupportTurnOffLaserLight)
QS_LASER_LIGHT_SUPPORT(QsDx_SetIsSupportChangeLaserLightLevel, QsDx_IsSupportChangeLaserLightLevel,
                       SetIsSupportChangeLaserLightLevel, IsSupportChangeLaserLightLevel)
#undef QS_LASER_LIGHT_SUPPORT

QSDX_API int QsDx_TurnOffLaserLight(void* hDevice, int nOff)
{
    return RunLaser(__func__, hDevice, QS_CONFIG_INVALID_HANDLE, [&](IQsOrdaneDevice* p) -> int {
        const unsigned char byEnable = nOff != 1 ? 1 : 0;
        CQsAutoRelease<IQsSwingMotorDevice> spSwing;
        if (p->QuerySwingDevice(spSwing.Receive()) && spSwing) return spSwing->EnableLaserLight(byEnable);
        return WithLaserLight(p, [&](IQsHardwareLaserLight* pLight) { return pLight->EnableLaserLight(byEnable); });
    });
}

QSDX_API unsigned char QsDx_IsTurnOffLaserLight(void* hDevice, int* pnStatus)
{
    bool bEnabled = false;
    const int nStatus = QsDxGuard(__func__, [&]() -> int {
        const int nCheck = CheckHandle(hDevice);
        if (nCheck != 0) return nCheck;
        CQsAutoRelease<IQsOrdaneDevice> spDevice;
        if (ConvertDevice<IQsOrdaneDevice>(hDevice, spDevice, QS_CONFIG_INVALID_HANDLE) != 0) {
            return QS_CONFIG_INVALID_HANDLE;
        }
        int nRead = QS_CONFIG_NOT_SUPPORTED;
        CQsAutoRelease<IQsSwingMotorDevice> spSwing;
        CQsAutoRelease<IQsHardwareLaserLight> spLight;
        if (spDevice->QuerySwingDevice(spSwing.Receive()) && spSwing) {
            bEnabled = spSwing->IsEnableLaserLight(&nRead) != 0;
        } else if (QueryLaserLight(spDevice.Get(), spLight) == 0) {
            bEnabled = spLight->IsEnableLaserLight(&nRead) != 0;
        }
        return nRead;
    });
    if (pnStatus != nullptr) *pnStatus = nStatus;
    return bEnabled ? 0 : 1;
}

// ---- device modes and system functions ----

QS_LASER_SET(QsDx_DisableStreamData, unsigned char, DisableStream, QS_CONFIG_INVALID_HANDLE)
QS_LASER_SET(QsDx_SetPupilDistance, unsigned int, SetPupilDistance, QS_CONFIG_NO_LASER_TOOL)
QS_LASER_GET_FIRST(QsDx_GetPupilDistance, unsigned int, GetPupilDistance, 0, QS_CONFIG_NO_LASER_TOOL)
QS_LASER_SET(QsDx_SetModbusBaudRate, unsigned int, SetModbusBaudRate, QS_CONFIG_NO_LASER_TOOL)
QS_LASER_GET_FIRST(QsDx_GetModbusBaudRate, unsigned int, GetModbusBaudRate, 0, QS_CONFIG_NO_LASER_TOOL)
QS_LASER_SET(QsDx_EnableQuickMode, unsigned char, EnableQuickMode, QS_CONFIG_NO_LASER_TOOL)
QS_LASER_GET(QsDx_IsEnableQuickMode, unsigned char, IsEnableQuickMode, 0, QS_CONFIG_NO_LASER_TOOL)
QS_LASER_SET(QsDx_SetAntiReflectCmpsDirType, EQsAntiReflectCmpsDirType, SetAntiReflectCmpsDirType,
             QS_CONFIG_INVALID_HANDLE)
QS_LASER_GET(QsDx_GetAntiReflectCmpsDirType, EQsAntiReflectCmpsDirType, GetAntiReflectCmpsDirType, 0,
             QS_CONFIG_INVALID_HANDLE)
QS_LASER_SET(QsDx_SetAntiReflectCmpsDot, unsigned int, SetAntiReflectCmpsDot, QS_CONFIG_INVALID_HANDLE)
QS_LASER_GET(QsDx_GetAntiReflectCmpsDot, unsigned int, GetAntiReflectCmpsDot, 0, QS_CONFIG_INVALID_HANDLE)
QS_LASER_SET(QsDx_EnableAntiReflectDebug, unsigned char, EnableAntiReflectDebug, QS_CONFIG_INVALID_HANDLE)
QS_LASER_GET(QsDx_IsEnableAntiReflectDebug, unsigned char, IsEnableAntiReflectDebug, 0, QS_CONFIG_INVALID_HANDLE)
QS_LASER_SET(QsDx_Enable485Signal, unsigned char, Enable485Signal, QS_CONFIG_INVALID_HANDLE)

QSDX_API unsigned char QsDx_IsEnable485Signal(void* hDevice, int* pnStatus)
{
    // The null handle is reported before the initialisation.
    if (hDevice == nullptr) {
        if (pnStatus != nullptr) *pnStatus = QS_CONFIG_INVALID_HANDLE;
        return 0;
    }
    return GetLaser<unsigned char>(__func__, hDevice, pnStatus, 0, QS_CONFIG_INVALID_HANDLE,
                                   [](IQsOrdaneDevice* p, unsigned char& by) { return p->IsEnable485Signal(by); });
}

QSDX_API unsigned char QsDx_IsDisableStreamData(void* hDevice, int* pnStatus)
{
    return SensorFlag(__func__, hDevice, [&](IQsOrdaneDevice* p) { return p->IsDisableStream(pnStatus); });
}

QSDX_API int QsDx_CheckNetworkSpeed(void* hDevice, unsigned int* pnSpeed)
{
    return RunLaser(__func__, hDevice, QS_CONFIG_NO_LASER_TOOL, [&](IQsOrdaneDevice* p) -> int {
        if (pnSpeed == nullptr) return QS_CONFIG_INVALID_PARAM;
        // The device fills two words; the caller's one word receives the host card's link speed.
        unsigned int arrSpeed[2] = {*pnSpeed, 0};
        const int nRet = p->CheckNetworkSpeed(arrSpeed);
        *pnSpeed = arrSpeed[0];
        return nRet;
    });
}

QSDX_API double QsDx_GetSystemRuntime(void* hDevice, int* pnStatus)
{
    return GetLaser<double>(__func__, hDevice, pnStatus, 0.0, QS_CONFIG_INVALID_HANDLE,
                            [](IQsOrdaneDevice* p, double& dRuntime) {
                                int nStatus = 0;
                                dRuntime = p->GetRuntime(&nStatus);
                                (void)nStatus; // the run time is 0.0 when it could not be read
                                return 0;
                            });
}

QSDX_API void QsDx_SetOutputROIImage(unsigned char byOn)
{
    QsDxGuard(__func__, [&]() -> int {
        QsGlobalSetting::SetOutputROIPicMode(byOn != 0);
        return 0;
    });
}

QSDX_API int QsDx_AddWriteAccount(void* hDevice, unsigned char* pData, unsigned int nLength)
{
    return RunLaser(__func__, hDevice, QS_CONFIG_NO_LASER_TOOL,
                    [&](IQsOrdaneDevice* p) { return p->AddWriteAccount(pData, nLength); });
}

QSDX_API int QsDx_CheckWriteAccount(void* hDevice, unsigned char* pData, unsigned int nLength)
{
    return RunLaser(__func__, hDevice, QS_CONFIG_NO_LASER_TOOL,
                    [&](IQsOrdaneDevice* p) { return p->CheckWriteAccount(pData, nLength); });
}

QSDX_API int QsDx_SetMaxWorkRange(void* hDevice, double dMin, double dMax)
{
    return RunLaser(__func__, hDevice, QS_CONFIG_INVALID_HANDLE, [&](IQsOrdaneDevice* p) {
        p->SetMaxWorkRange(dMin, dMax);
        return 0;
    });
}

QSDX_API int QsDx_GetMaxWorkRange(void* hDevice, double* pdMin, double* pdMax)
{
    return RunLaser(__func__, hDevice, QS_CONFIG_INVALID_HANDLE, [&](IQsOrdaneDevice* p) -> int {
        if (pdMin == nullptr || pdMax == nullptr) return QS_CONFIG_INVALID_PARAM;
        p->GetMaxWorkRange(*pdMin, *pdMax);
        return 0;
    });
}

QS_LASER_SET(QsDx_SetImageBitDepth, unsigned int, SetImageBitDepth, QS_CONFIG_INVALID_HANDLE)
QS_LASER_GET_FIRST(QsDx_GetImageBitDepth, unsigned int, GetImageBitDepth, 8, QS_CONFIG_INVALID_HANDLE)
QS_LASER_SET(QsDx_SetImageConvertAlignPos, unsigned int, SetImageConvertAlignPos, QS_CONFIG_INVALID_HANDLE)
QS_LASER_GET_FIRST(QsDx_GetImageConvertAlignPos, unsigned int, GetImageConvertAlignPos, 0, QS_CONFIG_INVALID_HANDLE)

// ---- system programs and the embedded system ----

static_assert(sizeof(SQsDxSystemProjectInfo) == sizeof(IQsDeviceUpdateInterface::SQsSystemProjectInfo),
              "the exported program record is the sensor's record");

QSDX_API const SQsDxSystemProjectInfo* QsDx_GetSystemPrjArray(void* hDevice, int32_t* pnCount)
{
    if (pnCount == nullptr) return nullptr;
    *pnCount = 0;
    return WithUpdate<const SQsDxSystemProjectInfo*>(
        __func__, hDevice, nullptr, [&](IQsDeviceUpdateInterface* p) -> const SQsDxSystemProjectInfo* {
            int nCount = 0;
            const auto* pList = p->QueryPgmList(nCount);
            *pnCount = pList != nullptr ? nCount : 0;
            return reinterpret_cast<const SQsDxSystemProjectInfo*>(pList);
        });
}

QSDX_API int QsDx_SwitchSystemPrj(void* hDevice, int32_t nProgram)
{
    return WithUpdate<int>(__func__, hDevice, QS_CONFIG_NOT_SUPPORTED,
                           [&](IQsDeviceUpdateInterface* p) { return p->SetCurPgm(nProgram); });
}

QSDX_API int QsDx_GetCurrentSystemPrj(void* hDevice)
{
    return WithUpdate<int>(__func__, hDevice, QS_CONFIG_NOT_SUPPORTED,
                           [](IQsDeviceUpdateInterface* p) { return p->GetCurPgm(); });
}

QSDX_API int QsDx_EnablePetaLinux(void* hDevice, int32_t nEnable)
{
    return QsDx_ActivePetaLinux(hDevice, nEnable);
}

// ---- multi-rate HDR ----

QS_LASER_GET(QsDx_IsSupportMulRate, unsigned char, IsSupportMulRate, 0, QS_CONFIG_INVALID_HANDLE)
QS_LASER_SET(QsDx_EnableMulRateHDR, unsigned char, EnableMulRateHDR, QS_CONFIG_INVALID_HANDLE)
QS_LASER_SET(QsDx_SetMulInterRate, unsigned int, SetMulInterRate, QS_CONFIG_INVALID_HANDLE)
QS_LASER_GET_FIRST(QsDx_GetMulInterRate, unsigned int, GetMulInterRate, 0, QS_CONFIG_INVALID_HANDLE)
QS_LASER_SET(QsDx_SetMulRateCycle, unsigned int, SetMulRateCycle, QS_CONFIG_INVALID_HANDLE)
QS_LASER_GET_FIRST(QsDx_GetMulRateCycle, unsigned int, GetMulRateCycle, 0, QS_CONFIG_INVALID_HANDLE)
QS_LASER_SET(QsDx_SetLowExpNum, unsigned int, SetLowExpNum, QS_CONFIG_INVALID_HANDLE)
QS_LASER_GET_FIRST(QsDx_GetLowExpNum, unsigned int, GetLowExpNum, 0, QS_CONFIG_INVALID_HANDLE)

QSDX_API int QsDx_SetHDRConfig(void* hDevice, unsigned int nCycle, unsigned int nInterval, unsigned int nLowCount)
{
    return RunLaser(__func__, hDevice, QS_CONFIG_INVALID_HANDLE,
                    [&](IQsOrdaneDevice* p) { return p->SetHDRConfig(nCycle, nInterval, nLowCount); });
}

QSDX_API int QsDx_GetHDRConfig(void* hDevice, unsigned int* pnCycle, unsigned int* pnInterval, unsigned int* pnLowCount)
{
    unsigned int arrValues[3] = {0, 0, 0};
    const int nRet = RunLaser(__func__, hDevice, QS_CONFIG_INVALID_HANDLE, [&](IQsOrdaneDevice* p) {
        return p->GetHDRConfig(arrValues[0], arrValues[1], arrValues[2]);
    });
    if (nRet != 0) arrValues[0] = arrValues[1] = arrValues[2] = 0;
    if (pnCycle != nullptr) *pnCycle = arrValues[0];
    if (pnInterval != nullptr) *pnInterval = arrValues[1];
    if (pnLowCount != nullptr) *pnLowCount = arrValues[2];
    return nRet;
}

} // extern "C"

#undef QS_K4_SET
#undef QS_LASER_SET
#undef QS_LASER_GET
#undef QS_LASER_GET_FIRST
#undef QS_LASER_CAP
