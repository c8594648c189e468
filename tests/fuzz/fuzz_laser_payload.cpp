// A laser result buffer from the network: offset words, sub-header, point
// payload in its coding (full, single-eye or delta), tear trailer, parsed into
// every record type. The first bytes pick the frame layout and the options.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "link/frame/QsLaserFramePayload.h"
#include "link/frame/QsLaserPointParser.h"
#include "link/frame/QsXilinxDeviceFrameParamData.h"

namespace {

// [0] project type (bits 0-2), push-kind word (bit 3); [1] options;
// [2..3] first header length, [4..5] second header length (little-endian).
constexpr size_t s_nOptionBytes = 6;
constexpr uint32_t s_nMaxRecords = 2048; // the fuzzer's own cap on what it allocates per type

} // namespace

// Each step works on what the one before it located, so input that a step refuses ends the run
// with 0. A trap means that a step accepted the input but gave a position or count out of bounds.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    if (nSize < s_nOptionBytes) return 0;
    const uint8_t byLayout = pData[0];
    const uint8_t byOptions = pData[1];
    const uint32_t nFirstHeaderLen = pData[2] | (uint32_t(pData[3]) << 8);
    const uint32_t nSecondHeaderLen = pData[4] | (uint32_t(pData[5]) << 8);
    // A layout byte of 0x0B gives project type 3 with the push-kind word; bits 4 to 7 have no
    // effect.
    const uint32_t nProjectType = byLayout & 7u;
    const unsigned char* pBuf = pData + s_nOptionBytes;
    const size_t nLen = nSize - s_nOptionBytes;

    QsLaserFramePayload::SQsLaserOffsetWords words;
    if (QsLaserFramePayload::ReadOffsetWords(pBuf, nLen, words) != 0) return 0;
    const int nPos = QsLaserFramePayload::GetSubHeaderPos(nProjectType, nFirstHeaderLen, nSecondHeaderLen,
                                                          (byLayout & 8u) != 0);
    if (nPos < 0) return 0;
    QsLaserFramePayload::SQsLaserSubHeader sub;
    const bool bVolume = QsLaserFramePayload::HasVolumeWords(nProjectType);
    const int nSub = QsLaserFramePayload::ReadSubHeader(pBuf, nLen, static_cast<size_t>(nPos), bVolume, sub);
    // Only the size error ends the run. After any other code the parse goes on with what sub
    // holds.
    if (nSub == QsLaserFramePayload::s_nErrSize) return 0;

    const bool bSingleEye = (byOptions & 1u) != 0;
    const uint32_t nPoints = QsLaserFramePayload::GetPointCount(sub, bSingleEye);
    const int nCompress = QsLaserFramePayload::GetCompressType(sub, (byOptions & 2u) != 0);
    size_t nOffset = 0, nPayload = 0;
    if (QsLaserFramePayload::LocatePointPayload(nLen, static_cast<size_t>(nPos), words.nLaserData, nPoints, nOffset,
                                                nPayload) != 0) {
        return 0;
    }
    // The offset is compared first, so the subtraction cannot wrap. With nLen 100 and nOffset 90,
    // a payload of 10 passes and 11 traps.
    if (nOffset > nLen || nPayload > nLen - nOffset) __builtin_trap();

    size_t nTear = 0;
    // A trailer that cannot be located is no reason to stop: the points are still parsed.
    if (bSingleEye && QsLaserFramePayload::LocateTearTrailer(nLen, static_cast<size_t>(nPos), words.nTearData, nTear) == 0) {
        // ReadTearTrailer is given no length, so the 520 bytes must be known to lie in the buffer
        // before the call.
        if (nTear > nLen || 520 > nLen - nTear) __builtin_trap();
        SQsDxPointXYZ first[32], second[32];
        uint32_t nFirst = 0, nSecond = 0;
        QsLaserFramePayload::ReadTearTrailer(pBuf + nTear, 1.0f, first, nFirst, second, nSecond);
        if (nFirst > 32 || nSecond > 32) __builtin_trap();
    }

    CQsXilinxDeviceFrameParamData frameParam;
    frameParam.SetFrameLayout(nProjectType, nFirstHeaderLen, nSecondHeaderLen);
    SQsLaserParseInput in;
    // The payload is not copied: in points into the fuzz input, and into frameParam when option
    // bit 5 is set, so both must outlive the loop below.
    in.pPayload = pBuf + nOffset;
    in.nPayloadSize = nPayload;
    in.nPointCount = nPoints;
    in.nCompressType = nCompress;
    in.bSingleEye = bSingleEye;
    in.bBinMode = (byOptions & 4u) != 0;
    in.bCMode = (byOptions & 8u) != 0;
    in.bNoColorCamera = (byOptions & 16u) != 0;
    in.pFrameParam = (byOptions & 32u) != 0 ? &frameParam : nullptr;
    in.nFirstEyeSplit = sub.nPointCount;
    // The capacity is 1 to 2048: 0 points give 1, 500 give 500, 5000 give 2048. nPointCount keeps
    // the uncapped value, so Parse has to stop at the capacity by itself.
    in.nOutCapacity = nPoints < s_nMaxRecords ? (nPoints == 0 ? 1 : nPoints) : s_nMaxRecords;

    for (int nType = 0; nType <= 8; ++nType) {
        const size_t n3D = QsLaserPointParser::Get3DRecordSize(nType);
        const size_t n2D = QsLaserPointParser::Get2DRecordSize(nType);
        // Exactly the capacity given: ASan catches a record written past it.
        std::vector<unsigned char> vec3D(n3D * in.nOutCapacity + (n3D == 0 ? 1 : 0));
        // A type whose record size is 0 still gets one byte, so data() is never null.
        std::vector<unsigned char> vec2D(n2D * in.nOutCapacity + (n2D == 0 ? 1 : 0));
        SQsLaserParseCounts counts;
        const int nCount = QsLaserPointParser::Parse(nType, in, vec3D.data(), vec2D.data(), counts);
        if (nCount < 0 || static_cast<uint32_t>(nCount) > in.nOutCapacity) __builtin_trap();
    }
    return 0;
}
