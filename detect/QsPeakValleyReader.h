// The reader of a peak/valley buffer (host byte order): a signed peak count
// P, P point records of 104 bytes, a signed valley count V, V records.
#pragma once

#include <cstdint>

/**
 * One point record as stored (104 bytes), then the next node of the same
 * list (null for the last). Offsets of the record: 0 index, 8/16 left pixel
 * x/y, 32/40 right pixel x/y, 56/64/72 x, y, z (doubles); the rest is not read.
 */
struct QsPeakValleyPoint
{
    unsigned char arrRecord[104];
    QsPeakValleyPoint* pNext;

    int32_t Index() const;
    /** The double at byte nOffset of the record. */
    double Value(unsigned int nOffset) const;
};

/** The parsed buffer: each list one node array chained in order (null when its count is 0 or less). */
struct QsPeakValleyHead
{
    int32_t nPeaks;
    QsPeakValleyPoint* pPeaks;
    int32_t nValleys;
    QsPeakValleyPoint* pValleys;
};

/** Bytes of one peak/valley point record in the buffer. */
constexpr unsigned int QS_PEAK_VALLEY_RECORD = 104;

/**
 * Reads nLength bytes of pBuffer into a new head in *ppHead. 0; -1 for a null
 * buffer or out; -2 without memory; -3 when a count or its records reach
 * past nLength (nothing stored). A count of 0 or less has no records.
 */
int ObjDetectPeakAndValley_MemBlockToObjInfoList(int nLength, const char* pBuffer, QsPeakValleyHead** ppHead);
/** Frees both node arrays and the head; *ppHead becomes null (a null head: nothing); 0. */
int ObjDetectPeakAndValley_DetectedObjInfoList_Release(QsPeakValleyHead** ppHead);
