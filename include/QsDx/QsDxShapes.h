/*
 * QsDxSDK: the line, rectangle and triangle families.
 *
 * Lines, rectangles and triangles found by a binocular device, which runs
 * the whole detection (detect types 4, 5, 6). Life cycle: open the device
 * (resolution index 1 to 5), begin the tool, its distance window, detect
 * (with the expected sizes or triangles), end. The tools keep no result of
 * their own: their counts are 0 and their copies answer -79989. It follows
 * the conventions of the detection families (QsDxDetect.h). The line records
 * are the 3D-object family's (QsDx3DObject.h).
 * Part of the public header QsDxSDK.h; compiles on its own as C and as C++.
 */
#ifndef QSDX_SHAPES_H
#define QSDX_SHAPES_H

#include "QsDxCore.h"
#include "QsDx3DObject.h"

#ifdef __cplusplus
extern "C" {
#endif

/* ---- line, rectangle and triangle families ---- */

#define QSDX_E_BAD_DEVICE_DATA (-59997) /* device data could not be parsed */
#define QSDX_E_SHAPE_TOOL (-1)          /* no line, rectangle or triangle tool, or its device refused */

/* An expected rectangle (16 bytes) and an expected triangle (24 bytes). */
typedef struct SQsDxSizeD { double dWidth; double dHeight; } SQsDxSizeD;
typedef struct SQsDxTriangleInfo { double dFirst; double dSecond; double dThird; } SQsDxTriangleInfo;

/* A rectangle in the images (96 bytes): the four corners in the left, then in the right image, four values. */
typedef struct SQsDx2DRectResult
{
    SQsDx2DPoint left[4];
    SQsDx2DPoint right[4];
    double dValues[4];
} SQsDx2DRectResult;

/* A rectangle in space (128 bytes): the four corners, four values. */
typedef struct SQsDx3DRectResult
{
    SQsDx3DPoint corners[4];
    double dValues[4];
} SQsDx3DRectResult;

/* A triangle in the images (72 bytes) and in space (96 bytes). */
typedef struct SQsDx2DTriangleResult
{
    SQsDx2DPoint left[3];
    SQsDx2DPoint right[3];
    double dValues[3];
} SQsDx2DTriangleResult;

typedef struct SQsDx3DTriangleResult
{
    SQsDx3DPoint vertices[3];
    double dValues[3];
} SQsDx3DTriangleResult;

/* ---- line, rectangle and triangle tools (detect types 4, 5, 6) ---- */
/*
 * -60000 and -79995 first (the End functions return nothing). Begin makes
 * the tool on the handle's binocular device (-89996 for another device).
 * Without the tool configuration and detection answer -1, counts 0 and
 * copies -79989; a device's refusal passes through. These tools keep no
 * result: their counts are 0 and their copies -79989 even after a detection.
 */
QSDX_API int QsDx_BeginDetectLine(void* handle);
QSDX_API int QsDx_BeginDetectRect(void* handle);
QSDX_API int QsDx_BeginDetectTriangle(void* handle);
/** Distance window (min < max; the line tool answers 0 without sending for the window it has). */
QSDX_API int QsDx_ConfigDetectLineDistance(void* handle, int minimum, int maximum);
QSDX_API int QsDx_ConfigDetectRectDistance(void* handle, int minimum, int maximum);
QSDX_API int QsDx_ConfigDetectTriangleDistance(void* handle, int minimum, int maximum);
QSDX_API int QsDx_DetectLine(void* handle);
/** Detects the count expected rectangles (an empty list for a count <= 0 or null sizes). */
QSDX_API int QsDx_DetectRect(void* handle, const SQsDxSizeD* sizes, int count);
QSDX_API int QsDx_DetectTriangle(void* handle, const SQsDxTriangleInfo* triangles, int count);
QSDX_API int QsDx_GetLineResultCount(void* handle);
QSDX_API int QsDx_GetRectResultCount(void* handle);
QSDX_API int QsDx_GetTriangleResultCount(void* handle);
/** Copies: *count holds the room on entry and gets the number there is; -1 for a null count. */
QSDX_API int QsDx_GetLine2DResult(void* handle, SQsDx2DLineResult* lines, int* count);
QSDX_API int QsDx_GetLine3DResult(void* handle, SQsDx3DLineResult* lines, int* count);
QSDX_API int QsDx_GetRect2DResult(void* handle, SQsDx2DRectResult* rects, int* count);
QSDX_API int QsDx_GetRect3DResult(void* handle, SQsDx3DRectResult* rects, int* count);
QSDX_API int QsDx_GetTriangle2DResult(void* handle, SQsDx2DTriangleResult* triangles, int* count);
QSDX_API int QsDx_GetTriangle3DResult(void* handle, SQsDx3DTriangleResult* triangles, int* count);
QSDX_API void QsDx_EndDetectLine(void* handle);
QSDX_API void QsDx_EndDetectRect(void* handle);
QSDX_API void QsDx_EndDetectTriangle(void* handle);
/** Object-centre handles are not made by this library: always null. */
QSDX_API void* QsDx_CreateObjCenterHandle(void* handle);
/** Does nothing. */
QSDX_API void QsDx_DestroyObjectCenterHandle(void* handle, void* center);

/* ---- end line, rectangle and triangle families ---- */

#ifdef __cplusplus
}
#endif

#endif /* QSDX_SHAPES_H */
