// Image utilities of the stand-in kernel: rotate, scale and fill surfaces; white balance,
// colour correction and beautify on image records.
#include "QsImageUtils.h"

#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <vector>

#include "QsImageCheckUtils.h"
#include "QsImageConvertUtils.h"

#include "../../../include/QsDxSDK.h"

namespace {

// Colour of the mosaic site (x, y) of a layout: 0 red, 1 green, 2 blue.
int BayerSite(int nFormat, int64_t x, int64_t y)
{
    static const int s_arrSites[4][4] = {{0, 1, 1, 2}, {1, 0, 2, 1}, {1, 2, 0, 1}, {2, 1, 1, 0}};
    return s_arrSites[nFormat - QS_SURFACE_BAYER_RG8][(y & 1) * 2 + (x & 1)];
}

// The layout whose first two rows start with the given sites; -1 when none does.
int BayerFormatOfSites(const int arrSites[4])
{
    for (int f = QS_SURFACE_BAYER_RG8; f <= QS_SURFACE_BAYER_BG8; ++f) {
        if (BayerSite(f, 0, 0) == arrSites[0] && BayerSite(f, 1, 0) == arrSites[1] &&
            BayerSite(f, 0, 1) == arrSites[2] && BayerSite(f, 1, 1) == arrSites[3]) {
            return f;
        }
    }
    return -1;
}

/** A locked surface: pixels, size, description. Unlocks when it goes. */
class CQsLockedSurface
{
public:
    explicit CQsLockedSurface(IQsSurface* pSurface) : m_pSurface(pSurface)
    {
        if (pSurface == nullptr || QsImageCheckUtils::CheckSurface(pSurface) != 0) return;
        if (!pSurface->LockSurface(&m_pData, &m_nSize)) return;
        m_bLocked = true;
        m_desc = pSurface->GetDesc();
        m_nBpp = QsSurfaceBytesPerPixel(m_desc.nFormat);
        m_nPitch = m_desc.nPitch > 0 ? uint64_t(m_desc.nPitch) : uint64_t(m_desc.nWidth) * uint64_t(m_nBpp);
    }
    ~CQsLockedSurface()
    {
        if (m_bLocked) m_pSurface->UnLockSurface();
    }
    CQsLockedSurface(const CQsLockedSurface&) = delete;
    CQsLockedSurface& operator=(const CQsLockedSurface&) = delete;

    bool IsValid() const { return m_bLocked && m_pData != nullptr; }
    unsigned char* Pixel(int64_t x, int64_t y) const { return m_pData + uint64_t(y) * m_nPitch + uint64_t(x) * uint64_t(m_nBpp); }

    IQsSurface* m_pSurface;
    unsigned char* m_pData = nullptr;
    uint32_t m_nSize = 0;
    bool m_bLocked = false;
    SQsSurfaceDesc m_desc;
    int m_nBpp = 1;
    uint64_t m_nPitch = 0;
};

bool MakeSurface(const SQsSurfaceDesc& desc, IQsSurfacePool* pPool, IQsSurface** ppOut)
{
    IQsSurface* pOut = nullptr;
    const bool bMade = pPool != nullptr ? pPool->QuerySurface(desc, &pOut) : QsCreateCustomSurface(desc, nullptr, &pOut);
    if (!bMade || pOut == nullptr) return false;
    *ppOut = pOut;
    return true;
}

void CopyFrameValues(IQsSurface* pFrom, IQsSurface* pTo)
{
    pTo->SetFrameIndex(pFrom->GetFrameIndex());
    pTo->SetTimeStamp(pFrom->GetTimeStamp());
    pTo->SetEncoderNumber(pFrom->GetEncoderNumber());
    pTo->SetTimeAttr(pFrom->GetTimeAttr());
    pTo->SetUserAttr(pFrom->GetUserAttr());
}

/**
 * A new nWidth x nHeight surface whose pixel (x, y) is the source pixel that
 * map gives (false from map: left zero). A mosaic's layout follows from where
 * its first 2 x 2 output sites come from.
 */
bool MapSurface(IQsSurface* pSource, int nWidth, int nHeight, int nX, int nY, IQsSurfacePool* pPool,
                const std::function<bool(int64_t, int64_t, int64_t&, int64_t&)>& map, IQsSurface** ppOut)
{
    if (ppOut == nullptr) return false;
    *ppOut = nullptr;
    if (nWidth <= 0 || nHeight <= 0 || uint32_t(nWidth) > QsImageCheckUtils::s_nMaxImageSide ||
        uint32_t(nHeight) > QsImageCheckUtils::s_nMaxImageSide) {
        return false;
    }
    CQsLockedSurface src(pSource);
    if (!src.IsValid()) return false;
    SQsSurfaceDesc desc;
    desc.nWidth = nWidth;
    desc.nHeight = nHeight;
    desc.nX = nX;
    desc.nY = nY;
    desc.nFormat = src.m_desc.nFormat;
    if (QsIsBayerSurfaceFormat(desc.nFormat)) {
        // Where the first output cell's sites come from, as if the source continued its mosaic.
        int arrSites[4];
        for (int i = 0; i < 4; ++i) {
            int64_t sx = 0;
            int64_t sy = 0;
            map(i & 1, i >> 1, sx, sy);
            arrSites[i] = BayerSite(desc.nFormat, sx & 0xFFFF, sy & 0xFFFF);
        }
        desc.nFormat = BayerFormatOfSites(arrSites);
        if (desc.nFormat < 0) return false;
    }
    IQsSurface* pOut = nullptr;
    if (!MakeSurface(desc, pPool, &pOut)) return false;
    {
        CQsLockedSurface dst(pOut);
        if (!dst.IsValid()) {
            pOut->Release();
            return false;
        }
        std::memset(dst.m_pData, 0, dst.m_nPitch * uint64_t(nHeight));
        for (int64_t y = 0; y < nHeight; ++y) {
            for (int64_t x = 0; x < nWidth; ++x) {
                int64_t sx = 0;
                int64_t sy = 0;
                if (!map(x, y, sx, sy) || sx < 0 || sy < 0 || sx >= src.m_desc.nWidth || sy >= src.m_desc.nHeight) continue;
                std::memcpy(dst.Pixel(x, y), src.Pixel(sx, sy), size_t(src.m_nBpp));
            }
        }
    }
    CopyFrameValues(pSource, pOut);
    *ppOut = pOut;
    return true;
}

// Channel positions of red, green and blue in a pixel, with the pixel size; false for grey.
bool ChannelLayout(int nImageType, int arrIndex[3], int& nBpp)
{
    switch (nImageType) {
    case QSDX_IMAGE_RGB24: arrIndex[0] = 0; arrIndex[1] = 1; arrIndex[2] = 2; nBpp = 3; return true;
    case QSDX_IMAGE_BGR24: arrIndex[0] = 2; arrIndex[1] = 1; arrIndex[2] = 0; nBpp = 3; return true;
    case QSDX_IMAGE_RGBA32: arrIndex[0] = 0; arrIndex[1] = 1; arrIndex[2] = 2; nBpp = 4; return true;
    default: return false;
    }
}

bool IsBayerType(int nImageType)
{
    return nImageType >= QSDX_IMAGE_MOSAIC_3 && nImageType <= QSDX_IMAGE_MOSAIC_6;
}

unsigned char Clamp255(double dValue)
{
    const double d = std::floor(dValue + 0.5);
    return static_cast<unsigned char>(d < 0.0 ? 0.0 : (d > 255.0 ? 255.0 : d));
}

bool IsProcessable(const SQsDxImageData& image)
{
    return QsImageCheckUtils::CheckImageData(image) == 0 && image.nBitsPerChannel == 8;
}

/** Calls fn(pixel, arrIndex) for every pixel of an 8-bit RGB24, BGR24 or RGBA32 record. */
template <typename F>
bool ForEachColourPixel(SQsDxImageData& image, F fn)
{
    int arrIndex[3];
    int nBpp = 0;
    if (!IsProcessable(image) || !ChannelLayout(image.nImageType, arrIndex, nBpp)) return false;
    const uint64_t nCount = uint64_t(image.nWidth) * image.nHeight;
    for (uint64_t i = 0; i < nCount; ++i) fn(image.pData + i * uint64_t(nBpp), arrIndex);
    return true;
}

/** A pixel layout known at compile time: bytes per pixel and the red and blue byte (green is byte 1). */
template <int TBpp, int TR, int TB> struct SQsLayout
{
    static constexpr int s_nBpp = TBpp;
    static constexpr int s_nR = TR;
    static constexpr int s_nB = TB;
};

/** Calls fn with the layout of an 8-bit RGB24, BGR24 or RGBA32 record; false for other records. */
template <typename F> bool ForEachLayout(SQsDxImageData& image, F fn)
{
    if (!IsProcessable(image)) return false;
    switch (image.nImageType) {
    case QSDX_IMAGE_RGB24: fn(SQsLayout<3, 0, 2>()); return true;
    case QSDX_IMAGE_BGR24: fn(SQsLayout<3, 2, 0>()); return true;
    case QSDX_IMAGE_RGBA32: fn(SQsLayout<4, 0, 2>()); return true;
    default: return false;
    }
}

} // namespace

namespace QsImageUtils {

int GetChannelCount(int nImageType)
{
    switch (nImageType) {
    case QSDX_IMAGE_RGB24:
    case QSDX_IMAGE_BGR24: return 3;
    case QSDX_IMAGE_RGBA32: return 4;
    case QSDX_IMAGE_MOSAIC_3:
    case QSDX_IMAGE_MOSAIC_4:
    case QSDX_IMAGE_MOSAIC_5:
    case QSDX_IMAGE_MOSAIC_6:
    case QSDX_IMAGE_GRAY8:
    case QSDX_IMAGE_PACKED_10: return 1;
    default: return 0;
    }
}

bool RotateImage(IQsSurface* pSource, int eType, IQsSurfacePool* pPool, IQsSurface** ppOut)
{
    if (ppOut != nullptr) *ppOut = nullptr;
    if (pSource == nullptr) return false;
    /**
     * Source pixel of output pixel (x, y): sx = (the last column when bLastX) + ax x + ay y,
     * sy = (the last row when bLastY) + bx x + by y; a quarter turn swaps width and height.
     */
    struct SQsRotateMap
    {
        int eType;
        bool bSwap;
        bool bLastX;
        int ax, ay;
        bool bLastY;
        int bx, by;
    };
    static const SQsRotateMap s_arrMaps[] = {
        {keImageRotate_180, false, true, -1, 0, true, 0, -1},
        {keImageRotate_90CW, true, false, 0, 1, true, -1, 0}, // output row y is source column y from the bottom
        {keImageRotate_90CCW, true, true, 0, -1, false, 1, 0},
        {keImageRotate_FlipH, false, true, -1, 0, false, 0, 1},
        {keImageRotate_FlipV, false, false, 1, 0, true, 0, -1},
    };
    const SQsSurfaceDesc& desc = pSource->GetDesc();
    for (const SQsRotateMap& m : s_arrMaps) {
        if (m.eType != eType) continue;
        const int64_t nX0 = m.bLastX ? desc.nWidth - 1 : 0;
        const int64_t nY0 = m.bLastY ? desc.nHeight - 1 : 0;
        return MapSurface(pSource, m.bSwap ? desc.nHeight : desc.nWidth, m.bSwap ? desc.nWidth : desc.nHeight,
                          m.bSwap ? desc.nY : desc.nX, m.bSwap ? desc.nX : desc.nY, pPool,
                          [&m, nX0, nY0](int64_t x, int64_t y, int64_t& sx, int64_t& sy) {
                              sx = nX0 + m.ax * x + m.ay * y;
                              sy = nY0 + m.bx * x + m.by * y;
                              return true;
                          },
                          ppOut);
    }
    return false;
}

bool ScaleImage(IQsSurface* pSource, int nWidth, int nHeight, IQsSurfacePool* pPool, IQsSurface** ppOut)
{
    if (ppOut != nullptr) *ppOut = nullptr;
    if (pSource == nullptr || nWidth <= 0 || nHeight <= 0) return false;
    const SQsSurfaceDesc& desc = pSource->GetDesc();
    const int64_t sw = desc.nWidth;
    const int64_t sh = desc.nHeight;
    const bool bBayer = QsIsBayerSurfaceFormat(desc.nFormat);
    return MapSurface(pSource, nWidth, nHeight, desc.nX, desc.nY, pPool,
                      [=](int64_t x, int64_t y, int64_t& sx, int64_t& sy) {
                          if (!bBayer) {
                              sx = x * sw / nWidth;
                              sy = y * sh / nHeight;
                              return true;
                          }
                          // Whole cells: the output cell's source cell, the same site in it.
                          const int64_t nCellsW = (nWidth + 1) / 2;
                          const int64_t nCellsH = (nHeight + 1) / 2;
                          sx = ((x / 2) * ((sw + 1) / 2) / nCellsW) * 2 + (x & 1);
                          sy = ((y / 2) * ((sh + 1) / 2) / nCellsH) * 2 + (y & 1);
                          if (sx >= sw) sx -= 2;
                          if (sy >= sh) sy -= 2;
                          return true;
                      },
                      ppOut);
}

bool ClipImage(IQsSurface* pSource, IQsSurfacePool* pPool, int nLeft, int nTop, int nRight, int nBottom,
               IQsSurface** ppOut)
{
    if (ppOut != nullptr) *ppOut = nullptr;
    if (pSource == nullptr || ppOut == nullptr) return false;
    const SQsSurfaceDesc& desc = pSource->GetDesc();
    if (nLeft < 0 || nTop < 0 || nLeft >= nRight || nTop >= nBottom || nRight > desc.nWidth || nBottom > desc.nHeight) {
        return false;
    }
    const int64_t x0 = nLeft;
    const int64_t y0 = nTop;
    return MapSurface(pSource, nRight - nLeft, nBottom - nTop, desc.nX + nLeft, desc.nY + nTop, pPool,
                      [x0, y0](int64_t x, int64_t y, int64_t& sx, int64_t& sy) {
                          sx = x + x0;
                          sy = y + y0;
                          return true;
                      },
                      ppOut);
}

bool FillImage(IQsSurface* pSource, int nWidth, int nHeight, IQsSurfacePool* pPool, IQsSurface** ppOut)
{
    if (ppOut != nullptr) *ppOut = nullptr;
    if (pSource == nullptr) return false;
    const int64_t x0 = pSource->GetDesc().nX;
    const int64_t y0 = pSource->GetDesc().nY;
    return MapSurface(pSource, nWidth, nHeight, 0, 0, pPool,
                      [x0, y0](int64_t x, int64_t y, int64_t& sx, int64_t& sy) {
                          sx = x - x0;
                          sy = y - y0;
                          return true;
                      },
                      ppOut);
}

namespace {

/**
 * The white balance of an RGB24, BGR24, RGBA32 or mosaic record as one 256-entry table a
 * colour (red, green, blue): the gains from the image when byAuto is set (stored in fGains),
 * else the given ones. False for grey or a bad record.
 */
bool WhiteBalanceTables(SQsDxImageData& image, unsigned char byAuto, float fGains[3], unsigned char arrTable[3][256])
{
    if (fGains == nullptr || !IsProcessable(image)) return false;
    int arrIndex[3] = {0, 1, 2};
    int nBpp = 1;
    const bool bBayer = IsBayerType(image.nImageType);
    if (!bBayer && !ChannelLayout(image.nImageType, arrIndex, nBpp)) return false;
    const int nFormat = QsImageConvertUtils::SurfaceFormatOfImageType(image.nImageType);
    const uint64_t w = image.nWidth;
    const uint64_t h = image.nHeight;
    // The colour of byte x of a row: a mosaic site, or the channel at that byte of a pixel.
    auto colourOf = [&](uint64_t nByte, uint64_t y) -> int {
        if (bBayer) return BayerSite(nFormat, int64_t(nByte), int64_t(y));
        const int nAt = int(nByte % uint64_t(nBpp));
        for (int c = 0; c < 3; ++c) {
            if (arrIndex[c] == nAt) return c;
        }
        return -1; // alpha
    };
    const uint64_t nRowBytes = w * uint64_t(nBpp);
    if (byAuto != 0) {
        uint64_t arrSum[3] = {0, 0, 0};
        uint64_t arrCount[3] = {0, 0, 0};
        if (!bBayer) {
            ForEachLayout(image, [&](auto layout) {
                using TLayout = decltype(layout);
                const unsigned char* p = image.pData;
                for (uint64_t i = 0; i < w * h; ++i, p += TLayout::s_nBpp) {
                    arrSum[0] += p[TLayout::s_nR];
                    arrSum[1] += p[1];
                    arrSum[2] += p[TLayout::s_nB];
                }
            });
            arrCount[0] = arrCount[1] = arrCount[2] = w * h;
        }
        for (uint64_t y = 0; bBayer && y < h; ++y) {
            const unsigned char* pRow = image.pData + y * nRowBytes;
            // The colour of a byte repeats every pixel (or every two mosaic columns).
            const uint64_t nPeriod = bBayer ? 2u : uint64_t(nBpp);
            for (uint64_t k = 0; k < nPeriod && k < nRowBytes; ++k) {
                const int c = colourOf(k, y);
                if (c < 0) continue;
                for (uint64_t x = k; x < nRowBytes; x += nPeriod) arrSum[c] += pRow[x];
                arrCount[c] += (nRowBytes - k + nPeriod - 1) / nPeriod;
            }
        }
        double arrMean[3];
        for (int c = 0; c < 3; ++c) arrMean[c] = arrCount[c] > 0 ? double(arrSum[c]) / double(arrCount[c]) : 0.0;
        fGains[0] = arrMean[0] > 0.0 ? static_cast<float>(arrMean[1] / arrMean[0]) : 1.0f;
        fGains[1] = 1.0f;
        fGains[2] = arrMean[2] > 0.0 ? static_cast<float>(arrMean[1] / arrMean[2]) : 1.0f;
    }
    for (int c = 0; c < 3; ++c) {
        for (int v = 0; v < 256; ++v) arrTable[c][v] = Clamp255(double(v) * double(fGains[c]));
    }
    return true;
}

/** The matrix in fixed point (steps of 1/65536); false for a coefficient 64 or more in size. */
bool FixedPointMatrix(const double (*pMatrix)[3], int32_t k[9])
{
    const double (*m)[3] = pMatrix != nullptr ? pMatrix : QsImageUtils::DefaultColorMatrix();
    // Coefficients up to 64 in size keep each coefficient inside 32 bits.
    for (int e = 0; e < 9; ++e) {
        const double d = m[e / 3][e % 3];
        if (!(d > -64.0 && d < 64.0)) return false;
        k[e] = static_cast<int32_t>(std::lround(d * 65536.0));
    }
    return true;
}

/** Whether every row's sums of products fit 32 bits (coefficients adding up to less than about 128 in size). */
bool FitsTables(const int32_t k[9])
{
    for (int c = 0; c < 3; ++c) {
        const int64_t nMost = (std::llabs(k[c * 3]) + std::llabs(k[c * 3 + 1]) + std::llabs(k[c * 3 + 2])) * 255 + 32768;
        if (nMost > int64_t(INT32_MAX)) return false;
    }
    return true;
}

/**
 * Colour correction of an RGB24, BGR24 or RGBA32 record from tables: k x value (the rounding
 * folded into each row's first), three lookups and two additions a channel instead of three
 * 64-bit multiplications. With pBalance each value first goes through its colour's white
 * balance table, folded into the same tables: one pass does both. Needs FitsTables(k).
 */
bool CorrectByTables(SQsDxImageData& image, const int32_t k[9], const unsigned char (*pBalance)[256])
{
    return ForEachLayout(image, [&](auto layout) {
        using TLayout = decltype(layout);
        const uint64_t nCount = uint64_t(image.nWidth) * image.nHeight;
        unsigned char* p = image.pData;
        int32_t arrTable[9][256];
        for (int e = 0; e < 9; ++e) {
            for (int32_t v = 0; v < 256; ++v) {
                const int32_t nIn = pBalance != nullptr ? pBalance[e % 3][v] : v;
                arrTable[e][v] = k[e] * nIn + (e % 3 == 0 ? 32768 : 0);
            }
        }
        auto out = [](int32_t nSum) {
            const int32_t nValue = nSum >> 16; // arithmetic shift: floor also below 0
            return static_cast<unsigned char>(nValue < 0 ? 0 : (nValue > 255 ? 255 : nValue));
        };
        for (uint64_t i = 0; i < nCount; ++i, p += TLayout::s_nBpp) {
            const unsigned r = p[TLayout::s_nR];
            const unsigned g = p[1];
            const unsigned b = p[TLayout::s_nB];
            const unsigned char nR = out(arrTable[0][r] + arrTable[1][g] + arrTable[2][b]);
            const unsigned char nG = out(arrTable[3][r] + arrTable[4][g] + arrTable[5][b]);
            const unsigned char nB = out(arrTable[6][r] + arrTable[7][g] + arrTable[8][b]);
            p[TLayout::s_nR] = nR;
            p[1] = nG;
            p[TLayout::s_nB] = nB;
        }
    });
}

} // namespace

bool ImageAWB(SQsDxImageData& image, unsigned char byAuto, float fGains[3])
{
    unsigned char arrTable[3][256];
    if (!WhiteBalanceTables(image, byAuto, fGains, arrTable)) return false;
    const uint64_t w = image.nWidth;
    const uint64_t h = image.nHeight;
    if (!IsBayerType(image.nImageType)) {
        return ForEachLayout(image, [&](auto layout) {
            using TLayout = decltype(layout);
            unsigned char* p = image.pData;
            for (uint64_t i = 0; i < w * h; ++i, p += TLayout::s_nBpp) {
                p[TLayout::s_nR] = arrTable[0][p[TLayout::s_nR]];
                p[1] = arrTable[1][p[1]];
                p[TLayout::s_nB] = arrTable[2][p[TLayout::s_nB]];
            }
        });
    }
    // A mosaic row: the colour of a site repeats every two columns.
    const int nFormat = QsImageConvertUtils::SurfaceFormatOfImageType(image.nImageType);
    for (uint64_t y = 0; y < h; ++y) {
        unsigned char* pRow = image.pData + y * w;
        for (uint64_t k = 0; k < 2 && k < w; ++k) {
            const unsigned char* pTable = arrTable[BayerSite(nFormat, int64_t(k), int64_t(y))];
            for (uint64_t x = k; x < w; x += 2) pRow[x] = pTable[pRow[x]];
        }
    }
    return true;
}

const double (*DefaultColorMatrix())[3]
{
    static const double s_arrMatrix[3][3] = {{1.5, -0.3, -0.2}, {-0.2, 1.4, -0.2}, {-0.1, -0.4, 1.5}};
    return s_arrMatrix;
}

bool SoftColorCorrection(SQsDxImageData& image, const double (*pMatrix)[3])
{
    // The sums round as floor(x + 0.5).
    int32_t k[9];
    if (!FixedPointMatrix(pMatrix, k)) return false;
    if (FitsTables(k)) return CorrectByTables(image, k, nullptr);
    return ForEachLayout(image, [&](auto layout) {
        using TLayout = decltype(layout);
        const uint64_t nCount = uint64_t(image.nWidth) * image.nHeight;
        unsigned char* p = image.pData;
        // Arithmetic shift: floor also below 0.
        auto out = [](int64_t nSum) {
            const int64_t nValue = (nSum + 32768) >> 16;
            return static_cast<unsigned char>(nValue < 0 ? 0 : (nValue > 255 ? 255 : nValue));
        };
        // Coefficients in locals: the byte stores below could alias an array (char aliasing).
        const int64_t k0 = k[0], k1 = k[1], k2 = k[2], k3 = k[3], k4 = k[4], k5 = k[5], k6 = k[6], k7 = k[7],
                      k8 = k[8];
        for (uint64_t i = 0; i < nCount; ++i, p += TLayout::s_nBpp) {
            const int64_t r = p[TLayout::s_nR];
            const int64_t g = p[1];
            const int64_t b = p[TLayout::s_nB];
            const unsigned char nR = out(k0 * r + k1 * g + k2 * b);
            const unsigned char nG = out(k3 * r + k4 * g + k5 * b);
            const unsigned char nB = out(k6 * r + k7 * g + k8 * b);
            p[TLayout::s_nR] = nR;
            p[1] = nG;
            p[TLayout::s_nB] = nB;
        }
    });
}

bool ProcessColour(SQsDxImageData& image, bool bBalance, bool bCorrect, unsigned char byAuto, float fGains[3],
                   const double (*pMatrix)[3])
{
    int32_t k[9];
    if (bBalance && bCorrect && fGains != nullptr && !IsBayerType(image.nImageType) && FixedPointMatrix(pMatrix, k) && FitsTables(k)) {
        unsigned char arrBalance[3][256];
        return WhiteBalanceTables(image, byAuto, fGains, arrBalance) && CorrectByTables(image, k, arrBalance);
    }
    bool bDone = true;
    if (bBalance) bDone = ImageAWB(image, byAuto, fGains);
    if (bCorrect) bDone = SoftColorCorrection(image, pMatrix) && bDone;
    return bDone;
}

bool ISPBeautify(SQsDxImageData& image, const SQsISPBeautifyParam& param)
{
    if (param.bEnable == 0) return IsProcessable(image);
    const double dSaturation = (100.0 + param.nSaturation) / 100.0;
    const double dContrast = param.nContrast / 50.0;
    return ForEachColourPixel(image, [&](unsigned char* p, const int* arrIndex) {
        const int y = (77 * p[arrIndex[0]] + 150 * p[arrIndex[1]] + 29 * p[arrIndex[2]]) >> 8;
        for (int c = 0; c < 3; ++c) {
            const double dSat = y + (p[arrIndex[c]] - y) * dSaturation;
            p[arrIndex[c]] = Clamp255(128.0 + (dSat - 128.0) * dContrast + param.nBrightness);
        }
    });
}

bool ImageCorrection(SQsDxImageData& image, unsigned char byAWB, float fGains[3])
{
    if (!IsProcessable(image)) return false;
    return byAWB == 0 || ImageAWB(image, 0, fGains);
}

} // namespace QsImageUtils
