// What passes between the SDK and the software laser-scan plug-in (algorithm
// slot 7): the image record, the 112-byte parameter block, the result chain
// and the five entry points. Plain C layout; both sides compile this header.
#pragma once

#include <cstddef>
#include <cstdint>

#include "Qs3DObjectList.h"

/** Image types of SQsPlugInImage. */
enum : int32_t
{
    QS_PLUGIN_IMAGE_GRAY = 1,  ///< one byte per pixel, rows of nWidth bytes
    QS_PLUGIN_IMAGE_COLOR = 3, ///< three bytes per pixel
};

/** One image as the plug-in reads it (24 bytes). */
struct SQsPlugInImage
{
    int32_t nType;
    int32_t nWidth;
    int32_t nHeight;
    int32_t nUnused;
    const unsigned char* pData;
};
static_assert(sizeof(SQsPlugInImage) == 24 && offsetof(SQsPlugInImage, pData) == 16, "plug-in image record");

/** Byte positions in the 112-byte parameter block (all other bytes are zero). */
constexpr size_t QS_LASERSCAN_PARAM_SIZE = 112;
constexpr size_t QS_LASERSCAN_PARAM_FLAG_A = 32;     ///< int32, 1
constexpr size_t QS_LASERSCAN_PARAM_FLAG_B = 36;     ///< int32, 1
constexpr size_t QS_LASERSCAN_PARAM_LEFT_ROI = 40;   ///< four int32: left, right, top, bottom
constexpr size_t QS_LASERSCAN_PARAM_RIGHT_ROI = 56;  ///< four int32: left, right, top, bottom
constexpr size_t QS_LASERSCAN_PARAM_LASER_THRES = 72; ///< one byte

/** The fixed mode word that the SDK passes to the extraction. */
constexpr int QS_LASERSCAN_MODE = 1010;

extern "C" {
/**
 * Extracts the laser line of an image pair and triangulates it with the
 * 16-double reprojection matrix. *pnCount gets the number of points. Returns
 * the chain (free it with qsDestroyQs3DObjList) or null when nothing was found.
 */
typedef qs3D_Object* (*PQsLaserScanAG5)(const SQsPlugInImage* pLeft, const SQsPlugInImage* pRight,
                                        const unsigned char* pParam, int nThresA, int nThresB, void* pResource,
                                        int* pnCount, int nMode, const double* pMatrix, int nPointInterval);
typedef void (*PQsDestroyQs3DObjList)(qs3D_Object* pList);
/** Version numbers of the plug-in. */
typedef void (*PQsGetSdkVer)(uint32_t* pMajor, uint32_t* pMinor, uint32_t* pPatch, int64_t* pBuild);
/** The reusable system resource; *pnStatus 0 on success. */
typedef void* (*PQsInitializeSysReuseInfo)(void* pReserved, int* pnStatus);
typedef void (*PQsDestroySysReuseInfo)(void* pResource);
}
