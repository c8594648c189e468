/*
 * QsDxSDK: recording and diagnostics.
 *
 * Library objects and switches for recording, test data, and laser data files.
 *
 * Life cycle: library switches and objects take effect at once for the
 * process; a laser data file is created or opened, written or read line by
 * line, then closed.
 * Part of the public header QsDxSDK.h; compiles on its own as C and as C++.
 */
#ifndef QSDX_RECORDING_H
#define QSDX_RECORDING_H

#include "QsDxCore.h"

#ifdef __cplusplus
extern "C" {
#endif

/* ---- recording and diagnostics: library objects and switches ---- */
#define QSDX_E_ALGO_LIB_NOT_LOADED (-89991) /* the algorithm library cannot be loaded */

/** Width and height of an image, in pixels. */
typedef struct SQsDxResolution
{
    int32_t nWidth;
    int32_t nHeight;
} SQsDxResolution;

/**
 * Hands out one of the library's own objects by id (C++ callers cast *out):
 * 50000 the debug profile (IQsDebugProfile; owned by the library: neither
 * release nor delete it), 50002 a new algorithm factory, 50004 a new device
 * enumerator, 50006 a new TCP server, 50007 a new TCP client (each with one
 * reference for the caller), 50003 a new device-information helper (the caller
 * deletes it), 50005 the memory-block pool, 50008 the surface pool and 50009
 * the Ethernet configuration object (made on first use; a reference added).
 * 50000 and 50004..50009 need QsDx_Init (-60000 otherwise). 0 with *out
 * written; -59998 for a null out; -80000 for an unknown id (*out untouched) or
 * when nothing could be made (50001, the integral meter, is not part of this
 * library).
 */
QSDX_API int QsDx_QueryInterface(int id, void** out);
/** The handle's device object with a reference (the caller releases it); null before QsDx_Init or for a null or unknown handle. */
QSDX_API void* QsDx_QueryHandle(void* handle);
/** The device's core object without a reference; null when it has none (the laser sensor has none). */
QSDX_API void* QsDx_QueryEyeHandle(void* handle);
/** A new core-data reader of the device with one reference in *reader; 0, -60000, -79995, -59998 for a null out, -80000 when none is made. */
QSDX_API int QsDx_QueryDeviceData(void* handle, void** reader);
/* QsDx_QueryAIObject and QsDx_QueryAIObjectEx: see the algorithm plug-ins. */
/** The core object of the algorithm of the handle's tool of detectType, no reference; null without such a tool or algorithm. */
QSDX_API void* QsDx_QueryAlgoCore(void* handle, unsigned int detectType);
/** The working image size (pixels); 0, -60000, -79995, -59998 for a null out. */
QSDX_API int QsDx_GetResolution(void* handle, SQsDxResolution* res);
/** The sensor's full image size (pixels); 0, -60000, -79995, -59998 for a null out. */
QSDX_API int QsDx_GetOriResolution(void* handle, SQsDxResolution* res);
/** No device is reset: -60000, -79995, otherwise -80000. */
QSDX_API int QsDx_ResetDevice(void* handle);
/** The full record of a found device (by its key); -60000, -59998 for a null pointer, else the lookup's status (0 with detail untouched when no search has run). */
QSDX_API int QsDx_QueryDeviceDetailDesc(const SQsDxBivaneInfo* info, SQsDxEyeDeviceInfoEx* detail);
/** Resets a binocular device through its plug-in; -60000, else the plug-in's status. */
QSDX_API int QsDx_ResetBivaneDevice(SQsDxBivaneDeviceInfoEx* info);
/** Frees memory blocks the library no longer uses; 0 or -60000. */
QSDX_API int QsDx_SysIdleProc(void);
/** Bytes held by the library's memory-block pool; status (optional) 0, -60000 or -1. */
QSDX_API unsigned long long QsDx_GetUsingMemorySize(int* status);
/**
 * Log lines up to level are written to standard error (1 error, 2 warning,
 * 3 information, 4 detail; 0 writes none). flags is reserved. Nothing before
 * QsDx_Init; QsDx_Init sets level 2.
 */
QSDX_API void QsDx_SetLogLevel(int level, int flags);
/** The device search goes out on every network card (non-zero) or not; 0 or -60000. */
QSDX_API int QsDx_EnableSDKEveryNetSearch(unsigned char enable);
/** Kept switch of the automatic swing-ROI change; the library does not read it. */
QSDX_API void QsDx_EnableAutoChangeSwingROI(unsigned char enable);
/** Keeps the caller's pointer (replacing an earlier one); the library never calls it. */
QSDX_API void QsDx_RegisterDumpCB(void* callback);
/* ---- end recording and diagnostics: library objects and switches ---- */

/* ---- recording and diagnostics: laser data files ---- */
#define QSDX_E_NULL_LASER_FILE (-89974) /* null laser file object */
#define QSDX_E_NULL_LASER_DATA (-89973) /* null laser line to write */
#define QSDX_E_LASER_FILE_WRITE (-89970) /* the laser file could not be written whole */

/** Laser file types (the extension tells them apart). */
#define QSDX_LASER_FILE_BINARY 1 /* ".qslf" */
#define QSDX_LASER_FILE_TEXT 2   /* ".qslt" */

/** One laser point: x, y, z in mm and a colour word (bytes R, G, B, A from bit 0). */
typedef struct SQsDxLaserFilePoint { float x; float y; float z; uint32_t nColor; } SQsDxLaserFilePoint;

/**
 * One recorded laser line. Writing takes nPointCount points from pPoints;
 * reading fills at most nCapacity points into the caller's pPoints and sets
 * nPointCount to the line's own count.
 */
typedef struct SQsDxLaserFileLine
{
    uint64_t nTimeStamp;          /* in the sensor's time-stamp steps */
    uint32_t nEncoder;            /* encoder count */
    int32_t nPointCount;
    SQsDxLaserFilePoint* pPoints;
    int32_t nCapacity;            /* reading: points that pPoints holds */
} SQsDxLaserFileLine;

/** The laser file type of a path by its extension; 0 when it is not one. */
QSDX_API int QsDx_IsSupportLaserType(const char* path);
/** A new laser file object of type (QSDX_LASER_FILE_...), closed by QsDx_CloseLaserFile; null for another type. */
QSDX_API void* QsDx_CreateLaserFile(int type);
/**
 * key 1 sets the scan speed (a double at value, size 8, mm/s) that the next
 * file written holds; key 2 copies the speed of the file read into the double
 * at value. 0; -89974 null file; -59998 another key or size, or null value.
 */
QSDX_API int QsDx_SetLaserFileParam(void* file, int key, void* value, int size);
/**
 * mode 0 reads, 1 writes (created or truncated; a symbolic link is not
 * followed); flags reserved (0). 0; -89974 null file; -59998 bad mode or
 * null path; -89981 the file cannot be opened; -89997 not a laser file of this type.
 */
QSDX_API int QsDx_OpenLaserFile(void* file, const char* path, int mode, int flags);
/** Appends one line; 0; -89974 null file; -89973 null data; -59998 bad count; -89981 not open for writing; -89970 write failed. */
QSDX_API int QsDx_WriteLaserFile(void* file, SQsDxLaserFileLine* data);
/**
 * Reads the next line: its number from 1; 0 at the end of the file, and for
 * a null file or data; -59998 when the line has more points than nCapacity
 * (nPointCount tells how many; the line is skipped); -89997 a cut or damaged
 * line (the file is never read past its end; later reads answer the same);
 * -89981 not open for reading.
 */
QSDX_API long long QsDx_ReadLaserFile(void* file, SQsDxLaserFileLine* data);
/** Closes and frees the file object (do not use it afterwards); 0, -89974 null file, -89970 what was written did not reach the file whole. */
QSDX_API int QsDx_CloseLaserFile(void* file);
/* ---- end recording and diagnostics: laser data files ---- */

#ifdef __cplusplus
}
#endif

#endif /* QSDX_RECORDING_H */
