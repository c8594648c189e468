/*
 * QsDxSDK: the detection families and the laser-line tool.
 *
 * The family conventions every detection tool follows, and the laser-line
 * tool of a handle (single shots, automatic detection, its results).
 *
 * Life cycle of the laser-line tool: open the device (core),
 * QsDx_BeginDetectLaser, its settings (QsDxDeviceSettings.h: mode, speed or
 * step, filters), then either QsDx_DetectLaser and the getters for one line
 * at a time, or QsDx_StartAutoDetect / QsDx_StartAutoDetectEx for a stream
 * of lines to a callback until QsDx_StopAutoDetect; QsDx_EndDetectLaser
 * releases the tool. The tool's settings are kept in the sensor and loaded
 * again by the next begin, in this program or the next.
 * Part of the public header QsDxSDK.h; compiles on its own as C and as C++.
 */
#ifndef QSDX_DETECT_H
#define QSDX_DETECT_H

#include "QsDxCore.h"

#ifdef __cplusplus
extern "C" {
#endif

/* ---- detection families -------------------------------------------------- */

/*
 * Conventions of the detection families. A family drives one detection tool
 * bound to a device handle: Begin binds a new tool (a tool bound before is
 * released), End releases it; closing the device releases every tool of its
 * handle. Checks run in this order: -60000 not initialised, -79995 null
 * handle (a closed or never-made handle is refused the same way and never
 * read), -79978 null callback, the null-pointer code, -89995 no tool begun.
 * Functions marked "no checks" skip the first two and answer a missing tool,
 * library or handle with their no-result code. A failing call leaves the
 * caller's buffers, counts and out pointers untouched (a status pointer, when
 * given, always receives the status).
 *
 * Copy rule of the copy functions: *count holds the room of the buffer on
 * entry; min(room, n) records are copied and *count gets n, the number the
 * result holds. Call with *count = 0 to learn n. A null count copies nothing.
 *
 * Threads: every family function may be called from any thread; the tool's
 * operations run on the caller's thread. Do not end a tool or close its
 * device while another thread is inside a family call on that handle.
 */

/*
 * Laser-line family: the laser-line tool (detect type 0) of a laser sensor
 * or binocular device. Points are handed out as SQsDx3DPosition (32 bytes)
 * with one SQsDx2DPosition (20 bytes) of pixels per point.
 */

/**
 * Begins the laser-line tool on the handle; its saved settings are loaded from the device.
 * @param[in] handle  device handle.
 * @return 0; -60000 not initialised; -79995 null or unknown handle; -89996 the tool cannot be
 *         made for this device. Thread-safe.
 */
QSDX_API int QsDx_BeginDetectLaser(void* handle);

/**
 * Releases the handle's laser-line tool. Stop automatic detection first; this
 * does not switch it off. Does nothing when no tool was begun or the library
 * is not initialised. Thread-safe.
 */
QSDX_API void QsDx_EndDetectLaser(void* handle);

/**
 * One measurement now: sets the tool's laser interval, then detects; the line
 * becomes the tool's current result (read it with the getters below).
 * @param[in] handle    device handle with a begun laser-line tool.
 * @param[in] interval  laser interval handed to the tool first (1 for a one-shot measurement).
 * @return the detection's status (0, or the device's code); -60000 not initialised; -79995 null
 *         or unknown handle; -89995 no laser-line tool begun (the device is not touched).
 * Thread-safe; blocks until the device delivered the line.
 */
QSDX_API int QsDx_DetectLaser(void* handle, int interval);

/**
 * The number of points of the current line (no checks).
 * @return the count; 0 without library, handle, tool or current line. Thread-safe.
 */
QSDX_API int QsDx_GetLaserResultPointCount(void* handle);

/**
 * Copies the pixels of the current line with the copy rule (no checks).
 * @param[out]   pixels  room for *count records, or null to ask for the count.
 * @param[inout] count   room on entry; the line's point count on return. Null: nothing copied.
 * @return 0 (also for a null count); -79989 no tool or no current line. Thread-safe.
 */
QSDX_API int QsDx_GetLaser2DResult(void* handle, SQsDx2DPosition* pixels, int* count);

/**
 * Copies the 3D points of the current line with the copy rule (no checks).
 * @param[out]   points  room for *count records, or null to ask for the count.
 * @param[inout] count   room on entry; the line's point count on return. Null: nothing copied.
 * @return 0 (also for a null count); -79989 no tool or no current line. Thread-safe.
 */
QSDX_API int QsDx_GetLaser3DResult(void* handle, SQsDx3DPosition* points, int* count);

/**
 * The images of the current line in the output image format at the device's
 * working resolution (no checks).
 * @param[out] left, right  each set one gets a new record when the line has that image
 *                          (otherwise left as it was); either may be null.
 *                          Ownership: free each with QsDx_ReleaseImage.
 * @return 0; -79989 no tool, no current line or the line has no left image. Thread-safe.
 */
QSDX_API int QsDx_GetLaserImageResult(void* handle, SQsDxImageData** left, SQsDxImageData** right);

/**
 * Sets the minimum depth of a slot for the peak/valley analysis; a change
 * drops the analysis made so far.
 * @param[in] depth  in the unit of the points' z.
 * @return the tool's status; -60000 not initialised; -79995 null or unknown handle;
 *         -89995 no laser-line tool begun. Thread-safe.
 */
QSDX_API int QsDx_SetLaserMinSlotDeep(void* handle, double depth);

/**
 * The number of 3D peak points of the current line's peak/valley analysis
 * (made on first request, kept until the next one-shot detection or a depth
 * change; no checks).
 * @return the count; 0 without library, handle, tool or analysis. Thread-safe.
 */
QSDX_API int QsDx_GetLaserSlotResultPeakPonitCount(void* handle);

/** As QsDx_GetLaserSlotResultPeakPonitCount for the valley points. */
QSDX_API int QsDx_GetLaserSlotResultValleyPonitCount(void* handle);

/**
 * Copies the pixels of the peaks and valleys with the copy rule, each list on
 * its own count (no checks).
 * @param[out]   peaks, valleys            room for *peakCount / *valleyCount records, or null.
 * @param[inout] peakCount, valleyCount    room on entry; the number held on return. Null: that list is not copied.
 * @return 0; -79989 no tool; -1 no current line; the tool's status when it gives no analysis.
 * Thread-safe.
 */
QSDX_API int QsDx_GetLaserSlot2DResult(void* handle, SQsDx2DPosition* peaks, int* peakCount, SQsDx2DPosition* valleys,
                                       int* valleyCount);

/** As QsDx_GetLaserSlot2DResult with the 3D points of the peaks and valleys. */
QSDX_API int QsDx_GetLaserSlot3DResult(void* handle, SQsDx3DPosition* peaks, int* peakCount, SQsDx3DPosition* valleys,
                                       int* valleyCount);

/**
 * Whether the handle's laser device runs automatic laser detection (streaming
 * results, not images).
 * @param[out] status  0; -60000 not initialised; -79995 null or unknown handle; -59995 not a
 *                     laser-eye device. May be null.
 * @return the state; false on every failure. Thread-safe.
 */
QSDX_API bool QsDx_IsAutoDetecting(void* handle, int* status);

/**
 * The device's last laser result image.
 * @param[out] image  gets a new record (free it with QsDx_ReleaseImage); untouched on failure.
 * @return 0; -60000 not initialised; -79995 null or unknown handle, or not a laser sensor;
 *         -59985 null image; -79989 the device has no result image. Thread-safe.
 */
QSDX_API int QsDx_GetAutoDetectResultSurface(void* handle, SQsDxImageData** image);

/**
 * Mean, minimum and maximum of the points' z. Each out pointer may be null;
 * with no points (null array or count 0 or less) nothing is written. Needs no
 * initialisation. Reentrant.
 */
QSDX_API void QsDx_CalcLaserZHeight(SQsDx3DPosition* points, int count, double* mean, double* minimum, double* maximum);

/* ---- end detection families ---- */

#ifdef __cplusplus
}
#endif

#endif /* QSDX_DETECT_H */
