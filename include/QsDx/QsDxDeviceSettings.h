/*
 * QsDxSDK: device settings and laser-line tool settings.
 *
 * Exposure, gain, ROI, frame rate and the other settings of a sensor, and the
 * settings of a handle's laser-line tool (mode, speed, steps, filters).
 *
 * Life cycle: on an open handle, each setter writes the sensor at once and
 * each getter reads it back; save and restore a whole set with the
 * user-profile or configuration families. The laser-line tool settings need
 * QsDx_BeginDetectLaser first and are kept in the sensor from one program to
 * the next; automatic detection runs from QsDx_StartAutoDetect to
 * QsDx_StopAutoDetect.
 * Part of the public header QsDxSDK.h; compiles on its own as C and as C++.
 */
#ifndef QSDX_DEVICE_SETTINGS_H
#define QSDX_DEVICE_SETTINGS_H

#include "QsDxCore.h"

#ifdef __cplusplus
extern "C" {
#endif

/* ---- configuration, maintenance and diagnostics ---------------------------- */

/* ---- device settings and laser-line tool settings ------------------------ */

/*
 * Conventions of the settings functions. Status functions return 0 or a
 * negative code: -60000 not initialised, then -79995 null or unknown handle,
 * then the function's own checks. Value getters return the value and write
 * the status into the trailing status pointer last, when it is not null; on
 * a failure they return their default (0 unless stated). An on/off argument
 * passes only its low byte. Every function is thread-safe and runs on the
 * caller's thread; the device serialises its command channel. None of them
 * may be called for a handle that another thread is closing.
 */

/** Exposure modes; a laser sensor keeps only the value. */
typedef enum EQsDxExposeMode
{
    keExposeMode_Manual = 0,
    keExposeMode_Auto = 1,
    keExposeMode_Force32 = 0x7FFFFFFF /* passed on as a 32-bit value */
} EQsDxExposeMode;

/** The tracking-scan settings of a laser sensor (64 bytes, frozen layout). */
typedef struct SQsTrackingScanPara
{
    uint8_t bIsEnableCalibROI;          /* 0: must be 0 */
    uint8_t byReserved[3];              /* 1 */
    int32_t eExposeMode;                /* 4: EQsDxExposeMode */
    uint32_t nExposeTime;               /* 8 */
    uint16_t nLeftCameraGain;           /* 12 */
    uint16_t nRightCameraGain;          /* 14 */
    uint16_t nDynamicScanAngle;         /* 16: swing-motor stop angle */
    uint16_t nFltrRgnTh;                /* 18 */
    SQsDxROIRect sLeftROI;              /* 20: 64 x 256 */
    SQsDxROIRect sRightROI;             /* 36: 64 x 256 */
    uint32_t nFrameRate;                /* 52: at least 1000 */
    uint32_t nOutputFrameRate;          /* 56: at most nFrameRate */
    uint8_t bIsSwingEnable;             /* 60 */
    uint8_t bIsRGBEnable;               /* 61 */
    uint8_t bIsStrobeEnable;            /* 62 */
    uint8_t bIsAntiReflectGainEnable;   /* 63 */
} SQsTrackingScanPara;

/** Detection environments of QsDx_ConfigDetectEnvLevel. */
typedef enum EQsEnvType
{
    keEnvType_0 = 0,
    keEnvType_1 = 1,
    keEnvType_Force32 = 0x7FFFFFFF /* any 32-bit value may be passed (and is refused) */
} EQsEnvType;

/** An environment and its level (8 bytes). */
typedef struct SQsEnvLevel
{
    int32_t eEnvType; /* 0: EQsEnvType, -1 when never set */
    uint32_t nLevel;  /* 4: 0 to 4 */
} SQsEnvLevel;

/** A range of integers, minimum then maximum (8 bytes). */
typedef struct SQsDxRange
{
    int32_t nMin; /* 0 */
    int32_t nMax; /* 4 */
} SQsDxRange;

/* Detect ROI, exposure, gain and frame rate. A binocular device (kind 1) is
 * served by its plug-in, whose codes pass through; it sets without read-back. */

/**
 * Aligns a ROI pair in place to the device's rules (resolution, minimum width).
 * @param[inout] left, right  the pair; must not be null.
 * @param[in]    format       flag handed to the formatting (low byte).
 * @return 0; -60000; -79995; -59998 null ROI.
 */
QSDX_API int QsDx_FormatDetectROI(void* handle, SQsDxROIRect* left, SQsDxROIRect* right, int format);

/**
 * Sets the detect ROI pair; a laser sensor reads it back and, when it applied
 * something else, is set once more (that status is returned).
 * @return 0; -60000; -79995; -59998 null ROI; -80000 device kind not served;
 *         -79971 automatic detection runs; -79924 pair outside the sensor; the device's code.
 */
QSDX_API int QsDx_ConfigDetectROI(void* handle, const SQsDxROIRect* left, const SQsDxROIRect* right);

/**
 * Reads the detect ROI pair.
 * @return 0; -60000; -79995; -59998 null out; -80000 device kind not served; the read's code.
 */
QSDX_API int QsDx_GetConfigDetectROI(void* handle, SQsDxROIRect* left, SQsDxROIRect* right);

/** Formats the pair in place (flag 0) and sets it without read-back; codes as QsDx_ConfigDetectROI. */
QSDX_API int QsDx_ConfigDetectROIWithFormat(void* handle, SQsDxROIRect* left, SQsDxROIRect* right);

/**
 * The distances the detect ROI pair covers, from the reprojection matrix and
 * the fixed disparity: first the near one, then the far one (the unit of the
 * matrix, mm for a laser sensor).
 * @return 0; -60000; -79995 null handle or not a camera; -59998 null out or a matrix
 *         without baseline; the device's read code.
 */
QSDX_API int QsDx_CalcWorkRangeFromROI(void* handle, double* first, double* second);

/**
 * Chooses and sets the detect ROI pair that sees the distances far - depth to
 * far (the unit of the reprojection matrix). The rows come from top and
 * bottom when both are given, else from the pair in force. A sensor whose
 * swing motor is switched on takes the columns that the motor's current angle
 * crosses (from the sensor's ROI trace table) and the width of the distance
 * range's disparity band. A sensor whose swing motor is fitted but switched off
 * learns the columns from one measurement over the full frame with the
 * laser-line tool (one is made for the call when none is begun); a failing
 * measurement leaves the ROI pair and the calibrated-ROI switch as they were.
 * Stop automatic detection first.
 * @return 0; -60000; -79995 null handle or not a camera; -59998 a range that is not
 *         0 < far - depth < far; -80000 not a laser device, or a sensor without
 *         the ROI trace table of its swing motor; -89995 no laser-line tool;
 *         -79989 the measurement found no laser point; the motor's or the
 *         device's code.
 */
QSDX_API int QsDx_AutoConfigDetectROI(void* handle, int* top, int* bottom, double far, double depth);

/**
 * Sets the exposure; a laser sensor with a strobe copies the value into the strobe time.
 * @return 0; -60000; -79995; -80000 device kind not served; the device's code.
 */
QSDX_API int QsDx_ConfigEyeExpose(void* handle, EQsDxExposeMode mode, unsigned int value);

/** Reads the exposure into *mode and *value; codes as QsDx_ConfigEyeExpose. */
QSDX_API int QsDx_GetConfigEyeExpose(void* handle, EQsDxExposeMode* mode, unsigned int* value);

/** Side-capture exposure of a laser sensor: 0; -60000; -79995; -89995 not a laser sensor; the device's code. */
QSDX_API int QsDx_ConfigSideCaptureExpose(void* handle, EQsDxExposeMode mode, unsigned int value);

/** Reads the side-capture exposure; codes as QsDx_ConfigSideCaptureExpose. */
QSDX_API int QsDx_GetSideCaptureExpose(void* handle, EQsDxExposeMode* mode, unsigned int* value);

/** Whether the sensor has side capture; status -60000, -79995 (also: not a laser sensor) or the device's. */
QSDX_API unsigned char QsDx_IsSupportSideCapture(void* handle, int* status);

/**
 * Gain of image sensor 1 (left) or 2 (right); the low 16 bits of gain are used.
 * @return 0; -60000; -79995; -80000 another sensor or device kind; the device's code.
 */
QSDX_API int QsDx_SetCameraGain(void* handle, int camera, int gain);

/** Reads a sensor's gain: 0; -79931 null gain (tested first); -60000; -79995; -80000; the device's code. */
QSDX_API int QsDx_GetCameraGain(void* handle, int camera, unsigned short* gain);

/** Frame rate (low 16 bits used): 0; -60000; -79995; -80000 device kind not served; the device's code. */
QSDX_API int QsDx_SetFrameRate(void* handle, int rate);

/** The frame rate set last: 0; -60000; -79995; -79993 null out. */
QSDX_API int QsDx_GetFrameRate(void* handle, int* rate);

/** The measured frame rate (low 16 bits); -1 on failure; status -60000, -79995 or the device's. */
QSDX_API int QsDx_QueryRunningFPS(void* handle, int* status);

/*
 * Strobe laser, PWM, external light and channel 3 of a laser sensor. Each
 * resolves the sensor (-79995 when the handle is not one) and its strobe
 * service (-80000 when it has none); the service's status is returned or
 * reported. Getters return 0 on failure.
 */
QSDX_API unsigned char QsDx_IsSupportStrobe(void* handle, int* status);
QSDX_API int QsDx_EnableStrobe(void* handle, int on);
QSDX_API unsigned char QsDx_IsEnableStrobe(void* handle, int* status);
QSDX_API int QsDx_TurnOnStrobeLaser(void* handle, int on);
QSDX_API unsigned char QsDx_IsTurnOnStrobeLaser(void* handle, int* status);
QSDX_API int QsDx_SetStrobeTime(void* handle, unsigned int time);
QSDX_API unsigned int QsDx_GetStrobeTime(void* handle, int* status);
QSDX_API int QsDx_SetStrobeTimeOffset(void* handle, int offset);
QSDX_API int QsDx_GetStrobeTimeOffset(void* handle, int* status);
/** Not offered: -80000 after the checks for every open laser sensor. */
QSDX_API int QsDx_SetStrobeTimeRatio(void* handle, float ratio);
/** The duty ratio in percent (exposure x frame rate / 10000, at most 100). */
QSDX_API float QsDx_GetStrobeTimeRatio(void* handle, int* status);
QSDX_API unsigned char QsDx_IsSupportPwmControl(void* handle, int* status);
QSDX_API int QsDx_SetPwmFreq(void* handle, unsigned int freq);
QSDX_API unsigned int QsDx_GetPwmFreq(void* handle, int* status);
QSDX_API int QsDx_SetPwmRatio(void* handle, unsigned int ratio);
QSDX_API unsigned int QsDx_GetPwmRatio(void* handle, int* status);
QSDX_API unsigned char QsDx_IsSupportExtLight(void* handle, int* status);
QSDX_API int QsDx_TurnOnExtLight(void* handle, int on);
QSDX_API unsigned char QsDx_IsTurnOnExtLight(void* handle, int* status);
QSDX_API int QsDx_EnableAutoControlExtLight(void* handle, int on);
QSDX_API unsigned char QsDx_IsEnableAutoControlExtLight(void* handle, int* status);
QSDX_API int QsDx_SetAutoControlWaitTime(void* handle, unsigned int time);
QSDX_API unsigned int QsDx_GetAutoControlWaitTime(void* handle, int* status);
QSDX_API unsigned char QsDx_IsSupportCh3(void* handle, int* status);
QSDX_API int QsDx_EnableCh3(void* handle, int on);
QSDX_API unsigned char QsDx_IsEnableCh3(void* handle, int* status);
/** 10 to 50000; else -59998 and nothing is written. */
QSDX_API int QsDx_SetCh3Freq(void* handle, unsigned int freq);
QSDX_API unsigned int QsDx_GetCh3Freq(void* handle, int* status);
QSDX_API int QsDx_SetCh3Ratio(void* handle, unsigned int ratio);
QSDX_API unsigned int QsDx_GetCh3Ratio(void* handle, int* status);
/** Minutes after which the strobe laser is switched off by itself; 0 gives -59998. */
QSDX_API int QsDx_SetAutoTurnOffStrobeLaserTime(void* handle, unsigned int minutes);
QSDX_API unsigned int QsDx_GetAutoTurnOffStrobeLaserTime(void* handle, int* status);
/*
 * What the sensor's programmable logic supports (IsSupport...ByPl) and whether a
 * strobe, PWM, external-light or channel-3 device is installed (flags kept by the
 * sensor). Queries: the byte, 0 when not read; status -60000, -79995 (null handle
 * or not a laser sensor), -80000 (no strobe service) or the sensor's. Installers:
 * the same codes as their result.
 */
QSDX_API unsigned char QsDx_IsSupportStrobeByPl(void* handle, int* status);
QSDX_API int QsDx_SetInstallStrobeDevice(void* handle, int installed);
QSDX_API unsigned char QsDx_IsInstallStrobeDevice(void* handle, int* status);
QSDX_API unsigned char QsDx_IsSupportPwmByPl(void* handle, int* status);
QSDX_API int QsDx_SetInstallPwmDevice(void* handle, int installed);
QSDX_API unsigned char QsDx_IsInstallPwmDevice(void* handle, int* status);
QSDX_API unsigned char QsDx_IsSupportExtLightByPl(void* handle, int* status);
QSDX_API int QsDx_SetInstallExtLightDevice(void* handle, int installed);
QSDX_API unsigned char QsDx_IsInstallExtLightDevice(void* handle, int* status);
QSDX_API unsigned char QsDx_IsSupportCh3ByPl(void* handle, int* status);
QSDX_API int QsDx_SetInstallCh3Device(void* handle, int installed);
QSDX_API unsigned char QsDx_IsInstallCh3Device(void* handle, int* status);
/** Anti-reflection gain type: -80000 unless a swing motor is enabled or the strobe is supported. */
QSDX_API int QsDx_SetAntiReflectGainType(void* handle, int type);
/** The anti-reflection gain type; 1 on failure. */
QSDX_API int QsDx_GetAntiReflectGainType(void* handle, int* status);

/*
 * Capture, tracking-scan, image-processing, time-stamp and swing settings of
 * a laser sensor. Where the handle is not a laser sensor the code is -89995
 * for the capture-mode and compression functions and -79995 for the others.
 * Getters marked "handle first" test the handle before the initialisation.
 */
QSDX_API int QsDx_SetCaptureMode(void* handle, int mode);
QSDX_API int QsDx_GetCaptureMode(void* handle, int* status);
QSDX_API bool QsDx_IsSupportCaptureMode(void* handle, int* status);
/**
 * Sets exposure, both gains and the algorithm's environment register from the
 * table of environment (0 or 1) and level (0 to 4), and keeps both in the sensor.
 * @return 0; -59998 environment or level out of range; -89995 not a laser sensor;
 *         the first failing step's code.
 */
QSDX_API int QsDx_ConfigDetectEnvLevel(void* handle, EQsEnvType type, unsigned int level);
/** The environment and level set last ({-1, 0} when never set; zero on failure). */
QSDX_API SQsEnvLevel QsDx_GetConfigDetectEnvLevel(void* handle, int* status);
/** The levels an environment offers: {0, 4} (zero on failure). */
QSDX_API SQsDxRange QsDx_GetDetectEnvLevelRange(void* handle, EQsEnvType type, int* status);
QSDX_API int QsDx_EnableSideCapture(void* handle, int on);
/** Handle first. */
QSDX_API unsigned char QsDx_IsEnableSideCapture(void* handle, int* status);
QSDX_API int QsDx_EnableCompress(void* handle, int on);
/** 1 when not read. */
QSDX_API unsigned char QsDx_IsEnableCompress(void* handle, int* status);
/**
 * Stores tracking-scan settings in the sensor (null: the current settings with
 * outputFrameRate). -79912 calibrated ROI set; -79911 ROI not 64 x 256;
 * -79910 frame rate below 1000; -79909 frame rate below the output rate.
 */
QSDX_API int QsDx_SetTrackingScanPara(void* handle, SQsTrackingScanPara* para, unsigned int outputFrameRate);
/** The stored settings; -79993 null or none stored. */
QSDX_API int QsDx_GetTrackingScanPara(void* handle, SQsTrackingScanPara* para);
/** Applies the stored settings (the current ones are kept for the restore); -79993 none stored or refused. */
QSDX_API int QsDx_SetToTrackingScanMode(void* handle, SQsTrackingScanPara* para);
/** Applies the settings kept by the last QsDx_SetToTrackingScanMode; -79993 none stored. */
QSDX_API int QsDx_RestoreToNonTrackingScanMode(void* handle, SQsTrackingScanPara* para);
QSDX_API unsigned char QsDx_IsSupportLowExp(void* handle, int* status);
QSDX_API int QsDx_EnableLowExp(void* handle, int on);
/** Handle first. */
QSDX_API unsigned char QsDx_IsEnableLowExp(void* handle, int* status);
QSDX_API int QsDx_EnableISPAWB(void* handle, int on);
/** Handle first. */
QSDX_API unsigned char QsDx_IsEnableISPAWB(void* handle, int* status);
QSDX_API int QsDx_EnableISPCCM(void* handle, int on);
/** Handle first. */
QSDX_API unsigned char QsDx_IsEnableISPCCM(void* handle, int* status);
QSDX_API int QsDx_EnableISPBeautify(void* handle, int on);
/** Handle first. */
QSDX_API unsigned char QsDx_IsEnableISPBeautify(void* handle, int* status);
/** Handle first. */
QSDX_API unsigned char QsDx_IsSupportTimeStamp(void* handle, int* status);
QSDX_API int QsDx_EnableTimeStamp(void* handle, int on);
/** Handle first. */
QSDX_API unsigned char QsDx_IsEnableTimeStamp(void* handle, int* status);
/** The device time stamp (raw count / 100); 0 while time stamps are off. Handle first. */
QSDX_API unsigned long long QsDx_GetTimeStamp(void* handle, int* status);
/** Whether a swing motor is fitted. Handle first. */
QSDX_API unsigned char QsDx_FindSwing(void* handle, int* status);
/** The swing motor's end-angle threshold; status -80000 without a swing motor. */
QSDX_API float QsDx_GetSwingEndAngleThres(void* handle, int* status);
/**
 * The swing motor's zero position (motor boards of version 311 and later).
 * @return the zero; 0 with status -80000 without a swing motor or on an older board.
 */
QSDX_API int QsDx_QueryMotorZero(void* handle, int* status);
/**
 * Sets the swing motor's end-angle threshold (degrees) and keeps it in the sensor.
 * @return 0; -79945 above the span between start and end angle; -80000 without a swing motor.
 */
QSDX_API int QsDx_SetSwingEndAngleThres(void* handle, float threshold);
/** True with status 0 for a sensor with a swing motor and static panel calibration; else false, -80000. */
QSDX_API bool QsDx_IsSupportEndAngleThres(void* handle, int* status);

/*
 * Laser-line tool settings: the tool of QsDx_BeginDetectLaser (-89995 when
 * none is begun). Filter ids: 0x1/0x2 Y, 0x10/0x20 Z, 0x100/0x200 X; the
 * first of each pair keeps the points inside its range, the second cuts
 * them; a range is {lower, upper}. Processing modes: 1 time and speed,
 * 2 encoder, 3 fixed step.
 */
QSDX_API int QsDx_SetLaserThres(void* handle, int threshold);
/** 0; -79993 null out (before the tool); -79961 the tool has no threshold (out untouched). */
QSDX_API int QsDx_GetLaserThres(void* handle, int* threshold);
/** -79993 unless both lists are given with non-zero counts. */
QSDX_API int QsDx_SetLaserStandard(void* handle, double standard, const SQsDxROIRect* left, int leftCount,
                                   const SQsDxROIRect* right, int rightCount);
QSDX_API int QsDx_ClearLaserStandard(void* handle);
QSDX_API bool QsDx_LaserIsCalibration(void* handle, int* status);
/** Scan length after which automatic detection ends by itself (status 9); 0: no limit. */
QSDX_API int QsDx_SetLaserCaptureDistance(void* handle, double distance); /* mm */
/** -59985 null out. */
QSDX_API int QsDx_GetLaserCaptureDistance(void* handle, double* distance);
QSDX_API int QsDx_EnablePointCloudCache(void* handle, int on);
QSDX_API bool QsDx_IsEnablePointCloudCache(void* handle, unsigned int* status);
/** -59985 null out. */
QSDX_API int QsDx_GetCached3DPointBy2DPos(void* handle, SQsDx2DPoint pixel, SQsDx3DPoint* point);
QSDX_API int QsDx_SetKeepFrontPoint(void* handle, int keep);
/** -59985 null out. */
QSDX_API int QsDx_GetKeepFrontPoint(void* handle, unsigned char* keep);
/** Copies the current line's float pixels with the copy rule; -79989 no tool or line (no other checks). */
QSDX_API int QsDx_GetLaser2DFResult(void* handle, SQsDx2DPositionF* pixels, int* count);

/** Height filter {-99999999999, height} on Z filter 16 (32 on a calibrated tool). */
QSDX_API int QsDx_ConfigLaserLineFilterHeight(void* handle, double height);
/** -79931 null out. */
QSDX_API int QsDx_GetLaserLineFilterHeight(void* handle, double* height);
/** For filter 16 the range must lie in the sensor's work range when one is set (-79993). */
QSDX_API int QsDx_SetLaserLineFilterRange(void* handle, int filter, double* range);
QSDX_API int QsDx_GetLaserLineFilterRange(void* handle, int filter, double* range);
QSDX_API int QsDx_EnableLaserLineFilter(void* handle, int filter, int on);
QSDX_API bool QsDx_IsEnableLaserLineFilter(void* handle, int filter, int* status);
QSDX_API int QsDx_EnableLaserLineFilterHeight(void* handle, int on);
QSDX_API bool QsDx_IsEnableLaserLineFilterHeight(void* handle, int* status);
QSDX_API int QsDx_ConfigLaserLineMaxDeviation(void* handle, double deviation);
/** Position of the first line of a scan. */
QSDX_API int QsDx_ConfigLaserBeginOffsetValue(void* handle, double offset);
QSDX_API int QsDx_ConfigLaserObjRunSpeedValue(void* handle, double speed); /* mm/s */
/* The getters below return 0 after the checks; -59985 for a null out pointer (tested first). */
QSDX_API int QsDx_GetLaserObjRunSpeedValue(void* handle, double* speed);
QSDX_API int QsDx_ConfigLaserRollerRadius(void* handle, double radius);
QSDX_API int QsDx_GetLaserRollerRadius(void* handle, double* radius);
QSDX_API int QsDx_SetPointCloudProcMode(void* handle, int mode);
QSDX_API int QsDx_GetPointCloudProcMode(void* handle, int* mode);
QSDX_API int QsDx_SetLaserObjRunDirection(void* handle, int direction);
QSDX_API int QsDx_GetLaserObjRunDirection(void* handle, int* direction);
QSDX_API int QsDx_SetLaserLineFixedStep(void* handle, double step);
QSDX_API int QsDx_GetLaserLineFixedStep(void* handle, double* step);
QSDX_API int QsDx_SetLaserEncoderParamType(void* handle, int type);
QSDX_API int QsDx_GetLaserEncoderParamType(void* handle, int* type);
QSDX_API int QsDx_SetLaserEncoderResolution(void* handle, int resolution);
QSDX_API int QsDx_GetLaserEncoderResolution(void* handle, int* resolution);
QSDX_API int QsDx_SetLaserEncoderDistancePerPulse(void* handle, double distance);
QSDX_API int QsDx_GetLaserEncoderDistancePerPulse(void* handle, double* distance);
QSDX_API int QsDx_SetLaserCaptureInterval(void* handle, int interval);
QSDX_API int QsDx_GetLaserCaptureInterval(void* handle, int* interval);
QSDX_API int QsDx_EnableFillLaserPoint(void* handle, int on);
QSDX_API int QsDx_IsEnableFillLaserPoint(void* handle, unsigned char* on);
/** Lines per delivery; -59998 above 10000; -79971 while the device detects. */
QSDX_API int QsDx_SetOutputLaserLinesEachTime(void* handle, int lines);
QSDX_API int QsDx_GetOutputLaserLinesEachTime(void* handle, int* lines);

/* Laser-line automatic detection. */

/**
 * Starts automatic detection of the laser-line tool; every line goes to
 * callback until the stop or until the capture distance ends the scan (the
 * status callback then gets 9, and 10 when the device has wound down).
 * With automatic dust-cover control the cover is opened first and the call
 * waits until the colour camera's exposure has settled (bounded by the
 * sensor's settle time).
 * @param[in] callback  runs on the device's process worker, frames in order; the
 *                      points are lent until it returns; must not be null. Do not
 *                      stop, end or close from inside it (-79971).
 * @return the tool's start status; -60000; -79995; -79978 null callback; -89995 no
 *         tool begun; -79971 automatic detection already running.
 */
QSDX_API int QsDx_StartAutoDetect(void* handle, int unused, QsDxLaserResultCallBack callback, void* user);

/**
 * As QsDx_StartAutoDetect, each line as an SQsLaserLineDataEx in point type
 * dataType (3 to 6 switch the device's colour data on); flip 1 negates y.
 */
QSDX_API int QsDx_StartAutoDetectEx(void* handle, int dataType, int flip, QsDxLaserLineCallBack callback, void* user);

/**
 * Stops automatic detection (stream stop) and waits, bounded, for the device
 * to wind down. No result callback runs after it returns.
 * @return the stop's status; -60000; -79995; -59995 no tool begun; -79971 a swing
 *         motor in scan mode 1 is scanning (the scan ends the detection itself), or
 *         called from inside a result callback.
 */
QSDX_API int QsDx_StopAutoDetect(void* handle);

/**
 * QsDx_StartAutoDetectEx inside the device's tracking-scan mode: the stored
 * tracking-scan settings are applied first (their code is returned when that
 * fails); a failing start leaves the device out of tracking-scan mode again.
 */
QSDX_API int QsDx_StartAutoDetectForTracking(void* handle, int dataType, int flip, QsDxLaserLineCallBack callback,
                                             void* user);

/** QsDx_StopAutoDetect, then the settings from before the tracking start; the stop's status. */
QSDX_API int QsDx_StopAutoDetectForTracking(void* handle);

/* ---- end device settings and laser-line tool settings ---- */

#ifdef __cplusplus
}
#endif

#endif /* QSDX_DEVICE_SETTINGS_H */
