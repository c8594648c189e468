// A named-configuration record (as its file holds it): the whole check that
// runs before anything of a record is applied. Any bytes give 0 or -89997;
// a record it passes has every entry inside its sections.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "services/QsParameterConfig.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    if (nSize > 0xFFFFFFFFu) return 0;
    const int nRet = CQsParameterConfig::CheckRecord(pData, static_cast<uint32_t>(nSize));
    if (nRet != 0 && nRet != -89997) __builtin_trap();
    if (nRet == 0 && nSize < CQsParameterConfig::s_nHeadSize) __builtin_trap();
    return 0;
}
