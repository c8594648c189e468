/*
 * Parses a counted peak list followed by a counted valley list out of one byte buffer into a
 * heap-allocated head. Both lists go through the same bounded helper, which advances a shared
 * position, so the valley count is looked for right after the last peak record. A failure in
 * either list releases the whole head, so the caller receives a complete result or none.
 */
#include "detect/QsPeakValleyReader.h"

#include <cstring>
#include <new>

static_assert(sizeof(QsPeakValleyPoint) == 112, "a node is the record and the next pointer");

int32_t QsPeakValleyPoint::Index() const
{
    int32_t n = 0;
    std::memcpy(&n, arrRecord, sizeof(n));
    return n;
}

double QsPeakValleyPoint::Value(unsigned int nOffset) const
{
    // An offset whose eight bytes would run past the record yields 0.0: offset 96 is the last one
    // read, 97 is not.
    double d = 0.0;
    if (nOffset + sizeof(d) <= sizeof(arrRecord)) std::memcpy(&d, arrRecord + nOffset, sizeof(d));
    return d;
}

namespace {

/**
 * One list at *pnPos: its count and records, bounded by nLength (sizes in 64
 * bits). false when they do not fit or there is no memory (nStatus says which).
 */
bool ReadList(const char* pBuffer, uint64_t nLength, uint64_t& nPos, int32_t& nCount, QsPeakValleyPoint*& pNodes,
              int& nStatus)
{
    nCount = 0;
    pNodes = nullptr;
    // The position is compared first because the unsigned subtraction would wrap if it were beyond
    // the length.
    if (nPos > nLength || nLength - nPos < 4) {
        nStatus = -3;
        return false;
    }
    std::memcpy(&nCount, pBuffer + nPos, 4);
    nPos += 4;
    // A negative count is kept as read, with a null array, and the position has moved by its four
    // bytes only.
    if (nCount <= 0) return true;
    // The widening matters: 2147483647 records need 223338299288 bytes, far beyond 32 bits.
    const uint64_t nBytes = static_cast<uint64_t>(nCount) * QS_PEAK_VALLEY_RECORD;
    if (nBytes > nLength - nPos) {
        nStatus = -3;
        return false;
    }
    pNodes = new (std::nothrow) QsPeakValleyPoint[static_cast<size_t>(nCount)];
    if (pNodes == nullptr) {
        nStatus = -2;
        return false;
    }
    for (int32_t i = 0; i < nCount; ++i) {
        std::memcpy(pNodes[i].arrRecord, pBuffer + nPos, QS_PEAK_VALLEY_RECORD);
        nPos += QS_PEAK_VALLEY_RECORD;
        // The links point into one array, so nodes are never freed singly.
        pNodes[i].pNext = i + 1 < nCount ? &pNodes[i + 1] : nullptr;
    }
    return true;
}

} // namespace

int ObjDetectPeakAndValley_MemBlockToObjInfoList(int nLength, const char* pBuffer, QsPeakValleyHead** ppHead)
{
    if (pBuffer == nullptr || ppHead == nullptr) return -1;
    const uint64_t nSize = nLength > 0 ? static_cast<uint64_t>(nLength) : 0;
    // Starting with null lists lets the release below run even when the peaks fail and the valleys
    // were never tried.
    auto* pHead = new (std::nothrow) QsPeakValleyHead{0, nullptr, 0, nullptr};
    if (pHead == nullptr) return -2;
    uint64_t nPos = 0;
    int nStatus = 0;
    if (!ReadList(pBuffer, nSize, nPos, pHead->nPeaks, pHead->pPeaks, nStatus) ||
        !ReadList(pBuffer, nSize, nPos, pHead->nValleys, pHead->pValleys, nStatus)) {
        ObjDetectPeakAndValley_DetectedObjInfoList_Release(&pHead);
        return nStatus;
    }
    *ppHead = pHead;
    return 0;
}

int ObjDetectPeakAndValley_DetectedObjInfoList_Release(QsPeakValleyHead** ppHead)
{
    if (ppHead == nullptr || *ppHead == nullptr) return 0;
    delete[] (*ppHead)->pPeaks;
    delete[] (*ppHead)->pValleys;
    delete *ppHead;
    *ppHead = nullptr;
    return 0;
}
