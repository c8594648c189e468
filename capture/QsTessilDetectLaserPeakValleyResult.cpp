/*
 * Searches the 3D points of a laser-line result for peaks and valleys and serves them as two
 * lists. The search runs once, when a result is set; the getters then only hand out the stored
 * lists. The laser result stays referenced, because time stamp and surfaces are still asked from
 * it.
 */
#include "capture/QsTessilDetectLaserPeakValleyResult.h"

#include <new>

#include "link/frame/QsTessilInnerUtils.h"

bool CQsTessilDetectLaserPeakValleyResult::CreateInstance(IQsDetectLaserResult* pResult, double dMinSlotDeep,
                                                          IQsDetectLaserPeakValleyResult** ppOut)
{
    if (ppOut == nullptr) return false;
    CQsTessilDetectLaserPeakValleyResult* pObj = new (std::nothrow) CQsTessilDetectLaserPeakValleyResult;
    if (pObj == nullptr) {
        *ppOut = nullptr;
        return false;
    }
    // With a null pResult the object is still handed out, with both lists empty and a time stamp
    // of 0.
    pObj->SetDetectLaserResult(pResult, dMinSlotDeep);
    *ppOut = pObj;
    return true;
}

CQsTessilDetectLaserPeakValleyResult::~CQsTessilDetectLaserPeakValleyResult()
{
    ClearResource();
}

void CQsTessilDetectLaserPeakValleyResult::SetDetectLaserResult(IQsDetectLaserResult* pResult, double dMinSlotDeep)
{
    if (pResult == nullptr) return;
    m_vecPeak.clear();
    m_vecValley.clear();
    // Taken before the old reference is dropped: when the same result is set again, releasing
    // first could destroy it.
    pResult->AddRef();
    QsSafeRelease(&m_pLaserResult);
    m_pLaserResult = pResult;
    int nCount = 0;
    const auto* pPoints =
        static_cast<const SQsDx3DPosition*>(m_pLaserResult->Get3DResult(QS_RESULT_3D_POSITION, nCount));
    if (pPoints == nullptr || nCount <= 0) return;
    QsTessilInnerUtils::QsGetPeakValleyPoints(pPoints, static_cast<unsigned int>(nCount), dMinSlotDeep, m_vecPeak,
                                              m_vecValley);
}

void CQsTessilDetectLaserPeakValleyResult::ClearResource()
{
    QsSafeRelease(&m_pLaserResult);
    m_vecPeak.clear();
    m_vecValley.clear();
}

bool CQsTessilDetectLaserPeakValleyResult::GetSurface(IQsSurface** ppLeft, IQsSurface** ppRight)
{
    return m_pLaserResult != nullptr && m_pLaserResult->GetSurface(ppLeft, ppRight);
}

int64_t CQsTessilDetectLaserPeakValleyResult::GetTimeStamp()
{
    return m_pLaserResult != nullptr ? m_pLaserResult->GetTimeStamp() : 0;
}

SQsDx3DPosition* CQsTessilDetectLaserPeakValleyResult::Get3DPeakResult(int& nCount)
{
    nCount = static_cast<int>(m_vecPeak.size());
    // The pointer leads into the vector, so it holds only until the next SetDetectLaserResult or
    // ClearResource, or the object's end.
    return m_vecPeak.empty() ? nullptr : m_vecPeak.data();
}

SQsDx3DPosition* CQsTessilDetectLaserPeakValleyResult::Get3DValleyResult(int& nCount)
{
    nCount = static_cast<int>(m_vecValley.size());
    return m_vecValley.empty() ? nullptr : m_vecValley.data();
}
