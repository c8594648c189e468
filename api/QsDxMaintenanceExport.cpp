// Maintenance forwarders of the laser sensor: raw custom data and the user-data
// window, the coal special command, the embedded processing channels, trigger
// checks, output switches, sensor and stream status, binning, the chip readings,
// project type, image data mode and the automatic return of the swing motor.
// Each resolves the handle to one device interface, calls one operation and
// releases the device before it returns.
#include "api/QsDxConfigFamily.h"
#include "api/QsDxGuard.h"

#include "QsDxSDK.h"
#include "services/QsHardwareStatusInfo.h"

#include <climits>
#include <cstring>
#include <vector>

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

/**
 * The unchecked frame of the host switches: no initialisation test; -79995
 * when the handle does not resolve to a TDevice, else fnCall(device).
 */
template <class TDevice, class TCall> int ForwardUnchecked(const char* pszFunc, void* hDevice, TCall&& fnCall)
{
    return QsDxGuard(pszFunc, [&]() -> int {
        CQsAutoRelease<TDevice> spDevice;
        if (hDevice == nullptr || ConvertDevice<TDevice>(hDevice, spDevice, QS_CONFIG_INVALID_HANDLE) != 0) {
            return QS_CONFIG_INVALID_HANDLE;
        }
        return fnCall(spDevice.Get());
    });
}

/** Custom message of the coal functions: a 32-bit sub-command, then its payload. */
constexpr int s_nCoalCommand = 100;

/**
 * The device's answer to a flag read that reports its status through a pointer;
 * 0 before initialisation, for a null handle or another device (pnStatus untouched).
 */
template <class TDevice, class TCall> unsigned char ForwardFlag(const char* pszFunc, void* hDevice, TCall&& fnCall)
{
    return ForwardZero<unsigned char, TDevice>(pszFunc, hDevice,
                                               [&](TDevice* p) { return fnCall(p) ? 1 : 0; });
}

/** Only the low 16 bits of a custom-command word are passed on. */
unsigned short LowWord(int nWord)
{
    return static_cast<unsigned short>(static_cast<unsigned int>(nWord) & 0xFFFFu);
}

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

QSDX_API int QsDx_SetCustomCommand(void* hDevice, int nFirst, int nSecond, unsigned int nValue)
{
    return Forward<IQsTessilDevice>(__func__, hDevice, QS_CONFIG_NOT_SUPPORTED, [&](IQsTessilDevice* p) {
        return p->SetCustomCommand(LowWord(nFirst), LowWord(nSecond), nValue);
    });
}

QSDX_API int QsDx_GetCustomCommand(void* hDevice, int nFirst, int nSecond, unsigned int* pnValue)
{
    return Forward<IQsTessilDevice>(__func__, hDevice, QS_CONFIG_NOT_SUPPORTED, [&](IQsTessilDevice* p) {
        if (pnValue == nullptr) return QS_CONFIG_NULL_OUT;
        return p->ReadCustomCommand(LowWord(nFirst), LowWord(nSecond), *pnValue);
    });
}

QSDX_API int QsDx_EnableHeartBeat(void* hDevice, int nFirstFlag, int nSecondFlag, unsigned int nFirst,
                                  unsigned int nSecond)
{
    return ForwardUnchecked<IQsTessilDevice>(__func__, hDevice, [&](IQsTessilDevice* p) {
        return p->EnableHeartBeat(LowByte(nFirstFlag), LowByte(nSecondFlag), nFirst, nSecond);
    });
}

QSDX_API int QsDx_SetSPICustomData(void* hDevice, const unsigned char* pData, unsigned int nLength)
{
    return ForwardUnchecked<IQsTessilDevice>(__func__, hDevice, [&](IQsTessilDevice* p) {
        if (pData == nullptr && nLength != 0) return QS_CONFIG_NULL_OUT;
        return p->WriteSPICustomData(pData, nLength);
    });
}

QSDX_API int QsDx_SwitchTessilImageDataMode(void* hDevice, int32_t nMode)
{
    return Forward<IQsTessilDevice>(__func__, hDevice, QS_CONFIG_NOT_SUPPORTED,
                                    [&](IQsTessilDevice* p) { return p->SwitchImageDataMode(nMode); });
}

QSDX_API int QsDx_EnableAutoSwitchMode(void* hDevice, int nEnable, int32_t nMode)
{
    return ForwardUnchecked<IQsTessilDevice>(__func__, hDevice, [&](IQsTessilDevice* p) {
        return p->EnableAutoSwitchMode(hDevice, LowByte(nEnable), nMode);
    });
}

QSDX_API void QsDx_EnableTessilSwitchModeWhenDetect(void* hDevice, int nEnable)
{
    Forward<IQsTessilDevice>(__func__, hDevice, QS_CONFIG_NOT_SUPPORTED, [&](IQsTessilDevice* p) {
        p->EnableSwitchModeWhenDetect(LowByte(nEnable));
        return 0;
    });
}

QSDX_API unsigned char QsDx_IsEnableTessilSwitchModeWhenDetect(void* hDevice, int* pnStatus)
{
    return ForwardValue<unsigned char, IQsTessilDevice>(
        __func__, hDevice, pnStatus, QS_CONFIG_NOT_SUPPORTED,
        [](IQsTessilDevice* p) { return p->IsEnableSwitchModeWhenDetect(); });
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

QSDX_API int QsDx_WriteUserData(void* hDevice, unsigned int nOffset, const unsigned char* pData, unsigned int nLength)
{
    return Forward<IQsOrdaneDevice>(__func__, hDevice, QS_CONFIG_INVALID_HANDLE, [&](IQsOrdaneDevice* p) {
        // The device only reads the bytes; its signature is older than const.
        return p->WriteUserData(nOffset, const_cast<unsigned char*>(pData), nLength);
    });
}

QSDX_API int QsDx_ReadUserData(void* hDevice, unsigned int nOffset, unsigned char* pBuffer, unsigned int nLength)
{
    return Forward<IQsOrdaneDevice>(__func__, hDevice, QS_CONFIG_INVALID_HANDLE,
                                    [&](IQsOrdaneDevice* p) { return p->ReadUserData(nOffset, pBuffer, nLength); });
}

QSDX_API int QsDx_SendCoalSpecialCommand(void* hDevice, int nSubCommand, const unsigned char* pData, int nLength)
{
    return Forward<IQsOrdaneDevice>(__func__, hDevice, QS_CONFIG_INVALID_HANDLE, [&](IQsOrdaneDevice* p) {
        if (nLength < 0 || nLength > INT_MAX - 4) return QS_CONFIG_INVALID_PARAM;
        if (pData == nullptr && nLength != 0) return QS_CONFIG_NULL_OUT;
        std::vector<unsigned char> vecPayload(4 + static_cast<size_t>(nLength));
        std::memcpy(vecPayload.data(), &nSubCommand, 4);
        if (nLength != 0) std::memcpy(vecPayload.data() + 4, pData, static_cast<size_t>(nLength));
        return p->SendEyeCmd(s_nCoalCommand, vecPayload.data(), static_cast<int>(vecPayload.size()), nullptr, 0);
    });
}

QSDX_API int QsDx_GetCoalSpecialCommand(void* hDevice, int nSubCommand, unsigned char* pReply, int nReplyLength)
{
    return Forward<IQsOrdaneDevice>(__func__, hDevice, QS_CONFIG_INVALID_HANDLE, [&](IQsOrdaneDevice* p) {
        if (pReply == nullptr || nReplyLength <= 0) return QS_CONFIG_NULL_OUT;
        unsigned char arrSub[4];
        std::memcpy(arrSub, &nSubCommand, 4);
        return p->SendEyeCmd(s_nCoalCommand, arrSub, 4, pReply, nReplyLength);
    });
}

QSDX_API int QsDx_QueryChipInfo(void* hDevice, int32_t eKind, float* pfA, float* pfB, float* pfC)
{
    return RunStatus(__func__, hDevice, [&]() -> int {
        if (pfA == nullptr || pfB == nullptr || pfC == nullptr) return QS_CONFIG_NULL_OUT;
        CQsAutoRelease<IQsHardwareStatusInfo> spStatus;
        const int nRet = _QueryHardwareStatusInfo(hDevice, spStatus.Receive());
        if (nRet != 0) return nRet;
        return spStatus->QueryChipInfo(eKind, *pfA, *pfB, *pfC);
    });
}

QSDX_API int QsDx_SetDeviceTriggerN(void* hDevice, int nFirst, int nSecond)
{
    return Forward<IQsTessilDevice>(__func__, hDevice, QS_CONFIG_NOT_SUPPORTED,
                                    [&](IQsTessilDevice* p) { return p->SetTriggerN(nFirst, nSecond); });
}

QSDX_API int QsDx_EnableCheckTriggerStatus(void* hDevice, int nEnable)
{
    return ForwardUnchecked<IQsTessilDevice>(
        __func__, hDevice, [&](IQsTessilDevice* p) { return p->EnableCheckTrigger(LowByte(nEnable)); });
}

QSDX_API int QsDx_EnableStreamListener(void* hDevice, int nEnable, unsigned int nValue)
{
    return ForwardUnchecked<IQsOrdaneDevice>(
        __func__, hDevice, [&](IQsOrdaneDevice* p) { return p->EnableStreamListener(LowByte(nEnable), nValue); });
}

QSDX_API unsigned char QsDx_IsOnlyResult(void* hDevice, int* pnStatus)
{
    int nDevice = 0;
    const unsigned char byOn = ForwardValue<unsigned char, IQsOrdaneDevice>(
        __func__, hDevice, pnStatus, QS_CONFIG_INVALID_HANDLE,
        [&](IQsOrdaneDevice* p) -> unsigned char { return p->IsOnlyResult(&nDevice) ? 1 : 0; });
    // A failed read of the register is the caller's status too, not a success.
    if (nDevice != 0 && pnStatus != nullptr && *pnStatus == 0) *pnStatus = nDevice;
    return byOn;
}

QSDX_API int QsDx_OnlyTransOriImage(void* hDevice, int nEnable)
{
    return Forward<IQsOrdaneDevice>(__func__, hDevice, QS_CONFIG_INVALID_HANDLE,
                                    [&](IQsOrdaneDevice* p) { return p->OnlyTransOriImage(LowByte(nEnable)); });
}

QSDX_API int QsDx_GetSensorStatus(void* hDevice, unsigned char* pThree)
{
    return Forward<IQsOrdaneDevice>(__func__, hDevice, QS_CONFIG_INVALID_HANDLE, [&](IQsOrdaneDevice* p) {
        if (pThree == nullptr) return QS_CONFIG_NULL_OUT;
        return p->GetSensorStatus(pThree);
    });
}

QSDX_API int QsDx_EnableOutputLaserLine(void* hDevice, int nEnable)
{
    return Forward<IQsOrdaneDevice>(__func__, hDevice, QS_CONFIG_INVALID_HANDLE,
                                    [&](IQsOrdaneDevice* p) { return p->EnableOutputLaserLine(LowByte(nEnable)); });
}

QSDX_API unsigned char QsDx_IsEnableOutputLaserLine(void* hDevice, int* pnStatus)
{
    return ForwardFlag<IQsOrdaneDevice>(__func__, hDevice,
                                        [&](IQsOrdaneDevice* p) { return p->IsEnableOutputLaserLine(pnStatus); });
}

QSDX_API int QsDx_EnableOutputCoalData(void* hDevice, int nEnable)
{
    return Forward<IQsOrdaneDevice>(__func__, hDevice, QS_CONFIG_INVALID_HANDLE,
                                    [&](IQsOrdaneDevice* p) { return p->EnableOutputCoalData(LowByte(nEnable)); });
}

QSDX_API unsigned char QsDx_IsEnableOutputCoalData(void* hDevice, int* pnStatus)
{
    return ForwardFlag<IQsOrdaneDevice>(__func__, hDevice,
                                        [&](IQsOrdaneDevice* p) { return p->IsEnableOutputCoalData(pnStatus); });
}

QSDX_API unsigned char QsDx_QueryStreamStatus(void* hDevice)
{
    return ForwardFlag<IQsOrdaneDevice>(__func__, hDevice,
                                        [](IQsOrdaneDevice* p) { return p->QueryStreamStatus(nullptr); });
}

QSDX_API unsigned char QsDx_IsSupportBin(void* hDevice)
{
    return ForwardFlag<IQsOrdaneDevice>(__func__, hDevice, [](IQsOrdaneDevice* p) { return p->IsSupportBin(); });
}

QSDX_API unsigned char QsDx_IsEnableBinMode(void* hDevice, int* pnStatus)
{
    return ForwardFlag<IQsOrdaneDevice>(__func__, hDevice,
                                        [&](IQsOrdaneDevice* p) { return p->IsEnableBinMode(pnStatus); });
}

QSDX_API int QsDx_WriteDebugRegister(void* hDevice, unsigned int nRegister, unsigned int nValue)
{
    return Forward<IQsOrdaneDevice>(__func__, hDevice, QS_CONFIG_INVALID_HANDLE,
                                    [&](IQsOrdaneDevice* p) { return p->WriteDebugRegister(nRegister, nValue); });
}

} // extern "C"
