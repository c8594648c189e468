/*
 * Delivers image pairs of a camera device to a tool's callback in one of two ways that meet in
 * OnOutputSurface. In callback mode the device is given this object at BeginCapture and the loop
 * is not used; otherwise the loop worker pulls through _OnPull. Since the device or the worker may
 * read the callback while a caller starts or stops, the pointer is swapped with atomic exchanges.
 * Detection requests are refused with -80000.
 */
#include "capture/QsCorvaneEyeDataCapture.h"

#include <cstdio>
#include <new>

#include "QsGlobalSetting.h"
#include "capture/QsCaptureImagePair.h"
#include "QsLogUtils.h"
#include "core/QsTextUtils.h"
#include "core/QsTimeouts.h"
#include "services/QsTestFactory.h"

bool CQsCorvaneEyeDataCapture::CreateInstance(IQsDevice* pDevice, IQsDataCapture** ppCapture)
{
    if (ppCapture == nullptr) return false;
    *ppCapture = nullptr;
    if (pDevice == nullptr) return false;
    CQsCorvaneEyeDataCapture* pCapture = new (std::nothrow) CQsCorvaneEyeDataCapture;
    if (pCapture == nullptr) return false;
    if (!pCapture->_Init(pDevice)) {
        pCapture->Release();
        return false;
    }
    *ppCapture = pCapture;
    return true;
}

bool CQsCorvaneEyeDataCapture::_Init(IQsDevice* pDevice)
{
    QsSafeRelease(&m_pIDevice);
    IQsCorvaneEyeDevice* pCamera = dynamic_cast<IQsCorvaneEyeDevice*>(pDevice);
    if (pCamera == nullptr) return false;
    pCamera->AddRef();
    m_pIDevice = pCamera;
    if (m_pINotify == nullptr) {
        auto* pFactory = static_cast<IQsTestFactory*>(QsGlobalSetting::GetSetting()->pTestFactory);
        if (pFactory != nullptr && !pFactory->QueryNofity(&m_pINotify)) m_pINotify = nullptr;
    }
    return true;
}

CQsCorvaneEyeDataCapture::~CQsCorvaneEyeDataCapture()
{
    if (m_pIDevice != nullptr) _StopCapture();
    // The worker is ended before the callback, device and notify it uses are released.
    m_loop.End();
    IQsDataCaptureCallBack* pCallBack = m_pICallBack.exchange(nullptr);
    QsSafeRelease(&pCallBack);
    QsSafeRelease(&m_pIDevice);
    QsSafeRelease(&m_pINotify);
}

int CQsCorvaneEyeDataCapture::RequestSurface(IQsSurfaceCollection** ppSurfaces)
{
    return QsRequestImagePair(m_pIDevice, ppSurfaces);
}

int CQsCorvaneEyeDataCapture::RequestData(unsigned int nCode, IQsDetectResult** ppResult)
{
    (void)nCode;
    (void)ppResult;
    return -80000;
}

int CQsCorvaneEyeDataCapture::StartDetect(unsigned int nCode, IQsDataCaptureCallBack* pCallBack, IQsSignal** ppSignal)
{
    (void)nCode;
    (void)pCallBack;
    (void)ppSignal;
    return -80000;
}

int CQsCorvaneEyeDataCapture::StartCapture(IQsDataCaptureCallBack* pCallBack)
{
    return _StartCapture(pCallBack);
}

int CQsCorvaneEyeDataCapture::StopCapture()
{
    return _StopCapture();
}

int CQsCorvaneEyeDataCapture::_StartCapture(IQsDataCaptureCallBack* pCallBack)
{
    if (m_pIDevice == nullptr || pCallBack == nullptr) return -79993;
    if (m_pIDevice->IsCapturing()) return -79971;
    const bool bPull = !m_pIDevice->IsCallBackMode();
    if (bPull && !m_loop.Create("CQsCorvaneEyeDataCapture::_OnCaptureLoop", [this]() { _OnRunBegin(); },
                                [this](IQsEvent*) { return _OnPull(); })) {
        return -79950;
    }
    if (m_pINotify != nullptr) {
        m_pINotify->OnFrameRate(m_pIDevice, 0.0);
        m_pINotify->OnLostFrameCount(m_pIDevice, 0);
    }
    // The counters are set before BeginCapture because a callback-mode device may deliver from
    // then on, and _OnRunBegin does not run in that mode.
    m_tStart = TClock::now();
    m_tLastRate = m_tStart;
    m_nFrameCount = 0;
    pCallBack->AddRef();
    // The new pointer is in place before the old callback is released, so a reader loading it
    // afterwards does not get the old one.
    IQsDataCaptureCallBack* pOld = m_pICallBack.exchange(pCallBack);
    QsSafeRelease(&pOld);
    m_pIDevice->LockDevice();
    const int nStatus = m_pIDevice->BeginCapture(this);
    m_pIDevice->UnLockDevice();
    if (nStatus != 0) {
        // A failed begin leaves the worker idle: nothing would come to pull.
        IQsDataCaptureCallBack* pDrop = m_pICallBack.exchange(nullptr);
        QsSafeRelease(&pDrop);
        return nStatus;
    }
    if (bPull) m_loop.Run();
    return 0;
}

int CQsCorvaneEyeDataCapture::_StopCapture()
{
    if (m_pIDevice == nullptr) return -79962;
    if (!m_pIDevice->IsCapturing()) return 0;
    if (!m_pIDevice->IsCallBackMode()) {
        if (!m_loop.IsCreated()) return 0;
        const int nPause = m_loop.Pause();
        if (nPause != 0) return nPause;
    }
    const int nStatus = m_pIDevice->EndCapture();
    // A failed end keeps the callback, since the device may go on delivering and a later stop can
    // try again.
    if (nStatus == 0) {
        IQsDataCaptureCallBack* pCallBack = m_pICallBack.exchange(nullptr);
        QsSafeRelease(&pCallBack);
    }
    return nStatus;
}

void CQsCorvaneEyeDataCapture::_OnRunBegin()
{
    // In pull mode the clock starts again on the worker, so the time between BeginCapture and the
    // first pull does not lower the rate.
    m_tStart = TClock::now();
    m_nFrameCount = 0;
    if (m_pINotify != nullptr) {
        m_pINotify->OnFrameRate(m_pIDevice, 0.0);
        m_pINotify->OnLostFrameCount(m_pIDevice, 0);
    }
}

bool CQsCorvaneEyeDataCapture::_OnPull()
{
    const SQsOutputFrameProps props{};
    IQsSurface* pLeft = nullptr;
    IQsSurface* pRight = nullptr;
    if (m_pIDevice->GetCaptureSurface(&pLeft, &pRight, 0, 0, QsGetTimeouts().nCapturePullMs.load()) == 0) {
        // The pair stays owned by this pass: OnOutputSurface releases only its collection, and the
        // two surfaces are released below whatever the status was.
        OnOutputSurface(pLeft, pRight, props);
    }
    QsSafeRelease(&pLeft);
    QsSafeRelease(&pRight);
    return true;
}

void CQsCorvaneEyeDataCapture::OnOutputSurface(IQsSurface* pLeft, IQsSurface* pRight, const SQsOutputFrameProps& props)
{
    IQsSurfaceCollection* pCollection = nullptr;
    if (QsCreateSurfaceCollection(&pCollection) && pCollection != nullptr) {
        pCollection->SetSurface(0, pLeft);
        pCollection->SetSurface(1, pRight);
        IQsDataCaptureCallBack* pCallBack = m_pICallBack.load();
        if (pCallBack != nullptr) {
            pCallBack->OnCaptureSurface(m_pIDevice, pCollection, props);
        } else {
            QsLogUtils::PrintLog(QS_LOG_ERROR, "Stop Thread CallBack Surface???");
        }
        // A pair counts once its collection was made, also when no callback was there to take it.
        ++m_nFrameCount;
    }
    QsSafeRelease(&pCollection);
    if (m_pINotify == nullptr) return;
    const TClock::time_point tNow = TClock::now();
    const uint64_t nFrames = m_nFrameCount.load();
    // A report is due on each 30th frame, or on the first frame 5 s or more after the last report,
    // so a slow camera is reported too: at 2 frames/s the 10th frame, 5 s in, gives 10 / 5 = 2.0.
    // The rate is the average since the start, not since the last report.
    if (nFrames != 0 && (nFrames % 30 == 0 || std::chrono::duration<double>(tNow - m_tLastRate).count() >= 5.0)) {
        const double dSeconds = std::chrono::duration<double>(tNow - m_tStart).count();
        const double dRate = dSeconds > 0 ? static_cast<double>(nFrames) / dSeconds : 0.0;
        std::printf("%lf FPS\r\n", dRate);
        m_pINotify->OnFrameRate(m_pIDevice, dRate);
        m_tLastRate = tNow;
    }
}
