/*
 * Turns a device buffer of shape records into paired image and space lists. ListBytes checks the
 * count against the buffer first, and ConvertRecords relies on that, since it reads without bounds
 * checks of its own. ParseLines chains the two for lines, while the GetDesc methods write a
 * shape's name into the caller's buffer.
 */
#include "detect/QsDetectShapeResult.h"

#include <cstring>

namespace QsShapeParse {

long long ListBytes(const unsigned char* pBuffer, size_t nSize, size_t nRecord)
{
    if (pBuffer == nullptr || nSize < 4 || nRecord == 0) return -1;
    const int32_t nCount = QsReadAt<int32_t>(pBuffer, 0);
    if (nCount <= 0) return -1;
    // Dividing the room instead of multiplying the count avoids an overflow. With 436 bytes and
    // 216-byte records, (436 - 4) / 216 = 2, so a count of 3 is refused.
    if (static_cast<size_t>(nCount) > (nSize - 4) / nRecord) return -1; // records beyond the buffer
    return 4 + static_cast<long long>(nCount) * static_cast<long long>(nRecord);
}

void ConvertRecords(const unsigned char* pRecords, size_t nCount, size_t nPoints, size_t nValues, int32_t* p2D,
                    size_t n2DStride, double* p3D, size_t n3DStride)
{
    // A line has 2 points and 1 value: 27 doubles, 216 bytes. Its left pixels land at bytes 0 and
    // 8, the right ones at 16 and 24, the value at 32; in space the points start at 0 and 24 and
    // the value at 48.
    const size_t nRecord = (nPoints * c_nPointDoubles + nValues) * sizeof(double);
    auto* p2DBytes = reinterpret_cast<unsigned char*>(p2D);
    auto* p3DBytes = reinterpret_cast<unsigned char*>(p3D);
    for (size_t i = 0; i < nCount; ++i) {
        const unsigned char* pRec = pRecords + i * nRecord;
        // The callers' records start 4 bytes into the buffer, so a double may be misaligned;
        // QsReadAt copies it out.
        auto Double = [pRec](size_t nIndex) { return QsReadAt<double>(pRec, nIndex * sizeof(double)); };
        unsigned char* pOut2D = p2DBytes + i * n2DStride;
        unsigned char* pOut3D = p3DBytes + i * n3DStride;
        for (size_t k = 0; k < nPoints; ++k) {
            const size_t b = k * c_nPointDoubles;
            const int32_t arrLeft[2] = {QsTruncPixel(Double(b + 1)), QsTruncPixel(Double(b + 2))};
            const int32_t arrRight[2] = {QsTruncPixel(Double(b + 4)), QsTruncPixel(Double(b + 5))};
            const double arrSpace[3] = {Double(b + 7), Double(b + 8), Double(b + 9)};
            std::memcpy(pOut2D + k * 8, arrLeft, 8);
            std::memcpy(pOut2D + (nPoints + k) * 8, arrRight, 8);
            std::memcpy(pOut3D + k * 24, arrSpace, 24);
        }
        for (size_t v = 0; v < nValues; ++v) {
            const double dValue = Double(nPoints * c_nPointDoubles + v);
            std::memcpy(pOut2D + nPoints * 16 + v * 8, &dValue, 8);
            std::memcpy(pOut3D + nPoints * 24 + v * 8, &dValue, 8);
        }
    }
}

long long ParseLines(const unsigned char* pBuffer, size_t nSize, std::vector<SQsDx2DLineResult>& vec2D,
                     std::vector<SQsDx3DLineResult>& vec3D)
{
    constexpr size_t nRecord = CQsDetectLineResult::c_nRecordBytes;
    vec2D.clear();
    vec3D.clear();
    const long long nUsed = ListBytes(pBuffer, nSize, nRecord);
    if (nUsed <= 0) return -1;
    // Recovers the count from the bytes taken: 436 gives 2.
    const size_t nCount = (static_cast<size_t>(nUsed) - 4) / nRecord;
    vec2D.resize(nCount);
    vec3D.resize(nCount);
    ConvertRecords(pBuffer + 4, nCount, 2, 1, reinterpret_cast<int32_t*>(vec2D.data()), sizeof(SQsDx2DLineResult),
                   reinterpret_cast<double*>(vec3D.data()), sizeof(SQsDx3DLineResult));
    return nUsed;
}

} // namespace QsShapeParse

void CQsDetectLineResult::GetDesc(char* pszDesc)
{
    if (pszDesc != nullptr) std::strcpy(pszDesc, "Line");
}

void CQsDetectRectResult::GetDesc(char* pszDesc)
{
    if (pszDesc != nullptr) std::strcpy(pszDesc, "Rect");
}

void CQsDetectTriangleResult::GetDesc(char* pszDesc)
{
    if (pszDesc != nullptr) std::strcpy(pszDesc, "Triangle");
}
