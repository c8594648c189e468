// Groups 3D points into clusters: two points belong together when their
// distance in the x-y plane is at most the gap (single linkage). Shared by
// the grain-count and aggregate stand-ins.
//
// Linear in the points: the plane is cut into square cells whose diagonal is
// the gap, so the points of one cell always belong together; two cells at
// most two cells apart are joined when one pair of their points is close
// enough, and cells already joined are not compared again.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numeric>
#include <unordered_map>
#include <utility>
#include <vector>

namespace QsPointClusters {

struct SPoint
{
    double x, y, z;
};

struct SCluster
{
    double dMin[3];
    double dMax[3];
    double dSum[3];
    int nCount;
};

inline int Find(std::vector<int>& vecParent, int i)
{
    while (vecParent[static_cast<size_t>(i)] != i) {
        vecParent[static_cast<size_t>(i)] = vecParent[static_cast<size_t>(vecParent[static_cast<size_t>(i)])];
        i = vecParent[static_cast<size_t>(i)];
    }
    return i;
}

/**
 * Clusters of the points above dMinZ, ordered by their smallest point index.
 * pvecOwner, when given, gets each point's cluster (-1 for a point left out).
 */
inline std::vector<SCluster> Build(const std::vector<SPoint>& vecPoints, double dGap, double dMinZ,
                                   std::vector<int>* pvecOwner = nullptr)
{
    if (pvecOwner != nullptr) pvecOwner->assign(vecPoints.size(), -1);
    if (!(dGap > 0)) return {};
    const double dCell = dGap / std::sqrt(2.0) * (1.0 - 1e-9);
    const double dGap2 = dGap * dGap;
    // Cells of the points that take part, each a run of point indices.
    std::unordered_map<uint64_t, int> mapCell; // cell key -> cell number
    std::vector<std::pair<int64_t, int64_t>> vecCellXY;
    std::vector<int> vecCellOf(vecPoints.size(), -1);
    mapCell.reserve(vecPoints.size() / 4 + 16);
    for (size_t i = 0; i < vecPoints.size(); ++i) {
        const SPoint& p = vecPoints[i];
        if (!(p.z > dMinZ) || !std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z) ||
            std::fabs(p.x / dCell) > 1e9 || std::fabs(p.y / dCell) > 1e9) {
            continue;
        }
        const int64_t cx = static_cast<int64_t>(std::floor(p.x / dCell));
        const int64_t cy = static_cast<int64_t>(std::floor(p.y / dCell));
        const uint64_t nKey = (static_cast<uint64_t>(cx + (int64_t(1) << 31)) << 32) ^
                              static_cast<uint64_t>(cy + (int64_t(1) << 31));
        auto it = mapCell.find(nKey);
        if (it == mapCell.end()) {
            it = mapCell.emplace(nKey, static_cast<int>(vecCellXY.size())).first;
            vecCellXY.emplace_back(cx, cy);
        }
        vecCellOf[i] = it->second;
    }
    const size_t nCells = vecCellXY.size();
    std::vector<int> vecStart(nCells + 1, 0);
    for (int c : vecCellOf) {
        if (c >= 0) ++vecStart[static_cast<size_t>(c) + 1];
    }
    for (size_t c = 0; c < nCells; ++c)
        vecStart[c + 1] += vecStart[c];
    std::vector<int> vecMembers(static_cast<size_t>(vecStart[nCells]));
    {
        std::vector<int> vecFill(vecStart.begin(), vecStart.end() - 1);
        for (size_t i = 0; i < vecCellOf.size(); ++i) {
            if (vecCellOf[i] >= 0) vecMembers[static_cast<size_t>(vecFill[static_cast<size_t>(vecCellOf[i])]++)] = int(i);
        }
    }
    // Union of cells: a cell is one set; neighbours join on the first close pair.
    std::vector<int> vecParent(nCells);
    std::iota(vecParent.begin(), vecParent.end(), 0);
    auto Close = [&](size_t a, size_t b) {
        for (int i = vecStart[a]; i < vecStart[a + 1]; ++i) {
            const SPoint& p = vecPoints[static_cast<size_t>(vecMembers[static_cast<size_t>(i)])];
            for (int j = vecStart[b]; j < vecStart[b + 1]; ++j) {
                const SPoint& q = vecPoints[static_cast<size_t>(vecMembers[static_cast<size_t>(j)])];
                const double ex = p.x - q.x, ey = p.y - q.y;
                if (ex * ex + ey * ey <= dGap2) return true;
            }
        }
        return false;
    };
    // Near neighbours first, so that far ones are mostly joined already.
    static const int s_arrNear[][2] = {{1, 0}, {0, 1}, {1, 1}, {-1, 1}};
    static const int s_arrFar[][2] = {{2, 0}, {0, 2}, {2, 1}, {1, 2}, {-1, 2}, {-2, 1}, {2, 2}, {-2, 2}};
    for (int nPass = 0; nPass < 2; ++nPass) {
        const int (*pOffsets)[2] = nPass == 0 ? s_arrNear : s_arrFar;
        const size_t nOffsets = nPass == 0 ? 4 : 8;
        for (size_t c = 0; c < nCells; ++c) {
            for (size_t k = 0; k < nOffsets; ++k) {
                const int64_t nx = vecCellXY[c].first + pOffsets[k][0];
                const int64_t ny = vecCellXY[c].second + pOffsets[k][1];
                const uint64_t nKey = (static_cast<uint64_t>(nx + (int64_t(1) << 31)) << 32) ^
                                      static_cast<uint64_t>(ny + (int64_t(1) << 31));
                auto it = mapCell.find(nKey);
                if (it == mapCell.end()) continue;
                const int a = Find(vecParent, static_cast<int>(c));
                const int b = Find(vecParent, it->second);
                if (a == b) continue;
                if (Close(c, static_cast<size_t>(it->second))) vecParent[static_cast<size_t>(a)] = b;
            }
        }
    }
    std::vector<int> vecIndex(nCells, -1); // root cell -> cluster, in order of first point
    std::vector<SCluster> vecClusters;
    for (size_t i = 0; i < vecPoints.size(); ++i) {
        if (vecCellOf[i] < 0) continue;
        const SPoint& p = vecPoints[i];
        const int nRoot = Find(vecParent, vecCellOf[i]);
        int& nCluster = vecIndex[static_cast<size_t>(nRoot)];
        if (nCluster < 0) {
            nCluster = static_cast<int>(vecClusters.size());
            vecClusters.push_back(SCluster{{p.x, p.y, p.z}, {p.x, p.y, p.z}, {0, 0, 0}, 0});
        }
        SCluster& c = vecClusters[static_cast<size_t>(nCluster)];
        const double arr[3] = {p.x, p.y, p.z};
        for (int k = 0; k < 3; ++k) {
            c.dMin[k] = std::min(c.dMin[k], arr[k]);
            c.dMax[k] = std::max(c.dMax[k], arr[k]);
            c.dSum[k] += arr[k];
        }
        ++c.nCount;
        if (pvecOwner != nullptr) (*pvecOwner)[i] = nCluster;
    }
    return vecClusters;
}

} // namespace QsPointClusters
