/*
 * Splits one laser line into two point lists and decides whether its mean z lies under a filter
 * height. SetResultData rebuilds both lists on each call but leaves the grain list alone. The
 * getters hand out pointers into the vectors, so a pointer goes stale once its list is rebuilt or
 * cleared.
 */
#include "detect/QsDetectGrainsResult.h"

#include "detect/QsDetectLaserResult.h"

int CQsTessilDetectGrainsResult::SetResultData(IQsDetectLaserResult* pLine, double dHeight)
{
    m_vecLaser.clear();
    m_vecProcessed.clear();
    m_bCanUse = false;
    if (pLine == nullptr) return 0;
    int nCount = 0;
    const auto* pPoints = static_cast<const SQsDx3DPosition*>(pLine->Get3DResult(QS_RESULT_3D_POSITION, nCount));
    if (pPoints == nullptr || nCount <= 0) return 0;
    double dOffset = 0.0;
    double dStep = 0.0;
    pLine->GetOffsetValue(dOffset, dStep);
    m_vecLaser.assign(pPoints, pPoints + nCount);
    double dSum = 0.0;
    for (SQsDx3DPosition& p : m_vecLaser) {
        p.point.x -= dOffset;
        dSum += p.point.z;
    }
    for (int i = 0; i < nCount; ++i) {
        if (pPoints[i].point.z < dHeight) {
            // Copied from pPoints and not from m_vecLaser, so these points keep their x with the
            // scan offset still in it.
            m_vecProcessed.push_back(pPoints[i]);
            m_vecProcessed.back().nIndex = static_cast<int32_t>(m_vecProcessed.size() - 1);
        }
    }
    // With z of 1, 2 and 6 the mean is 3: a height of 4 gives true, a height of exactly 3 gives
    // false.
    m_bCanUse = dHeight > dSum / nCount;
    return 0;
}

SQsLaserGrainsData* CQsTessilDetectGrainsResult::GetGrainsResult(int& nCount)
{
    nCount = static_cast<int>(m_vecGrains.size());
    return m_vecGrains.empty() ? nullptr : m_vecGrains.data();
}

SQsDx3DPosition* CQsTessilDetectGrainsResult::GetLaser3DResult(int& nCount)
{
    nCount = static_cast<int>(m_vecLaser.size());
    return m_vecLaser.empty() ? nullptr : m_vecLaser.data();
}

SQsDx3DPosition* CQsTessilDetectGrainsResult::GetProcess3DResult(int& nCount)
{
    nCount = static_cast<int>(m_vecProcessed.size());
    return m_vecProcessed.empty() ? nullptr : m_vecProcessed.data();
}

void CQsTessilDetectGrainsResult::ClearResource()
{
    m_vecProcessed.clear();
    m_vecLaser.clear();
    m_vecGrains.clear();
    m_eStatus = QS_GRAIN_LASER_NONE;
    m_bCanUse = true;
}
