/*
 * Turns the header lengths and offset words of a laser result buffer into checked positions and
 * decoded fields. The position from GetSubHeaderPos is the base to which the laser and tear
 * offsets from ReadOffsetWords are added. ReadTearTrailer takes no length, so LocateTearTrailer
 * must have succeeded before it is called. Nothing is kept between calls.
 */
#include "link/frame/QsLaserFramePayload.h"

namespace QsLaserFramePayload {

int GetSubHeaderPos(uint32_t nProjectType, uint32_t nFirstHeaderLen, uint32_t nSecondHeaderLen, bool bPushKindWord)
{
    // Lengths 256 and 104 give 256 - 104 - 20 = 132 with volume words and 256 - 116 = 140 without.
    // Signed 64-bit arithmetic lets a too short length go negative instead of wrapping, so the
    // range test catches it.
    int64_t nPos = HasVolumeWords(nProjectType) ? int64_t(nFirstHeaderLen) - int64_t(nSecondHeaderLen) - 20
                                                : int64_t(nFirstHeaderLen) - 116;
    if (bPushKindWord) nPos -= 4;
    // Below the offset words the sub-header would overlap them: lengths from a
    // sensor that cannot be right.
    if (nPos < int64_t(s_nOffsetWordsSize) || nPos > 0x7FFFFFFF) return -1;
    return int(nPos);
}

int ReadOffsetWords(const unsigned char* pBuf, size_t nLen, SQsLaserOffsetWords& words)
{
    if (pBuf == nullptr || nLen < s_nOffsetWordsSize) return s_nErrSize;
    words.nLeftImage = ReadU32(pBuf + 0);
    words.nRightImage = ReadU32(pBuf + 4);
    words.nLaserData = ReadU32(pBuf + 8);
    words.nTearData = ReadU32(pBuf + 12);
    return 0;
}

int ReadSubHeader(const unsigned char* pBuf, size_t nLen, size_t nPos, bool bVolumeWords, SQsLaserSubHeader& sub)
{
    const size_t nSize = bVolumeWords ? s_nSubHeaderSize : s_nShortSubHeaderSize;
    // nPos is compared first because nLen - nPos is unsigned and would wrap for a position past
    // the end.
    if (pBuf == nullptr || nPos > nLen || nLen - nPos < nSize) return s_nErrSize;
    const unsigned char* p = pBuf + nPos;
    sub.nFrameIndex = ReadU32(p + 0);
    sub.nRecordKind = ReadU32(p + 4);
    sub.nEncoderWord = ReadU32(p + 8);
    sub.nTimeStamp = ReadU32(p + 12);
    for (int i = 0; i < 4; ++i)
        sub.arrReserved[i] = ReadU16(p + 16 + 2 * i);
    sub.nSecondEyeCount = ReadU16(p + 24);
    // Overlaps nSecondEyeCount, read from the same bytes; GetPointCount uses that one only for
    // single-eye sensors.
    sub.nVolumeCount = ReadU32(p + 24);
    sub.nPointCount = ReadU16(p + 28);
    sub.nFlags = ReadU16(p + 30);
    sub.bHasVolumeWords = bVolumeWords;
    sub.fVolumeNumerator = bVolumeWords ? ReadF32(p + 32) : 0.0f;
    sub.nVolumeDivisor = bVolumeWords ? ReadU32(p + 36) : 0u;
    return sub.nRecordKind == s_nRecordKindLaser ? 0 : s_nErrKind;
}

int LocatePointPayload(size_t nLen, size_t nSubHeaderPos, uint32_t nLaserOffset, uint64_t nWanted, size_t& nOffset,
                       size_t& nSize)
{
    nOffset = 0;
    nSize = 0;
    if (nLaserOffset == 0) return s_nErrSize;
    const uint64_t nStart = uint64_t(nSubHeaderPos) + nLaserOffset;
    if (nStart > nLen) return s_nErrSize;
    const uint64_t nLeft = uint64_t(nLen) - nStart;
    nOffset = size_t(nStart);
    // With 828 bytes left, a claim of 100 records of 16 bytes is cut from 1600 to 828. A start
    // exactly at the end succeeds with size 0.
    nSize = size_t(nWanted < nLeft ? nWanted : nLeft);
    return 0;
}

int LocateTearTrailer(size_t nLen, size_t nSubHeaderPos, uint32_t nTearOffset, size_t& nOffset)
{
    nOffset = 0;
    const uint64_t nStart = uint64_t(nSubHeaderPos) + nTearOffset;
    if (nStart > nLen || uint64_t(nLen) - nStart < s_nTearTrailerSize) return s_nErrSize;
    nOffset = size_t(nStart);
    return 0;
}

void ReadTearTrailer(const unsigned char* pTear, float fX, SQsDxPointXYZ* pFirst, uint32_t& nFirst,
                     SQsDxPointXYZ* pSecond, uint32_t& nSecond)
{
    nFirst = ReadU32(pTear + 0);
    nSecond = ReadU32(pTear + 4);
    if (nFirst > s_nTearListMax) nFirst = s_nTearListMax;
    if (nSecond > s_nTearListMax) nSecond = s_nTearListMax;
    for (uint32_t i = 0; i < nFirst; ++i) {
        pFirst[i].x = fX;
        pFirst[i].y = ReadF32(pTear + 8 + 8 * i);
        pFirst[i].z = ReadF32(pTear + 12 + 8 * i);
        pFirst[i].nReserved = 0;
    }
    for (uint32_t i = 0; i < nSecond; ++i) {
        pSecond[i].x = fX;
        // The second list has a fixed place, whatever nFirst is: 8 + 32 * 8 = 264, and 32 more
        // pairs end at 520.
        pSecond[i].y = ReadF32(pTear + 264 + 8 * i);
        pSecond[i].z = ReadF32(pTear + 268 + 8 * i);
        pSecond[i].nReserved = 0;
    }
}

} // namespace QsLaserFramePayload
