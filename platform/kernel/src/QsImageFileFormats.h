// PNG and TIFF images read from memory into surfaces (libpng, libtiff).
#pragma once

#include <cstddef>
#include <vector>

class IQsSurface;
class IQsSurfacePool;

namespace QsImageFileFormats {

bool IsPng(const std::vector<unsigned char>& vecFile);
bool IsTiff(const std::vector<unsigned char>& vecFile);
/**
 * Decodes a whole file held in memory into a new surface (from pPool, or a
 * custom one): grey images without alpha as 8-bit grey, everything else as
 * RGB24 (alpha dropped, 16-bit samples cut to their high byte, palettes
 * expanded). 0; -89997 not such an image or a damaged one; -79992 no memory.
 */
int DecodePng(const std::vector<unsigned char>& vecFile, IQsSurfacePool* pPool, IQsSurface** ppOut);
int DecodeTiff(const std::vector<unsigned char>& vecFile, IQsSurfacePool* pPool, IQsSurface** ppOut);

/** Images larger than this in either direction are refused as damaged. */
constexpr unsigned int c_nMaxSide = 65535;
/** Decoded pixel bytes at most (RGBA while decoding a TIFF). */
constexpr size_t c_nMaxPixelBytes = size_t(1) << 28;

} // namespace QsImageFileFormats
