#include "sim/QsSimParcelCodes.h"

#include <algorithm>
#include <cmath>

namespace QsSimParcelCodes {

namespace {

uint32_t BytesPerRow(size_t nDataBytes)
{
    return nDataBytes <= 12 ? 1u : 8u;
}

std::vector<unsigned char> DataBytes(const SQsSimCodeMarker& marker)
{
    std::vector<unsigned char> vec;
    vec.push_back(static_cast<unsigned char>(marker.nKind));
    const size_t n = marker.strText.size();
    vec.push_back(static_cast<unsigned char>(n & 0xFFu));
    vec.push_back(static_cast<unsigned char>((n >> 8) & 0xFFu));
    vec.insert(vec.end(), marker.strText.begin(), marker.strText.end());
    unsigned char nCheck = 0;
    for (unsigned char c : vec) nCheck ^= c;
    vec.push_back(marker.bDamaged ? static_cast<unsigned char>(nCheck ^ 0x5Au) : nCheck);
    return vec;
}

void Fill(unsigned char* pPixels, uint32_t nWidth, uint32_t nHeight, int x0, int y0, int x1, int y1,
          unsigned char nValue)
{
    x0 = std::max(x0, 0);
    y0 = std::max(y0, 0);
    x1 = std::min(x1, static_cast<int>(nWidth));
    y1 = std::min(y1, static_cast<int>(nHeight));
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) pPixels[static_cast<size_t>(y) * nWidth + static_cast<size_t>(x)] = nValue;
    }
}

int EvenUp(int n)
{
    return n + (n & 1);
}

} // namespace

void MarkerSize(size_t nTextBytes, uint32_t& nColumns, uint32_t& nRows)
{
    const size_t nData = nTextBytes + 4;
    const uint32_t nB = BytesPerRow(nData);
    nColumns = 8 * nB + 4;
    nRows = static_cast<uint32_t>((nData + nB - 1) / nB) + 4;
}

std::vector<std::vector<bool>> Modules(const SQsSimCodeMarker& marker)
{
    const std::vector<unsigned char> vecData = DataBytes(marker);
    uint32_t nColumns = 0;
    uint32_t nRows = 0;
    MarkerSize(marker.strText.size(), nColumns, nRows);
    const uint32_t nB = (nColumns - 4) / 8;
    std::vector<std::vector<bool>> grid(nRows, std::vector<bool>(nColumns, false));
    for (uint32_t r = 0; r < nRows; ++r) {
        for (uint32_t c = 0; c < nColumns; ++c) {
            if (r == 0 || c == 0 || r + 1 == nRows || c + 1 == nColumns) {
                grid[r][c] = true; // the dark ring
            } else if (r >= 2 && c >= 2 && r + 2 < nRows && c + 2 < nColumns) {
                const size_t nByte = static_cast<size_t>(r - 2) * nB + (c - 2) / 8;
                const unsigned nBit = 7u - (c - 2) % 8u;
                grid[r][c] = nByte < vecData.size() && ((vecData[nByte] >> nBit) & 1u) != 0;
            }
        }
    }
    return grid;
}

std::array<std::string, 2> ParcelTexts(uint32_t nParcel)
{
    const std::string strStem = "P" + std::to_string(nParcel) + "-";
    return {strStem + "A", strStem + "B"};
}

bool PaintParcel(unsigned char* pPixels, uint32_t nWidth, uint32_t nHeight, int nLeft, int nTop, int nRight,
                 int nBottom, const std::vector<SQsSimCodeMarker>& vecMarkers, uint32_t nModule)
{
    if (pPixels == nullptr || nModule == 0 || nLeft >= nRight || nTop >= nBottom) return false;
    nLeft = std::max(nLeft, 0);
    nTop = std::max(nTop, 0);
    nRight = std::min(nRight, static_cast<int>(nWidth));
    nBottom = std::min(nBottom, static_cast<int>(nHeight));
    const int m = static_cast<int>(nModule);
    const int nLabel = static_cast<int>(s_nLabelModules) * m;
    // Label sizes, each rounded up to even pixels.
    std::vector<std::array<int, 2>> vecSizes;
    for (const SQsSimCodeMarker& marker : vecMarkers) {
        uint32_t nColumns = 0;
        uint32_t nRows = 0;
        MarkerSize(marker.strText.size(), nColumns, nRows);
        vecSizes.push_back({EvenUp(static_cast<int>(nColumns) * m + 2 * nLabel),
                            EvenUp(static_cast<int>(nRows) * m + 2 * nLabel)});
    }
    const int x0 = EvenUp(nLeft);
    const int y0 = EvenUp(nTop);
    int nSumW = 0;
    int nSumH = 0;
    int nMaxW = 0;
    int nMaxH = 0;
    for (const auto& size : vecSizes) {
        nSumW += size[0];
        nSumH += size[1];
        nMaxW = std::max(nMaxW, size[0]);
        nMaxH = std::max(nMaxH, size[1]);
    }
    const bool bSideBySide = x0 + nSumW <= nRight && y0 + nMaxH <= nBottom;
    if (!bSideBySide && !(x0 + nMaxW <= nRight && y0 + nSumH <= nBottom)) return false;
    Fill(pPixels, nWidth, nHeight, nLeft, nTop, nRight, nBottom, s_nParcelTop);
    int x = x0;
    int y = y0;
    for (size_t i = 0; i < vecMarkers.size(); ++i) {
        Fill(pPixels, nWidth, nHeight, x, y, x + vecSizes[i][0], y + vecSizes[i][1], s_nLight);
        const std::vector<std::vector<bool>> grid = Modules(vecMarkers[i]);
        for (size_t r = 0; r < grid.size(); ++r) {
            for (size_t c = 0; c < grid[r].size(); ++c) {
                if (!grid[r][c]) continue;
                const int px = x + nLabel + static_cast<int>(c) * m;
                const int py = y + nLabel + static_cast<int>(r) * m;
                Fill(pPixels, nWidth, nHeight, px, py, px + m, py + m, s_nDark);
            }
        }
        if (bSideBySide)
            x += vecSizes[i][0];
        else
            y += vecSizes[i][1];
    }
    return true;
}

bool Footprint(const std::vector<std::array<double, 3>>& vecPoints, const double* pM, const double* pQ, double dTu,
               double dTv, std::array<int, 4>& rect)
{
    if (vecPoints.empty() || pM == nullptr || pQ == nullptr) return false;
    double dMinU = HUGE_VAL;
    double dMaxU = -HUGE_VAL;
    double dMinV = HUGE_VAL;
    double dMaxV = -HUGE_VAL;
    for (const auto& p : vecPoints) {
        // M = [R t; 0 1]: M^-1 p = R^T (p - t).
        const double d[3] = {p[0] - pM[3], p[1] - pM[7], p[2] - pM[11]};
        double q[3];
        for (int r = 0; r < 3; ++r) q[r] = pM[r] * d[0] + pM[4 + r] * d[1] + pM[8 + r] * d[2];
        if (!(q[2] > 0.0)) return false;
        const double u = dTu * q[0] / q[2] - pQ[3];
        const double v = dTv * q[1] / q[2] - pQ[7];
        dMinU = std::min(dMinU, u);
        dMaxU = std::max(dMaxU, u);
        dMinV = std::min(dMinV, v);
        dMaxV = std::max(dMaxV, v);
    }
    rect = {static_cast<int>(std::ceil(dMinU)), static_cast<int>(std::ceil(dMinV)),
            static_cast<int>(std::floor(dMaxU)), static_cast<int>(std::floor(dMaxV))};
    return true;
}

} // namespace QsSimParcelCodes
