// Image conversion of the kernel: surfaces into the output image format and into image records.
#pragma once

#include <cstdint>

#include "QsSurface.h"

struct SQsDxImageData;

namespace QsImageConvertUtils {

/**
 * Converts pSource to the image format nFormat (the SDK's image types: 1 RGB24,
 * 2 BGR24, 7 GRAY8, 9 RGBA32) at nWidth x nHeight (0 x 0 keeps the source size)
 * into a new surface from pPool (or a custom surface without a pool). True with
 * *ppOut set (one reference; frame values copied) when a new surface was made;
 * false when nothing needs converting, the format is not one of these, or the
 * source cannot be read: the caller then keeps the source.
 */
bool ConvertImage(uint32_t nFormat, IQsSurfacePool* pPool, IQsSurface* pSource, int nWidth, int nHeight,
                  IQsSurface** ppOut);

/**
 * Describes the surface in an image record that points into its pixels (no
 * copy): valid while the surface is referenced. False (record zeroed) when
 * the surface cannot be read.
 */
bool Surface2DxImage(IQsSurface* pSurface, SQsDxImageData& image);

} // namespace QsImageConvertUtils
