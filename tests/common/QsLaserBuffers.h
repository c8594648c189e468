// Hand-made binocular laser-line buffers: an optional head, the count, the
// 32-byte point records, then compressed images; and a device view over them.
#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

#include "QsImageUtils.h"
#include "QsMemBlock.h"
#include "detect/QsBivaneResultDataMemBlock.h"

/** One point record: x, y, z and the index word (the pad bytes are 0xAB). */
struct SQsTestLaserPoint
{
    double x, y, z;
    int32_t nIndex = static_cast<int32_t>(0xABABABABu);
};

/** The head words, the count, then the records {index, 4 bytes 0xAB, x, y, z}, then nExtra zero bytes; nCount may differ from the records. */
inline std::vector<unsigned char> QsLaserBuffer(const std::vector<uint32_t>& vecHeader, int32_t nCount,
                                                const std::vector<SQsTestLaserPoint>& vecPoints, size_t nExtra = 0)
{
    std::vector<unsigned char> vec;
    auto append = [&vec](const void* p, size_t n) {
        vec.insert(vec.end(), static_cast<const unsigned char*>(p), static_cast<const unsigned char*>(p) + n);
    };
    for (uint32_t w : vecHeader) append(&w, 4);
    append(&nCount, 4);
    for (const SQsTestLaserPoint& p : vecPoints) {
        append(&p.nIndex, 4);
        vec.insert(vec.end(), 4, 0xAB);
        const double arr[3] = {p.x, p.y, p.z};
        append(arr, sizeof(arr));
    }
    vec.insert(vec.end(), nExtra, 0);
    return vec;
}

/** A u32 length and a compressed 2 x 2 grey image: header "QSIC", 2, 2, grey, coding, then the pixel bytes. */
inline void QsAppendLaserImage(std::vector<unsigned char>& vec, unsigned char byCoding,
                               const std::vector<unsigned char>& vecPixels)
{
    std::vector<unsigned char> vecImage = {'Q', 'S', 'I', 'C', 2, 0, 2, 0, 0, byCoding, 0, 0};
    vecImage.insert(vecImage.end(), vecPixels.begin(), vecPixels.end());
    const uint32_t nLength = static_cast<uint32_t>(vecImage.size());
    vec.insert(vec.end(), reinterpret_cast<const unsigned char*>(&nLength),
               reinterpret_cast<const unsigned char*>(&nLength) + 4);
    vec.insert(vec.end(), vecImage.begin(), vecImage.end());
}

/** The first four pixel bytes of a 2 x 2 grey surface (empty without one). */
inline std::vector<unsigned char> QsLaserImagePixels(IQsSurface* pSurface)
{
    unsigned char* pData = nullptr;
    uint32_t nSize = 0;
    if (pSurface == nullptr || !pSurface->LockSurface(&pData, &nSize)) return {};
    std::vector<unsigned char> vec(pData, pData + 4);
    pSurface->UnLockSurface();
    return vec;
}

/**
 * A device view (one reference for the caller) over a copy of the bytes
 * nOffset bytes into its memory block; *ppBytes (when given) points at the copy.
 */
inline IQsBivaneResultDataMemBlock* QsMakeLaserView(const std::vector<unsigned char>& vec, unsigned int nOffset = 0,
                                                    unsigned char** ppBytes = nullptr)
{
    IQsMemBlock* pBlock = nullptr;
    if (!QsCreateCustomMemBlock(static_cast<unsigned int>(vec.size() + nOffset), &pBlock)) return nullptr;
    IQsMemBlock::SQsLockMemory lock;
    if (pBlock->LockMemory(lock)) {
        if (!vec.empty()) std::memcpy(lock.pData + nOffset, vec.data(), vec.size());
        if (ppBytes != nullptr) *ppBytes = lock.pData + nOffset;
        pBlock->UnLockMemory();
    }
    IQsBivaneResultDataMemBlock* pView = nullptr;
    CQsBivaneResultDataMemBlock::CreateInstance(pBlock, nOffset, static_cast<unsigned int>(vec.size()), &pView);
    pBlock->Release();
    return pView;
}
