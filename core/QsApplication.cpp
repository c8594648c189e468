#include "core/QsApplication.h"

#include "core/QsPluginLibrary.h"

#include <dlfcn.h>

#include <cstring>

#include "capture/QsDataCaptureEngine.h"
#include "core/QsDeviceEnum.h"
#include "core/QsErrorTexts.h"
#include "core/QsSDKDeviceCenter.h"
#include "core/QsTextUtils.h"
#include "core/QsTimeouts.h"
#include "detect/QsDetect.h"
#include "detect/QsDetectFactory.h"
#include "detect/QsDetectShapeTools.h"
#include "detect/QsDetectToolCreators.h"
#include "detect/QsEyeAlgoFactory.h"
#include "link/QsXilinxDeviceEthConfig.h"
#include "services/QsTestFactory.h"

#include "QsGlobalSetting.h"
#include "QsLogUtils.h"
#include "QsUtils.h"

namespace {

const SQsVideoResolution s_arrOpenResolution[] = {
    {0, 0}, {1280, 960}, {960, 1280}, {2048, 1520}, {1536, 2048}, {4096, 3040},
};

template <class TFn> void LookUp(void* hLib, const char* pszName, TFn& pfn)
{
    pfn = (hLib != nullptr) ? reinterpret_cast<TFn>(dlsym(hLib, pszName)) : nullptr;
}

/** The kernel's online-check switch; settings are read without a lock, while the caller may change it. */
bool IsOnlineCheckOn()
{
    return __atomic_load_n(&QsGlobalSetting::GetSetting()->bOnlineCheck, __ATOMIC_RELAXED) != 0;
}

} // namespace

SQsVideoResolution QsGetOpenResolution(int nIndex)
{
    if (nIndex < 0 || nIndex > 5) return {};
    return s_arrOpenResolution[nIndex];
}

// ---- construction, start-up, shut-down -------------------------------------

CQsApplication::CQsApplication(unsigned int nAppWord) : m_nAppWord(nAppWord) {}

CQsApplication::~CQsApplication()
{
    QsSafeRelease(&m_pEthernetEyeConfig);
    QsSafeRelease(&m_pDetectFactory);
}

bool CQsApplication::CreateInstance(unsigned int nAppWord, CQsApplication** ppOut)
{
    if (ppOut == nullptr) return false;
    auto* pApp = new CQsApplication(nAppWord);
    if (!pApp->_Init()) {
        // _Init has started the workers before it knows whether it succeeded:
        // stop them (and drop what was made) before the object goes.
        pApp->Close();
        pApp->Release();
        pApp = nullptr;
    }
    *ppOut = pApp;
    return pApp != nullptr;
}

void CQsApplication::_LoadPlugins()
{
    // Lazy binding; a library or entry point that is missing leaves the feature unavailable.
    // The libraries are never unloaded: devices made by them may outlive the application.
    m_hBivaneLib = CQsPluginLibrary::OpenOwn("libQsBivaneDevice.so", true);
    LookUp(m_hBivaneLib, "QsCreateBivaneDevice", m_pfnCreateBivaneDevice);
    LookUp(m_hBivaneLib, "QsResetBivaneDevice", m_pfnResetBivaneDevice);
    LookUp(m_hBivaneLib, "QsTestLaserData", m_pfnTestLaserData);
    LookUp(m_hBivaneLib, "QsCreateBivaneEnumrator", m_pfnCreateBivaneEnumrator);
    m_hTessilLib = CQsPluginLibrary::OpenOwn("libQsTessilDevice.so", true);
    LookUp(m_hTessilLib, "QsCreateTessilDeviceEnumrator", m_pfnCreateTessilDeviceEnumrator);
    LookUp(m_hTessilLib, "QsCreateTessilEthernetEyeConfig", m_pfnCreateTessilEthernetEyeConfig);
    LookUp(m_hTessilLib, "QsCreateTessilDevice", m_pfnCreateTessilDevice);
    m_hCorvaneLib = CQsPluginLibrary::OpenOwn("libQsCorvaneEyeDevice.so", true);
    LookUp(m_hCorvaneLib, "QsCreateCorvaneDevice", m_pfnCreateCorvaneDevice);
    LookUp(m_hCorvaneLib, "QsCreateSmallCorvaneDevice", m_pfnCreateSmallCorvaneDevice);
}

bool CQsApplication::_StartWorker(IQsThread** ppThread, PQsThreadProc fnProc, const char* pszName)
{
    if (!QsKernel::QsCreateThread(ppThread, 0xFFFFFFFFu) || *ppThread == nullptr) return false;
    (*ppThread)->SetThreadProc(std::move(fnProc), pszName);
    (*ppThread)->SetPriority(2);
    return (*ppThread)->Start(nullptr);
}

bool CQsApplication::_Init()
{
    if (m_pMemPool != nullptr || m_pSurfacePool != nullptr || m_pResourceManager != nullptr ||
        m_pDeviceManager != nullptr || m_pDeviceEnum != nullptr || m_pDetectFactory != nullptr) {
        return false;
    }
    _LoadPlugins();

    QsCreateRandomMemPool(60.0, &m_pMemPool);
    QsCreateSurfacePool(m_pMemPool, &m_pSurfacePool);
    QsCreateResourceManager(&m_pResourceManager);
    QsFillErrorTexts(m_pResourceManager);
    QsCreateDeviceManager(&m_pDeviceManager);

    QsCreateDetectFactory(&m_pDetectFactory);
    QsCreateTestFactory(&m_pTestFactory);
    QsGlobalSetting::SetTestFactory(m_pTestFactory);
    QsCreateEyeAlgoFactory(&m_pAlgoFactory);
    QsCreateCaptureEngine(&m_pCaptureEngine);

    m_pDeviceCenter = new CQsSDKDeviceCenter;

    _StartWorker(
        &m_pSystemThread, [this](void* pUser, IQsEvent* pStop) { return _OnSystemThread(pUser, pStop); },
        "CQsApplication::_OnSystemThread");
    _StartWorker(
        &m_pTaskThread, [this](void* pUser, IQsEvent* pStop) { return _OnTaskThread(pUser, pStop); },
        "CQsApplication::_OnTaskThread");

    return m_pDeviceManager != nullptr && m_pResourceManager != nullptr;
}

bool CQsApplication::Start(SQsStartParam* pParam)
{
    (void)pParam;
    QsLogUtils::PrintLog(QS_LOG_DETAIL, "Start QsDxSDK %s", QS_SDK_VERSION_TEXT);
    QsLogUtils::SetLogParam(0, 2);

    const std::string strDeviceList = QsFilesUtils::MakeCurDirFileName("DeviceList", "ini");
    if (QsFilesUtils::IsFileExist(strDeviceList.c_str()) == 0) {
        QsGlobalSetting::SetDeviceList(strDeviceList.c_str());
    }

    CQsDeviceEnum::CreateInstance(m_pSurfacePool, m_pMemPool, &m_pDeviceEnum);
    return true;
}

void CQsApplication::_StopWorker(IQsThread** ppThread)
{
    if (*ppThread == nullptr) return;
    (*ppThread)->Stop();
    (*ppThread)->WaitForEnd(QsGetTimeouts().nWorkerStopMs);
    QsSafeRelease(ppThread);
}

void CQsApplication::_WaitAllJobs()
{
    std::list<std::shared_future<void>> lstJob;
    {
        std::lock_guard<std::mutex> lock(m_mutexJob);
        lstJob.swap(m_lstJob);
    }
    for (std::shared_future<void>& job : lstJob) {
        if (job.valid()) job.wait();
    }
}

void CQsApplication::Close()
{
    // The task worker goes first, so that no job starts while we wait for them;
    // the jobs use what is released below, so they are waited for before that.
    _StopWorker(&m_pTaskThread);
    _WaitAllJobs();
    _StopWorker(&m_pSystemThread);
    {
        std::list<_SQsSDKTaskElement> lstTask;
        {
            std::lock_guard<std::mutex> lock(m_mutexTask);
            lstTask.swap(m_lstTask);
        }
        _DestroyTaskList(lstTask);
    }

    // Open devices are detached from their captures and wound down before the
    // capture engine goes, so that no device calls into a freed capture object.
    std::list<IQsDevice*> lstDevices;
    if (m_pDeviceManager != nullptr) GetAllDevice(lstDevices);
    for (IQsDevice* pDevice : lstDevices) {
        if (pDevice != nullptr) pDevice->Uninstall();
    }
    QsSafeRelease(&m_pCaptureEngine);
    for (IQsDevice* pDevice : lstDevices) {
        if (pDevice != nullptr) pDevice->Close();
    }
    QsSafeRelease(lstDevices);

    for (auto& entry : m_mapAlgo)
        QsSafeRelease(&entry.second);
    m_mapAlgo.clear();
    QsSafeRelease(&m_pAlgoFactory);

    if (m_pTestFactory != nullptr) {
        QsGlobalSetting::SetTestFactory(nullptr);
        QsSafeRelease(&m_pTestFactory);
    }

    QsSafeRelease(&m_pDeviceEnum);
    QsSafeRelease(&m_pDeviceManager);
    QsSafeRelease(&m_pResourceManager);
    QsSafeRelease(&m_pDeviceCenter);
    QsSafeRelease(&m_pMemPool);
    QsSafeRelease(&m_pSurfacePool);
}

// ---- accessors ----------------------------------------------------------------

int CQsApplication::SendCommand(int nCommand, unsigned long nParam, bool bAsync)
{
    (void)nCommand;
    (void)nParam;
    (void)bAsync;
    return -80000;
}

int CQsApplication::OnProcessCommand(int nCommand, unsigned long nParam)
{
    (void)nCommand;
    (void)nParam;
    return -80000;
}

bool CQsApplication::QueryDeviceManager(IQsDeviceManager** ppManager)
{
    if (ppManager == nullptr || m_pDeviceManager == nullptr) return false;
    m_pDeviceManager->AddRef();
    *ppManager = m_pDeviceManager;
    return true;
}

bool CQsApplication::QueryEthernetEyeConfig(IQsEthernetEyeConfig** ppConfig)
{
    if (ppConfig == nullptr) return false;
    std::lock_guard<std::mutex> lock(m_mutexEthernetEyeConfig);
    if (m_pEthernetEyeConfig == nullptr && !QsCreateXilinxDeviceEthConfig(m_pMemPool, &m_pEthernetEyeConfig)) {
        return false;
    }
    m_pEthernetEyeConfig->AddRef();
    *ppConfig = m_pEthernetEyeConfig;
    return true;
}

bool CQsApplication::QueryMemoryPool(IQsRandomMemBlockPool** ppPool)
{
    if (ppPool == nullptr || m_pMemPool == nullptr) return false;
    m_pMemPool->AddRef();
    *ppPool = m_pMemPool;
    return true;
}

bool CQsApplication::QuerySurfacePool(IQsSurfacePool** ppPool)
{
    if (ppPool == nullptr || m_pSurfacePool == nullptr) return false;
    m_pSurfacePool->AddRef();
    *ppPool = m_pSurfacePool;
    return true;
}

bool CQsApplication::QueryCaptureEngine(IQsDataCaptureEngine** ppEngine)
{
    if (ppEngine == nullptr || m_pCaptureEngine == nullptr) return false;
    m_pCaptureEngine->AddRef();
    *ppEngine = m_pCaptureEngine;
    return true;
}

bool CQsApplication::QueryDeviceCenter(CQsSDKDeviceCenter** ppCenter)
{
    if (ppCenter == nullptr || m_pDeviceCenter == nullptr) return false;
    m_pDeviceCenter->AddRef();
    *ppCenter = m_pDeviceCenter;
    return true;
}

bool CQsApplication::GetDeviceEnumrator(CQsDeviceEnum** ppEnum)
{
    if (ppEnum == nullptr || m_pDeviceEnum == nullptr) return false;
    m_pDeviceEnum->AddRef();
    *ppEnum = m_pDeviceEnum;
    return true;
}

void CQsApplication::OnAppIdle()
{
    if (m_pMemPool != nullptr) m_pMemPool->FreeUnuseMemory();
}

int CQsApplication::ResetBivaneDevice(SQsDxBivaneDeviceInfoEx* pInfo)
{
    if (pInfo == nullptr) return -59998;
    return QsResetBivaneDevice(*pInfo, m_pSurfacePool, m_pMemPool);
}

size_t CQsApplication::GetPendingJobCount()
{
    std::lock_guard<std::mutex> lock(m_mutexJob);
    return m_lstJob.size();
}

// ---- plug-in entry points --------------------------------------------------------

bool CQsApplication::QsCreateBivaneDevice(const SQsDxBivaneDeviceInfoEx& info, IQsSurfacePool* pSurfacePool,
                                          IQsRandomMemBlockPool* pMemPool, IQsDevice** ppDevice)
{
    if (m_hBivaneLib == nullptr || m_pfnCreateBivaneDevice == nullptr) return false;
    return m_pfnCreateBivaneDevice(info, pSurfacePool, pMemPool, ppDevice);
}

int CQsApplication::QsResetBivaneDevice(const SQsDxBivaneDeviceInfoEx& info, IQsSurfacePool* pSurfacePool,
                                        IQsRandomMemBlockPool* pMemPool)
{
    if (m_hBivaneLib == nullptr || m_pfnResetBivaneDevice == nullptr) return -80000;
    return m_pfnResetBivaneDevice(info, pSurfacePool, pMemPool);
}

int CQsApplication::QsTestLaserData(const char* pszText)
{
    if (m_hBivaneLib == nullptr || m_pfnTestLaserData == nullptr) return -80000;
    return m_pfnTestLaserData(pszText);
}

bool CQsApplication::QsCreateBivaneEnumrator(IQsBivaneDeviceEnumrator** ppEnum)
{
    if (m_hBivaneLib == nullptr || m_pfnCreateBivaneEnumrator == nullptr) return false;
    return m_pfnCreateBivaneEnumrator(ppEnum);
}

bool CQsApplication::QsCreateTessilDeviceEnumrator(IQsEyeDeviceEnumrator** ppEnum)
{
    if (m_hTessilLib == nullptr || m_pfnCreateTessilDeviceEnumrator == nullptr) return false;
    return m_pfnCreateTessilDeviceEnumrator(ppEnum);
}

bool CQsApplication::QsCreateTessilEthernetEyeConfig(IQsEthernetEyeConfig* pBase, IQsEthernetEyeConfig** ppConfig)
{
    if (m_hTessilLib == nullptr || m_pfnCreateTessilEthernetEyeConfig == nullptr) return false;
    return m_pfnCreateTessilEthernetEyeConfig(pBase, ppConfig);
}

bool CQsApplication::QsCreateTessilDevice(const SQsDxEyeDeviceInfoEx& info, IQsSurfacePool* pSurfacePool,
                                          IQsRandomMemBlockPool* pMemPool, IQsEyeDevice** ppDevice)
{
    if (m_hTessilLib == nullptr || m_pfnCreateTessilDevice == nullptr) return false;
    return m_pfnCreateTessilDevice(info, pSurfacePool, pMemPool, ppDevice);
}

bool CQsApplication::QsCreateCorvaneDevice(const SQsDxEyeDeviceInfoEx& info, IQsSurfacePool* pSurfacePool,
                                           IQsRandomMemBlockPool* pMemPool, IQsEyeDevice** ppDevice)
{
    if (m_hCorvaneLib == nullptr || m_pfnCreateCorvaneDevice == nullptr) return false;
    return m_pfnCreateCorvaneDevice(info, pSurfacePool, pMemPool, ppDevice);
}

bool CQsApplication::QsCreateSmallCorvaneDevice(const SQsDxEyeDeviceInfoEx& info, IQsSurfacePool* pSurfacePool,
                                                IQsRandomMemBlockPool* pMemPool, IQsEyeDevice** ppDevice)
{
    if (m_hCorvaneLib == nullptr || m_pfnCreateSmallCorvaneDevice == nullptr) return false;
    return m_pfnCreateSmallCorvaneDevice(info, pSurfacePool, pMemPool, ppDevice);
}

// ---- search, devices, tools ------------------------------------------------------

int CQsApplication::ResearchDevice(unsigned int nMask)
{
    if (m_pDeviceEnum == nullptr) {
        QsLogUtils::PrintLog(QS_LOG_ERROR, "DeviceManager is null Or DeviceFinder is null");
        return -60000;
    }
    return m_pDeviceEnum->SearchDevice(nMask);
}

int CQsApplication::SetDeviceIpList(SQsDxDeviceIp* pList, unsigned int nCount)
{
    if (m_pDeviceEnum == nullptr) {
        QsLogUtils::PrintLog(QS_LOG_ERROR, "DeviceManager is null Or DeviceFinder is null");
        return -60000;
    }
    QsGlobalSetting::SetDeviceIpList(static_cast<int>(nCount), reinterpret_cast<const char(*)[16]>(pList));
    return 0;
}

int CQsApplication::QueryEyeDevice(const char* pszKey, SQsDxEyeDeviceInfoEx& info)
{
    if (m_pDeviceEnum == nullptr) {
        QsLogUtils::PrintLog(QS_LOG_ERROR, "DeviceManager is null Or DeviceFinder is null");
        return -1;
    }
    return m_pDeviceEnum->QueryEyeDevice(pszKey, info);
}

bool CQsApplication::SearchDeviceInfo(const char* pszKey, char* pszIP, SQsDxEyeDeviceInfoEx& info)
{
    if (m_pDeviceEnum == nullptr) {
        QsLogUtils::PrintLog(QS_LOG_ERROR, "DeviceManager is null Or DeviceFinder is null");
        return false;
    }
    return m_pDeviceEnum->SearchDeviceInfo(pszKey, pszIP, info);
}

bool CQsApplication::GetAllDevice(std::list<IQsDevice*>& lstDevices)
{
    if (m_pDeviceManager == nullptr) {
        QsLogUtils::PrintLog(QS_LOG_ERROR, "DeviceManager is null");
        return false;
    }
    std::vector<IQsUnknown*> vecDevices;
    m_pDeviceManager->GetDeviceList(vecDevices);
    lstDevices.clear();
    for (IQsUnknown* pUnknown : vecDevices) {
        // The manager holds only what OpenDevice added: devices.
        lstDevices.push_back(static_cast<IQsDevice*>(pUnknown));
    }
    return !lstDevices.empty();
}

bool CQsApplication::IsValidDevice(IQsDevice* pDevice)
{
    if (pDevice == nullptr || m_pDeviceManager == nullptr) {
        QsLogUtils::PrintLog(QS_LOG_ERROR, "%s InValid Param", "IsValidDevice");
        return false;
    }
    return m_pDeviceManager->HasDevice(pDevice);
}

bool CQsApplication::GetErrorInfo(int nCode, char* pszText)
{
    if (m_pResourceManager == nullptr || pszText == nullptr) {
        QsLogUtils::PrintLog(QS_LOG_ERROR, "%s InValid Param", "GetErrorInfo");
        return false;
    }
    return m_pResourceManager->GetErrorText(nCode, pszText, QS_ERROR_TEXT_SIZE);
}

int CQsApplication::OpenDevice(const SQsDxBivaneInfo* pInfo, const SQsDxOpenDeviceParam* pParam, IQsDevice** ppDevice)
{
    if (pInfo == nullptr || m_pDeviceManager == nullptr || ppDevice == nullptr) {
        QsLogUtils::PrintLog(QS_LOG_ERROR, "%s InValid Param", "OpenDevice");
        return -59998;
    }
    if (pInfo->bValid == 0) {
        QsLogUtils::PrintLog(QS_LOG_ERROR, "InValid Device");
        return -79939;
    }
    int nStatus = -79983;
    IQsDevice* pDevice = nullptr;
    char szKey[sizeof(pInfo->szDeviceKey) + 1] = {};
    std::memcpy(szKey, pInfo->szDeviceKey, sizeof(pInfo->szDeviceKey));

    IQsUnknown* pFound = nullptr;
    if (m_pDeviceManager->FindDevice(szKey, &pFound)) {
        // Already open: a second handle on the same object; the open parameters are ignored.
        pDevice = static_cast<IQsDevice*>(pFound);
        if (pDevice != nullptr) nStatus = 0;
    } else if (m_pDeviceEnum != nullptr) {
        SQsCreateDeviceParam createParam;
        createParam.pInfo = pInfo;
        createParam.pMemPool = m_pMemPool;
        createParam.pSurfacePool = m_pSurfacePool;
        if (m_pDeviceEnum->CreateDevice(createParam, &pDevice)) {
            nStatus = _InstallDevice(pDevice, pParam);
            if (nStatus == 0 && pDevice != nullptr) m_pDeviceManager->AddDevice(-1, pDevice, szKey);
            if (nStatus != 0) QsSafeRelease(&pDevice);
        }
    }
    *ppDevice = pDevice;
    return pDevice != nullptr ? 0 : nStatus;
}

SQsDeviceInstallParam QsMakeInstallParam(const SQsDxOpenDeviceParam* pParam, unsigned int nAppWord)
{
    int nIndex = 0;
    SQsDeviceInstallParam install;
    install.nAppWord = nAppWord;
    install.nMode = 2;
    install.byFlag = 1;
    if (pParam != nullptr) {
        if (pParam->nResolution >= 0 && pParam->nResolution <= 5) nIndex = pParam->nResolution;
        if (pParam->nMode >= 0 && pParam->nMode <= 5) install.nMode = pParam->nMode;
        install.byFlag = pParam->byFlag;
    }
    const SQsVideoResolution res = QsGetOpenResolution(nIndex);
    install.nWidth = res.nWidth;
    install.nHeight = res.nHeight;
    return install;
}

int QsMakeBivaneInstallParam(const SQsDxOpenDeviceParam* pParam, unsigned int nAppWord, SQsDeviceInstallParam& install)
{
    // Null parameters count as index 0, which the binocular device refuses.
    const int nIndex = pParam != nullptr ? pParam->nResolution : 0;
    if (nIndex < 1 || nIndex > 5) return -79994;
    const SQsVideoResolution res = QsGetOpenResolution(nIndex);
    install.nWidth = res.nWidth;
    install.nHeight = res.nHeight;
    install.nAppWord = nAppWord;
    install.nMode = pParam->nMode; // as given: no range check for this device
    install.byFlag = pParam->byFlag;
    return 0;
}

int CQsApplication::_InstallDevice(IQsDevice* pDevice, const SQsDxOpenDeviceParam* pParam)
{
    int nStatus = -80000;
    const int nType = pDevice->GetDeviceType();
    if (nType == QS_DEVICE_BIVANE) {
        if (dynamic_cast<IQsBivaneDevice*>(pDevice) == nullptr) return -80000;
        nStatus = _InitBivaneDevice(pDevice, pParam);
    } else if (nType == QS_DEVICE_TESSIL || nType == QS_DEVICE_ORDANE || nType == QS_DEVICE_CAMERA) {
        SQsDeviceInstallParam install = QsMakeInstallParam(pParam, m_nAppWord);
        nStatus = pDevice->Open(&install);
    }
    if (nStatus == 0) pDevice->RegisterListener(this);
    return nStatus;
}

int CQsApplication::_InitBivaneDevice(IQsDevice* pDevice, const SQsDxOpenDeviceParam* pParam)
{
    SQsDeviceInstallParam install;
    const int nStatus = QsMakeBivaneInstallParam(pParam, m_nAppWord, install);
    if (nStatus != 0) return nStatus;
    // The device's tools hand their result buffers to the factory's pools.
    if (auto* pBivane = dynamic_cast<IQsBivaneDevice*>(pDevice)) pBivane->AttachDetectFactory(m_pDetectFactory);
    return pDevice->Open(&install);
}

void CQsApplication::_UnInstallDevice(IQsDevice* pDevice)
{
    if (pDevice == nullptr || m_pDeviceManager == nullptr) return;
    pDevice->Uninstall();
    if (m_pCaptureEngine != nullptr) m_pCaptureEngine->RemoveCacheSource(pDevice);
    m_pDeviceManager->RemoveDevice(pDevice);
    pDevice->Close();
}

bool CQsApplication::CloseDevice(IQsDevice* pDevice)
{
    if (!IsValidDevice(pDevice)) {
        QsLogUtils::PrintLog(QS_LOG_ERROR, "%s InValid Device", "CloseDevice");
        return false;
    }
    _UnInstallDevice(pDevice);
    return true;
}

int CQsApplication::CreateDetectTool(const std::list<IQsDevice*>& lstDevices, unsigned int nType, IQsDetect** ppTool)
{
    if (ppTool == nullptr) return -89996;
    SQsCreateDetectParam param;
    param.pAlgoFactory = m_pAlgoFactory;
    param.pCaptureEngine = m_pCaptureEngine;
    param.pSurfacePool = m_pSurfacePool;
    param.pMemPool = m_pMemPool;

    bool bMade = false;
    if (nType == QS_TOOL_MUL_LASER) {
        bMade = QsCreateTessilMultiDetectLaser(param, lstDevices, ppTool);
        return bMade ? 0 : -89996;
    }
    // Every other type works on the first device; an empty list or an unknown handle's null makes nothing.
    IQsDevice* pDevice = lstDevices.empty() ? nullptr : lstDevices.front();
    if (pDevice == nullptr) return -89996;
    const int nDeviceType = pDevice->GetDeviceType();
    switch (nType) {
    case QS_TOOL_LASER:
        if (nDeviceType == QS_DEVICE_TESSIL || nDeviceType == QS_DEVICE_ORDANE || nDeviceType == QS_DEVICE_BIVANE) {
            bMade = QsCreateTessilDetectLaser(param, pDevice, ppTool);
        }
        break;
    case QS_TOOL_3D_OBJECT:
        bMade = QsCreateDetect3DModelObject(param, pDevice, ppTool);
        break;
    case QS_TOOL_CIRCLE:
        bMade = QsCreateDetectCircle(param, pDevice, ppTool);
        break;
    case QS_TOOL_COLOR_MARK:
        bMade = QsCreateColorMarkDetect(param, pDevice, ppTool);
        break;
    case QS_TOOL_GRAIN:
        bMade = QsCreateDetectGrain(param, pDevice, ppTool);
        break;
    case QS_TOOL_AGGREGATE:
        bMade = QsCreateDetectAggregate(param, pDevice, ppTool);
        break;
    case QS_TOOL_REBAR:
        if (nDeviceType == QS_DEVICE_BIVANE) bMade = QsCreateDetectRebar(param, pDevice, ppTool);
        break;
    case QS_TOOL_INFRARED_MARK:
        bMade = QsCreateDetectInfraredMark(true, param, pDevice, ppTool);
        break;
    case QS_TOOL_INFRARED_MARK_EX:
        bMade = QsCreateDetectInfraredMark(false, param, pDevice, ppTool);
        break;
    case QS_TOOL_LABEL:
        if (nDeviceType == QS_DEVICE_BIVANE) bMade = QsCreateDetectLabel(param, pDevice, ppTool);
        break;
    case QS_TOOL_GANGUE:
        bMade = QsCreateDetectGangue(param, pDevice, ppTool);
        break;
    case QS_TOOL_LOGISTICS:
        bMade = QsCreateDetectLogisticsTool(param, pDevice, ppTool);
        break;
    case QS_TOOL_DIV_REBAR:
        bMade = QsCreateDetectDivRebarTool(param, pDevice, ppTool);
        break;
    case QS_TOOL_LINE:
    case QS_TOOL_RECT:
    case QS_TOOL_TRIANGLE:
        // Device-side detectors come from the detect factory, attached here to the device.
        if (m_pDetectFactory != nullptr && m_pDetectFactory->CreateDetectObj(nType, pDevice, ppTool)) {
            bMade = QsAttachDeviceSideDetect(*ppTool, pDevice) == 0;
            if (!bMade) QsSafeRelease(ppTool);
        }
        break;
    default:
        break; // unknown types: no creator
    }
    return bMade ? 0 : -89996;
}

int CQsApplication::QueryAlgo(IQsDevice* pDevice, int nKind, IQsEyeAlgo** ppAlgo)
{
    if (ppAlgo == nullptr) return -59998;
    auto it = m_mapAlgo.find(nKind);
    if (it != m_mapAlgo.end() && it->second != nullptr) {
        it->second->AddRef();
        *ppAlgo = it->second;
        return 0;
    }
    if (m_pAlgoFactory == nullptr) return -80000;
    const int nStatus = m_pAlgoFactory->CreateAlgo(nKind, pDevice, ppAlgo);
    if (nStatus == 0 && *ppAlgo != nullptr) {
        (*ppAlgo)->AddRef();
        m_mapAlgo[nKind] = *ppAlgo;
    }
    return nStatus;
}

int CQsApplication::QueryAlgo(IQsDevice* pDevice, const char* pszName, void** ppOut, char* pszText)
{
    if (m_pAlgoFactory == nullptr) return -80000;
    return m_pAlgoFactory->LoadNamedAlgoLibrary(pszName, pDevice, ppOut, pszText);
}

int CQsApplication::DestroyAlgo(int nKind)
{
    auto it = m_mapAlgo.find(nKind);
    if (it != m_mapAlgo.end()) {
        QsSafeRelease(&it->second);
        m_mapAlgo.erase(it);
    }
    return 0;
}

// ---- workers ----------------------------------------------------------------------

unsigned int CQsApplication::_OnSystemThread(void* pUser, IQsEvent* pStop)
{
    (void)pUser;
    while (!pStop->WaitEvent(1)) {
        if (m_pMemPool != nullptr) m_pMemPool->FreeUnuseMemory();

        if (m_pCaptureEngine != nullptr) {
            std::list<IQsDataCaptureEngine::SQsWaitSignalInfo> lstSignals;
            m_pCaptureEngine->QueryProcSignal(lstSignals);
            for (const auto& info : lstSignals) {
                // The engine handed both references over; the task owns them now.
                std::lock_guard<std::mutex> lock(m_mutexTask);
                m_lstTask.push_back({2, info.pDevice, info.pSignal});
            }
        }

        if (m_pDeviceManager != nullptr) {
            if (IsOnlineCheckOn()) {
                std::list<IQsDevice*> lstDevices;
                GetAllDevice(lstDevices);
                for (IQsDevice* pDevice : lstDevices) {
                    if (pDevice == nullptr || pDevice->GetDeviceType() != QS_DEVICE_ORDANE) continue;
                    if (auto* pEye = dynamic_cast<IQsEyeDevice*>(pDevice)) pEye->CheckOnline();
                }
                QsSafeRelease(lstDevices);
            }
            std::list<IQsDevice*> lstDevices;
            GetAllDevice(lstDevices);
            for (IQsDevice* pDevice : lstDevices) {
                if (pDevice == nullptr || pDevice->GetDeviceType() != QS_DEVICE_ORDANE) continue;
                if (auto* pOrdane = dynamic_cast<IQsOrdaneDevice*>(pDevice)) pOrdane->OnCheckTask();
            }
            QsSafeRelease(lstDevices);
        }
        QsSleep(QsGetTimeouts().nWorkerCycleMs);
    }
    return 0;
}

void CQsApplication::_StartJob(std::function<void()> fnJob)
{
    // Each job runs on a thread of its own, started at once; it is never cancelled.
    std::shared_future<void> job = std::async(std::launch::async, std::move(fnJob)).share();
    std::lock_guard<std::mutex> lock(m_mutexJob);
    m_lstJob.push_back(std::move(job));
}

unsigned int CQsApplication::_OnTaskThread(void* pUser, IQsEvent* pStop)
{
    (void)pUser;
    std::list<_SQsSDKTaskElement> lstLocal;
    auto tmLast = std::chrono::steady_clock::now();
    while (!pStop->WaitEvent(1)) {
        {
            std::lock_guard<std::mutex> lock(m_mutexJob);
            for (auto it = m_lstJob.begin(); it != m_lstJob.end();) {
                if (it->wait_for(std::chrono::seconds(0)) == std::future_status::ready) {
                    it = m_lstJob.erase(it);
                } else {
                    ++it;
                }
            }
        }

        if (IsOnlineCheckOn()) _CheckDeviceAlive(tmLast);

        {
            std::lock_guard<std::mutex> lock(m_mutexTask);
            lstLocal.splice(lstLocal.end(), m_lstTask);
        }

        for (auto it = lstLocal.begin(); it != lstLocal.end();) {
            if (it->pSignal != nullptr && it->pSignal->WaitSignal(0) != QS_SIGNAL_SET) {
                ++it;
                continue;
            }
            IQsDevice* pDevice = it->pDevice; // moves into the job, which releases it
            if (it->nType == 2) {
                CQsSDKDeviceCenter* pCenter = m_pDeviceCenter;
                _StartJob([this, pDevice, pCenter]() { _OnCmdStopDetect(pDevice, pCenter); });
            } else if (it->nType == 3) {
                _StartJob([this, pDevice]() { _OnCmdPostStopDetect(pDevice); });
            } else {
                QsSafeRelease(&pDevice);
            }
            QsSafeRelease(&it->pSignal);
            it = lstLocal.erase(it);
        }
        QsSleep(QsGetTimeouts().nWorkerCycleMs);
    }
    _DestroyTaskList(lstLocal);
    return 0;
}

void CQsApplication::_CheckDeviceAlive(std::chrono::steady_clock::time_point& tmLast)
{
    const auto tmNow = std::chrono::steady_clock::now();
    const double dElapsedMs = std::chrono::duration<double, std::milli>(tmNow - tmLast).count();
    if (dElapsedMs <= static_cast<double>(QsGetTimeouts().nAliveCheckMs) || m_pDeviceManager == nullptr) return;
    tmLast = tmNow;

    std::list<IQsDevice*> lstDevices;
    GetAllDevice(lstDevices);
    for (IQsDevice* pDevice : lstDevices) {
        if (pDevice == nullptr || pDevice->GetDeviceType() != QS_DEVICE_ORDANE) continue;
        auto* pOrdane = dynamic_cast<IQsOrdaneDevice*>(pDevice);
        if (pOrdane == nullptr || pOrdane->IsOnline()) continue;
        QsLogUtils::PrintLog(QS_LOG_DETAIL, "Reconnect %p", static_cast<void*>(pDevice));
        pOrdane->AddRef(); // the job's own reference for its whole run
        _StartJob([this, pOrdane]() {
            _OnReconnect(pOrdane);
            pOrdane->Release();
        });
    }
    QsSafeRelease(lstDevices);
}

void CQsApplication::_OnReconnect(IQsOrdaneDevice* pDevice) const
{
    if (pDevice != nullptr) pDevice->Reconnect();
}

void CQsApplication::_OnCmdStopDetect(IQsDevice* pDevice, CQsSDKDeviceCenter* pCenter) const
{
    auto* pTessil = dynamic_cast<IQsTessilDevice*>(pDevice);
    if (pTessil == nullptr) {
        QsSafeRelease(&pDevice);
        return;
    }
    pTessil->OnNotify(QSDX_STATUS_AUTO_STOPPED);
    // Disabling a tool can make the device queue its post-stop task at once;
    // the mark is set first so that the post-stop job never misses it.
    auto* pOrdane = dynamic_cast<IQsOrdaneDevice*>(pDevice);
    if (pOrdane != nullptr) pOrdane->SetNeedNotifyAutoStop(1);

    IQsDetect* arrTools[QS_HANDLE_TOOL_SLOTS] = {};
    if (pCenter != nullptr) pCenter->QueryAllLinkDetect(pDevice, arrTools);
    for (IQsDetect*& pTool : arrTools) {
        if (pTool == nullptr) continue;
        pTool->EnableAutoDetect(false);
        pTool->UnRegisterResultSink();
        QsSafeRelease(&pTool);
    }
    QsSafeRelease(&pDevice);
}

void CQsApplication::_OnCmdPostStopDetect(IQsDevice* pDevice) const
{
    auto* pOrdane = dynamic_cast<IQsOrdaneDevice*>(pDevice);
    if (pOrdane != nullptr) {
        pOrdane->PostEndAutoDetect();
        if (pOrdane->IsNeedNotifyAutoStop()) {
            pOrdane->OnNotify(QSDX_STATUS_POST_STOP_DONE);
            pOrdane->SetNeedNotifyAutoStop(0);
        }
    }
    QsSafeRelease(&pDevice);
}

void CQsApplication::OnStopSignal(IQsDevice* pDevice)
{
    if (pDevice == nullptr) return;
    pDevice->AddRef();
    std::lock_guard<std::mutex> lock(m_mutexTask);
    m_lstTask.push_back({3, pDevice, nullptr});
}

void CQsApplication::_DestroyTaskList(std::list<_SQsSDKTaskElement>& lstTasks) const
{
    for (_SQsSDKTaskElement& task : lstTasks) {
        QsSafeRelease(&task.pSignal);
        QsSafeRelease(&task.pDevice);
    }
    lstTasks.clear();
}
