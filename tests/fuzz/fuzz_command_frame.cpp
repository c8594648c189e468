// The command-frame parser on arbitrary bytes: a frame it accepts has a
// payload that lies inside the input and is rebuilt byte for byte.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "link/QsXilinxEyeInnerUtils.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    if (nSize > 0xFFFFFFFFu) return 0;
    SQsEthernetProtocolData data;
    if (!QsXilinxEyeInnerUtils::ParseCommand(pData, static_cast<unsigned int>(nSize), data)) return 0;
    if (data.nPayloadLen + 24u != nSize) __builtin_trap();
    if (data.nPayloadLen != 0 && (data.pPayload < pData || data.pPayload + data.nPayloadLen > pData + nSize)) {
        __builtin_trap();
    }
    unsigned int nLength = 0;
    QsXilinxEyeInnerUtils::PackageCommand(data, nullptr, &nLength);
    std::vector<unsigned char> vecFrame(nLength);
    QsXilinxEyeInnerUtils::PackageCommand(data, vecFrame.data(), &nLength);
    if (nLength != nSize || std::memcmp(vecFrame.data(), pData, nSize) != 0) __builtin_trap();
    return 0;
}
