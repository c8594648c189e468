/*
 * Turns the result buffers of four device tools into typed members that the getters hand out. Each
 * SetResultData checks the buffer length before it reads, copies the values out at fixed offsets
 * and passes the bytes behind them to _SetImage. The two list results keep a 3D and a 2D list of
 * equal length, in which the same position belongs to the same record. Pointers from the list
 * getters lead into these vectors, so they hold until the next parse or ClearResource.
 */
#include "detect/QsDetectProduceResult.h"

#include <cstring>

namespace {


// Twelve doubles.
constexpr size_t c_nSlotLineBytes = 96;
// Five doubles.
constexpr size_t c_nSlotCornerBytes = 40;
// The room of sixteen doubles; the first eight bytes begin with an int32 index instead.
constexpr size_t c_nNippleBytes = 128;
// The value block of the red-dates and the asparagus result, which is also where their image
// starts.
constexpr size_t c_nValueBytes = 104;

} // namespace

// ---- workpiece slot -------------------------------------------------------------

void CQsDetectWorkPieceSlotResult::GetDesc(char* pszDesc)
{
    // No length is passed in, so the caller's buffer must have room for the text and its zero, 15
    // bytes for this one.
    if (pszDesc != nullptr) std::strcpy(pszDesc, "WorkPiece Slot");
}

void CQsDetectWorkPieceSlotResult::ClearResource()
{
    SetSurface(nullptr);
    m_vec3DLines.clear();
    m_vec2DLines.clear();
    m_vec3DCorners.clear();
    m_vec2DCorners.clear();
}

SQsDx3DLineResult* CQsDetectWorkPieceSlotResult::Get3DLineResult(int& nCount) { return QsListFirst(m_vec3DLines, nCount); }
SQsDx2DLineResult* CQsDetectWorkPieceSlotResult::Get2DLineResult(int& nCount) { return QsListFirst(m_vec2DLines, nCount); }
SQsDx3DPosition* CQsDetectWorkPieceSlotResult::Get3DConnerPointResult(int& nCount)
{
    return QsListFirst(m_vec3DCorners, nCount);
}
SQsDx2DPosition* CQsDetectWorkPieceSlotResult::Get2DConnerPointResult(int& nCount)
{
    return QsListFirst(m_vec2DCorners, nCount);
}

// Both counts are checked before a list grows. In a buffer of 248 bytes with 2 lines and 1 corner,
// the lines fill 8 to 199, the corner count sits at 200, the corner at 204 to 243, and the last 4
// bytes go to the image.
int CQsDetectWorkPieceSlotResult::SetResultData(const unsigned char* pBuffer, unsigned int nSize, IQsSurfacePool* pPool)
{
    ClearResource();
    if (pBuffer == nullptr || nSize == 0) return -1;
    if (nSize < 8) return -1;
    const uint32_t nLines = QsReadAt<uint32_t>(pBuffer, 4);
    size_t nPos = 8;
    // Dividing the remaining bytes instead of multiplying the count keeps a huge count from
    // overflowing the check.
    if (nLines > (nSize - nPos) / c_nSlotLineBytes) return -1;
    const size_t nLineEnd = nPos + nLines * c_nSlotLineBytes;
    if (nSize - nLineEnd < 4) return -1;
    const uint32_t nCorners = QsReadAt<uint32_t>(pBuffer, nLineEnd);
    if (nCorners > (nSize - nLineEnd - 4) / c_nSlotCornerBytes) return -1;

    m_vec3DLines.resize(nLines);
    m_vec2DLines.resize(nLines);
    for (uint32_t i = 0; i < nLines; ++i, nPos += c_nSlotLineBytes) {
        // D(k) reads the k-th double of the current record. A line has its value at 1, its two 3D
        // points at 2 to 4 and 7 to 9, and the matching pixels at 5, 6 and 10, 11.
        auto D = [&](size_t k) { return QsReadAt<double>(pBuffer, nPos + k * 8); };
        m_vec3DLines[i] = SQsDx3DLineResult{{D(2), D(3), D(4)}, {D(7), D(8), D(9)}, D(1)};
        SQsDx2DLineResult& line = m_vec2DLines[i];
        // Fields that the record does not supply stay zero.
        line = SQsDx2DLineResult{};
        line.leftStart = {QsTruncPixel(D(5)), QsTruncPixel(D(6))};
        line.leftEnd = {QsTruncPixel(D(10)), QsTruncPixel(D(11))};
        line.dValue = D(1);
    }
    // Steps over the corner count, which lies between the two groups of records.
    nPos += 4;
    m_vec3DCorners.resize(nCorners);
    m_vec2DCorners.resize(nCorners);
    for (uint32_t i = 0; i < nCorners; ++i, nPos += c_nSlotCornerBytes) {
        auto D = [&](size_t k) { return QsReadAt<double>(pBuffer, nPos + k * 8); };
        SQsDx3DPosition& p3D = m_vec3DCorners[i];
        std::memset(&p3D, 0, sizeof(p3D));
        // A corner record has no index of its own, so its position in the buffer serves as one in
        // both lists.
        p3D.nIndex = static_cast<int32_t>(i);
        p3D.point.x = D(2);
        p3D.point.y = D(3);
        p3D.point.z = D(4);
        m_vec2DCorners[i] = SQsDx2DPosition{static_cast<int32_t>(i), {QsTruncPixel(D(0)), QsTruncPixel(D(1))}, {0, 0}};
    }
    if (nPos < nSize) _SetImage(pBuffer + nPos, nSize - nPos, pPool);
    return 0;
}

// ---- cow nipple -------------------------------------------------------------------

void CQsDetectCowNippleResult::GetDesc(char* pszDesc)
{
    if (pszDesc != nullptr) std::strcpy(pszDesc, "Cow Nipple");
}

void CQsDetectCowNippleResult::ClearResource()
{
    SetSurface(nullptr);
    m_vec3D.clear();
    m_vec2D.clear();
}

SQsDx3DPosition* CQsDetectCowNippleResult::Get3DResult(int& nCount) { return QsListFirst(m_vec3D, nCount); }
SQsDx2DPosition* CQsDetectCowNippleResult::Get2DResult(int& nCount) { return QsListFirst(m_vec2D, nCount); }

// Does not clear first: a refused buffer leaves the lists of the previous parse in place.
int CQsDetectCowNippleResult::SetResultData(const unsigned char* pBuffer, unsigned int nSize, IQsSurfacePool* pPool)
{
    if (pBuffer == nullptr || nSize < 16) return -1;
    const int32_t nCapacity = QsReadAt<int32_t>(pBuffer, 0);
    const int32_t nCount = QsReadAt<int32_t>(pBuffer, 4);
    if (nCapacity < 0 || nCount < 0 || nCount > nCapacity) return -1;
    // The count is held against the bytes present, not the capacity, so a buffer cut off behind
    // its used records is still accepted.
    if (static_cast<size_t>(nCount) > (nSize - 8) / c_nNippleBytes) return -1; // records beyond the buffer
    m_vec3D.resize(static_cast<size_t>(nCount));
    m_vec2D.resize(static_cast<size_t>(nCount));
    for (int32_t i = 0; i < nCount; ++i) {
        const size_t nPos = 8 + static_cast<size_t>(i) * c_nNippleBytes;
        auto D = [&](size_t k) { return QsReadAt<double>(pBuffer, nPos + k * 8); };
        const int32_t nIndex = QsReadAt<int32_t>(pBuffer, nPos);
        SQsDx3DPosition& p3D = m_vec3D[static_cast<size_t>(i)];
        std::memset(&p3D, 0, sizeof(p3D));
        p3D.nIndex = nIndex;
        p3D.point.x = D(7);
        p3D.point.y = D(8);
        p3D.point.z = D(9);
        // The 2D entry takes two pixels from the record, doubles 1, 2 and 4, 5, and shares the
        // index of the 3D entry.
        m_vec2D[static_cast<size_t>(i)] =
            SQsDx2DPosition{nIndex, {QsTruncPixel(D(1)), QsTruncPixel(D(2))}, {QsTruncPixel(D(4)), QsTruncPixel(D(5))}};
    }
    // The image lies behind the room for the capacity, not behind the used records: capacity 4 and
    // count 2 put it at 4 x 128 + 8 = 520. The product is taken in 64 bits because a large
    // capacity would overflow 32.
    const uint64_t nImage = static_cast<uint64_t>(nCapacity) * c_nNippleBytes + 8;
    if (nImage < nSize) _SetImage(pBuffer + nImage, nSize - static_cast<size_t>(nImage), pPool);
    return 0;
}

// ---- red dates and asparagus ---------------------------------------------------------

void CQsDetectRedDatesResult::GetDesc(char* pszDesc)
{
    if (pszDesc != nullptr) std::strcpy(pszDesc, "RedDates");
}

// Drops the image; the area, sizes and box stay until the next accepted buffer.
void CQsDetectRedDatesResult::ClearResource() { SetSurface(nullptr); }

void CQsDetectRedDatesResult::GetRedDateSize(double& dFirst, double& dSecond, double& dThird)
{
    dFirst = m_arrSize[0];
    dSecond = m_arrSize[1];
    dThird = m_arrSize[2];
}

int CQsDetectRedDatesResult::SetResultData(const unsigned char* pBuffer, unsigned int nSize, IQsSurfacePool* pPool)
{
    if (pBuffer == nullptr || nSize < c_nValueBytes) return -1;
    m_dAcreage = QsReadAt<double>(pBuffer, 0);
    // The sizes are at bytes 16, 24 and 32; bytes 8 to 15 are not read.
    for (size_t i = 0; i < 3; ++i) m_arrSize[i] = QsReadAt<double>(pBuffer, 16 + 8 * i);
    m_box = QsReadAt<SQsDxROIRect>(pBuffer, 40);
    if (nSize > c_nValueBytes) _SetImage(pBuffer + c_nValueBytes, nSize - c_nValueBytes, pPool);
    return 0;
}

void CQsDetectAsparagusResult::GetDesc(char* pszDesc)
{
    if (pszDesc != nullptr) std::strcpy(pszDesc, "Asparagus");
}

void CQsDetectAsparagusResult::ClearResource() { SetSurface(nullptr); }

void CQsDetectAsparagusResult::GetObjectPos(int& nFirst, int& nSecond)
{
    nFirst = m_nFirst;
    nSecond = m_nSecond;
}

int CQsDetectAsparagusResult::SetResultData(const unsigned char* pBuffer, unsigned int nSize, IQsSurfacePool* pPool)
{
    if (pBuffer == nullptr || nSize < c_nValueBytes) return -1;
    // The buffer order differs from the getter's: the second position comes first, as a double at
    // byte 0, and the first one is an int32 at byte 16.
    m_nSecond = QsTruncPixel(QsReadAt<double>(pBuffer, 0));
    m_dLength = QsReadAt<double>(pBuffer, 8);
    m_nFirst = QsReadAt<int32_t>(pBuffer, 16);
    if (nSize > c_nValueBytes) _SetImage(pBuffer + c_nValueBytes, nSize - c_nValueBytes, pPool);
    return 0;
}
