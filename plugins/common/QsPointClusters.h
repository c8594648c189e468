// Groups 3D points into clusters: two points belong together when their
// distance in the x-y plane is at most the gap (single linkage over a grid of
// gap-sized cells). Shared by the grain-count and aggregate stand-ins.
#pragma once

#include <cmath>
#include <cstdint>
#include <map>
#include <numeric>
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

/** Clusters of the points above dMinZ, ordered by their smallest point index. */
inline std::vector<SCluster> Build(const std::vector<SPoint>& vecPoints, double dGap, double dMinZ)
{
    if (!(dGap > 0)) return {};
    std::vector<int> vecParent(vecPoints.size());
    std::iota(vecParent.begin(), vecParent.end(), 0);
    std::vector<bool> vecUsed(vecPoints.size(), false);
    std::map<std::pair<int64_t, int64_t>, std::vector<int>> mapCells;
    for (size_t i = 0; i < vecPoints.size(); ++i) {
        const SPoint& p = vecPoints[i];
        if (!(p.z > dMinZ) || !std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z) ||
            std::fabs(p.x / dGap) > 1e15 || std::fabs(p.y / dGap) > 1e15) {
            continue;
        }
        vecUsed[i] = true;
        mapCells[{static_cast<int64_t>(std::floor(p.x / dGap)), static_cast<int64_t>(std::floor(p.y / dGap))}]
            .push_back(static_cast<int>(i));
    }
    for (const auto& cell : mapCells) {
        for (int64_t dx = -1; dx <= 1; ++dx) {
            for (int64_t dy = -1; dy <= 1; ++dy) {
                auto it = mapCells.find({cell.first.first + dx, cell.first.second + dy});
                if (it == mapCells.end()) continue;
                for (int a : cell.second) {
                    for (int b : it->second) {
                        if (b <= a) continue;
                        const double ex = vecPoints[static_cast<size_t>(a)].x - vecPoints[static_cast<size_t>(b)].x;
                        const double ey = vecPoints[static_cast<size_t>(a)].y - vecPoints[static_cast<size_t>(b)].y;
                        if (ex * ex + ey * ey <= dGap * dGap) {
                            vecParent[static_cast<size_t>(Find(vecParent, a))] = Find(vecParent, b);
                        }
                    }
                }
            }
        }
    }
    std::map<int, size_t> mapIndex; // root -> cluster, in order of first point
    std::vector<SCluster> vecClusters;
    for (size_t i = 0; i < vecPoints.size(); ++i) {
        if (!vecUsed[i]) continue;
        const SPoint& p = vecPoints[i];
        const int nRoot = Find(vecParent, static_cast<int>(i));
        auto it = mapIndex.find(nRoot);
        if (it == mapIndex.end()) {
            it = mapIndex.emplace(nRoot, vecClusters.size()).first;
            vecClusters.push_back(SCluster{{p.x, p.y, p.z}, {p.x, p.y, p.z}, {0, 0, 0}, 0});
        }
        SCluster& c = vecClusters[it->second];
        const double arr[3] = {p.x, p.y, p.z};
        for (int k = 0; k < 3; ++k) {
            if (arr[k] < c.dMin[k]) c.dMin[k] = arr[k];
            if (arr[k] > c.dMax[k]) c.dMax[k] = arr[k];
            c.dSum[k] += arr[k];
        }
        ++c.nCount;
    }
    return vecClusters;
}

} // namespace QsPointClusters
