// The single application object: shared pools, factories, the capture engine,
// the handle registry, the device enumerator, the two workers and the plug-ins.
#pragma once

#include "core/QsDeviceInterface.h"
#include "core/QsInternal.h"
#include "core/QsObjectModel.h"
#include "link/QsNetWorkUtils.h"

#include <chrono>
#include <future>
#include <list>
#include <map>
#include <mutex>
#include <vector>

#include "QsDxSDK.h"
#include "QsKernel.h"

class CQsDeviceEnum;
class CQsSDKDeviceCenter;
class IQsDataCaptureEngine;
class IQsDetect;
class IQsDetectFactory;
class IQsEyeAlgo;
class IQsEyeAlgoFactory;
class IQsTestFactory;
class IQsBivaneDeviceEnumrator;
class IQsEyeDeviceEnumrator;
class IQsEthernetEyeConfig;

/** The four shared objects a tool creator gets; no references are added. */
struct SQsCreateDetectParam
{
    IQsEyeAlgoFactory* pAlgoFactory = nullptr;
    IQsDataCaptureEngine* pCaptureEngine = nullptr;
    IQsSurfacePool* pSurfacePool = nullptr;
    IQsRandomMemBlockPool* pMemPool = nullptr;
};

/** Tool types of CreateDetectTool. */
enum EQsToolType
{
    QS_TOOL_LASER = 0,
    QS_TOOL_LINE = 4,
    QS_TOOL_RECT = 5,
    QS_TOOL_TRIANGLE = 6,
    QS_TOOL_3D_OBJECT = 11,
    QS_TOOL_CIRCLE = 12,
    QS_TOOL_COLOR_MARK = 13,
    QS_TOOL_GRAIN = 14,
    QS_TOOL_MUL_LASER = 15,
    QS_TOOL_AGGREGATE = 16,
    QS_TOOL_REBAR = 17,
    QS_TOOL_INFRARED_MARK = 18,
    QS_TOOL_INFRARED_MARK_EX = 19,
    QS_TOOL_LABEL = 20,
    QS_TOOL_GANGUE = 21,
    QS_TOOL_LOGISTICS = 22,
    QS_TOOL_DIV_REBAR = 23,
};

/** The SDK version text of the start log and of the version record. */
constexpr const char* QS_SDK_VERSION_TEXT = "3.6.20.116";

/** Width and height of a resolution index 0..5 of the open record; 0 x 0 outside. */
SQsVideoResolution QsGetOpenResolution(int nIndex);
/**
 * The install record of every device but the binocular one: index and mode
 * are taken only in 0..5 (else 0 and 2), the flag always; null parameters
 * give index 0, mode 2, flag 1.
 */
SQsDeviceInstallParam QsMakeInstallParam(const SQsDxOpenDeviceParam* pParam, unsigned int nAppWord);
/** The binocular device's install record: 0, or -79994 for an index outside 1..5 (null parameters too). */
int QsMakeBivaneInstallParam(const SQsDxOpenDeviceParam* pParam, unsigned int nAppWord, SQsDeviceInstallParam& install);

// Entry points of the device plug-in libraries.
using PQsCreateBivaneDevice = bool (*)(const SQsDxBivaneDeviceInfoEx&, IQsSurfacePool*, IQsRandomMemBlockPool*,
                                       IQsDevice**);
using PQsResetBivaneDevice = int (*)(const SQsDxBivaneDeviceInfoEx&, IQsSurfacePool*, IQsRandomMemBlockPool*);
using PQsTestLaserData = int (*)(const char*);
using PQsCreateBivaneEnumrator = bool (*)(IQsBivaneDeviceEnumrator**);
using PQsCreateTessilDeviceEnumrator = bool (*)(IQsEyeDeviceEnumrator**);
using PQsCreateTessilEthernetEyeConfig = bool (*)(IQsEthernetEyeConfig*, IQsEthernetEyeConfig**);
using PQsCreateEyeDevice = bool (*)(const SQsDxEyeDeviceInfoEx&, IQsSurfacePool*, IQsRandomMemBlockPool*,
                                    IQsEyeDevice**);

/**
 * Exactly one exists while the library is initialised (QsSDKAppHelper::Init
 * builds it, QsSDKAppHelper::Destroy releases it). Start-up and shut-down run
 * on the caller's thread; the device and tool operations on the thread of the
 * exported function that calls them. Devices are given the listener base.
 */
class CQsApplication : public IQsApplication, public IQsDeviceListener
{
public:
    /** Builds and initialises the object; false (and null) when that fails or ppOut is null. */
    static bool CreateInstance(unsigned int nAppWord, CQsApplication** ppOut);

    // IQsTargetCmd: not supported.
    int SendCommand(int nCommand, unsigned long nParam, bool bAsync) override;
    int OnProcessCommand(int nCommand, unsigned long nParam) override;

    // IQsApplication
    /** Logs the start, hands the device list to the settings, creates the enumerator; true. */
    bool Start(SQsStartParam* pParam) override;
    /** Shut-down; the object lives on until its last reference goes. */
    void Close() override;

    // IQsDeviceListener: a device ended automatic detection with its swing motor enabled.
    void OnStopSignal(IQsDevice* pDevice) override;

    // Accessors; each adds a reference to what it hands out.
    bool QueryDeviceManager(IQsDeviceManager** ppManager);
    bool QueryMemoryPool(IQsRandomMemBlockPool** ppPool);
    bool QuerySurfacePool(IQsSurfacePool** ppPool);
    bool QueryCaptureEngine(IQsDataCaptureEngine** ppEngine);
    bool QueryDeviceCenter(CQsSDKDeviceCenter** ppCenter);
    bool GetDeviceEnumrator(CQsDeviceEnum** ppEnum);
    /** The Ethernet configuration object, made on first use and kept until the destructor. */
    bool QueryEthernetEyeConfig(IQsEthernetEyeConfig** ppConfig);
    unsigned int GetAppWord() const { return m_nAppWord; }

    /** The memory pool's upkeep pass. */
    void OnAppIdle();
    int ResetBivaneDevice(SQsDxBivaneDeviceInfoEx* pInfo);

    // Search and device lists.
    int ResearchDevice(unsigned int nMask);
    int SetDeviceIpList(SQsDxDeviceIp* pList, unsigned int nCount);
    int QueryEyeDevice(const char* pszKey, SQsDxEyeDeviceInfoEx& info);
    bool SearchDeviceInfo(const char* pszKey, char* pszIP, SQsDxEyeDeviceInfoEx& info);
    /** Every open device, each with a reference (release with QsSafeRelease); true when any. */
    bool GetAllDevice(std::list<IQsDevice*>& lstDevices);
    bool IsValidDevice(IQsDevice* pDevice);
    /** The error text of nCode into pszText (QS_ERROR_TEXT_SIZE bytes). */
    bool GetErrorInfo(int nCode, char* pszText);

    // Open and close.
    int OpenDevice(const SQsDxBivaneInfo* pInfo, const SQsDxOpenDeviceParam* pParam, IQsDevice** ppDevice);
    bool CloseDevice(IQsDevice* pDevice);

    // Tools and algorithms.
    int CreateDetectTool(const std::list<IQsDevice*>& lstDevices, unsigned int nType, IQsDetect** ppTool);
    int QueryAlgo(IQsDevice* pDevice, int nKind, IQsEyeAlgo** ppAlgo);
    int QueryAlgo(IQsDevice* pDevice, const char* pszName, void** ppOut, char* pszText);
    int DestroyAlgo(int nKind);

    // Network-check lists (one thread at a time: the exported network check).
    void ClearSameMACDevice() { m_lstSameMACDevice.clear(); }
    void ClearVLANErrorDevice() { m_lstVLANErrorDevice.clear(); }
    void ClearIPConflictDevice() { m_lstIPConflictDevice.clear(); }
    void AddSameMACDevice(const SQsDxBivaneInfo& info) { m_lstSameMACDevice.push_back(info); }
    void AddVLANErrorDevice(const SQsDxBivaneInfo& info) { m_lstVLANErrorDevice.push_back(info); }
    void AddIPConflictDevice(const SQsDxBivaneInfo& info) { m_lstIPConflictDevice.push_back(info); }
    const SQsDxBivaneInfo* GetSameMACDevice(unsigned int& nCount) { return _First(m_lstSameMACDevice, nCount); }
    const SQsDxBivaneInfo* GetVLANErrorDevice(unsigned int& nCount) { return _First(m_lstVLANErrorDevice, nCount); }
    const SQsDxBivaneInfo* GetIPConflictDevice(unsigned int& nCount) { return _First(m_lstIPConflictDevice, nCount); }
    void ClearNetCardInfo() { m_lstNetCardInfo.clear(); }
    void AddNetCardInfo(const SQsNetCardInfo& info) { m_lstNetCardInfo.push_back(info); }
    void AddNetCardInfo(const std::vector<SQsNetCardInfo>& vecInfo)
    {
        m_lstNetCardInfo.insert(m_lstNetCardInfo.end(), vecInfo.begin(), vecInfo.end());
    }
    const SQsNetCardInfo* GetNetCardInfo(unsigned int& nCount) { return _First(m_lstNetCardInfo, nCount); }

    // Wrappers of the plug-in entry points: false / -80000 when the entry is missing.
    bool QsCreateBivaneDevice(const SQsDxBivaneDeviceInfoEx& info, IQsSurfacePool* pSurfacePool,
                              IQsRandomMemBlockPool* pMemPool, IQsDevice** ppDevice);
    int QsResetBivaneDevice(const SQsDxBivaneDeviceInfoEx& info, IQsSurfacePool* pSurfacePool,
                            IQsRandomMemBlockPool* pMemPool);
    int QsTestLaserData(const char* pszText);
    bool QsCreateBivaneEnumrator(IQsBivaneDeviceEnumrator** ppEnum);
    bool QsCreateTessilDeviceEnumrator(IQsEyeDeviceEnumrator** ppEnum);
    bool QsCreateTessilEthernetEyeConfig(IQsEthernetEyeConfig* pBase, IQsEthernetEyeConfig** ppConfig);
    bool QsCreateTessilDevice(const SQsDxEyeDeviceInfoEx& info, IQsSurfacePool* pSurfacePool,
                              IQsRandomMemBlockPool* pMemPool, IQsEyeDevice** ppDevice);
    bool QsCreateCorvaneDevice(const SQsDxEyeDeviceInfoEx& info, IQsSurfacePool* pSurfacePool,
                               IQsRandomMemBlockPool* pMemPool, IQsEyeDevice** ppDevice);
    bool QsCreateSmallCorvaneDevice(const SQsDxEyeDeviceInfoEx& info, IQsSurfacePool* pSurfacePool,
                                    IQsRandomMemBlockPool* pMemPool, IQsEyeDevice** ppDevice);

    /** Asynchronous jobs not yet seen finished (diagnostics, tests). */
    size_t GetPendingJobCount();

    /** One queued task of the workers. */
    struct _SQsSDKTaskElement
    {
        int nType = 0;                ///< 2 stop detection, 3 post-stop
        IQsDevice* pDevice = nullptr; ///< owned by the task
        IQsSignal* pSignal = nullptr; ///< owned by the task, or null
    };

protected:
    explicit CQsApplication(unsigned int nAppWord);
    ~CQsApplication() override;

private:
    bool _Init();
    void _LoadPlugins();
    bool _StartWorker(IQsThread** ppThread, PQsThreadProc fnProc, const char* pszName);
    void _StopWorker(IQsThread** ppThread);
    void _WaitAllJobs();

    int _InstallDevice(IQsDevice* pDevice, const SQsDxOpenDeviceParam* pParam);
    int _InitBivaneDevice(IQsDevice* pDevice, const SQsDxOpenDeviceParam* pParam);
    void _UnInstallDevice(IQsDevice* pDevice);

    unsigned int _OnSystemThread(void* pUser, IQsEvent* pStop);
    unsigned int _OnTaskThread(void* pUser, IQsEvent* pStop);
    void _CheckDeviceAlive(std::chrono::steady_clock::time_point& tmLast);
    void _StartJob(std::function<void()> fnJob);
    void _OnReconnect(IQsOrdaneDevice* pDevice) const;
    void _OnCmdStopDetect(IQsDevice* pDevice, CQsSDKDeviceCenter* pCenter) const;
    void _OnCmdPostStopDetect(IQsDevice* pDevice) const;
    void _DestroyTaskList(std::list<_SQsSDKTaskElement>& lstTasks) const;

    template <class T> static const T* _First(const std::vector<T>& vec, unsigned int& nCount)
    {
        nCount = static_cast<unsigned int>(vec.size());
        return vec.empty() ? nullptr : vec.data();
    }

    CQsDeviceEnum* m_pDeviceEnum = nullptr;
    IQsDeviceManager* m_pDeviceManager = nullptr;
    unsigned int m_nAppWord = 0;
    IQsResourceManager* m_pResourceManager = nullptr;
    IQsRandomMemBlockPool* m_pMemPool = nullptr;
    IQsDetectFactory* m_pDetectFactory = nullptr;
    IQsSurfacePool* m_pSurfacePool = nullptr;
    IQsEyeAlgoFactory* m_pAlgoFactory = nullptr;
    IQsDataCaptureEngine* m_pCaptureEngine = nullptr;
    CQsSDKDeviceCenter* m_pDeviceCenter = nullptr;
    IQsTestFactory* m_pTestFactory = nullptr;
    IQsEthernetEyeConfig* m_pEthernetEyeConfig = nullptr;
    std::mutex m_mutexEthernetEyeConfig; ///< its first-use creation
    std::map<int, IQsEyeAlgo*> m_mapAlgo;
    IQsThread* m_pSystemThread = nullptr;
    IQsThread* m_pTaskThread = nullptr;
    std::mutex m_mutexTask;
    std::list<_SQsSDKTaskElement> m_lstTask;
    std::vector<SQsDxBivaneInfo> m_lstSameMACDevice;
    std::vector<SQsDxBivaneInfo> m_lstVLANErrorDevice;
    std::vector<SQsDxBivaneInfo> m_lstIPConflictDevice;
    std::vector<SQsNetCardInfo> m_lstNetCardInfo;
    // The task worker owns the job list while it runs; Close takes it after the worker stopped.
    std::mutex m_mutexJob;
    std::list<std::shared_future<void>> m_lstJob;

    void* m_hBivaneLib = nullptr;
    void* m_hTessilLib = nullptr;
    void* m_hCorvaneLib = nullptr;
    PQsCreateBivaneDevice m_pfnCreateBivaneDevice = nullptr;
    PQsResetBivaneDevice m_pfnResetBivaneDevice = nullptr;
    PQsTestLaserData m_pfnTestLaserData = nullptr;
    PQsCreateBivaneEnumrator m_pfnCreateBivaneEnumrator = nullptr;
    PQsCreateTessilDeviceEnumrator m_pfnCreateTessilDeviceEnumrator = nullptr;
    PQsCreateTessilEthernetEyeConfig m_pfnCreateTessilEthernetEyeConfig = nullptr;
    PQsCreateEyeDevice m_pfnCreateTessilDevice = nullptr;
    PQsCreateEyeDevice m_pfnCreateCorvaneDevice = nullptr;
    PQsCreateEyeDevice m_pfnCreateSmallCorvaneDevice = nullptr;
};
