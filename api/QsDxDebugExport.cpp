// Debug switches and readers of the laser sensor over its debug service:
// free frame rate, C-mode image display, the Ethernet send length, swing
// interrupt counters and logs, the real-time clock status and the debug mode.
#include "api/QsDxConfigFamily.h"
#include "api/QsDxGuard.h"

#include "services/QsDeviceDebugInterface.h"

#include "QsDxSDK.h"

using namespace QsDxConfig;

namespace {

/** Capability words of the free frame rate: bits 3 and 7, and bit 1 when it is switched off. */
constexpr uint32_t s_nFreeFrameRateOn = 0x88;
constexpr uint32_t s_nFreeFrameRateOff = 0x8A;

/** fnCall(debug service), or -80000 when the handle has none (no application, null handle, not a laser sensor). */
template <class TCall> int WithDebug(void* hDevice, TCall&& fnCall)
{
    CQsAutoRelease<IQsDeviceDebugInterface> spDebug;
    if (!QsSDKAppHelper::QueryDebugInterface(hDevice, spDebug.Receive()) || !spDebug) return QS_CONFIG_NOT_SUPPORTED;
    return fnCall(spDebug.Get());
}

/** The same after the checks: -60000 before initialisation, -79995 for a null handle. */
template <class TCall> int WithDebugChecked(const char* pszFunc, void* hDevice, TCall&& fnCall)
{
    return RunStatus(pszFunc, hDevice, [&]() -> int { return WithDebug(hDevice, fnCall); });
}

template <class TCall> int WithDebugUnchecked(const char* pszFunc, void* hDevice, TCall&& fnCall)
{
    return QsDxGuard(pszFunc, [&]() -> int { return WithDebug(hDevice, fnCall); });
}

} // namespace

extern "C" {

QSDX_API int QsDx_EnableFreeFrameRate(void* hDevice, int nEnable)
{
    return WithDebugChecked(__func__, hDevice, [&](IQsDeviceDebugInterface* p) {
        return p->SetDebugCap(IQsDeviceDebugInterface::SQsDebugCap{LowByte(nEnable) != 0 ? s_nFreeFrameRateOn
                                                                                          : s_nFreeFrameRateOff});
    });
}

QSDX_API int QsDx_EnableCModeImage(void* hDevice, int nEnable)
{
    return WithDebugChecked(__func__, hDevice,
                            [&](IQsDeviceDebugInterface* p) { return p->EnableShowCModeImage(LowByte(nEnable)); });
}

QSDX_API int QsDx_SetEthSendDataLength(void* hDevice, unsigned int nLength)
{
    return WithDebugUnchecked(__func__, hDevice,
                              [&](IQsDeviceDebugInterface* p) { return p->SetEthSendDataLength(nLength); });
}

QSDX_API int QsDx_GetSwingInterruptInfo(void* hDevice, unsigned int* pnCounters)
{
    return WithDebugUnchecked(__func__, hDevice, [&](IQsDeviceDebugInterface* p) {
        return pnCounters != nullptr ? p->GetInterruptTimes(pnCounters) : QS_CONFIG_INVALID_PARAM;
    });
}

QSDX_API int QsDx_EnableSwingLog(void* hDevice, int nEnable)
{
    return WithDebugUnchecked(__func__, hDevice,
                              [&](IQsDeviceDebugInterface* p) { return p->EnableSwingLog(LowByte(nEnable)); });
}

QSDX_API void QsDx_PrintSwingLog(void* hDevice)
{
    QsDxGuardVoid(__func__, [&]() {
        WithDebug(hDevice, [](IQsDeviceDebugInterface* p) {
            p->PrintSwingLog();
            return 0;
        });
    });
}

QSDX_API int QsDx_GetSwingLogCount(void* hDevice)
{
    return QsDxGuardRet<int>(__func__, 0, [&]() -> int {
        CQsAutoRelease<IQsDeviceDebugInterface> spDebug;
        if (!QsSDKAppHelper::QueryDebugInterface(hDevice, spDebug.Receive()) || !spDebug) return 0;
        return spDebug->GetSwingLogCount();
    });
}

QSDX_API int QsDx_GetPSSwingLog(void* hDevice, int nIndex, char* pszText)
{
    return WithDebugUnchecked(__func__, hDevice, [&](IQsDeviceDebugInterface* p) {
        return pszText != nullptr ? p->GetSwingLog(nIndex, pszText) : QS_CONFIG_INVALID_PARAM;
    });
}

QSDX_API int QsDx_GetRTCStatus(void* hDevice, int* pnStatus)
{
    return QsDxGuardRet<int>(__func__, 0, [&]() -> int {
        CQsAutoRelease<IQsDeviceDebugInterface> spDebug;
        if (!QsSDKAppHelper::QueryDebugInterface(hDevice, spDebug.Receive()) || !spDebug) {
            if (pnStatus != nullptr) *pnStatus = QS_CONFIG_NOT_SUPPORTED;
            return 0;
        }
        return spDebug->QueryRTCStatus(pnStatus);
    });
}

QSDX_API int QsDx_EnableSwingDebugMode(void* hDevice, int nEnable)
{
    return QsDxGuard(__func__, [&]() -> int {
        CQsAutoRelease<IQsOrdaneDevice> spSensor;
        const int nRet = ConvertLaserSensor(hDevice, spSensor);
        if (nRet != 0) return nRet;
        spSensor->EnableSwingDebugMode(LowByte(nEnable));
        return 0;
    });
}

QSDX_API int QsDx_EnterDebugMode(void* hDevice, int nEnter)
{
    return WithDebugUnchecked(__func__, hDevice, [&](IQsDeviceDebugInterface* p) {
        p->EnterDebugMode(LowByte(nEnter));
        return 0;
    });
}

QSDX_API unsigned char QsDx_IsEnterDebugMode(void* hDevice, int* pnStatus)
{
    unsigned char byMode = 0;
    const int nStatus = WithDebugUnchecked(__func__, hDevice, [&](IQsDeviceDebugInterface* p) {
        byMode = p->IsEnterDebugMode() ? 1 : 0;
        return 0;
    });
    if (pnStatus != nullptr) *pnStatus = nStatus;
    return byMode;
}

} // extern "C"
