// The laser-line extraction parameters of a laser sensor: automatic registers
// reached by the start of their name, fixed parameters with their own service
// operations, and the single-camera calibration and single-eye 3D switches.
#include "api/QsDxLaserAlgoFamily.h"
#include "services/QsDeviceDebugInterface.h"

#include "QsDxSDK.h"

using namespace QsDxConfig;
using namespace QsDxLaserAlgo;

namespace {

/** The first automatic register whose name begins with pszName, then fnUse(service, index). */
template <class TUse> int ByName(const char* pszFunc, void* hDevice, const char* pszName, TUse&& fnUse) noexcept
{
    return AlgoStatus(pszFunc, hDevice, [&](IQsHardwareLaserAlgo* pAlgo) -> int {
        int nIndex = 0;
        const int nFind = QsFindAutoRegByPrefix(pAlgo, pszName, nIndex);
        if (nFind != 0) return nFind;
        return fnUse(pAlgo, nIndex);
    });
}

int WriteByName(const char* pszFunc, void* hDevice, const char* pszName, uint32_t nValue) noexcept
{
    return ByName(pszFunc, hDevice, pszName, [&](IQsHardwareLaserAlgo* pAlgo, int nIndex) {
        return pAlgo->SetAutoRegVal(nIndex, reinterpret_cast<const unsigned char*>(&nValue), 4);
    });
}

int ReadByName(const char* pszFunc, void* hDevice, const char* pszName, int* pnValue) noexcept
{
    return ByName(pszFunc, hDevice, pszName, [&](IQsHardwareLaserAlgo* pAlgo, int nIndex) {
        int32_t nWord = 0;
        const int nRet = pAlgo->GetAutoRegVal(nIndex, reinterpret_cast<unsigned char*>(&nWord));
        if (nRet == 0 && pnValue != nullptr) *pnValue = nWord;
        return nRet;
    });
}

/** The service of the handle's laser sensor for the single-camera functions: 0, -79995 or nNoService. */
int QuerySensorAlgo(void* hDevice, CQsAutoRelease<IQsHardwareLaserAlgo>& spAlgo, int nNoService)
{
    const int nCheck = CheckHandle(hDevice);
    if (nCheck != 0) return nCheck;
    CQsAutoRelease<IQsOrdaneDevice> spDevice;
    if (ConvertDevice<IQsOrdaneDevice>(hDevice, spDevice, QS_CONFIG_INVALID_HANDLE) != 0)
        return QS_CONFIG_INVALID_HANDLE;
    if (!spDevice->QueryHardwareLaserAlgo(spAlgo.Receive()) || !spAlgo) return nNoService;
    return 0;
}

/** A single-camera operation: fnCall(service) → status; nNoService without a service (its 0 is returned). */
template <class TCall> int SensorAlgoStatus(const char* pszFunc, void* hDevice, int nNoService, TCall&& fnCall) noexcept
{
    return QsDxGuard(pszFunc, [&]() -> int {
        CQsAutoRelease<IQsHardwareLaserAlgo> spAlgo;
        const int nRet = QuerySensorAlgo(hDevice, spAlgo, nNoService);
        if (nRet != 0 || !spAlgo) return nRet;
        return fnCall(spAlgo.Get());
    });
}

/** A single-camera switch getter: 0 on every failure of the frame (its code to *pnStatus). */
template <class TCall> unsigned char SensorAlgoFlag(const char* pszFunc, void* hDevice, int* pnStatus, TCall&& fnCall)
{
    int nStatus = 0;
    const unsigned char byValue = QsDxGuardRet<unsigned char>(pszFunc, 0, [&]() -> unsigned char {
        CQsAutoRelease<IQsHardwareLaserAlgo> spAlgo;
        nStatus = QuerySensorAlgo(hDevice, spAlgo, 0);
        if (nStatus != 0 || !spAlgo) return 0;
        return fnCall(spAlgo.Get(), &nStatus);
    });
    if (pnStatus != nullptr) *pnStatus = nStatus;
    return byValue;
}

} // namespace

#define QS_ALGO_FLAG_SET(Name, Op)                                                                                     \
    QSDX_API int Name(void* hDevice, int nEnable)                                                                      \
    {                                                                                                                  \
        return AlgoStatus(#Name, hDevice, [&](IQsHardwareLaserAlgo* p) { return p->Op(LowByte(nEnable)); });           \
    }
#define QS_ALGO_FLAG_GET(Name, Op)                                                                                     \
    QSDX_API unsigned char Name(void* hDevice, int* pnStatus)                                                          \
    {                                                                                                                  \
        return AlgoValue<unsigned char>(#Name, hDevice, pnStatus, 0, [](IQsHardwareLaserAlgo* p, int* pn) {            \
            return static_cast<unsigned char>(p->Op(pn) != 0 ? 1 : 0);                                                 \
        });                                                                                                            \
    }
#define QS_ALGO_U32_SET(Name, Op)                                                                                      \
    QSDX_API int Name(void* hDevice, unsigned int nValue)                                                              \
    {                                                                                                                  \
        return AlgoStatus(#Name, hDevice, [&](IQsHardwareLaserAlgo* p) { return p->Op(nValue); });                     \
    }
#define QS_ALGO_U32_GET(Name, Op)                                                                                      \
    QSDX_API int Name(void* hDevice, int* pnStatus)                                                                    \
    {                                                                                                                  \
        return AlgoValue<int>(#Name, hDevice, pnStatus, 0, [](IQsHardwareLaserAlgo* p, int* pn) { return p->Op(pn); }); \
    }

extern "C" {

QSDX_API int QsDx_EnableGlobalDenoise(void* hDevice, int nEnable)
{
    return WriteByName(__func__, hDevice, "PickRgnEna", LowByte(nEnable) != 0 ? 1u : 0u);
}

QSDX_API int QsDx_IsEnableGlobalDenoise(void* hDevice, unsigned char* pbEnable)
{
    int nValue = 0;
    const int nRet = ReadByName(__func__, hDevice, "PickRgnEna", &nValue);
    if (pbEnable != nullptr) *pbEnable = nRet == 0 && nValue != 0 ? 1 : 0;
    return nRet;
}

QSDX_API int QsDx_SetScanDenoiseTh(void* hDevice, int nThreshold)
{
    if (static_cast<unsigned int>(nThreshold) > 255u) return QS_CONFIG_INVALID_PARAM;
    return WriteByName(__func__, hDevice, "FltrRgnTh", static_cast<uint32_t>(nThreshold));
}

QSDX_API int QsDx_GetScanDenoiseTh(void* hDevice, int* pnThreshold)
{
    return ReadByName(__func__, hDevice, "FltrRgnTh", pnThreshold);
}

QSDX_API int QsDx_SetSmoothingTh(void* hDevice, int nThreshold)
{
    return WriteByName(__func__, hDevice, "YDirSmoothingTh", static_cast<uint32_t>(nThreshold));
}

QSDX_API int QsDx_GetSmoothingTh(void* hDevice, int* pnThreshold)
{
    return ReadByName(__func__, hDevice, "YDirSmoothingTh", pnThreshold);
}

QSDX_API int QsDx_SetMLineMode(void* hDevice, int nMode)
{
    return WriteByName(__func__, hDevice, "MLineMode", static_cast<uint32_t>(nMode));
}

QSDX_API int QsDx_GetMLineMode(void* hDevice, int* pnMode)
{
    return ReadByName(__func__, hDevice, "MLineMode", pnMode);
}

QS_ALGO_FLAG_SET(QsDx_EnableSupportSS, EnableSupportSS)
QS_ALGO_FLAG_GET(QsDx_IsEnableSupportSS, IsEnableSupportSS)
QS_ALGO_FLAG_SET(QsDx_EnableSupportSingleReflect, EnableSupportSingleReflect)
QS_ALGO_FLAG_GET(QsDx_IsEnableSupportSingleReflect, IsEnableSupportSingleReflect)
QS_ALGO_U32_SET(QsDx_SetDistVarth, SetDistVarth)
QS_ALGO_U32_GET(QsDx_GetDistVarth, GetDistVarth)
QS_ALGO_U32_SET(QsDx_SetCalibBetterRgnPtNumTh, SetCalibBetterRgnPtNumTh)
QS_ALGO_U32_GET(QsDx_GetCalibBetterRgnPtNumTh, GetCalibBetterRgnPtNumTh)
QS_ALGO_U32_SET(QsDx_SetMaxLineWidth, SetMaxLineWidth)
QS_ALGO_U32_GET(QsDx_GetMaxLineWidth, GetMaxLineWidth)
QS_ALGO_U32_SET(QsDx_SetSmoothingLL, SetSmoothingWinSize)
QS_ALGO_U32_GET(QsDx_GetSmoothingLL, GetSmoothingWinSize)
QS_ALGO_U32_SET(QsDx_SetSmoothingDigiGain, SetSmoothingDigiGain)
QS_ALGO_U32_GET(QsDx_GetSmoothingDigiGain, GetSmoothingDigiGain)

QSDX_API int QsDx_UseSingleCameraCalibParam(void* hDevice, int nUse)
{
    return SensorAlgoStatus(__func__, hDevice, QS_CONFIG_INVALID_HANDLE,
                            [&](IQsHardwareLaserAlgo* p) { return p->UseDynamicCalibParam(LowByte(nUse)); });
}

QSDX_API unsigned char QsDx_IsUseSingleCameraCalibParam(void* hDevice, int* pnStatus)
{
    return SensorAlgoFlag(__func__, hDevice, pnStatus,
                          [](IQsHardwareLaserAlgo* p, int* pn) { return p->IsUseDynamicCalibParam(pn); });
}

QSDX_API int QsDx_SetSingleCameraRefPlaneCalibParam(void* hDevice, double* pParam)
{
    return SensorAlgoStatus(__func__, hDevice, 0, [&](IQsHardwareLaserAlgo* p) { return p->SetRefPlaneCalibParam(pParam); });
}

QSDX_API int QsDx_GetSingleCameraRefPlaneCalibParam(void* hDevice, double* pParam)
{
    return SensorAlgoStatus(__func__, hDevice, 0, [&](IQsHardwareLaserAlgo* p) { return p->GetRefPlaneCalibParam(pParam); });
}

QSDX_API int QsDx_EnableCompute3DSingleEye(void* hDevice, int nEnable)
{
    return SensorAlgoStatus(__func__, hDevice, QS_CONFIG_INVALID_HANDLE,
                            [&](IQsHardwareLaserAlgo* p) { return p->EnableCompute3DSingleEye(LowByte(nEnable)); });
}

QSDX_API unsigned char QsDx_IsEnableCompute3DSingleEye(void* hDevice, int* pnStatus)
{
    return SensorAlgoFlag(__func__, hDevice, pnStatus,
                          [](IQsHardwareLaserAlgo* p, int* pn) { return p->IsEnableCompute3DSingleEye(pn); });
}

QSDX_API int QsDx_SetCompute3DSEParam(void* hDevice, float* pParam)
{
    return SensorAlgoStatus(__func__, hDevice, 0, [&](IQsHardwareLaserAlgo* p) { return p->SetCompute3DSEParam(pParam); });
}

QSDX_API int QsDx_GetCompute3DSEParam(void* hDevice, float* pParam)
{
    return SensorAlgoStatus(__func__, hDevice, 0, [&](IQsHardwareLaserAlgo* p) { return p->GetCompute3DSEParam(pParam); });
}

QSDX_API int QsDx_SetTestPatten(void* hDevice, unsigned int nPattern)
{
    return QsDxGuard(__func__, [&]() -> int {
        CQsAutoRelease<IQsDeviceDebugInterface> spDebug;
        if (!QsSDKAppHelper::QueryDebugInterface(hDevice, spDebug.Receive()) || !spDebug)
            return QS_CONFIG_NOT_SUPPORTED;
        return spDebug->SetTestPatten(nPattern);
    });
}

} // extern "C"
