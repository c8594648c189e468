// The gangue family: the gangue detector of a binocular device handle, its
// parameters passed through to the device, single and automatic detection
// with the laser-result callback, and the objects of the last object stream.
#include "api/QsDxDetectFamily.h"
#include "api/QsDxGuard.h"
#include "api/QsDxLaserCopyOut.h"

#include <cstring>
#include <vector>

#include "detect/QsDetectGangue.h"
#include "QsDxSDK.h"
#include "detect/QsBivaneCommandCodes.h"

using QsDxFamily::QS_FAMILY_TOOL_NOT_BEGUN;

namespace {

constexpr unsigned int QS_GANGUE_TYPE = 21;

template <class TBody> int WithGangue(void* hDevice, TBody&& fnBody)
{
    return QsDxFamily::WithTool<IQsDetectGangue>(hDevice, QS_GANGUE_TYPE, QS_FAMILY_TOOL_NOT_BEGUN,
                                                 std::forward<TBody>(fnBody));
}

/** The handle's binocular device without the tool: -60000, -79995, -80000 (not binocular), else fnBody's. */
template <class TBody> int WithBivane(void* hDevice, TBody&& fnBody)
{
    const int nCheck = QsDxFamily::CheckHandle(hDevice);
    if (nCheck != 0) return nCheck;
    CQsAutoRelease<IQsBivaneDevice> spDevice;
    if (!QsSDKAppHelper::ConvertDetectDevice<IQsBivaneDevice>(hDevice, spDevice.Receive())) return QSDX_E_NOT_SUPPORTED;
    return std::forward<TBody>(fnBody)(spDevice.Get());
}

} // namespace

extern "C" {

QSDX_API int QsDx_BeginDetectGangue(void* hDevice)
{
    return QsDxGuard(__func__, [&]() -> int { return QsDxFamily::BeginTool(hDevice, QS_GANGUE_TYPE); });
}

QSDX_API void QsDx_EndDetectGangue(void* hDevice)
{
    QsDxGuardVoid(__func__, [&]() { QsDxFamily::EndTool(hDevice, QS_GANGUE_TYPE); });
}

QSDX_API int QsDx_SetGangueThres(void* hDevice, int nValue)
{
    return QsDxGuard(__func__, [&]() -> int {
        return WithBivane(hDevice, [&](IQsBivaneDevice* pDevice) {
            const int32_t nSend = nValue;
            return pDevice->SendCommand(QsBivaneCmd::c_nSetThres, &nSend, sizeof(nSend), true, -1);
        });
    });
}

QSDX_API int QsDx_GetGangueThres(void* hDevice, int* pnValue)
{
    return QsDxGuard(__func__, [&]() -> int {
        return WithBivane(hDevice, [&](IQsBivaneDevice* pDevice) {
            std::vector<unsigned char> vecReply(CQsDetectGangue::s_nReplySize, 0);
            const int nStatus = pDevice->QueryCommand(QsBivaneCmd::c_nGetThres, nullptr, 0, vecReply.data());
            if (nStatus == 0 && pnValue != nullptr) {
                int32_t nValue = 0;
                std::memcpy(&nValue, vecReply.data(), sizeof(nValue));
                *pnValue = nValue;
            }
            return nStatus;
        });
    });
}

QSDX_API int QsDx_DetectGangue(void* hDevice, int nReserved)
{
    (void)nReserved;
    return QsDxGuard(__func__, [&]() -> int {
        return WithGangue(hDevice, [](IQsDetectGangue* pTool) { return pTool->Detect(); });
    });
}

QSDX_API int QsDx_GetGangueResultPointCount(void* hDevice)
{
    return QsDxGuardRet<int>(__func__, 0, [&]() -> int { return QsDxLaserCopyOut::PointCount(hDevice, QS_GANGUE_TYPE); });
}

QSDX_API int QsDx_GetGangue2DResult(void* hDevice, SQsDx2DPosition* pPoints, int* pnCount)
{
    return QsDxGuard(__func__, [&]() -> int {
        return QsDxLaserCopyOut::Copy(hDevice, QS_GANGUE_TYPE, false, pPoints, pnCount);
    });
}

QSDX_API int QsDx_GetGangue3DResult(void* hDevice, SQsDx3DPosition* pPoints, int* pnCount)
{
    return QsDxGuard(__func__, [&]() -> int {
        return QsDxLaserCopyOut::Copy(hDevice, QS_GANGUE_TYPE, true, pPoints, pnCount);
    });
}

QSDX_API int QsDx_GetGangueImageResult(void* hDevice, SQsDxImageData** ppLeft, SQsDxImageData** ppRight)
{
    return QsDxGuard(__func__, [&]() -> int {
        const int nCheck = QsDxFamily::CheckHandle(hDevice);
        if (nCheck != 0) return nCheck;
        CQsAutoRelease<IQsDetectLaserResult> spLine;
        if (!QsDxLaserCopyOut::QueryLine(hDevice, QS_GANGUE_TYPE, spLine)) return QsDxFamily::QS_FAMILY_NO_RESULT;
        return QsDxFamily::HandOutImages(hDevice, spLine.Get(), ppLeft, ppRight, QsDxFamily::QS_FAMILY_NO_RESULT);
    });
}

QSDX_API int QsDx_SetGangueDetectParam(void* hDevice, SQsDetectGangueParam* pParam)
{
    return QsDxGuard(__func__, [&]() -> int {
        return WithGangue(hDevice, [&](IQsDetectGangue* pTool) {
            return pParam == nullptr ? QSDX_E_NULL_POINTER : pTool->SetDetectParam(*pParam);
        });
    });
}

QSDX_API int QsDx_GetGangueDetectParam(void* hDevice, SQsDetectGangueParam* pParam)
{
    return QsDxGuard(__func__, [&]() -> int {
        return WithGangue(hDevice, [&](IQsDetectGangue* pTool) {
            return pParam == nullptr ? QSDX_E_NULL_POINTER : pTool->GetDetectParam(*pParam);
        });
    });
}

QSDX_API int QsDx_CalibrationGangue(void* hDevice)
{
    return QsDxGuard(__func__, [&]() -> int {
        return WithGangue(hDevice, [](IQsDetectGangue* pTool) { return pTool->Calibration(); });
    });
}

QSDX_API int QsDx_SetGanguePLCNetwork(void* hDevice, char* pszText)
{
    return QsDxGuard(__func__, [&]() -> int {
        return WithGangue(hDevice, [&](IQsDetectGangue* pTool) { return pTool->SetPLCNetwork(pszText); });
    });
}

QSDX_API int QsDx_GetGanguePLCNetwork(void* hDevice, char* pszText)
{
    return QsDxGuard(__func__, [&]() -> int {
        return WithGangue(hDevice, [&](IQsDetectGangue* pTool) { return pTool->GetPLCNetwork(pszText); });
    });
}

QSDX_API int QsDx_SetGanguePointInterval(void* hDevice, int nInterval)
{
    return QsDxGuard(__func__, [&]() -> int {
        return WithGangue(hDevice, [&](IQsDetectGangue* pTool) { return pTool->SetPointInterval(nInterval); });
    });
}

QSDX_API int QsDx_GetGanguePointInterval(void* hDevice, int* pnInterval)
{
    return QsDxGuard(__func__, [&]() -> int {
        return WithGangue(hDevice, [&](IQsDetectGangue* pTool) {
            return pnInterval == nullptr ? QSDX_E_NULL_POINTER : pTool->GetPointInterval(*pnInterval);
        });
    });
}

QSDX_API int QsDx_SetGangueConveyorBeltSpeed(void* hDevice, double dSpeed)
{
    return QsDxGuard(__func__, [&]() -> int {
        return WithGangue(hDevice, [&](IQsDetectGangue* pTool) { return pTool->SetConveyorBeltSpeed(dSpeed); });
    });
}

QSDX_API int QsDx_GetGangueConveyorBeltSpeed(void* hDevice, double* pdSpeed)
{
    return QsDxGuard(__func__, [&]() -> int {
        return WithGangue(hDevice, [&](IQsDetectGangue* pTool) {
            return pdSpeed == nullptr ? QSDX_E_NULL_POINTER : pTool->GetConveyorBeltSpeed(*pdSpeed);
        });
    });
}

QSDX_API int QsDx_EnableGangueFilterBaseHeight(void* hDevice, int nOn)
{
    return QsDxGuard(__func__, [&]() -> int {
        return WithGangue(hDevice, [&](IQsDetectGangue* pTool) {
            return pTool->EnableFilterBaseHeight(static_cast<unsigned char>(nOn & 0xFF));
        });
    });
}

QSDX_API int QsDx_IsEnableGangueFilterBaseHeight(void* hDevice, int* pnStatus)
{
    unsigned char byOn = 0;
    const int nStatus = QsDxGuard(__func__, [&]() -> int {
        return WithGangue(hDevice, [&](IQsDetectGangue* pTool) { return pTool->IsEnableFilterBaseHeight(byOn); });
    });
    if (pnStatus != nullptr) *pnStatus = nStatus;
    return nStatus == 0 ? byOn : 0;
}

QSDX_API int QsDx_GetGangueObjResult(void* hDevice, SQsGangueObjectResult* pObjects, int* pnCount)
{
    return QsDxGuard(__func__, [&]() -> int {
        return WithGangue(hDevice, [&](IQsDetectGangue* pTool) {
            std::vector<SQsGangueObjectResult> vecObjects;
            pTool->QueryResult(vecObjects);
            const int nSize = static_cast<int>(vecObjects.size());
            if (pnCount != nullptr && *pnCount > 0 && pObjects != nullptr) {
                const int nCopy = *pnCount < nSize ? *pnCount : nSize;
                if (nCopy > 0) std::memcpy(pObjects, vecObjects.data(), sizeof(SQsGangueObjectResult) * size_t(nCopy));
            }
            if (pnCount != nullptr) *pnCount = nSize;
            return 0;
        });
    });
}

QSDX_API int QsDx_StartAutoDetectGangue(void* hDevice, int nReserved, QsDxLaserResultCallBack pfnCallBack,
                                        void* pUser)
{
    (void)nReserved;
    return QsDxGuard(__func__, [&]() -> int {
        QsDxFamily::SQsStartRule rule;
        rule.bRefuseWhenRunning = true;
        rule.bUnRegisterOnFailure = true;
        return QsDxFamily::StartAutoDetect<IQsDetectGangue>(hDevice, QS_GANGUE_TYPE, QS_FAMILY_TOOL_NOT_BEGUN,
                                                            pfnCallBack, pUser, rule);
    });
}

QSDX_API int QsDx_StopAutoDetectGangue(void* hDevice)
{
    return QsDxGuard(__func__, [&]() -> int {
        return WithGangue(hDevice, [](IQsDetectGangue* pTool) {
            const int nStatus = pTool->EnableAutoDetect(false);
            // From inside the callback the capture cannot stop: detection and its callback go on.
            if (nStatus != QsDxFamily::QS_FAMILY_BUSY) pTool->UnRegisterResultSink();
            return nStatus;
        });
    });
}

} // extern "C"
