// Image files of the kernel: surfaces written as PNG or BMP.
#pragma once

class IQsSurface;

namespace QsImageUtils {

/**
 * Writes the surface to pszPath as PNG (".png") or BMP (".bmp", 24-bit
 * bottom-up), by the extension; 8-bit grey, RGB24, BGR24 and RGBA32 surfaces.
 * The file is created without following a symbolic link. 0, or -1 (an
 * unknown extension or format, a file that cannot be written).
 */
int SaveImage(const char* pszPath, IQsSurface* pSurface);

} // namespace QsImageUtils
