/*
 * Turns one binocular mark buffer into a result object: SetResultData empties the object, skips
 * the optional header, copies and sorts the marks, then decodes up to two images. A read position
 * and a count of bytes left move together, and the count is checked before each read. The getters
 * then hand out what was kept until it is cleared or replaced.
 */
#include "detect/QsBivaneInfraredMarkResult.h"

#include <cstring>

#include "QsImageUtils.h"
#include "QsLogUtils.h"
#include "link/frame/QsXilinxInfraredMarkDataBlock.h"

namespace {

constexpr size_t s_nMarkSize = sizeof(SQsCircleMarkPosInfo);

uint32_t ReadU32(const unsigned char* p)
{
    uint32_t n = 0;
    std::memcpy(&n, p, 4);
    return n;
}

/** Decodes one optional image (u32 length, then its bytes) at p; moves p on. False when the length runs past. */
bool ReadImage(const unsigned char*& p, size_t& nLeft, const SQsDxROIRect& roi, IQsSurfacePool* pPool,
               IQsSurface** ppOut)
{
    // The caller must have checked that at least 4 bytes are left, or the subtraction below would
    // wrap.
    const uint32_t nLength = ReadU32(p);
    p += 4;
    nLeft -= 4;
    if (nLength > nLeft) {
        QsLogUtils::PrintLog(QS_LOG_WARNING, "Infrared Mark Result: image of %u bytes beyond the %zu left", nLength,
                             nLeft);
        nLeft = 0;
        return false;
    }
    if (nLength != 0) QsImageUtils::CompressData2Surface(p, nLength, roi.nLeft, roi.nTop, pPool, ppOut);
    p += nLength;
    nLeft -= nLength;
    return true;
}

} // namespace

CQsDetectInfraredMarkResult::~CQsDetectInfraredMarkResult()
{
    QsSafeRelease(&m_pLeft);
    QsSafeRelease(&m_pRight);
}

int CQsDetectInfraredMarkResult::SetResultData(const unsigned char* pBuffer, unsigned int nLength,
                                               IQsSurfacePool* pPool, const SQsDxROIRect& left,
                                               const SQsDxROIRect& right, uint64_t nTimeStamp, uint64_t nFrameIndex)
{
    if (pBuffer == nullptr || nLength == 0) return -79993;
    // Comes after the argument check, so a rejected call leaves the previous result in place.
    ClearResource();
    m_nTimeStamp = nTimeStamp;
    m_nFrameIndex = nFrameIndex;
    const unsigned char* p = pBuffer;
    size_t nLeft = nLength;
    if (nLeft >= 4) {
        const uint32_t nFirst = ReadU32(p);
        if ((nFirst >> 24) != 0) {
            // A first word of 0x01000000 skips 12 bytes and 0x01000010 skips 4, while a plain
            // count such as 10 has a zero top byte and is no header.
            const size_t nHeader = (nFirst & 0xFFFFFFu) == 0 ? 12 : 4;
            if (nLeft < nHeader) nLeft = 0;
            else {
                p += nHeader;
                nLeft -= nHeader;
            }
        }
    }
    if (nLeft < 4) {
        QsLogUtils::PrintLog(QS_LOG_WARNING, "Infrared Mark Result: %u bytes, no value count", nLength);
        return 0;
    }
    const int32_t nValues = static_cast<int32_t>(ReadU32(p));
    p += 4;
    nLeft -= 4;
    // Five values make a mark, so 12 values give 2 marks and 352 bytes; a negative count gives
    // none. The 64-bit product in the next test cannot overflow.
    const uint64_t nMarks = nValues > 0 ? static_cast<uint64_t>(nValues) / 5u : 0u;
    if (nMarks * s_nMarkSize > nLeft) {
        QsLogUtils::PrintLog(QS_LOG_WARNING, "Infrared Mark Result: %llu marks beyond the %zu bytes",
                             static_cast<unsigned long long>(nMarks), nLeft);
        return 0;
    }
    m_vecMarks.resize(static_cast<size_t>(nMarks));
    if (nMarks != 0) std::memcpy(m_vecMarks.data(), p, static_cast<size_t>(nMarks) * s_nMarkSize);
    p += nMarks * s_nMarkSize;
    nLeft -= static_cast<size_t>(nMarks) * s_nMarkSize;
    CQsXilinxInfraredMarkDataBlock::SortMarks(m_vecMarks);
    // An empty left image still returns true, so the right one is read; a left length past the end
    // stops here, as the start of the right image is then unknown.
    if (nLeft > 4 && ReadImage(p, nLeft, left, pPool, &m_pLeft) && nLeft > 4) {
        ReadImage(p, nLeft, right, pPool, &m_pRight);
    }
    return 0;
}

// Either out pointer may be null. A false return can still come with a right image, when the left
// one was empty.
bool CQsDetectInfraredMarkResult::GetSurface(IQsSurface** ppLeft, IQsSurface** ppRight)
{
    if (ppLeft != nullptr) {
        *ppLeft = m_pLeft;
        QsSafeAddRef(m_pLeft);
    }
    if (ppRight != nullptr) {
        *ppRight = m_pRight;
        QsSafeAddRef(m_pRight);
    }
    return m_pLeft != nullptr;
}

void CQsDetectInfraredMarkResult::ClearResource()
{
    QsSafeRelease(&m_pLeft);
    QsSafeRelease(&m_pRight);
    m_vecMarks.clear();
    m_nTimeStamp = 0;
}

// The pointer reaches into the vector, so it holds only until the next SetResultData or
// ClearResource.
SQsCircleMarkPosInfo* CQsDetectInfraredMarkResult::GetMarkPos(int& nCount)
{
    nCount = static_cast<int>(m_vecMarks.size());
    return m_vecMarks.empty() ? nullptr : m_vecMarks.data();
}

int CQsDetectInfraredMarkResult::SaveFile(const char* pszPath)
{
    (void)pszPath;
    return -89997;
}
