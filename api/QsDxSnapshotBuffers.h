// The buffer work of the point-cloud snapshot: the cached lines joined into
// one buffer of point records, the rectangle their left pixels cover, and a
// colour image cut to a rectangle.
#pragma once

#include "core/QsInternal.h"

#include <cstddef>
#include <cstdint>

#include "QsDxSDK.h"
#include "QsPointRecords.h"

namespace QsDxSnapshot {

/** Bytes of one 3D record of a point type: 32 for 0, 5, 6; 12 for 1; 16 for 2 to 4; 0 otherwise. */
using QsPointRecords::RecordSize;

/**
 * All lines' 3D points end to end in one zero-filled malloc buffer (freed
 * with free). A line with a negative count or null points adds none. 0;
 * -79957 a point type without records; -79950 no memory or a buffer past
 * 4 GiB records; count 0 and a null buffer on failure.
 */
int JoinLines(int nType, unsigned int nLines, const SQsLaserLineData* pLines, unsigned int* pCount, void** ppBuffer);

/** A rectangle of sensor pixels: left..right, top..bottom. */
struct SQsPixelRect
{
    int32_t nLeft = 0, nRight = 0, nTop = 0, nBottom = 0;
};

/**
 * The rectangle the lines' left pixels span (pixels with a negative x or y
 * left out; left and top 0 when no pixel counts). 0; -79957 a point type
 * without 2D records.
 */
int RectOfLeftPixels(int nType, unsigned int nLines, const SQsLaserLineData* pLines, SQsPixelRect& rect);

/**
 * A new malloc record (with its buffer) of the part of the source inside the
 * rectangle, the rectangle first cut to the source image; width rounded down
 * to a multiple of 4. 0 and *ppOut; -59985 a null argument; -79926 nothing
 * of the rectangle lies in the image (no image); -79950 no memory.
 */
int ClipImage(const SQsDxImageData* pSource, const SQsPixelRect& rect, SQsDxImageData** ppOut);

/** Frees a record made by ClipImage (or by the snapshot) and its pixels. */
void FreeImage(SQsDxImageData* pImage);

} // namespace QsDxSnapshot
