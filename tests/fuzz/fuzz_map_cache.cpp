// The calibration map cache file ("MapData/<id>_SMap.dat" and "_RMap.dat"):
// any bytes, for one or two maps of sizes the first bytes choose, give the
// maps or a refusal that copies nothing, never a read past the file.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "link/frame/QsXilinxPointConvertor.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    if (nSize < 3) return 0;
    const int nParts = (pData[0] & 1) + 1;
    const uint32_t arrSizes[2] = {uint32_t(pData[1]) * 4u, uint32_t(pData[2]) * 4u};
    std::vector<unsigned char> vecLeft(arrSizes[0], 0xA5);
    std::vector<unsigned char> vecRight(arrSizes[1], 0xA5);
    unsigned char* arrParts[2] = {vecLeft.data(), vecRight.data()};
    std::vector<unsigned char> vecFile(pData + 3, pData + nSize); // exactly the file's bytes
    const bool bOk = CQsXilinxPointConvertor::ParseMapCache(vecFile.data(), vecFile.size(), arrParts, arrSizes, nParts);
    if (!bOk) {
        for (unsigned char by : vecLeft)
            if (by != 0xA5) __builtin_trap(); // a refusal copies nothing
    }
    return 0;
}
