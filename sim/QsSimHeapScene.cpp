#include "sim/QsSimHeapScene.h"

#include <cstdio>
#include <cstring>

namespace QsSimHeapScene {

bool IsHeapFrame(const SQsSimHeapParam& param, uint32_t nFrame)
{
    if (!param.IsOn()) return false;
    const uint64_t nPeriod = uint64_t(param.nHeapFrames) + param.nGapFrames;
    return uint64_t(nFrame) % nPeriod < param.nHeapFrames;
}

float DepthAt(const SQsSimHeapParam& param, bool bHeapFrame, uint32_t nIndex, uint32_t nPoints, float fFloor)
{
    if (!bHeapFrame || nPoints == 0) return fFloor;
    const float fTop = fFloor - param.fHeight;
    if (param.nGrains != 0) {
        // Grains of 5 points, 5 points apart, centred on the line.
        const uint32_t nSpan = uint32_t(param.nGrains) * 10u - 5u;
        const uint32_t nFirst = nSpan < nPoints ? (nPoints - nSpan) / 2u : 0u;
        if (nIndex < nFirst) return fFloor;
        const uint32_t nAt = nIndex - nFirst;
        return nAt < nSpan && nAt % 10u < 5u ? fTop : fFloor;
    }
    const uint32_t nWidth = param.nWidthPoints != 0 ? param.nWidthPoints : nPoints / 4u;
    const uint32_t nFirst = nWidth < nPoints ? (nPoints - nWidth) / 2u : 0u;
    return nIndex >= nFirst && nIndex < nFirst + nWidth ? fTop : fFloor;
}

bool Parse(const char* pszText, SQsSimHeapParam& param)
{
    if (pszText == nullptr) return false;
    unsigned int k = 0, w = 0, g = 0, n = 0;
    float h = 0.0f;
    char cEnd = 0;
    if (std::strncmp(pszText, "grains:", 7) == 0) {
        if (std::sscanf(pszText + 7, "%u,%u,%f,%u%c", &n, &k, &h, &g, &cEnd) != 4) return false;
        if (n == 0 || n > 1000) return false;
        param.nGrains = static_cast<uint16_t>(n);
    } else if (std::sscanf(pszText, "%u,%u,%f,%u%c", &k, &w, &h, &g, &cEnd) != 4 || w > 65535) {
        return false;
    }
    if (k == 0 || !(h > 0.0f) || h >= 400.0f) return false;
    param.nHeapFrames = k;
    param.nWidthPoints = static_cast<uint16_t>(w);
    param.fHeight = h;
    param.nGapFrames = g;
    return true;
}

} // namespace QsSimHeapScene
