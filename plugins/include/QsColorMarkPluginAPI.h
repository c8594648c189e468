// What passes between the SDK and the colour-mark plug-in (algorithm slot 1):
// the image record, the search boxes, the colour parameters, the version
// record and the six entry points. Plain C layout; both sides compile this header.
#pragma once

#include <cstddef>
#include <cstdint>

#include "Qs3DObjectList.h"

/** Search boxes: nCount boxes at pRois. */
struct qsRoiArray
{
    int32_t nCount;
    qsRoi* pRois;
};
static_assert(offsetof(qsRoiArray, pRois) == 8, "box array layout");

/** One image: three channels (red, green, blue per pixel, rows without padding), or 0 channels and no pixels. */
struct _QsImage
{
    int32_t nChannels;
    int32_t nWidth;
    int32_t nHeight;
    int32_t nReserved;
    unsigned char* pData;
};
static_assert(offsetof(_QsImage, nWidth) == 4 && offsetof(_QsImage, nHeight) == 8 && offsetof(_QsImage, pData) == 16,
              "colour-mark image record");

/** The colour parameter block (4,616 bytes); the hues are degrees, 0 to 360. */
struct qsDMPara
{
    int32_t nFlagA;     ///< 0: 1
    int32_t nReserved4;
    int32_t nFlagB;     ///< 8: 1
    int32_t nReserved12;
    double dHueMin;     ///< 16: hue range; a minimum above the maximum wraps through 0
    double dParam24;    ///< -1
    double dParam32;    ///< -1
    double dParam40;    ///< 0
    double dHueMax;     ///< 48
    double dParam56;    ///< 32767
    double dParam64;    ///< 32767
    double dParam72;    ///< 0
    unsigned char arrRest[4616 - 80];
};
static_assert(offsetof(qsDMPara, dHueMin) == 16 && offsetof(qsDMPara, dHueMax) == 48 && sizeof(qsDMPara) == 4616,
              "colour parameter block");

/** The tag of the colour parameter holder. */
constexpr int32_t QS_COLORMARK_PARAM_TAG = 1013;

/** The colour parameter holder handed to the extraction. */
struct SQsColorMarkParamHolder
{
    int32_t nTag; ///< QS_COLORMARK_PARAM_TAG
    int32_t nReserved;
    qsDMPara* pPara; ///< 8
};
static_assert(sizeof(SQsColorMarkParamHolder) == 16 && offsetof(SQsColorMarkParamHolder, pPara) == 8,
              "colour parameter holder");

/** The plug-in's version, returned by value. */
struct SQsColorMarkSdkVer
{
    uint32_t nMajor;
    uint32_t nMinor;
    uint32_t nPatch;
    uint64_t nBuild;
};

extern "C" {
/**
 * Finds the marks of the hue range inside the boxes of both images, pairs
 * them and triangulates each pair with the 16-double reprojection matrix.
 * *pnError gets 0 on success; *pdHue the mean hue of the marks found (degrees,
 * negative without marks). Returns the list (free it with
 * qsDx_freeQs3DObjectList) or null.
 */
typedef qs3D_Object* (*PQsDxExtractColorMark)(_QsImage* pLeft, _QsImage* pRight, qsRoiArray leftBoxes,
                                              qsRoiArray rightBoxes, SQsColorMarkParamHolder* pParam,
                                              const double* pMatrix, void* pResource, int* pnError, double* pdHue,
                                              bool bReserved, int nMarkCount);
typedef void (*PQsDxFreeQs3DObjectList)(qs3D_Object* pList);
/** The reusable system resource; *pnError 0 on success. */
typedef void* (*PQsColorMarkInitSysReuseInfo)(void* pReserved, int* pnError, void* pReserved2);
typedef void (*PQsColorMarkDestroySysReuseInfo)(void* pResource);
/** Bytes of work memory the plug-in keeps. */
typedef int (*PQsColorMarkGetMemPoolSize)();
typedef SQsColorMarkSdkVer (*PQsColorMarkGetSdkVer)();
}
