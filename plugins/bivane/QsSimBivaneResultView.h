// The result buffers of the simulated binocular device's own tools: a view
// of the device's bytes as the detect factory reads them, and the kernel's
// compressed form of an image.
#pragma once

#include <cstdint>
#include <cstring>
#include <new>
#include <vector>

#include "QsImageUtils.h"
#include "detect/QsBivaneResultDataMemBlock.h"

/** Owns one result buffer and lends it to whoever locks it. */
class CQsSimBivaneResultView : public IQsBivaneResultDataMemBlock
{
public:
    explicit CQsSimBivaneResultView(std::vector<unsigned char>&& vecBytes) : m_vecBytes(std::move(vecBytes)) {}
    bool LockMemory(IQsMemBlock::SQsLockMemory& lock) override
    {
        lock.pData = m_vecBytes.data();
        lock.nSize = static_cast<uint32_t>(m_vecBytes.size());
        return true;
    }
    void UnLockMemory() override {}

private:
    ~CQsSimBivaneResultView() override = default;
    std::vector<unsigned char> m_vecBytes;
};

namespace QsSimBivaneResultBytes {

template <class T> inline void Put(std::vector<unsigned char>& vec, const T& value)
{
    const auto* p = reinterpret_cast<const unsigned char*>(&value);
    vec.insert(vec.end(), p, p + sizeof(T));
}

/**
 * Appends the surface in the kernel's compressed form (run-packed pixels):
 * the 12-byte header, then runs of equal bytes (257 - n, byte) and stored
 * stretches (n - 1, bytes). False (nothing appended) when it cannot be read.
 */
inline bool PutImage(std::vector<unsigned char>& vec, IQsSurface* pSurface)
{
    if (pSurface == nullptr) return false;
    const SQsSurfaceDesc desc = pSurface->GetDesc();
    const size_t nBytesPerPixel = QsSurfaceBytesPerPixel(desc.nFormat);
    const size_t nRow = static_cast<size_t>(desc.nWidth) * nBytesPerPixel;
    const size_t nPitch = desc.nPitch > 0 ? static_cast<size_t>(desc.nPitch) : nRow;
    unsigned char* pData = nullptr;
    uint32_t nSize = 0;
    if (desc.nWidth <= 0 || desc.nHeight <= 0 || desc.nWidth > 0xFFFF || desc.nHeight > 0xFFFF ||
        !pSurface->LockSurface(&pData, &nSize) || pData == nullptr) {
        return false;
    }
    if (nPitch * static_cast<size_t>(desc.nHeight - 1) + nRow > nSize) {
        pSurface->UnLockSurface();
        return false;
    }
    Put(vec, QsImageUtils::c_nCompressedImageMagic);
    Put(vec, static_cast<uint16_t>(desc.nWidth));
    Put(vec, static_cast<uint16_t>(desc.nHeight));
    const unsigned char arrTail[4] = {static_cast<unsigned char>(desc.nFormat), 1, 0, 0};
    vec.insert(vec.end(), arrTail, arrTail + 4);
    std::vector<unsigned char> vecPixels;
    vecPixels.reserve(nRow * static_cast<size_t>(desc.nHeight));
    for (int y = 0; y < desc.nHeight; ++y) {
        const unsigned char* pRow = pData + nPitch * static_cast<size_t>(y);
        vecPixels.insert(vecPixels.end(), pRow, pRow + nRow);
    }
    pSurface->UnLockSurface();
    size_t i = 0;
    while (i < vecPixels.size()) {
        size_t nRun = 1;
        while (i + nRun < vecPixels.size() && nRun < 128 && vecPixels[i + nRun] == vecPixels[i]) ++nRun;
        if (nRun >= 2) {
            vec.push_back(static_cast<unsigned char>(257 - nRun));
            vec.push_back(vecPixels[i]);
            i += nRun;
            continue;
        }
        // A stored stretch up to the next run of two equal bytes (at most 128 bytes).
        size_t nLit = 1;
        while (i + nLit < vecPixels.size() && nLit < 128 &&
               !(i + nLit + 1 < vecPixels.size() && vecPixels[i + nLit] == vecPixels[i + nLit + 1])) {
            ++nLit;
        }
        vec.push_back(static_cast<unsigned char>(nLit - 1));
        vec.insert(vec.end(), vecPixels.begin() + static_cast<long>(i), vecPixels.begin() + static_cast<long>(i + nLit));
        i += nLit;
    }
    return true;
}

} // namespace QsSimBivaneResultBytes
