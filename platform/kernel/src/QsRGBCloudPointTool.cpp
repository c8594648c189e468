// The colour cloud-point tool: the colour-camera pixel of a 3D point (its
// left sensor pixel scaled to the colour camera), and the pushed point seen
// at a colour pixel.
#include "QsPointCloudTools.h"

#include <cmath>
#include <vector>

#include "../../../include/QsDxSDK.h"
#include "QsPointRecords.h"

namespace {

class CQsRGBCloudPointTool final : public IQsRGBCloudPointTool
{
public:
    CQsRGBCloudPointTool(IQsUnknown* pDevice, IQsRandomMemBlockPool* pPool, const SQsRGBCloudPointCamera& camera)
        : m_pDevice(pDevice), m_pPool(pPool), m_camera(camera)
    {
        if (m_pDevice != nullptr) m_pDevice->AddRef();
        m_pPool->AddRef();
    }

    int BeginPushPoint(unsigned int nPointType) override
    {
        if (QsPointRecords::RecordSize(int(nPointType)) == 0) return -59998;
        m_nType = int(nPointType);
        m_bPushing = true;
        m_vecPoints.clear();
        return 0;
    }
    int PushPoint(const SQsLaserLineData* pLine) override
    {
        if (!m_bPushing) return 0;
        const size_t nCount = QsPointRecords::LineCount(pLine);
        for (size_t i = 0; i < nCount; ++i) {
            SQsSeenPoint seen;
            seen.point = QsPointRecords::PointOf(m_nType, pLine->p3DPoints, i);
            if (Project(seen.point, seen.dU, seen.dV)) m_vecPoints.push_back(seen);
        }
        return 0;
    }
    int EndPushPoint() override
    {
        m_bPushing = false;
        return 0;
    }
    int Find3DPointFrom2DPos(const SQsDx2DPoint& pixel, SQsDx3DPoint& point) override
    {
        const SQsSeenPoint* pBest = nullptr;
        double dBest = 1.0;
        for (const SQsSeenPoint& seen : m_vecPoints) {
            const double dU = seen.dU - double(pixel.x), dV = seen.dV - double(pixel.y);
            const double dDistance = std::sqrt(dU * dU + dV * dV);
            if (dDistance < dBest || (pBest == nullptr && dDistance <= dBest)) {
                pBest = &seen;
                dBest = dDistance;
            }
        }
        if (pBest == nullptr) return -1;
        point = pBest->point;
        return 0;
    }
    int Find2DPosFrom3DPoint(const SQsDx3DPoint& point, SQsDx2DPoint& pixel) override
    {
        double dU = 0.0, dV = 0.0;
        if (!Project(point, dU, dV)) return -59998;
        const double dX = std::floor(dU + 0.5), dY = std::floor(dV + 0.5);
        if (!(std::fabs(dX) <= 2147483647.0 && std::fabs(dY) <= 2147483647.0)) return -59998;
        pixel.x = int32_t(dX);
        pixel.y = int32_t(dY);
        return 0;
    }

protected:
    ~CQsRGBCloudPointTool() override
    {
        if (m_pDevice != nullptr) m_pDevice->Release();
        m_pPool->Release();
    }

private:
    struct SQsSeenPoint
    {
        SQsDx3DPoint point = {0.0, 0.0, 0.0};
        double dU = 0.0, dV = 0.0; ///< its colour pixel, not rounded
    };

    /** The colour pixel of a point, not rounded; false for a depth not above 0 or a pixel that is not finite. */
    bool Project(const SQsDx3DPoint& p, double& dU, double& dV) const
    {
        if (!(p.z > 0.0)) return false;
        const double* q = m_camera.dQ;
        const double w = q[11] / p.z;
        dU = (p.x * w - q[3]) * double(m_camera.nColorWidth) / double(m_camera.nCalibWidth);
        dV = (p.y * w - q[7]) * double(m_camera.nColorHeight) / double(m_camera.nCalibHeight);
        return std::isfinite(dU) && std::isfinite(dV);
    }

    IQsUnknown* m_pDevice;
    IQsRandomMemBlockPool* m_pPool;
    SQsRGBCloudPointCamera m_camera;
    int m_nType = 0;
    bool m_bPushing = false;
    std::vector<SQsSeenPoint> m_vecPoints;
};

} // namespace

bool QsCreateRGBCloudPointTool(IQsUnknown* pDevice, IQsRandomMemBlockPool* pPool, const SQsRGBCloudPointCamera& camera,
                               IQsRGBCloudPointTool** ppTool)
{
    if (ppTool == nullptr) return false;
    *ppTool = nullptr;
    if (pPool == nullptr || camera.nCalibWidth == 0 || camera.nCalibHeight == 0 || camera.nColorWidth == 0 ||
        camera.nColorHeight == 0) {
        return false;
    }
    *ppTool = new CQsRGBCloudPointTool(pDevice, pPool, camera);
    return true;
}
