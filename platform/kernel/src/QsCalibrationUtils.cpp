/*
 * Packs a count, a float and an array of 20-byte entries into one host-order byte block, and reads
 * such a block back in place.
 */
#include "QsCalibrationUtils.h"

#include <cstring>

namespace {

constexpr uint32_t s_nHead = 8;
constexpr uint32_t s_nEntry = sizeof(SQsPanelCalibData);
static_assert(sizeof(SQsPanelCalibData) == 20, "the packed entry is 20 bytes");

} // namespace

namespace QsCalibrationUtils {

int PackageSwingPanelCalibData(const SQsPanelCalibData* pEntries, uint32_t nCount, float fValue, unsigned char* pOut,
                               uint32_t& nSize)
{
    if (pEntries == nullptr && nCount != 0) return -59998;
    // Keeps the 32-bit size below from wrapping.
    if (nCount > (0xFFFFFFFFu - s_nHead) / s_nEntry) return -59998;
    const uint32_t nNeed = s_nHead + nCount * s_nEntry;
    // With a null pOut only the needed size is reported; the second call passes the buffer's
    // capacity in nSize and gets back the bytes written.
    if (pOut == nullptr) {
        nSize = nNeed;
        return 0;
    }
    if (nSize < nNeed) return -59998;
    std::memcpy(pOut, &nCount, 4);
    std::memcpy(pOut + 4, &fValue, 4);
    if (nCount != 0) std::memcpy(pOut + s_nHead, pEntries, size_t(nCount) * s_nEntry);
    nSize = nNeed;
    return 0;
}

int ParseSwingPanelCalibData(const unsigned char* pData, uint32_t nSize, float& fValue,
                             const SQsPanelCalibData*& pEntries, uint32_t& nCount)
{
    if (pData == nullptr || nSize < s_nHead) return -89997;
    uint32_t nListed = 0;
    std::memcpy(&nListed, pData, 4);
    // The division comes first so that the product cannot wrap; then the size must match exactly:
    // 2 entries take 48 bytes, 49 fail.
    if (nListed > (nSize - s_nHead) / s_nEntry || s_nHead + nListed * s_nEntry != nSize) return -89997;
    std::memcpy(&fValue, pData + 4, 4);
    // Points into pData without copying, so the entries last only as long as that buffer.
    pEntries = nListed != 0 ? reinterpret_cast<const SQsPanelCalibData*>(pData + s_nHead) : nullptr;
    nCount = nListed;
    return 0;
}

} // namespace QsCalibrationUtils
