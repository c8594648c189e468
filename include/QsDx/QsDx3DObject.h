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

#ifdef __cplusplus
}
#endif

#endif /* QSDX_3D_OBJECT_H */
