#include "link/QsXilinxEyeUdpUtils.h"

#include <cstdio>
#include <cstring>

#include "QsLogUtils.h"
#include "QsMemFile.h"

namespace QsXilinxEyeInnerUtils {

const unsigned char s_bySearchRequest[s_nSearchRequestSize] = {
    0xE1, 0xE2, 0xE3, 0xE4,                         // magic
    0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, // every sensor
    0x53, 0x42,                                     //
    0x00, 0x02,                                     // search request
    0x00, 0x00, 0x00, 0x00,                         //
    0x00, 0x17,                                     // total - 12
    0x00, 0x00, 0x00, 0x00,                         //
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00,             // header word, length, tick: all zero here
    0x01,                                           // payload
    0x45, 0x42,                                     // closing bytes
};

const char s_szMakerText[] = "Quarsel Vision Technology";
const char s_szMakerShort[] = "Quarsel";
const char s_szDefaultName[] = "Quarsel Ordane";

namespace {

constexpr uint32_t s_nMagic = 0xE4E3E2E1u; // bytes E1 E2 E3 E4 in little-endian order
constexpr uint16_t s_nRequestMark = 0x4253; // bytes 53 42
constexpr uint16_t s_nClosingMark = 0x4245; // bytes 45 42
constexpr uint32_t s_nTagValueArea = 64;

// Offsets of the card record (kept raw at record offset 800).
constexpr uint32_t s_nCardIPOffset = 260;
constexpr uint32_t s_nCardMACOffset = 264;

enum EQsDeviceInfoTag : uint32_t
{
    QS_TAG_FEATURE = 1,
    QS_TAG_IN_USE1 = 2,
    QS_TAG_IN_USE2 = 4,
    QS_TAG_WORD756 = 8,
    QS_TAG_TEXT760 = 16,
    QS_TAG_UDP_FILTER = 32,
    QS_TAG_WORD796 = 64,
    QS_TAG_DEVICE_ID = 128,
};

uint16_t Swap16(uint16_t n)
{
    return static_cast<uint16_t>((n >> 8) | (n << 8));
}

void IPText(const unsigned char* pIP, char* pszText, size_t nSize)
{
    std::snprintf(pszText, nSize, "%d.%d.%d.%d", pIP[0], pIP[1], pIP[2], pIP[3]);
}

void MACText(const unsigned char* pMAC, char* pszText, size_t nSize)
{
    std::snprintf(pszText, nSize, "%02x:%02x:%02x:%02x:%02x:%02x", pMAC[0], pMAC[1], pMAC[2], pMAC[3], pMAC[4],
                  pMAC[5]);
}

/** Copies a NUL-padded source of nSrc bytes up to its first NUL; the target always ends in a NUL. */
void CopyText(char* pszDst, size_t nDst, const unsigned char* pSrc, size_t nSrc)
{
    size_t n = 0;
    while (n < nSrc && n + 1 < nDst && pSrc[n] != 0) ++n;
    std::memcpy(pszDst, pSrc, n);
    std::memset(pszDst + n, 0, nDst - n);
}

uint32_t WordOf(const unsigned char* pValue)
{
    uint32_t n = 0;
    std::memcpy(&n, pValue, sizeof(n));
    return n;
}

/** The 68-byte head of a device-information body. */
struct SQsDeviceInfoFixed
{
    uint32_t nWord520 = 0;
    unsigned char byVersion[32] = {};
    uint16_t nWidth = 0;
    uint16_t nHeight = 0;
    unsigned char byIP[4] = {};
    unsigned char byMAC[6] = {};
    unsigned char byDeviceID[8] = {};
};

void ReadFixedBlock(CQsMemFile& file, SQsDeviceInfoFixed& fixed)
{
    // The caller checked that all 68 bytes are there.
    file.Skip(4);
    file.ReadUInt32(fixed.nWord520);
    file.Read(fixed.byVersion, sizeof(fixed.byVersion));
    file.ReadUInt16(fixed.nWidth);
    file.ReadUInt16(fixed.nHeight);
    file.Skip(1);
    file.Read(fixed.byIP, sizeof(fixed.byIP));
    file.Read(fixed.byMAC, sizeof(fixed.byMAC));
    file.Skip(4);
    file.Read(fixed.byDeviceID, sizeof(fixed.byDeviceID));
    file.Skip(1);
}

void StoreTag(uint32_t nTag, const unsigned char* pValue, SQsDxEyeDeviceInfoEx& record)
{
    switch (nTag) {
    case QS_TAG_FEATURE: {
        const uint32_t nBits = WordOf(pValue);
        if ((nBits & (1u << 9)) != 0) {
            uint8_t by = record.byFeatureBits;
            by = static_cast<uint8_t>((by & ~0x07u) | 0x02u | ((nBits >> 1) & 1u) | (((nBits >> 20) & 1u) << 2));
            record.byFeatureBits = by;
        }
        break;
    }
    case QS_TAG_IN_USE1: record.nInUse1 = WordOf(pValue); break;
    case QS_TAG_IN_USE2: record.nInUse2 = WordOf(pValue); break;
    case QS_TAG_WORD756: record.nDeviceWord756 = WordOf(pValue); break;
    case QS_TAG_TEXT760:
        CopyText(record.szDeviceText760, sizeof(record.szDeviceText760), pValue, 32);
        break;
    case QS_TAG_UDP_FILTER: record.nUDPFilter = WordOf(pValue); break;
    case QS_TAG_WORD796: record.nDeviceWord796 = WordOf(pValue); break;
    case QS_TAG_DEVICE_ID:
        CopyText(record.szDeviceID, sizeof(record.szDeviceID), pValue, 16);
        QsLogUtils::PrintLog(QS_LOG_DETAIL, "Find device id from device %s", record.szDeviceID);
        break;
    default: break;
    }
}

/** Reads the tagged extension; stops at the first tag whose bytes are not all there. */
void ReadExtension(CQsMemFile& file, SQsDxEyeDeviceInfoEx& record)
{
    uint32_t nNameFlag = 0;
    uint32_t nExtLength = 0;
    if (!file.ReadUInt32(nNameFlag) || !file.ReadUInt32(nExtLength)) return;
    if (file.GetRemain() < nExtLength) return;

    if (nNameFlag != 0) {
        unsigned char byName[32] = {};
        if (!file.Read(byName, sizeof(byName))) return;
        CopyText(record.szDeviceName, sizeof(record.szDeviceName), byName, sizeof(byName));
    }
    uint32_t nTagCount = 0;
    if (!file.ReadUInt32(nTagCount)) return;
    for (uint32_t i = 0; i < nTagCount; ++i) {
        uint32_t nTag = 0;
        uint32_t nValueLen = 0;
        if (!file.ReadUInt32(nTag) || !file.ReadUInt32(nValueLen)) return;
        if (nValueLen > file.GetRemain()) return; // a value running past the body: the rest is not there
        // The area is cleared for every tag so a short word tag never sees the previous value,
        // and a value longer than the area is cut to it.
        unsigned char byValue[s_nTagValueArea] = {};
        const uint32_t nKeep = nValueLen < s_nTagValueArea ? nValueLen : s_nTagValueArea;
        file.Read(byValue, nKeep);
        file.Skip(nValueLen - nKeep);
        StoreTag(nTag, byValue, record);
    }
}

} // namespace

bool PackageCommand(SQsXilinxUDPCommandData& data, unsigned char* pBuffer, unsigned int* pnLength)
{
    if (pnLength == nullptr) return false;
    const unsigned int nTotal = static_cast<unsigned int>(data.nPayloadLen) + s_nUDPRequestOverhead;
    if (nTotal > 0xFFFFu) return false;
    if (pBuffer == nullptr) {
        *pnLength = nTotal;
        return true;
    }
    if (*pnLength != nTotal) return false;
    if (data.nPayloadLen != 0 && data.pPayload == nullptr) return false;

    CQsMemFile file(pBuffer, nTotal, CQsMemFile::QS_MODE_WRITE);
    bool bOk = file.WriteUInt32(s_nMagic);
    bOk = bOk && file.Write(data.byAddress, sizeof(data.byAddress));
    bOk = bOk && file.WriteUInt16(s_nRequestMark);
    bOk = bOk && file.WriteUInt16(Swap16(data.nRequestType));
    bOk = bOk && file.WriteUInt32(0);
    bOk = bOk && file.WriteUInt16(Swap16(static_cast<uint16_t>(nTotal - 12)));
    bOk = bOk && file.WriteUInt32(0);
    bOk = bOk && file.WriteUInt16(data.nHeaderWord);
    bOk = bOk && file.WriteUInt16(static_cast<uint16_t>(data.nPayloadLen + 6));
    bOk = bOk && file.WriteUInt16(data.nTickStamp);
    if (data.nPayloadLen != 0) bOk = bOk && file.Write(data.pPayload, data.nPayloadLen);
    bOk = bOk && file.WriteUInt16(s_nClosingMark);
    return bOk;
}

bool ParseCommand(const unsigned char* pDatagram, unsigned int nLength, SQsXilinxUDPCommandData& data)
{
    if (pDatagram == nullptr || nLength < 12) return false;
    CQsMemFile file(pDatagram, nLength, CQsMemFile::QS_MODE_READ);
    uint32_t nMagic = 0;
    if (!file.ReadUInt32(nMagic) || nMagic != s_nMagic) return false;
    if (!file.Read(data.byAddress, sizeof(data.byAddress))) return false;

    uint16_t nType = 0;
    if (!file.ReadUInt16(nType)) return true;
    data.nReplyType = Swap16(nType);
    if (!file.Skip(10)) return true;
    if (data.nReplyType != s_nUDPReplyWithBody) return true;

    uint16_t nWord = 0;
    if (!file.Skip(2)) return true;
    if (!file.ReadUInt16(nWord)) return true;
    data.nReplyCode = Swap16(nWord);
    uint16_t nL = 0;
    if (!file.ReadUInt16(nL)) return true;
    nL = Swap16(nL);
    if (!file.Skip(4)) return true;
    if (!file.ReadUInt16(nWord)) return true;
    data.nTickStamp = Swap16(nWord);

    // L counts 14 bytes before the body; a length word below that, or one that
    // claims more than arrived, is cut to the bytes that are really there.
    const uint32_t nClaimed = nL >= 14 ? static_cast<uint32_t>(nL) - 14 : 0;
    const uint32_t nThere = file.GetRemain();
    data.pPayload = pDatagram + s_nUDPReplyBodyOffset;
    data.nPayloadLen = static_cast<uint16_t>(nClaimed < nThere ? nClaimed : nThere);
    return true;
}

bool FillDeviceInfo(const unsigned char* pBody, unsigned int nLength, const SQsNetCardInfo& card,
                    SQsDxEyeDeviceInfoEx& record)
{
    return FillDeviceInfo(pBody, nLength, reinterpret_cast<const unsigned char*>(&card), record);
}

bool FillDeviceInfo(const unsigned char* pBody, unsigned int nLength, const unsigned char* pCardBytes,
                    SQsDxEyeDeviceInfoEx& record)
{
    if (pBody == nullptr || pCardBytes == nullptr || nLength < s_nDeviceInfoFixedBytes) return false;

    // Copy what is needed of the card first: the caller may pass the record's own card bytes.
    unsigned char byCardIP[4];
    unsigned char byCardMAC[6];
    std::memcpy(byCardIP, pCardBytes + s_nCardIPOffset, sizeof(byCardIP));
    std::memcpy(byCardMAC, pCardBytes + s_nCardMACOffset, sizeof(byCardMAC));

    CQsMemFile file(pBody, nLength, CQsMemFile::QS_MODE_READ);
    SQsDeviceInfoFixed fixed;
    ReadFixedBlock(file, fixed);
    std::memset(record.szDeviceID, 0, sizeof(record.szDeviceID));

    const uint32_t nRemain = file.GetRemain();
    if (nRemain == 2) {
        file.Skip(2); // the closing bytes of a datagram
    } else {
        ReadExtension(file, record);
    }

    if (record.szDeviceName[0] == 0) {
        CopyText(record.szDeviceName, sizeof(record.szDeviceName),
                 reinterpret_cast<const unsigned char*>(s_szDefaultName), sizeof(s_szDefaultName));
    }

    std::memcpy(record.byDeviceID, fixed.byDeviceID, sizeof(record.byDeviceID));
    record.nDeviceWord520 = fixed.nWord520;
    CopyText(record.szVersion, sizeof(record.szVersion), fixed.byVersion, sizeof(fixed.byVersion));
    record.nImageWidth = fixed.nWidth;
    record.nImageHeight = fixed.nHeight;
    IPText(fixed.byIP, record.szDeviceIP, sizeof(record.szDeviceIP));
    MACText(fixed.byMAC, record.szDeviceMAC, sizeof(record.szDeviceMAC));
    IPText(fixed.byIP, record.szEthDeviceIP, sizeof(record.szEthDeviceIP));
    MACText(fixed.byMAC, record.szEthDeviceMAC, sizeof(record.szEthDeviceMAC));
    IPText(byCardIP, record.szHostIP, sizeof(record.szHostIP));
    MACText(byCardMAC, record.szHostMAC, sizeof(record.szHostMAC));
    record.nFixDisparity = 0;
    record.nROIFormat = 12578;
    record.nIPType = 1;
    record.nReserved512[0] = 0;
    record.nReserved512[1] = 0;
    CopyText(record.szMakerShort, sizeof(record.szMakerShort), reinterpret_cast<const unsigned char*>(s_szMakerShort),
             sizeof(s_szMakerShort));
    IPText(fixed.byIP, record.szDeviceIP2, sizeof(record.szDeviceIP2));
    record.bValid = 1;
    record.nDeviceType = QSDX_DEVICE_TYPE_LASER;
    record.nSize = QSDX_EYE_INFO_EX_SIZE;
    CopyText(record.szMaker, sizeof(record.szMaker), reinterpret_cast<const unsigned char*>(s_szMakerText),
             sizeof(s_szMakerText));

    if (record.szDeviceID[0] == 0) {
        std::memcpy(record.szDeviceID, fixed.byDeviceID, sizeof(fixed.byDeviceID));
        record.szDeviceID[sizeof(fixed.byDeviceID)] = 0;
    }
    QsLogUtils::PrintLog(QS_LOG_DETAIL, "Device id: %s", record.szDeviceID);
    return true;
}

} // namespace QsXilinxEyeInnerUtils
