/*
 * Runs detection on one laser device and hands its blocks to the caller's callback. In callback
 * mode the device delivers blocks to OnOutputResultBlock itself; otherwise a worker thread fetches
 * them and calls the same method. Detect and surface runs share _StartCapture and _StopCapture,
 * which save and restore the device's picture mode around a run. m_mutex is held through a
 * delivery, so the callback, the last block and the frame counters stay consistent while it runs.
 * If a test factory supplies them, a notify object gets frame statistics and a debug profile can
 * have empty frames dumped to files.
 */
#include "capture/QsTessilDataCapture.h"

#include "core/QsSafeFile.h"

#include <cstdio>
#include <new>
#include <string>
#include <unistd.h>
#include <vector>

#include "QsGlobalSetting.h"
#include "QsLogUtils.h"
#include "QsUtils.h"
#include "capture/QsDetectLaserLineResult.h"
#include "detect/QsTessilInfraredMarkResult.h"
#include "core/QsTextUtils.h"
#include "core/QsTimeouts.h"
#include "services/QsTestFactory.h"

namespace {

IQsTestFactory* GlobalTestFactory()
{
    return static_cast<IQsTestFactory*>(QsGlobalSetting::GetSetting()->pTestFactory);
}

} // namespace

bool CQsTessilDataCapture::CreateInstance(IQsDevice* pDevice, IQsDataCapture** ppCapture)
{
    if (pDevice == nullptr || ppCapture == nullptr) return false;
    *ppCapture = nullptr;
    CQsTessilDataCapture* pCapture = new (std::nothrow) CQsTessilDataCapture;
    if (pCapture == nullptr) return false;
    IQsTessilDevice* pLaser = dynamic_cast<IQsTessilDevice*>(pDevice);
    // The half-built capture is released while m_pIDevice is still null, so its destructor stops
    // nothing on the device.
    if (pLaser == nullptr) {
        pCapture->Release();
        return false;
    }
    pLaser->AddRef();
    pCapture->m_pIDevice = pLaser;
    IQsTestFactory* pFactory = GlobalTestFactory();
    if (pFactory != nullptr) pFactory->QueryNofity(&pCapture->m_pINotify);
    *ppCapture = pCapture;
    return true;
}

CQsTessilDataCapture::~CQsTessilDataCapture()
{
    // The device holds this capture's data callback without a reference while
    // a run it started is on: end that run whatever the teardown switch says,
    // or the device would call into a freed object.
    if (m_pIDevice != nullptr && (QsGlobalSetting::GetSetting()->bStopStreamOnOpen != 0 || m_pICallBack != nullptr)) {
        _StopCapture();
    }
    // The worker uses the run event, the device and the callback, so it is waited for before they
    // are released. Its loop looks at the stop event only between runs, which is why the run is
    // ended first.
    if (m_pIThread != nullptr) {
        m_pIThread->Stop();
        m_pIThread->WaitForEnd(QsGetTimeouts().nWorkerStopMs.load());
    }
    QsSafeRelease(&m_pIThread);
    QsSafeRelease(&m_pIRunEvent);
    QsSafeRelease(&m_pICallBack);
    QsSafeRelease(&m_pIDevice);
    QsSafeRelease(&m_pINotify);
    QsSafeRelease(&m_pILastBlock);
}

IQsDebugProfile* CQsTessilDataCapture::_DebugProfile()
{
    IQsTestFactory* pFactory = GlobalTestFactory();
    IQsDebugProfile* pProfile = nullptr;
    if (pFactory != nullptr) pFactory->QueryDebugProfile(&pProfile);
    return pProfile;
}

int CQsTessilDataCapture::RequestSurface(IQsSurfaceCollection** ppSurfaces)
{
    if (ppSurfaces == nullptr || m_pIDevice == nullptr) return -79993;
    IQsSurface* pLeft = nullptr;
    IQsSurface* pRight = nullptr;
    bool bMade = false;
    // Both images and the collection are needed; whichever is missing, the result is -79959. The
    // collection is created last, so a failed fetch leaves *ppSurfaces untouched.
    if (m_pIDevice->GetImage(&pLeft, &pRight, 5000) == 0 && pLeft != nullptr && pRight != nullptr &&
        QsCreateSurfaceCollection(ppSurfaces) && *ppSurfaces != nullptr) {
        (*ppSurfaces)->SetSurface(0, pLeft);
        (*ppSurfaces)->SetSurface(1, pRight);
        bMade = true;
    }
    QsSafeRelease(&pLeft);
    QsSafeRelease(&pRight);
    return bMade ? 0 : -79959;
}

int CQsTessilDataCapture::RequestData(unsigned int nCode, IQsDetectResult** ppResult)
{
    if (m_pIDevice == nullptr || ppResult == nullptr) return -79993;
    // The device type decides which codes are served: an Ordane device takes 0 and the infrared
    // mark code, a Tessil device only 0. Other combinations give -80000 before any detection
    // starts.
    const int nType = m_pIDevice->GetDeviceType();
    IQsTessilResultBlock* pLaserBlock = nullptr;
    int nRet = 0;
    if (nType == QS_DEVICE_ORDANE) {
        if (nCode != 0 && nCode != QS_DETECT_CODE_INFRARED_MARK) return -80000;
        IQsOrdaneDevice* pOrdane = dynamic_cast<IQsOrdaneDevice*>(m_pIDevice);
        if (pOrdane == nullptr) return -80000;
        IQsDataBlock* pBlock = nullptr;
        nRet = pOrdane->Detect(nCode, &pBlock);
        if (nCode == QS_DETECT_CODE_INFRARED_MARK) return _WrapMarkBlock(nRet, pBlock, ppResult);
        if (nRet == 0 && pBlock != nullptr) {
            pLaserBlock = dynamic_cast<IQsTessilResultBlock*>(pBlock);
            // The cast adds no reference. pLaserBlock needs its own, since pBlock is released just
            // below and pLaserBlock at the end of the method.
            QsSafeAddRef(pLaserBlock);
        }
        QsSafeRelease(&pBlock);
    } else if (nType == QS_DEVICE_TESSIL) {
        if (nCode != 0) return -80000;
        nRet = m_pIDevice->Detect(&pLaserBlock);
    } else {
        return -80000;
    }
    if (nRet == 0 && pLaserBlock != nullptr) {
        IQsDetectLaserResult* pResult = nullptr;
        if (CQsDetectLaserLineResult::CreateInstance(true, pLaserBlock, &pResult)) *ppResult = pResult;
    }
    QsSafeRelease(&pLaserBlock);
    return nRet;
}

// Takes over the caller's reference on pBlock and releases it on every path, also after a failed
// detection or for a block of another type.
int CQsTessilDataCapture::_WrapMarkBlock(int nRet, IQsDataBlock* pBlock, IQsDetectResult** ppResult)
{
    auto* pMarks = dynamic_cast<IQsXilinxInfraredMarkDataBlock*>(pBlock);
    IQsDetectInfraredMarkResult* pResult = nullptr;
    if (nRet == 0 && pMarks != nullptr && CQsPubDetectInfraredMarkResult::CreateInstance(pMarks, &pResult)) {
        *ppResult = pResult;
    }
    QsSafeRelease(&pBlock);
    return nRet;
}

int CQsTessilDataCapture::StartDetect(unsigned int nCode, IQsDataCaptureCallBack* pCallBack, IQsSignal** ppSignal)
{
    return _StartCapture(nCode, false, pCallBack, ppSignal);
}

int CQsTessilDataCapture::StopDetect()
{
    return _StopCapture();
}

int CQsTessilDataCapture::StartCapture(IQsDataCaptureCallBack* pCallBack)
{
    return _StartCapture(QS_DETECT_CODE_IMAGES, true, pCallBack, nullptr);
}

int CQsTessilDataCapture::StopCapture()
{
    return _StopCapture();
}

bool CQsTessilDataCapture::_IsOnDeliveryThread()
{
    // A delivery holds m_mutex while the tool's callback runs: a start or stop
    // from inside it must not wait for that delivery.
    if (m_pIThread != nullptr && m_pIThread->IsCurrentThread()) return true;
    return m_pIDevice != nullptr && m_pIDevice->IsOnDeviceWorker();
}

int CQsTessilDataCapture::_StartCapture(unsigned int nCode, bool bSurfaceMode, IQsDataCaptureCallBack* pCallBack,
                                        IQsSignal** ppSignal)
{
    if (_IsOnDeliveryThread()) return -79971;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // A block kept from the previous run must not be dumped as the predecessor of an empty
        // frame in the new one.
        QsSafeRelease(&m_pILastBlock);
        m_bLastEmpty = 0;
    }
    if (m_pIDevice == nullptr || pCallBack == nullptr) return -79993;
    // A start during a run is refused before the callback and the saved picture mode of that run
    // are overwritten.
    if (m_pIDevice->IsAutoDetecting()) {
        QsLogUtils::PrintLog(QS_LOG_INFO, "Can Not Restart Capture");
        return -79971;
    }
    if (!m_pIDevice->IsCallBackMode()) {
        // The event is created before the thread because _OnCaptureLoop waits on it without a null
        // test. Both are kept for later runs, and the thread idles until the event is set.
        if (m_pIRunEvent == nullptr && !QsKernel::QsCreateEvent(true, false, &m_pIRunEvent)) return -79950;
        if (m_pIThread == nullptr) {
            if (!QsKernel::QsCreateThread(&m_pIThread, 0xFFFFFFFFu)) return -79950;
            m_pIThread->SetThreadProc([this](void* pUser, IQsEvent* pStop) { return _OnCaptureLoop(pUser, pStop); },
                                      "CQsTessilDataCapture::_OnCaptureLoop");
            m_pIThread->Start(nullptr);
        }
    }
    {
        // What a delivery reads must be in place before BeginGetAutoDetect, since in callback mode
        // blocks can come as soon as the device runs.
        std::lock_guard<std::mutex> lock(m_mutex);
        pCallBack->AddRef();
        QsSafeRelease(&m_pICallBack);
        m_pICallBack = pCallBack;
        m_bSurfaceMode = bSurfaceMode ? 1 : 0;
        m_bOldTransPic = m_pIDevice->IsEnableTransPicMode();
        m_bTransPicChanged = 1;
        // -1 means no frame seen yet, so the first index of a run is not reported as a gap.
        m_nNextFrameIndex = -1;
        m_nRateFrameCount = 0;
        m_nLostFrameCount = 0;
    }
    if (m_pINotify != nullptr) {
        m_pINotify->OnStatisticValue(m_pIDevice, 0.0);
        m_pINotify->OnStatisticPair(m_pIDevice, 0.0, 0.0);
        m_pINotify->OnFrameRate(m_pIDevice, 0.0);
        m_pINotify->OnLostFrameCount(m_pIDevice, 0);
    }
    m_pIDevice->PreAutoDetect();
    m_pIDevice->LockDevice();
    IQsDebugProfile* pProfile = _DebugProfile();
    // Pictures are switched on for a surface run, when the device already had them on, or when the
    // debug profile asks for them.
    const bool bTransPic = bSurfaceMode || m_bOldTransPic != 0 || (pProfile != nullptr && pProfile->IsEnableTransPic());
    m_pIDevice->EnableTransPicMode(bTransPic ? 1 : 0);
    // m_mutex is not held here: the device gets this object as its data callback, and
    // OnOutputResultBlock locks the same mutex.
    const int nRet = m_pIDevice->BeginGetAutoDetect(nCode, static_cast<IQsEyeDeviceDataCallBack*>(this), ppSignal);
    m_pIDevice->UnLockDevice();
    // Set only after the device has begun, so that this start does not send the worker for blocks
    // before there is a run.
    if (!m_pIDevice->IsCallBackMode() && nRet == 0 && m_pIRunEvent != nullptr) m_pIRunEvent->SetEvent();
    if (nRet != 0) {
        m_pIDevice->EnableTransPicMode(m_bOldTransPic);
        std::lock_guard<std::mutex> lock(m_mutex);
        // A failed start leaves no callback behind; the destructor takes a callback still held as
        // the sign of a run to end.
        QsSafeRelease(&m_pICallBack);
    }
    return nRet;
}

int CQsTessilDataCapture::_StopCapture()
{
    if (_IsOnDeliveryThread()) return -79971;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        QsSafeRelease(&m_pILastBlock);
        m_bLastEmpty = 0;
    }
    if (m_pIDevice == nullptr) return -79993;
    if (!m_pIDevice->IsCallBackMode()) {
        if (m_pIRunEvent == nullptr) {
            if (m_bTransPicChanged.exchange(0) != 0) m_pIDevice->EnableTransPicMode(m_bOldTransPic);
            return 0;
        }
        m_pIRunEvent->ResetEvent();
        // The worker turns idle only after its fetch loop, so this can last for a whole block
        // fetch and a delivery. m_mutex must be free meanwhile, because that delivery needs it to
        // finish.
        while (m_eThreadStatus.load() == QS_THREAD_RUNNING)
            QsSleep(1);
    }
    const int nRet = m_pIDevice->EndGetAutoDetect();
    // The exchange lets the restore happen once per start: a second stop does not put the saved
    // mode back over a later setting.
    if (m_bTransPicChanged.exchange(0) != 0) m_pIDevice->EnableTransPicMode(m_bOldTransPic);
    // If the device did not end its run it may still deliver, so the callback is kept, and the
    // destructor then tries the stop again.
    if (nRet == 0) {
        std::lock_guard<std::mutex> lock(m_mutex);
        QsSafeRelease(&m_pICallBack);
    }
    return nRet;
}

unsigned int CQsTessilDataCapture::_OnCaptureLoop(void* pUser, IQsEvent* pStop)
{
    (void)pUser;
    bool bFetching = false;
    for (;;) {
        if (pStop != nullptr && pStop->WaitEvent(1)) return 0;
        if (m_pIRunEvent->WaitEvent(1)) {
            if (!bFetching) {
                m_eThreadStatus.store(QS_THREAD_RUNNING);
                bFetching = true;
                {
                    std::lock_guard<std::mutex> lock(m_mutex);
                    m_nNextFrameIndex = -1;
                    m_nLostFrameCount = 0;
                    m_nRateFrameCount = 0;
                }
                if (m_pINotify != nullptr) {
                    m_pINotify->OnFrameRate(m_pIDevice, 0.0);
                    m_pINotify->OnLostFrameCount(m_pIDevice, 0);
                }
            }
            while (m_pIRunEvent->WaitEvent(0)) {
                IQsTessilResultBlock* pBlock = nullptr;
                if (m_pIDevice->GetAutoDetectBlock(&pBlock, 500) == 0 && pBlock != nullptr) {
                    OnOutputResultBlock(pBlock);
                }
                QsSafeRelease(&pBlock);
            }
        } else if (bFetching) {
            m_eThreadStatus.store(QS_THREAD_IDLE);
            bFetching = false;
        }
    }
}

void CQsTessilDataCapture::OnOutputResultBlock(IQsDataBlock* pBlock)
{
    if (pBlock == nullptr) return;
    // Held to the end of the method, callback included, so that a stop cannot release the callback
    // in the middle of a delivery.
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_bSurfaceMode != 0) {
        IQsBaseDataBlock* pBase = dynamic_cast<IQsBaseDataBlock*>(pBlock);
        if (pBase == nullptr) return;
        IQsSurface* pLeft = nullptr;
        IQsSurface* pRight = nullptr;
        IQsSurface* pColor = nullptr;
        pBase->QuerySurface(&pLeft, &pRight);
        pBase->QueryColorSurface(&pColor);
        IQsSurfaceCollection* pCollection = nullptr;
        if (QsCreateSurfaceCollection(&pCollection) && pCollection != nullptr) {
            pCollection->SetSurface(0, pLeft);
            pCollection->SetSurface(1, pRight);
            pCollection->SetSurface(2, pColor);
            SQsOutputFrameProps props{};
            props.nFrameIndex = static_cast<int64_t>(pBase->GetFrameIndex());
            props.nTimeStamp = static_cast<int64_t>(pBase->GetTimeStamp());
            if (m_pICallBack != nullptr) m_pICallBack->OnCaptureSurface(m_pIDevice, pCollection, props);
        }
        QsSafeRelease(&pCollection);
        QsSafeRelease(&pLeft);
        QsSafeRelease(&pRight);
        QsSafeRelease(&pColor);
        return;
    }
    IQsTessilResultBlock* pLaser = dynamic_cast<IQsTessilResultBlock*>(pBlock);
    // Blocks that are not laser blocks, and every block when the callback wants the original ones,
    // go out raw. They skip the result object, the empty-frame check and the statistics.
    if (m_pICallBack != nullptr && (pLaser == nullptr || m_pICallBack->NeedOriBlockInfo())) {
        m_pICallBack->OnOutputUnknownData(m_pIDevice, pBlock);
        return;
    }
    if (pLaser == nullptr) return;
    IQsDetectLaserResult* pResult = nullptr;
    if (!CQsDetectLaserLineResult::CreateInstance(true, pLaser, &pResult)) return;
    if (m_pICallBack != nullptr) m_pICallBack->OnCaptureResultData(m_pIDevice, pResult);
    IQsDebugProfile* pProfile = _DebugProfile();
    if (pProfile != nullptr && pProfile->IsCheckLaserDataEmpty()) _CheckEmptyFrame(pLaser);
    if (m_pINotify != nullptr) _NotifyFrame(pLaser, pResult);
    QsSafeRelease(&pResult);
}

void CQsTessilDataCapture::_CheckEmptyFrame(IQsTessilResultBlock* pBlock)
{
    const bool bEmpty = pBlock->GetOriPointCount() == 0;
    if (m_pILastBlock != nullptr && (bEmpty || m_bLastEmpty != 0)) {
        QsLogUtils::PrintLog(QS_LOG_ERROR, "Laser 3DPointCount == 0: FrameIdx %u, TimeStamp %u\r\n",
                             pBlock->GetOriFrameIndex(), pBlock->GetOriTimeStamp());
        if (bEmpty) {
            // The last block with points is saved first and the empty one after it, both under the
            // same group number.
            const std::string strName = _GetErrorFileName(static_cast<int>(m_nErrGroup));
            if (!strName.empty()) m_pILastBlock->SaveData(strName.c_str(), 500.0, nullptr);
            QsSafeRelease(&m_pILastBlock);
        }
        const std::string strName = _GetErrorFileName(static_cast<int>(m_nErrGroup));
        if (!strName.empty()) pBlock->SaveData(strName.c_str(), 500.0, nullptr);
        m_bLastEmpty = bEmpty ? 1 : 0;
        if (!bEmpty) ++m_nErrGroup;
    }
    if (!bEmpty) {
        // Kept in case the next frame is empty; the added reference keeps the block alive after
        // the delivery ends.
        pBlock->AddRef();
        QsSafeRelease(&m_pILastBlock);
        m_pILastBlock = pBlock;
    }
}

void CQsTessilDataCapture::_NotifyFrame(IQsTessilResultBlock* pBlock, IQsDetectResult* pResult)
{
    m_pINotify->OnResultData(m_pIDevice, pResult);
    const std::vector<IQsTessilResultBlock*> vecBlock{pBlock};
    if (!pBlock->IsValidFrameIndex()) {
        QsLogUtils::PrintLog(QS_LOG_INFO, "Invalid FrameIndex (Compare Left Right Error)");
        m_pINotify->OnErrorBlocks(m_pIDevice, vecBlock);
    }
    const int64_t nFrameIndex = static_cast<int64_t>(pBlock->GetFrameIndex());
    if (m_nNextFrameIndex != -1 && m_nNextFrameIndex != nFrameIndex) {
        QsLogUtils::PrintLog(QS_LOG_INFO, "Current Index %u (Ori TimeStamp %u FrameIndex %u) Need Index %u",
                             static_cast<unsigned int>(nFrameIndex), pBlock->GetOriTimeStamp(),
                             pBlock->GetOriFrameIndex(), static_cast<unsigned int>(m_nNextFrameIndex));
        // Only forward jumps count as lost: index 14 where 11 was due adds 3 (11, 12 and 13).
        // Index 5 where 15 was due adds none but is still reported, and the next one due is 6.
        if (nFrameIndex > m_nNextFrameIndex)
            m_nLostFrameCount += static_cast<uint64_t>(nFrameIndex - m_nNextFrameIndex);
        m_pINotify->OnLostFrameCount(m_pIDevice, m_nLostFrameCount);
        m_pINotify->OnErrorBlocks(m_pIDevice, vecBlock);
    }
    m_nNextFrameIndex = nFrameIndex + 1;
    ++m_nRateFrameCount;
    const uint64_t nTimeStamp = pBlock->GetTimeStamp();
    // Time stamps are in microseconds. A rate goes out once more than a second has passed since
    // the last one: 500 frames in 1.25 s give 400.
    const double dSeconds = static_cast<double>(nTimeStamp - m_nLastRateTimeStamp) * 1e-6;
    if (dSeconds > 1.0) {
        m_pINotify->OnFrameRate(m_pIDevice, static_cast<double>(m_nRateFrameCount) / dSeconds);
        m_nLastRateTimeStamp = nTimeStamp;
        m_nRateFrameCount = 0;
    }
}

std::string CQsTessilDataCapture::_GetErrorFileName(int nGroup)
{
    // An unknown working folder is never taken for the root, and a link in the folder's place is not followed.
    const std::string strCwd = CQsSafeFile::WorkingFolder();
    const std::string strFolder = strCwd + "/ErrData";
    // The empty name makes the callers skip the dump, and no file number is used up.
    if (strCwd.empty() || !CQsSafeFile::MakeFolder(strFolder)) {
        QsLogUtils::PrintLog(QS_LOG_WARNING, "Empty frame not dumped: no usable folder ErrData in the working folder");
        return std::string();
    }
    // The file number runs on across groups, so successive dumps get different names:
    // ErrData_Group2_7.dat can be followed by ErrData_Group3_8.dat.
    const std::string strName =
        strFolder + "/ErrData_Group" + std::to_string(nGroup) + "_" + std::to_string(m_nErrFileIndex) + ".dat";
    ++m_nErrFileIndex;
    return strName;
}
