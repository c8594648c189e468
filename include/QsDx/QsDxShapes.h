/*
 * QsDxSDK: shape tools of binocular devices.
 *
 * The 3D-object tool (detect type 11: known models with a grab point, edges
 * and panels), the circle tool (detect type 12: single circles, concentric
 * circles, steel tubes) and the line, rectangle and triangle tools (detect
 * types 4, 5, 6), all run by the binocular device itself. Results of the
 * 3D-object and circle tools come as deep copies that the caller frees with
 * the paired release functions; line, rectangle and triangle tools keep no
 * result of their own (their counts are 0 and their copies answer -79989).
 * Part of the public header QsDxSDK.h; compiles on its own as C and as C++.
 */
#ifndef QSDX_SHAPES_H
#define QSDX_SHAPES_H

#include "QsDxCore.h"

#ifdef __cplusplus
extern "C" {
#endif

/* ---- shape tools of binocular devices ---- */

#define QSDX_E_BAD_DEVICE_DATA (-59997) /* device data could not be parsed */
#define QSDX_E_NO_MEMORY_BLOCK (-79950) /* a deep copy could not be allocated */
#define QSDX_E_PARAM_INDEX (-79945)     /* circle parameter set index out of range */
#define QSDX_E_LIST_TOO_SMALL (-79944)  /* the caller's lists hold fewer values than the set */
#define QSDX_E_SHAPE_TOOL (-1)          /* no line, rectangle or triangle tool, or its device refused */

/* Kind of a circle parameter set and of a circle object. */
typedef enum EQsDx3DCircleType
{
    QS_3D_CIRCLE_SINGLE = 3,     /* one circle */
    QS_3D_CIRCLE_CONCENTRIC = 4, /* circles around one centre */
    QS_3D_CIRCLE_STEEL_TUBE = 5  /* the two walls of a tube */
} EQsDx3DCircleType;

/* One circle in space (72 bytes). Point lists are owned by whoever made the record. */
typedef struct SQsDx3DCircleResult
{
    float fValue;                 /* 0: the circle's value (its diameter in the device's units) */
    SQsDx3DPointF first;          /* 4: first, second, third point on the circle */
    SQsDx3DPointF second;         /* 16 */
    SQsDx3DPointF third;          /* 28 */
    uint32_t nReserved40;         /* 40 */
    SQsDx3DPointF* pFirstPoints;  /* 48: nPointCount points of the first list */
    SQsDx3DPointF* pSecondPoints; /* 56: nPointCount points of the second list */
    int32_t nPointCount;          /* 64 */
    uint32_t nReserved68;         /* 68 */
} SQsDx3DCircleResult;

/* The same circle in the images (48 bytes): pixels of the first point and of the first list. */
typedef struct SQsDx2DCircleResult
{
    double dValue;              /* 0 */
    SQsDx2DPoint left;          /* 8: the first point in the left image */
    SQsDx2DPoint right;         /* 16: and in the right image */
    SQsDx2DPoint* pLeftPixels;  /* 24: nPointCount pixels */
    SQsDx2DPoint* pRightPixels; /* 32 */
    int32_t nPointCount;        /* 40 */
    uint32_t nReserved44;       /* 44 */
} SQsDx2DCircleResult;

/* One circle object in space: its kind, its two ROIs and its circles. */
typedef struct SQsDx3DCircleObjectResult
{
    int32_t eType;                 /* 0: EQsDx3DCircleType */
    SQsDxROIRect firstROI;         /* 4 */
    SQsDxROIRect secondROI;        /* 20 */
    uint32_t nReserved36;          /* 36 */
    SQsDx3DCircleResult* pCircles; /* 40: nCircleCount circles */
    int32_t nCircleCount;          /* 48 */
    uint32_t nReserved52;          /* 52 */
} SQsDx3DCircleObjectResult;

/* The same object in the images. */
typedef struct SQsDx2DCircleObjectResult
{
    int32_t eType;                 /* 0 */
    SQsDxROIRect firstROI;         /* 4 */
    SQsDxROIRect secondROI;        /* 20 */
    uint32_t nReserved36;          /* 36 */
    SQsDx2DCircleResult* pCircles; /* 40 */
    int32_t nCircleCount;          /* 48 */
    uint32_t nReserved52;          /* 52 */
} SQsDx2DCircleObjectResult;

/* An expected rectangle (16 bytes) and an expected triangle (24 bytes). */
typedef struct SQsDxSizeD { double dWidth; double dHeight; } SQsDxSizeD;
typedef struct SQsDxTriangleInfo { double dFirst; double dSecond; double dThird; } SQsDxTriangleInfo;

/* A line in the images (40 bytes): left start, left end, right start, right end, its value. */
typedef struct SQsDx2DLineResult
{
    SQsDx2DPoint leftStart;
    SQsDx2DPoint leftEnd;
    SQsDx2DPoint rightStart;
    SQsDx2DPoint rightEnd;
    double dValue;
} SQsDx2DLineResult;

/* A line in space (56 bytes): start, end, its value. */
typedef struct SQsDx3DLineResult
{
    SQsDx3DPoint start;
    SQsDx3DPoint end;
    double dValue;
} SQsDx3DLineResult;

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

/* ---- 3D-object tool (detect type 11) ---- */
/*
 * All return 0 or a status: -60000 without the SDK and -79995 for a null or
 * unknown handle come first; without a 3D-object tool on the handle -79980
 * (start and stop: -89995); without a result of the tool -79989.
 */
/** Begins the tool on the handle's binocular device (-89996 for another device); the device enters model mode. */
QSDX_API int QsDx_BeginDetect3DObject(void* handle);
/** Distance window of the detection (mm); the device refuses minimum >= maximum and the old window stays. */
QSDX_API int QsDx_ConfigDetect3DObjectDistance(void* handle, int minimum, int maximum);
/** The three detection thresholds, passed to the device as they are. */
QSDX_API int QsDx_ConfigDetect3DObjectThres(void* handle, double first, double second, double third);
/** The least number of edges an object must show. */
QSDX_API int QsDx_ConfigDetect3DObjectMinEdges(void* handle, int edges);
/** The model entities to look for (count records; the device copies them); null entities -59998. */
QSDX_API int QSDX_SetDetectObject(void* handle, SQsDx3DObjectDesc* entities, int count);
/** One detection; its result becomes the tool's current result. */
QSDX_API int QsDx_Detect3DObject(void* handle);
/** Objects of the current result (-79989 without one). */
QSDX_API int QsDx_Get3DObjectResultCount(void* handle);
/**
 * A deep copy of object index of the current result into *out (freed with
 * QsDx_Release3DObject3DResult): -79995 for a null out too; -79989 without a
 * result or for an index out of range (*out untouched); -79950 when the copy
 * cannot be allocated (nothing is handed out).
 */
QSDX_API int QsDx_Get3DObject3DResult(void* handle, int index, SQsDx3DObjectDesc** out);
/** The same for the object's pixels; freed with QsDx_Release3DObject2DResult. */
QSDX_API int QsDx_Get3DObject2DResult(void* handle, int index, SQsDx3DObject2DResult** out);
/** Frees a deep copy and clears *copy; 0 (also for a null pointer). */
QSDX_API int QsDx_Release3DObject3DResult(SQsDx3DObjectDesc** copy);
QSDX_API int QsDx_Release3DObject2DResult(SQsDx3DObject2DResult** copy);
/** The grab point of object index: -79995 for a null out, -79989 as for the copies. */
QSDX_API int QsDx_Get3DObjectResultGrabPoint(void* handle, int index, SQsDx3DPoint* point);
/**
 * The fitted lines of the current result: *count holds the room of lines on
 * entry and gets the number there is; -1 for a null count.
 */
QSDX_API int QsDx_Get3DObjectLine2DResult(void* handle, SQsDx2DLineResult* lines, int* count);
QSDX_API int QsDx_Get3DObjectLine3DResult(void* handle, SQsDx3DLineResult* lines, int* count);
/** Automatic detection into callback (null: -79978; already on: -79971); results on the tool's worker. */
QSDX_API int QsDx_StartAutoDetect3DObject(void* handle, QsDx3DObjectResultCallBack callback, void* user);
QSDX_API int QsDx_StopAutoDetect3DObject(void* handle);
/** Ends the tool (stop it first); -60000 without the SDK, else 0. */
QSDX_API int QsDx_EndDetect3DObject(void* handle);

/* ---- circle tool (detect type 12) ---- */
/*
 * All return 0 or a status: -60000 and -79995 first; without a circle tool
 * on the handle -79980 (start and stop: -89995); without a result -79989.
 * The tool keeps a list of circle parameter sets; it writes the list to the
 * device before the next detection when it changed.
 */
/** Begins the tool on the handle's binocular device; the device's own list is read back. */
QSDX_API int QsDx_BeginDetectCircle(void* handle);
QSDX_API int QsDx_ClearCircleDetectParam(void* handle);
/** Adds a single circle of the given value; its deviation is the tool's largest radius deviation. */
QSDX_API int QsDx_AddCircleDetectParam(void* handle, int value);
/** Adds concentric circles of count values (values may be null only for a count of 0). */
QSDX_API int QsDx_AddConcentricCircleDetectParam(void* handle, const int* values, int count);
/** Replaces the list by one steel tube and writes it to the device at once; the status of the write. */
QSDX_API int QsDx_SetSteelTubeDetectParam(void* handle, int value);
/** Removes set index (-79945 out of range). */
QSDX_API int QsDx_RemoveCircleDetectParam(void* handle, int index);
/** Writes the list to the device when it changed. */
QSDX_API int QsDx_UpdateCircleDetectParam(void* handle);
/** Sets in the list (0 without a tool); *status, when given, gets 0 or -79980 (-60000, -79995 are returned too). */
QSDX_API int QsDx_GetCircleDetectParamCount(void* handle, int* status);
/** Circles of set index (0 on failure); *status, when given, gets 0, -79945 or -79980. */
QSDX_API int QsDx_GetCircleDetectParamCircleCount(void* handle, int index, int* status);
/**
 * Set index: its type into *type, up to capacity values of each list into
 * first and second (either may be null); -79944 when capacity is below the
 * set's circle count (the first capacity values are copied still).
 */
QSDX_API int QsDx_GetCircleDetectParam(void* handle, int index, int* type, int* first, int* second, int capacity);
/** The output parameter (value, flag 1 on or any other value off), sent to the device. */
QSDX_API int QsDx_SetCircleDetectOutputParam(void* handle, double value, int flag);
/** The device's output parameter: flag 1 or 0. */
QSDX_API int QsDx_GetCircleDetectOutputParam(void* handle, double* value, unsigned char* flag);
/** The three third parameters (three floats), sent to the device. */
QSDX_API int QsDx_SetCircleThirdDetectParam(void* handle, float* values);
/** The device's three third parameters. */
QSDX_API int QsDx_GetCircleThirdDetectParam(void* handle, float* values);
/** One detection (a changed list is written first); its result becomes the current result. */
QSDX_API int QsDx_DetectCircle(void* handle);
/** Circle objects of the current result; 0 without a tool or a result. */
QSDX_API int QsDx_GetCircleResultCount(void* handle);
/**
 * A deep copy of the current result's objects into *out (left untouched
 * when there are none or out is null) and their number into *count when
 * given; freed with QsDx_ReleaseCircle2DResult(*out, *count). -79950 when
 * the copy cannot be allocated (nothing is handed out).
 */
QSDX_API int QsDx_GetCircle2DResult(void* handle, SQsDx2DCircleObjectResult** out, int* count);
QSDX_API void QsDx_ReleaseCircle2DResult(SQsDx2DCircleObjectResult* objects, int count);
QSDX_API int QsDx_GetCircle3DResult(void* handle, SQsDx3DCircleObjectResult** out, int* count);
QSDX_API void QsDx_ReleaseCircle3DResult(SQsDx3DCircleObjectResult* objects, int count);
/** The current result's images (freed with QsDx_ReleaseImage); -79989 without a result or a left image. */
QSDX_API int QsDx_GetCircleImageResult(void* handle, SQsDxImageData** left, SQsDxImageData** right);
/** Automatic detection into callback (null: -79978; already on: -79971). */
QSDX_API int QsDx_StartAutoDetectCircle(void* handle, QsDxCircleResultCallBack callback, void* user);
QSDX_API int QsDx_StopAutoDetectCircle(void* handle);
/** Ends the tool (stop it first); -60000 without the SDK, else 0. */
QSDX_API int QsDx_EndDetectCircle(void* handle);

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

/* ---- end shape tools of binocular devices ---- */

#ifdef __cplusplus
}
#endif

#endif /* QSDX_SHAPES_H */
