// The laser-line detector: single-shot results, the peak/valley result and the point-cloud cache.
#include "capture/QsTessilDetectLaser.h"

#include <cstdlib>
#include <cstring>

#include "QsLogUtils.h"
#include "capture/QsTessilDetectLaserPeakValleyResult.h"
#include "link/frame/QsLaserPointParser.h"
#include "link/frame/QsLogisticsAdditionData.h"

// The caller receives its own reference to the last result and must release it. Before there is
// any result, *ppResult is set to null and false is returned.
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
    // The result is built from the last detection on the first request and kept, so later calls
    // hand out the same object for as long as the member is set. -1 means that there is no
    // detection to build it from.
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
    return m_vecCacheLines.size();
}

void CQsTessilDetectLaser::_ReleaseCache()
{
    // The lines are swapped into a local vector so that the results are released after the lock is
    // gone. The store is cleared under the same lock as the swap, because the lines' point
    // pointers lead into it and no reader may find a line whose block has been emptied.
    std::vector<SQsCachedLine> vec;
    {
        std::lock_guard<std::mutex> lock(m_mutexCache);
        vec.swap(m_vecCacheLines);
        m_store.Clear();
    }
    for (SQsCachedLine& cached : vec)
        QsSafeRelease(&cached.pResult);
}

namespace {

/** A type in which a laser result gives points. */
bool IsPointType(int nType)
{
    // The lower bound rejects -1, the value that stands for no data type set.
    return nType >= 0 && nType <= QS_RESULT_3D_POSITIONF;
}

/** Everything of a line's record but its points. */
void FillLineFields(IQsDetectLaserResult* pResult, SQsLaserLineData& line)
{
    line.nFrameIndex = static_cast<uint64_t>(pResult->GetFrameIndex());
    line.nTimeStamp = static_cast<uint64_t>(pResult->GetTimeStamp());
    line.nEncoderNumber = pResult->GetEncodeNo();
    pResult->GetOffsetValue(line.dXOffset, line.dXOffsetStep);
    bool bValid = false;
    line.fSwingAngle = pResult->GetSwingAngle(bValid);
    line.bEndOfScan = pResult->IsEndOnceScan() ? 1 : 0;
}

/** The result's own points in nType: pointers into the result, the count the smaller of the two. */
void PointsOfResult(IQsDetectLaserResult* pResult, int nType, SQsLaserLineData& line, int& n3D, int& n2D)
{
    const EQsResultDataType eType = static_cast<EQsResultDataType>(nType);
    n3D = 0;
    n2D = 0;
    line.p3DPoints = pResult->Get3DResult(eType, n3D);
    line.p2DPoints = pResult->Get2DResult(eType, n2D);
    // Taking the smaller count keeps each index below nPointCount valid in both arrays: 100 3D
    // records and 98 2D records give 98. The separate counts still go back to the caller, which
    // needs them to size its copy.
    line.nPointCount = n3D < n2D ? n3D : n2D;
}

} // namespace

// Appends one line to the cache, normally with its points copied into m_store so that the frame
// can be let go. Results of another type than 0 and those carrying logistics data are left out.
void CQsTessilDetectLaser::_AddToCache(IQsDetectLaserResult* pResult)
{
    if (pResult->GetType() != 0) return;
    IQsUnknown* pAddition = nullptr;
    pResult->QueryAdditionData(&pAddition);
    const bool bLogistics = pAddition != nullptr && dynamic_cast<IQsLogisticsAdditionData*>(pAddition) != nullptr;
    // The cast result is kept as a flag, so the reference can be dropped here once for both
    // outcomes.
    QsSafeRelease(&pAddition);
    if (bLogistics) return;
    SQsCachedLine cached;
    // The copy is made under the lock: the store is emptied under it too.
    std::lock_guard<std::mutex> lock(m_mutexCache);
    // The type is read under the lock and stored with the line, since _CachedRecord must know
    // later in which format these bytes were copied.
    cached.nType = m_nCacheType;
    FillLineFields(pResult, cached.line);
    // With no valid point type the line is still cached, with its frame index, time stamp, encoder
    // number and offsets but without points.
    if (IsPointType(cached.nType)) {
        // The points are copied out of the frame: a scan held in the cache keeps each point once, not also the
        // frame's bytes, and the frame's buffers are free for the frames that follow.
        int n3D = 0;
        int n2D = 0;
        PointsOfResult(pResult, cached.nType, cached.line, n3D, n2D);
        // Each size uses its own array's count, not the smaller nPointCount. If the records were
        // 16 and 8 bytes long, 100 3D and 98 2D records would need 1600 + 784 = 2384 bytes, with
        // the 2D part starting at byte 1600.
        const size_t n3DBytes =
            cached.line.p3DPoints != nullptr && n3D > 0 ? QsLaserPointParser::Get3DRecordSize(cached.nType) * size_t(n3D) : 0;
        const size_t n2DBytes =
            cached.line.p2DPoints != nullptr && n2D > 0 ? QsLaserPointParser::Get2DRecordSize(cached.nType) * size_t(n2D) : 0;
        unsigned char* pPoints = nullptr;
        // An empty line skips the allocation, so its null pPoints is not taken for a failure.
        if (n3DBytes + n2DBytes != 0) {
            pPoints = m_store.Allocate(n3DBytes + n2DBytes);
            if (pPoints == nullptr) {
                // Without room for the copy the line keeps its result, as a line without a copy of its own.
                QsLogUtils::PrintLog(QS_LOG_ERROR,
                                     "CQsTessilDetectLaser::_AddToCache: no memory for %u bytes, the frame is kept",
                                     static_cast<unsigned int>(n3DBytes + n2DBytes));
                // This reference keeps the frame's points alive for the cached line; _ReleaseCache
                // gives it back.
                pResult->AddRef();
                cached.pResult = pResult;
            } else {
                if (n3DBytes != 0) std::memcpy(pPoints, cached.line.p3DPoints, n3DBytes);
                if (n2DBytes != 0) std::memcpy(pPoints + n3DBytes, cached.line.p2DPoints, n2DBytes);
            }
        }
        // Until here the record points into the frame, which may be reused once the caller is done
        // with it, so the pointers are moved to the copy. A line that kept its result goes on
        // pointing into that result.
        if (cached.pResult == nullptr) {
            cached.line.p3DPoints = n3DBytes != 0 ? pPoints : nullptr;
            cached.line.p2DPoints = n2DBytes != 0 ? pPoints + n3DBytes : nullptr;
        }
    }
    // The vector may move its elements as it grows, but the point pointers lead into m_store or
    // the kept result and stay valid.
    m_vecCacheLines.push_back(cached);
}

// Works on a copy of the record, so the cached line itself never changes. The pointers in the
// returned record still belong to the cache, and callers in this class hold m_mutexCache while
// they call it.
SQsLaserLineData CQsTessilDetectLaser::_CachedRecord(const SQsCachedLine& cached, int nType)
{
    SQsLaserLineData line = cached.line;
    // A kept result can be asked for its points in any point format, so the requested type is used
    // here and not the one the line was cached with.
    if (cached.pResult != nullptr && IsPointType(nType)) {
        int n3D = 0;
        int n2D = 0;
        PointsOfResult(cached.pResult, nType, line, n3D, n2D);
    } else if (cached.pResult != nullptr || cached.nType != nType) {
        // The copy holds the points of its scan's data type only.
        line.p3DPoints = nullptr;
        line.p2DPoints = nullptr;
        line.nPointCount = 0;
    }
    return line;
}

int CQsTessilDetectLaser::EnablePointCloudCache(unsigned char byEnable)
{
    // Setting the current value succeeds even while detection runs, because nothing would change;
    // a real change is refused then.
    if (byEnable == m_bEnablePointCloudCache) return 0;
    if (_IsBusy()) return -79971;
    m_bEnablePointCloudCache = byEnable;
    // Switching in either direction empties the cache, so a newly enabled cache starts without
    // lines from an earlier scan.
    _ReleaseCache();
    return 0;
}

int CQsTessilDetectLaser::SetLaserResultDataType(EQsResultDataType eType)
{
    if (static_cast<int>(eType) == m_eLaserResultDataType) return 0;
    if (_IsBusy()) return -79971;
    m_eLaserResultDataType = static_cast<int>(eType);
    std::lock_guard<std::mutex> lock(m_mutexCache);
    // _AddToCache reads this copy under the same mutex. Lines already cached are not converted:
    // those copied in the old type keep their fields but are returned without points until that
    // type is set again.
    m_nCacheType = m_eLaserResultDataType;
    return 0;
}

// Builds a list with one record per cached line. The list belongs to the caller, who gives it back
// through ReleaseCachedPointCloudData, but the points stay in the cache and must not be used after
// it is emptied. A disabled or empty cache is logged and still returns 0, with a null list and a
// count of 0.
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
    } else if (m_vecCacheLines.empty()) {
        QsLogUtils::PrintLog(QS_LOG_ERROR, "CQsTessilDetectLaser::GetCachedPointCloudData: No Cacahed LaserLine Data!");
    } else {
        // Allocated with calloc because ReleaseCachedPointCloudData returns the list with free.
        pLines = static_cast<SQsLaserLineData*>(std::calloc(m_vecCacheLines.size(), sizeof(SQsLaserLineData)));
        if (pLines == nullptr) {
            QsLogUtils::PrintLog(QS_LOG_ERROR,
                                 "CQsTessilDetectLaser::GetCachedPointCloudData: malloc pLaserLineList Failed!");
            nRet = -79950;
        } else {
            // A type outside the point formats (none set) gives lines without points.
            for (const SQsCachedLine& cached : m_vecCacheLines)
                pLines[nLines++] = _CachedRecord(cached, m_eLaserResultDataType);
            QsLogUtils::PrintLog(QS_LOG_INFO,
                                 "CQsTessilDetectLaser::GetCachedPointCloudData: DataType: %d, nLineCnt: %d",
                                 m_eLaserResultDataType, static_cast<int>(nLines));
        }
    }
    // The outputs are set on every path past the busy check, so after a failed allocation the
    // caller sees a null list and a count of 0.
    if (peType != nullptr) *peType = static_cast<EQsResultDataType>(m_eLaserResultDataType);
    if (pnCount != nullptr) *pnCount = nLines;
    if (ppLines != nullptr) {
        *ppLines = pLines;
    } else {
        // Without a place to put the list it is freed here, which lets a caller ask for the type
        // and count alone.
        std::free(pLines);
    }
    return nRet;
}

int CQsTessilDetectLaser::ReleaseCachedPointCloudData(unsigned int nCount, SQsLaserLineData** ppLines)
{
    (void)nCount;
    if (ppLines == nullptr) return 0;
    // Frees only the array of records, never the points they refer to. A null list is accepted,
    // and the pointer is cleared so that a second call does nothing.
    std::free(*ppLines);
    *ppLines = nullptr;
    return 0;
}

namespace {

/** The left pixel of 2D record i and the coordinates of 3D record i, by point format. */
bool PixelAndPoint(int nType, const void* p3D, const void* p2D, int i, SQsDx2DPoint& pixel, SQsDx3DPoint& point)
{
    // This format is handled first because its 2D records have a layout of their own,
    // SQsDx2DPosition; the formats below share SQsDx2DLRPoint.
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

// Searches the cached lines from the oldest on and returns the first point whose left pixel
// matches exactly in both coordinates; there is no nearest-point search. The cost grows with the
// number of cached points. -79932 means an empty cache, -79964 that no point was found.
int CQsTessilDetectLaser::GetCached3DPointBy2DPos(SQsDx2DPoint pixel, SQsDx3DPoint* pPoint)
{
    if (_IsBusy()) return -79971;
    if (m_eLaserResultDataType == -1 || pPoint == nullptr) return -79993;
    std::lock_guard<std::mutex> lock(m_mutexCache);
    if (m_vecCacheLines.empty()) return -79932;
    for (const SQsCachedLine& cached : m_vecCacheLines) {
        const SQsLaserLineData line = _CachedRecord(cached, m_eLaserResultDataType);
        // Lines without points in the current type are passed over, and the search goes on with
        // the next one.
        if (line.p3DPoints == nullptr || line.p2DPoints == nullptr) continue;
        for (int i = 0; i < line.nPointCount; ++i) {
            SQsDx2DPoint at{};
            SQsDx3DPoint point{};
            // All lines are read in the same type, so a format that PixelAndPoint cannot read
            // would fail for the others too and ends the search at once.
            if (!PixelAndPoint(m_eLaserResultDataType, line.p3DPoints, line.p2DPoints, i, at, point)) return -79964;
            if (at.x == pixel.x && at.y == pixel.y) {
                *pPoint = point;
                return 0;
            }
        }
    }
    return -79964;
}
