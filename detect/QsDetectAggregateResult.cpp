/*
 * Holds copies of one laser line's points and pixels and lends them out by pointer, valid until
 * the next SetResult or ClearResource.
 */
#include "detect/QsDetectAggregateResult.h"

void CQsDetectAggregateResult::SetResult(const SQsDx3DPosition* pPoints, const SQsDx2DPosition* pPixels, int nCount,
                                         uint64_t nTimeStamp, uint64_t nFrameIndex, double dOffset, double dStep)
{
    // A null point list or a negative count gives 0, and the pixels share this count: pixels
    // passed without points are not stored.
    const size_t n = pPoints != nullptr && nCount > 0 ? static_cast<size_t>(nCount) : 0;
    m_vecPoints.assign(pPoints, pPoints + n);
    if (pPixels != nullptr) {
        m_vecPixels.assign(pPixels, pPixels + n);
    } else {
        m_vecPixels.clear();
    }
    m_nTimeStamp = nTimeStamp;
    m_nFrameIndex = nFrameIndex;
    m_dOffset = dOffset;
    m_dStep = dStep;
}

SQsDx3DPosition* CQsDetectAggregateResult::GetLaser3DResult(int& nCount)
{
    nCount = static_cast<int>(m_vecPoints.size());
    // Null is returned explicitly because data() of an empty vector need not be null.
    return m_vecPoints.empty() ? nullptr : m_vecPoints.data();
}

SQsDx2DPosition* CQsDetectAggregateResult::Get2DResult(int& nCount)
{
    nCount = static_cast<int>(m_vecPixels.size());
    return m_vecPixels.empty() ? nullptr : m_vecPixels.data();
}

void CQsDetectAggregateResult::ClearResource()
{
    m_vecPoints.clear();
    m_vecPixels.clear();
    m_nTimeStamp = 0;
    m_nFrameIndex = 0;
    m_dOffset = 0.0;
    m_dStep = 0.0;
}
