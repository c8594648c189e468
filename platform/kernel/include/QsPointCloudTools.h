// The kernel's point-cloud tools: the depth after-processing tool (laser lines
// into depth images, one row per line), the cloud-point image generator and
// the colour (RGB) cloud-point tool. Reference-counted like every kernel
// object; a tool is driven from one thread at a time.
#pragma once

#include <cstdint>

#include "QsMemBlock.h"
#include "QsSurface.h"

struct SQsDxImageData;
struct SQsDx3DPoint;
struct SQsDx2DPoint;
struct SQsLaserLineData;
struct SQsCloudPointAPParam;
struct SQs3DPointMapTable;

/** Receives the after-processing tool's depth images; not reference-counted. */
class IQsPointCloudDepthAPCallBack
{
public:
    virtual ~IQsPointCloudDepthAPCallBack() = default;
    /** image (8-bit grey) and table are lent for the call only. */
    virtual void OnOutputDepthImage(const SQsDxImageData& image, const SQs3DPointMapTable& table) = 0;
};

/**
 * Laser lines into 8-bit depth images: each line a row, column = the point's
 * index in its line, grey = the whole part of (z - reference) / Z step limited
 * to 0..255 (reference: the record's nearest distance, or in base-line mode
 * the base line's depth at the column, the nearest past its end). Every
 * "lines per image" rows the image and its point table go to the callback
 * (on the thread that pushed the last row); the end sends the rows left.
 */
class IQsPointCloudDepthAftertProcess : public IQsUnknown
{
public:
    /** Keeps the device (referenced; any object of the caller's). 0; -59998 for null. */
    virtual int AttachDevice(IQsUnknown* pDevice) = 0;
    /** Keeps a detect tool (referenced). 0; -59998 for null. */
    virtual int AttachDetectTool(IQsUnknown* pTool) = 0;
    /** Releases the device and the detect tool. */
    virtual void Detach() = 0;
    /** The attached device / detect tool with a reference; false when none. */
    virtual bool QueryDevice(IQsUnknown** ppDevice) = 0;
    virtual bool QueryDetectTool(IQsUnknown** ppTool) = 0;

    /** Copies nCount depths (one per column); null or 0 clears. 0. */
    virtual int SetBaseLine(const float* pDepths, unsigned int nCount) = 0;
    /** 0; -59998 (nothing set) for a Z step not above 0 or a value that is not finite. */
    virtual int SetParam(const SQsCloudPointAPParam& param) = 0;
    virtual void GetParam(SQsCloudPointAPParam& param) = 0;
    /** Lines per image of the last begin (0 before one). */
    virtual int GetImageHeight() = 0;
    virtual void EnableBaseLineMode(bool bOn) = 0;
    virtual bool IsEnableBaseLineMode() = 0;
    /** Points per row from the next begin; 0 takes the first line's count (at most 65535). */
    virtual void SetImageWidth(unsigned int nWidth) = 0;
    /** The largest scan step (the lines' dXOffsetStep) seen since creation; 0 before any. */
    virtual double GetStep() = 0;

    /** The callback (not owned; null for none). */
    virtual void SetCallBack(IQsPointCloudDepthAPCallBack* pCallBack) = 0;
    virtual IQsPointCloudDepthAPCallBack* GetCallBack() = 0;

    /**
     * Starts a run (a run going is dropped). 0; -59998 nLinesPerImage 0, lines per image or the
     * width setting over 65535, or a type outside 0..6.
     */
    virtual int BeginAfterProc(uint32_t nLinesPerImage, uint32_t nPointType, uint32_t nReserved) = 0;
    /** The next row; ignored outside a run. 0. */
    virtual int AfterProc(const SQsLaserLineData* pLine) = 0;
    /** Sends the rows left (when there are any) and ends the run; nothing outside a run. 0. */
    virtual int EndAfterProc() = 0;
    /** Ends a run without sending its rows. */
    virtual void AbortAfterProc() = 0;
};

/** A new tool whose images come from pPool (referenced); false for a null pool. */
bool QsCreatePointCloudDepthAP(IQsRandomMemBlockPool* pPool, IQsPointCloudDepthAftertProcess** ppTool);

/**
 * Lines of one push into one 8-bit depth image: row = line, column = point
 * index, width = the longest line (at most 65535 points a line are kept;
 * a push of more than 65535 lines has no image), grey = the whole part of
 * (z - zMin) / (zMax - zMin) x 255 over the push's points (0 for one depth),
 * 0 where no point lies.
 */
class IQsCloudPointImageGenerator : public IQsUnknown
{
public:
    /** 0; -59998 a type outside 0..6. Drops an earlier push's image. */
    virtual int BeginPushPoint(unsigned int nPointType) = 0;
    /** 0; ignored outside a push. */
    virtual int PushPoint(const SQsLaserLineData* pLine) = 0;
    /** Ends the push; its image is made. 0. */
    virtual int EndPushPoint() = 0;
    /** A new 8-bit grey surface of the image with a reference. 0; -1 no image; -79992 no memory. */
    virtual int GetImage(IQsSurface** ppSurface) = 0;
    /** The image's points as a depth-map TIFF. 0; -1 no image; -59998 null path; -89997 not written. */
    virtual int SaveDepthMapImage(const char* pszPath) = 0;
    /** 0; -1 no image; -59998 outside the image or no point there. */
    virtual int Find3DPointFrom2DPos(unsigned int nColumn, unsigned int nRow, SQsDx3DPoint& point) = 0;
};

/** pDevice is kept with a reference (may be null). False for a null pool. */
bool QsCreateCloudPointImageGenerator(IQsRandomMemBlockPool* pMemPool, IQsSurfacePool* pSurfacePool,
                                      IQsUnknown* pDevice, IQsCloudPointImageGenerator** ppGenerator);

/**
 * Geometry of the colour tool: the sensor's 4 x 4 reprojection matrix, the
 * resolution it is calibrated at, and the colour camera's resolution.
 */
struct SQsRGBCloudPointCamera
{
    double dQ[16] = {};
    uint32_t nCalibWidth = 0;
    uint32_t nCalibHeight = 0;
    uint32_t nColorWidth = 0;
    uint32_t nColorHeight = 0;
};

/**
 * The colour pixel of a 3D point: its left pixel by Q (u = x Q[11] / z -
 * Q[3], v = y Q[11] / z - Q[7]) scaled by colour / calibration resolution,
 * rounded (halves up). Back: the pushed point whose colour pixel lies nearest,
 * within 1 pixel.
 */
class IQsRGBCloudPointTool : public IQsUnknown
{
public:
    /** 0; -59998 a type outside 0..6. Drops the earlier push's points. */
    virtual int BeginPushPoint(unsigned int nPointType) = 0;
    virtual int PushPoint(const SQsLaserLineData* pLine) = 0;
    virtual int EndPushPoint() = 0;
    /** 0; -1 no pushed point within 1 pixel. */
    virtual int Find3DPointFrom2DPos(const SQsDx2DPoint& pixel, SQsDx3DPoint& point) = 0;
    /** 0; -59998 a depth not above 0 or a pixel that cannot be represented. */
    virtual int Find2DPosFrom3DPoint(const SQsDx3DPoint& point, SQsDx2DPoint& pixel) = 0;
};

/** pDevice is kept with a reference (may be null). False for a null pool or a zero resolution. */
bool QsCreateRGBCloudPointTool(IQsUnknown* pDevice, IQsRandomMemBlockPool* pPool, const SQsRGBCloudPointCamera& camera,
                               IQsRGBCloudPointTool** ppTool);
