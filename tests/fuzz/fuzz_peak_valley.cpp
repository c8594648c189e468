// A peak/valley buffer: any bytes give lists or a status, never a read past
// the buffer.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "detect/QsDetectLaserPeakValleyResult.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    if (nSize > (1u << 20)) return 0;
    // A copy of exactly nSize bytes: the sanitizer sees any read past it.
    std::vector<unsigned char> vec(pData, pData + nSize);
    auto* pResult = new CQsDetectLaserPeakValleyResult;
    const int nStatus = pResult->SetResultData(vec.data(), static_cast<unsigned int>(vec.size()));
    int nPeaks = 0;
    int nValleys = 0;
    pResult->Get3DPeakResult(nPeaks);
    pResult->Get2DValleyResult(nValleys);
    if (nStatus != 0 && (nPeaks != 0 || nValleys != 0)) __builtin_trap();
    // Every record handed out lies in the buffer: two counts and 104 bytes each.
    if (nStatus == 0 && (static_cast<uint64_t>(nPeaks) + static_cast<uint64_t>(nValleys)) * 104 + 8 > nSize) {
        __builtin_trap();
    }
    pResult->Release();
    return 0;
}
