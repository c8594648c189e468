/*
 * QsDxSDK: point clouds and their pseudo-colour top view.
 *
 * Any point cloud a tool hands out (a point format of EQsResultDataType,
 * types 0 to 6) can become a top view: an RGB24 image whose pixel is chosen
 * by a point's X and Y and whose colour comes from its Z on a hue circle.
 * The conversion record says how the cloud was mapped, so that pixels or a
 * four-corner region picked in the image are turned back into 3D points, or
 * into the cloud's points inside that region. Plain arithmetic on the
 * caller's memory: no device and no initialisation is needed.
 *
 * Life cycle: QsDx_PointCloudTo2DFixedSizeImage or ...FixedResolutionImage
 * (the library allocates the pixels), then any number of picks with
 * QsDx_Get3DPointsFrom2DPseudoColorImagePoints and
 * QsDx_Get3DPointListFrom2DPseudoColorImageRect (a selected list is freed
 * with QsDx_2DPseudoColorImage3DPointListRelease), and finally
 * QsDx_PointCloudTo2DImageRelease for the image.
 *
 * Colour of a point: hue h = trunc(gradient x z) remainder 360 (the sign of
 * gradient x z); pixel bytes 0, 1, 2 = int((sin(a x pi / 180) + 1) x 127)
 * with a = h - 120, h + 120 and h, pi = 3.141592502593994. Column =
 * int((X - xMin) / pixel) + margin, row likewise from Y; pixels no point
 * falls on are 0; a later point overwrites an earlier one.
 *
 * Part of the public header QsDxSDK.h; compiles on its own as C and as C++.
 */
#ifndef QSDX_POINT_CLOUD_H
#define QSDX_POINT_CLOUD_H

#include "QsDxCore.h"

#ifdef __cplusplus
extern "C" {
#endif

/* ---- point clouds and the pseudo-colour top view ---- */

/* How a cloud was mapped onto a top view (48 bytes). */
typedef struct SQsDxPCTo2DConvertInfo
{
    int32_t nEdgeMargin;     /* 0: empty pixels around the cloud on each side */
    int32_t nReserved;       /* 4 */
    double dXMin;            /* 8 */
    double dXMax;            /* 16 */
    double dYMin;            /* 24 */
    double dYMax;            /* 32 */
    double dPixelResolution; /* 40: millimetres per pixel */
} SQsDxPCTo2DConvertInfo;

/* Four corners in order (a quadrilateral; only X and Y are used). */
typedef struct SQsDx3DRect
{
    SQsDx3DPoint corner[4]; /* 96 bytes */
} SQsDx3DRect;

#define QSDX_E_PC_NO_INPUT (-99999)       /* top view: missing argument, empty cloud or negative count or size */
#define QSDX_E_PC_MARGIN (-99997)         /* top view: margin too large or negative */
#define QSDX_E_PC_NO_MEMORY (-99995)      /* top view: memory not available, or an image over 4 GiB */
#define QSDX_E_PC_POINT_TYPE (-99994)     /* top view: point format not supported */
#define QSDX_E_PC_PIXEL_SIZE (-99993)     /* top view: pixel size too small, not a number, or a cloud of no extent */
#define QSDX_E_PC_INFO_MISMATCH (-99992)  /* top view: the cloud does not match the conversion record */
#define QSDX_E_PC_PIXEL_NO_POINT (-99991) /* top view: a picked pixel outside the valid area or without a point */

/**
 * Draws the cloud into a top view of width x height pixels: the pixel size is
 * the larger of X range / (width - 2 x margin) and Y range / (height - 2 x margin).
 * @param[in] type   EQsResultDataType 0 to 6 of the records at points.
 * @param[out] image  zeroed, then filled: RGB24 (type 1), 8 bits, 3 channels,
 *                    pixels allocated by the library (QsDx_PointCloudTo2DImageRelease).
 * @param[out] info   optional: the conversion record.
 * @return 0; -99999 null image or points, width or height 0, or a negative count,
 *         width or height; -99997 margin negative, not below width / 4, or above
 *         height / 4; -99994 type; -99993 a cloud of no extent in X and Y;
 *         -99995 no memory or an image over 4 GiB.
 */
QSDX_API int QsDx_PointCloudTo2DFixedSizeImage(int type, int count, const void* points, int width, int height,
                                               int gradient, int margin, SQsDxImageData* image,
                                               SQsDxPCTo2DConvertInfo* info);
/**
 * Draws the cloud into a top view of the given pixel size: width = 2 x margin
 * + int(X range / pixel + 0.5), rounded up to a multiple of 4; height = 2 x
 * margin + int(Y range / pixel + 0.5).
 * @return 0; -99999 null image or points, or a negative count; -99993 pixel
 *         size below 1e-7, negative or not a number; -99997 negative margin;
 *         -99994, -99995 as QsDx_PointCloudTo2DFixedSizeImage.
 */
QSDX_API int QsDx_PointCloudTo2DFixedResolutionImage(int type, int count, const void* points, float pixel,
                                                     int gradient, int margin, SQsDxImageData* image,
                                                     SQsDxPCTo2DConvertInfo* info);
/** Frees a top view's pixels and zeroes the record. @return 0; -99999 null image. */
QSDX_API int QsDx_PointCloudTo2DImageRelease(SQsDxImageData* image);
/**
 * Turns picked pixels of a top view back into 3D points, one output per pixel.
 * A pixel (u, v) stands for X = pixel x (u - margin) + xMin, Y = pixel x (v -
 * margin) + yMin. Method 1 with a search distance below 1e-6 gives (X, Y, 0);
 * otherwise the cloud's point nearest to (X, Y) among those within the search
 * distance in X and in Y: method 0 gives that point, any other method (X, Y,
 * its Z).
 * @param[in] image   the top view the record belongs to (its width and height).
 * @param[in] info    the conversion record of that cloud; the cloud given must
 *                    have the record's ranges (within 0.001).
 * @return 0; -99999 a null argument or a negative count; -99997 a margin not
 *         below a quarter of the image's width and height; -99994 type; -99992
 *         the cloud does not match the record; -99991 a pixel outside margin..size
 *         - margin or without a point within the search distance (the outputs of
 *         the pixels before it are written).
 */
QSDX_API int QsDx_Get3DPointsFrom2DPseudoColorImagePoints(const SQsDxImageData* image, int type, int count,
                                                          const void* points, const SQsDxPCTo2DConvertInfo* info,
                                                          int method, int pixelCount, const SQsDx2DPoint* pixels,
                                                          double search, SQsDx3DPoint* output);
/**
 * The cloud's records inside the quadrilateral of four picked corner pixels,
 * in input order, in a list the library allocates (also an empty one): free it
 * with QsDx_2DPseudoColorImage3DPointListRelease. Points on the corners'
 * bounding box are outside.
 * @param[out] selected  the number of records in *list.
 * @return as QsDx_Get3DPointsFrom2DPseudoColorImagePoints (the corners are
 *         mapped with method 1), -99999 null count or list; -99995 no memory.
 */
QSDX_API int QsDx_Get3DPointListFrom2DPseudoColorImageRect(const SQsDxImageData* image, int type, int count,
                                                           const void* points, const SQsDxPCTo2DConvertInfo* info,
                                                           const SQsDx2DPoint* corners, unsigned int* selected,
                                                           void** list);
/** Frees a selected list, nulls *list and sets *selected to 0 when given. @return 0; -99999 null list pointer. */
QSDX_API int QsDx_2DPseudoColorImage3DPointListRelease(unsigned int* selected, void** list);

/* ---- points mapped onto images, and stereo points ---- */

/* QSDX_E_OUT_OF_MEMORY (-79992, QsDxImages.h): the library has no memory-block or surface pool for a mapping;
   QSDX_E_NO_CAPTURE_DEVICE (-79962, QsDxCore.h): the mapping's handle has no device. */

/**
 * 3D points of count pixel pairs with the device's reprojection matrix
 * (QsDx_GetImageCalibMatrix) and fixed disparity (QsDx_GetFixDisparity):
 * d = left x + disparity - right x (signed: a right pixel right of the left
 * one gives a negative d, not a huge one), w = Q[14] d + Q[15], point =
 * ((left x + Q[3]) / w, (left y + Q[7]) / w, Q[11] / w).
 * @param[in]  pairs   2 x count pixels: each pair's left pixel, then its right pixel.
 * @param[out] output  count points.
 * @return 0; -79995 null handle, pairs or output, or no camera device; the
 *         status of the matrix or disparity query; -59998 a pair whose w is 0
 *         (zero disparity without Q[15]) or not finite: no point of it or a
 *         later pair is written.
 */
QSDX_API int QsDx_Cal3DPointsFromStereo2DPoints(void* handle, int count, const SQsDx2DPoint* pairs,
                                                SQsDx3DPoint* output);
/**
 * The scan's points mapped onto a colour image: the lines' 3D records of
 * type end to end (line after line; 32 bytes for types 0, 5, 6, 12 for 1, 16
 * for 2 to 4), types 3 and 6 coloured from the image pixel under each
 * point's left pixel (bits 16..23, 8..15, 0..7 = the pixel's bytes 0, 1, 2;
 * a grey pixel in all three; a pixel outside the image keeps the line's
 * colour), and the image, whole or with option 1 cut to the rectangle the
 * points' left pixels span (cut to the image, width rounded down to a
 * multiple of 4; no image when the rectangle misses the image). The image's
 * rows are read as width x bytes per pixel, as far as its nSize holds them.
 * Free the results with QsDx_ReleaseImageAndPointCloudMappedResult.
 * @param[in]  image  the colour image (an EQsDxImageType).
 * @param[out] mapped, pointCount, points  set on every path past the null
 *             check (null, 0, null when nothing was made).
 * @return 0; -79995 a null handle, image, lines or out pointer (nothing
 *         written); -60000; -79962 the handle has no device; -79992 no pool;
 *         -89996 no mapping tool; -79927 an image type without a pixel
 *         format; -79926 an image of no pixels or size; -79957 a point type
 *         without records (7); -59998 a negative line count; -79950 no memory.
 */
QSDX_API int QsDx_GetMappedRGBImageAndPointCloud(void* handle, const SQsDxImageData* image, int type, int lineCount,
                                                 SQsLaserLineData* lines, unsigned char option,
                                                 SQsDxImageData** mapped, unsigned int* pointCount, void** points);
/**
 * As QsDx_GetMappedRGBImageAndPointCloud onto a sensor image: side 0 takes
 * the points' left pixels (colours and clip), side 1 their right pixels
 * (-59998 for another side).
 */
QSDX_API int QsDx_GetMappedLRImageAndPointCloud(void* handle, unsigned char side, const SQsDxImageData* image,
                                                int type, int lineCount, SQsLaserLineData* lines,
                                                unsigned char option, SQsDxImageData** mapped,
                                                unsigned int* pointCount, void** points);
/**
 * Frees a mapping's results: the image's pixels and record, and the points;
 * each pointer is set to null. Either pointer may be null. Frees them also
 * after QsDx_Destroy (the results are plain memory of the caller).
 * @return 0; -60000 not initialised (the results are freed all the same).
 */
QSDX_API int QsDx_ReleaseImageAndPointCloudMappedResult(SQsDxImageData** mapped, void** points);

/* ---- the point-cloud snapshot ---- */

#define QSDX_E_POINT_TYPE (-79957) /* a point type without records (type 7) */
/* QSDX_E_NO_MEMORY_BLOCK (-79950, QsDxCore.h): no memory for a result. */

/**
 * One whole scan of a laser sensor's handle as one point cloud: switches the
 * laser-line tool's point-cloud cache on (and back off when it was off), runs
 * one automatic detection (QsDx_StartAutoDetectEx with type and flip), waits
 * until the device ends the scan itself (capture distance or swing end; a
 * stop from another thread also ends it; there is no time limit), then hands
 * out the cached lines' 3D points end to end in one buffer of type's records
 * (32 bytes for types 0, 5, 6; 12 for type 1; 16 for types 2 to 4), x with
 * each line's offset. With a colour camera that is on, *image is the colour
 * result image: whole, or with clip = 1 cut to the rectangle the points' left
 * pixels span (cut to the image; width rounded down to a multiple of 4; no
 * image when the rectangle misses it). Blocks the caller for the whole scan.
 * Free the results with QsDx_ReleasePointCloudSnapShortResult.
 * @param[in] map  1: the points come from QsDx_GetMappedRGBImageAndPointCloud
 *                 over the colour result image (clip != 0 its option), and
 *                 *image is its mapped image; without a colour camera from
 *                 QsDx_GetMappedLRImageAndPointCloud over an empty left image
 *                 of the calibration size, and only the points are handed
 *                 out. The mapping's statuses are passed through.
 * @return 0; -60000; -79995 null or unknown handle, or not a laser sensor;
 *         -59985 a null out pointer (nothing starts); -79957 type 7 or another
 *         type without records; -89995 no laser-line tool begun; -79971 the
 *         tool detects already; -79950 no memory (mapped without a colour
 *         camera also: no calibration size, with the points handed out); a
 *         status of the start or of the wait; a failed colour image's status
 *         with the points handed out (also when mapped).
 *         Past the checks the three outputs are always written (null, 0, null
 *         when nothing was made).
 */
QSDX_API int QsDx_PointCloudSnapShort(void* handle, int type, int flip, unsigned char map, unsigned char clip,
                                      SQsDxImageData** image, unsigned int* count, void** points);
/** Frees a snapshot's image (its pixels and record) and points; either may be null. @return 0. */
QSDX_API int QsDx_ReleasePointCloudSnapShortResult(SQsDxImageData** image, void** points);

/* ---- end point clouds and the pseudo-colour top view ---- */

#ifdef __cplusplus
}
#endif

#endif /* QSDX_POINT_CLOUD_H */
