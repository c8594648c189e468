// The 3D records of the SDK's point types, read by the kernel's point-cloud code.
#pragma once

#include <cstddef>
#include <cstring>

#include "../../../include/QsDxSDK.h"

namespace QsPointRecords {

/** Bytes of one 3D record of a point type: 32 for 0, 5, 6; 12 for 1; 16 for 2 to 4; 0 for any other. */
inline size_t RecordSize(int nType)
{
    switch (nType) {
    case 0:
    case 5:
    case 6:
        return 32;
    case 1:
        return 12;
    case 2:
    case 3:
    case 4:
        return 16;
    default:
        return 0;
    }
}

/** x, y, z of record i of a type RecordSize knows. */
inline SQsDx3DPoint PointOf(int nType, const void* pPoints, size_t i)
{
    const unsigned char* p = static_cast<const unsigned char*>(pPoints) + i * RecordSize(nType);
    SQsDx3DPoint point = {0.0, 0.0, 0.0};
    if (nType == 0) {
        std::memcpy(&point, p + 8, sizeof(point));
    } else if (nType == 6) {
        std::memcpy(&point, p, sizeof(point));
    } else {
        float arr[3];
        std::memcpy(arr, p, sizeof(arr));
        point = {arr[0], arr[1], arr[2]};
    }
    return point;
}

/** The points a line holds: its count, 0 for a null line, null records or a negative count. */
inline size_t LineCount(const SQsLaserLineData* pLine)
{
    if (pLine == nullptr || pLine->p3DPoints == nullptr || pLine->nPointCount <= 0) return 0;
    return size_t(pLine->nPointCount);
}

} // namespace QsPointRecords
