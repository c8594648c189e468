/*
 * QsDxSDK: the divided-rebar family.
 *
 * Blocks of scanned rebar for cutting: a laser sensor with the rebar-division
 * function (project type 4) marks the last line of each block; the tool gives
 * each line its X offset (by time and speed, encoder or fixed step) and hands
 * each block of laser lines whole to the caller's block callback. Life cycle:
 * open the sensor, begin the tool, its rebar-division settings, start
 * automatic detection with the callback, stop, end. It follows the
 * conventions of the detection families (QsDxDetect.h): Begin binds the tool
 * to a device handle, End releases it, closing the device releases it too;
 * results and everything handed to its callback are lent for the call.
 * Part of the public header QsDxSDK.h; compiles on its own as C and as C++.
 */
#ifndef QSDX_DIV_REBAR_H
#define QSDX_DIV_REBAR_H

#include "QsDxCore.h"

#ifdef __cplusplus
extern "C" {
#endif

/** A block of divided-rebar lines (24 bytes). */
typedef struct SQsDxDivRebarBlockData
{
    uint32_t nReserved0;       /* 0: always 0 */
    uint32_t nReserved4;       /* 4 */
    SQsLaserLineData* pLines;  /* 8 */
    uint32_t nLineCount;       /* 16 */
    uint32_t nReserved20;      /* 20 */
} SQsDxDivRebarBlockData;

typedef void (*QsDxDivRebarResultCallBack)(SQsDxDivRebarBlockData* pBlock, void* pUser);

/*
 * Unless a function says otherwise: -60000 not initialised; -79995 null or
 * unknown handle; -89995 no divided-rebar tool begun; otherwise the tool's
 * answer (a sensor's status for the setters). Getters answer from the tool's
 * own copy of each setting (read from the sensor when the tool is begun) and
 * refuse a null pointer with -79931 (the filter ranges with -79993).
 *
 * The block callback runs on the device's process worker; the block and its
 * lines are lent for the call: the block is emptied when the callback returns.
 */

/**
 * Begins the divided-rebar tool (detect type 23) on the handle.
 * @return 0; -60000; -79995; -89996 not a laser sensor with the divided-rebar function.
 */
QSDX_API int QsDx_BeginDetectDivRebar(void* handle);
/** Releases the tool; nothing without library or tool. */
QSDX_API void QsDx_EndDetectDivRebar(void* handle);

/** Z filter range: the sensor sends no point outside it. Returns 0 whatever the sensor answers. */
QSDX_API int QsDx_SetDivRebarFilterZRange(void* handle, float min, float max);
/** @return 0; -79993 a null pointer. */
QSDX_API int QsDx_GetDivRebarFilterZRange(void* handle, float* min, float* max);
/** Y filter range: the sensor sends no point outside it. Returns 0 whatever the sensor answers. */
QSDX_API int QsDx_SetDivRebarFilterYRange(void* handle, float min, float max);
/** @return 0; -79993 a null pointer. */
QSDX_API int QsDx_GetDivRebarFilterYRange(void* handle, float* min, float* max);

/**
 * The X offset the next line starts from; taken at the next line (also in a
 * running scan), whose offset and step both become this value. 0.
 */
QSDX_API int QsDx_ResetDivRebarBeginOffsetValue(void* handle, double offset);

/** Scan delay of the sensor. */
QSDX_API int QsDx_SetDivRebarScanDelay(void* handle, unsigned int delay);
QSDX_API int QsDx_GetDivRebarScanDelay(void* handle, unsigned int* delay);
/** Lines of a block at most (bit 16 of the encoder word marks the last one); sizes the block. */
QSDX_API int QsDx_SetDivRebarScanMaxLine(void* handle, unsigned int lines);
QSDX_API int QsDx_GetDivRebarScanMaxLine(void* handle, unsigned int* lines);
/** Run speed for mode 1 (offset step = time difference x speed x 1e-6). Returns 0 whatever the sensor answers. */
QSDX_API int QsDx_SetDivRebarSpeed(void* handle, double speed);
QSDX_API int QsDx_GetDivRebarSpeed(void* handle, double* speed);
/** Offset mode: 1 time and speed, 2 encoder, 3 a fixed step of the encoder distance. */
QSDX_API int QsDx_SetDivRebarRunMode(void* handle, int mode);
QSDX_API int QsDx_GetDivRebarRunMode(void* handle, int* mode);
/** Distance per encoder pulse (modes 2 and 3). */
QSDX_API int QsDx_SetDivRebarEncodeDistance(void* handle, float distance);
QSDX_API int QsDx_GetDivRebarEncodeDistance(void* handle, float* distance);
/** Valid lines of the sensor's division. */
QSDX_API int QsDx_SetDivRebarValidLines(void* handle, unsigned int lines);
QSDX_API int QsDx_GetDivRebarValidLines(void* handle, unsigned int* lines);
/** Lines a block must have at least. */
QSDX_API int QsDx_SetDivRebarBlockMinLines(void* handle, unsigned int lines);
QSDX_API int QsDx_GetDivRebarBlockMinLines(void* handle, unsigned int* lines);

/**
 * Starts automatic detection: each finished block reaches the callback.
 * @return 0; -60000; -79995; -79978 null callback; -89995 no tool; -79971 already running;
 *         -79950 no memory for the block; the device's status. A failed start keeps no callback.
 */
QSDX_API int QsDx_StartDivRebarAutoDetect(void* handle, QsDxDivRebarResultCallBack callback, void* user);
/** Stops automatic detection and drops the callback (also when the stop fails). From inside the callback: -79971. */
QSDX_API int QsDx_StopDivRebarAutoDetect(void* handle);

#ifdef __cplusplus
}
/*
 * The same function under its type-encoded symbol, which C++ programs built
 * against older headers link: both symbols are exported.
 */
QSDX_API int QsDx_ResetDivRebarBeginOffsetValueCxx(void* handle, double offset)
    __asm__("_Z34QsDx_ResetDivRebarBeginOffsetValuePvd");
#endif

#endif /* QSDX_DIV_REBAR_H */
