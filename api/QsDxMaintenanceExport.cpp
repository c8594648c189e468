// Maintenance forwarders of the laser sensor: raw custom data, the embedded
// processing channels, project type, image data mode and the automatic return
// of the swing motor. Each resolves the handle to one device interface, calls
// one operation and releases the device before it returns.
#include "api/QsDxConfigFamily.h"
#include "api/QsDxGuard.h"

#include "QsDxSDK.h"

using namespace QsDxConfig;

namespace {

/**
 * The checked frame: -60000 before initialisation, -79995 for a null handle,
 * nMissing when the device lacks TDevice, else fnCall(device).
 */
template <class TDevice, class TCall> int Forward(const char* pszFunc, void* hDevice, int nMissing, TCall&& fnCall)
{
    return RunStatus(pszFunc, hDevice, [&]() -> int {
        CQsAutoRelease<TDevice> spDevice;
        if (ConvertDevice<TDevice>(hDevice, spDevice, nMissing) != 0) return nMissing;
        return fnCall(spDevice.Get());
    });
}

/**
 * The value frame: the value is the result (tDefault when not read); the
 * status (-60000, -79995, nMissing, else 0) goes to *pnStatus when set.
 */
template <class TValue, class TDevice, class TCall>
TValue ForwardValue(const char* pszFunc, void* hDevice, int* pnStatus, int nMissing, TCall&& fnCall)
{
    return GetValue<TValue>(pszFunc, hDevice, pnStatus, TValue{}, [&](TValue& tValue) -> int {
        CQsAutoRelease<TDevice> spDevice;
        if (ConvertDevice<TDevice>(hDevice, spDevice, nMissing) != 0) return nMissing;
        tValue = fnCall(spDevice.Get());
        return 0;
    });
}

/** The value without a status: 0 before initialisation, for a null handle or a device without TDevice. */
template <class TValue, class TDevice, class TCall> TValue ForwardZero(const char* pszFunc, void* hDevice, TCall&& fnCall)
{
    return QsDxGuardRet<TValue>(pszFunc, TValue{}, [&]() -> TValue {
        if (CheckHandle(hDevice) != 0) return TValue{};
        CQsAutoRelease<TDevice> spDevice;
        if (ConvertDevice<TDevice>(hDevice, spDevice, QS_CONFIG_NOT_SUPPORTED) != 0) return TValue{};
        return fnCall(spDevice.Get());
    });
}

/** The custom-data area of every device family's ReadData and WriteData. */
constexpr IQsDevice::EQsOpDataType s_eCustomDataArea = static_cast<IQsDevice::EQsOpDataType>(4);

} // namespace

extern "C" {

QSDX_API int QsDx_WriteCustomData(void* hDevice, const unsigned char* pData, int nLength)
{
    return Forward<IQsDevice>(__func__, hDevice, QS_CONFIG_NOT_SUPPORTED, [&](IQsDevice* p) {
        if (pData == nullptr && nLength != 0) return QS_CONFIG_NULL_OUT;
        return p->WriteData(s_eCustomDataArea, pData, static_cast<unsigned int>(nLength));
    });
}

QSDX_API int QsDx_ReadCustomData(void* hDevice, unsigned char* pBuffer, unsigned int* pnLength)
{
    return Forward<IQsDevice>(__func__, hDevice, QS_CONFIG_NOT_SUPPORTED, [&](IQsDevice* p) {
        if (pnLength == nullptr || (pBuffer == nullptr && *pnLength != 0)) return QS_CONFIG_NULL_OUT;
        return p->ReadData(s_eCustomDataArea, pBuffer, *pnLength, pnLength);
    });
}

QSDX_API int QsDx_GetTessilImageDataMode(void* hDevice, int* pnStatus)
{
    return ForwardValue<int, IQsTessilDevice>(__func__, hDevice, pnStatus, QS_CONFIG_NOT_SUPPORTED,
                                              [](IQsTessilDevice* p) { return p->GetImageDataMode(); });
}

QSDX_API int QsDx_QueryCurDataMode(void* hDevice)
{
    return ForwardZero<int, IQsTessilDevice>(__func__, hDevice,
                                             [](IQsTessilDevice* p) { return p->GetImageDataMode(); });
}

QSDX_API int QsDx_EnableAutoRotateSwingToStopAngle(void* hDevice, int nEnable)
{
    return Forward<IQsTessilDevice>(__func__, hDevice, QS_CONFIG_NOT_SUPPORTED, [&](IQsTessilDevice* p) {
        p->EnableAutoRotateAngle(LowByte(nEnable));
        return 0;
    });
}

QSDX_API unsigned char QsDx_IsEnableAutoRotateSwingToStopAngle(void* hDevice, int* pnStatus)
{
    // The status is written only when the switch cannot be read.
    int nStatus = 0;
    const unsigned char byOn = ForwardValue<unsigned char, IQsTessilDevice>(
        __func__, hDevice, &nStatus, QS_CONFIG_NOT_SUPPORTED,
        [](IQsTessilDevice* p) { return p->IsEnableAutoRoateAngle(); });
    if (nStatus != 0 && pnStatus != nullptr) *pnStatus = nStatus;
    return byOn;
}

QSDX_API int QsDx_GetProjectType(void* hDevice)
{
    return RunStatus(__func__, hDevice, [&]() -> int {
        CQsAutoRelease<IQsOrdaneDevice> spDevice;
        if (ConvertLaserSensor(hDevice, spDevice) != 0) return 0;
        return static_cast<int>(spDevice->GetProjectType());
    });
}

QSDX_API int QsDx_SendDataToPeta(void* hDevice, const unsigned char* pData, unsigned int nLength)
{
    return Forward<IQsOrdaneDevice>(__func__, hDevice, QS_CONFIG_INVALID_HANDLE,
                                    [&](IQsOrdaneDevice* p) { return p->SendDataToPeta(pData, nLength); });
}

QSDX_API int QsDx_ActivePetaLinux(void* hDevice, int nEnable)
{
    return Forward<IQsOrdaneDevice>(__func__, hDevice, QS_CONFIG_INVALID_HANDLE,
                                    [&](IQsOrdaneDevice* p) { return p->ActivePetaLinux(LowByte(nEnable)); });
}

QSDX_API int QsDx_SendCustomDataToPS(void* hDevice, const unsigned char* pData, unsigned int nLength)
{
    return Forward<IQsOrdaneDevice>(__func__, hDevice, QS_CONFIG_INVALID_HANDLE,
                                    [&](IQsOrdaneDevice* p) { return p->SendCustomTransData(pData, nLength); });
}

QSDX_API int QsDx_ActivePSChannel(void* hDevice, int nEnable)
{
    return Forward<IQsOrdaneDevice>(__func__, hDevice, QS_CONFIG_INVALID_HANDLE,
                                    [&](IQsOrdaneDevice* p) { return p->ActivePSChannel(LowByte(nEnable)); });
}

} // extern "C"
