// Mark data from a sensor or a binocular device: a trace result, sensor mark
// records and a binocular mark buffer from any bytes give marks or nothing,
// never a fault; the marks handed out lie in the result, sorted where sorted.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "detect/QsBivaneInfraredMarkResult.h"
#include "link/frame/QsXilinxInfraredMarkDataBlock.h"

namespace {

/** Not after in the y, x, z order (NaN last). */
bool Ordered(const SQsCircleMarkPosInfo& a, const SQsCircleMarkPosInfo& b)
{
    const double arrA[3] = {a.dY, a.dX, a.dZ};
    const double arrB[3] = {b.dY, b.dX, b.dZ};
    for (int i = 0; i < 3; ++i) {
        const bool bNanA = std::isnan(arrA[i]);
        const bool bNanB = std::isnan(arrB[i]);
        if (bNanA != bNanB) return bNanB;
        if (bNanA) continue;
        if (arrA[i] != arrB[i]) return arrA[i] < arrB[i];
    }
    return true;
}

void CheckSorted(const SQsCircleMarkPosInfo* pMarks, int nCount)
{
    for (int i = 1; i < nCount; ++i)
        if (!Ordered(pMarks[i - 1], pMarks[i])) __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    static bool s_bQuiet = (std::freopen("/dev/null", "w", stdout), true); // the parsers log their refusals
    (void)s_bQuiet;
    const unsigned int nLength = nSize > 0x7FFFFFFF ? 0x7FFFFFFF : static_cast<unsigned int>(nSize);

    IQsDataBlock* pTrace = nullptr;
    if (CQsXilinxInfraredMarkDataBlock::CreateInstance(pData, nLength, &pTrace)) {
        auto* pBlock = dynamic_cast<IQsXilinxInfraredMarkDataBlock*>(pTrace);
        int nCount = 0;
        pBlock->QueryInfraredMarkCount(nCount);
        if (uint64_t(nCount) * 16u + 12u > nSize) __builtin_trap();
        pTrace->Release();
    }

    IQsDataBlock* pMarks = nullptr;
    if (CQsXilinxInfraredMarkDataBlock::CreateInstance(pData, nLength / 16u, nullptr, 0, nullptr, nullptr, nullptr,
                                                       &pMarks)) {
        int nCount = 0;
        const SQsCircleMarkPosInfo* p = dynamic_cast<IQsXilinxInfraredMarkDataBlock*>(pMarks)->QueryInfraredMarkCount(nCount);
        CheckSorted(p, nCount);
        pMarks->Release();
    }

    auto* pResult = new CQsDetectInfraredMarkResult;
    const SQsDxROIRect roi{0, 64, 0, 48};
    pResult->SetResultData(pData, nLength, nullptr, roi, roi, 1, 2);
    int nCount = 0;
    const SQsCircleMarkPosInfo* p = pResult->GetMarkPos(nCount);
    if (uint64_t(nCount) * sizeof(SQsCircleMarkPosInfo) > nSize) __builtin_trap();
    CheckSorted(p, nCount);
    pResult->Release();
    return 0;
}
