/*
 * QsDxSDK: laser-line algorithm registers and JSON parameters.
 *
 * The sensor's laser-line algorithm: its registers, JSON parameters and panels.
 *
 * Life cycle: single calls on an open laser-sensor handle, each taking
 * effect in the sensor at once; JSON parameters are read and written as a
 * whole.
 * Part of the public header QsDxSDK.h; compiles on its own as C and as C++.
 */
#ifndef QSDX_LASER_ALGO_H
#define QSDX_LASER_ALGO_H

#include "QsDxCore.h"

#ifdef __cplusplus
extern "C" {
#endif

/* ---- laser-line algorithm registers and JSON parameters ---- */
/*
 * The sensor extracts the laser line in its own hardware under parameters kept
 * in its registers. They are reached as automatic registers: indexes 0 to 37
 * are the fixed registers (all 32-bit integers, type 1), from 38 on the
 * registers the sensor lists itself, each with a name of at most 63
 * characters, a type (1 = signed 32-bit integer, 2 = 32-bit float, the 4
 * value bytes holding the float's bits; other types are carried but have no
 * JSON form) and a 4-byte value in host byte order (little-endian).
 * Register values have the sensor's own units (pixels, grey levels or plain
 * counts): the library moves them unchanged.
 *
 * Unless stated otherwise each function returns 0, a positive code from the
 * sensor (it refuses a value outside the register's range, or a write to a
 * read-only register), -60000 not initialised, -79995 null or unknown
 * handle, -80000 not a laser sensor, no algorithm service, or (the
 * name-keyed functions) no register of that name. Getters that return a
 * value return 0 (or the default stated) on failure and write the status to
 * status when it is not null. Thread-safe: each access is one command on the
 * device's command channel.
 */
#define QSDX_E_ALGO_BUFFER_TOO_SMALL (-79944) /* the JSON answer does not fit the caller's buffer */
#define QSDX_E_ALGO_NO_REGISTER (-80021)      /* no automatic register of that name */

/* Register-by-name functions: the first automatic register whose name begins with the name given. */
/** Global denoise ("PickRgnEna"): writes 1 when the low byte of enable is not 0, else 0. */
QSDX_API int QsDx_EnableGlobalDenoise(void* handle, int enable);
/** enable (may be null) gets 1 when the register reads non-zero, else 0 (on every path). */
QSDX_API int QsDx_IsEnableGlobalDenoise(void* handle, unsigned char* enable);
/**
 * Scan denoise threshold ("FltrRgnTh"), 0 to 255 grey levels.
 * @return -59998 when threshold, taken as unsigned, is above 255 (checked first, even before QsDx_Init).
 */
QSDX_API int QsDx_SetScanDenoiseTh(void* handle, int threshold);
/** value may be null; it is written only when the read succeeds. */
QSDX_API int QsDx_GetScanDenoiseTh(void* handle, int* value);
/** Smoothing threshold along the line ("YDirSmoothingTh"), in pixels. */
QSDX_API int QsDx_SetSmoothingTh(void* handle, int threshold);
QSDX_API int QsDx_GetSmoothingTh(void* handle, int* value);
/** Multi-line mode ("MLineMode"). */
QSDX_API int QsDx_SetMLineMode(void* handle, int mode);
QSDX_API int QsDx_GetMLineMode(void* handle, int* value);

/* Fixed parameters: setters return the status, getters the value (status as above). */
/** Saturation support (bit 0 of the support register; the other bits are kept). */
QSDX_API int QsDx_EnableSupportSS(void* handle, int enable);
QSDX_API unsigned char QsDx_IsEnableSupportSS(void* handle, int* status);
/** Single-reflection support (bit 1 of the support register). */
QSDX_API int QsDx_EnableSupportSingleReflect(void* handle, int enable);
QSDX_API unsigned char QsDx_IsEnableSupportSingleReflect(void* handle, int* status);
/** Distance variance threshold of the point generation, in pixels. */
QSDX_API int QsDx_SetDistVarth(void* handle, unsigned int threshold);
QSDX_API int QsDx_GetDistVarth(void* handle, int* status);
/** Calibration region point-count threshold (points). */
QSDX_API int QsDx_SetCalibBetterRgnPtNumTh(void* handle, unsigned int threshold);
QSDX_API int QsDx_GetCalibBetterRgnPtNumTh(void* handle, int* status);
/** Maximum laser line width, in pixels. */
QSDX_API int QsDx_SetMaxLineWidth(void* handle, unsigned int width);
QSDX_API int QsDx_GetMaxLineWidth(void* handle, int* status);
/** Smoothing window size, in points. */
QSDX_API int QsDx_SetSmoothingLL(void* handle, unsigned int size);
QSDX_API int QsDx_GetSmoothingLL(void* handle, int* status);
/**
 * Smoothing digital gain (a factor).
 * @return -79945 (nothing written) when the smoothing window size is 1 and gain is 2 or more.
 */
QSDX_API int QsDx_SetSmoothingDigiGain(void* handle, unsigned int gain);
QSDX_API int QsDx_GetSmoothingDigiGain(void* handle, int* status);

/*
 * Single-camera calibration and single-eye 3D. -60000 not initialised;
 * -79995 null handle or not a laser sensor; without an algorithm service the
 * switches answer -79995 and the parameter functions 0 (changing nothing).
 */
/** Use the single-camera (dynamic) calibration parameters: the low byte of use. */
QSDX_API int QsDx_UseSingleCameraCalibParam(void* handle, int use);
/** The switch; 0 on any failure (status gets the code when not null). */
QSDX_API unsigned char QsDx_IsUseSingleCameraCalibParam(void* handle, int* status);
/** Reference-plane calibration parameters: 5 doubles (param, 40 bytes; -79993 when null). */
QSDX_API int QsDx_SetSingleCameraRefPlaneCalibParam(void* handle, double* param);
QSDX_API int QsDx_GetSingleCameraRefPlaneCalibParam(void* handle, double* param);
/** Single-eye 3D computation on or off: the low byte of enable. */
QSDX_API int QsDx_EnableCompute3DSingleEye(void* handle, int enable);
QSDX_API unsigned char QsDx_IsEnableCompute3DSingleEye(void* handle, int* status);
/** Single-eye 3D parameters: 4 floats (param, 16 bytes; -79993 when null). */
QSDX_API int QsDx_SetCompute3DSEParam(void* handle, float* param);
QSDX_API int QsDx_GetCompute3DSEParam(void* handle, float* param);

/**
 * Switches the sensor's test pattern (0 is the live image; other values are
 * the sensor's own patterns). @return the sensor's status; -80000 when the
 * handle's device has no debug service (also for a null or unknown handle).
 */
QSDX_API int QsDx_SetTestPatten(void* handle, unsigned int pattern);

/*
 * JSON parameters: an object whose member names are parameter names and whose
 * values are numbers, handled in ascending name order. "SupportSSPT" (0/1,
 * the saturation support bit), "DistVarTh" and "MultiMatch" reach their own
 * operations; any other name is looked up among the automatic register names
 * (exact, case-sensitive). An integer is written to an integer register as it
 * is and to a float register as a float; a fractional number is written to a
 * float register as a float and to an integer register truncated toward zero.
 */
/**
 * Writes the members of json (zero-terminated). A member that is not a number
 * (or a number no 32-bit word holds) is skipped, a name that is neither
 * special nor a register is ignored; each gets a log line.
 * @return 0; the first non-zero status of a write (later members are not
 *         written, earlier ones stay written); -59998 when json is null, not
 *         valid JSON or not an object (nothing is written).
 */
QSDX_API int QsDx_SetAlgoParam(void* handle, const char* json);
/**
 * Reads the parameters that request names (its values are not used) into an
 * answer object with the same names: "SupportSSPT" as 0 or 1, integers as
 * integers, float registers as numbers. Names that match nothing, registers
 * of another type and values that cannot be read are left out (with a log
 * line); an answer without members is the text "null".
 * @param answer   the caller's buffer, capacity bytes; may be null when *capacity is 0.
 * @param capacity in: the buffer's size in bytes; out: the answer's length without its
 *                 terminating zero, or on -79944 the size needed with the terminator.
 * @return 0 with the answer and its terminating zero copied; -79944 the answer and its
 *         terminator do not fit (nothing copied); -59998 request not valid JSON or not an
 *         object, or capacity null, or answer null with a non-zero capacity; -80000 no service.
 */
QSDX_API int QsDx_GetAlgoParam(void* handle, const char* request, char* answer, unsigned int* capacity);

/* Automatic registers by index (0 to count - 1). */
/** @return the count (38 + the sensor's own; 38 when the sensor lists none), or a code (status untouched). */
QSDX_API int QsDx_GetAutoRegCount(void* handle, int* status);
/** name: a 64-byte buffer, gets the name and its terminator. @return status; -59998 bad index or null name. */
QSDX_API int QsDx_GetAutoRegName(void* handle, int index, char* name);
/** @return the type (1 integer, 2 float, 0 when it cannot be read), or a code of the frame. */
QSDX_API int QsDx_GetAutoRegType(void* handle, int index, int* status);
/** value: 4 bytes, written only on success. @return status; -59998 bad index or null value. */
QSDX_API int QsDx_GetAutoRegVal(void* handle, int index, unsigned char* value);
/** Writes count value bytes. @return status; -59998 bad index, null value or count other than 4. */
QSDX_API int QsDx_SetAutoRegVal(void* handle, int index, const unsigned char* value, unsigned int count);

/* Switches through the algorithm service. */
/** Multi-match of the point generation: the low byte of enable. */
QSDX_API int QsDx_EnableMultiMatch(void* handle, int enable);
QSDX_API unsigned char QsDx_IsEnableMultiMatch(void* handle, int* status);
/** Preset object profile 0 to 3; -1 changes nothing and returns 0; other values -59998. */
QSDX_API int QsDx_SetDetectObjectType(void* handle, int profile);
/** @return the profile; -1 when the service cannot be had or the read fails. */
QSDX_API int QsDx_GetDetectObjectType(void* handle, int* status);
/** The laser emitter sits on the camera (custom plane flag 1 when on is not 0, else 0). */
QSDX_API int QsDx_LaserEmitterOnCamera(void* handle, int on);
/** @return true when the custom plane flag reads 1. */
QSDX_API bool QsDx_HasLaserEmitterOnCamera(void* handle, int* status);
/** @return whether the sensor supports static calibration parameters (no device access; status 0). */
QSDX_API bool QsDx_IsSupportStaticCalibParam(void* handle, int* status);
/** Use the static calibration parameters: the low byte of use. */
QSDX_API int QsDx_UseStaticCalibParam(void* handle, int use);
QSDX_API unsigned char QsDx_IsUseStaticCalibParam(void* handle, int* status);

/* ---- end laser-line algorithm registers and JSON parameters ---- */

#ifdef __cplusplus
}
#endif

#endif /* QSDX_LASER_ALGO_H */
