/*
 * Turns calibration maps held in two memory blocks into coordinate lookups and rectified images. A
 * store keeps the sensor size and sampling steps that QsCreateMapStore has checked, and builds map
 * objects from them. A map object keeps its blocks locked and referenced for its whole life,
 * because the lookups read the block memory directly. Every lookup goes through Entry, which
 * decodes one sample, and RectifyImage builds on MapPixel for each output pixel.
 */
#include "QsMapData.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// A grid of samples, one per step in x and y, for each of two maps. An entry is 8 bytes, a 32-bit
// x and then a 32-bit y, in units of 1/1024 sensor pixel. Init must succeed before any lookup,
// since the entry pointers are null until then.
class CQsMapData final : public IQsMapData
{
public:
    CQsMapData(int nWidth, int nHeight, unsigned int nStepX, unsigned int nStepY)
        : m_nWidth(nWidth), m_nHeight(nHeight), m_nStepX(static_cast<int>(nStepX)),
          m_nStepY(static_cast<int>(nStepY)), m_nMapW(nWidth / static_cast<int>(nStepX)),
          m_nMapH(nHeight / static_cast<int>(nStepY))
    {
    }

    bool Init(IQsMemBlock* pLeft, IQsMemBlock* pRight)
    {
        IQsMemBlock* arrBlock[2] = {pRight, pLeft}; // by map index: 0 right, 1 left
        // The 64-bit product keeps the required size from overflowing int for large maps.
        const uint64_t nBytes = uint64_t(m_nMapW) * uint64_t(m_nMapH) * 8u;
        for (int i = 0; i < 2; ++i) {
            IQsMemBlock::SQsLockMemory mem;
            if (arrBlock[i] == nullptr || !arrBlock[i]->LockMemory(mem)) return false;
            const bool bSized = mem.pData != nullptr && mem.nSize >= nBytes;
            if (!bSized) {
                // A block that is too small is unlocked here because it is not yet in m_arrBlock,
                // and the destructor undoes only what is stored there.
                arrBlock[i]->UnLockMemory();
                return false;
            }
            // Stored only once locked and measured. If the second block fails, the destructor
            // still unlocks and releases the first.
            arrBlock[i]->AddRef();
            m_arrBlock[i] = arrBlock[i];
            m_arrEntries[i] = mem.pData;
        }
        return true;
    }

    ~CQsMapData() override
    {
        for (IQsMemBlock*& p : m_arrBlock) {
            if (p != nullptr) {
                // Unlock comes before Release, as the release may destroy the block.
                p->UnLockMemory();
                p->Release();
                p = nullptr;
            }
        }
    }

    void GetCalibResolution(int& nWidth, int& nHeight) override
    {
        // The integer division in the constructor drops a partial step, so this can be less than
        // the sensor size: width 1290 with step 8 gives 161 samples and 1288 pixels.
        nWidth = m_nMapW * m_nStepX;
        nHeight = m_nMapH * m_nStepY;
    }

    // Finds the sensor rectangle that covers a rectified one by taking the extremes of all samples
    // around it. Rectangles are half-open, with right and bottom excluded. Entries without a
    // source are skipped, and out is left untouched on failure.
    bool ConvertROI(int nMapIndex, const SQsMapRect& rect, SQsMapRect& out) override
    {
        if (nMapIndex < 0 || nMapIndex > 1 || rect.nLeft >= rect.nRight || rect.nTop >= rect.nBottom) return false;
        // Map samples that bracket the rectangle's pixels, clipped to the map.
        const int i0 = std::max(0, FloorDiv(rect.nLeft, m_nStepX));
        // The last pixel inside is nRight - 1. With step 8, pixels 5 to 17 (nLeft 5, nRight 18)
        // need samples 0 to 3, because 17 lies between samples 2 and 3.
        const int i1 = std::min(m_nMapW - 1, CeilDiv(rect.nRight - 1, m_nStepX));
        const int j0 = std::max(0, FloorDiv(rect.nTop, m_nStepY));
        const int j1 = std::min(m_nMapH - 1, CeilDiv(rect.nBottom - 1, m_nStepY));
        if (i0 > i1 || j0 > j1) return false;
        int64_t nMinX = INT64_MAX;
        int64_t nMaxX = INT64_MIN;
        int64_t nMinY = INT64_MAX;
        int64_t nMaxY = INT64_MIN;
        for (int j = j0; j <= j1; ++j) {
            for (int i = i0; i <= i1; ++i) {
                int32_t x = 0;
                int32_t y = 0;
                if (!Entry(nMapIndex, i, j, x, y)) continue;
                nMinX = std::min<int64_t>(nMinX, x);
                nMaxX = std::max<int64_t>(nMaxX, x);
                nMinY = std::min<int64_t>(nMinY, y);
                nMaxY = std::max<int64_t>(nMaxY, y);
            }
        }
        // No source at all, or every source beyond the sensor's edge: no sensor pixel.
        if (nMinX > nMaxX || (nMinX >> 10) >= m_nWidth || (nMinY >> 10) >= m_nHeight) return false;
        // Fixed point to pixels: the lower edges round down, the upper ones up.
        out.nLeft = static_cast<int32_t>(nMinX >> 10);
        out.nTop = static_cast<int32_t>(nMinY >> 10);
        // For a greatest x of 2049, (2049 + 1023) >> 10 gives 3, so the fraction beyond pixel 2 is
        // covered.
        out.nRight = static_cast<int32_t>(std::min<int64_t>(m_nWidth, (nMaxX + 1023) >> 10));
        out.nBottom = static_cast<int32_t>(std::min<int64_t>(m_nHeight, (nMaxY + 1023) >> 10));
        // Sources that fall on one whole pixel give equal edges: 2048 rounds to 2 both ways. The
        // rectangle is widened to one pixel so that a successful result is never empty.
        if (out.nRight <= out.nLeft) out.nRight = std::min(m_nWidth, out.nLeft + 1);
        if (out.nBottom <= out.nTop) out.nBottom = std::min(m_nHeight, out.nTop + 1);
        return true;
    }

    // Interpolates bilinearly between the four samples around a rectified position and returns
    // sensor coordinates in pixels. It fails outside the sample grid or if one of the four entries
    // has no source, even one whose weight is zero. The result may lie beyond the sensor's edge,
    // so callers check it before reading pixels.
    bool MapPixel(int nMapIndex, double dX, double dY, double& dSensorX, double& dSensorY) override
    {
        if (nMapIndex < 0 || nMapIndex > 1 || !std::isfinite(dX) || !std::isfinite(dY)) return false;
        const double dI = dX / m_nStepX;
        const double dJ = dY / m_nStepY;
        if (dI < 0.0 || dJ < 0.0 || dI > m_nMapW - 1 || dJ > m_nMapH - 1) return false;
        // The cell start is held one short of the last sample so that the last sample itself still
        // has a cell. With 4 samples and step 8, dX = 24 gives dI = 3, i0 = 2 and fx = 1. A map
        // one sample wide uses that sample for both sides.
        const int i0 = std::min(static_cast<int>(dI), std::max(0, m_nMapW - 2));
        const int j0 = std::min(static_cast<int>(dJ), std::max(0, m_nMapH - 2));
        const int i1 = std::min(i0 + 1, m_nMapW - 1);
        const int j1 = std::min(j0 + 1, m_nMapH - 1);
        const double fx = dI - i0;
        const double fy = dJ - j0;
        int32_t x00, y00, x10, y10, x01, y01, x11, y11;
        if (!Entry(nMapIndex, i0, j0, x00, y00) || !Entry(nMapIndex, i1, j0, x10, y10) ||
            !Entry(nMapIndex, i0, j1, x01, y01) || !Entry(nMapIndex, i1, j1, x11, y11)) {
            return false;
        }
        const double dTopX = x00 + (x10 - x00) * fx;
        const double dBotX = x01 + (x11 - x01) * fx;
        const double dTopY = y00 + (y10 - y00) * fx;
        const double dBotY = y01 + (y11 - y01) * fx;
        // Entries stay in fixed point until here. Halfway between 1024 and 2048 is 1536, which is
        // 1.5 sensor pixels.
        dSensorX = (dTopX + (dBotX - dTopX) * fy) / 1024.0;
        dSensorY = (dTopY + (dBotY - dTopY) * fy) / 1024.0;
        return true;
    }

    // Works on images with one byte per pixel. The destination needs GetCalibResolution's size.
    // Positions without a usable source become black and do not make the call fail.
    bool RectifyImage(int nMapIndex, const unsigned char* pSrc, int nSrcStride, unsigned char* pDst,
                      int nDstStride) override
    {
        int nW = 0;
        int nH = 0;
        GetCalibResolution(nW, nH);
        if (nMapIndex < 0 || nMapIndex > 1 || pSrc == nullptr || pDst == nullptr || nSrcStride < m_nWidth ||
            nDstStride < nW) {
            return false;
        }
        for (int y = 0; y < nH; ++y) {
            unsigned char* pRow = pDst + static_cast<size_t>(y) * static_cast<size_t>(nDstStride);
            for (int x = 0; x < nW; ++x) {
                double sx = 0.0;
                double sy = 0.0;
                if (!MapPixel(nMapIndex, x, y, sx, sy) || sx < 0.0 || sy < 0.0 || sx > m_nWidth - 1 ||
                    sy > m_nHeight - 1) {
                    pRow[x] = 0;
                    continue;
                }
                const int x0 = static_cast<int>(sx);
                const int y0 = static_cast<int>(sy);
                // On the last column sx is whole, so fx is 0 and repeating that column keeps the
                // read inside the image without changing the value.
                const int x1 = std::min(x0 + 1, m_nWidth - 1);
                const int y1 = std::min(y0 + 1, m_nHeight - 1);
                const double fx = sx - x0;
                const double fy = sy - y0;
                auto at = [&](int cx, int cy) {
                    return static_cast<double>(pSrc[static_cast<size_t>(cy) * static_cast<size_t>(nSrcStride) + cx]);
                };
                const double dTop = at(x0, y0) + (at(x1, y0) - at(x0, y0)) * fx;
                const double dBot = at(x0, y1) + (at(x1, y1) - at(x0, y1)) * fx;
                // A weighted mean of bytes stays within 0 to 255, so the rounded value fits
                // without clamping.
                pRow[x] = static_cast<unsigned char>(std::lround(dTop + (dBot - dTop) * fy));
            }
        }
        return true;
    }

private:
    // C++ division truncates toward zero, so negative values need their own branch: -1 by 8 floors
    // to -1, and -9 by 8 has the ceiling -1. The divisor must be positive.
    static int FloorDiv(int a, int b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }
    static int CeilDiv(int a, int b) { return a >= 0 ? (a + b - 1) / b : -((-a) / b); }

    /**
     * The entry's fixed-point source, false when it has none (a negative coordinate). A source beyond the
     * sensor's edge is kept: it bounds the pixels between it and the sample before it.
     */
    bool Entry(int nMapIndex, int i, int j, int32_t& x, int32_t& y) const
    {
        // Block memory need not be aligned for 32-bit values.
        const unsigned char* p = m_arrEntries[nMapIndex] + (static_cast<size_t>(j) * m_nMapW + i) * 8u;
        std::memcpy(&x, p, 4);
        std::memcpy(&y, p + 4, 4);
        return x >= 0 && y >= 0;
    }

    int m_nWidth;
    int m_nHeight;
    int m_nStepX;
    int m_nStepY;
    int m_nMapW;
    int m_nMapH;
    IQsMemBlock* m_arrBlock[2] = {nullptr, nullptr};
    const unsigned char* m_arrEntries[2] = {nullptr, nullptr};
};

class CQsMapStore final : public IQsMapStore
{
public:
    CQsMapStore(int nWidth, int nHeight, unsigned int nStepX, unsigned int nStepY)
        : m_nWidth(nWidth), m_nHeight(nHeight), m_nStepX(nStepX), m_nStepY(nStepY)
    {
    }

    bool CreateMapData(IQsMemBlock* pLeft, IQsMemBlock* pRight, int nFormat, IQsRandomMemBlockPool* pPool,
                       IQsMapData** ppMap) override
    {
        (void)pPool; // the map object works on the blocks themselves
        if (ppMap == nullptr) return false;
        *ppMap = nullptr;
        // The entries are read as fixed point with 10 fraction bits, so any other format is
        // refused.
        if (nFormat != s_nFormatFixed10) return false;
        CQsMapData* pMap = new CQsMapData(m_nWidth, m_nHeight, m_nStepX, m_nStepY);
        if (!pMap->Init(pLeft, pRight)) {
            // Releasing the half-initialized object leaves the cleanup of blocks already taken to
            // its destructor.
            pMap->Release();
            return false;
        }
        *ppMap = pMap;
        return true;
    }

private:
    int m_nWidth;
    int m_nHeight;
    unsigned int m_nStepX;
    unsigned int m_nStepY;
};

} // namespace

bool QsCreateMapStore(int nWidth, int nHeight, unsigned int nStepX, unsigned int nStepY, IQsMapStore** ppStore)
{
    if (ppStore == nullptr) return false;
    *ppStore = nullptr;
    // The steps become signed ints and divisors in the map object, so zero is refused and the
    // upper bound keeps the conversion positive.
    if (nStepX == 0 || nStepY == 0 || nStepX > 0x10000u || nStepY > 0x10000u || nWidth <= 0 || nHeight <= 0) {
        return false;
    }
    // Each axis needs at least one sample: a width of 100 with step 128 would give an empty map.
    if (nWidth / static_cast<int>(nStepX) == 0 || nHeight / static_cast<int>(nStepY) == 0) return false;
    *ppStore = new CQsMapStore(nWidth, nHeight, nStepX, nStepY);
    return true;
}
