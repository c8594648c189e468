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
    if (m_pIThread != nullptr) {
        m_pIThread->Stop();
        m_pIThread->WaitForEnd(QsGetTimeouts().nWorkerStopMs.load());
    }
    QsSafeRelease(&m_pIThread);
    QsSafeRelease(&m_pIPauseEvent);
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
    if (m_pIPauseEvent == nullptr && !QsKernel::QsCreateEvent(true, true, &m_pIPauseEvent)) return -79950;
    if (m_pIThread == nullptr) {
        if (!QsKernel::QsCreateThread(&m_pIThread, 0xFFFFFFFFu)) return -79950;
        m_pIThread->SetThreadProc([this](void* pUser, IQsEvent* pStop) { return _OnCaptureLoop(pUser, pStop); },
                                  "CQsSourceDataCapture::_OnCaptureLoop");
        m_pIThread->Start(nullptr);
    }
    pCallBack->AddRef();
    QsSafeRelease(&m_pICallBack);
    m_pICallBack = pCallBack;
    const int nRet = bCapture ? m_pISource->BeginCapture() : m_pISource->BeginDetect(nDetectType);
    if (nRet == 0) m_pIPauseEvent->ResetEvent();
    return nRet;
}

int CQsSourceDataCapture::_StopCapture(bool bCapture)
{
    if (m_pISource == nullptr) return -79993;
    if (m_pIPauseEvent == nullptr) return 0;
    m_pIPauseEvent->SetEvent();
    while (m_eThreadStatus.load() == QS_THREAD_RUNNING)
        QsSleep(1);
    const int nRet = bCapture ? m_pISource->EndCapture() : m_pISource->EndDetect();
    QsSafeRelease(&m_pICallBack);
    return nRet;
}

unsigned int CQsSourceDataCapture::_OnCaptureLoop(void* pUser, IQsEvent* pStop)
{
    (void)pUser;
    bool bRunning = false;
    for (;;) {
        if (pStop != nullptr && pStop->WaitEvent(1)) return 0;
        if (m_pIPauseEvent->WaitEvent(1)) {
            if (bRunning) {
                m_eThreadStatus.store(QS_THREAD_IDLE);
                bRunning = false;
            }
            continue;
        }
        if (!bRunning) {
            m_eThreadStatus.store(QS_THREAD_RUNNING);
            bRunning = true;
        }
        while (!m_pIPauseEvent->WaitEvent(0)) {
            IQsDetectResult* pResult = nullptr;
            const int nRet = m_pISource->GetDetectResult(&pResult, m_pIPauseEvent);
            if (nRet != 0 || pResult == nullptr) {
                QsSafeRelease(&pResult);
                // A source with nothing to hand out must not make this worker spin a core;
                // the pause event ends the wait at once when a stop comes.
                m_pIPauseEvent->WaitEvent(s_nEmptyPullWaitMs);
                continue;
            }
            IQsDataCaptureCallBack* pCallBack = m_pICallBack;
            if (pCallBack != nullptr) {
                pCallBack->OnCaptureResultData(m_pISource, pResult);
                IQsSurface* pLeft = nullptr;
                IQsSurface* pRight = nullptr;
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
        }
    }
}
