// Checks and statistics of images handed between the kernel and its callers.
#pragma once

#include <cstdint>

#include "QsSurface.h"

struct SQsDxImageData;

namespace QsImageCheckUtils {

/** Largest width or height the kernel accepts for an image (pixels). */
constexpr uint32_t s_nMaxImageSide = 16384;

/**
 * 0 when the record describes an image that its bytes hold: -79927 for an
 * image type the kernel does not know or a bit depth other than 8 or 16,
 * -79926 for no pixels, a zero or too large side, or nSize below
 * width x height x bytes per pixel.
 */
int CheckImageData(const SQsDxImageData& image);

/**
 * 0 when the surface's pixels fit its block: -79927 for an unknown format,
 * -79926 for a zero or too large side, a row pitch below width x bytes per
 * pixel or pitch x height above the block's bytes, -79928 without memory.
 */
int CheckSurface(IQsSurface* pSurface);

/** Mean of all pixel values of a checked 8-bit record (every channel counts once); false for a bad record. */
bool CalcImageMean(const SQsDxImageData& image, double& dMean);

} // namespace QsImageCheckUtils
