// The calibration map store of the kernel: the stereo maps of a laser sensor
// as one object that converts rectangles between the rectified (calibrated)
// image and the raw sensor images, and rectifies sensor images.
//
// A map is sampled every step-th pixel of the rectified image: entry (i, j)
// (i = 0 .. map width - 1, j = 0 .. map height - 1; row after row) belongs to
// the rectified pixel (i x step X, j x step Y) and holds the sensor pixel that
// it comes from, as two signed 32-bit fixed-point values x then y with 10
// fractional bits (value x 1024). An entry with a negative coordinate has no
// source pixel; one beyond the sensor's edge bounds the pixels before it
// (results are clipped to the sensor image). The rectified (calibration)
// image is map width x step X by map height x step Y pixels.
#pragma once

#include <cstdint>

#include "QsMemBlock.h"
#include "QsUnknown.h"

/** A rectangle as four signed 32-bit values: left, right, top, bottom (right and bottom one past the last). */
struct SQsMapRect
{
    int32_t nLeft;
    int32_t nRight;
    int32_t nTop;
    int32_t nBottom;
};

/** Map indexes: 1 the left sensor, 0 the right sensor. */
class IQsMapData : public IQsUnknown
{
public:
    /** Width and height of the rectified image in pixels. */
    virtual void GetCalibResolution(int& nWidth, int& nHeight) = 0;
    /**
     * The smallest sensor rectangle that holds the source of every rectified
     * pixel of rect (the map samples that bracket it, so a rectangle between
     * two samples is still covered), clipped to the sensor image. False, out
     * untouched, for an unknown index, an empty rectangle, or a rectangle
     * without any source pixel.
     */
    virtual bool ConvertROI(int nMapIndex, const SQsMapRect& rect, SQsMapRect& out) = 0;
    /**
     * The sensor position (in pixels) of a rectified pixel, interpolated
     * bilinearly between the four map samples around it. False when the pixel
     * lies outside the rectified image or a sample around it has no source (the position may lie beyond the
     * sensor image).
     */
    virtual bool MapPixel(int nMapIndex, double dX, double dY, double& dSensorX, double& dSensorY) = 0;
    /**
     * Rectifies one 8-bit grey sensor image of the sensor size (nSrcStride
     * bytes a row) into pDst (the calibration resolution, nDstStride bytes a
     * row): each rectified pixel takes the bilinear sample of the sensor image
     * at its mapped position, 0 where it has no source. False for null buffers,
     * strides below the widths or an unknown index.
     */
    virtual bool RectifyImage(int nMapIndex, const unsigned char* pSrc, int nSrcStride, unsigned char* pDst,
                              int nDstStride) = 0;
};

class IQsMapStore : public IQsUnknown
{
public:
    /** The entry format of CreateMapData: two fixed-point i32 (x 1024) per entry. */
    static constexpr int s_nFormatFixed10 = 2;

    /**
     * A map object over the two maps (each exactly map width x map height x 8
     * bytes; the object keeps a reference to both blocks). False, *ppMap null,
     * for another format, a block of another size, or a block that cannot be
     * locked. The pool is where the object takes its working buffers from.
     */
    virtual bool CreateMapData(IQsMemBlock* pLeft, IQsMemBlock* pRight, int nFormat, IQsRandomMemBlockPool* pPool,
                               IQsMapData** ppMap) = 0;
};

/**
 * A map store for a sensor of nWidth x nHeight pixels with maps sampled every
 * nStepX-th column and nStepY-th row (map size nWidth / nStepX by
 * nHeight / nStepY). False for a zero step, a non-positive size or a map of
 * no entries.
 */
bool QsCreateMapStore(int nWidth, int nHeight, unsigned int nStepX, unsigned int nStepY, IQsMapStore** ppStore);
