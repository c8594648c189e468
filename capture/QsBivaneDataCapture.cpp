/*
 * Turns a binocular device that detects on its own into a running feed for a tool's callback. A
 * start stores the callback, sets one of two mode flags, begins the device and then switches on
 * the loop worker; the worker calls _OnRunBegin once and _OnPull repeatedly, which reads the flags
 * to choose between image pairs and results. A stop pauses the worker, ends the device mode and
 * drops the callback. Single requests bypass the worker and ask the device directly.
 */
#include "capture/QsBivaneDataCapture.h"

#include <chrono>
#include <new>

#include "QsGlobalSetting.h"
#include "capture/QsCaptureImagePair.h"
#include "QsLogUtils.h"
#include "core/QsTextUtils.h"
#include "core/QsTimeouts.h"
#include "detect/QsDetectResult.h"
#include "services/QsTestFactory.h"

namespace {

/** The test-data notify that the SDK's user set, with a reference, or null. */
IQsTestDataNotify* QueryNotify()
{
    auto* pFactory = static_cast<IQsTestFactory*>(QsGlobalSetting::GetSetting()->pTestFactory);
    IQsTestDataNotify* pNotify = nullptr;
    if (pFactory != nullptr && !pFactory->QueryNofity(&pNotify)) pNotify = nullptr;
    return pNotify;
}

} // namespace

bool CQsBivaneDataCapture::CreateInstance(IQsDevice* pDevice, IQsDataCapture** ppCapture)
{
    // The out pointer is nulled before the device is checked, so a caller that passes a null or
    // foreign device finds null there, not an old value.
    if (ppCapture == nullptr) return false;
    *ppCapture = nullptr;
    if (pDevice == nullptr) return false;
    CQsBivaneDataCapture* pCapture = new (std::nothrow) CQsBivaneDataCapture;
    if (pCapture == nullptr) return false;
    if (!pCapture->_Init(pDevice)) {
        pCapture->Release();
        return false;
    }
    *ppCapture = pCapture;
    return true;
}

bool CQsBivaneDataCapture::_Init(IQsDevice* pDevice)
{
    QsSafeRelease(&m_pIDevice);
    IQsBivaneDevice* pBivane = dynamic_cast<IQsBivaneDevice*>(pDevice);
    if (pBivane == nullptr) return false;
    pBivane->AddRef();
    m_pIDevice = pBivane;
    return true;
}

CQsBivaneDataCapture::~CQsBivaneDataCapture()
{
    if (m_pIDevice != nullptr) _StopCapture();
    // The worker's functions hold this and read the notify, callback and device, so the worker is
    // ended before the three are released.
    m_loop.End();
    QsSafeRelease(&m_pINotify);
    QsSafeRelease(&m_pICallBack);
    QsSafeRelease(&m_pIDevice);
}

int CQsBivaneDataCapture::RequestSurface(IQsSurfaceCollection** ppSurfaces)
{
    return QsRequestImagePair(m_pIDevice, ppSurfaces);
}

int CQsBivaneDataCapture::RequestData(unsigned int nDetectType, IQsDetectResult** ppResult)
{
    if (m_pIDevice == nullptr || ppResult == nullptr) return -79993;
    switch (nDetectType) {
    case 0: {
        const int32_t arrParam[2] = {10, 1};
        return m_pIDevice->Detect(arrParam, sizeof(arrParam), ppResult);
    }
    case 11:
    case 12:
    case 18:
    case 19:
    case 21:
        return m_pIDevice->Detect(nullptr, 0, ppResult);
    default:
        return -80000;
    }
}

int CQsBivaneDataCapture::StartDetect(unsigned int nDetectType, IQsDataCaptureCallBack* pCallBack, IQsSignal** ppSignal)
{
    (void)ppSignal;
    return _StartCapture(false, nDetectType, pCallBack);
}

int CQsBivaneDataCapture::StopDetect()
{
    return _StopCapture();
}

int CQsBivaneDataCapture::StartCapture(IQsDataCaptureCallBack* pCallBack)
{
    return _StartCapture(true, QS_DETECT_CODE_IMAGES, pCallBack);
}

int CQsBivaneDataCapture::StopCapture()
{
    return _StopCapture();
}

int CQsBivaneDataCapture::_StartCapture(bool bCapture, unsigned int nDetectType, IQsDataCaptureCallBack* pCallBack)
{
    if (m_pIDevice == nullptr || pCallBack == nullptr) return -79993;
    // A busy device is turned away before the stored callback or the mode flags change, so the run
    // in progress keeps its own.
    if (m_pIDevice->IsAutoDetecting()) return -79971;
    // The notify is fetched only before the worker exists, because the worker then reads the
    // pointer without a lock; later starts keep the first one, also when it is null.
    if (!m_loop.IsCreated()) m_pINotify = QueryNotify();
    if (!m_loop.Create("CQsBivaneDataCapture::_OnCaptureLoop", [this]() { _OnRunBegin(); },
                       [this](IQsEvent*) { return _OnPull(); })) {
        return -79950;
    }
    // The new reference is taken before the old one is dropped, so passing the same callback again
    // cannot destroy it in between.
    pCallBack->AddRef();
    QsSafeRelease(&m_pICallBack);
    m_pICallBack = pCallBack;
    m_pIDevice->LockDevice();
    int nStatus = 0;
    if (bCapture) {
        m_bCapturing = true;
        m_bDetecting = false;
        nStatus = m_pIDevice->BeginCapture();
    } else {
        m_bCapturing = false;
        m_bDetecting = true;
        nStatus = m_pIDevice->BeginDetect(nDetectType);
    }
    m_pIDevice->UnLockDevice();
    // A failed begin keeps its mode flag: the next stop calls the matching end.
    if (nStatus != 0) {
        QsSafeRelease(&m_pICallBack);
    } else {
        m_loop.Run();
    }
    return nStatus;
}

int CQsBivaneDataCapture::_StopCapture()
{
    if (m_pIDevice == nullptr) return -79993;
    if (!m_loop.IsCreated()) return 0;
    // A stop from inside the callback the worker runs cannot wait for it: -79971.
    const int nPause = m_loop.Pause();
    if (nPause != 0) return nPause;
    int nStatus = 0;
    if (m_bCapturing) {
        nStatus = m_pIDevice->EndCapture();
        // A flag falls only when its end call returned 0, so a later stop repeats an end that
        // failed; the callback below is dropped either way.
        if (nStatus == 0) m_bCapturing = false;
    }
    if (m_bDetecting) {
        nStatus = m_pIDevice->EndDetect();
        if (nStatus == 0) m_bDetecting = false;
    }
    QsSafeRelease(&m_pICallBack);
    return nStatus;
}

void CQsBivaneDataCapture::_OnRunBegin()
{
    m_tStart = std::chrono::steady_clock::now();
    // With no expected index, the first result of a run may carry any number and counts no loss.
    m_nExpected = ~0ull;
    m_nLost = 0;
    m_nResults = 0;
    if (m_pINotify != nullptr) {
        m_pINotify->OnFrameRate(m_pIDevice, 0.0);
        m_pINotify->OnLostFrameCount(m_pIDevice, 0);
    }
}

bool CQsBivaneDataCapture::_OnPull()
{
    constexpr uint64_t c_nNone = ~0ull;
    const unsigned int nWaitMs = QsGetTimeouts().nCapturePullMs.load();
    IQsDataCaptureCallBack* pCallBack = m_pICallBack;
    if (m_bCapturing) {
        IQsSurface* pLeft = nullptr;
        IQsSurface* pRight = nullptr;
        if (m_pIDevice->GetCaptureSurface(&pLeft, &pRight, nWaitMs) == 0) {
            IQsSurfaceCollection* pCollection = nullptr;
            if (QsCreateSurfaceCollection(&pCollection) && pCollection != nullptr) {
                pCollection->SetSurface(0, pLeft);
                pCollection->SetSurface(1, pRight);
                SQsOutputFrameProps props{};
                props.nFrameIndex = 0;
                props.nTimeStamp = 0;
                if (pCallBack != nullptr) pCallBack->OnCaptureSurface(m_pIDevice, pCollection, props);
            }
            QsSafeRelease(&pCollection);
        }
        // Released outside the status check, so a surface filled by a failed call or left without
        // a collection is freed too.
        QsSafeRelease(&pLeft);
        QsSafeRelease(&pRight);
    }
    if (m_bDetecting) {
        IQsDetectResult* pResult = nullptr;
        const bool bGot = m_pIDevice->GetDetectResult(&pResult, nWaitMs) == 0 && pResult != nullptr;
        if (bGot && pCallBack != nullptr) pCallBack->OnCaptureResultData(m_pIDevice, pResult);
        if (m_pINotify != nullptr) {
            if (bGot) {
                m_pINotify->OnResultData(m_pIDevice, pResult);
                const uint64_t nIndex = static_cast<uint64_t>(pResult->GetFrameIndex());
                // Only a forward jump counts as loss: expecting 10 and getting 13 adds 3 (10, 11,
                // 12) and expects 14 next. Getting 8 instead adds nothing, is still logged and
                // reported, and sets the expected index to 9.
                if (m_nExpected != c_nNone && nIndex != m_nExpected) {
                    QsLogUtils::PrintLog(QS_LOG_INFO, "Current Index %u Need Index %u", static_cast<unsigned int>(nIndex),
                                         static_cast<unsigned int>(m_nExpected));
                    if (nIndex > m_nExpected) m_nLost += nIndex - m_nExpected;
                    m_pINotify->OnLostFrameCount(m_pIDevice, m_nLost);
                }
                m_nExpected = nIndex + 1;
                ++m_nResults;
            }
            // The rate is the average over the run, 60 results in 2 s giving 30.0. The test sees
            // the count, not a new result, so it also holds at 0 and on pulls without a result
            // while the count stands at a multiple of 30.
            if (m_nResults % 30 == 0) {
                const double dSeconds =
                    std::chrono::duration<double>(std::chrono::steady_clock::now() - m_tStart).count();
                m_pINotify->OnFrameRate(m_pIDevice, dSeconds > 0 ? static_cast<double>(m_nResults) / dSeconds : 0.0);
            }
        }
        QsSafeRelease(&pResult);
    }
    return m_bCapturing || m_bDetecting;
}
