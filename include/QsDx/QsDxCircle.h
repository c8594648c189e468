/*
 * QsDxSDK: the circle family.
 *
 * Circles, concentric circles and steel tubes found by a binocular device.
 * Life cycle: open the device (resolution index 1 to 5), begin the tool,
 * edit its list of circle parameter sets, detect once and copy the circles
 * out (deep copies with paired releases) or detect automatically with the
 * callback until the stop, end. It follows the conventions of the detection
 * families (QsDxDetect.h): Begin binds the tool to a device handle, End
 * releases it, closing the device releases it too; results and everything
 * handed to its callback are lent for the call.
 * Part of the public header QsDxSDK.h; compiles on its own as C and as C++.
 */
#ifndef QSDX_CIRCLE_H
#define QSDX_CIRCLE_H

#include "QsDxCore.h"

#ifdef __cplusplus
extern "C" {
#endif

#define QSDX_E_PARAM_INDEX (-79945)     /* circle parameter set index out of range */
#define QSDX_E_LIST_TOO_SMALL (-79944)  /* the caller's lists hold fewer values than the set */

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


typedef int (*QsDxCircleResultCallBack)(struct SQsDx3DCircleObjectResult* p3D,
                                        struct SQsDx2DCircleObjectResult* p2D, unsigned int nCount,
                                        SQsDxImageData* pLeft, SQsDxImageData* pRight,
                                        void* pUser);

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


#ifdef __cplusplus
}
#endif

#endif /* QSDX_CIRCLE_H */
