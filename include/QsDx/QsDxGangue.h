/*
 * QsDxSDK: the gangue family.
 *
 * Sorting gangue (waste rock) from coal on a conveyor with a binocular device
 * that detects by itself: parameters passed through to the device, single and
 * automatic detection with the device's laser lines, and the gangue objects
 * of each object stream. Life cycle: QsDx_BeginDetectGangue, the parameters,
 * QsDx_StartAutoDetectGangue, lines in the callback and the objects with
 * QsDx_GetGangueObjResult after each stream, QsDx_StopAutoDetectGangue,
 * QsDx_EndDetectGangue. Part of the public header QsDxSDK.h; compiles on its
 * own as C and as C++.
 */
#ifndef QSDX_GANGUE_H
#define QSDX_GANGUE_H

#include "QsDxCore.h"

#ifdef __cplusplus
extern "C" {
#endif

/* ---- gangue family ---- */
/*
 * The gangue tool of a binocular device handle; it follows the conventions of
 * the detection families (QsDxDetect.h). Unless a function says otherwise the
 * checks are: -60000 not initialised, -79995 null or unknown handle, -89995 no
 * gangue tool begun; then the device's status of the command. During
 * automatic detection the device marks an object stream: its laser lines
 * reach the callback only while a stream runs, and at the stream's end the
 * device sends the stream's objects, which QsDx_GetGangueObjResult copies out.
 */

/** The detection parameters: 24 bytes the device defines, passed through unchanged. */
typedef struct SQsDetectGangueParam
{
    uint8_t byData[24]; /* 0 */
} SQsDetectGangueParam;

/** One gangue object as the device sends it: 200 bytes the device defines. */
typedef struct SQsGangueObjectResult
{
    uint8_t byData[200]; /* 0 */
} SQsGangueObjectResult;

/**
 * Begins the gangue tool: the device goes into gangue mode. A tool begun before is released.
 * @return 0; -60000; -79995; -89996 the tool cannot be made (not a binocular device, or the
 *         device refused the mode).
 */
QSDX_API int QsDx_BeginDetectGangue(void* handle);
/** Releases the handle's gangue tool; nothing without one or before initialisation. No status. */
QSDX_API void QsDx_EndDetectGangue(void* handle);
/** The device's gangue threshold (no tool needed). @return 0; -60000; -79995; -80000 not binocular. */
QSDX_API int QsDx_SetGangueThres(void* handle, int value);
/** Reads the threshold into *value (when not null; no tool needed). @return as QsDx_SetGangueThres. */
QSDX_API int QsDx_GetGangueThres(void* handle, int* value);
/** Detects one laser line (the argument is not used): it becomes the current line. */
QSDX_API int QsDx_DetectGangue(void* handle, int reserved);
/** Points of the current line; 0 without a line, tool, library or handle (no checks). */
QSDX_API int QsDx_GetGangueResultPointCount(void* handle);
/** Copies the current line's pixels (copy rule). @return 0; -60000; -79995; -79989 no tool or line. */
QSDX_API int QsDx_GetGangue2DResult(void* handle, SQsDx2DPosition* points, int* count);
/** Copies the current line's points (mm; copy rule). @return 0; -60000; -79995; -79989 no tool or line. */
QSDX_API int QsDx_GetGangue3DResult(void* handle, SQsDx3DPosition* points, int* count);
/**
 * The current line's images, each a new record for a non-null pointer (free
 * with QsDx_ReleaseImage), at the device's working resolution.
 * @return 0; -60000; -79995; -79989 no tool, no line or no left image.
 */
QSDX_API int QsDx_GetGangueImageResult(void* handle, SQsDxImageData** left, SQsDxImageData** right);
/** Sends the parameters. @return 0; -60000; -79995; -89995; -79993 null param; the device's status. */
QSDX_API int QsDx_SetGangueDetectParam(void* handle, SQsDetectGangueParam* param);
/** Reads the parameters. @return 0; -60000; -79995; -89995; -79993 null param; the device's status. */
QSDX_API int QsDx_GetGangueDetectParam(void* handle, SQsDetectGangueParam* param);
/** Asks the device to calibrate. @return 0; -60000; -79995; -89995; the device's status. */
QSDX_API int QsDx_CalibrationGangue(void* handle);
/**
 * The PLC's address as a dotted text ("10.0.0.7"), read up to its NUL and 16
 * bytes at most.
 * @return 0; -60000; -79995; -89995; -79993 null text; the device's status.
 */
QSDX_API int QsDx_SetGanguePLCNetwork(void* handle, char* text);
/**
 * Writes the PLC's address as "a.b.c.d" into text (16 bytes, NUL-terminated).
 * @return 0; -60000; -79995; -89995; -79993 null text; the device's status.
 */
QSDX_API int QsDx_GetGanguePLCNetwork(void* handle, char* text);
/** Every n-th point of a line is kept. @return 0; -60000; -79995; -89995; the device's status. */
QSDX_API int QsDx_SetGanguePointInterval(void* handle, int n);
/** Reads the point interval. @return 0; -60000; -79995; -89995; -79993 null n; the device's status. */
QSDX_API int QsDx_GetGanguePointInterval(void* handle, int* n);
/** Belt speed (mm/s). @return 0; -60000; -79995; -89995; the device's status. */
QSDX_API int QsDx_SetGangueConveyorBeltSpeed(void* handle, double speed);
/** Reads the belt speed. @return 0; -60000; -79995; -89995; -79993 null speed; the device's status. */
QSDX_API int QsDx_GetGangueConveyorBeltSpeed(void* handle, double* speed);
/** Base-height filter: on's low byte 1 on, anything else off. @return 0; -60000; -79995; -89995. */
QSDX_API int QsDx_EnableGangueFilterBaseHeight(void* handle, int on);
/**
 * Whether the base-height filter is on; 0 on failure.
 * @param[out] status  optional: 0, -60000, -79995, -89995 or the device's status.
 */
QSDX_API int QsDx_IsEnableGangueFilterBaseHeight(void* handle, int* status);
/**
 * Copies the objects of the last object stream: min(*count, n) records when
 * *count is above 0 and objects is not null; *count then gets n. Call with
 * *count = 0 to learn n.
 * @return 0 (also when nothing was copied); -60000; -79995; -89995.
 */
QSDX_API int QsDx_GetGangueObjResult(void* handle, SQsGangueObjectResult* objects, int* count);
/**
 * Starts automatic detection (the integer is not used): laser lines of each
 * object stream reach callback on a library worker.
 * @return 0; -60000; -79995; -79978 null callback; -89995; -79971 already detecting; the
 *         device's status.
 */
QSDX_API int QsDx_StartAutoDetectGangue(void* handle, int reserved, QsDxLaserResultCallBack callback, void* user);
/**
 * Stops automatic detection and drops the callback.
 * @return 0; -60000; -79995; -89995; -79971 called from inside the callback (detection and
 *         the callback go on).
 */
QSDX_API int QsDx_StopAutoDetectGangue(void* handle);

/* ---- end gangue family ---- */

#ifdef __cplusplus
}
#endif

#endif /* QSDX_GANGUE_H */
