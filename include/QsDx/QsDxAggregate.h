/*
 * QsDxSDK: the aggregate family.
 *
 * Heaps of aggregate while scanning: the aggregate tool (over an algorithm
 * plug-in) gathers the laser lines of a heap and reports each line with its
 * status; the aggregates of the last scan are asked for afterwards. Life
 * cycle: open the device, begin the tool, its settings, one-shot results or
 * automatic detection with the callback until the stop, then the aggregates,
 * end. It follows the conventions of the detection families (QsDxDetect.h):
 * Begin binds the tool to a device handle, End releases it, closing the
 * device releases it too; results and everything handed to its callback are
 * lent for the call.
 * Part of the public header QsDxSDK.h; compiles on its own as C and as C++.
 */
#ifndef QSDX_AGGREGATE_H
#define QSDX_AGGREGATE_H

#include "QsDxCore.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef enum EQsAggerateLaserStatus
{
    QS_AGGREGATE_LASER_NONE = 0,
    QS_AGGREGATE_LASER_BEGIN = 1,
    QS_AGGREGATE_LASER_WORK = 2,
    QS_AGGREGATE_LASER_END = 3
} EQsAggerateLaserStatus;

typedef void (*QsDxAggregateResultCallBack)(EQsAggerateLaserStatus eStatus, SQsDx3DPosition* pPoints,
                                            unsigned int nCount, void* pUser);


/* ---- aggregate records ---- */

/** One aggregate of the last calculation (344 bytes); values as the aggregate plug-in gives them. */
typedef struct SQsLaserAggregateData
{
    int32_t nIndex;         /* 0 */
    char szName[128];       /* 4: zero-terminated */
    char szLevel[128];      /* 132: zero-terminated */
    uint32_t nReserved260;  /* 260: not written */
    double dLength;         /* 264: mm (longer side) */
    double dWidth;          /* 272: mm (shorter side) */
    double dTop;            /* 280: z of the top: the sensor's distance to the highest point, mm */
    double dCenter[3];      /* 288: x, y, z, mm */
    float fVolume;          /* 312: mm^3 */
    float fArea;            /* 316: mm^2 */
    float fPointCount;      /* 320 */
    uint8_t byValid;        /* 324 */
    uint8_t byReserved[3];  /* 325 */
    int32_t nLevel;         /* 328: size level */
    int32_t nLastLine;      /* 332: last line of the aggregate, counted from the first line calculated */
    int32_t nFirstLine;     /* 336 */
    int32_t nReserved340;   /* 340 */
} SQsLaserAggregateData;

/** Means of the last calculation (272 bytes). */
typedef struct SQsLaserAggregateMeanInfo
{
    char szMeanText[128];   /* 0: the plug-in's first mean text, zero-terminated (127 bytes at most) */
    char szSecondText[128]; /* 128: its second mean text */
    float fMean[4];         /* 256: mean length, width, top (mm) and volume (mm^3) */
} SQsLaserAggregateMeanInfo;

/** One size level of the last calculation (24 bytes). */
typedef struct SQsLaserAggregateLevelData
{
    int32_t nLevel;        /* 0 */
    int32_t nCount;        /* 4: aggregates of the level */
    uint32_t nReserved8;   /* 8: never written */
    float fMinSize;        /* 12: mm */
    float fMaxSize;        /* 16: mm, 0 for the open top level */
    float fShare;          /* 20: share of the aggregates, 0 to 1 */
} SQsLaserAggregateLevelData;

/* ---- aggregate functions ---- */
/*
 * The aggregate tool watches the lines of a laser sensor. Points whose z (the
 * sensor's distance) is below the filter height belong to the material; a
 * line whose mean z is below the filter height is valid. More than 10 valid
 * lines in a row begin an object (status 1, then 2 per line), more than 10
 * invalid lines in a row end it (status 3): the lines of the object, without
 * the excluded lines at each end, are then calculated. Every valid line
 * reaches the callback on the tool's worker. Lines are dropped (and counted
 * and logged) when the tool's cache of 500 lines is full, while a
 * calculation runs and in the batch after an end line; an object holds at
 * most 1 GiB of points, later lines reach the callback only. In direct mode
 * every line goes to the algorithm: status 1 at the start, 2 per line, 3 at
 * the stop after the calculation.
 *
 * Checks: -60000 not initialised, -79995 null or unknown handle, -89995 the
 * tool is not begun. The query functions (result count to level information)
 * look only for the tool: -89995 without it; -89980 before the first
 * calculation finished or while one runs (they never wait); -79974 when the
 * last calculation found nothing; -79993 for a null record or image pointer.
 */

/** Creates the tool on a laser sensor's handle; -89996 for another device. */
QSDX_API int QsDx_BeginDetectAggregate(void* handle);
/** Stops and releases the tool (safe without Stop). */
QSDX_API void QsDx_EndDetectAggregates(void* handle);
/** Two base texts for the plug-in's mean texts (null is empty; 127 bytes at most each). */
QSDX_API int QsDx_SetAggregateBaseInfo(void* handle, const char* first, const char* second);
/** One line now; it becomes the current result (neither filtered nor offset). */
QSDX_API int QsDx_DetectAggregateLaser(void* handle);
/** Points of the current line; 0 without one. */
QSDX_API int QsDx_GetAggregateLaserResultPointCount(void* handle);
/** Pixels of the current line: *count holds the capacity, gets the number held; -79989 without a line. */
QSDX_API int QsDx_GetAggregateLaser2DResult(void* handle, SQsDx2DPosition* pixels, int* count);
/** Points of the current line, as above; -79993 for a null count. */
QSDX_API int QsDx_GetAggregateLaser3DResult(void* handle, SQsDx3DPosition* points, int* count);
/** Images of the current line (free with QsDx_ReleaseImage); -79989 without a line or images. */
QSDX_API int QsDx_GetAggregateImageResult(void* handle, SQsDxImageData** left, SQsDxImageData** right);
/** Filter height (mm of sensor distance); -79971 while the sensor detects. */
QSDX_API int QsDx_ConfigAggregatesFilterHeight(void* handle, double height);
/** Conveyor speed (mm/s): direction 0 forward, 1 reverse, others keep the speed; -79971 while detecting. */
QSDX_API int QsDx_ConfigAggregateRunSpeed(void* handle, int direction, double speed);
/** Expected number of aggregates (kept for the plug-in's profile). */
QSDX_API int QsDx_ConfigAggregateValidCount(void* handle, int count);
/** Lines left out at each end of an object; a count below 0 is 0. */
QSDX_API int QsDx_ConfigExcludeLineCount(void* handle, int count);
/** Direct mode on for a low byte of 1, off otherwise. */
QSDX_API int QsDx_SwitchAggragateDetect(void* handle, int flag);
/** Automatic detection with the flip word; -79978 for a null callback. The callback runs on the tool's worker. */
QSDX_API int QsDx_StartAutoDetectAggregates(void* handle, int flip, QsDxAggregateResultCallBack callback, void* user);
/** Stops automatic detection; -79971 from inside the callback. */
QSDX_API int QsDx_StopAutoDetectAggregates(void* handle);
/** 1 once a calculation has finished, until the next object begins; 0 otherwise (also for any failure). */
QSDX_API int QsDx_IsRedayAggregateDetect(void* handle);
/** The plug-in's result image, grey (QSDX_IMAGE_GRAY8) or the output format (free with QsDx_ReleaseImage). */
QSDX_API int QsDx_GetAggregateResultImage(void* handle, SQsDxImageData** image);
/** The aggregate at a position of the result view; the plug-in's status. */
QSDX_API int QsDx_GetAggregateInfoFromPosition(void* handle, int x, int y, SQsLaserAggregateData* info);
/** Number of aggregates; 0 when not ready or without result, -89995 without the tool. */
QSDX_API int QsDx_GetAggregateResultCount(void* handle);
/** The aggregate of an index; the plug-in's status. */
QSDX_API int QsDx_GetAggregateInfoFromIndex(void* handle, int index, SQsLaserAggregateData* info);
/** Saves the plug-in's image of an aggregate to path; the plug-in's status; -79993 for a null path. */
QSDX_API int QsDx_SaveAggregateImage(void* handle, int index, const char* path);
QSDX_API int QsDx_GetAggregateMeanInfo(void* handle, SQsLaserAggregateMeanInfo* info);
/** Bytes 8 to 11 of data stay as they were. */
QSDX_API int QsDx_GetAggregateLevelInfo(void* handle, int level, SQsLaserAggregateLevelData* data);
/** The plug-in's core object, or null without tool or algorithm. */
QSDX_API void* QsDx_QueryAggregateInterface(void* handle);

#ifdef __cplusplus
}
#endif

#endif /* QSDX_AGGREGATE_H */
