// The device-list file text: any bytes give a list or a refusal, never a fault.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "link/QsDeviceListFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    std::vector<QsDeviceListFile::SQsDeviceListEntry> vecEntries;
    const bool bOk = QsDeviceListFile::ParseDeviceList(reinterpret_cast<const char*>(pData), nSize, vecEntries);
    if (!bOk && !vecEntries.empty()) __builtin_trap();
    for (const auto& entry : vecEntries) {
        // An address with a NUL inside is never valid; otherwise both checks agree.
        const bool bHasNul = entry.strAddress.find('\0') != std::string::npos;
        if (bHasNul ? entry.bValidAddress
                    : entry.bValidAddress != QsDeviceListFile::IsDottedIPv4(entry.strAddress.c_str())) {
            __builtin_trap();
        }
    }
    return 0;
}
