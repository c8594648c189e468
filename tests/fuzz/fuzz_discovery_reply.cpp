// A discovery reply from the network, read and turned into a device record.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "link/QsXilinxEyeUdpUtils.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    if (nSize > 0xFFFF) return 0;
    SQsXilinxUDPCommandData data;
    if (!QsXilinxEyeInnerUtils::ParseCommand(pData, static_cast<unsigned int>(nSize), data)) return 0;
    if (data.nPayloadLen != 0 &&
        (data.pPayload < pData || data.pPayload + data.nPayloadLen > pData + nSize)) {
        __builtin_trap();
    }
    unsigned char byCard[284] = {};
    SQsDxEyeDeviceInfoEx record;
    std::memset(&record, 0, sizeof(record));
    QsXilinxEyeInnerUtils::FillDeviceInfo(data.pPayload, data.nPayloadLen, byCard, record);
    // The body alone, as command 12 hands it over.
    std::memset(&record, 0, sizeof(record));
    QsXilinxEyeInnerUtils::FillDeviceInfo(pData, static_cast<unsigned int>(nSize), byCard, record);
    return 0;
}
