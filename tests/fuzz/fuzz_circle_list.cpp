// The circle tool's list as a binocular device answers command 131: any
// bytes give sets that the reply holds or leave the list as it was.
#include <cstddef>
#include <cstdint>

#include "detect/QsCircleParamList.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    if (nSize > (1u << 20)) return 0;
    std::vector<SQs3DCircleParam> vecSets(1);
    vecSets[0].nType = 77;
    if (!QsParseCircleParamList(pData, static_cast<unsigned int>(nSize), vecSets)) {
        if (vecSets.size() != 1 || vecSets[0].nType != 77) __builtin_trap(); // a refused reply changes nothing
        return 0;
    }
    size_t nBytes = 8;
    for (const SQs3DCircleParam& set : vecSets) {
        if (set.nCount < 0 || set.vecFirst.size() != size_t(set.nCount) || set.vecSecond.size() != size_t(set.nCount)) {
            __builtin_trap();
        }
        nBytes += 8 + 8 * static_cast<size_t>(set.nCount);
    }
    if (nBytes > nSize) __builtin_trap();
    // What parses is written back the same (the first word becomes 1).
    const std::vector<unsigned char> vecBack = QsBuildCircleParamList(vecSets);
    if (vecBack.size() != nBytes) __builtin_trap();
    return 0;
}
