/*
 * QsDxSDK: point-cloud tools. Three tools turn laser lines (SQsLaserLineData,
 * the records a laser result callback or the point-cloud cache hands out)
 * into images and look points up in them again:
 *
 *   - the depth after-processing tool: each line pushed becomes one row of an
 *     8-bit depth image (column = the point's index in its line); every
 *     "lines per image" rows the image, with a table of the point behind each
 *     pixel, goes to the caller's callback, and the rows left at the end go
 *     out as a last, shorter image;
 *   - the image generator: the lines of one push become one depth image over
 *     the points' own depth range, which can be saved as a depth-map TIFF
 *     (the format of QsDx_LoadDepthMapTiffImage) and whose pixels lead back
 *     to their points;
 *   - the colour cloud-point tool: the pixel of the colour camera that sees a
 *     3D point, and back: the pushed point seen at a colour pixel.
 *
 * Each tool is created by its create function and handed out as an opaque
 * pointer that belongs to the caller until its destroy function is called.
 * A destroyed or never-made pointer is refused like a null one. One tool must
 * not be driven from two threads at once; different tools are independent.
 *
 * Grey values: grey = the whole part of (z - reference) / Z step, limited to
 * 0..255. The after-processing tool's reference is the nearest distance of
 * its parameter record, or in base-line mode the base line's depth at the
 * pixel's column (the nearest distance for columns past the base line). The
 * generator maps its points' least depth to 0 and the greatest to 255
 * (all 0 for a cloud of one depth). Pixels without a point are 0 and have no
 * point in their table. Points with a depth that is not a number are left out.
 *
 * Point types (EQsResultDataType): 0 to 6; the lines' 3D records are read as
 * that type (x, y, z of its record).
 *
 * Part of the public header QsDxSDK.h; compiles on its own as C and as C++.
 */
#ifndef QSDX_POINT_CLOUD_TOOLS_H
#define QSDX_POINT_CLOUD_TOOLS_H

#include "QsDxCore.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Parameter modes of the after-processing tool. */
#define QSDX_CLOUD_POINT_AP_MODE_MANUAL 0 /* the record's values are used as given */
#define QSDX_CLOUD_POINT_AP_MODE_DEVICE 2 /* the depth range comes from the attached device */

/*
 * Parameters of the after-processing tool (32 bytes), read and written
 * whole. In mode 2 (QSDX_CLOUD_POINT_AP_MODE_DEVICE) the library refreshes
 * the four floats from the attached device before the record is read back
 * and before a begin: nearest and farthest = the working distances the
 * device's detect ROI pair covers (its Q matrix and fixed disparity), Z step
 * = (farthest - nearest) / 255, Y step = the laser tool's scan distance per
 * frame (kept when no laser tool is found), raised to the tool's own step
 * (the largest scan step of the lines it was given) when that is larger.
 * Without a device the record stays as it is. In any other mode the values
 * are the caller's. Lengths in millimetres.
 */
typedef struct SQsCloudPointAPParam
{
    int32_t nMode;         /* 0: QSDX_CLOUD_POINT_AP_MODE_* */
    float fZStep;          /* 4: depth per grey level, above 0 */
    float fYStep;          /* 8: scan distance per image row */
    float fNearest;        /* 12: the depth of grey 0 */
    float fFarthest;       /* 16: the farthest working distance */
    uint32_t nReserved[3]; /* 20: 0 */
} SQsCloudPointAPParam;

/*
 * The point behind each pixel of a depth image (32 bytes), lent for the
 * callback only. Both arrays hold nWidth x nHeight entries, row after row;
 * pValid[i] is 1 where pixel i has a point (pPoints[i]) and 0 where it has
 * none (pPoints[i] is then 0, 0, 0).
 */
typedef struct SQs3DPointMapTable
{
    uint32_t nWidth;       /* 0 */
    uint32_t nHeight;      /* 4 */
    uint64_t nFirstLine;   /* 8: the index (from 0 at the begin) of the line of row 0 */
    SQsDx3DPoint* pPoints; /* 16 */
    uint8_t* pValid;       /* 24 */
} SQs3DPointMapTable;

/*
 * A depth image of the after-processing tool: an 8-bit grey image
 * (QSDX_IMAGE_GRAY8, width x rows bytes) and its point table, both lent for
 * the call only (copy what you keep). Called on the thread that pushes the
 * line completing the image, or that ends the run; do not drive the same
 * tool from inside the callback. An image for which no memory is found is
 * dropped (logged by nobody: the callback simply does not come).
 */
typedef void (*QsDxCloudPointDepthImageCallBack)(const SQsDxImageData* image, const SQs3DPointMapTable* table,
                                                 void* user);

/* ---- depth after-processing tool (a null or unknown tool gives -59993 unless stated) ---- */

/** A new tool (no device attached), or null when the SDK is not initialised or has no memory pool. */
QSDX_API void* QsDx_CreateCloudPointAPTool(void);
/**
 * Attaches the handle's device (its detect ROI, Q matrix and laser tool feed
 * the mode-2 refresh).
 * @return 0; -59993; -79995 null, unknown or closed handle.
 */
QSDX_API int QsDx_AttachHandleForCloudPointAP(void* tool, void* handle);
/**
 * Attaches a multi-device laser tool (QsDx_BeginMultiDeviceDetectLaser): the
 * refresh then takes its scan distance per frame and its master's device.
 * @return 0; -59993; -79980 null or unknown multi-device tool.
 */
QSDX_API int QsDx_AttachDetectToolForCloudPointAP(void* tool, void* detectTool);
/** Detaches the device and the multi-device tool. @return 0; -59993. */
QSDX_API int QsDx_DetachHandleForCloudPointAP(void* tool);
/**
 * The base line: count depths (float, millimetres), one per column from
 * column 0; copied. A null line or count 0 clears it.
 * @return 0; -59993.
 */
QSDX_API int QsDx_SetCloudPointAPBaseLine(void* tool, const float* baseLine, unsigned int count);
/**
 * Sets the parameters, then reads the parameters in force back into *param.
 * @return 0; -59993; -59998 null record, a Z step not above 0 or a value
 *         that is not a number (nothing set, the record unchanged).
 */
QSDX_API int QsDx_SetCloudPointAPParam(void* tool, SQsCloudPointAPParam* param);
/**
 * The parameters in force, after the mode-2 refresh (see SQsCloudPointAPParam).
 * @return 0; -59993; -59998 null record.
 */
QSDX_API int QsDx_GetCloudPointAPParam(void* tool, SQsCloudPointAPParam* param);
/** The image height (lines per image of the last begin; 0 before). @return 0; -59993; -59998 null pointer. */
QSDX_API int QsDx_GetCloudPointAPImageHeight(void* tool, int* height);
/** Base-line mode on (non-zero) or off. @return 0; -59993. */
QSDX_API int QsDx_EnableCloudPointAPBaseLineMode(void* tool, unsigned char on);
/** 1 when base-line mode is on; 0 when off and for a null or unknown tool. */
QSDX_API unsigned char QsDx_IsEnableCloudPointAPBaseLineMode(void* tool);
/**
 * The image width in pixels (points per line; later points of a line are
 * dropped), at most 65535. 0, the default, takes the point count of the run's
 * first line (at most 65535). Applies from the next begin. @return 0; -59993.
 */
QSDX_API int QsDx_SetCloudPointAPImageWidth(void* tool, unsigned int width);
/**
 * Begins a run: the mode-2 refresh, then linesPerImage lines make one image;
 * pointType (EQsResultDataType) is the type of the lines pushed; reserved is
 * not used. The callback (may be null: images are made and dropped) replaces
 * the one of an earlier begin. A run in progress is dropped.
 * @return 0; -59993; -59998 linesPerImage 0 or over 65535, an image width
 *         over 65535, or a point type outside 0 to 6.
 */
QSDX_API int QsDx_BeginCloudPointAfterProc(void* tool, unsigned int linesPerImage, unsigned int pointType,
                                           unsigned int reserved, QsDxCloudPointDepthImageCallBack callback,
                                           void* user);
/**
 * One line (SQsLaserLineData*, its records of the begin's point type) as the
 * next row; a line without points gives an empty row. Ignored outside a run.
 * @return 0; -59993.
 */
QSDX_API int QsDx_CloudPointAfterProc(void* tool, const void* line);
/**
 * Ends the run: the rows pushed since the last image go out as a shorter
 * image; the callback is dropped. A second end does nothing. @return 0; -59993.
 */
QSDX_API int QsDx_EndCloudPointAfterProc(void* tool);
/** Ends a run still going (without its last image) and destroys the tool. @return 0; -59993. */
QSDX_API int QsDx_DestroyCloudPointAPTool(void* tool);

/* ---- image generator (a null or unknown generator gives -79931) ---- */

/** A new generator for the handle's device, or null (SDK not initialised, handle not resolved, no pools). */
QSDX_API void* QsDx_CreateImageGenerator(void* handle);
/**
 * Begins a push of lines of pointType (EQsResultDataType); drops the image
 * of an earlier push. @return 0; -79931; -59998 a point type outside 0 to 6.
 */
QSDX_API int QsDx_BeginPushPointToImageGenerator(void* generator, unsigned int pointType);
/** One line (SQsLaserLineData*) as the next row; ignored outside a push. @return 0; -79931. */
QSDX_API int QsDx_PushPointToImageGenerator(void* generator, const void* line);
/** Ends the push and makes its image. @return 0; -79931. */
QSDX_API int QsDx_EndPushPointToImageGenerator(void* generator);
/**
 * The depth image of the last ended push (8-bit grey, one row per line, as
 * wide as the longest line; at most 65535 points a line are kept) in a new
 * record, freed with QsDx_ReleaseImage.
 * @return 0; -79931; -79993 null image pointer; -1 no image (no push ended,
 *         a push without points or of more than 65535 lines); -79992 no memory.
 */
QSDX_API int QsDx_GetImageFromImageGenerator(void* generator, SQsDxImageData** image);
/**
 * Saves the image's points as a depth-map TIFF: three float samples (X, Y, Z)
 * a pixel, 0, 0, 0 where no point lies; no link followed.
 * @return 0; -79931 also for a null path; -1 no image; -89997 not written.
 */
QSDX_API int QsDx_SaveDepthMapImageFromImageGenerator(void* generator, const char* path);
/**
 * The point behind pixel (column, row) of the image.
 * @return 0; -79931 also for a null point; -1 no image; -59998 a pixel
 *         outside the image or without a point.
 */
QSDX_API int QsDx_Find3DPointFrom2DPosForImageGenerator(void* generator, unsigned int column, unsigned int row,
                                                        SQsDx3DPoint* point);
/** Destroys the generator. @return 0; -79931. */
QSDX_API int QsDx_DestroyImageGenerator(void* generator);

/* ---- colour cloud-point tool (a null or unknown tool gives -79931) ---- */

/*
 * The colour pixel of a point: its left sensor pixel by the device's Q matrix
 * (u = x Q[11] / z - Q[3], v = y Q[11] / z - Q[7]) scaled to the colour
 * camera (u x colour width / calibration width, v likewise), each rounded to
 * the nearest pixel (halves up).
 */

/** A new tool for the handle's device, or null (SDK not initialised, handle not resolved, no colour camera). */
QSDX_API void* QsDx_CreateRGBCloudPointTool(void* handle);
/** Begins a push of lines of pointType; drops the points of an earlier push. @return 0; -79931; -59998 type. */
QSDX_API int QsDx_BeginPushPointToRGBCloudPointTool(void* tool, unsigned int pointType);
/** One line (SQsLaserLineData*); its points are kept. Ignored outside a push. @return 0; -79931. */
QSDX_API int QsDx_PushPointToRGBCloudPointTool(void* tool, const void* line);
/**
 * The kept point whose colour pixel lies nearest to *pixel, at most 1 pixel
 * away (the first pushed on a tie).
 * @return 0; -79931 also for a null pointer; -1 no point that near.
 */
QSDX_API int QsDx_Find3DPointFrom2DPosForRGBCloudPointTool(void* tool, const SQsDx2DPoint* pixel,
                                                           SQsDx3DPoint* point);
/**
 * The colour pixel of point (see above); it may lie outside the colour image.
 * @return 0; -79931 also for a null pixel; -59998 a depth not above 0 or a
 *         pixel that cannot be represented.
 */
QSDX_API int QsDx_Find2DPosFrom3DPointForRGBCloudPointTool(void* tool, SQsDx2DPoint* pixel, SQsDx3DPoint point);
/** Ends the push (the points stay for look-ups). @return 0; -79931. */
QSDX_API int QsDx_EndPushPointToRGBCloudPointTool(void* tool);
/** Destroys the tool. @return 0; -79931. */
QSDX_API int QsDx_DestroyRGBCloudPointTool(void* tool);

#ifdef __cplusplus
}
#endif

#endif /* QSDX_POINT_CLOUD_TOOLS_H */
