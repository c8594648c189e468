// The results of the simulated binocular device's own tools (modes 11 and
// 12): the device's buffer, in a view of its own, becomes a pooled result of
// the SDK's detect factory, with the scene's projection and the device's
// ROIs, frame index and time stamp.
#include <new>

#include "QsSimBivaneDevice.h"
#include "QsSimBivaneResultView.h"
#include "QsSimBivaneScene.h"
#include "detect/QsDetectFactory.h"

int CQsSimBivaneDevice::_MakeToolResult(unsigned int nType, uint64_t nFrame, uint64_t nStamp, IQsDetectResult** ppResult)
{
    *ppResult = nullptr;
    if (m_pDetectFactory == nullptr) return -80000;
    IQsSurface* pLeft = nullptr;
    IQsSurface* pRight = nullptr;
    const int nStatus = _MakePair(&pLeft, &pRight);
    if (nStatus != 0) return nStatus;
    std::vector<unsigned char> vecBytes =
        nType == 11 ? _MakeObject3DBuffer(pLeft) : _MakeCircleBuffer(nFrame, pLeft, pRight);
    QsSafeRelease(&pLeft);
    QsSafeRelease(&pRight);
    SQsCreateDetectResultParam param;
    QsSimBivaneScene::QMatrix(m_nWidth, m_nHeight, param.dQMatrix);
    param.nTimeStamp = nStamp;
    param.nFrameIndex = nFrame;
    param.roiLeft = m_leftROI;
    param.roiRight = m_rightROI;
    auto* pView = new (std::nothrow) CQsSimBivaneResultView(std::move(vecBytes));
    if (pView == nullptr) return -79950;
    // The device's own view of its buffer becomes a pooled result of the SDK's factory.
    const bool bMade = m_pDetectFactory->CreateDetectResult(nType, pView, m_pSurfacePool, param, ppResult);
    pView->Release();
    return bMade && *ppResult != nullptr ? 0 : -79950;
}

void CQsSimBivaneDevice::AttachDetectFactory(IQsDetectFactory* pFactory)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    QsSafeAddRef(pFactory);
    QsSafeRelease(&m_pDetectFactory);
    m_pDetectFactory = pFactory;
}
