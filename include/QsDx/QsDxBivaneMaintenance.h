/*
 * QsDxSDK: binocular device maintenance.
 *
 * Settings and maintenance of binocular devices.
 *
 * Life cycle: single calls on an open binocular-device handle (opened with a
 * resolution index 1 to 5), each handed to the device plug-in.
 * Part of the public header QsDxSDK.h; compiles on its own as C and as C++.
 */
#ifndef QSDX_BIVANE_MAINTENANCE_H
#define QSDX_BIVANE_MAINTENANCE_H

#include "QsDxCore.h"

#ifdef __cplusplus
extern "C" {
#endif

/* ---- binocular device maintenance ---- */
/*
 * Settings and maintenance of a binocular device (device kind 1), handed to
 * its plug-in as they are: the SDK neither checks nor converts the arguments,
 * and the plug-in fixes their meaning, units and the room of text buffers.
 * Unless a function says otherwise: returns 0 or the plug-in's code; -60000
 * not initialised; -79995 null handle; -80000 the device is not a binocular
 * device. Thread-safe; each blocks while the plug-in works.
 */

/** Two detection thresholds (thres[0], thres[1]); -59998 for a null array. */
QSDX_API int QsDx_ConfigThres(void* handle, const unsigned int* thres);
QSDX_API int QsDx_GetDetectThres(void* handle, unsigned int* first, unsigned int* second);
/** Eye ROI on or off (any non-zero value is passed as 1). */
QSDX_API int QsDx_EnableEyeROI(void* handle, int enable);
/** *on gets 0 or 1 (may be null). */
QSDX_API int QsDx_IsEnableEyeROI(void* handle, int* on);
/** Edge image on or off (any non-zero value is passed as 1). */
QSDX_API int QsDx_EnableEdgeImage(void* handle, int enable);
QSDX_API int QsDx_IsEnableEdgeImage(void* handle, int* on);
QSDX_API int QsDx_SetExposeThres(void* handle, unsigned int first, unsigned int second);
QSDX_API int QsDx_GetExposeThres(void* handle, unsigned int* first, unsigned int* second);
/** The device's own network: dotted IPv4 address, mask and gateway texts. */
QSDX_API int QsDx_ConfigEyeNetWork(void* handle, const char* ip, const char* mask, const char* gateway);
QSDX_API int QsDx_GetConfigEyeNetWork(void* handle, char* ip, char* mask, char* gateway);
/** The address of the device's network adapter `adapter`. */
QSDX_API int QsDx_ConfigBivaneNetWorkAdapterIP(void* handle, unsigned int adapter, const char* ip);
QSDX_API int QsDx_GetBivaneNetWorkAdapterIP(void* handle, unsigned int adapter, char* ip);
/** A third network: its text, a value and a switch (non-zero on). */
QSDX_API int QsDx_ConfigThridNetWorkInfo(void* handle, const char* info, unsigned int value, int on);
/** *on gets 0 or 1 (may be null). */
QSDX_API int QsDx_GetConfigThridNetWorkInfo(void* handle, char* info, unsigned int* value, int* on);
/** Wi-Fi settings: four texts of the plug-in. */
QSDX_API int QsDx_ConfigWifiInfo(void* handle, const char* p1, const char* p2, const char* p3, const char* p4);
QSDX_API int QsDx_GetConfigWifiInfo(void* handle, char* p1, char* p2, char* p3, char* p4);
QSDX_API int QsDx_SetBivaneDebugCode(void* handle, double code);
QSDX_API int QsDx_SetBivaneLogType(void* handle, int type);
QSDX_API int QsDx_SetCounterDetectMode(void* handle, int mode);
QSDX_API int QsDx_EnableEnhancedDetection(void* handle, unsigned char enable);
/**
 * The enhanced-detection switch. status (may be null) gets the plug-in's code;
 * on -60000, -79995 or -80000 the result is 0 and status gets that code.
 */
QSDX_API unsigned char QsDx_IsEnableEnhancedDetection(void* handle, int* status);
QSDX_API int QsDx_EnableDetectLowLevelLaser(void* handle, unsigned char enable);
/** The low-level laser switch; status as QsDx_IsEnableEnhancedDetection. */
QSDX_API unsigned char QsDx_IsEnableDetectLowLevelLaser(void* handle, int* status);
/**
 * The robot calibration matrix: 16 doubles, 4 x 4 row by row (the plug-in's
 * units). These five check no initialisation: -79995 for a null handle or a
 * device that is not binocular.
 */
QSDX_API int QsDx_SetRobotCalibParam(void* handle, const double* matrix);
/** Sets the 4 x 4 identity matrix; 0 whatever the device answers (-79995 as above). */
QSDX_API int QsDx_ResetRobotCalibParam(void* handle);
QSDX_API int QsDx_GetRobotCalibParam(void* handle, double* matrix);
/** The frame rate of the device's processor board, frames per second, into *rate (may be null). */
QSDX_API int QsDx_Get3399FrameRate(void* handle, int* rate);
QSDX_API int QsDx_SetGangueTargetCount(void* handle, unsigned int count);
/**
 * Image transfer with the results on or off: a binocular device through its
 * plug-in, a laser sensor (kinds 2 and 4) by its own switch.
 * @return 0 or the device's code; -60000; -79995 null or unknown handle; -80000 other kinds.
 */
QSDX_API int QsDx_EnableTransPicMode(void* handle, unsigned char enable);
/*
 * Identity of a binocular device (through its plug-in) or a laser sensor
 * (kind 4). Return 0 or the device's code; -60000; -79995 null or unknown
 * handle; -80000 for other kinds; -59998 for a null text.
 */
/** The device id text; a laser sensor keeps at most 16 characters. */
QSDX_API int QsDx_SetDeviceID(void* handle, char* id);
/**
 * The device name. A binocular device gets a 32-byte record: the first 32
 * bytes of the name, zero-padded when it is shorter. A laser sensor gets the
 * whole name with its terminating zero.
 */
QSDX_API int QsDx_RenameDeviceName(void* handle, char* name);
/**
 * The gap between devices, in the unit the device's plug-in fixes; only the
 * low 16 bits of `gap` are passed (70000 gives 4464). A laser sensor has none
 * (-80000); a binocular device takes it through its plug-in.
 */
QSDX_API int QsDx_SetDeviceGap(void* handle, int gap);

/* ---- end binocular device maintenance ---- */

#ifdef __cplusplus
}
#endif

#endif /* QSDX_BIVANE_MAINTENANCE_H */
