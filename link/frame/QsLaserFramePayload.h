// Byte layout of a laser result buffer (command-15 push, single-shot reply):
// the offset words, the laser sub-header, the point codings and the tear
// trailer. Plain functions on byte ranges: no state, no allocation, every
// read checked against the bytes given.
#pragma once

#include "core/QsInternal.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "QsDxSDK.h"

namespace QsLaserFramePayload {

constexpr uint32_t s_nOffsetWordsSize = 16;    ///< four u32 before the sub-header area
constexpr uint32_t s_nSubHeaderSize = 40;      ///< project types 1 to 4 (with the volume words)
constexpr uint32_t s_nShortSubHeaderSize = 32; ///< other project types
constexpr uint32_t s_nFullRecordSize = 16;     ///< float x, y, z, u32 colour word
constexpr uint32_t s_nSingleEyeRecordSize = 8; ///< float y, z
constexpr uint32_t s_nTearTrailerSize = 520;
constexpr uint32_t s_nTearListMax = 32;
constexpr uint32_t s_nRecordKindLaser = 4;
constexpr uint32_t s_nDefaultFirstHeaderLen = 256;  ///< register 0x700004 when the sensor gives none
constexpr uint32_t s_nDefaultSecondHeaderLen = 104; ///< register 0x700008 when the sensor gives none
constexpr uint32_t s_nDefaultSubHeaderPos = 132;    ///< project types 1 to 4, default lengths

constexpr int s_nErrKind = -79927; ///< record kind is not 4
constexpr int s_nErrSize = -79926; ///< an offset or length points outside the buffer

/** Flag bits of the sub-header's u16 at 30. */
constexpr uint16_t s_nFlagDelta = 0x1;
constexpr uint16_t s_nFlagSwingAngle = 0x2;
constexpr uint32_t s_nLastLineBit = 0x10000; ///< encoder word bit 16

inline uint32_t ReadU32(const unsigned char* p)
{
    uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}
inline uint16_t ReadU16(const unsigned char* p)
{
    uint16_t v;
    std::memcpy(&v, p, 2);
    return v;
}
inline float ReadF32(const unsigned char* p)
{
    float v;
    std::memcpy(&v, p, 4);
    return v;
}

/** Project types 1 to 4 carry the 40-byte sub-header with the volume words. */
inline bool HasVolumeWords(uint32_t nProjectType)
{
    return nProjectType >= 1 && nProjectType <= 4;
}
inline uint32_t GetSubHeaderSize(uint32_t nProjectType)
{
    return HasVolumeWords(nProjectType) ? s_nSubHeaderSize : s_nShortSubHeaderSize;
}

/**
 * Where the laser sub-header starts, counted from the first offset word. Every
 * reader of the sub-header (device object, result block, flag readers, frame
 * accessors, debug dump) takes the position from here.
 *   project types 1 to 4: first length - second length - 20;
 *   other project types:  first length - 116;
 * a 4-byte push-kind word before the buffer is counted in the lengths but not
 * in front of the offset words, so it is taken off again.
 * @return the position, or -1 when the lengths put it on the offset words.
 */
int GetSubHeaderPos(uint32_t nProjectType, uint32_t nFirstHeaderLen, uint32_t nSecondHeaderLen,
                    bool bPushKindWord = false);

struct SQsLaserOffsetWords
{
    uint32_t nLeftImage = 0; ///< counted from the sub-header; 0: none
    uint32_t nRightImage = 0;
    uint32_t nLaserData = 0; ///< 0: no laser data
    uint32_t nTearData = 0;  ///< single-eye sensors only
};

struct SQsLaserSubHeader
{
    uint32_t nFrameIndex = 0; ///< high 16 bits: block id or signal count
    uint32_t nRecordKind = 0;
    uint32_t nEncoderWord = 0; ///< bits 0..15 count, bit 16 last line
    uint32_t nTimeStamp = 0;
    uint16_t arrReserved[4] = {0, 0, 0, 0};
    uint16_t nSecondEyeCount = 0;
    uint32_t nVolumeCount = 0; ///< the u32 at 24
    uint16_t nPointCount = 0;
    uint16_t nFlags = 0;
    bool bHasVolumeWords = false;
    float fVolumeNumerator = 0.0f;
    uint32_t nVolumeDivisor = 0;
};

/** 0, or s_nErrSize when fewer than 16 bytes are given. */
int ReadOffsetWords(const unsigned char* pBuf, size_t nLen, SQsLaserOffsetWords& words);

/**
 * Reads the sub-header at nPos of a buffer of nLen bytes (32 bytes, 40 with
 * the volume words). 0; s_nErrSize when it does not lie inside the buffer;
 * s_nErrKind when the record kind is not 4 (the other fields are then read).
 */
int ReadSubHeader(const unsigned char* pBuf, size_t nLen, size_t nPos, bool bVolumeWords, SQsLaserSubHeader& sub);

/** Point count of the frame: u16 at 28, plus the second eye's on single-eye sensors. */
inline uint32_t GetPointCount(const SQsLaserSubHeader& sub, bool bSingleEye)
{
    return uint32_t(sub.nPointCount) + (bSingleEye ? uint32_t(sub.nSecondEyeCount) : 0u);
}
/** 1 (delta-coded) when the frame says so and the sensor can code deltas, else 0. */
inline int GetCompressType(const SQsLaserSubHeader& sub, bool bDeltaCapable)
{
    return ((sub.nFlags & s_nFlagDelta) != 0 && bDeltaCapable) ? 1 : 0;
}
inline bool IsSwingAngleValid(const SQsLaserSubHeader& sub, bool bSwingCapable)
{
    return (sub.nFlags & s_nFlagSwingAngle) != 0 && bSwingCapable;
}
inline uint32_t GetEncoderCount(const SQsLaserSubHeader& sub)
{
    return sub.nEncoderWord & 0xFFFFu;
}
inline bool IsLastLine(const SQsLaserSubHeader& sub)
{
    return (sub.nEncoderWord & s_nLastLineBit) != 0;
}

/**
 * Locates the point payload at sub-header + laser data offset. nWanted is the
 * length the frame claims (count x record size); the payload found is cut to
 * what the buffer holds (a delta stream is shorter than its claim).
 * @return 0 with nOffset (from the buffer start) and nSize; s_nErrSize when the
 *         laser offset is 0 or points outside the buffer.
 */
int LocatePointPayload(size_t nLen, size_t nSubHeaderPos, uint32_t nLaserOffset, uint64_t nWanted, size_t& nOffset,
                       size_t& nSize);

/** 0 with the trailer's offset when its 520 bytes lie inside the buffer, else s_nErrSize. */
int LocateTearTrailer(size_t nLen, size_t nSubHeaderPos, uint32_t nTearOffset, size_t& nOffset);

/**
 * Reads the tear trailer (520 bytes at pTear) into two lists of at most 32
 * records each (x = fX, y, z; reserved 0). The counts are capped at 32.
 */
void ReadTearTrailer(const unsigned char* pTear, float fX, SQsDxPointXYZ* pFirst, uint32_t& nFirst,
                     SQsDxPointXYZ* pSecond, uint32_t& nSecond);

} // namespace QsLaserFramePayload
