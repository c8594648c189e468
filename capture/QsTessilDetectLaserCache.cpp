// The laser-line detector: single-shot results, the peak/valley result and the point-cloud cache.
#include "capture/QsTessilDetectLaser.h"

#include <cstdlib>

#include "QsLogUtils.h"
#include "capture/QsTessilDetectLaserPeakValleyResult.h"
#include "link/frame/QsLogisticsAdditionData.h"

bool CQsTessilDetectLaser::GetDetectResult(IQsDetectResult** ppResult)
{
    if (ppResult == nullptr) return false;
    *ppResult = m_pLastResult;
    QsSafeAddRef(m_pLastResult);
    return m_pLastResult != nullptr;
}

int CQsTessilDetectLaser::GetPeakValleyResult(IQsDetectLaserPeakValleyResult** ppResult)
{
    if (ppResult == nullptr) return -59998;
    if (m_pPeakValleyResult == nullptr) {
        if (m_pLastResult == nullptr) return -1;
        CQsTessilDetectLaserPeakValleyResult::CreateInstance(m_pLastResult, m_dMinSlotDeep, &m_pPeakValleyResult);
    }
    *ppResult = m_pPeakValleyResult;
    QsSafeAddRef(m_pPeakValleyResult);
    return 0;
}

size_t CQsTessilDetectLaser::GetCacheSize()
{
    std::lock_guard<std::mutex> lock(m_mutexCache);
    return m_vecCacheResult.size();
}

void CQsTessilDetectLaser::_ReleaseCache()
{
    std::vector<IQsDetectLaserResult*> vec;
    {
        std::lock_guard<std::mutex> lock(m_mutexCache);
        vec.swap(m_vecCacheResult);
    }
    QsSafeRelease(vec);
}

void CQsTessilDetectLaser::_AddToCache(IQsDetectLaserResult* pResult)
{
    if (pResult->GetType() != 0) return;
    IQsUnknown* pAddition = nullptr;
    pResult->QueryAdditionData(&pAddition);
    const bool bLogistics = pAddition != nullptr && dynamic_cast<IQsLogisticsAdditionData*>(pAddition) != nullptr;
    QsSafeRelease(&pAddition);
    if (bLogistics) return;
    pResult->AddRef();
    std::lock_guard<std::mutex> lock(m_mutexCache);
    m_vecCacheResult.push_back(pResult);
}

int CQsTessilDetectLaser::EnablePointCloudCache(unsigned char byEnable)
{
    if (byEnable == m_bEnablePointCloudCache) return 0;
    if (_IsBusy()) return -79971;
    m_bEnablePointCloudCache = byEnable;
    _ReleaseCache();
    return 0;
}

int CQsTessilDetectLaser::SetLaserResultDataType(EQsResultDataType eType)
{
    if (static_cast<int>(eType) == m_eLaserResultDataType) return 0;
    if (_IsBusy()) return -79971;
    m_eLaserResultDataType = static_cast<int>(eType);
    return 0;
}

int CQsTessilDetectLaser::GetCachedPointCloudData(EQsResultDataType* peType, unsigned int* pnCount,
                                                  SQsLaserLineData** ppLines)
{
    if (_IsBusy()) return -79971;
    int nRet = 0;
    SQsLaserLineData* pLines = nullptr;
    unsigned int nLines = 0;
    std::lock_guard<std::mutex> lock(m_mutexCache);
    if (m_bEnablePointCloudCache == 0) {
        QsLogUtils::PrintLog(QS_LOG_ERROR,
                             "CQsTessilDetectLaser::GetCachedPointCloudData: m_bEnablePointCloudCache is False!");
    } else if (m_vecCacheResult.empty()) {
        QsLogUtils::PrintLog(QS_LOG_ERROR, "CQsTessilDetectLaser::GetCachedPointCloudData: No Cacahed LaserLine Data!");
    } else {
        pLines = static_cast<SQsLaserLineData*>(std::calloc(m_vecCacheResult.size(), sizeof(SQsLaserLineData)));
        if (pLines == nullptr) {
            QsLogUtils::PrintLog(QS_LOG_ERROR,
                                 "CQsTessilDetectLaser::GetCachedPointCloudData: malloc pLaserLineList Failed!");
            nRet = -79950;
        } else {
            // A type outside the point formats (none set) gives lines without points.
            const bool bType = m_eLaserResultDataType >= 0 && m_eLaserResultDataType <= QS_RESULT_3D_POSITIONF;
            const EQsResultDataType eType = static_cast<EQsResultDataType>(m_eLaserResultDataType);
            for (IQsDetectLaserResult* pResult : m_vecCacheResult) {
                SQsLaserLineData& line = pLines[nLines++];
                if (bType) {
                    int n3D = 0;
                    int n2D = 0;
                    line.p3DPoints = pResult->Get3DResult(eType, n3D);
                    line.p2DPoints = pResult->Get2DResult(eType, n2D);
                    line.nPointCount = n3D < n2D ? n3D : n2D;
                }
                line.nFrameIndex = static_cast<uint64_t>(pResult->GetFrameIndex());
                line.nTimeStamp = static_cast<uint64_t>(pResult->GetTimeStamp());
                line.nEncoderNumber = pResult->GetEncodeNo();
                pResult->GetOffsetValue(line.dXOffset, line.dXOffsetStep);
                bool bValid = false;
                line.fSwingAngle = pResult->GetSwingAngle(bValid);
                line.bEndOfScan = pResult->IsEndOnceScan() ? 1 : 0;
            }
            QsLogUtils::PrintLog(QS_LOG_INFO,
                                 "CQsTessilDetectLaser::GetCachedPointCloudData: DataType: %d, nLineCnt: %d",
                                 m_eLaserResultDataType, static_cast<int>(nLines));
        }
    }
    if (peType != nullptr) *peType = static_cast<EQsResultDataType>(m_eLaserResultDataType);
    if (pnCount != nullptr) *pnCount = nLines;
    if (ppLines != nullptr) {
        *ppLines = pLines;
    } else {
        std::free(pLines);
    }
    return nRet;
}

int CQsTessilDetectLaser::ReleaseCachedPointCloudData(unsigned int nCount, SQsLaserLineData** ppLines)
{
    (void)nCount;
    if (ppLines == nullptr) return 0;
    std::free(*ppLines);
    *ppLines = nullptr;
    return 0;
}

namespace {

/** The left pixel of 2D record i and the coordinates of 3D record i, by point format. */
bool PixelAndPoint(int nType, const void* p3D, const void* p2D, int i, SQsDx2DPoint& pixel, SQsDx3DPoint& point)
{
    if (nType == QS_RESULT_3D_POSITION) {
        const SQsDx2DPosition& q = static_cast<const SQsDx2DPosition*>(p2D)[i];
        pixel = q.left;
        point = static_cast<const SQsDx3DPosition*>(p3D)[i].point;
        return true;
    }
    if (nType < QS_RESULT_3D_POINTF || nType > QS_RESULT_POINT_RGBA_D) return false;
    pixel = static_cast<const SQsDx2DLRPoint*>(p2D)[i].left;
    switch (nType) {
    case QS_RESULT_3D_POINTF: {
        const SQsDx3DPointF& p = static_cast<const SQsDx3DPointF*>(p3D)[i];
        point = {p.x, p.y, p.z};
        return true;
    }
    case QS_RESULT_POINT_XYZ:
    case QS_RESULT_POINT_XYZRGBA:
    case QS_RESULT_POINT_XYZGRAY: {
        // The three records share the layout {x, y, z floats, a word}.
        const SQsDxPointXYZ& p = static_cast<const SQsDxPointXYZ*>(p3D)[i];
        point = {p.x, p.y, p.z};
        return true;
    }
    case QS_RESULT_POINT_XYZI: {
        const SQsDxPointXYZI& p = static_cast<const SQsDxPointXYZI*>(p3D)[i];
        point = {p.x, p.y, p.z};
        return true;
    }
    default: {
        const SQsDxPointRGBA_D& p = static_cast<const SQsDxPointRGBA_D*>(p3D)[i];
        point = {p.x, p.y, p.z};
        return true;
    }
    }
}

} // namespace

int CQsTessilDetectLaser::GetCached3DPointBy2DPos(SQsDx2DPoint pixel, SQsDx3DPoint* pPoint)
{
    if (_IsBusy()) return -79971;
    if (m_eLaserResultDataType == -1 || pPoint == nullptr) return -79993;
    std::lock_guard<std::mutex> lock(m_mutexCache);
    if (m_vecCacheResult.empty()) return -79932;
    const EQsResultDataType eType = static_cast<EQsResultDataType>(m_eLaserResultDataType);
    for (IQsDetectLaserResult* pResult : m_vecCacheResult) {
        int n3D = 0;
        int n2D = 0;
        const void* p3D = pResult->Get3DResult(eType, n3D);
        const void* p2D = pResult->Get2DResult(eType, n2D);
        if (p3D == nullptr || p2D == nullptr) continue;
        const int nCount = n3D < n2D ? n3D : n2D;
        for (int i = 0; i < nCount; ++i) {
            SQsDx2DPoint at{};
            SQsDx3DPoint point{};
            if (!PixelAndPoint(m_eLaserResultDataType, p3D, p2D, i, at, point)) return -79964;
            if (at.x == pixel.x && at.y == pixel.y) {
                *pPoint = point;
                return 0;
            }
        }
    }
    return -79964;
}
