/*
 * Finds or makes the capture object of a device or data source and passes the request on to it.
 * The public operations test their pointers, ask _QueryCapture for a referenced capture and return
 * its status. One mutex guards the map of captures and another the list of stop signals; no method
 * here holds both at once, and neither is held while a capture carries out a request. StartDetect
 * of a device feeds the signal list, and QueryProcSignal later takes the finished entries out.
 */
#include "capture/QsDataCaptureEngine.h"

#include "capture/QsBivaneDataCapture.h"
#include "capture/QsCorvaneEyeDataCapture.h"

#include "QsCallLog.h"
#include "capture/QsSourceDataCapture.h"
#include "capture/QsTessilDataCapture.h"

bool QsCreateCaptureEngine(IQsDataCaptureEngine** ppEngine)
{
    QsCallLog::Record("QsCreateCaptureEngine");
    return CQsDataCaptureEngine::CreateInstance(ppEngine);
}

bool CQsDataCaptureEngine::CreateInstance(IQsDataCaptureEngine** ppEngine)
{
    if (ppEngine == nullptr) return false;
    *ppEngine = new CQsDataCaptureEngine;
    return true;
}

CQsDataCaptureEngine::~CQsDataCaptureEngine()
{
    QsCallLog::Record("~CaptureEngine");
    // The map is emptied under the lock but its captures are released after it, because a
    // capture's destructor may wait for a worker.
    std::map<IQsUnknown*, IQsDataCapture*> mapCapture;
    {
        std::lock_guard<std::mutex> lock(m_mutexCapture);
        mapCapture.swap(m_mapCapture);
    }
    for (auto& entry : mapCapture)
        QsSafeRelease(&entry.second);
    std::list<SQsWaitSignalInfo> lst;
    {
        std::lock_guard<std::mutex> lock(m_mutexSignal);
        lst.swap(m_lstWaitSignal);
    }
    // Entries still listed carry the list's own two references. Those that QueryProcSignal handed
    // out have left the list and belong to the receiver, so they are not released twice.
    for (SQsWaitSignalInfo& info : lst) {
        QsSafeRelease(&info.pSignal);
        QsSafeRelease(&info.pDevice);
    }
}

// Looks the source up first, then chooses the capture class by device type, then tries the source
// as a data source. True means *ppCapture holds a capture that the caller must release.
bool CQsDataCaptureEngine::_QueryCapture(IQsUnknown* pSource, IQsDataCapture** ppCapture, bool bMake)
{
    if (pSource == nullptr || ppCapture == nullptr) return false;
    *ppCapture = nullptr;
    // Held through lookup and creation, so two threads asking for the same new source cannot make
    // two captures for it.
    std::lock_guard<std::mutex> lock(m_mutexCapture);
    auto it = m_mapCapture.find(pSource);
    if (it != m_mapCapture.end()) {
        // The caller's reference is taken under the lock, so a RemoveCacheSource right afterwards
        // cannot destroy the capture while the caller uses it.
        QsSafeAddRef(it->second);
        *ppCapture = it->second;
        // A null entry marks an earlier failed creation, so the source is found but the lookup
        // still returns false.
        return *ppCapture != nullptr;
    }
    if (!bMake) return false;
    IQsDataCapture* pCapture = nullptr;
    bool bKnown = false;
    if (IQsDevice* pDevice = dynamic_cast<IQsDevice*>(pSource)) {
        const int nType = pDevice->GetDeviceType();
        if (nType == QS_DEVICE_TESSIL || nType == QS_DEVICE_ORDANE) {
            bKnown = true;
            CQsTessilDataCapture::CreateInstance(pDevice, &pCapture);
        }
        if (nType == QS_DEVICE_BIVANE) {
            bKnown = true;
            CQsBivaneDataCapture::CreateInstance(pDevice, &pCapture);
        }
        if (nType == QS_DEVICE_CAMERA) {
            bKnown = true;
            CQsCorvaneEyeDataCapture::CreateInstance(pDevice, &pCapture);
        }
    }
    // Reached by sources that are no device, and also by a device of another type or one whose
    // creation failed; such a device gets a second chance if it is a data source too.
    if (pCapture == nullptr) {
        if (IQsDataSource* pDataSource = dynamic_cast<IQsDataSource*>(pSource)) {
            bKnown = true;
            CQsSourceDataCapture::CreateInstance(pDataSource, &pCapture);
        }
    }
    // A source of no known kind leaves no entry, so a later lookup examines it afresh, unlike a
    // failed creation.
    if (!bKnown) return false;
    // The map keeps the reference that came from CreateInstance; the caller gets a second one
    // below. After a failure this stores null.
    m_mapCapture[pSource] = pCapture;
    QsSafeAddRef(pCapture);
    *ppCapture = pCapture;
    return pCapture != nullptr;
}

size_t CQsDataCaptureEngine::GetCaptureCount()
{
    std::lock_guard<std::mutex> lock(m_mutexCapture);
    return m_mapCapture.size();
}

int CQsDataCaptureEngine::StartCapture(IQsDevice* pDevice, IQsDataCaptureCallBack* pCallBack)
{
    if (pDevice == nullptr || pCallBack == nullptr) return -79993;
    CQsAutoRelease<IQsDataCapture> capture;
    // The reference in the auto-release object keeps the capture alive during the call, even if
    // another thread removes it from the map.
    if (!_QueryCapture(_Key(pDevice), capture.Receive(), true)) return 0;
    return capture->StartCapture(pCallBack);
}

int CQsDataCaptureEngine::StopCapture(IQsDevice* pDevice)
{
    if (pDevice == nullptr) return -79993;
    CQsAutoRelease<IQsDataCapture> capture;
    // A stop passes false for bMake: with no capture object nothing can be running, so there is no
    // reason to make one.
    if (!_QueryCapture(_Key(pDevice), capture.Receive(), false)) return 0;
    return capture->StopCapture();
}

int CQsDataCaptureEngine::StartDetect(IQsDevice* pDevice, unsigned int nCode, IQsDataCaptureCallBack* pCallBack,
                                      IQsSignal** ppSignal)
{
    if (pDevice == nullptr || pCallBack == nullptr) return -79993;
    CQsAutoRelease<IQsDataCapture> capture;
    if (!_QueryCapture(_Key(pDevice), capture.Receive(), true)) return 0;
    // The signal is received in a local even when the caller passes no ppSignal, so that it can be
    // listed either way.
    IQsSignal* pSignal = nullptr;
    const int nRet = capture->StartDetect(nCode, pCallBack, &pSignal);
    // A signal handed back is listed whatever the status: it fires or closes later.
    if (pSignal != nullptr) AddWaitSignal(pDevice, pSignal);
    // Up to three references are in play: the capture's, dropped below, the list's own, and this
    // one for the caller. Without a signal the caller receives null.
    if (ppSignal != nullptr) {
        QsSafeAddRef(pSignal);
        *ppSignal = pSignal;
    }
    QsSafeRelease(&pSignal);
    return nRet;
}

int CQsDataCaptureEngine::StartDetect(IQsDataSource* pSource, unsigned int nCode, IQsDataCaptureCallBack* pCallBack,
                                      IQsSignal** ppSignal)
{
    if (pSource == nullptr || pCallBack == nullptr) return -79993;
    CQsAutoRelease<IQsDataCapture> capture;
    if (!_QueryCapture(_Key(pSource), capture.Receive(), true)) return 0;
    return capture->StartDetect(nCode, pCallBack, ppSignal);
}

int CQsDataCaptureEngine::StopDetect(IQsDevice* pDevice)
{
    if (pDevice == nullptr) return -79993;
    CQsAutoRelease<IQsDataCapture> capture;
    if (!_QueryCapture(_Key(pDevice), capture.Receive(), false)) return 0;
    return capture->StopDetect();
}

int CQsDataCaptureEngine::StopDetect(IQsDataSource* pSource)
{
    if (pSource == nullptr) return -79993;
    CQsAutoRelease<IQsDataCapture> capture;
    if (!_QueryCapture(_Key(pSource), capture.Receive(), false)) return 0;
    return capture->StopDetect();
}

int CQsDataCaptureEngine::RequestSurface(IQsDevice* pDevice, IQsSurfaceCollection** ppSurfaces)
{
    if (pDevice == nullptr || ppSurfaces == nullptr) return -79993;
    CQsAutoRelease<IQsDataCapture> capture;
    // A single request also makes the capture on first use, and it then stays in the map for later
    // requests and starts.
    if (!_QueryCapture(_Key(pDevice), capture.Receive(), true)) return 0;
    return capture->RequestSurface(ppSurfaces);
}

int CQsDataCaptureEngine::RequestSurface(IQsDataSource* pSource, IQsSurfaceCollection** ppSurfaces)
{
    if (pSource == nullptr || ppSurfaces == nullptr) return -79993;
    CQsAutoRelease<IQsDataCapture> capture;
    if (!_QueryCapture(_Key(pSource), capture.Receive(), true)) return 0;
    return capture->RequestSurface(ppSurfaces);
}

int CQsDataCaptureEngine::RequestData(IQsDevice* pDevice, unsigned int nCode, IQsDetectResult** ppResult)
{
    if (pDevice == nullptr || ppResult == nullptr) return -79993;
    CQsAutoRelease<IQsDataCapture> capture;
    if (!_QueryCapture(_Key(pDevice), capture.Receive(), true)) return 0;
    return capture->RequestData(nCode, ppResult);
}

int CQsDataCaptureEngine::RequestData(IQsDataSource* pSource, unsigned int nCode, IQsDetectResult** ppResult)
{
    if (pSource == nullptr || ppResult == nullptr) return -79993;
    CQsAutoRelease<IQsDataCapture> capture;
    if (!_QueryCapture(_Key(pSource), capture.Receive(), true)) return 0;
    return capture->RequestData(nCode, ppResult);
}

int CQsDataCaptureEngine::RemoveCacheSource(IQsUnknown* pSource)
{
    IQsDataCapture* pCapture = nullptr;
    {
        std::lock_guard<std::mutex> lock(m_mutexCapture);
        // A null pSource simply finds nothing, since _QueryCapture refuses null and so never
        // stores it as a key.
        auto it = m_mapCapture.find(pSource);
        if (it == m_mapCapture.end()) return 0;
        pCapture = it->second;
        // Erasing also forgets a failed creation, so the next lookup that may make a capture tries
        // again.
        m_mapCapture.erase(it);
    }
    // Released outside the lock: a capture's destructor may stop a stream and wait for its worker.
    QsSafeRelease(&pCapture);
    return 0;
}

void CQsDataCaptureEngine::AddWaitSignal(IQsDevice* pDevice, IQsSignal* pSignal)
{
    if (pDevice == nullptr || pSignal == nullptr) return;
    // References are taken before the entry becomes visible, because a polling thread may take it
    // and give its references away as soon as it is listed.
    pDevice->AddRef();
    pSignal->AddRef();
    std::lock_guard<std::mutex> lock(m_mutexSignal);
    m_lstWaitSignal.push_back({pDevice, pSignal});
}

size_t CQsDataCaptureEngine::GetWaitSignalCount()
{
    std::lock_guard<std::mutex> lock(m_mutexSignal);
    return m_lstWaitSignal.size();
}

// For example, with A fired, B cancelled and C pending, A is appended to lstSignals, B is released
// and C stays listed. Entries already in lstSignals are kept.
void CQsDataCaptureEngine::QueryProcSignal(std::list<SQsWaitSignalInfo>& lstSignals)
{
    // Poll on a copy so that no signal is waited on under the list mutex.
    std::list<SQsWaitSignalInfo> lstCopy;
    {
        std::lock_guard<std::mutex> lock(m_mutexSignal);
        lstCopy = m_lstWaitSignal;
    }
    for (const SQsWaitSignalInfo& info : lstCopy) {
        const int nState = info.pSignal->WaitSignal(0);
        if (nState != QS_SIGNAL_SET && nState != QS_SIGNAL_CANCELLED) continue;
        bool bRemoved = false;
        {
            std::lock_guard<std::mutex> lock(m_mutexSignal);
            for (auto it = m_lstWaitSignal.begin(); it != m_lstWaitSignal.end(); ++it) {
                // The entry is looked up again by its pair, since the list may have changed after
                // the copy. Only one match is erased, so a pair listed twice is handed out once
                // per listing.
                if (it->pDevice == info.pDevice && it->pSignal == info.pSignal) {
                    m_lstWaitSignal.erase(it);
                    bRemoved = true;
                    break;
                }
            }
        }
        // Another call has already taken this entry along with its references, so it must be
        // neither delivered nor released here.
        if (!bRemoved) continue;
        if (nState == QS_SIGNAL_SET) {
            // No AddRef here: the two references the list held move to the receiver with the
            // record.
            lstSignals.push_back(info);
        } else {
            // Nobody receives a cancelled entry, so the list's references end here. Local copies
            // are needed because info is const.
            IQsSignal* pSignal = info.pSignal;
            IQsDevice* pDevice = info.pDevice;
            QsSafeRelease(&pSignal);
            QsSafeRelease(&pDevice);
        }
    }
}
