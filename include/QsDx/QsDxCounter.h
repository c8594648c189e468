/*
 * QsDxSDK: the counter family.
 *
 * Counting rebars or labels that pass on a conveyor with a binocular device:
 * the device counts, the host sets the window, the mark size and the belt
 * speed, takes the device's laser lines and collects the count at the end.
 * Life cycle: QsDx_BeginDetectCounter, the settings, QsDx_CounterStartFromLaser,
 * lines in the callback, QsDx_CounterStopLaserGetRes (stops and collects),
 * QsDx_ReleaseCounterRes, QsDx_EndDetectCounter.
 * Part of the public header QsDxSDK.h; compiles on its own as C and as C++.
 */
#ifndef QSDX_COUNTER_H
#define QSDX_COUNTER_H

#include "QsDxCore.h"

#ifdef __cplusplus
extern "C" {
#endif

/* ---- counter family ---- */
/*
 * The counter tool (rebar or label) of a binocular device handle; it follows
 * the conventions of the detection families (QsDxDetect.h). Unless a function
 * says otherwise the checks are: -60000 not initialised, -79995 null or
 * unknown handle, -89995 no counter tool begun. A device command that the
 * device refuses gives the device's status.
 */

/** A width and a height (device units, two 32-bit values); 8 bytes. */
typedef struct SQsDxSize
{
    int32_t nWidth;  /* 0 */
    int32_t nHeight; /* 4 */
} SQsDxSize;

/** One counted bar or label as the device sends it: seven values the device defines; 56 bytes. */
typedef struct SQsDxCounterItem
{
    double dValue[7]; /* 0 */
} SQsDxCounterItem;

/*
 * The count of one run, allocated by the library and freed with
 * QsDx_ReleaseCounterRes; 168 bytes.
 */
typedef struct SQsDxCounter
{
    int32_t nCount;               /* 0: counted items */
    uint32_t nReserved4;          /* 4: 0 */
    SQsDxCounterItem* pItems;     /* 8: nCount items (library-owned); null when nCount is 0 */
    uint64_t nTimeStamp;          /* 16: time stamp of the count (the device's) */
    uint32_t nReserved24;         /* 24: 0 */
    uint8_t byReserved28[20];     /* 28: 0 */
    uint8_t byFirstItemTail[24];  /* 48: bytes 32 to 55 of the first item; 0 without items */
    double dMarkPoint[7];         /* 72: the mark point, seven values the device defines */
    SQsDxImageData image;         /* 128: the result image (pixels library-owned); all 0 without one */
} SQsDxCounter;

/**
 * Begins the counter tool: flag's low byte not 0 counts rebars, 0 counts labels.
 * A counter begun before is released. Binocular devices only.
 * @return 0; -60000; -79995; -89996 the tool cannot be made for this device.
 */
QSDX_API int QsDx_BeginDetectCounter(void* handle, int flag);
/** Releases the handle's counter tool; nothing without one or before initialisation. No status. */
QSDX_API void QsDx_EndDetectCounter(void* handle);
/**
 * Result image of the count: mode's low byte 1 asks for simple results (no
 * image), any other mode for the image.
 * @return 0; -60000; -79995; -89995; -80000 not a binocular device; the device's status.
 */
QSDX_API int QsDx_EnableSimpleResultMode(void* handle, int mode);
/**
 * Sets the laser interval (stored), then detects one laser line: it becomes
 * the tool's current line.
 * @return 0; -60000; -79995; -89995; the device's status.
 */
QSDX_API int QsDx_DetectCounterLaser(void* handle, int interval);
/** Points of the current line; 0 without a line, tool, library or handle (no checks). */
QSDX_API int QsDx_GetCounterLaserResultPointCount(void* handle);
/**
 * Copies the current line's pixels (copy rule of QsDxDetect.h).
 * @return 0; -60000; -79995; -79989 no tool or no current line.
 */
QSDX_API int QsDx_GetCounterLaser2DResult(void* handle, SQsDx2DPosition* points, int* count);
/**
 * Copies the current line's points (mm; copy rule of QsDxDetect.h).
 * @return 0; -60000; -79995; -79989 no tool or no current line.
 */
QSDX_API int QsDx_GetCounterLaser3DResult(void* handle, SQsDx3DPosition* points, int* count);
/**
 * Belt speed (mm/s) for the scan offset of the lines and for the device.
 * @return 0; -60000; -79995; -89995.
 */
QSDX_API int QsDx_ConfigCounterRunSpeedValue(void* handle, double speed);
/**
 * Detection window: the device counts bars from front mm before the line to
 * back mm behind it.
 * @return 0; -60000; -79995; -89995; the device's status (a window it refuses).
 */
QSDX_API int QsDx_CounterConfigDetectRange(void* handle, int front, int back);
/**
 * Size of the mark the device places on the count.
 * @return 0; -89995 no tool (also before initialisation or for a null handle); the device's status.
 */
QSDX_API int QsDx_CounterConfigMarkSize(void* handle, SQsDxSize size);
/**
 * Starts counting: the device's laser lines reach callback on a library
 * worker, x offset and step from the time stamps and the belt speed (step =
 * time difference (us) x speed x 1e-6, negated for a direction not 0; the
 * first line has step 0). Lines without points are delivered too. A start
 * while counting replaces the callback.
 * @param direction  0 forward, any other value reversed.
 * @return 0; -60000; -79995; -79978 null callback; -89995; -79971 the device is busy; the device's status.
 */
QSDX_API int QsDx_CounterStartFromLaser(void* handle, int direction, QsDxLaserResultCallBack callback, void* user);
/**
 * Stops counting and collects the count in *result (free it with
 * QsDx_ReleaseCounterRes). Counting stops and the callback is dropped whatever
 * the outcome; nothing is handed out on failure. From inside the callback the
 * stop cannot wait for its own worker: -79971, nothing is collected, counting goes on.
 * @return 0; -60000; -79995; -79993 null result pointer; -89995; -79970 the device was not
 *         counting; -79971 called from inside the callback; the device's status.
 */
QSDX_API int QsDx_CounterStopLaserGetRes(void* handle, SQsDxCounter** result);
/** Frees a count (its items, its image's pixels, the record) and sets *result to null; nothing for null. */
QSDX_API void QsDx_ReleaseCounterRes(SQsDxCounter** result);

/* ---- end counter family ---- */

#ifdef __cplusplus
}
#endif

#endif /* QSDX_COUNTER_H */
