/*
 * Runs two or more laser or binocular devices as one data source. Each started device delivers
 * into a receiver of its own. In the paired mode a pipeline thread takes groups of equal frame
 * index from those lists, sorts them into pairs and has workers prefuse the results; in the
 * unpaired mode the caller's thread takes single frames. The calibration read at creation supplies
 * the master, the matrices, Y ranges and orders. Pairing must stop before the receivers are
 * deleted, and the receivers must go before the device references.
 */
#include "capture/QsMultiEyeSourceData.h"

#include <cmath>
#include <cstring>

#include "QsGlobalSetting.h"
#include "QsKernelThread.h"
#include "QsLogUtils.h"
#include "QsSurface.h"
#include "capture/QsDetectLaserLineResult.h"
#include "capture/QsTessilDetectLaserParam.h"
#include "core/QsTextUtils.h"
#include "core/QsTimeouts.h"
#include "link/frame/QsTessilInnerUtils.h"
#include "services/QsDebugProfile.h"
#include "services/QsEyeProductDataReader.h"
#include "services/QsTestFactory.h"

namespace {

using SPair = CQsTessilDetectMulDevLaserResult::SQsBlockResultPair;

// Values handed to SetTriggerMode. _PrePairDetect and SwitchExternTrigger choose among them, and
// _IsUnpairedMode tests for s_nTriggerHffe, so a new mode has to be considered in all three
// places.
constexpr unsigned int s_nTriggerFree = 1;
constexpr unsigned int s_nTriggerExternal = 2;
constexpr unsigned int s_nTriggerHffe = 10;
constexpr unsigned int s_nImageWaitMs = 5000;
// Bound on the absolute determinant below which _ReadCalibration treats a device's matrix as
// singular and leaves the device out.
constexpr double s_dSingular = 1e-12;

// The reported type is tested before the cast, so a device of another type gives null even if it
// happens to implement the interface. The result carries no added reference.
IQsTessilDevice* Laser(IQsDevice* pDevice)
{
    if (pDevice == nullptr) return nullptr;
    const int nType = pDevice->GetDeviceType();
    if (nType != QS_DEVICE_TESSIL && nType != QS_DEVICE_ORDANE) return nullptr;
    return dynamic_cast<IQsTessilDevice*>(pDevice);
}

IQsBivaneDevice* Bivane(IQsDevice* pDevice)
{
    if (pDevice == nullptr || pDevice->GetDeviceType() != QS_DEVICE_BIVANE) return nullptr;
    return dynamic_cast<IQsBivaneDevice*>(pDevice);
}

/**
 * One device of the set through the interface of its type: a laser sensor
 * (types 2 and 4) or a binocular device (type 1). A device of another type is
 * no member: the starts skip it and every call answers -80000.
 */
class CQsSetMember
{
public:
    // At most one of the two pointers is set, because each helper accepts different device types.
    // A null device is allowed and gives a non-member. The object holds no reference, so it must
    // not outlive the device; the callers build it on the stack for one operation.
    explicit CQsSetMember(IQsDevice* pDevice) : m_pLaser(Laser(pDevice)), m_pBivane(Bivane(pDevice)) {}
    bool IsMember() const { return m_pLaser != nullptr || m_pBivane != nullptr; }
    bool IsAutoDetecting() const
    {
        return m_pLaser != nullptr ? m_pLaser->IsAutoDetecting() : m_pBivane != nullptr && m_pBivane->IsAutoDetecting();
    }
    bool IsEnableTransPicMode() const
    {
        return (m_pLaser != nullptr ? m_pLaser->IsEnableTransPicMode()
                                    : m_pBivane != nullptr ? m_pBivane->IsEnableTransPicMode() : 0) != 0;
    }
    int EnableTransPicMode(bool bOn) const
    {
        // The result is a status code: -80000 stands for a device without either interface,
        // anything else comes from the device itself. The other forwarding calls that return int
        // follow the same rule.
        const unsigned char by = bOn ? 1 : 0;
        return m_pLaser != nullptr ? m_pLaser->EnableTransPicMode(by)
                                   : m_pBivane != nullptr ? m_pBivane->EnableTransPicMode(by) : -80000;
    }
    int PreAutoDetect() const
    {
        return m_pLaser != nullptr ? m_pLaser->PreAutoDetect() : m_pBivane != nullptr ? m_pBivane->PreAutoDetect() : -80000;
    }
    int SetTriggerMode(unsigned int nMode) const
    {
        return m_pLaser != nullptr ? m_pLaser->SetTriggerMode(nMode)
                                   : m_pBivane != nullptr ? m_pBivane->SetTriggerMode(nMode) : -80000;
    }
    int BeginGetAutoDetect(IQsEyeDeviceDataCallBack* pCallBack, IQsSignal** ppSignal) const
    {
        return m_pLaser != nullptr ? m_pLaser->BeginGetAutoDetect(0, pCallBack, ppSignal)
                                   : m_pBivane != nullptr ? m_pBivane->BeginGetAutoDetect(0, pCallBack, ppSignal) : -80000;
    }
    int EndGetAutoDetect() const
    {
        return m_pLaser != nullptr ? m_pLaser->EndGetAutoDetect()
                                   : m_pBivane != nullptr ? m_pBivane->EndGetAutoDetect() : -80000;
    }
    int Detect(IQsTessilResultBlock** ppBlock) const
    {
        return m_pLaser != nullptr ? m_pLaser->Detect(ppBlock)
                                   : m_pBivane != nullptr ? m_pBivane->DetectLaserBlock(ppBlock) : -80000;
    }
    int SetLaserThres(unsigned int nValue) const
    {
        // The two interfaces differ here: a laser sensor has a call of its own for the threshold,
        // a binocular device takes it as a numbered parameter.
        if (m_pLaser != nullptr) return m_pLaser->SetLaserParam(nValue);
        return m_pBivane != nullptr ? m_pBivane->SetParam(IQsBivaneDevice::s_nParamSetLaserThres, nValue) : -80000;
    }
    int GetLaserThres(unsigned int& nValue) const
    {
        if (m_pLaser != nullptr) return m_pLaser->GetLaserParam(nValue);
        return m_pBivane != nullptr ? m_pBivane->GetParam(IQsBivaneDevice::s_nParamGetLaserThres, nValue) : -80000;
    }

    // Does nothing for a non-member, so the cleanup paths can call it without testing the device
    // first.
    void DetachDataCallBack(IQsEyeDeviceDataCallBack* pCallBack) const
    {
        if (m_pLaser != nullptr) m_pLaser->DetachDataCallBack(pCallBack);
        if (m_pBivane != nullptr) m_pBivane->DetachDataCallBack(pCallBack);
    }

private:
    IQsTessilDevice* m_pLaser;
    IQsBivaneDevice* m_pBivane;
};

// Lets a debug profile switch the picture transfer on for a start regardless of the saved mode.
// Without a test factory or a profile the answer is false, which leaves the saved mode in charge.
bool IsTransPicForced()
{
    auto* pFactory = static_cast<IQsTestFactory*>(QsGlobalSetting::GetSetting()->pTestFactory);
    if (pFactory == nullptr) return false;
    IQsDebugProfile* pProfile = nullptr; // owned by the factory
    return pFactory->QueryDebugProfile(&pProfile) && pProfile != nullptr && pProfile->IsEnableTransPic();
}

// Determinant of the left 3x3 part, expanded along the first row; the fourth column does not
// enter. A diagonal of 2, 3, 4 gives 24, while a row of zeros gives 0 and so counts as singular.
double Det3(const double m[3][4])
{
    return m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) - m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) +
           m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
}

// Drops the block and device reference that each pair owns. The vector is emptied as well, so a
// second call on it finds nothing to release.
void ReleasePairs(std::vector<SPair>& vec)
{
    for (SPair& pair : vec) {
        QsSafeRelease(&pair.pBlock);
        QsSafeRelease(&pair.pDevice);
    }
    vec.clear();
}

/** The pair of a taken frame: its block (the frame's reference moves to the pair) and the device's data. */
SPair PairOf(const CQsMultiEyeDeviceDataCallBack& callBack, _SQsRecvFrameInfo& frame)
{
    SPair pair;
    pair.pBlock = frame.pBlock;
    // Cleared so that the later Release of the frame drops just the surfaces and leaves the block
    // to the pair.
    frame.pBlock = nullptr;
    double yRange[2] = {};
    pair.bSlave = callBack.QueryConvertMatrix(pair.matrix, yRange) ? 1 : 0;
    pair.dYMin = yRange[0];
    pair.dYMax = yRange[1];
    pair.nOrder = callBack.QueryOrder();
    pair.pDevice = callBack.QueryDevice();
    // QueryDevice adds no reference, but ReleasePairs drops one for each pair, so it has to be
    // taken here.
    QsSafeAddRef(pair.pDevice);
    return pair;
}

// A null event counts as not set, so callers may wait without one.
bool IsSet(IQsEvent* pWait)
{
    return pWait != nullptr && pWait->IsSet();
}

} // namespace

bool QsCreateMultiDetectTessilDataSource(IQsRandomMemBlockPool* pMemPool, IQsEyeAlgoFactory* pAlgoFactory,
                                         IQsSurfacePool* pSurfacePool, const std::vector<IQsDevice*>& vecDevices,
                                         IQsMultiDataSource** ppOut)
{
    return CQsMultiEyeSourceData::CreateInstance(pMemPool, pAlgoFactory, pSurfacePool, vecDevices, ppOut);
}

// On failure the half-built source is released, which leaves the cleanup to the destructor; it
// therefore has to cope with members that _Init never reached. The output is null in that case.
bool CQsMultiEyeSourceData::CreateInstance(IQsRandomMemBlockPool* pMemPool, IQsEyeAlgoFactory* pAlgoFactory,
                                           IQsSurfacePool* pSurfacePool, const std::vector<IQsDevice*>& vecDevices,
                                           IQsMultiDataSource** ppOut)
{
    if (ppOut == nullptr) return false;
    *ppOut = nullptr;
    auto* pSource = new CQsMultiEyeSourceData();
    if (!pSource->_Init(pMemPool, pAlgoFactory, pSurfacePool, vecDevices)) {
        pSource->Release();
        return false;
    }
    *ppOut = pSource;
    return true;
}

bool CQsMultiEyeSourceData::_Init(IQsRandomMemBlockPool* pMemPool, IQsEyeAlgoFactory* pAlgoFactory,
                                  IQsSurfacePool* pSurfacePool, const std::vector<IQsDevice*>& vecDevices)
{
    // Tests the size of the given list. The count is tested again after the calibration, since
    // null entries and devices left out shrink the set: three devices with one camera among them
    // still make a set of two, two devices with one camera do not.
    if (vecDevices.size() < 2) return false;
    m_pAlgoFactory = pAlgoFactory;
    m_pSurfacePool = pSurfacePool;
    m_pMemBlockPool = pMemPool;
    QsSafeAddRef(m_pAlgoFactory);
    QsSafeAddRef(m_pSurfacePool);
    QsSafeAddRef(m_pMemBlockPool);
    for (IQsDevice* pDevice : vecDevices) {
        if (pDevice == nullptr) continue;
        _SQsDeviceSourceInfo info;
        info.pDevice = pDevice;
        // The list entry owns this reference. The entry is a plain record, so whoever removes it
        // must release the device by hand, as _ReadCalibration and the destructor do.
        pDevice->AddRef();
        m_vecDeviceInfo.push_back(info);
    }
    if (!_ReadCalibration(true)) return false;
    if (m_vecDeviceInfo.size() < 2) {
        QsLogUtils::PrintLog(QS_LOG_ERROR, "CQsMultiEyeSourceData: %d multi-device sensors: a set needs two",
                             int(m_vecDeviceInfo.size()));
        return false;
    }
    // The thread comes last, when the device list is complete and no later step of the
    // initialization can fail.
    if (!QsKernel::QsCreateThread(&m_pTaskThread, 0xFFFFFFFFu)) return false;
    m_pTaskThread->SetThreadProc([this](void*, IQsEvent* pStop) { return _OnTaskThread(pStop); },
                                 "CQsMultiEyeSourceData::_OnTaskThread");
    m_pTaskThread->Start(nullptr);
    return true;
}

// Reads each device's product data, removes the devices that cannot take part and finds the
// master, which is the one device with calibration index 0. Returns false when there is no such
// device or more than one. With bReadOrder false the orders read earlier stay as they are.
bool CQsMultiEyeSourceData::_ReadCalibration(bool bReadOrder)
{
    // The old master is dropped first, so a reader that cannot be created leaves the source
    // without a master, and the starts then answer -79993.
    QsSafeRelease(&m_pMasterDevice);
    CQsAutoRelease<IQsEyeProductDataReader> spReader;
    if (m_pAlgoFactory == nullptr || !m_pAlgoFactory->CreateProductDataReader(spReader.Receive()) || !spReader) {
        return false;
    }
    bool bTwoMasters = false;
    for (auto it = m_vecDeviceInfo.begin(); it != m_vecDeviceInfo.end();) {
        _SQsDeviceSourceInfo& info = *it;
        // A device that cannot take part is left out with its reason; the others stay in the set.
        const char* pszLeftOut = nullptr;
        int nIndex = -1;
        if (info.pDevice->GetDeviceType() == QS_DEVICE_CAMERA) {
            QsLogUtils::PrintLog(QS_LOG_ERROR, "This Device is not laserDevice");
            pszLeftOut = "not a laser sensor";
        } else if (spReader->AttachDevice(info.pDevice) != 0) {
            pszLeftOut = "its product data cannot be read";
        } else {
            // A fresh matrix receives the values, and info.matrix is overwritten once they have
            // passed the checks. Index -1 means no calibration. Index 0, the master, is exempt
            // from the determinant test.
            double matrix[3][4] = {};
            nIndex = spReader->GetMultiDeviceIdx(matrix);
            if (nIndex == -1) {
                QsLogUtils::PrintLog(QS_LOG_ERROR, "This Device is not multidevMode");
                pszLeftOut = "no multi-device calibration";
            } else if (nIndex != 0 && std::fabs(Det3(matrix)) < s_dSingular) {
                pszLeftOut = "its calibration matrix is singular";
            } else {
                std::memcpy(info.matrix, matrix, sizeof(matrix));
                if (spReader->ReadMultiDeviceYRange(info.yRange) != 0) {
                    // A device without a stored Y range gets one so wide that it excludes no
                    // practical value.
                    info.yRange[0] = -9999999999999.0;
                    info.yRange[1] = 9999999999999.0;
                }
                if (bReadOrder) {
                    int nOrder = -1;
                    // An order that cannot be read becomes -1, which _InsertResultPair places
                    // ahead of orders from 0 upwards.
                    info.order = spReader->ReadMultiDeviceOrder(nOrder) == 0 ? nOrder : -1;
                }
            }
            spReader->DetachDevice();
        }
        if (pszLeftOut != nullptr) {
            QsLogUtils::PrintLog(QS_LOG_ERROR, "CQsMultiEyeSourceData: device %p left out of the set: %s",
                                 static_cast<void*>(info.pDevice), pszLeftOut);
            // Released before the erase, because the record does not release its device. After the
            // erase the reference info is no longer valid, and the iterator already stands on the
            // next entry, hence the continue without an increment.
            QsSafeRelease(&info.pDevice);
            it = m_vecDeviceInfo.erase(it);
            continue;
        }
        if (nIndex == 0) {
            // The flag stays set once a second index 0 turns up. Without it a third such device
            // would find m_pMasterDevice null again and be taken as the master.
            if (m_pMasterDevice != nullptr) bTwoMasters = true;
            QsSafeRelease(&m_pMasterDevice);
            if (!bTwoMasters) {
                m_pMasterDevice = info.pDevice;
                m_pMasterDevice->AddRef();
                // A copy for the master's receiver. Its pDevice carries no reference of its own;
                // the list entry and m_pMasterDevice keep the device alive.
                m_masterInfo = info;
            }
        }
        ++it;
    }
    if (bTwoMasters) {
        QsLogUtils::PrintLog(QS_LOG_ERROR, "CQsMultiEyeSourceData: two devices of calibration index 0: no master");
        QsSafeRelease(&m_pMasterDevice);
    }
    return m_pMasterDevice != nullptr;
}

// The order matters. The task thread ends first, because it may start the next device of a scan.
// Then the groups close and the pipeline stops, so that nobody reads the lists when the receivers
// are deleted. The device references go last, since detaching a receiver still calls its device.
CQsMultiEyeSourceData::~CQsMultiEyeSourceData()
{
    if (m_pTaskThread != nullptr) {
        m_pTaskThread->Stop();
        m_pTaskThread->WaitForEnd(QsGetTimeouts().nWorkerStopMs.load());
    }
    QsSafeRelease(&m_pTaskThread);
    QsSafeRelease(&m_pAlgoFactory);
    QsSafeRelease(&m_pSurfacePool);
    if (m_pCaptureCallBack != nullptr) {
        // Detached while m_pMasterDevice is still held, so that the device no longer knows the
        // receiver when it is deleted.
        CQsSetMember(m_pMasterDevice).DetachDataCallBack(m_pCaptureCallBack);
        delete m_pCaptureCallBack;
        m_pCaptureCallBack = nullptr;
    }
    m_groups.Close();
    m_pipeline.Stop();
    _DeleteCallBacks();
    for (_SQsDeviceSourceInfo& info : m_vecDeviceInfo)
        QsSafeRelease(&info.pDevice);
    QsSafeRelease(&m_pMasterDevice);
    QsSafeRelease(&m_pMemBlockPool);
    QsSafeRelease(&m_pNotify);
    QsSafeRelease(&m_pDeviceEndSignal);
}

// Expects the pipeline to be stopped, since its pairing thread uses these receivers. The lock
// keeps the two counting methods from walking the list while its entries are deleted.
void CQsMultiEyeSourceData::_DeleteCallBacks()
{
    std::lock_guard<std::mutex> lock(m_mutexCallBack);
    for (CQsMultiEyeDeviceDataCallBack* p : m_vecDetectCallBack) {
        // Also a device whose stop failed (it went offline) must not call the receiver once it is gone.
        CQsSetMember(p->QueryDevice()).DetachDataCallBack(p);
        // Keeps the total across runs: the receiver's count is carried over before the receiver is
        // gone.
        m_nDroppedBefore += p->GetDropCount();
        m_groups.Remove(p);
        delete p;
    }
    m_vecDetectCallBack.clear();
}

// Sum of the drops of receivers already deleted and of those still in the list: 3 from earlier
// runs plus lists with 2 and 0 drops gives 5. The lock keeps a receiver from being counted twice
// or missed during a cleanup.
uint64_t CQsMultiEyeSourceData::GetDroppedFrameCount()
{
    std::lock_guard<std::mutex> lock(m_mutexCallBack);
    uint64_t n = m_nDroppedBefore;
    for (CQsMultiEyeDeviceDataCallBack* p : m_vecDetectCallBack)
        n += p->GetDropCount();
    return n;
}

// Frames waiting in the receivers' lists at the moment. Results already inside the pipeline are
// not part of this number.
size_t CQsMultiEyeSourceData::GetQueuedFrameCount()
{
    std::lock_guard<std::mutex> lock(m_mutexCallBack);
    size_t n = 0;
    for (CQsMultiEyeDeviceDataCallBack* p : m_vecDetectCallBack)
        n += p->GetQueuedCount();
    return n;
}

// The caller owns the receiver until it stands in m_vecDetectCallBack or m_pCaptureCallBack. If
// the device then refuses to start, the caller must delete it, and a grouped one must leave
// m_groups before that.
CQsMultiEyeDeviceDataCallBack* CQsMultiEyeSourceData::_MakeCallBack(bool bSlave, const _SQsDeviceSourceInfo& info,
                                                                    bool bGrouped)
{
    auto* p = new CQsMultiEyeDeviceDataCallBack(bSlave, info.matrix, info.yRange, info.order, info.pDevice,
                                                m_nFrameListLimit, bGrouped ? &m_groups : nullptr);
    // Joins the groups before its device can deliver.
    if (bGrouped) m_groups.Add(p);
    return p;
}

// Keeps the vector sorted by ascending nOrder. The pair goes before the first entry of a greater
// order, so equal orders keep their order of arrival: inserting 1 into 0, 2 gives 0, 1, 2, and a
// second 2 goes behind the first.
void CQsMultiEyeSourceData::_InsertResultPair(std::vector<SPair>& vec, const SPair& pair)
{
    for (auto it = vec.begin(); it != vec.end(); ++it) {
        if (it->nOrder > pair.nOrder) {
            vec.insert(it, pair);
            return;
        }
    }
    vec.push_back(pair);
}

// ---- starting and stopping ----

int CQsMultiEyeSourceData::_PrePairDetect(IQsDevice* pDevice, unsigned int nMode)
{
    const CQsSetMember member(pDevice);
    if (!member.IsMember()) return 0; // devices of other types are skipped by the starts
    // A device that is already detecting is refused before any of its settings are touched.
    if (member.IsAutoDetecting()) return -79971;
    // Every member gets the picture transfer mode that the master had, unless the debug profile
    // forces it on. _PrepareStart must have saved that mode before.
    member.EnableTransPicMode(m_bSavedTransPic || IsTransPicForced());
    int nRet = member.PreAutoDetect();
    if (nRet != 0) return nRet;
    return member.SetTriggerMode(nMode);
}

// Prepares the master first, then the others, and stops at the first error. With a master mode of
// 1 the slaves get 2; with 10 they get 10 too; in a static set they get 1 whatever the master has,
// because that test comes last.
int CQsMultiEyeSourceData::_PrePairDetect()
{
    int nRet = _PrePairDetect(m_pMasterDevice, unsigned(m_nExternTriggerMode));
    if (nRet != 0) return nRet;
    unsigned int nSlaveMode = s_nTriggerExternal;
    if (m_nExternTriggerMode == int(s_nTriggerHffe)) nSlaveMode = s_nTriggerHffe;
    if (m_eMulDevType == keMultiDevType_Static) nSlaveMode = s_nTriggerFree;
    for (const _SQsDeviceSourceInfo& info : m_vecDeviceInfo) {
        if (info.pDevice == m_pMasterDevice) continue;
        nRet = _PrePairDetect(info.pDevice, nSlaveMode);
        if (nRet != 0) return nRet;
    }
    return 0;
}

int CQsMultiEyeSourceData::BeginDetect(unsigned int nDetectType)
{
    (void)nDetectType;
    if (m_pMasterDevice == nullptr) return -79993;
    // Forgets the frame period of the previous run. Its last index and stamp must not be compared
    // with those of the new run.
    m_bHaveLastGroup = false;
    m_dFramePeriod = 0.0;
    // A static set scanned one by one starts a single device here, and the task thread starts the
    // following ones. In the other cases the devices start together.
    if (m_eMulDevType == keMultiDevType_Static && m_eStaticScanMode == keMultiStaticScan_OneByOne) {
        return _BeginOneByOneDetect();
    }
    return _BeginSameTimeDetect();
}

int CQsMultiEyeSourceData::_PrepareStart()
{
    const CQsSetMember master(m_pMasterDevice);
    if (!master.IsMember()) return -79993;
    // Read before _PrePairDetect changes the mode. EndDetect puts the value back while
    // m_bTransPicSaved is set.
    m_bSavedTransPic = master.IsEnableTransPicMode();
    m_bTransPicSaved = true;
    // Pairing begins again at index 0, so groups of a new run are not passed over because of the
    // index reached by the last one.
    m_nExpectFrameIndex = 0;
    return _PrePairDetect();
}

// Starts each slave and then the master, each with a receiver of its own. The first error ends the
// sequence: the failed receiver is deleted here, and _EndDetect stops the devices already running
// and deletes theirs.
int CQsMultiEyeSourceData::_BeginSameTimeDetect()
{
    int nRet = _PrepareStart();
    if (nRet != 0) return nRet;
    const CQsSetMember master(m_pMasterDevice);
    // The paired mode drops whole frame groups when the host falls behind; the unpaired one device by device.
    const bool bGrouped = !_IsUnpairedMode();
    // The previous stop closed the groups, so they are reset before the first list joins.
    m_groups.Reset();
    // Slaves start before the master, so that no trigger of the master finds a slave not yet listening.
    for (const _SQsDeviceSourceInfo& info : m_vecDeviceInfo) {
        if (info.pDevice == m_pMasterDevice) continue;
        const CQsSetMember member(info.pDevice);
        if (!member.IsMember()) continue;
        CQsMultiEyeDeviceDataCallBack* pCallBack = _MakeCallBack(true, info, bGrouped);
        nRet = member.BeginGetAutoDetect(pCallBack, nullptr);
        if (nRet != 0) {
            m_groups.Remove(pCallBack);
            delete pCallBack;
            break;
        }
        // The receiver enters the list after its device has started, so the cleanup of a failed
        // start finds just those in use. The lock is held for the insertion alone, not during the
        // device call.
        std::lock_guard<std::mutex> lock(m_mutexCallBack);
        m_vecDetectCallBack.push_back(pCallBack);
    }
    if (nRet == 0) {
        // Added last on purpose: _CheckTimeStamps takes the last stamp of a group as the master's.
        CQsMultiEyeDeviceDataCallBack* pCallBack = _MakeCallBack(false, m_masterInfo, bGrouped);
        nRet = master.BeginGetAutoDetect(pCallBack, nullptr);
        if (nRet != 0) {
            m_groups.Remove(pCallBack);
            delete pCallBack;
        } else {
            std::lock_guard<std::mutex> lock(m_mutexCallBack);
            m_vecDetectCallBack.push_back(pCallBack);
        }
    }
    if (nRet != 0) {
        _EndDetect();
    } else if (!_IsUnpairedMode()) {
        // Started when every receiver exists, since the pairing needs the lists of all devices.
        // The unpaired mode has no pipeline; GetDetectResult reads the lists directly there.
        _StartPipeline();
    }
    return nRet;
}

int CQsMultiEyeSourceData::_BeginOneByOneDetect()
{
    int nRet = _PrepareStart();
    if (nRet != 0) return nRet;
    m_nScanIndex = 0;
    nRet = _BeginDetectNext();
    if (nRet != 0) _EndDetect();
    return nRet;
}

// Starts the device at m_nScanIndex, or the next member after it, and returns -79993 when none is
// left. Called by the starting thread for the first device and by the task thread, through
// OnWorkEnd, for the following ones.
int CQsMultiEyeSourceData::_BeginDetectNext()
{
    // A device of a type that takes no part in the scan is passed over.
    while (m_nScanIndex >= 0 && size_t(m_nScanIndex) < m_vecDeviceInfo.size() &&
           !CQsSetMember(m_vecDeviceInfo[size_t(m_nScanIndex)].pDevice).IsMember()) {
        ++m_nScanIndex;
    }
    if (m_nScanIndex < 0 || size_t(m_nScanIndex) >= m_vecDeviceInfo.size()) return -79993;
    const _SQsDeviceSourceInfo& info = m_vecDeviceInfo[size_t(m_nScanIndex)];
    CQsMultiEyeDeviceDataCallBack* pCallBack = _MakeCallBack(true, info);
    IQsSignal* pSignal = nullptr;
    const int nRet = CQsSetMember(info.pDevice).BeginGetAutoDetect(pCallBack, &pSignal);
    if (nRet != 0) {
        delete pCallBack;
        QsSafeRelease(&pSignal);
        return nRet;
    }
    {
        std::lock_guard<std::mutex> lock(m_mutexCallBack);
        // Receivers of the devices already scanned stay in front, so the last entry belongs to the
        // current device. _GetDetectResultForHffeMode relies on that.
        m_vecDetectCallBack.push_back(pCallBack);
    }
    std::lock_guard<std::mutex> lock(m_mutexSignal);
    // The signal replaces the one of the previous device. The task thread waits on it to learn
    // that this device has finished, and the member owns the reference.
    QsSafeRelease(&m_pDeviceEndSignal);
    m_pDeviceEndSignal = pSignal;
    return 0;
}

// One thread runs _GetDetectResult, and workers fuse the results ahead of their delivery. There
// are as many workers as devices, up to s_nMaxFusionWorkers.
void CQsMultiEyeSourceData::_StartPipeline()
{
    unsigned int nWorkers = unsigned(m_vecDeviceInfo.size());
    if (nWorkers > s_nMaxFusionWorkers) nWorkers = s_nMaxFusionWorkers;
    m_pipeline.Start([this](IQsDetectResult** ppOut, IQsEvent* pStop) { return _GetDetectResult(ppOut, pStop); },
                     [this](IQsDetectResult* pResult) {
                         // A negative type means that no data type is chosen for fusion; the
                         // result then passes through unfused. The cast below holds because
                         // _GetDetectResult creates results of that one class.
                         const int nType = m_nFuseDataType.load();
                         if (nType < 0) return;
                         // The block parses and the fusion, all but the delivery's after-processing.
                         static_cast<CQsTessilDetectMulDevLaserResult*>(pResult)->Prefuse(EQsResultDataType(nType));
                     },
                     nWorkers, 0);
}

// Cleanup of a failed start. Unlike EndDetect it ignores the devices' answers and deletes the
// receivers in any case, which is possible because _DeleteCallBacks detaches each one first.
void CQsMultiEyeSourceData::_EndDetect()
{
    m_groups.Close();
    m_pipeline.Stop();
    for (const _SQsDeviceSourceInfo& info : m_vecDeviceInfo) {
        const CQsSetMember member(info.pDevice);
        if (member.IsMember()) member.EndGetAutoDetect();
    }
    _DeleteCallBacks();
}

// Moves the scan on after a device has finished. With three devices the index goes from 0 to 1 and
// 2, each time starting a device; the third end makes it 3, and the listener is told that the scan
// is over. A next device that fails to start ends the scan in the same way.
void CQsMultiEyeSourceData::OnWorkEnd()
{
    ++m_nScanIndex;
    bool bEnded = size_t(m_nScanIndex) >= m_vecDeviceInfo.size();
    if (!bEnded && _BeginDetectNext() != 0) bEnded = true;
    if (bEnded && m_pNotify != nullptr) m_pNotify->OnChangeStatus(QSDX_MULDEV_STATUS_SCAN_END);
}

// Waits for the end signal of the device being scanned and then moves the scan on. Outside a
// one-by-one scan there is no signal, and the loop merely sleeps between looks.
unsigned int CQsMultiEyeSourceData::_OnTaskThread(IQsEvent* pStop)
{
    while (!pStop->WaitEvent(1)) {
        IQsSignal* pSignal = nullptr;
        {
            std::lock_guard<std::mutex> lock(m_mutexSignal);
            pSignal = m_pDeviceEndSignal;
            // A reference of its own lets the wait run without the lock, while EndDetect may
            // release the member at the same time.
            QsSafeAddRef(pSignal);
        }
        if (pSignal != nullptr) {
            if (pSignal->WaitSignal(1) == QS_SIGNAL_SET) {
                {
                    std::lock_guard<std::mutex> lock(m_mutexSignal);
                    // Dropped before OnWorkEnd, which may store the signal of the next device in
                    // the same member. The comparison leaves a signal alone that has replaced this
                    // one in the meantime.
                    if (m_pDeviceEndSignal == pSignal) QsSafeRelease(&m_pDeviceEndSignal);
                }
                // Called without the lock: _BeginDetectNext takes m_mutexSignal itself, and a
                // second lock by the same thread would block it forever.
                OnWorkEnd();
            }
            pSignal->Release();
        }
        QsSleep(QsGetTimeouts().nWorkerCycleMs.load());
    }
    return 0;
}

// Stops pairing, then the master, then the other devices. An error of one device does not keep the
// rest from being stopped; it is returned at the end.
int CQsMultiEyeSourceData::EndDetect()
{
    // No device's worker waits for room any more; the pairing thread reads the devices' lists: it ends before them.
    m_groups.Close();
    m_pipeline.Stop();
    int nStatus = 0;
    const CQsSetMember master(m_pMasterDevice);
    if (master.IsMember()) {
        const int nRet = master.EndGetAutoDetect();
        if (nRet != 0) nStatus = nRet;
        // The flag makes the restore happen once per start, so a repeated stop does not write an
        // old mode over a newer one.
        if (m_bTransPicSaved) {
            master.EnableTransPicMode(m_bSavedTransPic);
            m_bTransPicSaved = false;
        }
    }
    for (const _SQsDeviceSourceInfo& info : m_vecDeviceInfo) {
        if (info.pDevice == m_pMasterDevice) continue;
        const CQsSetMember member(info.pDevice);
        if (member.IsMember()) {
            const int nRet = member.EndGetAutoDetect();
            if (nRet != 0) nStatus = nRet;
        }
    }
    {
        std::lock_guard<std::mutex> lock(m_mutexSignal);
        QsSafeRelease(&m_pDeviceEndSignal);
    }
    // After an error a device may still be delivering, so the receivers stay alive until a later
    // stop succeeds or the destructor detaches them.
    if (nStatus == 0) _DeleteCallBacks();
    return nStatus;
}

// ---- results ----

int CQsMultiEyeSourceData::GetDetectResult(IQsDetectResult** ppOut, IQsEvent* pWait)
{
    // Three ways lead to a result: the pipeline's finished ones, a single frame in the unpaired
    // mode, or a group paired here on the caller's thread when no pipeline runs.
    if (ppOut == nullptr) return -79993;
    // While the pipeline runs, its pairing thread alone reads the devices' lists.
    if (m_pipeline.IsRunning()) return m_pipeline.Take(ppOut, pWait);
    if (_IsUnpairedMode()) return _GetDetectResultForHffeMode(ppOut, pWait);
    return _GetDetectResult(ppOut, pWait);
}

// The unpaired mode has neither shared frame groups nor a pipeline, and each result holds the
// frame of one device. The start and the fetch both ask here, so they agree as long as the mode
// does not change during a run.
bool CQsMultiEyeSourceData::_IsUnpairedMode() const
{
    return m_nExternTriggerMode == int(s_nTriggerHffe) || m_eMulDevType == keMultiDevType_Static;
}

int CQsMultiEyeSourceData::_GetDetectResult(IQsDetectResult** ppOut, IQsEvent* pWait)
{
    // The oldest group at or after the expected index that every device still holds: frames of an index some
    // device lacks (lost, or dropped with its group when a list was full) are passed over, so pairing never
    // waits on a frame that cannot come.
    std::vector<_SQsRecvFrameInfo> vecFrames;
    std::vector<CQsMultiEyeDeviceDataCallBack*> vecFrom;
    uint64_t nIndex = 0;
    const unsigned int nPollMs = QsGetTimeouts().nMulDevPollMs.load();
    for (;;) {
        if (IsSet(pWait)) return -1;
        // With 5 expected, one device holding 5 and 7 and another 6 and 7, group 7 is taken and 8
        // is expected next. Frames 5 and 6 never become a result.
        if (m_groups.TakeGroup(m_nExpectFrameIndex, vecFrames, vecFrom, nIndex)) break;
        // Woken by the next frame that joins a list rather than a poll of its own.
        m_groups.WaitForFrame(nPollMs);
    }
    std::vector<SPair> vecPairs;
    std::vector<uint64_t> vecStamps;
    for (size_t i = 0; i < vecFrames.size(); ++i) {
        // vecFrom[i] is the receiver that vecFrames[i] came from. The pairs end up sorted by
        // order, while the stamps keep the order of the receivers.
        _InsertResultPair(vecPairs, PairOf(*vecFrom[i], vecFrames[i]));
        vecStamps.push_back(vecFrames[i].timeStamp);
        vecFrames[i].Release();
    }
    m_nExpectFrameIndex = nIndex + 1;
    _CheckTimeStamps(vecStamps, nIndex);
    const bool bMade = CQsTessilDetectMulDevLaserResult::CreateInstance(
        m_pMemBlockPool, vecPairs, m_bCalcMatrix ? 1 : 0, m_bUseAllPointData ? 1 : 0, m_eOverlayProcessType, ppOut);
    // The pairs' references are dropped whether or not the result was made.
    ReleasePairs(vecPairs);
    return bMade ? 0 : -1;
}

// Warns when the frames of a group lie too far apart in time although their indices agree. It only
// logs and counts; the group is still delivered.
void CQsMultiEyeSourceData::_CheckTimeStamps(const std::vector<uint64_t>& vecStamps, uint64_t nFrameIndex)
{
    if (vecStamps.empty()) return;
    // The master is last in the callback list; its stamps measure the frame period.
    const uint64_t nMaster = vecStamps.back();
    // Both comparisons guard the unsigned differences and the division below: an index or stamp
    // that did not grow would give a zero divisor or a huge number.
    if (m_bHaveLastGroup && nFrameIndex > m_nLastGroupIndex && nMaster > m_nLastGroupStamp) {
        // Dividing by the index distance allows for skipped groups: from index 10 at stamp 1000 to
        // index 12 at stamp 3000 the period is 1000. The average moves slowly, so an old value of
        // 900 becomes 910.
        const double dPeriod = double(nMaster - m_nLastGroupStamp) / double(nFrameIndex - m_nLastGroupIndex);
        m_dFramePeriod = m_dFramePeriod <= 0.0 ? dPeriod : 0.9 * m_dFramePeriod + 0.1 * dPeriod;
    }
    m_bHaveLastGroup = true;
    m_nLastGroupIndex = nFrameIndex;
    m_nLastGroupStamp = nMaster;
    // The first group of a run has no predecessor and so no period to judge the spread by.
    if (m_dFramePeriod <= 0.0) return;
    uint64_t nMin = vecStamps.front(), nMax = vecStamps.front();
    for (uint64_t n : vecStamps) {
        nMin = n < nMin ? n : nMin;
        nMax = n > nMax ? n : nMax;
    }
    const double dSpread = double(nMax - nMin);
    if (dSpread <= s_dSkewPeriods * m_dFramePeriod) return;
    const uint64_t nSkewed = ++m_nSkewedPairs;
    // Logs the first skewed group and then every thousandth, so that a lasting offset does not
    // flood the log.
    if (nSkewed == 1 || nSkewed % 1000 == 0) {
        QsLogUtils::PrintLog(QS_LOG_WARNING,
                             "CQsMultiEyeSourceData: frame %llu: time stamps of the pair lie %.0f apart, %.1f frame "
                             "periods: a sensor's frame counter is offset (%llu such pairs)",
                             static_cast<unsigned long long>(nFrameIndex), dSpread, dSpread / m_dFramePeriod,
                             static_cast<unsigned long long>(nSkewed));
    }
}

// Returns one frame of one device, or -1 at once when nothing is queued; it does not wait. The
// lists are tried in the order of their start, so a frame in an earlier list goes first.
int CQsMultiEyeSourceData::_GetDetectResultForHffeMode(IQsDetectResult** ppOut, IQsEvent* pWait)
{
    std::vector<CQsMultiEyeDeviceDataCallBack*> vecCallBacks;
    {
        std::lock_guard<std::mutex> lock(m_mutexCallBack);
        // A copy, so that m_mutexCallBack is not held while frames are taken and the result is
        // built.
        vecCallBacks = m_vecDetectCallBack;
    }
    if (vecCallBacks.empty()) return -1;
    size_t nStart = 0;
    if (m_eMulDevType == keMultiDevType_Static && m_eStaticScanMode == keMultiStaticScan_OneByOne) {
        // In a one-by-one scan just the newest receiver is read, which is the one of the device
        // being scanned.
        nStart = vecCallBacks.size() - 1;
    }
    std::vector<SPair> vecPairs;
    for (size_t i = nStart; i < vecCallBacks.size(); ++i) {
        if (IsSet(pWait)) return -1;
        _SQsRecvFrameInfo frame;
        if (!vecCallBacks[i]->Next(frame)) continue;
        // Next handed out a copy with references of its own, so removing the list's record leaves
        // the frame valid until its Release below.
        vecCallBacks[i]->Pop();
        vecPairs.push_back(PairOf(*vecCallBacks[i], frame));
        frame.Release();
        break;
    }
    if (vecPairs.empty()) return -1;
    // The fourth argument is fixed at 1 here, where the paired path passes m_bUseAllPointData.
    const bool bMade = CQsTessilDetectMulDevLaserResult::CreateInstance(m_pMemBlockPool, vecPairs, m_bCalcMatrix ? 1 : 0,
                                                                        1, m_eOverlayProcessType, ppOut);
    ReleasePairs(vecPairs);
    return bMade ? 0 : -1;
}

// Makes one detection per member, one device after the other on the caller's thread, without
// receivers or pipeline. The blocks are combined with the stored calibration and sorted by order.
// Types other than 0 answer -80000.
int CQsMultiEyeSourceData::QueryDetectData(unsigned int nDetectType, IQsDetectResult** ppOut, IQsEvent* pWait)
{
    (void)pWait;
    if (ppOut == nullptr) return -79993;
    if (nDetectType != 0) return -80000;
    std::vector<SPair> vecPairs;
    int nStatus = 0;
    for (const _SQsDeviceSourceInfo& info : m_vecDeviceInfo) {
        const CQsSetMember member(info.pDevice);
        if (!member.IsMember()) continue;
        SPair pair;
        nStatus = member.Detect(&pair.pBlock);
        pair.bSlave = info.pDevice == m_pMasterDevice ? 0 : 1;
        // The master's pair keeps the matrix that SPair starts with; the calibration matrix is
        // copied for the slaves alone.
        if (pair.bSlave != 0) std::memcpy(pair.matrix, info.matrix, sizeof(pair.matrix));
        pair.dYMin = info.yRange[0];
        pair.dYMax = info.yRange[1];
        pair.nOrder = info.order;
        pair.pDevice = info.pDevice;
        pair.pDevice->AddRef();
        _InsertResultPair(vecPairs, pair);
    }
    if (nStatus != 0) ReleasePairs(vecPairs);
    const bool bMade = CQsTessilDetectMulDevLaserResult::CreateInstance(
        m_pMemBlockPool, vecPairs, m_bCalcMatrix ? 1 : 0, m_bUseAllPointData ? 1 : 0, m_eOverlayProcessType, ppOut);
    ReleasePairs(vecPairs);
    return bMade ? nStatus : -1;
}

// ---- configuration ----

int CQsMultiEyeSourceData::SwitchExternTrigger(EQsMultiDevWorkMode eMode)
{
    // A set that is not synchronous runs all its devices on trigger value 1, whatever eMode asks
    // for. In a synchronous one the master follows eMode and the slaves get 2, except that the
    // high-frequency falling mode gives 10 to both. The master's value is kept, and the next start
    // uses it again.
    unsigned int nSlave = s_nTriggerExternal;
    if (m_eMulDevType != keMultiDevType_Synchronous) {
        m_nExternTriggerMode = int(s_nTriggerFree);
        nSlave = s_nTriggerFree;
    } else if (eMode == keMultiDevWork_FreeRun) {
        m_nExternTriggerMode = int(s_nTriggerFree);
    } else if (eMode == keMultiDevWork_External) {
        m_nExternTriggerMode = int(s_nTriggerExternal);
    } else if (eMode == keMultiDevWork_HighFreqFalling) {
        m_nExternTriggerMode = int(s_nTriggerHffe);
        nSlave = s_nTriggerHffe;
    }
    for (const _SQsDeviceSourceInfo& info : m_vecDeviceInfo) {
        const CQsSetMember member(info.pDevice);
        if (!member.IsMember()) continue;
        member.SetTriggerMode(info.pDevice == m_pMasterDevice ? unsigned(m_nExternTriggerMode) : nSlave);
    }
    return 0;
}

// Reads matrices, Y ranges and the master anew but keeps the orders. It can shrink the set, as a
// device that no longer qualifies is removed. Receivers hold their own copy of the matrix, so a
// running detection goes on with the old one.
void CQsMultiEyeSourceData::UpdateCalibration()
{
    _ReadCalibration(false);
}

// The caller receives a reference and has to release it. Without a master the output is null and
// the answer false.
bool CQsMultiEyeSourceData::QueryMasterDevice(IQsDevice** ppDevice)
{
    if (ppDevice == nullptr) return false;
    *ppDevice = m_pMasterDevice;
    QsSafeAddRef(*ppDevice);
    return *ppDevice != nullptr;
}

// The index counts the devices that stayed in the set, so it can differ from the position in the
// list given at creation. The caller releases the returned device.
bool CQsMultiEyeSourceData::QueryDevice(int nIndex, IQsDevice** ppDevice)
{
    if (ppDevice == nullptr || nIndex < 0 || size_t(nIndex) >= m_vecDeviceInfo.size()) return false;
    *ppDevice = m_vecDeviceInfo[size_t(nIndex)].pDevice;
    QsSafeAddRef(*ppDevice);
    return true;
}

void CQsMultiEyeSourceData::SetNotify(IQsMulDevNotify* pNotify)
{
    QsSafeRelease(&m_pNotify);
    m_pNotify = pNotify;
    QsSafeAddRef(m_pNotify);
}

// The mode needs every device of the set, so a single one that lacks the interface or the support
// makes the answer false.
bool CQsMultiEyeSourceData::IsSupportHighFrequenceFallingEdge()
{
    for (const _SQsDeviceSourceInfo& info : m_vecDeviceInfo) {
        auto* pOrdane = dynamic_cast<IQsOrdaneDevice*>(info.pDevice);
        if (pOrdane == nullptr || !pOrdane->IsSupportHighFrequenceFallingEdge()) return false;
    }
    return true;
}

// ---- the master's own operations ----

int CQsMultiEyeSourceData::SetLaserThres(unsigned int nThreshold)
{
    // Valid thresholds are 0 to 255; a larger one is refused before the device is asked.
    if (nThreshold > 255) return -79960;
    const CQsSetMember master(m_pMasterDevice);
    return master.IsMember() ? master.SetLaserThres(nThreshold) : -79993;
}

// The answer 0 can mean a threshold of 0, a missing master or a failed read; the caller cannot
// tell them apart.
int CQsMultiEyeSourceData::GetLaserThres()
{
    const CQsSetMember master(m_pMasterDevice);
    unsigned int n = 0;
    if (!master.IsMember() || master.GetLaserThres(n) != 0) return 0;
    return int(n);
}

// Without a master res keeps the caller's values, and the answer is still 0.
int CQsMultiEyeSourceData::GetResolution(SQsVideoResolution& res)
{
    if (m_pMasterDevice != nullptr) m_pMasterDevice->GetResolution(res);
    return 0;
}

// Answers for the master alone; slaves that are running do not count.
bool CQsMultiEyeSourceData::IsAutoDetecting()
{
    return CQsSetMember(m_pMasterDevice).IsAutoDetecting();
}

int CQsMultiEyeSourceData::GetRefrenceLine(SQsReferenceLaserLine& line)
{
    if (m_pMasterDevice == nullptr) return -79993;
    unsigned int nSize = 0;
    // The first call passes no buffer and asks for the size. nSize starts at 0, so a device that
    // reports nothing fails the size test below.
    m_pMasterDevice->ReadData(IQsDevice::QS_OP_DATA_1, nullptr, 0, &nSize);
    if (nSize < 105) return -1;
    std::vector<unsigned char> vecArea(nSize);
    if (m_pMasterDevice->ReadData(IQsDevice::QS_OP_DATA_1, vecArea.data(), nSize, &nSize) != 0) return -1;
    return CQsTessilDetectLaserParam::UnpackReferenceLine(vecArea.data(), nSize, line) ? 0 : -1;
}

// Takes one detection of the master, fits the reference line from the regions on both sides and
// stores it in the device, where GetRefrenceLine reads it back. Each side needs at least one
// region.
int CQsMultiEyeSourceData::SetLaserStandard(int nValue, const std::list<SQsDxROIRect>& lstLeft,
                                            const std::list<SQsDxROIRect>& lstRight)
{
    const CQsSetMember master(m_pMasterDevice);
    if (!master.IsMember()) return -79993;
    CQsAutoRelease<IQsTessilResultBlock> spBlock;
    const int nRet = master.Detect(spBlock.Receive());
    if (nRet != 0) return nRet;
    CQsAutoRelease<IQsDetectLaserResult> spResult;
    if (!CQsDetectLaserLineResult::CreateInstance(true, spBlock.Get(), spResult.Receive())) return -79986;
    if (lstLeft.empty() || lstRight.empty()) return -79986;
    // Copied into vectors because the fitting takes plain arrays with a count.
    const std::vector<SQsDxROIRect> vecLeft(lstLeft.begin(), lstLeft.end());
    const std::vector<SQsDxROIRect> vecRight(lstRight.begin(), lstRight.end());
    SQsReferenceLaserLine line{};
    if (!QsTessilInnerUtils::GetRefenceLaserLine3DPoints(spResult.Get(), vecLeft.data(), int(vecLeft.size()),
                                                         vecRight.data(), int(vecRight.size()), double(nValue), line)) {
        return -79986;
    }
    unsigned char arr[CQsTessilDetectLaserParam::s_nRefLineArea];
    CQsTessilDetectLaserParam::PackReferenceLine(line, arr);
    return m_pMasterDevice->WriteData(IQsDevice::QS_OP_DATA_1, arr, sizeof(arr));
}

// Overwrites the area that SetLaserStandard writes, at the same size, with the cleared form of the
// record.
int CQsMultiEyeSourceData::ClearLaserStandard()
{
    if (m_pMasterDevice == nullptr) return -79993;
    unsigned char arr[CQsTessilDetectLaserParam::s_nRefLineArea];
    CQsTessilDetectLaserParam::PackClearedReferenceLine(arr);
    return m_pMasterDevice->WriteData(IQsDevice::QS_OP_DATA_1, arr, sizeof(arr));
}

int CQsMultiEyeSourceData::QuerySurface(IQsSurfaceCollection** ppOut, IQsEvent* pWait)
{
    (void)pWait;
    // The cast of a null master gives null as well, so the test below covers both a missing master
    // and one without this interface.
    auto* pEye = dynamic_cast<IQsEyeDevice*>(m_pMasterDevice);
    if (ppOut == nullptr || pEye == nullptr) return -79993;
    CQsAutoRelease<IQsSurface> spLeft, spRight;
    // Waits up to s_nImageWaitMs for the images; pWait cannot shorten that.
    const int nRet = pEye->GetImage(spLeft.Receive(), spRight.Receive(), int(s_nImageWaitMs));
    if (nRet != 0) return nRet;
    if (!QsCreateSurfaceCollection(ppOut) || *ppOut == nullptr) return -79959;
    (*ppOut)->SetSurface(0, spLeft.Get());
    (*ppOut)->SetSurface(1, spRight.Get());
    return 0;
}

// Captures pictures from the master alone, through a receiver outside the detection list, so the
// pairing never sees these frames. A master that is already detecting is refused.
int CQsMultiEyeSourceData::BeginCapture()
{
    const CQsSetMember master(m_pMasterDevice);
    if (!master.IsMember()) return -79993;
    if (master.IsAutoDetecting()) return -79971;
    m_bSavedTransPic = master.IsEnableTransPicMode();
    m_bTransPicSaved = true;
    m_pMasterDevice->LockDevice();
    // The picture transfer has to be on for surfaces to arrive; EndCapture puts the saved mode
    // back.
    master.EnableTransPicMode(true);
    delete m_pCaptureCallBack;
    m_pCaptureCallBack = _MakeCallBack(false, m_masterInfo);
    master.BeginGetAutoDetect(m_pCaptureCallBack, nullptr);
    m_pMasterDevice->UnLockDevice();
    return 0;
}

// Takes the oldest captured frame without waiting; -79959 also means that none has arrived yet, so
// the caller has to ask again. Surface 0 of the collection is pSurface1 and surface 1 is
// pSurface2.
int CQsMultiEyeSourceData::GetCaptureSurface(IQsSurfaceCollection** ppOut, IQsEvent* pWait)
{
    (void)pWait;
    if (ppOut == nullptr || m_pCaptureCallBack == nullptr) return -79959;
    _SQsRecvFrameInfo frame;
    if (!m_pCaptureCallBack->Next(frame)) return -79959;
    m_pCaptureCallBack->Pop();
    int nRet = -79959;
    if (QsCreateSurfaceCollection(ppOut) && *ppOut != nullptr) {
        (*ppOut)->SetSurface(0, frame.pSurface1);
        (*ppOut)->SetSurface(1, frame.pSurface2);
        nRet = 0;
    }
    frame.Release();
    return nRet;
}

int CQsMultiEyeSourceData::EndCapture()
{
    const CQsSetMember master(m_pMasterDevice);
    if (!master.IsMember()) return -79993;
    const int nRet = master.EndGetAutoDetect();
    if (m_bTransPicSaved) {
        master.EnableTransPicMode(m_bSavedTransPic);
        m_bTransPicSaved = false;
    }
    // A master that did not stop may still call the receiver, so it is kept; the destructor
    // detaches it before deleting it.
    if (nRet == 0) {
        delete m_pCaptureCallBack;
        m_pCaptureCallBack = nullptr;
    }
    return nRet;
}
