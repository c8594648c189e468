// The TCP frame cutter on arbitrary bytes: the first bytes pick the framing
// record and how the stream is split into reads; every frame handed out must
// be whole: it starts with the head and its size is within the limit. The
// tail is the command-frame parser's to check, not the cutter's.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "link/QsTCPFrameCutter.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    if (nSize < 2) return 0;
    SQsProtocolInfo info{};
    std::memcpy(info.szHead, "QSEB", 4);
    std::memcpy(info.szTail, "QSEE", 4);
    info.nHeadLength = 4;
    info.nTailLength = 4;
    info.nLengthOffset = 4;
    info.nLengthSize = (pData[0] & 1) ? 2 : 4;
    info.bCountWholeFrame = (pData[0] & 2) != 0;
    info.bNetworkOrder = (pData[0] & 4) != 0;
    const size_t nChunk = 1 + pData[1];
    pData += 2;
    nSize -= 2;

    CQsTCPFrameCutter cutter;
    if (!cutter.SetProtocol(info)) return 0;
    size_t nPos = 0;
    while (nPos < nSize) {
        const size_t nTake = nSize - nPos < nChunk ? nSize - nPos : nChunk;
        cutter.Feed(pData + nPos, nTake, [&](const unsigned char* pFrame, uint32_t nFrameSize) {
            if (nFrameSize < 8 || nFrameSize > QS_MAX_TCP_FRAME_SIZE) __builtin_trap();
            if (std::memcmp(pFrame, "QSEB", 4) != 0) __builtin_trap();
        });
        nPos += nTake;
    }
    return 0;
}
