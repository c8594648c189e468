/*
 * Creates and tears down the sensor object and answers the queries that need only host-side state.
 * CreateInstance constructs the object, then _Init copies the device information, takes references
 * on both pools, makes the events and starts the process and request workers. The workers
 * therefore run before a command channel exists, while IsOpen depends on that channel alone.
 * Teardown goes the other way: callbacks are detached and the workers stopped before the objects
 * they use are released. The service queries hand out counted references that the caller must
 * release.
 */
#include "device/QsXilinxTessilDevice.h"

#include "link/frame/QsXilinxPointConvertor.h"

#include <cstring>
#include <functional>
#include <new>

#include "core/QsTimeouts.h"
#include "core/QsTextUtils.h"
#include "link/QsXilinxEyeCmdExecuter.h"
#include "services/QsDeviceSensorInterface.h"
#include "services/QsInnerFileSystemOpera.h"
#include "services/QsOrdaneProductInterface.h"
#include "link/frame/QsXilinxDeviceFrameParamData.h"
#include "services/QsDeviceAppDataStore.h"
#include "services/QsDeviceCalibDataOpera.h"
#include "services/QsDeviceDebugInterface.h"
#include "services/QsHardwareLaserAlgo.h"
#include "services/QsHardwareLaserLight.h"
#include "services/QsHardwareStatusInfo.h"
#include "services/QsHardwareStrobeLaser.h"
#include "services/QsRGBCamera.h"
#include "services/QsSwingMotorDevice.h"

bool QsCreateXilinxTessilDevice(const SQsDxEyeDeviceInfoEx& info, IQsSurfacePool* pSurfacePool,
                                IQsRandomMemBlockPool* pBlockPool, IQsEyeDevice** ppDevice)
{
    return CQsXilinxTessilDevice::CreateInstance(pSurfacePool, pBlockPool, info, ppDevice);
}

bool CQsXilinxTessilDevice::CreateInstance(IQsSurfacePool* pSurfacePool, IQsRandomMemBlockPool* pBlockPool,
                                           const SQsDxEyeDeviceInfoEx& info, IQsEyeDevice** ppDevice)
{
    if (ppDevice == nullptr) return false;
    *ppDevice = nullptr;
    CQsXilinxTessilDevice* pDevice = new (std::nothrow) CQsXilinxTessilDevice();
    if (pDevice == nullptr) return false;
    // Construction cannot report a failure, so the steps that can fail are in _Init. Release then
    // runs the destructor, which gives back whatever _Init had already taken.
    if (!pDevice->_Init(pSurfacePool, pBlockPool, info)) {
        pDevice->Release();
        return false;
    }
    *ppDevice = pDevice;
    return true;
}

// m_order is given both queues, so they must stay declared before it in the class: members are
// built in declaration order, whatever this list says, and destroyed in reverse.
CQsXilinxTessilDevice::CQsXilinxTessilDevice() : m_order(m_queuePush, m_queueRequest)
{
    std::memset(&m_sDeviceInfo, 0, sizeof(m_sDeviceInfo));
    m_order.SetFrameIdFn([this](IQsMemBlock* pBlock) { return _ParseFrameId(pBlock); });
    // Bounded by bytes: at the link's full rate a re-sent frame takes longer than the push-queue limit of frames.
    m_order.SetCacheLimit(s_nFrameCacheCountLimit);
    // With the default of 128 MiB and 65,536 frames the two limits meet at 2,048 bytes a block:
    // larger blocks reach the byte limit first, smaller ones the frame count.
    m_order.SetCacheByteLimit(CQsLaserFrameOrder::s_nDefaultCacheBytes);
    m_tLastHeartbeat = std::chrono::steady_clock::now();
}

bool CQsXilinxTessilDevice::_Init(IQsSurfacePool* pSurfacePool, IQsRandomMemBlockPool* pBlockPool,
                                  const SQsDxEyeDeviceInfoEx& info)
{
    // Refused before any reference is taken or event made.
    if (info.nDeviceType != QS_DEVICE_ORDANE) return false;
    std::memcpy(&m_sDeviceInfo, &info, sizeof(m_sDeviceInfo));
    m_pSurfacePool = pSurfacePool;
    // The destructor releases both pool references, also when a later step of _Init fails.
    QsSafeAddRef(m_pSurfacePool);
    m_pBlockPool = pBlockPool;
    QsSafeAddRef(m_pBlockPool);
    m_pFrameParam = new (std::nothrow) CQsXilinxDeviceFrameParamData();
    // These two words must be set after the copy above, which would overwrite them; the caller's
    // structure stays unchanged.
    m_sDeviceInfo.nReserved512[0] = 0xFFFFFFFFu; // frame-index maximum
    m_sDeviceInfo.nReserved512[1] = 0xFFFFFFFFu; // time-stamp maximum
    QsKernel::QsCreateEvent(true, true, &m_pIdleEvent);
    QsKernel::QsCreateEvent(true, true, &m_pFinishedEvent);
    // Tested before the threads start, so neither loop runs without the frame parameters and both
    // events.
    if (m_pFrameParam == nullptr || m_pIdleEvent == nullptr || m_pFinishedEvent == nullptr) return false;

    if (QsKernel::QsCreateThread(&m_pProcessThread) && m_pProcessThread != nullptr) {
        // The bound function holds a plain this pointer and no reference. That is why the
        // destructor stops the workers before it releases the events, the executer and the queued
        // blocks.
        m_pProcessThread->SetThreadProc(
            std::bind(&CQsXilinxTessilDevice::_OnProcessLoop, this, std::placeholders::_1, std::placeholders::_2),
            "std::bind(&CQsXilinxTessilDevice::_OnProcessLoop, this, std::placeholders::_1, std::placeholders::_2)");
        m_pProcessThread->Start(nullptr);
    }
    if (QsKernel::QsCreateThread(&m_pRequestThread) && m_pRequestThread != nullptr) {
        m_pRequestThread->SetThreadProc(
            std::bind(&CQsXilinxTessilDevice::_OnRequestLoop, this, std::placeholders::_1, std::placeholders::_2),
            "std::bind(&CQsXilinxTessilDevice::_OnRequestLoop, this, std::placeholders::_1, std::placeholders::_2)");
        m_pRequestThread->Start(nullptr);
    }
    return true;
}

void CQsXilinxTessilDevice::_StopWorkers()
{
    // The limit applies to each thread in turn, so the caller can wait up to twice this time.
    const unsigned int nWaitMs = QsGetTimeouts().nWorkerStopMs.load();
    for (IQsThread** ppThread : {&m_pRequestThread, &m_pProcessThread}) {
        if (*ppThread == nullptr) continue;
        (*ppThread)->Stop();
        if (!(*ppThread)->WaitForEnd(nWaitMs)) {
            QsLogUtils::PrintLog(QS_LOG_ERROR, "CQsXilinxTessilDevice::_StopWorkers: %s did not end",
                                 (*ppThread)->GetName());
        }
        QsSafeRelease(ppThread);
    }
}

CQsXilinxTessilDevice::~CQsXilinxTessilDevice()
{
    // The services keep the channel alive past this object: it must stop calling back first.
    m_bRecvEnable = false;
    if (m_pExecuter != nullptr && m_pExecuter->GetTransfer() != nullptr) {
        m_pExecuter->GetTransfer()->Register(nullptr);
        m_pExecuter->GetTransfer()->SetOutcomeWake(nullptr);
    }
    QsSafeRelease(&m_pSwing);
    _StopWorkers();
    QsSafeRelease(&m_pIdleEvent);
    QsSafeRelease(&m_pFinishedEvent);
    QsSafeRelease(&m_pExecuter);
    // Inside a destructor this virtual call resolves to this class's own Close.
    Close();
    // Queued blocks hold references, so the queues and the ordering cache are emptied while the
    // block pool is still held.
    _EmptyQueues();
    m_order.ClearCache();
    {
        std::lock_guard<std::mutex> lock(m_mutexNotify);
        QsSafeRelease(&m_pNotify);
    }
    QsSafeRelease(&m_pSurfacePool);
    QsSafeRelease(&m_pBlockPool);
    QsSafeRelease(&m_pStopSignal);
    QsSafeRelease(&m_pLaserLight);
    QsSafeRelease(&m_pStrobe);
    QsSafeRelease(&m_pLaserAlgo);
    QsSafeRelease(&m_pStatusInfo);
    QsSafeRelease(&m_pDebug);
    QsSafeRelease(&m_pFileSystem);
    QsSafeRelease(&m_pSensorInterface);
    QsSafeRelease(&m_pProduct);
    QsSafeRelease(&m_pLaserTimeSuite);
    QsSafeRelease(&m_pLaserFrameSuite);
    QsSafeRelease(&m_pLaserEncoderSuite);
    QsSafeRelease(&m_pColorFrameSuite);
    QsSafeRelease(&m_pColorTimeSuite);
    QsSafeRelease(&m_pColorEncoderSuite);
    QsSafeRelease(&m_pFileBlock);
    QsSafeRelease(&m_pHeartbeatSignal);
    QsSafeRelease(&m_pAppDataStore);
    QsSafeRelease(&m_pRGBCamera);
    QsSafeRelease(&m_pCenterImage);
    QsSafeRelease(&m_pColorBlockSurface);
    QsSafeRelease(&m_pLastColorSurface);
    _ReleaseRGBHDRProcessPara(&m_sHDRPara);
    for (int i = 0; i < 2; ++i) _ReleaseImageCacheData(&m_arrImageCache[i], &m_arrImageCacheCapacity[i]);
    QsSafeDeleteObject(&m_pFrameParam);
    QsSafeRelease(&m_pCalibData);
    QsSafeRelease(&m_pIMapData);
    QsSafeRelease(&m_pPointConvertor);
}

// Ends both workers and drops the data callback but leaves the command channel in place: an open
// device still answers true from IsOpen afterwards.
void CQsXilinxTessilDevice::Uninstall()
{
    if (IsOnDeviceWorker()) {
        // Joining the worker this runs on would wait for itself.
        QsLogUtils::PrintLog(QS_LOG_ERROR, "CQsXilinxTessilDevice::Uninstall: called on a device worker, refused");
        return;
    }
    m_bRecvEnable = false;
    _StopWorkers();
    // Cleared only after the workers were stopped, because the process worker is the one that
    // calls it.
    m_pDataCallBack = nullptr;
}

// Knows the process and request workers only; on the channel's receive worker it answers false.
bool CQsXilinxTessilDevice::IsOnDeviceWorker()
{
    return (m_pProcessThread != nullptr && m_pProcessThread->IsCurrentThread()) ||
           (m_pRequestThread != nullptr && m_pRequestThread->IsCurrentThread());
}

bool CQsXilinxTessilDevice::IsOpen()
{
    return m_pExecuter != nullptr;
}

// Starts from 0x01, adds 0x20 with capability bit 7 and then at most one project-type bit. Bit 7
// with project type 3 gives 0x21 | 0x40 = 0x61; project type 0 adds nothing.
unsigned int CQsXilinxTessilDevice::GetDeviceCap()
{
    unsigned int nCap = m_sCapability.Has(7) ? 0x21u : 0x01u;
    if (m_nProjectType == 2) nCap |= 0x10u;
    if (m_nProjectType == 3) nCap |= 0x40u;
    if (m_nProjectType == 4) nCap |= 0x80u;
    return nCap;
}

// The calibrated size wins over the scaled one, and the sensor's own size comes last. The
// calibrated ROI switch is on from construction, but without a map it has no effect here and the
// next case decides.
int CQsXilinxTessilDevice::GetResolution(SQsVideoResolution& res)
{
    if (_IsCalibActive()) {
        // Calibrated mode: callers see the rectified image.
        res = m_sCalibResolution;
    } else if (m_bScaling != 0) {
        res = m_sScaledResolution;
    } else {
        res.nWidth = static_cast<int>(m_sDeviceInfo.nImageWidth);
        res.nHeight = static_cast<int>(m_sDeviceInfo.nImageHeight);
    }
    return 0;
}

// Gives the sensor's own size even while calibrated coordinates or scaling are in use.
void CQsXilinxTessilDevice::GetOriResolution(SQsVideoResolution& res)
{
    res.nWidth = static_cast<int>(m_sDeviceInfo.nImageWidth);
    res.nHeight = static_cast<int>(m_sDeviceInfo.nImageHeight);
}

int CQsXilinxTessilDevice::GetQMatrix(double* pQ)
{
    if (pQ == nullptr) return -79993;
    // Copies 16 doubles (128 bytes) from the host copy without asking the sensor; they are zero
    // until a matrix has been stored.
    std::memcpy(pQ, m_arrQMatrix, sizeof(m_arrQMatrix));
    return 0;
}

void CQsXilinxTessilDevice::SetNotify(IQsDeviceNotify* pNotify)
{
    {
        std::lock_guard<std::mutex> lock(m_mutexNotify);
        QsSafeRelease(&m_pNotify);
        m_pNotify = pNotify;
        QsSafeAddRef(m_pNotify);
    }
    // Runs after the lock is gone, since reporting a status needs the notify pointer and its mutex
    // is not recursive. A swing warning that is already set (0x2000) is reported now, so a
    // receiver attached late still learns of it.
    if (m_pSwing != nullptr && (m_pSwing->QueryWarningInfo(nullptr) & 0x2000u) != 0) {
        _ChangeStatus(QSDX_STATUS_SWING_WARNING);
    }
}

// Adds the reference before the pointer is passed on, and the caller releases it. When the service
// does not exist the result is false and *ppOut keeps its old value, so callers should set it to
// null beforehand.
template <class T>
static bool QsHandOut(T* pObject, T** ppOut)
{
    if (ppOut == nullptr || pObject == nullptr) return false;
    pObject->AddRef();
    *ppOut = pObject;
    return true;
}

bool CQsXilinxTessilDevice::QuerySwingDevice(IQsSwingMotorDevice** ppSwing) { return QsHandOut(m_pSwing, ppSwing); }
bool CQsXilinxTessilDevice::QueryHardwareLaserAlgo(IQsHardwareLaserAlgo** ppAlgo)
{
    return QsHandOut(m_pLaserAlgo, ppAlgo);
}
bool CQsXilinxTessilDevice::QueryRGBCamera(IQsRGBCamera** ppCamera) { return QsHandOut(m_pRGBCamera, ppCamera); }
bool CQsXilinxTessilDevice::QueryDebugInterface(IQsDeviceDebugInterface** ppDebug)
{
    return QsHandOut(m_pDebug, ppDebug);
}
bool CQsXilinxTessilDevice::QueryHardwareStatusInfo(IQsHardwareStatusInfo** ppInfo)
{
    return QsHandOut(m_pStatusInfo, ppInfo);
}
bool CQsXilinxTessilDevice::QueryCalibDataOpera(IQsDeviceCalibDataOpera** ppOpera)
{
    return QsHandOut(m_pCalibData, ppOpera);
}
bool CQsXilinxTessilDevice::QueryHardwareLaserLight(IQsHardwareLaserLight** ppLight)
{
    return QsHandOut(m_pLaserLight, ppLight);
}
bool CQsXilinxTessilDevice::QueryHardwareStrobeLaser(IQsHardwareStrobeLaser** ppStrobe)
{
    return QsHandOut(m_pStrobe, ppStrobe);
}

// Unlike the other queries this one answers 0 or -1 and clears *ppStore first, so a missing store
// leaves null there.
int CQsXilinxTessilDevice::QueryAppDataStore(IQsDeviceAppDataStore** ppStore)
{
    if (ppStore == nullptr) return -1;
    *ppStore = nullptr;
    return QsHandOut(m_pAppDataStore, ppStore) ? 0 : -1;
}

void CQsXilinxTessilDevice::OnCheckTask()
{
    // Without a strobe service the periodic check does nothing.
    if (m_pStrobe != nullptr) m_pStrobe->CheckTask();
}
