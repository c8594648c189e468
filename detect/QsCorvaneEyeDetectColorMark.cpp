/*
 * Runs the colour-mark algorithm on stereo pairs in two modes that exclude each other. Detect
 * requests one pair and takes it through begin, process and end on the caller's thread, keeping
 * the result in m_oneShot. In automatic mode OnCaptureData pushes pairs to the worker, and
 * _OnBatch processes them and hands the results to the sink. Both modes use the same algorithm
 * object, so m_mutexRun and m_bAuto keep them apart, while m_mutex guards nothing but the ROIs.
 */
#include "detect/QsCorvaneEyeDetectColorMark.h"

#include <new>

#include "QsLogUtils.h"
#include "detect/QsDetectToolCreators.h"

bool QsCreateColorMarkDetect(const SQsCreateDetectParam& param, IQsDevice* pDevice, IQsDetect** ppTool)
{
    return CQsCorvaneEyeDetectColorMark::CreateInstance(param, pDevice, ppTool);
}

// One place with full replacement: if three pairs arrive while the worker is busy with an earlier
// one, it next sees the third.
CQsCorvaneEyeDetectColorMark::CQsCorvaneEyeDetectColorMark()
    : m_worker("CQsCorvaneEyeDetectColorMark::_OnProcessLoop", 1, CQsToolWorker::QS_FULL_REPLACE)
{
}

bool CQsCorvaneEyeDetectColorMark::CreateInstance(const SQsCreateDetectParam& param, IQsDevice* pDevice,
                                                  IQsDetect** ppTool)
{
    if (ppTool == nullptr) return false;
    *ppTool = nullptr;
    CQsCorvaneEyeDetectColorMark* pTool = new (std::nothrow) CQsCorvaneEyeDetectColorMark;
    if (pTool == nullptr) return false;
    // A failed start goes through Release, so the destructor gives back whatever _Init had already
    // acquired; *ppTool stays null.
    if (!pTool->_Init(pDevice, param.pCaptureEngine)) {
        pTool->Release();
        return false;
    }
    *ppTool = pTool;
    return true;
}

bool CQsCorvaneEyeDetectColorMark::_Init(IQsDevice* pDevice, IQsDataCaptureEngine* pEngine)
{
    // The cast yields null for a null device as well as for another camera type, so this one test
    // covers both.
    IQsCorvaneEyeDevice* pCamera = dynamic_cast<IQsCorvaneEyeDevice*>(pDevice);
    if (pCamera == nullptr) return false;
    pCamera->AddRef();
    m_pDevice = pCamera;
    m_pDevice->EnableCallBackMode(false);
    if (!QsCreateEyeAlgoFactory(&m_pFactory) || m_pFactory == nullptr) return false;
    if (m_pFactory->LoadAlgoLibrary(1, m_pDevice) != 0) return false;
    double arrQ[16] = {};
    m_pDevice->GetQMatrix(arrQ);
    IQsEyeAlgo* pAlgo = nullptr;
    if (!CQsCorvaneEyeColorMarkAlgo::CreateInstance(arrQ, &pAlgo) || pAlgo == nullptr) return false;
    // The cast is unchecked and relies on the line above creating exactly this class. The
    // reference passes to m_pAlgo.
    m_pAlgo = static_cast<CQsCorvaneEyeColorMarkAlgo*>(pAlgo);
    QsSafeAddRef(pEngine);
    m_pEngine = pEngine;
    // The device's own ROIs apply until SetDetectROI replaces them.
    m_pDevice->GetDetectROI(m_leftROI, m_rightROI);
    m_pCaptureCB = new CQsToolCaptureCB<CQsCorvaneEyeDetectColorMark, QS_TOOL_FEED_SURFACES>(this);
    // The worker starts last because _OnBatch uses m_pAlgo without a null check.
    return m_worker.Start([this](CQsToolWorker::TBatch& batch) { _OnBatch(batch); });
}

CQsCorvaneEyeDetectColorMark::~CQsCorvaneEyeDetectColorMark()
{
    // Capture stops first: its callback must not reach a tool that is going.
    if (m_bAuto.load() && m_pEngine != nullptr && m_pDevice != nullptr && !m_worker.IsOnWorker()) {
        m_pEngine->StopCapture(m_pDevice);
    }
    if (m_pCaptureCB != nullptr) m_pCaptureCB->Detach();
    // The worker must have ended before the sink and the algorithm go, since _OnBatch uses both.
    m_worker.End();
    QsSafeRelease(&m_pEngine);
    RegisterResultSink(nullptr);
    QsSafeRelease(&m_pAlgo);
    QsSafeRelease(&m_pDevice);
    m_oneShot.Reset(nullptr);
    QsSafeRelease(&m_pCaptureCB);
    QsSafeRelease(&m_pFactory);
}

int CQsCorvaneEyeDetectColorMark::GetResolution(SQsVideoResolution& res)
{
    return m_pDevice != nullptr ? m_pDevice->GetResolution(res) : -80000;
}

int CQsCorvaneEyeDetectColorMark::RegisterResultSink(IQsEyeDeviceSink* pSink)
{
    return m_sink.Set(pSink);
}

// Serves the result of the last Detect; automatic results go to the sink and are not kept here.
bool CQsCorvaneEyeDetectColorMark::GetDetectResult(IQsDetectResult** ppResult)
{
    if (ppResult == nullptr) return false;
    *ppResult = m_oneShot.Get();
    return *ppResult != nullptr;
}

int CQsCorvaneEyeDetectColorMark::QueryAlgo(IQsEyeAlgo** ppAlgo)
{
    if (ppAlgo == nullptr) return -59998;
    *ppAlgo = m_pAlgo;
    if (m_pAlgo == nullptr) return -59994;
    m_pAlgo->AddRef();
    return 0;
}

// Stores the ROIs without telling the algorithm: they take effect at the next BeginProcess, that
// is at the next Detect or the next start of automatic detection.
int CQsCorvaneEyeDetectColorMark::SetDetectROI(const SQsDxROIRect& left, const SQsDxROIRect& right)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_leftROI = left;
    m_rightROI = right;
    return 0;
}

int CQsCorvaneEyeDetectColorMark::Detect()
{
    if (m_worker.IsOnWorker()) return -79971;
    // Tries the lock instead of waiting, so a shot during another shot, a start or a stop is
    // refused at once.
    std::unique_lock<std::mutex> lockRun(m_mutexRun, std::try_to_lock);
    // The algorithm is not shared: a single shot waits for no run and runs beside none.
    if (!lockRun.owns_lock() || m_bAuto.load()) return -79971;
    if (m_pEngine == nullptr || m_pDevice == nullptr) return -79993;
    // Dropped after the refusals above but before the request: a refused call keeps the previous
    // result, a failed shot leaves none.
    m_oneShot.Reset(nullptr);
    IQsSurfaceCollection* pCollection = nullptr;
    int nStatus = m_pEngine->RequestSurface(m_pDevice, &pCollection);
    if (nStatus != 0) {
        QsSafeRelease(&pCollection);
        return nStatus;
    }
    IQsSurface* pLeft = nullptr;
    IQsSurface* pRight = nullptr;
    // With fewer than two images both pointers stay null, and Process answers -59998, which Detect
    // returns.
    if (pCollection != nullptr && pCollection->GetCount() > 1) {
        pCollection->GetSurface(0, &pLeft);
        pCollection->GetSurface(1, &pRight);
    }
    QsSafeRelease(&pCollection);
    SQsDxROIRect left{};
    SQsDxROIRect right{};
    {
        // Copied out so that m_mutex is not held while the algorithm runs and SetDetectROI need
        // not wait for it.
        std::lock_guard<std::mutex> lock(m_mutex);
        left = m_leftROI;
        right = m_rightROI;
    }
    IQsDetectResult* pResult = nullptr;
    nStatus = m_pAlgo->BeginProcess(left, right);
    if (nStatus == 0) nStatus = m_pAlgo->Process(pLeft, pRight, &pResult);
    if (nStatus == 0) nStatus = m_pAlgo->EndProcess();
    // m_oneShot takes over the reference from Process, which is why pResult is not released below
    // like the surfaces.
    m_oneShot.Attach(pResult);
    QsSafeRelease(&pLeft);
    QsSafeRelease(&pRight);
    return nStatus;
}

int CQsCorvaneEyeDetectColorMark::EnableAutoDetect(bool bOn)
{
    // Stopping waits for the worker to go idle; called on the worker itself, it would wait for its
    // own end.
    if (m_worker.IsOnWorker()) return -79971;
    if (m_pEngine == nullptr || m_pDevice == nullptr) return -79993;
    std::lock_guard<std::mutex> lockRun(m_mutexRun);
    if (bOn) {
        // Capture comes first, so a refused start returns before the algorithm, the counts or
        // m_bAuto are touched.
        const int nStatus = m_pEngine->StartCapture(m_pDevice, m_pCaptureCB);
        if (nStatus != 0) return nStatus;
        SQsDxROIRect left{};
        SQsDxROIRect right{};
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            left = m_leftROI;
            right = m_rightROI;
        }
        // A repeated start skips this: the worker may be inside Process, and a new begin would
        // interfere with it.
        if (!m_bAuto.load()) {
            m_worker.ResetCounts();
            m_pAlgo->BeginProcess(left, right);
        }
        m_bAuto.store(true);
        m_worker.Run(true);
        return nStatus;
    }
    // Order matters: capture stops the supply, Pause lets the current pair finish, and only then
    // may EndProcess run. If capture refuses to stop, the worker goes on and m_bAuto stays set, so
    // the call can be repeated.
    const int nStatus = m_pEngine->StopCapture(m_pDevice);
    if (nStatus == 0 && m_bAuto.load()) {
        m_worker.Pause(true);
        m_pAlgo->EndProcess();
        m_bAuto.store(false);
        m_worker.LogCounts("stop");
    }
    return nStatus;
}

void CQsCorvaneEyeDetectColorMark::OnCaptureData(IQsSurface* pLeft, IQsSurface* pRight)
{
    if (pLeft == nullptr || pRight == nullptr) {
        m_worker.Discard(CQsToolWorker::QS_DROP_REPLACED);
        return;
    }
    IQsSurfaceCollection* pPair = nullptr;
    if (!QsCreateSurfaceCollection(&pPair) || pPair == nullptr) return;
    // Left is index 0 and right index 1, the order in which _OnBatch reads them back.
    pPair->SetSurface(0, pLeft);
    pPair->SetSurface(1, pRight);
    m_worker.Push(pPair);
    pPair->Release();
}

void CQsCorvaneEyeDetectColorMark::_OnBatch(CQsToolWorker::TBatch& batch)
{
    for (IQsUnknown* pItem : batch) {
        auto* pPair = static_cast<IQsSurfaceCollection*>(pItem);
        // Queried afresh for each pair, so a sink change takes effect at the next one. The
        // reference held here keeps the sink alive through OutputResult even if it is unregistered
        // meanwhile. Without a sink the algorithm is not run.
        CQsAutoRelease<IQsEyeDeviceSink> spSink(m_sink.Query());
        if (!spSink) {
            m_worker.CountDrop(CQsToolWorker::QS_DROP_NO_SINK);
            continue;
        }
        IQsSurface* pLeft = nullptr;
        IQsSurface* pRight = nullptr;
        pPair->GetSurface(0, &pLeft);
        pPair->GetSurface(1, &pRight);
        IQsDetectResult* pResult = nullptr;
        if (pLeft != nullptr && pRight != nullptr && m_pAlgo->Process(pLeft, pRight, &pResult) == 0 &&
            pResult != nullptr) {
            spSink->OutputResult(pResult);
        }
        // Counts pairs taken up, including those for which Process failed or gave no result.
        m_worker.CountProcessed();
        QsSafeRelease(&pResult);
        QsSafeRelease(&pLeft);
        QsSafeRelease(&pRight);
    }
}
