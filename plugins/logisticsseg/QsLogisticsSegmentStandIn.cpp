// Stand-in of the parcel-segmentation library: it gathers, per part index,
// the logistics lines and their points (y range, top height above the base
// plane) and the object maps pushed to it; QueryPart reads them back. It
// calls nothing back.
#include <algorithm>
#include <cfloat>
#include <map>
#include <mutex>
#include <new>

#include "QsAIObjectPluginAPI.h"
#include "QsLogisticsPluginObjects.h"
#include "link/frame/QsLogisticsLaserDataBlock.h"
#include "link/frame/QsLogisticsObjInfoDataBlock.h"

#define QS_PLUGIN_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

class CQsSegmentStandIn final : public IQsLogisticsSegmentProc
{
public:
    void SetMaxScanLine(unsigned int nLines) override { m_nMaxLines = nLines; }
    void SetBasePlaneHeight(double dHeight) override { m_dBase = dHeight; }
    void SetCaptureCallBack(IQsDataCaptureCallBack* pCallBack) override { (void)pCallBack; }
    void StartProc() override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_mapParts.clear();
    }
    void PushLaserBlock(IQsLogisticsLaserDataBlock* pBlock) override
    {
        if (pBlock == nullptr) return;
        int nCount = 0;
        const SQsDx3DPosition* pPoints = pBlock->Query3DPoint(nCount);
        std::lock_guard<std::mutex> lock(m_mutex);
        SQsLogisticsSegmentPart& part = _Part(pBlock->GetPartIndex());
        ++part.nLines;
        for (int i = 0; i < nCount && pPoints != nullptr; ++i) {
            const SQsDx3DPoint& p = pPoints[i].point;
            ++part.nPoints;
            part.dYMin = std::min(part.dYMin, p.y);
            part.dYMax = std::max(part.dYMax, p.y);
            part.dTopHeight = std::max(part.dTopHeight, p.z - m_dBase);
        }
    }
    void PushObjInfoBlock(IQsLogisticsObjInfoDataBlock* pBlock) override
    {
        if (pBlock == nullptr) return;
        std::lock_guard<std::mutex> lock(m_mutex);
        ++_Part(pBlock->GetPartIndex()).nMaps;
    }
    void StopProc() override {}
    bool QueryPart(unsigned int nPart, SQsLogisticsSegmentPart* pPart) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        auto it = m_mapParts.find(nPart);
        if (it == m_mapParts.end() || pPart == nullptr) return false;
        *pPart = it->second;
        return true;
    }

private:
    SQsLogisticsSegmentPart& _Part(unsigned int nPart)
    {
        auto it = m_mapParts.find(nPart);
        if (it == m_mapParts.end()) {
            SQsLogisticsSegmentPart part{};
            part.dYMin = DBL_MAX;
            part.dYMax = -DBL_MAX;
            part.dTopHeight = -DBL_MAX;
            it = m_mapParts.emplace(nPart, part).first;
        }
        return it->second;
    }

    std::mutex m_mutex;
    unsigned int m_nMaxLines = 0;
    double m_dBase = 0.0;
    std::map<unsigned int, SQsLogisticsSegmentPart> m_mapParts;
};

} // namespace

/** The one segmentation object of the library (it stays with the library). */
QS_PLUGIN_EXPORT int QsCreateLogisticsSWProc(SQsAICreateParam* pParam)
{
    if (pParam == nullptr) return -1;
    static CQsSegmentStandIn* s_pObject = new (std::nothrow) CQsSegmentStandIn;
    if (s_pObject == nullptr) return -1;
    pParam->pObject = static_cast<IQsLogisticsSegmentProc*>(s_pObject);
    return 0;
}
