/*
 * QsDxSDK: the grains family.
 *
 * Grain counting while scanning: the grain tool (over an algorithm plug-in)
 * takes the laser lines of a pass and reports the grains found when the pass
 * ends; every line reaches the callback with its status (none, begin, work,
 * end). Life cycle: open the device, begin the tool, its settings, one-shot
 * results or automatic detection with the callback until the stop, end. It
 * follows the conventions of the detection families (QsDxDetect.h): Begin
 * binds the tool to a device handle, End releases it, closing the device
 * releases it too; results and everything handed to its callback are lent
 * for the call.
 * Part of the public header QsDxSDK.h; compiles on its own as C and as C++.
 */
#ifndef QSDX_GRAINS_H
#define QSDX_GRAINS_H

#include "QsDxCore.h"

#ifdef __cplusplus
extern "C" {
#endif

/* ---- grain records ---- */

/** One grain of a pass (240 bytes); values as the grain-count plug-in gives them. */
typedef struct SQsLaserGrainsData
{
    int32_t nIndex;           /* 0: 0 for the first grain */
    float fTop;               /* 4: z of the grain's top (the sensor's distance), mm */
    float fCenterX;           /* 8: mm */
    float fCenterY;           /* 12: mm */
    float fPointCount;        /* 16 */
    uint8_t byReserved[28];   /* 20: not written */
    double dBox[8][3];        /* 48: the corners of the grain's box, x, y, z in mm */
} SQsLaserGrainsData;

/** Status of a grain or aggregate line. */
typedef enum EQsGrainLaserStatus
{
    QS_GRAIN_LASER_NONE = 0,
    QS_GRAIN_LASER_BEGIN = 1,
    QS_GRAIN_LASER_WORK = 2,
    QS_GRAIN_LASER_END = 3
} EQsGrainLaserStatus;

/** Points of a grain line (16 bytes). */
typedef struct SQsDetectGrainsLaserResult
{
    SQsDx3DPosition* pPoints; /* 0 */
    int32_t nCount;                  /* 8 */
    uint32_t nReserved12;            /* 12 */
} SQsDetectGrainsLaserResult;

/** Grains found (16 bytes). */
typedef struct SQsDetectGrainResult
{
    struct SQsLaserGrainsData* pGrains; /* 0 */
    int32_t nCount;                     /* 8 */
    uint32_t nReserved12;               /* 12 */
} SQsDetectGrainResult;

typedef int (*QsDxGrainResultCallBack)(SQsDetectGrainsLaserResult* pLaser, SQsDetectGrainsLaserResult* pProcessed,
                                       EQsGrainLaserStatus eStatus, SQsDetectGrainResult* pGrains, void* pUser);

/* ---- grain functions ---- */
/*
 * The grain tool watches the lines of a laser sensor. Points whose z (the
 * sensor's distance) is below the filter height are the material of a line;
 * a line whose mean z is below it can be used. More than 10 such lines in a
 * row begin a pass, more than 10 without end it; the material of the pass
 * (without the excluded lines at each end) is then counted. Every line
 * reaches the callback on the tool's worker: status 0 outside a pass, 1, 2,
 * and 3 with the grains on the line that ends the pass. Lines are dropped
 * (counted and logged) when the cache of 500 lines is full, while a count
 * runs and in the batch after an end line; a pass holds at most 1 GiB of
 * points. With the debug bit 2 of "GrainProfile.ini" in the current folder a
 * count that differs from the expected one is written to "./Incorrect".
 *
 * Checks: -60000 not initialised, -79995 null or unknown handle, -89995 the
 * tool is not begun (the run speed, valid count and excluded-line functions
 * look only for the tool).
 */

/** Creates the tool on a laser sensor's handle; -89996 for another device. */
QSDX_API int QsDx_BeginDetectGrains(void* handle);
/** Stops and releases the tool (safe without Stop). */
QSDX_API void QsDx_EndDetectGrains(void* handle);
/** One line now; it becomes the current result. */
QSDX_API int QsDx_DetectGrainLaser(void* handle);
/** Points of the current line; 0 without one. */
QSDX_API int QsDx_GetGrainLaserResultPointCount(void* handle);
/** Pixels of the current line: *count holds the capacity, gets the number held; -79989 without a line. */
QSDX_API int QsDx_GetGrainLaser2DResult(void* handle, SQsDx2DPosition* pixels, int* count);
/** Points of the current line, as above; -79993 for a null count. */
QSDX_API int QsDx_GetGrainLaser3DResult(void* handle, SQsDx3DPosition* points, int* count);
/** Images of the current line (free with QsDx_ReleaseImage); -79989 without a line or images. */
QSDX_API int QsDx_GetGrainImageResult(void* handle, SQsDxImageData** left, SQsDxImageData** right);
/** Filter height (mm of sensor distance); may change during detection, from the next line on. */
QSDX_API int QsDx_ConfigGrainsFilterHeight(void* handle, double height);
/** Conveyor speed (mm/s): direction 0 forward, any other reverse; -79971 while the sensor detects. */
QSDX_API int QsDx_ConfigGrainRunSpeed(void* handle, int direction, double speed);
/** Expected number of grains per pass. */
QSDX_API int QsDx_ConfigGrainValidCount(void* handle, int count);
/** Lines left out at each end of a pass; a count below 0 is 0. */
QSDX_API int QsDx_ConfigGrainExcludeLineCount(void* handle, int count);
/** Automatic detection with the flip word; -79978 for a null callback. */
QSDX_API int QsDx_StartAutoDetectGrains(void* handle, int flip, QsDxGrainResultCallBack callback, void* user);
/** Stops automatic detection; -79971 from inside the callback. */
QSDX_API int QsDx_StopAutoDetectGrains(void* handle);

#ifdef __cplusplus
}
#endif

#endif /* QSDX_GRAINS_H */
