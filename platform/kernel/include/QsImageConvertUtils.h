// Image conversion of the kernel: surfaces into the output image format and into image records.
#pragma once

#include <cstdint>

#include "QsSurface.h"

struct SQsDxImageData;

namespace QsImageConvertUtils {

/**
 * Converts pSource (any 8-bit format, a colour mosaic, RGB 3-3-2 or 16-bit grey)
 * to the image format nFormat (the SDK's image types: 1 RGB24, 2 BGR24, 7 GRAY8,
 * 9 RGBA32) at nWidth x nHeight (0 x 0 keeps the source size)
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

/**
 * A new surface (from pPool, or a custom one without a pool) holding a copy of
 * the record's pixels, at the record's origin. False when the record does not
 * describe a valid image (QsImageCheckUtils::CheckImageData).
 */
bool DxImage2Surface(const SQsDxImageData& image, IQsSurfacePool* pPool, IQsSurface** ppOut);

/** The surface format of an SDK image type, -1 for an unknown type. */
int SurfaceFormatOfImageType(int nImageType);
/** The SDK image type of a surface format (7 for grey and raw bytes). */
int ImageTypeOfSurfaceFormat(int nFormat);

} // namespace QsImageConvertUtils
