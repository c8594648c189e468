// The algorithm plug-in of slot 7 (software laser scan): this project's own
// stand-in, built into the library. It finds the laser peak of every image
// row in the left and the right image and triangulates the pair with the
// stereo matrix Q. Its result chain keeps the plug-in's record layout: the
// laser-scan result reads it by the byte offsets pinned below.
#pragma once

#include "core/QsInternal.h"

#include <cstddef>
#include <cstdint>

/** One point node of the chain. */
struct qs3D_Point
{
    double dReserved0;
    double dLeftX; ///< 8
    double dLeftY; ///< 16
    double dReserved24;
    double dRightX; ///< 32
    double dRightY; ///< 40
    double dReserved48;
    double dX;         ///< 56
    double dY;         ///< 64
    double dZ;         ///< 72
    double dIntensity; ///< 80
    double dReserved88[2];
    qs3D_Point* pNext; ///< 104
};

/** One object of the chain with its own node list. */
struct qs3D_Object
{
    unsigned char arrReserved[584];
    qs3D_Point* pFirstPoint; ///< 584
    qs3D_Object* pNext;      ///< 592
};

static_assert(offsetof(qs3D_Point, dLeftX) == 8 && offsetof(qs3D_Point, dRightX) == 32 &&
                  offsetof(qs3D_Point, dX) == 56 && offsetof(qs3D_Point, dZ) == 72 &&
                  offsetof(qs3D_Point, pNext) == 104,
              "point node layout of the slot-7 chain");
static_assert(offsetof(qs3D_Object, pFirstPoint) == 584 && offsetof(qs3D_Object, pNext) == 592,
              "object layout of the slot-7 chain");

/** One 8-bit image as the plug-in reads it. */
struct SQsLaserScanImage
{
    const unsigned char* pData = nullptr;
    int nWidth = 0;
    int nHeight = 0;
    int nPitch = 0;
};

/** What the plug-in is asked to do. Rectangles {left, right, top, bottom}; all zero means the whole image. */
struct SQsLaserScanParam
{
    double arrQ[16] = {};
    int32_t arrLeftROI[4] = {};
    int32_t arrRightROI[4] = {};
    int nDetectThresFirst = 20;
    int nDetectThresSecond = 20;
    int nLaserThres = 1;
    int nPointInterval = 1;
};

/** Entry points of the plug-in. */
struct SQsLaserScanPluginEntry
{
    /** One object holding the row peaks found in both images, or null when none was found. */
    qs3D_Object* (*pfnDetect)(const SQsLaserScanImage& left, const SQsLaserScanImage& right,
                              const SQsLaserScanParam& param);
    void (*pfnDestroy)(qs3D_Object* pChain);
};

namespace QsLaserScanPlugin {

/** Loads slot 7 for the factory: the entry points, or null when the plug-in is not available. */
const SQsLaserScanPluginEntry* Load(const void* pFactory);
/** For tests: makes the slot appear missing (false) or present (true). */
void SetAvailable(bool bAvailable);

} // namespace QsLaserScanPlugin
