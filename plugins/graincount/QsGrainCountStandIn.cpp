// Stand-in of the grain-count plug-in (algorithm slot 4): grains are the
// clusters of the points above the base, 3 mm apart by default.
#include <cstdio>
#include <new>
#include <vector>

#include "QsDxSDK.h"
#include "QsGrainCountPluginAPI.h"
#include "common/QsPointClusters.h"

// Counts grains in a 3D point cloud by clustering its points, then hands out a centre, top, point
// count and box for each cluster. Count runs QsPointClusters::Build and keeps the clusters in the
// object; GetGrainCount and GetGrainRecords only read them, so they describe the latest Count. A
// gap set with SetGrainGap takes effect at the next Count. The two exported functions create and
// destroy the object.
#define QS_PLUGIN_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

class CCounterAPI : public IQsCounterAPI
{
public:
    void SetGrainGap(double dGapMm) override
    {
        // Zero, negative and NaN gaps fail this test and leave the previous gap in force.
        if (dGapMm > 0) m_dGap = dGapMm;
    }
    int Count(const SQsDx3DPosition* pPoints, int nCount, int nReserved) override
    {
        // Cleared before the arguments are checked, so after a refused call GetGrainCount gives 0
        // instead of the count of an earlier cloud.
        m_vecClusters.clear();
        if (pPoints == nullptr || nCount <= 0) return -1;
        std::vector<QsPointClusters::SPoint> vec(static_cast<size_t>(nCount));
        for (int i = 0; i < nCount; ++i) vec[static_cast<size_t>(i)] = {pPoints[i].point.x, pPoints[i].point.y, pPoints[i].point.z};
        m_vecClusters = QsPointClusters::Build(vec, m_dGap, static_cast<double>(nReserved));
        return static_cast<int>(m_vecClusters.size());
    }
    int Reserved2() override { return 0; }
    int Reserved3() override { return 0; }
    int Reserved4() override { return 0; }
    void SaveCloud(const SQsDx3DPosition* pPoints, int nCount, const char* pszName) override
    {
        if (pPoints == nullptr || pszName == nullptr) return;
        FILE* pFile = std::fopen(pszName, "w");
        if (pFile == nullptr) return;
        for (int i = 0; i < nCount; ++i) std::fprintf(pFile, "%f %f %f\n", pPoints[i].point.x, pPoints[i].point.y, pPoints[i].point.z);
        std::fclose(pFile);
    }
    int GetGrainCount() override { return static_cast<int>(m_vecClusters.size()); }
    int Reserved7() override { return 0; }
    void GetGrainRecords(SQsGrainSummary** ppSummary, SQsGrainBox** ppBox) override
    {
        // The caller must size both pointer arrays from GetGrainCount, since their length is not
        // passed in. A null array or a null entry just skips that record.
        for (size_t i = 0; i < m_vecClusters.size(); ++i) {
            const QsPointClusters::SCluster& c = m_vecClusters[i];
            if (ppSummary != nullptr && ppSummary[i] != nullptr) {
                ppSummary[i]->fCenterX = static_cast<float>((c.dMin[0] + c.dMax[0]) / 2);
                ppSummary[i]->fCenterY = static_cast<float>((c.dMin[1] + c.dMax[1]) / 2);
                ppSummary[i]->fHeight = static_cast<float>(c.dMin[2]); // the top: the smallest distance
                ppSummary[i]->fPoints = static_cast<float>(c.nCount);
            }
            if (ppBox != nullptr && ppBox[i] != nullptr) {
                // The bits of k pick the side for each axis: bit 0 for x, bit 1 for y, bit 2 for
                // z. Corner 5 (binary 101) is max x, min y, max z.
                for (int k = 0; k < 8; ++k) {
                    ppBox[i]->dCorner[k][0] = (k & 1) ? c.dMax[0] : c.dMin[0];
                    ppBox[i]->dCorner[k][1] = (k & 2) ? c.dMax[1] : c.dMin[1];
                    ppBox[i]->dCorner[k][2] = (k & 4) ? c.dMax[2] : c.dMin[2];
                }
            }
        }
    }
    void GetVersion(int* pMajor, int* pMinor, int* pPatch) override
    {
        if (pMajor != nullptr) *pMajor = 1;
        if (pMinor != nullptr) *pMinor = 0;
        if (pPatch != nullptr) *pPatch = 0;
    }

private:
    double m_dGap = 3.0;
    std::vector<QsPointClusters::SCluster> m_vecClusters;
};

} // namespace

QS_PLUGIN_EXPORT IQsCounterAPI* getQsCounterAPIHandle()
{
    return new (std::nothrow) CCounterAPI;
}

QS_PLUGIN_EXPORT void delQsCounterAPIHandle(IQsCounterAPI* pCore)
{
    // The cast is needed because the interface's destructor is protected. pCore must come from
    // getQsCounterAPIHandle; null does nothing.
    delete static_cast<CCounterAPI*>(pCore);
}
