#include "link/QsXilinxEyeInnerUtils.h"

#include <cstring>

#include "QsLogUtils.h"
#include "QsMemFile.h"

namespace QsXilinxEyeInnerUtils {

const char s_szPackageHead[5] = "QSEB";
const char s_szPackageTail[5] = "QSEE";

namespace {

uint32_t ReadWord(const unsigned char* p)
{
    uint32_t n = 0;
    std::memcpy(&n, p, sizeof(n));
    return n;
}

} // namespace

bool PackageCommand(const SQsEthernetProtocolData& data, unsigned char* pBuffer, unsigned int* pnLength)
{
    const unsigned int nLength = data.nPayloadLen + s_nFrameOverhead;
    if (pnLength != nullptr) *pnLength = nLength;
    if (pBuffer == nullptr) return true;

    CQsMemFile file(pBuffer, nLength, CQsMemFile::QS_MODE_WRITE);
    file.Write(s_szPackageHead, 4);
    file.WriteUInt32(nLength);
    file.WriteUInt32(data.nOperaType);
    file.WriteUInt32(data.nCommand);
    file.WriteUInt32(data.nSequence);
    if (data.nPayloadLen != 0) file.Write(data.pPayload, data.nPayloadLen);
    file.Write(s_szPackageTail, 4);
    return true;
}

bool ParseCommand(const unsigned char* pBuffer, unsigned int nSize, SQsEthernetProtocolData& data)
{
    // Shorter than head, four words and tail: nothing in it can be read safely.
    if (pBuffer == nullptr || nSize < s_nFrameOverhead) {
        QsLogUtils::PrintLog(QS_LOG_ERROR, "Package Data Error: Frame Too Short %u", nSize);
        return false;
    }
    if (std::memcmp(pBuffer, s_szPackageHead, 4) != 0 || std::memcmp(pBuffer + nSize - 4, s_szPackageTail, 4) != 0) {
        QsLogUtils::PrintLog(QS_LOG_ERROR, "Package Data Error: Head Tail No Match");
        return false;
    }
    if (ReadWord(pBuffer + s_nLengthOffset) != nSize) {
        QsLogUtils::PrintLog(QS_LOG_ERROR, "Package Data Error: Data Length No Match");
        return false;
    }
    data.nOperaType = ReadWord(pBuffer + 8);
    data.nCommand = ReadWord(pBuffer + 12);
    data.nSequence = ReadWord(pBuffer + 16);
    data.pPayload = pBuffer + s_nPayloadOffset;
    data.nPayloadLen = nSize - s_nFrameOverhead;
    return true;
}

void GetCommandProtocol(SQsProtocolInfo& info)
{
    std::memset(&info, 0, sizeof(info));
    std::memcpy(info.szHead, s_szPackageHead, 4);
    std::memcpy(info.szTail, s_szPackageTail, 4);
    info.nHeadLength = 4;
    info.nTailLength = 4;
    info.nLengthOffset = s_nLengthOffset;
    info.nLengthSize = s_nLengthSize;
    info.bCountWholeFrame = true;
    info.bNetworkOrder = false;
}

void QueryEncodeInfo(const unsigned char* pBlock, unsigned int& nFlag, unsigned int& nSecond, float& fThird,
                     unsigned int& nFourth)
{
    nFlag = ReadWord(pBlock + 140);
    nSecond = ReadWord(pBlock + 156);
    std::memcpy(&fThird, pBlock + 164, sizeof(fThird));
    nFourth = ReadWord(pBlock + 168);
}

bool IsSignalFinish(const unsigned char* pBlock, unsigned int& nSignalCount, unsigned int nHardwareVersion)
{
    const uint32_t nFlag = ReadWord(pBlock + 140);
    if (nHardwareVersion <= 1) {
        nSignalCount = nFlag & 0xFFFFu;
        return (nFlag >> 16) != 0;
    }
    nSignalCount = ReadWord(pBlock + 132) >> 16;
    return (nFlag & 0x10000u) != 0;
}

bool IsEndAngle(const unsigned char* pBlock)
{
    return (ReadWord(pBlock + 140) & 0x10000u) != 0;
}

} // namespace QsXilinxEyeInnerUtils
