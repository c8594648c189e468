// Maintenance of a binocular device: every function hands its arguments to
// the binocular device plug-in as they are; the plug-in fixes their meaning.
#include "api/QsDxConfigFamily.h"
#include "api/QsDxGuard.h"

#include <cstring>

#include "QsDxSDK.h"

using namespace QsDxConfig;

namespace {

/** With the handle checks: the binocular device, or -80000 for another kind. */
template <class TCall> int BivaneCall(const char* pszFunc, void* hDevice, TCall&& fnCall) noexcept
{
    return RunStatus(pszFunc, hDevice, [&]() -> int {
        CQsAutoRelease<IQsBivaneDevice> spDevice;
        if (ConvertDevice<IQsBivaneDevice>(hDevice, spDevice, QS_CONFIG_NOT_SUPPORTED) != 0) {
            return QS_CONFIG_NOT_SUPPORTED;
        }
        return fnCall(spDevice.Get());
    });
}

/** Without the handle checks: the binocular device, or -79995 for anything else. */
template <class TCall> int BivaneCallNoFrame(const char* pszFunc, void* hDevice, TCall&& fnCall) noexcept
{
    return QsDxGuard(pszFunc, [&]() -> int {
        CQsAutoRelease<IQsBivaneDevice> spDevice;
        if (ConvertDevice<IQsBivaneDevice>(hDevice, spDevice, QS_CONFIG_INVALID_HANDLE) != 0) {
            return QS_CONFIG_INVALID_HANDLE;
        }
        return fnCall(spDevice.Get());
    });
}

/** A switch getter of the plug-in: its byte through the caller's 32-bit flag. */
template <class TCall> int BivaneFlag(const char* pszFunc, void* hDevice, int* pnOn, TCall&& fnCall) noexcept
{
    return BivaneCall(pszFunc, hDevice, [&](IQsBivaneDevice* p) -> int {
        unsigned char byOn = 0;
        const int nRet = fnCall(p, byOn);
        if (pnOn != nullptr) *pnOn = byOn;
        return nRet;
    });
}

/** A byte query that reports its status through an optional pointer (the frame's codes first, result 0). */
template <class TCall> unsigned char BivaneByte(const char* pszFunc, void* hDevice, int* pnStatus, TCall&& fnCall) noexcept
{
    unsigned char byValue = 0;
    const int nFrame = QsDxGuard(pszFunc, [&]() -> int {
        const int nCheck = CheckHandle(hDevice);
        if (nCheck != 0) return nCheck;
        CQsAutoRelease<IQsBivaneDevice> spDevice;
        if (ConvertDevice<IQsBivaneDevice>(hDevice, spDevice, QS_CONFIG_NOT_SUPPORTED) != 0) {
            return QS_CONFIG_NOT_SUPPORTED;
        }
        byValue = fnCall(spDevice.Get(), pnStatus);
        return 0;
    });
    if (nFrame != 0) {
        if (pnStatus != nullptr) *pnStatus = nFrame;
        return 0;
    }
    return byValue;
}

/**
 * The identity functions of both device kinds: a binocular device through its
 * plug-in, a laser sensor (kind 4) through its own operation; -80000 for
 * other kinds and for a handle without device.
 */
template <class TBivane, class TLaser>
int IdentityCall(const char* pszFunc, void* hDevice, TBivane&& fnBivane, TLaser&& fnLaser) noexcept
{
    return RunStatus(pszFunc, hDevice, [&]() -> int {
        CQsAutoRelease<IQsDevice> spDevice;
        if (!QsSDKAppHelper::QueryDevice(hDevice, spDevice.Receive()) || !spDevice) return QS_CONFIG_NOT_SUPPORTED;
        const int nKind = spDevice->GetDeviceType();
        if (nKind == QS_DEVICE_BIVANE) {
            auto* p = dynamic_cast<IQsBivaneDevice*>(spDevice.Get());
            return p != nullptr ? fnBivane(p) : QS_CONFIG_NOT_SUPPORTED;
        }
        if (nKind == QS_DEVICE_ORDANE) {
            auto* p = dynamic_cast<IQsOrdaneDevice*>(spDevice.Get());
            return p != nullptr ? fnLaser(p) : QS_CONFIG_NOT_SUPPORTED;
        }
        return QS_CONFIG_NOT_SUPPORTED;
    });
}

} // namespace

extern "C" {

QSDX_API int QsDx_ConfigThres(void* handle, const unsigned int* thres)
{
    return BivaneCall(__func__, handle, [&](IQsBivaneDevice* p) {
        return thres != nullptr ? p->ConfigThres(thres[0], thres[1]) : QS_CONFIG_INVALID_PARAM;
    });
}

QSDX_API int QsDx_GetDetectThres(void* handle, unsigned int* first, unsigned int* second)
{
    return BivaneCall(__func__, handle, [&](IQsBivaneDevice* p) { return p->GetDetectThres(first, second); });
}

QSDX_API int QsDx_EnableEyeROI(void* handle, int enable)
{
    return BivaneCall(__func__, handle, [&](IQsBivaneDevice* p) { return p->EnableEyeROI(enable != 0 ? 1 : 0); });
}

QSDX_API int QsDx_IsEnableEyeROI(void* handle, int* on)
{
    return BivaneFlag(__func__, handle, on, [](IQsBivaneDevice* p, unsigned char& by) { return p->IsEnableEyeROI(by); });
}

QSDX_API int QsDx_EnableEdgeImage(void* handle, int enable)
{
    return BivaneCall(__func__, handle, [&](IQsBivaneDevice* p) { return p->EnableEdgeImage(enable != 0 ? 1 : 0); });
}

QSDX_API int QsDx_IsEnableEdgeImage(void* handle, int* on)
{
    return BivaneFlag(__func__, handle, on,
                      [](IQsBivaneDevice* p, unsigned char& by) { return p->IsEnableEdgeImage(by); });
}

QSDX_API int QsDx_SetExposeThres(void* handle, unsigned int first, unsigned int second)
{
    return BivaneCall(__func__, handle, [&](IQsBivaneDevice* p) { return p->SetExposeThres(first, second); });
}

QSDX_API int QsDx_GetExposeThres(void* handle, unsigned int* first, unsigned int* second)
{
    return BivaneCall(__func__, handle, [&](IQsBivaneDevice* p) { return p->GetExposeThres(first, second); });
}

QSDX_API int QsDx_ConfigEyeNetWork(void* handle, const char* ip, const char* mask, const char* gateway)
{
    return BivaneCall(__func__, handle, [&](IQsBivaneDevice* p) { return p->ConfigEyeNetWork(ip, mask, gateway); });
}

QSDX_API int QsDx_GetConfigEyeNetWork(void* handle, char* ip, char* mask, char* gateway)
{
    return BivaneCall(__func__, handle,
                      [&](IQsBivaneDevice* p) { return p->GetConfigEyeNetWork(ip, mask, gateway); });
}

QSDX_API int QsDx_ConfigBivaneNetWorkAdapterIP(void* handle, unsigned int adapter, const char* ip)
{
    return BivaneCall(__func__, handle, [&](IQsBivaneDevice* p) { return p->ConfigNetWorkAdapterIP(adapter, ip); });
}

QSDX_API int QsDx_GetBivaneNetWorkAdapterIP(void* handle, unsigned int adapter, char* ip)
{
    return BivaneCall(__func__, handle, [&](IQsBivaneDevice* p) { return p->GetNetWorkAdapterIP(adapter, ip); });
}

QSDX_API int QsDx_ConfigThridNetWorkInfo(void* handle, const char* info, unsigned int value, int on)
{
    return BivaneCall(__func__, handle,
                      [&](IQsBivaneDevice* p) { return p->ConfigThridNetWorkInfo(info, value, on != 0); });
}

QSDX_API int QsDx_GetConfigThridNetWorkInfo(void* handle, char* info, unsigned int* value, int* on)
{
    return BivaneCall(__func__, handle, [&](IQsBivaneDevice* p) {
        bool bOn = false;
        const int nRet = p->GetConfigThridNetWorkInfo(info, value, bOn);
        if (on != nullptr) *on = bOn ? 1 : 0;
        return nRet;
    });
}

QSDX_API int QsDx_ConfigWifiInfo(void* handle, const char* p1, const char* p2, const char* p3, const char* p4)
{
    return BivaneCall(__func__, handle, [&](IQsBivaneDevice* p) { return p->ConfigWifiInfo(p1, p2, p3, p4); });
}

QSDX_API int QsDx_GetConfigWifiInfo(void* handle, char* p1, char* p2, char* p3, char* p4)
{
    return BivaneCall(__func__, handle, [&](IQsBivaneDevice* p) { return p->GetConfigWifiInfo(p1, p2, p3, p4); });
}

QSDX_API int QsDx_SetBivaneDebugCode(void* handle, double code)
{
    return BivaneCall(__func__, handle, [&](IQsBivaneDevice* p) { return p->SetDebugCode(code); });
}

QSDX_API int QsDx_SetBivaneLogType(void* handle, int type)
{
    return BivaneCall(__func__, handle, [&](IQsBivaneDevice* p) { return p->SetLogType(type); });
}

QSDX_API int QsDx_SetCounterDetectMode(void* handle, int mode)
{
    return BivaneCall(__func__, handle, [&](IQsBivaneDevice* p) { return p->SetCounterDetectMode(mode); });
}

QSDX_API int QsDx_EnableEnhancedDetection(void* handle, unsigned char enable)
{
    return BivaneCall(__func__, handle, [&](IQsBivaneDevice* p) { return p->EnableEnhancedDetection(enable); });
}

QSDX_API unsigned char QsDx_IsEnableEnhancedDetection(void* handle, int* status)
{
    return BivaneByte(__func__, handle, status,
                      [](IQsBivaneDevice* p, int* pnStatus) { return p->IsEnableEnhancedDetection(pnStatus); });
}

QSDX_API int QsDx_EnableDetectLowLevelLaser(void* handle, unsigned char enable)
{
    return BivaneCall(__func__, handle, [&](IQsBivaneDevice* p) { return p->EnableDetectLowLevelLaser(enable); });
}

QSDX_API unsigned char QsDx_IsEnableDetectLowLevelLaser(void* handle, int* status)
{
    return BivaneByte(__func__, handle, status,
                      [](IQsBivaneDevice* p, int* pnStatus) { return p->IsEnableDetectLowLevelLaser(pnStatus); });
}

QSDX_API int QsDx_SetRobotCalibParam(void* handle, const double* matrix)
{
    return BivaneCallNoFrame(__func__, handle, [&](IQsBivaneDevice* p) { return p->SetRobotCalibParam(matrix); });
}

QSDX_API int QsDx_ResetRobotCalibParam(void* handle)
{
    return BivaneCallNoFrame(__func__, handle, [&](IQsBivaneDevice* p) {
        double arrIdentity[16] = {};
        for (int i = 0; i < 4; ++i) arrIdentity[i * 5] = 1.0;
        p->SetRobotCalibParam(arrIdentity);
        return 0; // whatever the device answers
    });
}

QSDX_API int QsDx_GetRobotCalibParam(void* handle, double* matrix)
{
    return BivaneCallNoFrame(__func__, handle, [&](IQsBivaneDevice* p) { return p->GetRobotCalibParam(matrix); });
}

QSDX_API int QsDx_Get3399FrameRate(void* handle, int* rate)
{
    return BivaneCallNoFrame(__func__, handle, [&](IQsBivaneDevice* p) {
        unsigned short nRate = 0;
        const int nRet = p->GetFrameRate(nRate);
        if (rate != nullptr) *rate = nRate;
        return nRet;
    });
}

QSDX_API int QsDx_SetGangueTargetCount(void* handle, unsigned int count)
{
    return BivaneCallNoFrame(__func__, handle, [&](IQsBivaneDevice* p) { return p->SetGangueTargetCount(count); });
}

QSDX_API int QsDx_EnableTransPicMode(void* handle, unsigned char enable)
{
    return RunStatus(__func__, handle, [&]() -> int {
        CQsAutoRelease<IQsDevice> spDevice;
        if (!QsSDKAppHelper::QueryDevice(handle, spDevice.Receive()) || !spDevice) return QS_CONFIG_INVALID_HANDLE;
        const int nKind = spDevice->GetDeviceType();
        if (nKind == QS_DEVICE_BIVANE) {
            auto* p = dynamic_cast<IQsBivaneDevice*>(spDevice.Get());
            return p != nullptr ? p->EnablePicTransfer(enable) : QS_CONFIG_NOT_SUPPORTED;
        }
        if (nKind == QS_DEVICE_TESSIL || nKind == QS_DEVICE_ORDANE) {
            auto* p = dynamic_cast<IQsTessilDevice*>(spDevice.Get());
            return p != nullptr ? p->EnableTransPicMode(enable) : QS_CONFIG_NOT_SUPPORTED;
        }
        return QS_CONFIG_NOT_SUPPORTED;
    });
}

QSDX_API int QsDx_SetDeviceID(void* handle, char* id)
{
    return IdentityCall(
        __func__, handle,
        [&](IQsBivaneDevice* p) { return id != nullptr ? p->WriteDeviceID(id) : QS_CONFIG_INVALID_PARAM; },
        [&](IQsOrdaneDevice* p) { return p->WriteDeviceID(id); });
}

QSDX_API int QsDx_RenameDeviceName(void* handle, char* name)
{
    return IdentityCall(
        __func__, handle,
        [&](IQsBivaneDevice* p) {
            if (name == nullptr) return QS_CONFIG_INVALID_PARAM;
            // The plug-in takes a 32-byte record: a shorter name is padded with zeros, never read past its end.
            char arrRecord[32] = {};
            std::memcpy(arrRecord, name, strnlen(name, sizeof(arrRecord)));
            return p->RenameDeviceName(arrRecord);
        },
        [&](IQsOrdaneDevice* p) { return p->RenameDeviceName(name); });
}

QSDX_API int QsDx_SetDeviceGap(void* handle, int gap)
{
    return RunStatus(__func__, handle, [&]() -> int {
        CQsAutoRelease<IQsDevice> spDevice;
        if (!QsSDKAppHelper::QueryDevice(handle, spDevice.Receive()) || !spDevice) return QS_CONFIG_NOT_SUPPORTED;
        const auto nGap = static_cast<unsigned short>(static_cast<unsigned int>(gap) & 0xFFFFu);
        if (auto* pTessil = dynamic_cast<IQsTessilDevice*>(spDevice.Get())) return pTessil->SetGap(nGap);
        if (auto* pBivane = dynamic_cast<IQsBivaneDevice*>(spDevice.Get())) return pBivane->SetDeviceGap(nGap);
        return QS_CONFIG_NOT_SUPPORTED;
    });
}

} // extern "C"
