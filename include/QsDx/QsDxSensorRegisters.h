/*
 * QsDxSDK: sensor registers, modes and switches.
 *
 * Direct register access and the sensor's modes and switches.
 *
 * Life cycle: single calls on an open laser-sensor handle, each taking
 * effect in the sensor at once.
 * Part of the public header QsDxSDK.h; compiles on its own as C and as C++.
 */
#ifndef QSDX_SENSOR_REGISTERS_H
#define QSDX_SENSOR_REGISTERS_H

#include "QsDxCore.h"
#include "QsDxDeviceSettings.h" /* SQsDxRange */

#ifdef __cplusplus
extern "C" {
#endif

/* ---- sensor registers, modes and switches ---- */

#define QSDX_E_USER_DATA_RANGE (-79945) /* user-data window: offset + length above 131072 bytes */
#define QSDX_E_NO_BINNING (-80002)      /* the sensor has no binning */

/** Source of the grey value in the output data; the sensor's code, passed unchanged. */
typedef int32_t EQsGrayValueSource;
/** Anti-reflection compensation direction; the sensor's code, passed unchanged. */
typedef int32_t EQsAntiReflectCmpsDirType;
/** Chip reading of QsDx_QueryChipInfo: 1 to 4, three values each, as the sensor defines them. */
typedef int32_t EQsDevChipInfo;

/** Parameters whose range QsDx_QueryParamRange reports. */
typedef enum EQsDeviceParamType
{
    keDeviceParam_FrameRate = 1,      /* frames per second */
    keDeviceParam_Exposure = 2,       /* microseconds: 20 .. 1,000,000 */
    keDeviceParam_Gain = 3,           /* 1 .. 255 */
    keDeviceParam_LaserLevel = 4,     /* raw laser-light level range of the sensor */
    keDeviceParam_FrameRateEx = 5,    /* as 1 */
    keDeviceParam_BaseFrameRate = 6,  /* the sensor's base frame-rate range */
    keDeviceParam_Percent = 7,        /* 0 .. 100 */
    keDeviceParam_LowExposure = 8,    /* microseconds: 4 (with low exposure) or 20 .. 1,000,000 */
    keDeviceParam_SideGain = 9        /* 1 .. 255 */
} EQsDeviceParamType;

/** The sensor's clock (14 bytes, as the sensor keeps it). */
typedef struct SQsDateTime
{
    uint16_t nYear;
    uint16_t nMonth;       /* 1 .. 12 */
    uint16_t nDay;         /* 1 .. 31 */
    uint16_t nHour;        /* 0 .. 23 */
    uint16_t nMinute;
    uint16_t nSecond;
    uint16_t nMillisecond;
} SQsDateTime;

/** Camera-feature record (4 bytes). Flag 0x8: colour sensors; 0x10: short exposure. */
typedef struct SQsFeatureData
{
    uint16_t nFlags;
    uint16_t nPupilDistance; /* distance between the two image sensors, millimetres */
} SQsFeatureData;


/*
 * Codes shared by the functions below: -60000 the SDK is not initialised;
 * -79995 null or unknown handle; a positive code is the sensor's own refusal,
 * passed unchanged. "K4" functions answer -80000 for a device that is not a
 * laser sensor; the others give the code their comment names. Getters with a
 * trailing status pointer (may be null) return their value (0 when not read)
 * and report the status there; "code first" getters return -60000 or -79995
 * themselves (as the value) and leave the status alone. Thread-safe: the
 * requests to one sensor are serialised by its command channel. No reference
 * is handed to the caller; pointers are used during the call only.
 */

/* Image processing, denoise and power modes. */
/**
 * Accelerator of the binocular device (kind 1, its plug-in's switch) and of
 * the laser-eye camera device (kind 2); -79995 also before QsDx_Init; -80000
 * for other kinds.
 */
QSDX_API int QsDx_EnableLaserAccelerator(void* handle, unsigned char on);
/** Denoise of the image sensors (device kinds 1 to 5; a binocular device through its plug-in); -80000 for other kinds. */
QSDX_API int QsDx_EnableDenoiseMode(void* handle, unsigned char on);
/** No device reports its denoise switch: 0 with status -80000 (after -60000, -79995). */
QSDX_API unsigned char QsDx_IsEnableDenoiseMode(void* handle, int* status);
/**
 * Image quality of the binocular device (the plug-in's scale); 0 after the
 * handle checks whatever the device answers, and for every other device
 * (nothing is done).
 */
QSDX_API int QsDx_ConfigImageQuality(void* handle, int quality);
/** Dynamic ROI of the binocular device (kind 1) and the laser-eye camera device (kind 2); -80000 for other kinds. */
QSDX_API int QsDx_ConfigDynamicROI(void* handle, unsigned char on);
/** The dynamic-ROI switch of a kind-2 device; status -80000 for other kinds. */
QSDX_API unsigned char QsDx_IsConfigDynamicROI(void* handle, int* status);
/*
 * Settings of the colour-camera device (kind 3, made by the colour-camera
 * device plug-in): each returns 0 or the camera's status; -60000 before
 * QsDx_Init, -79995 for a null, closed or unknown handle, -80000 for a device
 * of any other kind. The layouts of the white-balance record and of the
 * colour-correction matrix are the plug-in's; the camera reads them during
 * the call and the caller keeps them.
 */
/** The exposure value in the camera's exposure units; only the low 16 bits are passed on. */
QSDX_API int QsDx_ConfigExposureValue(void* handle, int value);
/** Automatic white balance off; value goes with the call (its meaning and scale are the plug-in's). */
QSDX_API int QsDx_DisableAWBInfo(void* handle, double value);
/**
 * Automatic white balance on with the plug-in's white-balance record; null
 * data gives -79993 (after the null-handle test, before the handle is resolved).
 */
QSDX_API int QsDx_EnableAWBInfo(void* handle, void* data);
/** Colour correction on (non-zero) or off. */
QSDX_API int QsDx_EnableColorCortectMatrix(void* handle, unsigned char on);
/** The colour-correction matrix in the plug-in's layout; a null matrix gives -79993 as QsDx_EnableAWBInfo. */
QSDX_API int QsDx_ConfigColorCortectMatrix(void* handle, void* matrix);
/**
 * K4: the range a parameter may take (see EQsDeviceParamType for the units);
 * other types leave *min and *max as they are. -59998 null out pointer; a
 * failed range read of the sensor is returned (frame rate: the range then
 * follows the detect ROI's size).
 */
QSDX_API int QsDx_QueryParamRange(void* handle, EQsDeviceParamType type, unsigned int* min, unsigned int* max);
/** K4: low-power mode of the sensor. */
QSDX_API int QsDx_EnableLowPowerMode(void* handle, unsigned char on);
/** K4: how long the sensor stays idle before it enters low power (the sensor's time unit, passed unchanged). */
QSDX_API int QsDx_EnterLowPowerDuration(void* handle, double duration);
/** K4: the two Gauss filter switches. */
QSDX_API int QsDx_EnableGauss(void* handle, unsigned char first, unsigned char second);
/** K4: the two Gauss filter switches; each out pointer may be null. */
QSDX_API int QsDx_IsEnableGauss(void* handle, unsigned char* first, unsigned char* second);

/* Encoder and laser-output settings. */
/** 1 when the sensor delivers intensity data (capability; no traffic); -79995 not a laser sensor. */
QSDX_API unsigned char QsDx_IsSupportIntensityData(void* handle, int* status);
/** 1 when the sensor triggers on high-frequency falling edges (capability; no traffic); -79995 not a laser sensor. */
QSDX_API unsigned char QsDx_IsSupportHighFrequenceFallingEdge(void* handle, int* status);
/** K4: the source of the grey value in the output data. */
QSDX_API int QsDx_SetGraySource(void* handle, EQsGrayValueSource source);
/** The grey-value source (0 when not read); status -80000 when not a laser sensor. */
QSDX_API EQsGrayValueSource QsDx_GetGraySource(void* handle, int* status);
/** K4: the encoder status: three words (12 bytes) into status3; -59998 when it is null. */
QSDX_API int QsDx_GetEncoderStatus(void* handle, unsigned int* status3);
/** K4: resets the encoder count. */
QSDX_API int QsDx_ResetEncoder(void* handle);
/** K4: laser lines are output every interval-th frame. */
QSDX_API int QsDx_SetOutputLaserInterval(void* handle, unsigned int interval);
/** K4: the output interval in frames; -59998 when interval is null. */
QSDX_API int QsDx_GetOutputLaserInterval(void* handle, unsigned int* interval);
/** K4: the sensor outputs only its tear results. */
QSDX_API int QsDx_EnableOnlyOutputTearResult(void* handle, unsigned char on);
/** The tear-result switch; without SDK, handle or laser sensor 0 and the status is not written. */
QSDX_API unsigned char QsDx_IsEnableOnlyOutputTearResult(void* handle, int* status);
/** Tear data in the results of the handle's laser-line tool: 0; -89995 when no laser-line tool is begun. */
QSDX_API int QsDx_EnableOutputTearData(void* handle, unsigned char on);

/* Laser light: through the swing motor when one is fitted, else the sensor's laser-light registers. */
/** The level range {min, max} ({0, 0} when not read); -79995 not a laser sensor; -80000 no laser-light service. */
QSDX_API SQsDxRange QsDx_GetExtLaserLightRange(void* handle, int* status);
/** The laser level, within QsDx_GetExtLaserLightRange; codes as above. */
QSDX_API int QsDx_SetLaserLightLevel(void* handle, int level);
QSDX_API int QsDx_GetLaserLightLevel(void* handle, int* status);
/** Records whether the light can be switched off / its level changed; a fitted swing motor always can. */
QSDX_API int QsDx_SetIsSupportTurnOffLaserLight(void* handle, unsigned char support);
QSDX_API unsigned char QsDx_IsSupportTurnOffLaserLight(void* handle, int* status);
QSDX_API int QsDx_SetIsSupportChangeLaserLightLevel(void* handle, unsigned char support);
QSDX_API unsigned char QsDx_IsSupportChangeLaserLightLevel(void* handle, int* status);
/** off 1 switches the laser light off, any other value on. */
QSDX_API int QsDx_TurnOffLaserLight(void* handle, int off);
/** 1 while the light is off (also when it cannot be asked: see the status). */
QSDX_API unsigned char QsDx_IsTurnOffLaserLight(void* handle, int* status);

/* Device modes and system functions. */
/** Suspends (1) or resumes (0) the sensor's stream; -79995 not a laser sensor. */
QSDX_API int QsDx_DisableStreamData(void* handle, unsigned char disable);
/** The suspension switch; without SDK, handle or laser sensor 0 and the status is not written. */
QSDX_API unsigned char QsDx_IsDisableStreamData(void* handle, int* status);
/**
 * The link speed of the host network card the sensor was found on, in Mbit/s
 * (*speed unchanged when that card is gone); the result is the status of the
 * sensor's own speed check. -59998 null speed; -89995 not a laser sensor.
 */
QSDX_API int QsDx_CheckNetworkSpeed(void* handle, unsigned int* speed);
/** Distance between the two image sensors, in millimetres; -89995 not a laser sensor. */
QSDX_API int QsDx_SetPupilDistance(void* handle, unsigned int distance);
/** Code first; the distance in millimetres (0 when not read). */
QSDX_API unsigned int QsDx_GetPupilDistance(void* handle, int* status);
/** Modbus baud rate in bit/s; -89995 not a laser sensor. */
QSDX_API int QsDx_SetModbusBaudRate(void* handle, unsigned int baud);
/** Code first; the baud rate in bit/s (0 when not read). */
QSDX_API unsigned int QsDx_GetModbusBaudRate(void* handle, int* status);
/** The sensor's quick mode; -89995 not a laser sensor. */
QSDX_API int QsDx_EnableQuickMode(void* handle, unsigned char on);
QSDX_API unsigned char QsDx_IsEnableQuickMode(void* handle, int* status);
/** The sensor's run time in seconds (0.0 when not read); -79995 not a laser sensor. */
QSDX_API double QsDx_GetSystemRuntime(void* handle, int* status);
/** ROI images in the image output (library-wide; no handle). */
QSDX_API void QsDx_SetOutputROIImage(unsigned char on);
/** Adds / checks a write-permission account of length bytes (passed to the sensor unchanged); -89995 not a laser sensor. */
QSDX_API int QsDx_AddWriteAccount(void* handle, unsigned char* account, unsigned int length);
QSDX_API int QsDx_CheckWriteAccount(void* handle, unsigned char* account, unsigned int length);
/*
 * Anti-reflection compensation: direction, number of dots and the debug switch.
 * -79995 not a laser sensor; -80000 unless a swing motor is enabled or the strobe is supported.
 */
QSDX_API int QsDx_SetAntiReflectCmpsDirType(void* handle, EQsAntiReflectCmpsDirType type);
QSDX_API EQsAntiReflectCmpsDirType QsDx_GetAntiReflectCmpsDirType(void* handle, int* status);
QSDX_API int QsDx_SetAntiReflectCmpsDot(void* handle, unsigned int dots);
QSDX_API unsigned int QsDx_GetAntiReflectCmpsDot(void* handle, int* status);
QSDX_API int QsDx_EnableAntiReflectDebug(void* handle, unsigned char on);
QSDX_API unsigned char QsDx_IsEnableAntiReflectDebug(void* handle, int* status);
/** The working range, nearest and farthest distance in millimetres, kept by the sensor: 0; -79995 not a laser sensor. */
QSDX_API int QsDx_SetMaxWorkRange(void* handle, double min, double max);
/** The working range in millimetres ({0, 0} when never set): 0; -59998 null out pointer; -79995 not a laser sensor. */
QSDX_API int QsDx_GetMaxWorkRange(void* handle, double* min, double* max);
/** RS-485 signal output; -79995 not a laser sensor. */
QSDX_API int QsDx_Enable485Signal(void* handle, unsigned char on);
/** The RS-485 switch; a null handle is reported (-79995) before the initialisation. */
QSDX_API unsigned char QsDx_IsEnable485Signal(void* handle, int* status);
/**
 * Bit depth of the sensor images the host converts, 8 or 16 bits per pixel
 * (kept on the host; any value other than 16 converts as 8): 0; -79995 not a
 * laser sensor.
 */
QSDX_API int QsDx_SetImageBitDepth(void* handle, unsigned int bits);
/** Code first; the bit depth in bits per pixel (8 when not read). */
QSDX_API unsigned int QsDx_GetImageBitDepth(void* handle, int* status);
/**
 * The bit (0 to 15; larger values act as 15) where the kept byte of a 16-bit
 * pixel starts when it is converted to 8 bits (kept on the host): 0; -79995
 * not a laser sensor.
 */
QSDX_API int QsDx_SetImageConvertAlignPos(void* handle, unsigned int bit);
/** Code first; the alignment bit (0 when not read). */
QSDX_API unsigned int QsDx_GetImageConvertAlignPos(void* handle, int* status);

/* The sensor's stored system programs and its embedded operating system. */
/** One stored program as the sensor lists it (64 bytes; its name and version texts lie within). */
typedef struct SQsDxSystemProjectInfo { unsigned char byData[64]; } SQsDxSystemProjectInfo;
/**
 * The sensor's list of stored programs, read afresh; *count receives the
 * number of records. The list belongs to the device: it stays valid until the
 * next call for the same handle or until the device is closed (do not free
 * it; one thread at a time per handle). Null with *count 0 after a failed
 * read, for an empty list, without device or program management; null when
 * count is null.
 */
QSDX_API const SQsDxSystemProjectInfo* QsDx_GetSystemPrjArray(void* handle, int32_t* count);
/** Selects the stored program to run (the sensor's program number): the sensor's status; -80000 without device or program management. */
QSDX_API int QsDx_SwitchSystemPrj(void* handle, int32_t program);
/**
 * The running program's number; -1 when the sensor does not answer; -80000
 * without device or program management.
 */
QSDX_API int QsDx_GetCurrentSystemPrj(void* handle);
/** Switches the embedded operating system on (non-zero) or off: the same as QsDx_ActivePetaLinux. */
QSDX_API int QsDx_EnablePetaLinux(void* handle, int32_t enable);

/* Multi-rate HDR: -79995 when not a laser sensor. Rates and cycles are counted in frames. */
/** 1 when the sensor has multi-rate HDR (known at open). */
QSDX_API unsigned char QsDx_IsSupportMulRate(void* handle, int* status);
QSDX_API int QsDx_EnableMulRateHDR(void* handle, unsigned char on);
QSDX_API int QsDx_SetMulInterRate(void* handle, unsigned int frames);
/** Code first. */
QSDX_API unsigned int QsDx_GetMulInterRate(void* handle, int* status);
QSDX_API int QsDx_SetMulRateCycle(void* handle, unsigned int frames);
/** Code first. */
QSDX_API unsigned int QsDx_GetMulRateCycle(void* handle, int* status);
/** Number of low-exposure frames per cycle. */
QSDX_API int QsDx_SetLowExpNum(void* handle, unsigned int frames);
/** Code first. */
QSDX_API unsigned int QsDx_GetLowExpNum(void* handle, int* status);
/** The three at once: -59998 (nothing written) when cycle < lowCount + 2 x interval. */
QSDX_API int QsDx_SetHDRConfig(void* handle, unsigned int cycle, unsigned int interval, unsigned int lowCount);
/** The three (each out pointer may be null; 0 when not read); the status. */
QSDX_API int QsDx_GetHDRConfig(void* handle, unsigned int* cycle, unsigned int* interval, unsigned int* lowCount);

/* ---- end sensor registers, modes and switches ---- */

#ifdef __cplusplus
}
#endif

#endif /* QSDX_SENSOR_REGISTERS_H */
