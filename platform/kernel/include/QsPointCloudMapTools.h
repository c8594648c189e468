// The tools that map a scan's points onto an image: onto a colour camera's
// image (RGB) or onto one of the two sensor images (left/right).
//
// A tool is used once: the image and the point type, then the lines, then
// Process, then the result. The points of the result are the lines' 3D
// records end to end (line after line, in the point type's record size);
// records with a colour word (point types 3 and 6) take the colour of the
// image pixel under the point's pixel (the left pixel, or for the
// left/right tool the side it was given): bits 16..23, 8..15, 0..7 = the
// pixel's bytes 0, 1, 2 (a grey pixel in all three). A pixel outside the
// image leaves the record's colour as the line had it. The image of the
// result is the tool's image, whole, or with option 1 cut to the rectangle
// the points' pixels span (cut to the image, width rounded down to a
// multiple of 4; no image when the rectangle misses the image).
#pragma once

#include "QsMemBlock.h"
#include "QsSurface.h"

struct SQsLaserLineData;

class IQsImageAndPointCloudMapTool : public IQsUnknown
{
public:
    /** The lines to map; read by Process only (not copied). 0; -59998 a negative count, or lines null with a count. */
    virtual int SetLaserLineData(int nLineCount, const SQsLaserLineData* pLines) = 0;
    /** Maps the lines onto the image. 0; -59998 no image set yet; -79950 no memory for the points. */
    virtual int Process() = 0;
    /**
     * The mapped image (null when a clip misses the image) and a block of the
     * points (one reference each for the caller). byOption 1: clip the image to
     * the points. 0; -59998 null out pointers; -79989 no Process yet; -79950 no memory.
     */
    virtual int GetResult(unsigned char byOption, IQsSurface** ppImage, IQsMemBlock** ppPoints) = 0;
};

class IQsRGBImageAndPointCloudMapTool : public IQsImageAndPointCloudMapTool
{
public:
    /**
     * The colour image (its pixels are copied) and the point type of the lines.
     * 0; -59998 null image; -79957 a point type without records (7 and others);
     * -79926 an image that cannot be read or holds fewer bytes than its rows.
     */
    virtual int SetRGBImage(int nPointType, IQsSurface* pImage) = 0;
};

class IQsLRImageAndPointCloudMapTool : public IQsImageAndPointCloudMapTool
{
public:
    /** As SetRGBImage, for the sensor image of side bySide: 0 the left pixels, 1 the right ones (-59998 others). */
    virtual int SetLRImage(int nPointType, unsigned char bySide, IQsSurface* pImage) = 0;
};

/** A new tool (one reference) whose results come from the pools. False for a null pool or out pointer. */
bool QsCreateRGBImageAndPointCloudMapTool(IQsRandomMemBlockPool* pMemPool, IQsSurfacePool* pSurfacePool,
                                          IQsRGBImageAndPointCloudMapTool** ppTool);
bool QsCreateLRImageAndPointCloudMapTool(IQsRandomMemBlockPool* pMemPool, IQsSurfacePool* pSurfacePool,
                                         IQsLRImageAndPointCloudMapTool** ppTool);
