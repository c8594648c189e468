/*
 * QsDxSDK: several sensors at once.
 *
 * The multi-device laser tool and the multi-device data that fuse the lines
 * of two to four sensors into one profile. Each device of a set needs its
 * multi-device data written first.
 *
 * Life cycle: write each sensor's multi-device data (index, matrix, Y band:
 * QsDx_WriteMultiDevData, QsDx_WriteMultiDevOrder) once, open every sensor,
 * QsDx_BeginMultiDeviceDetectLaser over their handles, its settings,
 * QsDx_MulDevDetectLaser or QsDx_StartMulDeviceAutoDetect to
 * QsDx_StopMulDeviceAutoDetect, then QsDx_EndMultiDeviceDetectLaser before
 * closing the sensors.
 * Part of the public header QsDxSDK.h; compiles on its own as C and as C++.
 */
#ifndef QSDX_MULTI_DEVICE_H
#define QSDX_MULTI_DEVICE_H

#include "QsDxCore.h"

#ifdef __cplusplus
extern "C" {
#endif

/* ---- several sensors at once (multi-device laser tool and multi-device data) ---- */

#define QSDX_E_VALUE_REFUSED (-79945)    /* a negative run speed */
#define QSDX_E_NULL_DATA (-79931)        /* null out pointer of a multi-device getter */
#define QSDX_E_LASER_THRESHOLD (-79960)  /* laser threshold above 255 */
#define QSDX_E_NO_REFERENCE_LINE (-79986) /* no reference laser line found */
#define QSDX_E_NULL_OUT_RECORD (-79979)  /* null output record of a re-fusion */
#define QSDX_E_NULL_TOOL (-79980)        /* null or unknown multi-device tool */

/* Work statuses of a multi-device detection. */
typedef enum EQsMulDevWorkStatus
{
    QSDX_MULDEV_STATUS_SCAN_END = 1 /* the one-after-another scan of the set has ended */
} EQsMulDevWorkStatus;

/* Multi-device status callback. */
typedef void (*QsDxMulDevStatusCallBack)(EQsMulDevWorkStatus status, void* user);

/*
 * One sensor's fusion data for a re-fusion, in the order of the device array
 * given with it (120 bytes, host byte order). Lengths in millimetres.
 */
typedef struct SQsDxDeviceFusionData
{
    uint8_t arrReserved[8];  /* 0: not read by the library */
    double dMatrix[3][4];    /* 8: to master coordinates, row-major: x' = m[0][0]x + m[0][1]y + m[0][2]z + m[0][3] */
    double dYMin;            /* 104: the sensor's valid Y band in the master frame */
    double dYMax;            /* 112 */
} SQsDxDeviceFusionData;

/* The re-fused lines of a multi-device scan (16 bytes); owned by the tool until released. */
typedef struct SQsLaserLineCacheData
{
    int32_t nLineCount;          /* 0 */
    int32_t eDataType;           /* 4: EQsResultDataType of every line */
    SQsLaserLineData* pLines;    /* 8: nLineCount lines */
} SQsLaserLineCacheData;

/*
 * The multi-device laser tool. Several sensors scan one object together;
 * their profiles are fused into one line in the coordinates of the master.
 * The master is the sensor whose multi-device calibration index is 0 (read
 * from each sensor's product data, see QsDx_WriteMultiDevData), not the
 * first handle given. Every sensor of the set carries its index, its 3 x 4
 * matrix into the master frame, its valid Y band and its order; a sensor
 * without that data, a colour camera or a slave with a singular matrix is
 * left out of the set (and logged). Frames of one trigger are paired by
 * frame index; a pair whose time stamps lie more than three frame periods
 * apart is logged (a sensor's counter is offset). Each sensor's frame list
 * holds at most 1000 frames: while one sensor is silent the others' oldest
 * frames are dropped (counted and logged), and pairing goes on when it
 * returns. A sensor that drops out reports offline (status 4) through its
 * own status callback; the fused output pauses until it returns or the
 * detection is stopped, and stop and close return.
 *
 * Tool handle: QsDx_BeginMultiDeviceDetectLaser returns the tool with one
 * reference that belongs to the caller; QsDx_EndMultiDeviceDetectLaser
 * releases it. Every other function takes it. Unless stated, a function
 * returns -60000 without the SDK, -79980 for a null or unknown tool, else the
 * tool's status. Results and status changes arrive on library workers; stop
 * automatic detection before ending the tool.
 */

/** The tool over count device handles, or null; *status (when given): 0, -60000, or -89996 when it cannot be made. */
QSDX_API void* QsDx_BeginMultiDeviceDetectLaser(void** handles, int count, int* status);
/** Releases the tool and clears *tool; 0, or -1 for a null pointer. */
QSDX_API int QsDx_EndMultiDeviceDetectLaser(void** tool);
/** 1 when the handle's device is the set's master; 0 otherwise and on any failure. */
QSDX_API int QsDx_IsMasterDev(void* tool, void* handle);
/**
 * Fits the master's reference laser line on a standard of known dimension
 * value (mm) from the points inside the two ROI lists (count rectangles each)
 * and stores it in the master; -79993 for a null list with a count above 0,
 * -79986 when no line is found.
 */
QSDX_API int QsDx_SetMulDevLaserStandard(void* tool, const SQsDxROIRect* first, int firstCount,
                                         const SQsDxROIRect* second, int secondCount, double value);
QSDX_API int QsDx_ClearMulDevLaserStandard(void* tool);
/** The master's laser threshold, 0..255 (-79960 above). */
QSDX_API int QsDx_SetMulDevLaserThres(void* tool, unsigned int threshold);
/** Keeps the points whose z (mm) lies below height. */
QSDX_API int QsDx_ConfigMulDevLaserLineFilterHeight(void* tool, double height);
/** Fake-point limit of the reference line (mm). */
QSDX_API int QsDx_ConfigMulDevLaserLineMaxDeviation(void* tool, double deviation);
/** The same as QsDx_ConfigMulDevLaserLineMaxDeviation (the name of earlier releases). */
QSDX_API int QsDx_ConfigMulDevLaserMaxDeviation(void* tool, double deviation);
/** The scan offset (mm) at which the next scan starts. */
QSDX_API int QsDx_ConfigMulDevLaserBeginOffsetValue(void* tool, double offset);
/** How the scan offset is found: 1 time x run speed, 2 encoder, 3 fixed step. */
QSDX_API int QsDx_SetMulDevPointCloudProcMode(void* tool, unsigned int mode);
/** The scan distance per frame in mode 3 (mm). */
QSDX_API int QsDx_SetMulDevFixedStep(void* tool, double step);
/** Run direction (0 forward, 1 reverse), then run speed (mm/s; -79945 when negative; the direction is set anyway). */
QSDX_API int QsDx_ConfigMulDevLaserObjRunSpeedValue(void* tool, unsigned int direction, double speed);
/** Encoder roller radius (mm). */
QSDX_API int QsDx_ConfigMulDevLaserRollerRadius(void* tool, double radius);
/** -79993 for a null pointer. */
QSDX_API int QsDx_GetMulDevLaserRollerRadius(void* tool, double* radius);
/** Encoder pulses per turn; 0. */
QSDX_API int QsDx_SetMulDevLaserEncoderResolution(void* tool, unsigned int resolution);
QSDX_API int QsDx_GetMulDevLaserEncoderResolution(void* tool, int* resolution);
/** One fused line now (every sensor's single shot); the tool's current result. */
QSDX_API int QsDx_MulDevDetectLaser(void* tool);
/** Trigger work mode: 0 master free run, slaves external; 1 all external; 2 high-frequency falling edge; 0. */
QSDX_API int QsDx_SwitchMulDevExternTrigger(void* tool, unsigned int mode);
/** Whether slave points are moved into the master frame by their matrix (default on); 0. */
QSDX_API int QsDx_EnableMulDevCalcMatrix(void* tool, unsigned int on);
/** Every sensor's points output as they are, without overlap treatment; 0. */
QSDX_API int QsDx_EnableMulDevUseAllPoint(void* tool, unsigned int on);
/** Overlap of neighbouring profiles: 0 cut in sequence, 1 the side with more points, 2 merged point by point; 0. */
QSDX_API int QsDx_SetMulDevOverlayProcessType(void* tool, unsigned int type);
QSDX_API int QsDx_GetMulDevOverlayProcessType(void* tool, int* type);
/** The range of a device parameter (1 frame rate, frames/s) that every sensor accepts; 0; -79993 for null. */
QSDX_API int QsDx_QueryMulDevParamRange(void* tool, unsigned int type, unsigned int* minimum, unsigned int* maximum);
/** Reads every sensor's matrix and Y band again; 0. */
QSDX_API int QsDx_UpdateMulDevCalibration(void* tool);
/**
 * Copies the current fused line: *count holds the capacity on entry and the
 * line's point count on return (coordinates in mm). 0; -1 without a result;
 * -79993 for a null count.
 */
QSDX_API int QsDx_GetMulDevLaser2DResult(void* tool, SQsDx2DPosition* buffer, int* count);
QSDX_API int QsDx_GetMulDevLaser3DResult(void* tool, SQsDx3DPosition* buffer, int* count);
/** Automatic detection, every fused line to callback (positions); the status of the start. */
QSDX_API int QsDx_StartMulDeviceAutoDetect(void* tool, QsDxLaserResultCallBack callback, void* user);
/** The same with lines of dataType; -79978 null callback, -79971 already running, -89995 no surface pool. */
QSDX_API int QsDx_StartMulDeviceAutoDetectEx(void* tool, int dataType, QsDxLaserLineCallBack callback, void* user);
/** Stops automatic detection; -79971 when called from inside a result callback (nothing is stopped then). */
QSDX_API int QsDx_StopMulDeviceAutoDetect(void* tool);
/** Multi-device type: 0 all sensors at once, frames paired; 1 static sets. -79931 for a null pointer. */
QSDX_API int QsDx_SetMulDevType(void* tool, unsigned int type);
QSDX_API int QsDx_GetMulDevType(void* tool, int* type);
/** Static scan mode: 0 one sensor after another, 1 all at once. -79931 for a null pointer. */
QSDX_API int QsDx_SetMulStaticDevScanMode(void* tool, unsigned int mode);
QSDX_API int QsDx_GetMulStaticDevScanMode(void* tool, int* mode);
/** Work-status callback (null removes it); 0; -79995 for a null or unknown tool. */
QSDX_API int QsDx_SetMulDevStatusNotify(void* tool, QsDxMulDevStatusCallBack callback, void* user);
/** 1 when every sensor supports it; *status (when given) 0, -60000 or -79980. */
QSDX_API int QsDx_IsMulDevSupportHighFrequenceFallingEdge(void* tool, int* status);
/** Keeps every fused line for re-fusion (off drops them). */
QSDX_API int QsDx_EnableMulDevPointCloudCache(void* tool, unsigned int on);
QSDX_API int QsDx_IsEnableMulDevPointCloudCache(void* tool, int* status);
/**
 * Fuses the cached lines again with fusion[k] for the device of handles[k]
 * (a handle that does not resolve matches nothing). The lines belong to the
 * tool until QsDx_ReleaseMulDevReFusionPointCloud; their points stay valid
 * while the lines are cached. -79979 null out, -79989 cache off or empty.
 */
QSDX_API int QsDx_RedoMulDevPointCloudFusion(void* tool, unsigned int count, void** handles,
                                            SQsDxDeviceFusionData* fusion, SQsLaserLineCacheData* out);
/** Frees the lines of a re-fusion (a null record is ignored); 0; no SDK check. */
QSDX_API int QsDx_ReleaseMulDevReFusionPointCloud(void* tool, SQsLaserLineCacheData* data);

/*
 * Multi-device data in the sensor's product data (no SDK or handle checks of
 * their own; -80000 when the handle's device cannot be reached). matrix is
 * 4 x 4 doubles, row-major, of which the top 3 rows (into the master frame,
 * mm) are stored; yRange is {minimum, maximum} in mm.
 */
/** Stores index (0 = master), matrix and Y band; the device's status. */
QSDX_API int QsDx_WriteMultiDevData(void* handle, unsigned int index, const double* matrix, const double* yRange);
/** *index -1 when the sensor holds none; 0 whatever the reads report (-79993 for a null pointer). */
QSDX_API int QsDx_ReadMultiDevData(void* handle, int* index, double* matrix, double* yRange);
/** The sensor's place in the fused profile's order; the device's status. */
QSDX_API int QsDx_WriteMultiDevOrder(void* handle, int order);
/** order (may be null) untouched when none is stored; 0. */
QSDX_API int QsDx_ReadMultiDevOrder(void* handle, int* order);

/* Shortcuts to the handle's laser-line tool: -60000, -79995, -89995 without the tool, else its status. */
QSDX_API int QsDx_SetLocalLaserMode(void* handle, int mode);
QSDX_API int QsDx_EnableLocalDetect(void* handle, unsigned char enable);
QSDX_API int QsDx_SetCacheSize(void* handle, unsigned int size);
/** Drops the points whose y (mm) lies within [lower, upper]. */
QSDX_API int QsDx_SetLaserFilterExceptYRange(void* handle, double lower, double upper);
/** Saves the tool's current result to path; nothing happens without the SDK, handle or tool. */
QSDX_API void QsDx_SaveLaserResult(void* handle, const char* path);
/** Debug save of the laser-line tool's current result into path; 0 whatever the save reports, -79989 without one. */
QSDX_API int QsDx_SaveLaserFile(void* handle, const char* path);
/**
 * The largest radius deviation of the handle's circle tool (detect type 12),
 * in pixels: every set of the tool's list takes it (QsDxShapes.h). -60000
 * without the SDK, -79995 for a null handle, -79980 without a circle tool.
 */
QSDX_API int QsDx_SetCircleMaxRDeviation(void* handle, int deviation);
/**
 * The inverse calibration matrix of the handle's logistics tool (detect type
 * 22), 4 x 4 doubles row-major into matrix[16], translations in mm. This
 * library makes no logistics tool: -60000 without the SDK, -79995 for a null
 * handle, else -89995 (no tool begun); the matrix is not written.
 */
QSDX_API int QsDx_QueryLogisticsInverseRT(void* handle, double* matrix);
/**
 * The inverse of the sensor's calibration matrix (the transform from the
 * calibrated frame back to the sensor's own), 4 x 4 doubles row-major into
 * matrix[16], translations in mm. When the sensor's matrix cannot be read or
 * has no inverse, the identity is written.
 * @return 0; -60000; -79995 null handle, a device that is not a laser sensor
 *         or one without calibration; -79993 null matrix.
 */
QSDX_API int QsDx_QueryInverseRT(void* handle, double* matrix);
/** The sensor's reference 3D point (mm); -80000 when the device is not a laser sensor; -79993 for null. */
QSDX_API int QsDx_Read3DRef(void* handle, SQsDx3DPoint* point);
QSDX_API int QsDx_Write3DRef(void* handle, const SQsDx3DPoint* point);

/* ---- end several sensors at once ---- */

#ifdef __cplusplus
}
#endif

#endif /* QSDX_MULTI_DEVICE_H */
