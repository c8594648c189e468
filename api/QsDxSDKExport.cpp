// The core family of exported functions.
#include "api/QsDxGuard.h"

#include <algorithm>
#include <cstring>
#include <list>
#include <vector>

#include "capture/QsDataCaptureEngine.h"
#include "core/QsApplication.h"
#include "core/QsDeviceDataCaptureCB.h"
#include "core/QsDeviceEnum.h"
#include "core/QsDeviceNotify.h"
#include "core/QsSDKAppHelper.h"
#include "core/QsTextUtils.h"
#include "services/QsDeviceDebugInterface.h"
#include "services/QsRGBCamera.h"

#include "QsDxSDK.h"
#include "QsGlobalSetting.h"
#include "QsImageConvertUtils.h"

using QsSDKAppHelper::GetApp;

namespace {

/** Bytes of the device's own record that a caller's size field asks for. */
size_t RecordCopySize(int nDeviceType, int nAskedSize)
{
    if (nDeviceType == QS_DEVICE_BIVANE) {
        return nAskedSize == QSDX_BIVANE_INFO_EX_SIZE ? sizeof(SQsDxBivaneDeviceInfoEx) : sizeof(SQsDxBivaneInfo);
    }
    return nAskedSize == QSDX_EYE_INFO_EX_SIZE ? sizeof(SQsDxEyeDeviceInfoEx) : sizeof(SQsDxBivaneInfo);
}

/** Converts *ppSurface to the output format at the target size; a new surface replaces it. */
void ConvertToOutput(IQsSurfacePool* pPool, SQsVideoResolution resTarget, IQsSurface** ppSurface)
{
    if (QsGlobalSetting::GetSetting()->bKeepOwnSize != 0) {
        resTarget.nWidth = (*ppSurface)->GetDesc().nWidth;
        resTarget.nHeight = (*ppSurface)->GetDesc().nHeight;
    }
    IQsSurface* pConverted = nullptr;
    if (QsImageConvertUtils::ConvertImage(QsGlobalSetting::GetSetting()->nOutputImageFormat, pPool, *ppSurface,
                                          resTarget.nWidth, resTarget.nHeight, &pConverted) &&
        pConverted != nullptr) {
        (*ppSurface)->Release();
        *ppSurface = pConverted;
    }
}

/**
 * Opens the dust cover and lets the colour camera's exposure settle: readings
 * one step apart until two agree within the stability percentage or the time
 * limit is spent. A step time of 0 would never use up the limit, so it counts
 * as 1 ms.
 */
void SettleColorExposure(IQsOrdaneDevice* pDevice, IQsRGBCamera* pCamera)
{
    pDevice->CoverCamera(0);
    if (pCamera == nullptr || !pCamera->IsEnable(nullptr)) return;
    pCamera->EnableAutoExpose(1);
    pCamera->EnableAWB(1);
    SQsAutoCoverControlParam param{};
    pDevice->GetAutoCoverControlParam(param);
    const unsigned int nStepMs = std::max(param.nStepTimeMs, 1u);
    bool bHavePrevious = false;
    unsigned int nPrevious = 0;
    for (unsigned int nWaitedMs = 0; nWaitedMs < param.nTimeLimitMs; nWaitedMs += nStepMs) {
        QsSleep(nStepMs);
        pCamera->RefreshRGBExpose();
        const unsigned int nReading = pCamera->GetRGBExpose();
        if (bHavePrevious && nPrevious > 0) {
            const unsigned int nDiff = nReading > nPrevious ? nReading - nPrevious : nPrevious - nReading;
            if (nDiff * 100u < param.nStablePercent * nPrevious) break;
        }
        nPrevious = nReading;
        bHavePrevious = true;
    }
}

/** The first checks of an exported call on a handle: -60000 before Init, -79995 without a handle. */
int CheckHandle(void* hDevice)
{
    if (GetApp() == nullptr) return -60000;
    if (hDevice == nullptr) return -79995;
    return 0;
}

/** Stores a status through a caller's optional status output. */
void SetStatusOut(int* pnStatus, int nStatus)
{
    if (pnStatus != nullptr) *pnStatus = nStatus;
}

template <class TCallBack> int SetStatusNotify(void* hDevice, TCallBack pfnCallBack, void* pUser)
{
    if (const int nCheck = CheckHandle(hDevice)) return nCheck;
    CQsAutoRelease<IQsDevice> spDevice;
    if (!QsSDKAppHelper::QueryDevice(hDevice, spDevice.Receive()) || !spDevice) return -80000;
    if (pfnCallBack == nullptr) {
        spDevice->SetNotify(nullptr);
        return 0;
    }
    CQsAutoRelease<CQsDeviceNotify> spNotify(new CQsDeviceNotify(pfnCallBack, pUser));
    spDevice->SetNotify(spNotify.Get()); // the device keeps its own reference
    return 0;
}

} // namespace

extern "C" {

QSDX_API int QsDx_Init(const int* pInit)
{
    return QsDxGuard(__func__, [&]() -> int {
        if (pInit == nullptr) return -59998;
        return QsSDKAppHelper::Init(pInit[0]);
    });
}

QSDX_API void QsDx_Destroy(void)
{
    QsDxGuardVoid(__func__, []() { QsSDKAppHelper::Destroy(); });
}

QSDX_API const char* QsDx_GetSDKVersionText(void)
{
    return QS_SDK_VERSION_TEXT;
}

QSDX_API int QsDx_SetDeviceIpList(SQsDxDeviceIp* pList, unsigned int nCount)
{
    return QsDxGuard(__func__, [&]() -> int {
        if (GetApp() == nullptr) return -60000;
        QsGlobalSetting::SetDeviceIpList(pList != nullptr ? static_cast<int>(nCount) : 0,
                                         reinterpret_cast<const char(*)[16]>(pList));
        return 0;
    });
}

QSDX_API int QsDx_ResearchDevice(unsigned int nMask)
{
    return QsDxGuard(__func__, [&]() -> int {
        CQsApplication* pApp = GetApp();
        if (pApp == nullptr) return -60000;
        return pApp->ResearchDevice(nMask);
    });
}

QSDX_API int QsDx_GetVersion(void* hDevice, SQsDxVersionInfo* pInfo)
{
    return QsDxGuard(__func__, [&]() -> int {
        if (GetApp() == nullptr) return -60000;
        if (hDevice == nullptr) return -59995;
        if (pInfo == nullptr) return -59998;
        std::memset(pInfo, 0, sizeof(*pInfo));
        CQsAutoRelease<IQsDevice> spDevice;
        if (QsSDKAppHelper::QueryDevice(hDevice, spDevice.Receive()) && spDevice) {
            if (auto* pBivane = dynamic_cast<IQsBivaneDevice*>(spDevice.Get())) {
                pBivane->GetVersion(*pInfo);
            } else if (auto* pEye = dynamic_cast<IQsEyeDevice*>(spDevice.Get())) {
                pEye->GetVersion(*pInfo);
            }
        }
        pInfo->nValidFlags |= 1u << QSDX_VERSION_SLOT_SDK;
        std::memset(pInfo->szVersion[QSDX_VERSION_SLOT_SDK], 0, sizeof(pInfo->szVersion[0]));
        _qsstrcpy(pInfo->szVersion[QSDX_VERSION_SLOT_SDK], sizeof(pInfo->szVersion[0]) - 1, QS_SDK_VERSION_TEXT);
        return 0;
    });
}

QSDX_API int QsDx_GetDeviceInfo(void* hDevice, int* pRecord)
{
    return QsDxGuard(__func__, [&]() -> int {
        if (GetApp() == nullptr) return -60000;
        if (pRecord == nullptr) return -59998;
        if (hDevice == nullptr) return -59995;
        CQsAutoRelease<IQsDevice> spDevice;
        if (!QsSDKAppHelper::QueryDevice(hDevice, spDevice.Receive()) || !spDevice) return -59995;
        const void* pOwn = spDevice->GetDeviceInfo();
        if (pOwn == nullptr) return -80000;
        const size_t nCopy = RecordCopySize(spDevice->GetDeviceType(), pRecord[0]);
        std::memcpy(pRecord, pOwn, nCopy);
        // The size field says what the caller now holds, never more than was copied.
        pRecord[0] = static_cast<int>(nCopy);
        return 0;
    });
}

QSDX_API int QsDx_SetOutputImageFormat(EQsDxImageType eFormat)
{
    return QsDxGuard(__func__,
                     [&]() -> int { return QsGlobalSetting::SetOutputImageFormat(static_cast<uint32_t>(eFormat)); });
}

QSDX_API int QsDx_GetBivaneDeviceInfo(SQsDxBivaneInfo* pInfo, int* pnCount)
{
    return QsDxGuard(__func__, [&]() -> int {
        if (pnCount == nullptr) return 0;
        CQsApplication* pApp = GetApp();
        if (pApp == nullptr) return -60000;
        std::vector<SQsDxBivaneInfo> vecFound;
        CQsAutoRelease<CQsDeviceEnum> spEnum;
        if (pApp->GetDeviceEnumrator(spEnum.Receive())) spEnum->GetAllDevice(vecFound);
        const int nFound = static_cast<int>(vecFound.size());
        const int nCopy = std::min(*pnCount, nFound);
        if (pInfo != nullptr && nCopy > 0) {
            std::memcpy(pInfo, vecFound.data(), sizeof(SQsDxBivaneInfo) * static_cast<size_t>(nCopy));
            // Each copy is a 492-byte record and says so: a record that claimed the size of the
            // extended record it was cut from would make a later open read past the caller's copy.
            for (int i = 0; i < nCopy; ++i) pInfo[i].nSize = QSDX_BIVANE_INFO_SIZE;
        }
        *pnCount = nFound;
        return 0;
    });
}

QSDX_API int QsDx_GetAllOpenDevice(SQsDxBivaneInfo* pInfo, int* pnCount)
{
    return QsDxGuard(__func__, [&]() -> int {
        CQsApplication* pApp = GetApp();
        if (pApp == nullptr) return -60000;
        std::list<IQsDevice*> lstDevices;
        pApp->GetAllDevice(lstDevices);
        // The caller's count is the room of its array: nothing is written beyond it.
        const int nCapacity = (pInfo != nullptr && pnCount != nullptr) ? *pnCount : 0;
        int nIndex = 0;
        for (IQsDevice* pDevice : lstDevices) {
            if (nIndex < nCapacity && pDevice != nullptr && pDevice->GetDeviceType() == QS_DEVICE_BIVANE) {
                if (const void* pOwn = pDevice->GetDeviceInfo()) {
                    std::memcpy(&pInfo[nIndex], pOwn, sizeof(SQsDxBivaneInfo));
                    pInfo[nIndex].nSize = QSDX_BIVANE_INFO_SIZE;
                }
            }
            ++nIndex;
        }
        if (pnCount != nullptr) *pnCount = nIndex;
        QsSafeRelease(lstDevices);
        return 0;
    });
}

QSDX_API int QsDx_IsDeviceInUse(const SQsDxBivaneInfo* pInfo, int* pnStatus)
{
    return QsDxGuardRet<int>(__func__, 1, [&]() -> int {
        auto setStatus = [&](int nStatus) { SetStatusOut(pnStatus, nStatus); };
        if (pInfo == nullptr) {
            setStatus(-59998);
            return 1;
        }
        CQsApplication* pApp = GetApp();
        if (pApp == nullptr) {
            setStatus(-60000);
            return 1;
        }
        char szKey[sizeof(pInfo->szDeviceKey) + 1] = {};
        std::memcpy(szKey, pInfo->szDeviceKey, sizeof(pInfo->szDeviceKey));
        SQsDxEyeDeviceInfoEx info = {};
        const int nStatus = pApp->QueryEyeDevice(szKey, info);
        setStatus(nStatus);
        if (nStatus != 0) return 1;
        char szIP[sizeof(info.szDeviceIP) + 1] = {};
        std::memcpy(szIP, info.szDeviceIP, sizeof(info.szDeviceIP));
        SQsDxEyeDeviceInfoEx infoNow = {};
        if (pApp->SearchDeviceInfo(szKey, szIP, infoNow) && infoNow.nInUse1 == 0 && infoNow.nInUse2 == 0) return 0;
        return 1;
    });
}

QSDX_API void* QsDx_OpenDevice(const SQsDxBivaneInfo* pInfo, const SQsDxOpenDeviceParam* pParam, int* pnErr)
{
    return QsDxGuardRet<void*>(__func__, nullptr, [&]() -> void* {
        if (GetApp() == nullptr || pInfo == nullptr) {
            if (pnErr != nullptr) *pnErr = -59998;
            return nullptr;
        }
        return QsSDKAppHelper::CreateDeviceHandle(pInfo, pParam, pnErr);
    });
}

QSDX_API int QsDx_CloseDevice(void* hDevice)
{
    return QsDxGuard(__func__, [&]() -> int {
        if (GetApp() == nullptr) return -60000;
        // A handle the library never issued, or one already closed, is refused.
        if (hDevice == nullptr || !QsSDKAppHelper::DestroyDevice(hDevice)) return -79995;
        return 0;
    });
}

QSDX_API int QsDx_GetErrorInfo(int nCode, char* pszText)
{
    return QsDxGuard(__func__, [&]() -> int {
        // Without a buffer there is nowhere to write: an error, not a crash.
        if (pszText == nullptr) return -59998;
        CQsApplication* pApp = GetApp();
        if (pApp == nullptr) {
            std::strcpy(pszText, "No Init SDK");
            return 0;
        }
        if (!pApp->GetErrorInfo(nCode, pszText)) pszText[0] = '\0';
        return 0;
    });
}

QSDX_API int QsDx_SetDeviceStatusNotify(void* hDevice, QsDxDeviceStatusCallBack pfnCallBack, void* pUser)
{
    return QsDxGuard(__func__, [&]() -> int { return SetStatusNotify(hDevice, pfnCallBack, pUser); });
}

QSDX_API int QsDx_SetDeviceStatusNotifyEx(void* hDevice, QsDxDeviceStatusCallBackEx pfnCallBack, void* pUser)
{
    return QsDxGuard(__func__, [&]() -> int { return SetStatusNotify(hDevice, pfnCallBack, pUser); });
}

QSDX_API int QsDx_ReConnectDevice(void* hDevice)
{
    return QsDxGuard(__func__, [&]() -> int {
        if (GetApp() == nullptr) return -60000;
        if (hDevice == nullptr) return -79995;
        CQsAutoRelease<IQsBivaneDevice> spDevice;
        if (!QsSDKAppHelper::ConvertDetectDevice(hDevice, spDevice.Receive())) return -80000;
        return spDevice->Reconnect();
    });
}

QSDX_API int QsDx_RebootDevice(void* hDevice)
{
    return QsDxGuard(__func__, [&]() -> int {
        if (GetApp() == nullptr) return -60000;
        if (hDevice == nullptr) return -79995;
        CQsAutoRelease<IQsDeviceDebugInterface> spDebug;
        if (!QsSDKAppHelper::QueryDebugInterface(hDevice, spDebug.Receive()) || !spDebug) return -80000;
        return spDebug->WriteDebugData(QS_DEBUG_CMD_REBOOT, nullptr, 0);
    });
}

QSDX_API int QsDx_GetImageCalibMatrix(void* hDevice, double* pQ)
{
    return QsDxGuard(__func__, [&]() -> int {
        CQsAutoRelease<IQsEyeDevice> spDevice;
        if (!QsSDKAppHelper::ConvertDetectDevice(hDevice, spDevice.Receive())) return -79995;
        if (pQ == nullptr) return -59998;
        if (auto* pCalib = dynamic_cast<IQsDeviceCalibInterface*>(spDevice.Get())) return pCalib->QueryOriQMatrix(pQ);
        return spDevice->GetQMatrix(pQ);
    });
}

QSDX_API int QsDx_GetFixDisparity(void* hDevice, int* pnDisparity)
{
    return QsDxGuard(__func__, [&]() -> int {
        if (hDevice == nullptr || pnDisparity == nullptr) return -79995;
        CQsAutoRelease<IQsEyeDevice> spDevice;
        if (!QsSDKAppHelper::ConvertDetectDevice(hDevice, spDevice.Receive())) return -79995;
        const auto* pOwn = static_cast<const SQsDxEyeDeviceInfoEx*>(spDevice->GetDeviceInfo());
        if (pOwn == nullptr) return -1;
        if (pOwn->nDeviceType != QS_DEVICE_TESSIL && pOwn->nDeviceType != QS_DEVICE_ORDANE) return -1;
        *pnDisparity = pOwn->nFixDisparity;
        return 0;
    });
}

QSDX_API int QsDx_EnableCalibROI(void* hDevice, int nOn)
{
    return QsDxGuard(__func__, [&]() -> int {
        if (GetApp() == nullptr) return -60000;
        if (hDevice == nullptr) return -79995;
        CQsAutoRelease<IQsDevice> spDevice;
        if (!QsSDKAppHelper::QueryDevice(hDevice, spDevice.Receive()) || !spDevice) return -80000;
        auto* pCalib = dynamic_cast<IQsDeviceCalibInterface*>(spDevice.Get());
        if (pCalib == nullptr) return -80000;
        pCalib->EnableCalibROI(nOn);
        return 0;
    });
}

QSDX_API bool QsDx_IsEnableCalibROI(void* hDevice, int* pnStatus)
{
    return QsDxGuardRet<bool>(__func__, false, [&]() -> bool {
        auto setStatus = [&](int nStatus) { SetStatusOut(pnStatus, nStatus); };
        if (const int nCheck = CheckHandle(hDevice)) {
            setStatus(nCheck);
            return false;
        }
        CQsAutoRelease<IQsDevice> spDevice;
        IQsDeviceCalibInterface* pCalib = nullptr;
        if (QsSDKAppHelper::QueryDevice(hDevice, spDevice.Receive()) && spDevice) {
            pCalib = dynamic_cast<IQsDeviceCalibInterface*>(spDevice.Get());
        }
        if (pCalib == nullptr) {
            setStatus(-80000);
            return false;
        }
        setStatus(0);
        return pCalib->IsEnableCalibROI();
    });
}

QSDX_API int QsDx_GetEyeImage(void* hDevice, SQsDxImageData** ppLeft, SQsDxImageData** ppRight, int nTimeoutMs)
{
    return QsDxGuard(__func__, [&]() -> int {
        CQsApplication* pApp = GetApp();
        if (pApp == nullptr) return -60000;
        if (hDevice == nullptr) return -79995;
        if (ppLeft == nullptr && ppRight == nullptr) return -59998;
        CQsAutoRelease<IQsDevice> spDevice;
        if (!QsSDKAppHelper::QueryDevice(hDevice, spDevice.Receive()) || !spDevice) return -79995;

        int nStatus = -80000;
        CQsAutoRelease<IQsSurface> spLeft;
        CQsAutoRelease<IQsSurface> spRight;
        const int nType = spDevice->GetDeviceType();
        if (nType == QS_DEVICE_BIVANE) {
            if (auto* pBivane = dynamic_cast<IQsBivaneDevice*>(spDevice.Get())) {
                nStatus = pBivane->GetImage(spLeft.Receive(), spRight.Receive(), nTimeoutMs);
            }
        } else if (nType >= QS_DEVICE_TESSIL && nType <= QS_DEVICE_ORDANE_EX) {
            if (auto* pEye = dynamic_cast<IQsEyeDevice*>(spDevice.Get())) {
                nStatus = pEye->GetImage(spLeft.Receive(), spRight.Receive(), nTimeoutMs);
            }
        }
        if (nStatus != 0) return nStatus;

        CQsAutoRelease<IQsSurfacePool> spPool;
        pApp->QuerySurfacePool(spPool.Receive());
        SQsVideoResolution resWork;
        QsSDKAppHelper::GetDeviceResolution(hDevice, resWork);
        auto deliver = [&](CQsAutoRelease<IQsSurface>& spSurface, SQsDxImageData** ppOut) {
            if (ppOut == nullptr || !spSurface) return;
            IQsSurface* pSurface = spSurface.Detach();
            ConvertToOutput(spPool.Get(), resWork, &pSurface);
            spSurface.Reset(pSurface);
            SQsDxImageData* pImage = nullptr;
            QsSDKAppHelper::CreateImageData(spSurface.Get(), &pImage);
            if (pImage != nullptr) *ppOut = pImage;
        };
        deliver(spLeft, ppLeft);
        deliver(spRight, ppRight);
        return 0;
    });
}

QSDX_API int QsDx_ReleaseImage(SQsDxImageData** ppImage)
{
    return QsDxGuard(__func__, [&]() -> int {
        if (GetApp() == nullptr) return -60000;
        if (ppImage == nullptr) return -1;
        if (*ppImage != nullptr) {
            QsSDKAppHelper::ReleaseImageData(*ppImage);
            *ppImage = nullptr;
        }
        return 0;
    });
}

QSDX_API int QsDx_StartCapture(void* hDevice, QsDxCaptureCallBack pfnCallBack, void* pUser)
{
    return QsDxGuard(__func__, [&]() -> int {
        CQsApplication* pApp = GetApp();
        if (pApp == nullptr) return -60000;
        if (hDevice == nullptr) return -79995;
        CQsAutoRelease<IQsDataCaptureEngine> spEngine;
        CQsAutoRelease<IQsDevice> spDevice;
        pApp->QueryCaptureEngine(spEngine.Receive());
        QsSDKAppHelper::QueryDevice(hDevice, spDevice.Receive());
        if (!spEngine) return -1;

        int nStatus = 0;
        SQsVideoResolution resWork;
        SQsVideoResolution resColor;
        QsSDKAppHelper::GetDeviceResolution(hDevice, resWork);
        QsSDKAppHelper::QueryOriResolution(hDevice, resColor);
        CQsAutoRelease<IQsRGBCamera> spCamera;
        if (auto* pOrdane = dynamic_cast<IQsOrdaneDevice*>(spDevice.Get())) {
            EQsCaptureMode eMode = QS_CAPTURE_MODE_LASER;
            pOrdane->GetCaptureMode(eMode);
            if (pOrdane->QueryRGBCamera(spCamera.Receive()) && spCamera) spCamera->GetResolution(resColor);
            if (eMode == QS_CAPTURE_MODE_1 || eMode == QS_CAPTURE_MODE_2) {
                if (!spCamera) {
                    nStatus = -79917;
                } else if (!spCamera->IsEnable(nullptr)) {
                    nStatus = -79913;
                }
            }
            if (nStatus == 0 && pOrdane->IsEnableAutoCoverControl()) SettleColorExposure(pOrdane, spCamera.Get());
        }
        if (nStatus == 0) {
            CQsAutoRelease<CQsDeviceDataCaptureCB> spCallBack(
                new CQsDeviceDataCaptureCB(resWork, resColor, pfnCallBack, pUser));
            nStatus = spEngine->StartCapture(spDevice.Get(), spCallBack.Get()); // the engine keeps its own reference
        }
        return nStatus;
    });
}

QSDX_API bool QsDx_IsCapturing(void* hDevice, int* pnStatus)
{
    return QsDxGuardRet<bool>(__func__, false, [&]() -> bool {
        auto setStatus = [&](int nStatus) { SetStatusOut(pnStatus, nStatus); };
        if (const int nCheck = CheckHandle(hDevice)) {
            setStatus(nCheck);
            return false;
        }
        CQsAutoRelease<IQsTessilDevice> spDevice;
        if (!QsSDKAppHelper::ConvertDetectDevice(hDevice, spDevice.Receive())) {
            setStatus(-59995);
            return false;
        }
        setStatus(0);
        const int nMode = spDevice->GetImageDataMode();
        return spDevice->IsAutoDetecting() && (nMode == 1 || nMode == 2);
    });
}

QSDX_API int QsDx_StopCapture(void* hDevice)
{
    return QsDxGuard(__func__, [&]() -> int {
        CQsApplication* pApp = GetApp();
        if (pApp == nullptr) return -60000;
        if (hDevice == nullptr) return -79995;
        CQsAutoRelease<IQsDataCaptureEngine> spEngine;
        CQsAutoRelease<IQsDevice> spDevice;
        pApp->QueryCaptureEngine(spEngine.Receive());
        QsSDKAppHelper::QueryDevice(hDevice, spDevice.Receive());
        int nStatus = -1;
        if (spEngine) nStatus = spEngine->StopCapture(spDevice.Get());
        auto* pOrdane = dynamic_cast<IQsOrdaneDevice*>(spDevice.Get());
        if (pOrdane != nullptr && pOrdane->IsEnableAutoCoverControl()) {
            CQsAutoRelease<IQsRGBCamera> spCamera;
            if (pOrdane->QueryRGBCamera(spCamera.Receive()) && spCamera && spCamera->IsEnable(nullptr)) {
                spCamera->EnableAutoExpose(0);
                spCamera->EnableAWB(0);
            }
            pOrdane->CoverCamera(1);
        }
        return nStatus;
    });
}

} // extern "C"
