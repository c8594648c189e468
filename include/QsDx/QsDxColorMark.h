/*
 * QsDxSDK: the colour-mark family.
 *
 * Colour marks tracked in the images with their boxes and 3D points. Life
 * cycle: open the device, begin the tool, set up the tracking (margin,
 * number of marks, colour, ROIs), detect once or automatically with the
 * callback until the stop, end. It follows the conventions of the detection
 * families (QsDxDetect.h): Begin binds the tool to a device handle, End
 * releases it, closing the device releases it too; results and everything
 * handed to its callback are lent for the call.
 * Part of the public header QsDxSDK.h; compiles on its own as C and as C++.
 */
#ifndef QSDX_COLOR_MARK_H
#define QSDX_COLOR_MARK_H

#include "QsDxCore.h"

#ifdef __cplusplus
extern "C" {
#endif

/* ---- colour-mark records ---- */

/** One mark of a pair (80 bytes). Boxes are left, right, top, bottom with right and bottom inclusive. */
typedef struct SQsDxColorMarkResult
{
    int32_t nId;              /* 0: tracking identifier, kept while the mark moves */
    uint32_t nReserved4;      /* 4: not written */
    SQsDx3DPoint position;    /* 8: mm */
    SQsDx2DPoint leftPoint;   /* 32: pixel in the left image (truncated toward zero, clamped to int) */
    SQsDx2DPoint rightPoint;  /* 40 */
    int32_t leftBox[4];       /* 48 */
    int32_t rightBox[4];      /* 64 */
} SQsDxColorMarkResult;

/** Colours of QsDx_ConfigColorMarkDetectColor. */
typedef enum EQsColorType
{
    QS_COLOR_RED = 1,
    QS_COLOR_GREEN = 2,
    QS_COLOR_BLUE = 3
} EQsColorType;

typedef int (*QsDxColorMarkResultCallBack)(struct SQsDxColorMarkResult* pMarks, int nCount,
                                           SQsDxImageData* pLeft, SQsDxImageData* pRight,
                                           void* pUser);


/* ---- colour-mark functions ---- */
/*
 * The colour-mark tool works on a colour stereo camera. Automatic detection
 * keeps only the newest pair (a pair that comes while one is processed
 * replaces the one waiting; each is counted and logged) and calls the
 * callback on the tool's worker for every pair processed, with the marks and
 * both images. The tracking keeps identifiers stable as marks move and
 * searches the whole detect ROIs again after two pairs in a row with the
 * wrong number of marks. A mark list holds at most 4,096 records.
 *
 * Checks: -60000 not initialised, -79995 null or unknown handle; the
 * configuration and detect functions answer -1 without the tool, the start
 * and stop -89995. QsDx_DetectColorMark during automatic detection: -79971.
 */

/** Creates the tool on a colour camera's handle; -89996 for another device. */
QSDX_API int QsDx_BeginDetectColorMark(void* handle);
/** Stops capture and releases the tool (safe without Stop). */
QSDX_API void QsDx_EndDetectColorMark(void* handle);
/** Margin in pixels around a mark's box for the next search (below 0 is 0). */
QSDX_API int QsDx_ConfigColorMarkAutoROIExternLength(void* handle, int length);
/** Number of marks to track (below 0 is 0). */
QSDX_API int QsDx_SetColorMarkTrackPointCount(void* handle, int count);
/** QS_COLOR_RED, QS_COLOR_GREEN or QS_COLOR_BLUE; other values change nothing. */
QSDX_API int QsDx_ConfigColorMarkDetectColor(void* handle, int colour);
/** Detect ROIs of the next start; -79993 for a null ROI. */
QSDX_API int QsDx_ConfigColorMarkROI(void* handle, SQsDxROIRect* left, SQsDxROIRect* right);
/** One pair now; its marks become the current result. */
QSDX_API int QsDx_DetectColorMark(void* handle);
/** Marks of the current result; 0 without one. */
QSDX_API int QsDx_GetResultColorMarkCount(void* handle);
/** Marks of the current result: *count holds the capacity, gets the number held; -79989 without one. */
QSDX_API int QsDx_GetColorMarkResult(void* handle, SQsDxColorMarkResult* marks, int* count);
/** Images of the current result (free with QsDx_ReleaseImage); -79989 without one. */
QSDX_API int QsDx_GetColorMarkImageResult(void* handle, SQsDxImageData** left, SQsDxImageData** right);
/** Automatic detection; -79978 for a null callback. */
QSDX_API int QsDx_StartColorMarkAutoDetect(void* handle, QsDxColorMarkResultCallBack callback, void* user);
/** Stops automatic detection; -79971 from inside the callback. */
QSDX_API int QsDx_StopColorMarkAutoDetect(void* handle);
/**
 * Left and right pixels of count points with the device's reprojection
 * matrix (pixels truncated toward zero after adding 0.5, clamped to int).
 * -79995 null arrays or no device; -59998 for a point at z 0 or a matrix that
 * maps it nowhere (no pixel of it or a later point is written); -80000 for a
 * device without a matrix.
 */
QSDX_API int QsDx_Calc2DPointFrom3DPoint(void* handle, SQsDx3DPoint* points, SQsDx2DPoint* left, SQsDx2DPoint* right,
                                         int count);
/**
 * 3D points of count pixel pairs; the disparity is left x minus right x
 * (signed) plus the device's disparity offset. -79995 null arrays or no
 * device; -59998 for a pair whose w is 0 (no point of it or a later pair is
 * written); -80000 for a device without a matrix.
 */
QSDX_API int QsDx_Calc3DPointFrom2DPoint(void* handle, SQsDx2DPoint* left, SQsDx2DPoint* right, SQsDx3DPoint* points,
                                         int count);

#ifdef __cplusplus
}
#endif

#endif /* QSDX_COLOR_MARK_H */
