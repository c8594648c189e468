// The 3D records of the SDK's point types, read by the kernel's point-cloud
// code and by the SDK's own point-cloud functions.
#pragma once

#include <cstddef>
#include <cstring>

#include "QsDxSDK.h"

namespace QsPointRecords {

/** Bytes of one 3D record of a point type: 32 for 0, 5, 6; 12 for 1; 16 for 2 to 4; 0 for any other. */
inline size_t RecordSize(int nType)
{
    switch (nType) {
    case QS_RESULT_3D_POSITION:
    case QS_RESULT_POINT_XYZI:
    case QS_RESULT_POINT_RGBA_D:
        return 32;
    case QS_RESULT_3D_POINTF:
        return 12;
    case QS_RESULT_POINT_XYZ:
    case QS_RESULT_POINT_XYZRGBA:
    case QS_RESULT_POINT_XYZGRAY:
        return 16;
    default:
        return 0;
    }
}

/** x, y, z of record i of a type RecordSize knows, widened to double. */
inline SQsDx3DPoint PointOf(int nType, const void* pPoints, size_t i)
{
    const unsigned char* p = static_cast<const unsigned char*>(pPoints) + i * RecordSize(nType);
    SQsDx3DPoint point = {0.0, 0.0, 0.0};
    if (nType == QS_RESULT_3D_POSITION) {
        std::memcpy(&point, p + 8, sizeof(point));
    } else if (nType == QS_RESULT_POINT_RGBA_D) {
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
