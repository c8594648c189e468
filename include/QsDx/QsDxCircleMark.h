/*
 * QsDxSDK: the circle-mark family and mark tracing.
 *
 * Infrared circle marks found in the images, for tracing: the infrared-mark
 * tool of a handle reports their 3D positions, on a laser sensor of project
 * type 3 (it detects, the library sorts) or on a binocular device switched
 * into its mark mode. Life cycle: open the device, begin the tool in one of
 * its modes, set the mark diameter and saturation (and, on a laser sensor,
 * tracing), detect once and copy the marks out or detect automatically with
 * the callback until the stop, end. It follows the conventions of the
 * detection families (QsDxDetect.h): Begin binds the tool to a device
 * handle, End releases it, closing the device releases it too; results and
 * everything handed to its callback are lent for the call.
 * Part of the public header QsDxSDK.h; compiles on its own as C and as C++.
 */
#ifndef QSDX_CIRCLE_MARK_H
#define QSDX_CIRCLE_MARK_H

#include "QsDxCore.h"

#ifdef __cplusplus
extern "C" {
#endif

/* ---- circle-mark records ------------------------------------------------- */

/**
 * One infrared mark (176 bytes). Bytes not named are 0.
 * Marks with images (a detection) carry nId -1, the sensor's mark word at 40
 * and its low 8 bits at 168; traced marks carry the sensor's id at 0 and at
 * 168 and 0 at 40. Marks of a detection come sorted by y, then x, then z
 * (a NaN coordinate sorts last); traced marks keep the sensor's order.
 */
typedef struct SQsCircleMarkPosInfo
{
    int32_t nId;              /* 0: -1, or the trace id */
    uint32_t nReserved4[3];   /* 4 */
    double dX;                /* 16 */
    double dY;                /* 24 */
    double dZ;                /* 32 */
    uint32_t nMarkWord;       /* 40: the sensor's mark word (detections) */
    uint8_t byReserved44[124]; /* 44 */
    uint32_t nMarkTag;        /* 168: low 8 bits of the mark word, or the trace id */
    uint32_t nReserved172;    /* 172 */
} SQsCircleMarkPosInfo;

typedef void (*QsDxCircleMarkResultCallBack)(struct SQsCircleMarkPosInfo* pMarks, int nCount, void* pUser);

/* ---- end circle-mark records --------------------------------------------- */

/*
 * Circle-mark family. The tool is bound in the handle's slot 18 whichever
 * mode it was begun in. Unless a function says otherwise: -60000 not
 * initialised; -79995 null or unknown handle; -1 no circle-mark tool begun.
 * The marks handed to the callback are lent for the call: the block they
 * come from is emptied when the callback returns.
 */

/**
 * Begins the infrared-mark tool on the handle (a tool bound in slot 18 before is released).
 * @param[in] flag  low byte not 0: mode 1 (binocular mode argument 1); 0: mode 2.
 * @return 0; -60000; -79995; -89996 the tool cannot be made for this device (not a binocular
 *         device or a laser sensor with the mark function). Thread-safe.
 */
QSDX_API int QsDx_BeginDetectCircleMark(void* handle, int flag);

/** Releases the tool of slot 18; nothing without library or tool. Thread-safe. */
QSDX_API void QsDx_EndDetectCircleMark(void* handle);

/**
 * Sets the mark diameter (binocular command 103, or the sensor's setting).
 * @return the device's status; -60000; -79995; -1 no tool; -80000 not supported by the device.
 */
QSDX_API int QsDx_SetCircleMarkDiameter(void* handle, int diameter);

/**
 * Sets the saturation value of a laser sensor (register 0x610000).
 * @return the device's status; -60000; -79995; -1 no tool; -80000 a binocular device.
 */
QSDX_API int QsDx_SetCircleMarkSatureate(void* handle, int value);

/**
 * The saturation value of a laser sensor.
 * @param[out] status  with the tool present, the status of the read; may be null. Without the tool
 *                     (or library, or handle) it is not written.
 * @return the value; -1 without tool, or when the device gives none.
 */
QSDX_API int QsDx_GetCircleMarkSatureate(void* handle, int* status);

/**
 * One detection now; its marks become the tool's current result.
 * @return the device's status; -60000; -79995; -1 no tool; -79971 while automatic detection runs.
 * Blocks until the device answered.
 */
QSDX_API int QsDx_DetectCircleMark(void* handle);

/** The mark count of the current result; 0 without library, handle, tool or result. */
QSDX_API int QsDx_GetCircleMarkResultPointCount(void* handle);

/**
 * Copies the marks of the current result with the copy rule.
 * @param[out]   marks  room for *count records, or null.
 * @param[inout] count  room on entry; the result's mark count on return.
 * @return 0; -79989 no result (also without library, handle or tool).
 */
QSDX_API int QsDx_GetCircleMark3DResult(void* handle, SQsCircleMarkPosInfo* marks, int* count);

/**
 * Starts automatic detection: every frame's marks reach the callback, on the
 * device's process worker (laser sensor). On a laser sensor with tracing on,
 * the frame rate must be 120 first.
 * @return 0; -60000; -79995; -79978 null callback; -89995 no tool; -59984 tracing on and the frame
 *         rate not 120 (nothing started); -80000 a binocular device (its tracing query; the device's
 *         own run is driven through the tool, not this function); the device's status.
 */
QSDX_API int QsDx_StartAutoDetectCircleMark(void* handle, QsDxCircleMarkResultCallBack callback, void* user);

/**
 * Stops automatic detection and drops the callback.
 * @return the stop's status; -60000; -79995; -89995 no tool. From inside the callback: -79971.
 */
QSDX_API int QsDx_StopAutoDetectCircleMark(void* handle);

/* ---- mark tracing (laser sensors) ---------------------------------------- */

/*
 * Tracing functions reach the tool of slot 18 and send the setting to the
 * sensor. Unless said: -60000; -79995; -1 no tool; -80000 a binocular device;
 * otherwise the sensor's status.
 */

/** Switches tracing on (low byte not 0) or off. */
QSDX_API int QsDx_EnableTraceMark(void* handle, unsigned char enable);

/**
 * Whether tracing is on.
 * @param[out] enable  the sensor's flag (low byte); also written when the read fails (0 then).
 * @return the status; -79995 also for a null enable.
 */
QSDX_API int QsDx_IsEnableTraceMark(void* handle, unsigned char* enable);

/** Sets the tracing distance. */
QSDX_API int QsDx_SetMarkTraceDistance(void* handle, float distance);

/**
 * The tracing distance.
 * @return the status; -79995 also for a null distance.
 */
QSDX_API int QsDx_GetMarkTraceDistance(void* handle, float* distance);

/**
 * Gives the sensor the identifiers of its traced marks.
 * @return the status; -79993 a null array or a count of 0 (nothing sent).
 */
QSDX_API int QsDx_ResetMarkSequenceID(void* handle, unsigned int* ids, unsigned int count);

/**
 * The sensor's mark identifiers.
 * @param[out]   ids    room for *count identifiers, or null to ask for the count only.
 * @param[inout] count  room on entry; the sensor's count on return (at most the room is copied).
 * @return the status; -79993 a null count.
 */
QSDX_API int QsDx_GetMarkSequenceID(void* handle, unsigned int* ids, unsigned int* count);

/**
 * Saves the images of the tool's current result: "<path>_L.bmp", "<path>_R.bmp",
 * "<path>_L_verilog.txt" and "<path>_R_verilog.txt" (one pixel byte as two hex
 * digits a line). A bare name saves into the current folder; no link is followed.
 * No initialisation or handle checks of its own.
 * @return 0 when a file was written; -79989 no result; -89997 nothing written (a trace result has
 *         no images, or the files cannot be created).
 */
QSDX_API int QsDx_SaveCircleMarkFile(void* handle, const char* path);

#ifdef __cplusplus
}
#endif

#endif /* QSDX_CIRCLE_MARK_H */
