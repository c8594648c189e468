// The library's own objects handed to the caller (by a numeric id or through
// a device handle) and the switches that act on the whole library.
#include "api/QsDxConfigFamily.h"
#include "api/QsDxGuard.h"

#include "core/QsDeviceEnum.h"
#include "detect/QsEyeAlgo.h"
#include "detect/QsEyeAlgoFactory.h"
#include "detect/QsLaserLineIntegralMeter.h"
#include "link/QsEthernetEyeConfig.h"
#include "link/QsEyeDeviceEnumrator.h"
#include "link/QsTCPClient.h"
#include "link/QsTCPServer.h"
#include "services/QsDeviceCoreDataReader.h"
#include "services/QsTessilInfoInterface.h"
#include "services/QsTestFactory.h"

#include <cstddef>
#include <cstring>

#include "QsGlobalSetting.h"
#include "QsLogUtils.h"
#include "QsMemBlock.h"
#include "QsSurface.h"
#include "QsDxSDK.h"

using namespace QsDxConfig;

namespace {

/** Ids of QsDx_QueryInterface. */
enum EQsInterfaceId
{
    keId_DebugProfile = 50000,
    keId_IntegralMeter = 50001,
    keId_AlgoFactory = 50002,
    keId_TessilInfo = 50003,
    keId_DeviceEnumrator = 50004,
    keId_MemoryPool = 50005,
    keId_TCPServer = 50006,
    keId_TCPClient = 50007,
    keId_SurfacePool = 50008,
    keId_EthernetEyeConfig = 50009,
};

/** Status of the named algorithm lookup while no algorithm library can be loaded. */
constexpr int QS_ALGO_LIBRARY_NOT_LOADED = QSDX_E_ALGO_LIBRARY;
/** Byte of the found-device record where the device's key text starts. */
constexpr size_t s_nBivaneKeyOffset = 106;

/** The application's memory-block pool with a reference, or null. */
IQsRandomMemBlockPool* AppMemoryPool(CQsApplication* pApp)
{
    IQsRandomMemBlockPool* pPool = nullptr;
    if (!pApp->QueryMemoryPool(&pPool)) QsSafeRelease(&pPool);
    return pPool;
}

/** The object of an id that needs the application; null when nothing could be made. */
void* QueryAppObject(CQsApplication* pApp, int nId)
{
    switch (nId) {
    case keId_DebugProfile: {
        auto* pFactory = static_cast<IQsTestFactory*>(QsGlobalSetting::GetSetting()->pTestFactory);
        IQsDebugProfile* pProfile = nullptr;
        if (pFactory != nullptr) pFactory->QueryDebugProfile(&pProfile);
        return pProfile;
    }
    case keId_DeviceEnumrator: {
        CQsAutoRelease<IQsRandomMemBlockPool> spMem(AppMemoryPool(pApp));
        CQsAutoRelease<IQsSurfacePool> spSurface;
        if (!pApp->QuerySurfacePool(spSurface.Receive())) return nullptr;
        IQsEyeDeviceEnumrator* pEnum = nullptr;
        if (!QsCreateXilinxEnumrator(spSurface.Get(), spMem.Get(), &pEnum)) QsSafeRelease(&pEnum);
        return pEnum;
    }
    case keId_MemoryPool:
        return AppMemoryPool(pApp);
    case keId_TCPServer: {
        CQsAutoRelease<IQsRandomMemBlockPool> spMem(AppMemoryPool(pApp));
        IQsTCPServer* pServer = nullptr;
        if (!QsCreateTCPServer(spMem.Get(), &pServer)) QsSafeRelease(&pServer);
        return pServer;
    }
    case keId_TCPClient: {
        CQsAutoRelease<IQsRandomMemBlockPool> spMem(AppMemoryPool(pApp));
        IQsTCPClient* pClient = nullptr;
        if (!QsCreateTCPClient(spMem.Get(), &pClient)) QsSafeRelease(&pClient);
        return pClient;
    }
    case keId_SurfacePool: {
        IQsSurfacePool* pPool = nullptr;
        if (!pApp->QuerySurfacePool(&pPool)) QsSafeRelease(&pPool);
        return pPool;
    }
    case keId_EthernetEyeConfig: {
        // Made on first use and kept by the application; the caller gets a reference.
        IQsEthernetEyeConfig* pConfig = nullptr;
        if (!pApp->QueryEthernetEyeConfig(&pConfig)) QsSafeRelease(&pConfig);
        return pConfig;
    }
    default:
        return nullptr;
    }
}

} // namespace

extern "C" {

QSDX_API int QsDx_QueryInterface(int id, void** out)
{
    return QsDxGuard(__func__, [&]() -> int {
        if (out == nullptr) return QS_CONFIG_INVALID_PARAM;
        void* pObject = nullptr;
        switch (id) {
        case keId_IntegralMeter: {
            IQsLaserLineIntegralMeter* pMeter = nullptr;
            if (!QsCreateLaserLineIntegralMeter(&pMeter)) pMeter = nullptr;
            pObject = pMeter;
            break;
        }
        case keId_AlgoFactory: {
            IQsEyeAlgoFactory* pFactory = nullptr;
            if (!QsCreateEyeAlgoFactory(&pFactory)) QsSafeRelease(&pFactory);
            pObject = pFactory;
            break;
        }
        case keId_TessilInfo:
            pObject = static_cast<IQsTessilInfoInterface*>(new CQsTessilInfoInterface);
            break;
        case keId_DebugProfile:
        case keId_DeviceEnumrator:
        case keId_MemoryPool:
        case keId_TCPServer:
        case keId_TCPClient:
        case keId_SurfacePool:
        case keId_EthernetEyeConfig: {
            CQsApplication* pApp = QsSDKAppHelper::GetApp();
            if (pApp == nullptr) return QS_CONFIG_NOT_INIT;
            pObject = QueryAppObject(pApp, id);
            break;
        }
        default:
            return QS_CONFIG_NOT_SUPPORTED;
        }
        if (pObject == nullptr) return QS_CONFIG_NOT_SUPPORTED;
        *out = pObject;
        return 0;
    });
}

QSDX_API void* QsDx_QueryHandle(void* handle)
{
    return QsDxGuardRet<void*>(__func__, nullptr, [&]() -> void* {
        IQsDevice* pDevice = nullptr;
        if (!QsSDKAppHelper::QueryDevice(handle, &pDevice)) return nullptr;
        return pDevice;
    });
}

QSDX_API void* QsDx_QueryEyeHandle(void* handle)
{
    return QsDxGuardRet<void*>(__func__, nullptr, [&]() -> void* {
        CQsAutoRelease<IQsEyeDevice> spEye;
        if (!QsSDKAppHelper::ConvertDetectDevice<IQsEyeDevice>(handle, spEye.Receive()) || !spEye) return nullptr;
        return spEye->GetCoreEye();
    });
}

QSDX_API int QsDx_QueryDeviceData(void* handle, void** reader)
{
    return RunStatus(__func__, handle, [&]() -> int {
        if (reader == nullptr) return QS_CONFIG_INVALID_PARAM;
        CQsAutoRelease<IQsDevice> spDevice;
        if (!QsSDKAppHelper::QueryDevice(handle, spDevice.Receive()) || !spDevice) return QS_CONFIG_NOT_SUPPORTED;
        IQsDeviceCoreDataReader* pReader = nullptr;
        if (!QsCreateDeviceCoreDataReader(spDevice.Get(), &pReader) || pReader == nullptr) {
            QsSafeRelease(&pReader);
            return QS_CONFIG_NOT_SUPPORTED;
        }
        *reader = pReader;
        return 0;
    });
}

QSDX_API void* QsDx_QueryAlgoCore(void* handle, unsigned int detectType)
{
    return QsDxGuardRet<void*>(__func__, nullptr, [&]() -> void* {
        if (QsSDKAppHelper::GetApp() == nullptr || handle == nullptr) return nullptr;
        CQsAutoRelease<IQsDetect> spTool;
        if (!QsSDKAppHelper::QueryBindTool(handle, detectType, spTool.Receive()) || !spTool) return nullptr;
        CQsAutoRelease<IQsEyeAlgo> spAlgo;
        if (spTool->QueryAlgo(spAlgo.Receive()) != 0 || !spAlgo) return nullptr;
        return spAlgo->QueryCoreAPI();
    });
}

QSDX_API int QsDx_GetResolution(void* handle, SQsDxResolution* res)
{
    return RunStatus(__func__, handle, [&]() -> int {
        CQsAutoRelease<IQsDevice> spDevice;
        if (!QsSDKAppHelper::QueryDevice(handle, spDevice.Receive()) || !spDevice) return QS_CONFIG_INVALID_HANDLE;
        if (res == nullptr) return QS_CONFIG_INVALID_PARAM;
        SQsVideoResolution resWork{res->nWidth, res->nHeight};
        const int nStatus = spDevice->GetResolution(resWork);
        res->nWidth = resWork.nWidth;
        res->nHeight = resWork.nHeight;
        return nStatus;
    });
}

QSDX_API int QsDx_GetOriResolution(void* handle, SQsDxResolution* res)
{
    return RunStatus(__func__, handle, [&]() -> int {
        if (res == nullptr) return QS_CONFIG_INVALID_PARAM;
        SQsVideoResolution resFull{res->nWidth, res->nHeight};
        const int nStatus = QsSDKAppHelper::QueryOriResolution(handle, resFull);
        res->nWidth = resFull.nWidth;
        res->nHeight = resFull.nHeight;
        return nStatus;
    });
}

QSDX_API int QsDx_ResetDevice(void* handle)
{
    return RunStatus(__func__, handle, []() -> int { return QS_CONFIG_NOT_SUPPORTED; });
}

QSDX_API int QsDx_QueryDeviceDetailDesc(const SQsDxBivaneInfo* info, SQsDxEyeDeviceInfoEx* detail)
{
    return QsDxGuard(__func__, [&]() -> int {
        CQsApplication* pApp = QsSDKAppHelper::GetApp();
        if (pApp == nullptr) return QS_CONFIG_NOT_INIT;
        if (info == nullptr || detail == nullptr) return QS_CONFIG_INVALID_PARAM;
        CQsAutoRelease<CQsDeviceEnum> spEnum;
        if (!pApp->GetDeviceEnumrator(spEnum.Receive()) || !spEnum) return 0;
        // The caller's key may lack its terminator: copy it into a terminated buffer.
        static_assert(offsetof(SQsDxBivaneInfo, szDeviceKey) == s_nBivaneKeyOffset, "key text at byte 106");
        char szKey[sizeof(info->szDeviceKey) + 1];
        std::memcpy(szKey, info->szDeviceKey, sizeof(info->szDeviceKey));
        szKey[sizeof(szKey) - 1] = '\0';
        return spEnum->QueryEyeDevice(szKey, *detail);
    });
}

QSDX_API int QsDx_ResetBivaneDevice(SQsDxBivaneDeviceInfoEx* info)
{
    return QsDxGuard(__func__, [&]() -> int {
        CQsApplication* pApp = QsSDKAppHelper::GetApp();
        if (pApp == nullptr) return QS_CONFIG_NOT_INIT;
        return pApp->ResetBivaneDevice(info);
    });
}

QSDX_API int QsDx_SysIdleProc(void)
{
    return QsDxGuard(__func__, []() -> int {
        CQsApplication* pApp = QsSDKAppHelper::GetApp();
        if (pApp == nullptr) return QS_CONFIG_NOT_INIT;
        pApp->OnAppIdle();
        return 0;
    });
}

QSDX_API unsigned long long QsDx_GetUsingMemorySize(int* status)
{
    return QsDxGuardRet<unsigned long long>(__func__, 0, [&]() -> unsigned long long {
        CQsApplication* pApp = QsSDKAppHelper::GetApp();
        if (pApp == nullptr) {
            if (status != nullptr) *status = QS_CONFIG_NOT_INIT;
            return 0;
        }
        CQsAutoRelease<IQsRandomMemBlockPool> spPool(AppMemoryPool(pApp));
        if (!spPool) {
            if (status != nullptr) *status = -1;
            return 0;
        }
        if (status != nullptr) *status = 0;
        return spPool->GetMemorySize();
    });
}

QSDX_API void QsDx_SetLogLevel(int level, int flags)
{
    QsDxGuardVoid(__func__, [&]() {
        if (QsSDKAppHelper::GetApp() == nullptr) return;
        // The log always goes to standard error; the flags choose no other target.
        (void)flags;
        QsLogUtils::SetLogParam(0, level);
    });
}

QSDX_API int QsDx_EnableSDKEveryNetSearch(unsigned char enable)
{
    return QsDxGuard(__func__, [&]() -> int {
        if (QsSDKAppHelper::GetApp() == nullptr) return QS_CONFIG_NOT_INIT;
        QsGlobalSetting::EnableEveryNetSearch(enable != 0);
        return 0;
    });
}

QSDX_API void QsDx_EnableAutoChangeSwingROI(unsigned char enable)
{
    QsGlobalSetting::GetSetting()->bAutoChangeSwingROI = enable;
}

QSDX_API void QsDx_RegisterDumpCB(void* callback)
{
    IQsTestFactory::m_pCrashCBFunc = callback;
}

} // extern "C"
