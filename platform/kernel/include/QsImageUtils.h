// Image utilities of the kernel: geometry (rotate, scale, fill) on surfaces and
// colour processing (white balance, colour correction, beautify) on image records.
#pragma once

#include <cstdint>

#include "QsSurface.h"

struct SQsDxImageData;
struct SQsDepthMapImgCtlPara;
struct SQsDx3DPointF;

/**
 * Rotations of an image (the values a sensor's rotation registers hold; -1,
 * the host's "not known yet", leaves an image as it is, like 0).
 */
enum EQsImageRotateType
{
    keImageRotate_Unknown = -1,
    keImageRotate_None = 0,
    keImageRotate_180 = 1,
    keImageRotate_90CW = 2,  ///< a quarter turn clockwise
    keImageRotate_90CCW = 3, ///< a quarter turn counter-clockwise
    keImageRotate_FlipH = 4, ///< mirrored left to right
    keImageRotate_FlipV = 5, ///< mirrored top to bottom
};

/**
 * Beautify parameters: colourfulness raised by nSaturation percent, contrast
 * about 128 scaled by nContrast / 50 (50 leaves it), nBrightness added; nothing
 * happens while bEnable is 0. nReserved is passed through.
 */
struct SQsISPBeautifyParam
{
    int nSaturation = 30;
    int nContrast = 50;
    int nBrightness = 0;
    int bEnable = 1;
    int nReserved = 0;
};

namespace QsImageUtils {

/** Channels per pixel of an SDK image type: 3 (types 1, 2), 4 (9), 1 (3 to 7, 10); 0 when unknown. */
int GetChannelCount(int nImageType);

/**
 * A new surface holding pSource rotated by eType (EQsImageRotateType). A colour
 * mosaic keeps each pixel's colour site, so its layout name can change. False
 * (nothing made) for no rotation (0, -1), an unknown type or a source whose pixels do not fit its
 * block (QsImageCheckUtils::CheckSurface); *ppOut then stays null.
 */
bool RotateImage(IQsSurface* pSource, int eType, IQsSurfacePool* pPool, IQsSurface** ppOut);

/**
 * A new nWidth x nHeight surface, nearest neighbour (a mosaic scales by whole
 * 2 x 2 cells). False for a zero size or an unreadable source.
 */
bool ScaleImage(IQsSurface* pSource, int nWidth, int nHeight, IQsSurfacePool* pPool, IQsSurface** ppOut);

/**
 * A new nWidth x nHeight surface at origin 0, 0 holding pSource at its own
 * origin (x, y of its description), zero elsewhere; what lies outside is cut.
 */
bool FillImage(IQsSurface* pSource, int nWidth, int nHeight, IQsSurfacePool* pPool, IQsSurface** ppOut);

/**
 * White balance in place on an RGB24, BGR24, RGBA32 or mosaic record. With
 * byAuto set the gains come from the image (grey world: green mean over red
 * mean, 1, green mean over blue mean) and are stored in fGains; otherwise the
 * given fGains (red, green, blue) apply. Each value becomes value x gain,
 * rounded and limited to 255. False (nothing changed) for grey or a bad record.
 */
bool ImageAWB(SQsDxImageData& image, unsigned char byAuto, float fGains[3]);

/**
 * Colour correction in place on an RGB24, BGR24 or RGBA32 record: each pixel's
 * (R, G, B) becomes matrix x (R, G, B), rounded and limited to 0..255. Without a
 * matrix the kernel's default (rows summing to 1, so grey stays grey) is used.
 */
bool SoftColorCorrection(SQsDxImageData& image, const double (*pMatrix)[3] = nullptr);
/** The default matrix of SoftColorCorrection. */
const double (*DefaultColorMatrix())[3];

/**
 * White balance (when bBalance, as ImageAWB) then colour correction (when bCorrect, as
 * SoftColorCorrection): the same pixels as the two calls one after the other, in one pass
 * over an RGB24, BGR24 or RGBA32 record when both apply (the balance tables folded into the
 * correction's). True when each step asked for was done.
 */
bool ProcessColour(SQsDxImageData& image, bool bBalance, bool bCorrect, unsigned char byAuto, float fGains[3],
                   const double (*pMatrix)[3] = nullptr);

/**
 * Beautify in place on an RGB24, BGR24 or RGBA32 record: with luma
 * Y = (77 R + 150 G + 29 B) >> 8, each channel c becomes
 * 128 + (Y + (c - Y) (100 + saturation) / 100 - 128) x contrast / 50 + brightness,
 * rounded and limited to 0..255.
 */
bool ISPBeautify(SQsDxImageData& image, const SQsISPBeautifyParam& param);

/** The fixed correction of side-capture images: white balance with the given gains when byAWB is set. */
bool ImageCorrection(SQsDxImageData& image, unsigned char byAWB, float fGains[3]);

/**
 * Writes the surface to pszPath as PNG (".png") or BMP (".bmp", 24-bit
 * bottom-up), by the extension; 8-bit grey, RGB24, BGR24 and RGBA32 surfaces.
 * The file is created without following a symbolic link. 0, or -1 (an
 * unknown extension or format, a file that cannot be written).
 */
int SaveImage(const char* pszPath, IQsSurface* pSurface);

/** The first four bytes of a compressed image: 'Q', 'S', 'I', 'C'. */
constexpr uint32_t c_nCompressedImageMagic = 0x43495351u;
/** Bytes of a compressed image's header. */
constexpr unsigned int c_nCompressedImageHeader = 12;

/**
 * Decodes an image carried in a device's result buffer into a new surface
 * whose description puts it at (nX, nY) of the sensor. The image (host byte
 * order): magic (c_nCompressedImageMagic), width and height (16 bits each),
 * a surface format (grey 8, RGB24, BGR24, RGBA32 or grey 16), a coding byte,
 * two reserved bytes, then the pixels row after row without padding:
 * coding 0 stores them as they are (exactly width x height x bytes per
 * pixel); coding 1 packs them in runs: a control byte c of 0 to 127 is
 * followed by c + 1 bytes taken as they are, one of 129 to 255 by one byte
 * repeated 257 - c times, and 128 is skipped. False (nothing made, *ppOut
 * null) for a short or malformed header, an empty image, an unknown format
 * or coding, or pixels that do not fill the image exactly.
 */
bool CompressData2Surface(const unsigned char* pData, unsigned int nLength, int nX, int nY, IQsSurfacePool* pPool,
                          IQsSurface** ppOut);

/**
 * Reads an image file into a new surface from pPool (a custom surface without
 * a pool); *ppOut gets one reference. By its first bytes: PNG (through
 * libpng) and TIFF (through libtiff) give an 8-bit grey surface for grey
 * images and RGB24 for the others (alpha dropped, 16-bit samples cut to 8);
 * anything else is read as BMP (uncompressed, 24 or 32 bits per pixel,
 * bottom-up or top-down) into BGR24. 0; -59998 a null argument; -89981 a file
 * that cannot be read (or is larger than 256 MiB); -89997 none of these
 * formats, a damaged file, a file shorter than its head says or an image
 * over 65535 pixels a side; -79992 no memory.
 */
int LoadImage(const char* pszPath, IQsSurfacePool* pPool, IQsSurface** ppOut);

/**
 * The size of the top view of a point cloud at the control record's pixel
 * size: int(range / pixel) + 1 columns and rows (every point falls inside).
 * 0; -59998 null points or control, no points, a pixel size not above 0 (or
 * not a number), a point type outside 0 to 6, or a side over 65535 pixels.
 */
int GetDepthMapImageSize(int nType, const void* pPoints, unsigned int nCount, const SQsDepthMapImgCtlPara* pControl,
                         unsigned int* pWidth, unsigned int* pHeight);
/**
 * Draws the depth map into the record's buffer (width x height pixels of the
 * control record's bit depth, 8 or 16, as GetDepthMapImageSize gave them):
 * (z - zMin) / (zMax - zMin) x (2^bits - 1) under each point (0 for a cloud of
 * one depth), 0 elsewhere; sets the record's image type (grey), bits and
 * channels. 0; -59998 as GetDepthMapImageSize, or a record whose buffer does
 * not fit.
 */
int GenerateDepthMapImage(int nType, const void* pPoints, unsigned int nCount, const SQsDepthMapImgCtlPara* pControl,
                          SQsDxImageData* pImage);
/** A new 8-bit grey surface of the top view at pixel size fPixel: 255 under a point. 0; -59998; -79992 no memory. */
int GenerateGrayImage(int nType, const void* pPoints, unsigned int nCount, float fPixel, IQsSurfacePool* pPool,
                      IQsSurface** ppOut);
/**
 * A depth-map TIFF: three float32 samples (X, Y, Z) a pixel. With pPoints null
 * only the sizes (and *pCount = width x height); else min(*pCount, width x
 * height) points and *pCount = width x height. 0; -59998 a null argument;
 * -89981 unreadable; -89997 not such a TIFF.
 */
int LoadDepthMapTiffImage(const char* pszPath, unsigned int* pWidth, unsigned int* pHeight, SQsDx3DPointF* pPoints,
                          unsigned int* pCount);
/** Writes width x height points of nType as a depth-map TIFF (no link followed). 0; -59998; -89997 not written. */
int SaveDepthMapTiffImage(const char* pszPath, unsigned int nWidth, unsigned int nHeight, int nType,
                          const void* pPoints);
/**
 * A new surface of the rectangle [nLeft, nRight) x [nTop, nBottom) of pSource
 * (its own pixel format; the frame values kept). False, *ppOut null, for a
 * null argument or a rectangle that is empty or not wholly inside the source.
 */
bool ClipImage(IQsSurface* pSource, IQsSurfacePool* pPool, int nLeft, int nTop, int nRight, int nBottom,
               IQsSurface** ppOut);

/**
 * The width and height (pixels) a BMP or PNG file's head gives, read from its
 * head alone (no pixel is read): 0; -59998 a null path; -89981 a file that
 * cannot be read (missing, a folder or a FIFO in its place); -89997 neither a
 * BMP nor a PNG head.
 */
int ReadImageSize(const char* pszPath, int& nWidth, int& nHeight);

} // namespace QsImageUtils
