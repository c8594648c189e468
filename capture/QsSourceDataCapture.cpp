/*
 * Runs a data source from a worker: each pull asks the source for a result and hands it, with its
 * surface pair if it has one, to the caller's callback. Detect and capture runs share one start
 * and one stop path, which differ only in the Begin and End calls made on the source. The Request
 * calls bypass the worker and query the source directly.
 */
#include "capture/QsSourceDataCapture.h"

#include <new>

#include "core/QsTextUtils.h"
#include "core/QsTimeouts.h"
#include "detect/QsDetectResult.h"

bool CQsSourceDataCapture::CreateInstance(IQsDataSource* pSource, IQsDataCapture** ppCapture)
{
    if (ppCapture == nullptr) return false;
    *ppCapture = nullptr;
    CQsSourceDataCapture* pCapture = new (std::nothrow) CQsSourceDataCapture;
    if (pCapture == nullptr) return false;
    if (!pCapture->_Init(pSource)) {
        pCapture->Release();
        return false;
    }
    *ppCapture = pCapture;
    return true;
}

bool CQsSourceDataCapture::_Init(IQsDataSource* pSource)
{
    QsSafeRelease(&m_pISource);
    if (pSource == nullptr) return false;
    pSource->AddRef();
    m_pISource = pSource;
    return true;
}

CQsSourceDataCapture::~CQsSourceDataCapture()
{
    if (m_pISource != nullptr) StopCapture();
    // The loop ends before the callback and the source are released, because _OnPull uses both.
    m_loop.End();
    QsSafeRelease(&m_pICallBack);
    QsSafeRelease(&m_pISource);
}

int CQsSourceDataCapture::RequestSurface(IQsSurfaceCollection** ppSurfaces)
{
    if (ppSurfaces == nullptr || m_pISource == nullptr) return -79993;
    return m_pISource->QuerySurface(ppSurfaces, nullptr);
}

int CQsSourceDataCapture::RequestData(unsigned int nCode, IQsDetectResult** ppResult)
{
    if (m_pISource == nullptr || ppResult == nullptr) return -79993;
    if (nCode != 0) return -80000;
    return m_pISource->QueryDetectData(0, ppResult, nullptr);
}

int CQsSourceDataCapture::StartDetect(unsigned int nCode, IQsDataCaptureCallBack* pCallBack, IQsSignal** ppSignal)
{
    // A data source has no stop signal: the caller's pointer stays as it is.
    (void)ppSignal;
    return _StartCapture(false, nCode, pCallBack);
}

int CQsSourceDataCapture::StopDetect()
{
    return _StopCapture(false);
}

int CQsSourceDataCapture::StartCapture(IQsDataCaptureCallBack* pCallBack)
{
    return _StartCapture(true, QS_DETECT_CODE_IMAGES, pCallBack);
}

int CQsSourceDataCapture::StopCapture()
{
    return _StopCapture(true);
}

int CQsSourceDataCapture::_StartCapture(bool bCapture, unsigned int nDetectType, IQsDataCaptureCallBack* pCallBack)
{
    if (m_pISource == nullptr || pCallBack == nullptr) return -79993;
    if (!m_loop.Create("CQsSourceDataCapture::_OnCaptureLoop", nullptr,
                       [this](IQsEvent* pPause) { return _OnPull(pPause); })) {
        return -79950;
    }
    pCallBack->AddRef();
    QsSafeRelease(&m_pICallBack);
    m_pICallBack = pCallBack;
    // The callback is stored before the loop runs, so the first pull finds it. When Begin fails
    // the loop is not set running, and the callback reference is left for a later start, stop or
    // the destructor to release.
    const int nRet = bCapture ? m_pISource->BeginCapture() : m_pISource->BeginDetect(nDetectType);
    if (nRet == 0) m_loop.Run();
    return nRet;
}

int CQsSourceDataCapture::_StopCapture(bool bCapture)
{
    if (m_pISource == nullptr) return -79993;
    // No start has created the loop yet, so there is nothing to end and the stop succeeds.
    if (!m_loop.IsCreated()) return 0;
    const int nPause = m_loop.Pause();
    // A failed pause means the worker may still be in a pull, so the method returns before it
    // touches the source or the callback.
    if (nPause != 0) return nPause;
    const int nRet = bCapture ? m_pISource->EndCapture() : m_pISource->EndDetect();
    // Dropped even when the End call failed: the paused loop makes no further calls to it.
    QsSafeRelease(&m_pICallBack);
    return nRet;
}

bool CQsSourceDataCapture::_OnPull(IQsEvent* pPause)
{
    IQsDetectResult* pResult = nullptr;
    const int nRet = m_pISource->GetDetectResult(&pResult, pPause);
    if (nRet != 0 || pResult == nullptr) {
        QsSafeRelease(&pResult);
        // A source with nothing to hand out must not make this worker spin a core;
        // the pause event ends the wait at once when a stop comes.
        pPause->WaitEvent(s_nEmptyPullWaitMs);
        return true;
    }
    IQsDataCaptureCallBack* pCallBack = m_pICallBack;
    if (pCallBack != nullptr) {
        pCallBack->OnCaptureResultData(m_pISource, pResult);
        IQsSurface* pLeft = nullptr;
        IQsSurface* pRight = nullptr;
        // One result can lead to two calls: first the result itself, then its images, left in slot
        // 0 and right in slot 1. The frame properties go out zeroed here.
        if (pResult->GetSurface(&pLeft, &pRight)) {
            IQsSurfaceCollection* pCollection = nullptr;
            if (QsCreateSurfaceCollection(&pCollection) && pCollection != nullptr) {
                pCollection->SetSurface(0, pLeft);
                pCollection->SetSurface(1, pRight);
                SQsOutputFrameProps props{};
                pCallBack->OnCaptureSurface(m_pISource, pCollection, props);
                QsSafeRelease(&pCollection);
            }
        }
        QsSafeRelease(&pLeft);
        QsSafeRelease(&pRight);
    }
    QsSafeRelease(&pResult);
    return true;
}
