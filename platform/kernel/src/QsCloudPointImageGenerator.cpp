// The cloud-point image generator: the lines of one push into one 8-bit
// depth image over the push's own depth range, saved as a depth-map TIFF.
#include "QsPointCloudTools.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "../../../include/QsDxSDK.h"
#include "QsImageUtils.h"
#include "QsPointGrid.h"

namespace {

// Carries one push at a time: BeginPushPoint opens it and drops the previous image, PushPoint
// collects lines, EndPushPoint joins them into m_grid and fixes the depth range. GetImage,
// SaveDepthMapImage and Find3DPointFrom2DPos read that grid and return -1 until a push has ended
// with at least one valid point.
class CQsCloudPointImageGenerator final : public IQsCloudPointImageGenerator
{
public:
    CQsCloudPointImageGenerator(IQsRandomMemBlockPool* pMemPool, IQsSurfacePool* pSurfacePool, IQsUnknown* pDevice)
        : m_pMemPool(pMemPool), m_pSurfacePool(pSurfacePool), m_pDevice(pDevice)
    {
        // Each non-null interface is referenced here and released in the destructor. Only the
        // surface pool and the device may be null; the factory refuses a null memory pool.
        m_pMemPool->AddRef();
        if (m_pSurfacePool != nullptr) m_pSurfacePool->AddRef();
        if (m_pDevice != nullptr) m_pDevice->AddRef();
    }

    int BeginPushPoint(unsigned int nPointType) override
    {
        // A point type without a record size is refused before any state changes, so an earlier
        // image stays available.
        if (QsPointRecords::RecordSize(int(nPointType)) == 0) return -59998;
        m_nType = int(nPointType);
        m_bPushing = true;
        m_bImage = false;
        m_vecLines.clear();
        m_grid.Clear(0);
        return 0;
    }
    int PushPoint(const SQsLaserLineData* pLine) override
    {
        // A line outside Begin and End, or a null line, is dropped and still reported as 0.
        if (!m_bPushing || pLine == nullptr) return 0;
        // Only the records are kept: the line itself may be the caller's for this call only.
        SQsPointGrid row;
        // The row is laid out for at most 65535 points, the same limit EndPushPoint sets on the
        // width of an image.
        row.Clear(unsigned(std::min<size_t>(QsPointRecords::LineCount(pLine), 65535)));
        row.AddRow(pLine, m_nType);
        m_vecLines.push_back(std::move(row));
        return 0;
    }
    int EndPushPoint() override
    {
        if (!m_bPushing) return 0;
        m_bPushing = false;
        unsigned int nWidth = 0;
        // The longest row sets the image width. Rows of width 3 and 5 give a grid of 5 x 2, in
        // which the last two cells of the first row stay invalid.
        for (const SQsPointGrid& row : m_vecLines) nWidth = std::max(nWidth, row.nWidth);
        m_grid.Clear(nWidth);
        m_grid.nRows = unsigned(m_vecLines.size());
        m_grid.vecPoints.assign(size_t(nWidth) * m_grid.nRows, SQsDx3DPoint{0.0, 0.0, 0.0});
        m_grid.vecValid.assign(m_grid.vecPoints.size(), 0);
        for (size_t y = 0; y < m_vecLines.size(); ++y) {
            const SQsPointGrid& row = m_vecLines[y];
            std::copy(row.vecPoints.begin(), row.vecPoints.end(), m_grid.vecPoints.begin() + long(y * nWidth));
            std::copy(row.vecValid.begin(), row.vecValid.end(), m_grid.vecValid.begin() + long(y * nWidth));
        }
        m_vecLines.clear();
        bool bFirst = true;
        for (size_t i = 0; i < m_grid.vecPoints.size(); ++i) {
            if (m_grid.vecValid[i] == 0) continue;
            const double z = m_grid.vecPoints[i].z;
            // The first valid point seeds both ends of the range, so neither the initial 0.0 nor
            // the range of an earlier push can leak into this one.
            m_dZMin = bFirst ? z : std::min(m_dZMin, z);
            m_dZMax = bFirst ? z : std::max(m_dZMax, z);
            bFirst = false;
        }
        // A push without a single point has no image.
        m_bImage = !bFirst && nWidth <= 65535 && m_grid.nRows <= 65535;
        return 0;
    }
    int GetImage(IQsSurface** ppSurface) override
    {
        if (ppSurface == nullptr) return -59998;
        *ppSurface = nullptr;
        if (!m_bImage) return -1;
        SQsSurfaceDesc desc;
        desc.nWidth = int(m_grid.nWidth);
        desc.nHeight = int(m_grid.nRows);
        desc.nFormat = QS_SURFACE_GRAY8;
        IQsSurface* pSurface = nullptr;
        // Without a surface pool the surface is created directly.
        const bool bMade = m_pSurfacePool != nullptr ? m_pSurfacePool->QuerySurface(desc, &pSurface)
                                                     : QsCreateCustomSurface(desc, nullptr, &pSurface);
        unsigned char* pData = nullptr;
        uint32_t nSize = 0;
        const size_t nPixels = m_grid.vecPoints.size();
        if (!bMade || pSurface == nullptr || !pSurface->LockSurface(&pData, &nSize) || pData == nullptr ||
            nSize < nPixels) {
            if (pSurface != nullptr) pSurface->Release();
            return -79992;
        }
        const double dRange = m_dZMax - m_dZMin;
        for (size_t i = 0; i < nPixels; ++i) {
            // The depth range is stretched over 0 to 255: with depths from 100 to 300, a z of 150
            // gives 0.25 * 255 = 63.75. Cells without a point become 0, and so does a push whose
            // points share one depth, which would otherwise divide by zero.
            const double dGrey =
                m_grid.vecValid[i] != 0 && dRange > 0.0 ? (m_grid.vecPoints[i].z - m_dZMin) / dRange * 255.0 : 0.0;
            pData[i] = QsGreyOf(dGrey);
        }
        // The surface is unlocked before it is handed out; its reference passes to the caller.
        pSurface->UnLockSurface();
        *ppSurface = pSurface;
        return 0;
    }
    int SaveDepthMapImage(const char* pszPath) override
    {
        if (pszPath == nullptr) return -59998;
        if (!m_bImage) return -1;
        // Point type 6 begins with the three doubles: the grid's points as they are.
        std::vector<SQsDxPointRGBA_D> vecRecords(m_grid.vecPoints.size());
        for (size_t i = 0; i < vecRecords.size(); ++i) {
            // Clearing the record first gives the colour word, which the grid has no value for, a
            // defined 0.
            vecRecords[i] = {};
            vecRecords[i].x = m_grid.vecPoints[i].x;
            vecRecords[i].y = m_grid.vecPoints[i].y;
            vecRecords[i].z = m_grid.vecPoints[i].z;
        }
        const int nRet =
            QsImageUtils::SaveDepthMapTiffImage(pszPath, m_grid.nWidth, m_grid.nRows, 6, vecRecords.data());
        // The saver's -59998 is translated, so from this method that code means a null path and
        // nothing else.
        return nRet == -59998 ? -89997 : nRet;
    }
    int Find3DPointFrom2DPos(unsigned int nColumn, unsigned int nRow, SQsDx3DPoint& point) override
    {
        if (!m_bImage) return -1;
        if (nColumn >= m_grid.nWidth || nRow >= m_grid.nRows) return -59998;
        // Cells lie row by row: in a grid 640 wide, column 5 of row 2 is cell 2 * 640 + 5 = 1285.
        const size_t nAt = size_t(nRow) * m_grid.nWidth + nColumn;
        // A cell without a point gives the same code as a position outside the grid, and point is
        // left untouched.
        if (m_grid.vecValid[nAt] == 0) return -59998;
        point = m_grid.vecPoints[nAt];
        return 0;
    }

protected:
    ~CQsCloudPointImageGenerator() override
    {
        if (m_pDevice != nullptr) m_pDevice->Release();
        if (m_pSurfacePool != nullptr) m_pSurfacePool->Release();
        m_pMemPool->Release();
    }

private:
    IQsRandomMemBlockPool* m_pMemPool;
    IQsSurfacePool* m_pSurfacePool;
    IQsUnknown* m_pDevice;
    int m_nType = 0;
    bool m_bPushing = false;
    bool m_bImage = false;
    // One single-row grid for each pushed line; emptied once EndPushPoint has joined them.
    std::vector<SQsPointGrid> m_vecLines;
    SQsPointGrid m_grid;
    // Depth range of the valid points, meaningful only while m_bImage is true.
    double m_dZMin = 0.0, m_dZMax = 0.0;
};

} // namespace

// Fails with a null result if the memory pool is missing; the surface pool and the device are
// optional.
bool QsCreateCloudPointImageGenerator(IQsRandomMemBlockPool* pMemPool, IQsSurfacePool* pSurfacePool,
                                      IQsUnknown* pDevice, IQsCloudPointImageGenerator** ppGenerator)
{
    if (ppGenerator == nullptr) return false;
    *ppGenerator = nullptr;
    if (pMemPool == nullptr) return false;
    *ppGenerator = new CQsCloudPointImageGenerator(pMemPool, pSurfacePool, pDevice);
    return true;
}
