/*
 * QsDxSDK: the 3D-object family.
 *
 * Model objects found by a binocular device: each object with its grab
 * point, points, edges and faces, and the same in the images. Life cycle:
 * open the device (resolution index 1 to 5), begin the tool, its parameters
 * and model entities, detect once and copy the objects out (deep copies with
 * paired releases) or detect automatically with the callback until the stop,
 * end. It follows the conventions of the detection families (QsDxDetect.h):
 * Begin binds the tool to a device handle, End releases it, closing the
 * device releases it too; results and everything handed to its callback are
 * lent for the call.
 * Part of the public header QsDxSDK.h; compiles on its own as C and as C++.
 */
#ifndef QSDX_3D_OBJECT_H
#define QSDX_3D_OBJECT_H

#include "QsDxCore.h"

#ifdef __cplusplus
extern "C" {
#endif

/** An edge of a 3D object: two point indices (8 bytes). */
typedef struct SQsDx3DObjectLine
{
    uint32_t nStart;
    uint32_t nEnd;
} SQsDx3DObjectLine;

/** A face of a 3D object (16 bytes). */
typedef struct SQsDx3DObjectPanel
{
    uint32_t nIndexCount; /* 0 */
    uint32_t nReserved4;  /* 4 */
    uint32_t* pIndices;   /* 8: nIndexCount point indices */
} SQsDx3DObjectPanel;

/** One 3D object (72 bytes); all zero when the tool gave no 3D record for it. */
typedef struct SQsDx3DObjectDesc
{
    uint64_t nReserved0;              /* 0 */
    SQsDx3DPoint* pRefPoint;   /* 8: one point */
    uint32_t nValid;                  /* 16 */
    uint32_t nReserved20;             /* 20 */
    SQsDx3DPoint* pPoints;     /* 24 */
    uint32_t nPointCount;             /* 32 */
    uint32_t nReserved36;             /* 36 */
    SQsDx3DObjectLine* pLines;        /* 40 */
    uint32_t nLineCount;              /* 48 */
    uint32_t nReserved52;             /* 52 */
    SQsDx3DObjectPanel* pPanels;      /* 56 */
    uint32_t nPanelCount;             /* 64 */
    uint32_t nReserved68;             /* 68 */
} SQsDx3DObjectDesc;

/** One 3D object in the images (80 bytes); all zero when the tool gave no 2D record for it. */
typedef struct SQsDx3DObject2DResult
{
    SQsDx2DPoint* pLeftRefPixel;  /* 0: one pixel */
    SQsDx2DPoint* pRightRefPixel; /* 8: one pixel */
    uint32_t nValid;                     /* 16 */
    uint32_t nReserved20;                /* 20 */
    SQsDx2DPoint* pLeftPixels;    /* 24 */
    SQsDx2DPoint* pRightPixels;   /* 32 */
    uint32_t nPixelCount;                /* 40: entries of pLeftPixels */
    uint32_t nReserved44;                /* 44 */
    SQsDx3DObjectLine* pLines;           /* 48 */
    uint32_t nLineCount;                 /* 56 */
    uint32_t nReserved60;                /* 60 */
    SQsDx3DObjectPanel* pPanels;         /* 64 */
    uint32_t nPanelCount;                /* 72 */
    uint32_t nReserved76;                /* 76 */
} SQsDx3DObject2DResult;

typedef int (*QsDx3DObjectResultCallBack)(SQsDx3DObjectDesc* pObjects, SQsDx3DObject2DResult* pPixels,
                                          int nCount, void* pUser);

#define QSDX_E_NO_MEMORY_BLOCK (-79950) /* a deep copy could not be allocated */

/* A line in the images (40 bytes): left start, left end, right start, right end, its value. */
typedef struct SQsDx2DLineResult
{
    SQsDx2DPoint leftStart;
    SQsDx2DPoint leftEnd;
    SQsDx2DPoint rightStart;
    SQsDx2DPoint rightEnd;
    double dValue;
} SQsDx2DLineResult;

/* A line in space (56 bytes): start, end, its value. */
typedef struct SQsDx3DLineResult
{
    SQsDx3DPoint start;
    SQsDx3DPoint end;
    double dValue;
} SQsDx3DLineResult;

/* ---- 3D-object tool (detect type 11) ---- */
/*
 * All return 0 or a status: -60000 without the SDK and -79995 for a null or
 * unknown handle come first; without a 3D-object tool on the handle -79980
 * (start and stop: -89995); without a result of the tool -79989.
 */
/** Begins the tool on the handle's binocular device (-89996 for another device); the device enters model mode. */
QSDX_API int QsDx_BeginDetect3DObject(void* handle);
/** Distance window of the detection (mm); the device refuses minimum >= maximum and the old window stays. */
QSDX_API int QsDx_ConfigDetect3DObjectDistance(void* handle, int minimum, int maximum);
/** The three detection thresholds, passed to the device as they are. */
QSDX_API int QsDx_ConfigDetect3DObjectThres(void* handle, double first, double second, double third);
/** The least number of edges an object must show. */
QSDX_API int QsDx_ConfigDetect3DObjectMinEdges(void* handle, int edges);
/** The model entities to look for (count records; the device copies them); null entities -59998. */
QSDX_API int QSDX_SetDetectObject(void* handle, SQsDx3DObjectDesc* entities, int count);
/** One detection; its result becomes the tool's current result. */
QSDX_API int QsDx_Detect3DObject(void* handle);
/** Objects of the current result (-79989 without one). */
QSDX_API int QsDx_Get3DObjectResultCount(void* handle);
/**
 * A deep copy of object index of the current result into *out (freed with
 * QsDx_Release3DObject3DResult): -79995 for a null out too; -79989 without a
 * result or for an index out of range (*out untouched); -79950 when the copy
 * cannot be allocated (nothing is handed out).
 */
QSDX_API int QsDx_Get3DObject3DResult(void* handle, int index, SQsDx3DObjectDesc** out);
/** The same for the object's pixels; freed with QsDx_Release3DObject2DResult. */
QSDX_API int QsDx_Get3DObject2DResult(void* handle, int index, SQsDx3DObject2DResult** out);
/** Frees a deep copy and clears *copy; 0 (also for a null pointer). */
QSDX_API int QsDx_Release3DObject3DResult(SQsDx3DObjectDesc** copy);
QSDX_API int QsDx_Release3DObject2DResult(SQsDx3DObject2DResult** copy);
/** The grab point of object index: -79995 for a null out, -79989 as for the copies. */
QSDX_API int QsDx_Get3DObjectResultGrabPoint(void* handle, int index, SQsDx3DPoint* point);
/**
 * The fitted lines of the current result: *count holds the room of lines on
 * entry and gets the number there is; -1 for a null count.
 */
QSDX_API int QsDx_Get3DObjectLine2DResult(void* handle, SQsDx2DLineResult* lines, int* count);
QSDX_API int QsDx_Get3DObjectLine3DResult(void* handle, SQsDx3DLineResult* lines, int* count);
/** Automatic detection into callback (null: -79978; already on: -79971); results on the tool's worker. */
QSDX_API int QsDx_StartAutoDetect3DObject(void* handle, QsDx3DObjectResultCallBack callback, void* user);
QSDX_API int QsDx_StopAutoDetect3DObject(void* handle);
/** Ends the tool (stop it first); -60000 without the SDK, else 0. */
QSDX_API int QsDx_EndDetect3DObject(void* handle);


#ifdef __cplusplus
}
#endif

#endif /* QSDX_3D_OBJECT_H */
