#include "capture/QsLaserScanAlgo.h"

#include <cstring>
#include <new>

#include "capture/QsTessilDetectLaserAlgoResult.h"

namespace {

/** An 8-bit view of a locked surface; false unless it is a grey image whose rows all lie in its block. */
bool ViewOf(IQsSurface* pSurface, SQsLaserScanImage& image)
{
    if (pSurface == nullptr) return false;
    const SQsSurfaceDesc& desc = pSurface->GetDesc();
    if (desc.nFormat != QS_SURFACE_GRAY8 || desc.nWidth <= 0 || desc.nHeight <= 0) return false;
    unsigned char* pData = nullptr;
    uint32_t nSize = 0;
    if (!pSurface->LockSurface(&pData, &nSize) || pData == nullptr) return false;
    const int nPitch = desc.nPitch > 0 ? desc.nPitch : desc.nWidth;
    if (nPitch < desc.nWidth || static_cast<uint64_t>(nPitch) * static_cast<uint64_t>(desc.nHeight) > nSize) {
        pSurface->UnLockSurface();
        return false;
    }
    image.pData = pData;
    image.nWidth = desc.nWidth;
    image.nHeight = desc.nHeight;
    image.nPitch = nPitch;
    return true;
}

void CopyRect(const SQsDxROIRect& rect, int32_t (&arr)[4])
{
    arr[0] = rect.nLeft;
    arr[1] = rect.nRight;
    arr[2] = rect.nTop;
    arr[3] = rect.nBottom;
}

} // namespace

bool CQsLaserScanAlgo::CreateInstance(IQsSurfacePool* pPool, const double* pQMatrix, CQsLaserScanAlgo** ppAlgo,
                                      const SQsLaserScanPluginEntry* pEntry)
{
    if (ppAlgo == nullptr) return false;
    *ppAlgo = nullptr;
    if (pEntry == nullptr || pEntry->pfnDetect == nullptr || pEntry->pfnDestroy == nullptr || pPool == nullptr ||
        pQMatrix == nullptr) {
        return false;
    }
    CQsLaserScanAlgo* pAlgo = new (std::nothrow) CQsLaserScanAlgo;
    if (pAlgo == nullptr) return false;
    pPool->AddRef();
    pAlgo->m_pPool = pPool;
    pAlgo->m_pEntry = pEntry;
    std::memcpy(pAlgo->m_param.arrQ, pQMatrix, sizeof(pAlgo->m_param.arrQ));
    *ppAlgo = pAlgo;
    return true;
}

CQsLaserScanAlgo::~CQsLaserScanAlgo()
{
    QsSafeRelease(&m_pPool);
}

int CQsLaserScanAlgo::SetDetectROI(const SQsDxROIRect& first, const SQsDxROIRect& second)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    CopyRect(first, m_param.arrLeftROI);
    CopyRect(second, m_param.arrRightROI);
    return 0;
}

int CQsLaserScanAlgo::SetDetectThres(int nFirst, int nSecond)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_param.nDetectThresFirst = nFirst;
    m_param.nDetectThresSecond = nSecond;
    return 0;
}

int CQsLaserScanAlgo::SetLaserThres(int nThreshold)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_param.nLaserThres = nThreshold;
    return 0;
}

int CQsLaserScanAlgo::SetPointInterval(int nInterval)
{
    if (nInterval <= 0) return -1;
    std::lock_guard<std::mutex> lock(m_mutex);
    m_param.nPointInterval = nInterval;
    return 0;
}

SQsLaserScanParam CQsLaserScanAlgo::GetParam()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_param;
}

int CQsLaserScanAlgo::DetectLaser(IQsTessilResultBlock* pBlock, const SQsLaserResultAfterProcParam* pParam,
                                  IQsDetectLaserResult** ppResult)
{
    if (pBlock == nullptr || ppResult == nullptr) return -79993;
    CQsTessilDetectLaserAlgoResult* pResult = new (std::nothrow) CQsTessilDetectLaserAlgoResult;
    if (pResult == nullptr) return -79950;
    IQsSurface* pLeft = nullptr;
    IQsSurface* pRight = nullptr;
    pBlock->QuerySurface(&pLeft, &pRight);
    SQsLaserScanImage left;
    SQsLaserScanImage right;
    const bool bLeft = ViewOf(pLeft, left);
    const bool bRight = bLeft && ViewOf(pRight, right);
    if (bLeft && bRight) {
        const SQsLaserScanParam param = GetParam();
        qs3D_Object* pChain = m_pEntry->pfnDetect(left, right, param);
        if (pChain != nullptr) {
            pResult->SetResultData(pChain, pLeft, pRight, pBlock->GetTimeStamp(), pParam);
            m_pEntry->pfnDestroy(pChain);
        }
    }
    if (bRight) pRight->UnLockSurface();
    if (bLeft) pLeft->UnLockSurface();
    QsSafeRelease(&pLeft);
    QsSafeRelease(&pRight);
    *ppResult = pResult;
    return 0;
}
