#include "QsCalibrationUtils.h"

#include <cstring>

namespace QsCalibrationUtils {

namespace {

void PutFloat(unsigned char* p, float f)
{
    std::memcpy(p, &f, 4);
}

float TakeFloat(const unsigned char* p)
{
    float f = 0.0f;
    std::memcpy(&f, p, 4);
    return f;
}

} // namespace

int PackageSwingPanelCalibData(const SQsPanelCalibData* pEntries, uint32_t nCount, float fValue, unsigned char* pOut,
                               uint32_t& nSize)
{
    if (pEntries == nullptr && nCount != 0) return -1;
    const uint64_t nNeeded = s_nPanelHeaderSize + static_cast<uint64_t>(nCount) * s_nPanelEntrySize;
    if (nNeeded > 0xFFFFFFFFull) return -1;
    if (pOut == nullptr) {
        nSize = static_cast<uint32_t>(nNeeded);
        return 0;
    }
    if (nSize < nNeeded) return -1;
    std::memcpy(pOut, &nCount, 4);
    PutFloat(pOut + 4, fValue);
    unsigned char* p = pOut + s_nPanelHeaderSize;
    for (uint32_t i = 0; i < nCount; ++i, p += s_nPanelEntrySize) {
        PutFloat(p, pEntries[i].fAngle);
        for (int k = 0; k < 4; ++k) PutFloat(p + 4 + 4 * k, pEntries[i].arrPlane[k]);
    }
    nSize = static_cast<uint32_t>(nNeeded);
    return 0;
}

int ParseSwingPanelCalibData(const unsigned char* pData, uint32_t nSize, float& fValue, SQsPanelCalibData* pEntries,
                             uint32_t& nCount)
{
    if (pData == nullptr) return -1;
    if (nSize < s_nPanelHeaderSize) return s_nPanelWrongSize;
    uint32_t nStored = 0;
    std::memcpy(&nStored, pData, 4);
    if (static_cast<uint64_t>(nStored) * s_nPanelEntrySize > nSize - s_nPanelHeaderSize) return s_nPanelWrongSize;
    fValue = TakeFloat(pData + 4);
    if (pEntries == nullptr) {
        nCount = nStored;
        return 0;
    }
    if (nCount < nStored) return -1;
    const unsigned char* p = pData + s_nPanelHeaderSize;
    for (uint32_t i = 0; i < nStored; ++i, p += s_nPanelEntrySize) {
        pEntries[i].fAngle = TakeFloat(p);
        for (int k = 0; k < 4; ++k) pEntries[i].arrPlane[k] = TakeFloat(p + 4 + 4 * k);
    }
    nCount = nStored;
    return 0;
}

} // namespace QsCalibrationUtils
