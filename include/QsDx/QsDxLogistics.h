/*
 * QsDxSDK: the logistics family.
 *
 * Parcels on a belt: the logistics tool of a laser sensor hands every line
 * with its scan offset to the caller's logistics callback, and every parcel
 * once, with its box, points and colour image, at the line that closes it.
 * Life cycle: open the sensor, begin the tool, its sensor settings and
 * calibrations, start automatic detection with the callback, stop, end. It
 * follows the conventions of the detection families (QsDxDetect.h): Begin
 * binds the tool to a device handle, End releases it, closing the device
 * releases it too; results and everything handed to its callback are lent
 * for the call.
 * Part of the public header QsDxSDK.h; compiles on its own as C and as C++.
 */
#ifndef QSDX_LOGISTICS_H
#define QSDX_LOGISTICS_H

#include "QsDxCore.h"

#ifdef __cplusplus
extern "C" {
#endif

/* ---- logistics family ------------------------------------------------------ */

#define QSDX_E_CALIBRATION_ABORTED (-79920) /* a conveyor-angle calibration was aborted or its run ended */

/* One decoded code of a parcel (312 bytes). */
typedef struct SQsLogisticsCodeInfo
{
    char szText[256];       /* 0: the code's text, zero-terminated (at most 255 characters) */
    uint8_t bHasImage;      /* 256: the code's own image is present */
    uint8_t byReserved[7];  /* 257 */
    SQsDxImageData image;   /* 264: grey image of the code (clip mode 0x2 / 0x4) */
    void* pSurface;         /* 304: internal, do not use */
} SQsLogisticsCodeInfo;

/*
 * One parcel as the sensor measured it (304 bytes), handed out at the line
 * that closes it (status 3). Lengths in millimetres; the corner and point x
 * carry the line's X offset.
 */
typedef struct SQsLogisticsObjInfo
{
    float fVolume;                        /* 0 */
    float fLength;                        /* 4 */
    float fWidth;                         /* 8 */
    float fHeight;                        /* 12 */
    SQsDx3DPoint corners[8];              /* 16: the box */
    SQsDx3DPoint* pPoints;                /* 208: the parcel's top points; null when none */
    uint32_t nPointCount;                 /* 216 */
    uint32_t nReserved220;                /* 220 */
    SQsLogisticsCodeInfo* pFirstCodes;    /* 224: codes of the first kind (detect data type 0x1) */
    int32_t nFirstCodeCount;              /* 232 */
    uint32_t nReserved236;                /* 236 */
    SQsLogisticsCodeInfo* pSecondCodes;   /* 240: codes of the second kind (detect data type 0x2) */
    int32_t nSecondCodeCount;             /* 248 */
    uint8_t bHasClipImage;                /* 252: clipImage is present (clip mode 0x1) */
    uint8_t byReserved253[3];             /* 253 */
    SQsDxImageData clipImage;             /* 256: the parcel cut out of the colour image */
    void* pClipSurface;                   /* 296: internal, do not use */
} SQsLogisticsObjInfo;

/* The sensor's logistics calibration (152 bytes). */
typedef struct SQsLogisticsCalibResult
{
    double dHead[2];          /* 0: set by the sensor */
    double dMatrix[4][4];     /* 16: calibration matrix, row-major */
    double dBasePlaneHeight;  /* 144 */
} SQsLogisticsCalibResult;

/* Run modes of the sensor's logistics function. */
typedef enum EQsLogisticsRunMode
{
    QS_LOGISTICS_RUN_BY_SIGNAL = 1, /* parcels begin and end on run signals (QsDx_LogisticsGenRunSignal) */
    QS_LOGISTICS_RUN_AUTO = 2       /* the sensor finds parcels itself */
} EQsLogisticsRunMode;

/* Clip modes (QsDx_EnableLogisticsOutputClipImageMode) and detect data types. */
#define QSDX_LOGISTICS_CLIP_PARCEL 0x1u       /* each parcel's clipped colour image */
#define QSDX_LOGISTICS_CLIP_FIRST_CODES 0x2u  /* an image per code of the first kind */
#define QSDX_LOGISTICS_CLIP_SECOND_CODES 0x4u /* an image per code of the second kind */
#define QSDX_LOGISTICS_DECODE_FIRST 0x1u
#define QSDX_LOGISTICS_DECODE_SECOND 0x2u

/** Work status of a logistics line (also the addition data's status). */
typedef enum EQsLogisticsResultStatus
{
    QS_LOGISTICS_OBJ_BEGIN = 1, /* an object begins */
    QS_LOGISTICS_OBJ_LINE = 2,  /* a line inside an object */
    QS_LOGISTICS_OBJ_END = 3    /* an object ends; object results come with it */
} EQsLogisticsResultStatus;

#define QSDX_LOGISTICS_HAS_POINTS 0x1u
#define QSDX_LOGISTICS_HAS_OBJECTS 0x2u
#define QSDX_LOGISTICS_HAS_COLOR 0x4u

/** One logistics line (88 bytes); fields not flagged are zero. */
typedef struct SQsLogisticsResultData
{
    uint32_t nFlags;                     /* 0: QSDX_LOGISTICS_HAS_... */
    uint32_t nReserved4;                 /* 4 */
    uint64_t nTimeStamp;                 /* 8: with HAS_POINTS */
    uint64_t nEncoderNumber;             /* 16: with HAS_POINTS */
    SQsDx3DPosition* pPoints;     /* 24 */
    int32_t nPointCount;                 /* 32 */
    uint32_t nReserved36;                /* 36 */
    double dXOffset;                     /* 40 */
    int32_t nObjectCount;                /* 48: with HAS_OBJECTS */
    uint32_t nReserved52;                /* 52 */
    struct SQsLogisticsObjInfo* pObjects; /* 56: with HAS_OBJECTS */
    uint8_t bResetOffset;                /* 64 */
    uint8_t byReserved65[7];             /* 65 */
    SQsDxImageData* pColorImage;  /* 72: with HAS_COLOR */
    uint32_t nColorTimeStamp;            /* 80: with HAS_COLOR */
    uint32_t nReserved84;                /* 84 */
} SQsLogisticsResultData;

typedef int (*QsDxLogisticsResultCallBack)(EQsLogisticsResultStatus eStatus, SQsLogisticsResultData* pData,
                                           void* pUser);


/*
 * Conventions. Every function but QsDx_GetLogisticsRectFromPoints answers
 * -60000 when the library is not initialised, -79995 for a null or unknown
 * handle, -89995 when no logistics tool was begun on it, -79993 for a null
 * out pointer; a setter answers 0 or the sensor's refusal (its own positive
 * code, or a link code) and keeps the stored value on refusal; a getter of a
 * sensor setting copies the value the tool holds (read at Begin, changed by
 * successful setters). A sensor reply of the wrong size leaves the value as
 * it was (Begin reads each setting once; -79929 is logged). Lengths in
 * millimetres, speed in millimetres per second.
 */

/**
 * Begins the logistics tool on a laser sensor with the logistics function;
 * reads the sensor's logistics settings and calibration, and loads the
 * segmentation and code-recognition plug-ins the sensor needs.
 * @return 0; common codes; -89996 the sensor has no logistics function, or needs a plug-in that is missing.
 */
QSDX_API int QsDx_BeginDetectLogistics(void* handle);
/** Releases the handle's logistics tool (stop automatic detection first). */
QSDX_API void QsDx_EndDetectLogistics(void* handle);

/** Range of the conveyor-angle search in degrees (default -20 to 20). @return 0; common codes. */
QSDX_API int QsDx_SetLogisticsCalibAngleRange(void* handle, double from, double to);
/** Step of the conveyor-angle search in degrees (default 0.2). @return 0; common codes. */
QSDX_API int QsDx_SetLogisticsCalibAngleStep(void* handle, double step);
/** The sensor's own logistics calibration: clear, start, read back. @return 0; common codes; the sensor's refusal. */
QSDX_API int QsDx_LogisticsCalibration(void* handle);
/**
 * Conveyor-angle calibration while a parcel passes: starts automatic
 * detection with the callback (which sees every line), blocks until a parcel
 * has closed and its angle was found, writes the corrected matrix to the
 * sensor and stops. Do not call it from a callback of the library.
 * @return 0; -79993 null callback (checked first); common codes; -79971 automatic detection runs;
 *         -79920 aborted (QsDx_LogisticsAbortCalibrationEx), the tool ended or the sensor stopped;
 *         -59998 the angle range or step cannot be searched; -1 no angle found.
 */
QSDX_API int QsDx_LogisticsCalibrationEx(void* handle, QsDxLogisticsResultCallBack callback, void* user);
/** Ends a running QsDx_LogisticsCalibrationEx from another thread. @return 0; common codes. */
QSDX_API int QsDx_LogisticsAbortCalibrationEx(void* handle);
/** Clears the sensor's logistics calibration. @return 0; common codes; the sensor's refusal. */
QSDX_API int QsDx_ClearLogisticsCalibration(void* handle);
/** Base plane height of the held calibration. @return 0; common codes; -79993 null pointer. */
QSDX_API int QsDx_GetLogisticsBasePlaneHeight(void* handle, double* height);
/** Whether the sensor is calibrated (asked of the sensor). @return 0; common codes; -79929. */
QSDX_API int QsDx_LogisticsIsCalibration(void* handle, unsigned char* calibrated);

QSDX_API int QsDx_SetLogisticsFilterHeight(void* handle, double height);
QSDX_API int QsDx_GetLogisticsFilterHeight(void* handle, double* height);
/** The scan offset of the next parcel's first line (applied at that line). @return 0; common codes. */
QSDX_API int QsDx_ResetLogisticsBeginOffsetValue(void* handle, double offset);
/** Automatic stop when a scan block grows longer than this. */
QSDX_API int QsDx_AutoStopForMaxScanBlockLen(void* handle, double length);
QSDX_API int QsDx_GetAutoStopForMaxScanBlockLen(void* handle, double* length);
/** Automatic offset reset once the accumulated X passes this length. */
QSDX_API int QsDx_AutoResetForXTotleLength(void* handle, double length);
QSDX_API int QsDx_GetAutoResetForXTotleLength(void* handle, double* length);
/** Automatic offset reset when one line advances more than this. */
QSDX_API int QsDx_AutoResetForObjectInterval(void* handle, double interval);
QSDX_API int QsDx_GetAutoResetForObjectInterval(void* handle, double* interval);
/** Automatic offset reset when no parcel closed for this many milliseconds. */
QSDX_API int QsDx_AutoResetForObjectTimeOut(void* handle, double ms);
QSDX_API int QsDx_GetAutoResetForObjectTimeOut(void* handle, double* ms);
QSDX_API int QsDx_SetLogisticsYDelta(void* handle, double offset);
QSDX_API int QsDx_GetLogisticsYDelta(void* handle, double* offset);
QSDX_API int QsDx_SetLogisticsObjMinPoint(void* handle, unsigned int count);
QSDX_API int QsDx_GetLogisticsObjMinPoint(void* handle, unsigned int* count);
QSDX_API int QsDx_SetLogisticsSplitObjDeltaHeight(void* handle, unsigned int height);
QSDX_API int QsDx_GetLogisticsSplitObjDeltaHeight(void* handle, unsigned int* height);
QSDX_API int QsDx_SetLogisticsScanDelay(void* handle, unsigned int delay);
QSDX_API int QsDx_GetLogisticsScanDelay(void* handle, unsigned int* delay);
QSDX_API int QsDx_SetLogisticsScanMaxLine(void* handle, unsigned int lines);
QSDX_API int QsDx_GetLogisticsScanMaxLine(void* handle, unsigned int* lines);
/** Conveyor speed (mm/s); the X advance per line is time-stamp step x speed x 1e-6. */
QSDX_API int QsDx_SetLogisticsSpeed(void* handle, double speed);
QSDX_API int QsDx_GetLogisticsSpeed(void* handle, double* speed);
/** An EQsLogisticsRunMode. */
QSDX_API int QsDx_SetLogisticsRunMode(void* handle, int mode);
QSDX_API int QsDx_GetLogisticsRunMode(void* handle, int* mode);

/**
 * Starts automatic detection: the callback runs on the device's process
 * worker once per line, with status 1 at a parcel's first line, 2 inside, 3
 * with the parcel records at its closing line (records lent for the call).
 * @return 0; common codes; -79978 null callback; -79971 already running; the start's status.
 */
QSDX_API int QsDx_StartLogisticsAutoDetect(void* handle, QsDxLogisticsResultCallBack callback, void* user);
/** Stops automatic detection and removes the callback (also when stopping fails). @return 0; common codes; -79971 called from the callback. */
QSDX_API int QsDx_StopLogisticsAutoDetect(void* handle);
/** A run signal (run mode 1 only) and an offset reset at the next parcel. @return 0; common codes; -80000 another run mode; the sensor's refusal. */
QSDX_API int QsDx_LogisticsGenRunSignal(void* handle, unsigned char signal);
/** Distance per encoder pulse (mm). */
QSDX_API int QsDx_SetLogisticsEncodeDistance(void* handle, float distance);
QSDX_API int QsDx_GetLogisticsEncodeDistance(void* handle, float* distance);
QSDX_API int QsDx_SetLogisticsPackageSyncType(void* handle, unsigned int type);
/** Asked of the sensor. @return 0; common codes; -79993 null pointer; -79929. */
QSDX_API int QsDx_GetLogisticsPackageSyncType(void* handle, unsigned int* type);

/**
 * The colour-image rectangle of parcel points (no initialisation check):
 * points moved by offset along x, through the inverse calibration and the
 * colour calibration. The status is written when status is not null.
 * @return the rectangle (left, right, top, bottom); all zero on failure, with status -79995 no device,
 *         -79980 no logistics tool, -79993 null points or count below 1, 0 on success.
 */
QSDX_API SQsDxROIRect QsDx_GetLogisticsRectFromPoints(void* handle, SQsDx3DPoint* points, int count, int* status,
                                                      double offset);
/** QSDX_LOGISTICS_CLIP_... bits. @return 0; common codes; -80000 the sensor has no colour camera. */
QSDX_API int QsDx_EnableLogisticsOutputClipImageMode(void* handle, unsigned int mode);
/** QSDX_LOGISTICS_DECODE_... bits: which codes are decoded on each parcel. @return 0; common codes. */
QSDX_API int QsDx_SetLogisticsDetectDataType(void* handle, unsigned int type);

/* ---- end logistics family ---------------------------------------------------- */

#ifdef __cplusplus
}
#endif

#endif /* QSDX_LOGISTICS_H */
