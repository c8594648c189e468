/*
 * QsDxSDK: calibration and sensor data.
 *
 * Calibration records, the calibration map and the sensor's product data.
 *
 * Life cycle: single calls on an open laser-sensor handle; calibration data
 * written is kept in the sensor's product data.
 * Part of the public header QsDxSDK.h; compiles on its own as C and as C++.
 */
#ifndef QSDX_CALIBRATION_H
#define QSDX_CALIBRATION_H

#include "QsDxCore.h"
#include "QsDxSensorRegisters.h" /* SQsFeatureData */

#ifdef __cplusplus
extern "C" {
#endif

/* ---- calibration and sensor data ---- */
/*
 * Calibration data of a laser sensor. Unless a function says otherwise, each
 * returns 0, -60000 (library not initialised), -79995 (null or unknown
 * handle), -89995 (the device is not a laser sensor), -59998 (a null array
 * or out pointer), or the status of the sensor operation.
 */
#define QSDX_E_BAD_CALIB_DATA (-79918) /* calibration values not finite, a singular matrix, or no plane fit */
#define QSDX_E_NO_MAP_DATA (-79919)    /* no calibration map (the sensor has none or it could not be read) */
#define QSDX_E_NO_MAP_DESC (-79921)    /* no map description was written */
#define QSDX_E_BAD_ROI (-79924)        /* ROI outside the image or against the device's rules */

/**
 * Writes a sparse (fitted) calibration map. cMode: 1 the C-mode map;
 * selector: non-zero the left sensor, 0 the right one; size in bytes.
 * @return 0; -89995 also when the sensor has no calibration store or does not
 *         support sparse maps (nothing is written then); the transfer's status.
 */
QSDX_API int QsDx_WriteSparseMapData(void* handle, unsigned char cMode, unsigned char selector,
                                     const unsigned char* data, unsigned int size);
/** Reads size bytes of a sparse map into buffer; codes as QsDx_WriteSparseMapData. */
QSDX_API int QsDx_ReadSparseMapData(void* handle, unsigned char cMode, unsigned char selector, unsigned char* buffer,
                                    unsigned int size);
/**
 * Stores the ROI offset angles of the left and right sensor (degrees) in the
 * sensor. @return 0; -1 without the sensor's parameter store; -59998 for an
 * angle that is not finite.
 */
QSDX_API int QsDx_SetROIOffsetAngle(void* handle, float left, float right);
/** The stored ROI offset angles in degrees (both 0 when none were stored). */
QSDX_API int QsDx_GetROIOffsetAngle(void* handle, float* left, float* right);
/**
 * Entries of the ROI trace table of a sensor with a swing motor: maximum
 * motor angle (degrees) x 10 + 1, one entry per 0.1 degree. @return 0; -1
 * without a swing motor.
 */
QSDX_API int QsDx_GetROITraceTableSize(void* handle, unsigned int* size);
/**
 * The ROI trace table: for the motor angles 0, 0.1, 0.2, ... degrees, the
 * column offsets (pixels) of the laser line in the left (first) and right
 * (second) image. length: the entries the two arrays hold.
 * @return 0; -1 without a swing motor or when length is below the table size.
 */
QSDX_API int QsDx_GetROITraceTable(void* handle, unsigned int* first, unsigned int* second, unsigned int length);
/**
 * Keeps the sensor's stereo calibration maps in the local file
 * "./MapData/<device id>_SMap.dat" (enable non-zero), stored in the sensor.
 * The file is written the first time the maps are read with the switch on
 * and used instead of the sensor from then on; it is never refreshed: after
 * a new calibration of the sensor delete the file (or switch this off).
 * A file that does not hold valid maps of the sensor's map size is ignored.
 */
QSDX_API int QsDx_EnableLocalMapDataLoad(void* handle, unsigned char enable);
/** The local-map switch; 0 and the code in *status (may be null) after a failure. */
QSDX_API unsigned char QsDx_IsEnableLocalMapDataLoad(void* handle, int* status);
/** Points in the left eye's frame (enable non-zero), stored in the sensor; the switch changes even when the store fails. */
QSDX_API int QsDx_EnableLeftEyeOrigin(void* handle, unsigned char enable);
/** The left-eye origin switch; 0 and the code in *status (may be null) after a failure. */
QSDX_API unsigned char QsDx_IsEnableLeftEyeOrigin(void* handle, int* status);
/** Stores the left eye's calibration data, 14 doubles, in the sensor; -1 without the sensor's parameter store. */
QSDX_API int QsDx_SaveLeftEyeCalibData(void* handle, double* data);
/** Reads the left eye's calibration data, 14 doubles. */
QSDX_API int QsDx_QueryLeftEyeCalibData(void* handle, double* data);
/**
 * Stores the 4 x 4 rigid transform (16 doubles, row after row, translation
 * in mm) from the left eye's frame to the stereo frame; the device's copy
 * changes only when the whole matrix was stored.
 */
QSDX_API int QsDx_SaveLeftEye2StereoMatrix(void* handle, double* matrix);
/** Stores the 4 x 4 transform from the stereo frame to the left eye's frame (as QsDx_SaveLeftEye2StereoMatrix). */
QSDX_API int QsDx_SaveStereo2LeftEyeMatrix(void* handle, double* matrix);
/** The left-eye-to-stereo transform (16 doubles; all 0 when the sensor holds none). */
QSDX_API int QsDx_QueryLeftEye2StereoMatrix(void* handle, double* matrix);
/** The stereo-to-left-eye transform (16 doubles; all 0 when the sensor holds none). */
QSDX_API int QsDx_QueryStereo2LeftEyeMatrix(void* handle, double* matrix);
/**
 * The laser filter table along y (two doubles, mm). @return 0; -79995 also
 * when the device is not a laser sensor; -80000 without a calibration store.
 */
QSDX_API int QsDx_SetLaserFilterYData(void* handle, double* table);
/** Reads the laser filter table along y (two doubles, mm); codes as QsDx_SetLaserFilterYData. */
QSDX_API int QsDx_GetLaserFilterYData(void* handle, double* table);
/** The laser filter table along z (two doubles, mm); codes as QsDx_SetLaserFilterYData. */
QSDX_API int QsDx_SetLaserFilterZData(void* handle, double* table);
/** Reads the laser filter table along z (two doubles, mm); codes as QsDx_SetLaserFilterYData. */
QSDX_API int QsDx_GetLaserFilterZData(void* handle, double* table);
/** Writes the sensor colour map, 4096 bytes; -79995 also when the device is not a laser sensor. */
QSDX_API int QsDx_SetSensorColorMapData(void* handle, unsigned char* data);
/** Reads the sensor colour map into 4096 bytes; -79995 also when the device is not a laser sensor. */
QSDX_API int QsDx_GetSensorColorMapData(void* handle, unsigned char* data);

/** Lens types of the image sensors; the sensor defines what each one means. */
typedef enum EQsSensorLenType
{
    QS_SENSOR_LEN_TYPE_0 = 0,
    QS_SENSOR_LEN_TYPE_1 = 1,
    QS_SENSOR_LEN_TYPE_2 = 2
} EQsSensorLenType;

/** Which image sensors of a laser sensor are colour sensors. */
typedef enum EQsLRSensorType
{
    QSDX_LR_SENSOR_GRAY = 0,      /* both sensors monochrome */
    QSDX_LR_SENSOR_COLOR_LEFT = 1 /* a colour (mosaic) sensor on the left */
} EQsLRSensorType;

/**
 * Writes the lens type of the image sensors into the sensor.
 * @return 0; -80000 when the handle is not an open laser sensor (null,
 *         unknown, or the library not initialised) or it has no image-sensor
 *         service; else the sensor's status for the write.
 */
QSDX_API int QsDx_SetSensorLenType(void* handle, EQsSensorLenType type);
/**
 * The lens type the sensor holds; QS_SENSOR_LEN_TYPE_0 and the code in
 * *status (may be null) after a failure; codes as QsDx_SetSensorLenType.
 */
QSDX_API EQsSensorLenType QsDx_GetSensorLenType(void* handle, int* status);
/**
 * Whether the sensor's boot loader supports the calibration tool (bit 0 of
 * its capability word). false also when the word cannot be read, the library
 * is not initialised, or the handle is not an open laser sensor.
 */
QSDX_API bool QsDx_HasCalibToolCap(void* handle);
/**
 * Keeps the unprocessed sensor data of each frame as well (enable non-zero),
 * a host switch of the device object. @return 0; -89995 when the device is
 * not a laser sensor.
 */
QSDX_API int QsDx_EnableSaveOriData(void* handle, unsigned char enable);
/** The switch of QsDx_EnableSaveOriData; false and the code in *status (may be null) after a failure. */
QSDX_API bool QsDx_IsEnableSaveOriData(void* handle, int* status);
/**
 * The laser contrast ratio as the sensor measures it: two unsigned 32-bit
 * words into ratio (ratio[0], ratio[1]; no unit).
 * @return 0; -79995 also when the device is not a laser sensor; -59998 for
 *         a null ratio; the sensor's status for the read.
 */
QSDX_API int QsDx_GetLaserContrastRatio(void* handle, unsigned int* ratio);
/**
 * The pixel formats the library decodes the left and right sensor images
 * with (a host setting, nothing is sent). @return 0; -79995 also when the
 * device is not a laser sensor.
 */
QSDX_API int QsDx_SetLRSensorImageType(void* handle, EQsDxImageType left, EQsDxImageType right);
/**
 * Writes which image sensors are colour sensors; the image formats of later
 * images follow it. @return 0; -79995 also when the device is not a laser
 * sensor; the sensor's status for the write.
 */
QSDX_API int QsDx_SetLRSensorType(void* handle, EQsLRSensorType type);
/**
 * The sensor type the sensor holds; QSDX_LR_SENSOR_GRAY and the code in
 * *status (may be null) after a failure: -79995 for a null handle (even
 * before QsDx_Init), -60000, -79995 when the device is not a laser sensor,
 * or the sensor's status.
 */
QSDX_API EQsLRSensorType QsDx_GetLRSensorType(void* handle, int* status);
/**
 * Whether the sensor holds a camera-feature record (found at open): 1 or 0;
 * 0 and the code in *status (may be null) after a failure, -79995 also when
 * the device is not a laser sensor.
 */
QSDX_API unsigned char QsDx_IsSupportCamFeatureData(void* handle, int* status);
/**
 * Writes the camera-feature record (flags, pupil distance in mm) into the
 * sensor; with flag 0x10 (short exposure) the exposure goes to manual, 100 microseconds,
 * and both gains to 1. @return 0; -79995 also when the device is not a laser
 * sensor; the sensor's status for the write (the device's copy is kept then).
 */
QSDX_API int QsDx_SetCamFeatureData(void* handle, SQsFeatureData data);
/**
 * The camera-feature record read at open or written since.
 * @return 0; -79995 also when the device is not a laser sensor; -59998 for a
 *         null data.
 */
QSDX_API int QsDx_GetCamFeatureData(void* handle, SQsFeatureData* data);

/* ---- end calibration and sensor data ---- */

#ifdef __cplusplus
}
#endif

#endif /* QSDX_CALIBRATION_H */
