// Stand-in of the aggregate plug-in (algorithm slot 8): aggregates are the
// clusters of the object's points (z > 0: the sensor's distance), 5 mm apart.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "QsAggregatePluginAPI.h"
#include "QsDxSDK.h"
#include "common/QsPointClusters.h"

#define QS_PLUGIN_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

constexpr double c_dGapMm = 5.0;
constexpr int c_nImageSize = 256; ///< the top view, pixels per side
// Upper limits in mm, each excluded from its level. The last entry is not compared by LevelOf; its
// 0 is what GetLevelInfo reports for the level without an upper limit.
const float c_arrLevelTop[4] = {10.0f, 20.0f, 40.0f, 0.0f};

// A length of 9.9 gives level 0, 10 gives 1 and 40 or more gives 3.
int LevelOf(double dLength)
{
    for (int i = 0; i < 3; ++i) {
        if (dLength < c_arrLevelTop[i]) return i;
    }
    return 3;
}

// Calculate fills m_vecRecords and m_vecBoxes side by side, one entry per cluster at the same
// index, and the other methods read what the last run left. There is no lock, so a Calculate must
// not overlap other calls on the same object.
class CAggregateAPI : public IQsAggregateAPI
{
public:
    int Calculate(const SQsAggregateLineNode* pFirst, int nReserved) override
    {
        (void)nReserved;
        m_vecRecords.clear();
        m_vecBoxes.clear();
        std::vector<QsPointClusters::SPoint> vecPoints;
        std::vector<int> vecLine;
        int nLines = 0;
        // The cap on nodes ends the walk even if the list links back to itself.
        for (const SQsAggregateLineNode* p = pFirst; p != nullptr && nLines < 1000000; p = p->pNext, ++nLines) {
            for (int i = 0; p->pPoints != nullptr && i < p->nCount; ++i) {
                vecPoints.push_back({p->pPoints[i].point.x, p->pPoints[i].point.y, p->pPoints[i].point.z});
                // vecLine grows in step with vecPoints, so the line of a point can be looked up
                // after clustering.
                vecLine.push_back(p->nIndex);
            }
        }
        if (vecPoints.empty()) return -1;
        std::vector<int> vecOwner;
        const std::vector<QsPointClusters::SCluster> vecClusters =
            QsPointClusters::Build(vecPoints, c_dGapMm, 0.0, &vecOwner);
        for (size_t i = 0; i < vecClusters.size(); ++i) {
            const QsPointClusters::SCluster& c = vecClusters[i];
            SQsAggregateRecord r;
            std::memset(&r, 0, sizeof(r));
            r.nIndex = static_cast<int32_t>(i);
            const double dX = c.dMax[0] - c.dMin[0];
            const double dY = c.dMax[1] - c.dMin[1];
            // The sides follow the x and y axes, whatever way the cluster lies: 12 by 8 mm gives
            // length 12, width 8 and level 1.
            r.dLength = std::max(dX, dY);
            r.dWidth = std::min(dX, dY);
            // z is the sensor's distance: the top of the heap is its smallest z.
            r.dHeight = c.dMin[2];
            for (int k = 0; k < 3; ++k) r.dCenter[k] = (c.dMin[k] + c.dMax[k]) / 2;
            r.fArea = static_cast<float>(dX * dY);
            r.fVolume = static_cast<float>(dX * dY * (c.dMax[2] - c.dMin[2]));
            r.fPoints = static_cast<float>(c.nCount);
            r.byValid = 1;
            r.nLevel = LevelOf(r.dLength);
            r.nFirstLine = -1;
            r.nLastLine = -1;
            std::snprintf(r.szName, sizeof(r.szName), "Aggregate %d", r.nIndex);
            std::snprintf(r.szLevel, sizeof(r.szLevel), "Level %d", r.nLevel);
            m_vecRecords.push_back(r);
            m_vecBoxes.push_back({c.dMin[0], c.dMin[1], c.dMax[0], c.dMax[1]});
        }
        // The first and last line of each aggregate.
        for (size_t p = 0; p < vecPoints.size(); ++p) {
            if (vecOwner[p] < 0) continue;
            SQsAggregateRecord& r = m_vecRecords[static_cast<size_t>(vecOwner[p])];
            if (r.nFirstLine < 0 || vecLine[p] < r.nFirstLine) r.nFirstLine = vecLine[p];
            if (vecLine[p] > r.nLastLine) r.nLastLine = vecLine[p];
        }
        // Comes last, since the means are taken over the finished records.
        _Means();
        return 0;
    }
    int GetResultCount() override { return static_cast<int>(m_vecRecords.size()); }
    int GetInfoAt(int x, int y, SQsAggregateRecord* pRecord) override
    {
        if (pRecord == nullptr) return -1;
        // Where boxes overlap, the record with the lowest index wins.
        for (size_t i = 0; i < m_vecRecords.size(); ++i) {
            if (Inside(i, x, y)) {
                *pRecord = m_vecRecords[i];
                return 0;
            }
        }
        return -1;
    }
    int Reserved3() override { return 0; }
    int GetInfo(int nIndex, SQsAggregateRecord* pRecord) override
    {
        if (pRecord == nullptr || nIndex < 0 || nIndex >= GetResultCount()) return -1;
        *pRecord = m_vecRecords[static_cast<size_t>(nIndex)];
        return 0;
    }
    // Writes the top view as a binary grey PGM. Without results GetResultImage fails first, so no
    // file is created or emptied; a short write gives -1.
    int SaveImage(int nIndex, const char* pszPath, float a, float b, float c) override
    {
        (void)nIndex;
        (void)a;
        (void)b;
        (void)c;
        SQsAggregateImage image;
        if (pszPath == nullptr || GetResultImage(&image) != 0) return -1;
        FILE* pFile = std::fopen(pszPath, "wb");
        int nStatus = -1;
        if (pFile != nullptr) {
            std::fprintf(pFile, "P5\n%d %d\n255\n", image.nWidth, image.nHeight);
            nStatus = std::fwrite(image.pPixels, 1, image.nBytes, pFile) == image.nBytes ? 0 : -1;
            std::fclose(pFile);
        }
        // Reached also when the file could not be opened, since the pixels are already allocated.
        ReleaseResultImage(&image);
        return nStatus;
    }
    // The text is used at the next Calculate, where _Means puts it in front of the count returned
    // by GetMeanTextB.
    void SetBaseInfoA(const char* pszText) override { m_strBaseA = pszText != nullptr ? pszText : ""; }
    // The pointer refers to a member string, so it holds only until the next successful Calculate
    // or the object's end.
    const char* GetMeanTextA() override { return m_strMeanA.c_str(); }
    void SetBaseInfoB(const char* pszText) override { m_strBaseB = pszText != nullptr ? pszText : ""; }
    const char* GetMeanTextB() override { return m_strMeanB.c_str(); }
    float GetMeanValue1() override { return m_arrMean[0]; }
    float GetMeanValue2() override { return m_arrMean[1]; }
    float GetMeanValue3() override { return m_arrMean[2]; }
    float GetMeanValue4() override { return m_arrMean[3]; }
    // Draws the clusters' bounding boxes, not their points. On success the caller owns pPixels and
    // hands it back through ReleaseResultImage.
    int GetResultImage(SQsAggregateImage* pImage) override
    {
        if (pImage == nullptr || m_vecRecords.empty()) return -1;
        std::memset(pImage, 0, sizeof(*pImage));
        const size_t nBytes = static_cast<size_t>(c_nImageSize) * c_nImageSize;
        // calloc leaves the background at 0; only box pixels are set to 255.
        pImage->pPixels = static_cast<unsigned char*>(std::calloc(nBytes, 1));
        if (pImage->pPixels == nullptr) return -1;
        // The boxes scaled into the view of all boxes.
        double dMinX = m_vecBoxes[0][0], dMinY = m_vecBoxes[0][1], dMaxX = m_vecBoxes[0][2], dMaxY = m_vecBoxes[0][3];
        for (const auto& box : m_vecBoxes) {
            dMinX = std::min(dMinX, box[0]);
            dMinY = std::min(dMinY, box[1]);
            dMaxX = std::max(dMaxX, box[2]);
            dMaxY = std::max(dMaxY, box[3]);
        }
        // One scale for both axes keeps the proportions: a view of 51 by 30 mm gets 5 pixels per
        // mm, so x runs from 0 to 255. The lower bound of 1.0 avoids dividing by zero when all
        // boxes shrink to one point.
        const double dScale = (c_nImageSize - 1) / std::max(1.0, std::max(dMaxX - dMinX, dMaxY - dMinY));
        for (const auto& box : m_vecBoxes) {
            const int x0 = static_cast<int>((box[0] - dMinX) * dScale), x1 = static_cast<int>((box[2] - dMinX) * dScale);
            const int y0 = static_cast<int>((box[1] - dMinY) * dScale), y1 = static_cast<int>((box[3] - dMinY) * dScale);
            // Both ends are included, so a box without extent still shows as one pixel.
            for (int y = y0; y <= y1 && y < c_nImageSize; ++y) {
                for (int x = x0; x <= x1 && x < c_nImageSize; ++x) {
                    pImage->pPixels[static_cast<size_t>(y) * c_nImageSize + static_cast<size_t>(x)] = 255;
                }
            }
        }
        pImage->nBytes = static_cast<uint32_t>(nBytes);
        pImage->nWidth = c_nImageSize;
        pImage->nHeight = c_nImageSize;
        return 0;
    }
    int Reserved15() override { return 0; }
    void ReleaseResultImage(SQsAggregateImage* pImage) override
    {
        if (pImage == nullptr) return;
        std::free(pImage->pPixels);
        // Cleared so that a second release frees a null pointer, which does nothing.
        pImage->pPixels = nullptr;
        pImage->nBytes = 0;
    }
    SQsAggregateLevel GetLevelInfo(int nLevel) override
    {
        SQsAggregateLevel level{nLevel, 0, 0.0f, 0.0f, 0.0f};
        if (nLevel < 0 || nLevel > 3) return level;
        // Each level starts where the one below ends: level 1 covers 10 to 20, level 3 reports 40
        // and 0.
        level.fMinSize = nLevel == 0 ? 0.0f : c_arrLevelTop[nLevel - 1];
        level.fMaxSize = c_arrLevelTop[nLevel];
        for (const SQsAggregateRecord& r : m_vecRecords) level.nCount += r.nLevel == nLevel ? 1 : 0;
        if (!m_vecRecords.empty()) level.fShare = static_cast<float>(level.nCount) / static_cast<float>(m_vecRecords.size());
        return level;
    }
    void GetVersion(int* pMajor, int* pMinor, int* pPatch) override
    {
        if (pMajor != nullptr) *pMajor = 1;
        if (pMinor != nullptr) *pMinor = 0;
        if (pPatch != nullptr) *pPatch = 0;
    }

private:
    bool Inside(size_t i, double x, double y) const
    {
        const auto& b = m_vecBoxes[i];
        return x >= b[0] && x <= b[2] && y >= b[1] && y <= b[3];
    }
    void _Means()
    {
        double arrSum[4] = {};
        for (const SQsAggregateRecord& r : m_vecRecords) {
            arrSum[0] += r.dLength;
            arrSum[1] += r.dWidth;
            arrSum[2] += r.dHeight;
            arrSum[3] += r.fVolume;
        }
        // A divisor of 1 keeps the means at 0 when there are no records.
        const double n = m_vecRecords.empty() ? 1.0 : static_cast<double>(m_vecRecords.size());
        for (int k = 0; k < 4; ++k) m_arrMean[k] = static_cast<float>(arrSum[k] / n);
        char sz[128];
        std::snprintf(sz, sizeof(sz), "Mean L %.1f W %.1f H %.1f mm", m_arrMean[0], m_arrMean[1], m_arrMean[2]);
        m_strMeanA = sz;
        // The base text is cut at 80 characters, which leaves room in the 128 bytes for the count
        // and the closing zero.
        std::snprintf(sz, sizeof(sz), "%.80s: %zu aggregates", m_strBaseA.c_str(), m_vecRecords.size());
        m_strMeanB = sz;
    }

    std::vector<SQsAggregateRecord> m_vecRecords;
    std::vector<std::vector<double>> m_vecBoxes; ///< min x, min y, max x, max y
    std::string m_strBaseA, m_strBaseB, m_strMeanA, m_strMeanB;
    float m_arrMean[4] = {};
};

} // namespace

QS_PLUGIN_EXPORT IQsAggregateAPI* getQsAggregateAPIHandle()
{
    return new (std::nothrow) CAggregateAPI;
}

QS_PLUGIN_EXPORT void delQsAggregateAPIHandle(IQsAggregateAPI* pCore)
{
    // The cast lets delete run the destructor of the class that was created, whatever the
    // interface declares.
    delete static_cast<CAggregateAPI*>(pCore);
}
