/*
 * QsDxSDK: colour camera and images.
 *
 * Eye images, the colour camera, image formats and image files.
 *
 * Life cycle: on an open handle, enable the colour camera and set it up,
 * then take one image (QsDx_GetRGBImage, freed with QsDx_ReleaseImage) or a
 * stream (QsDx_StartRGBCapture to QsDx_StopRGBCapture); every image handed
 * to a callback is lent for the call.
 * Part of the public header QsDxSDK.h; compiles on its own as C and as C++.
 */
#ifndef QSDX_IMAGES_H
#define QSDX_IMAGES_H

#include "QsDxCore.h"

#ifdef __cplusplus
extern "C" {
#endif

/* ---- colour camera and images ---- */

/*
 * Codes of the image and colour-camera functions (besides the common ones):
 * an image whose size, width, height or bytes do not match, or a kind or
 * pixel format the host does not know, is refused by the library and never
 * reaches a callback; the stream goes on with the next frame.
 */
#define QSDX_E_NULL_IMAGE_CALLBACK (-59993) /* null colour image callback */
#define QSDX_E_IMAGE_SIZE (-79926)          /* image size, width, height or bytes do not match */
#define QSDX_E_IMAGE_KIND (-79927)          /* image kind or pixel format not known */
#define QSDX_E_NO_IMAGE_MEMORY (-79928)     /* a frame without memory */
#define QSDX_E_OUT_OF_MEMORY (-79992)

/* Rotation types of the colour image (QsDx_SetRGBRotateType). */
#define QSDX_ROTATE_NONE 0
#define QSDX_ROTATE_180 1
#define QSDX_ROTATE_90_CW 2  /* a quarter turn clockwise */
#define QSDX_ROTATE_90_CCW 3 /* a quarter turn counter-clockwise */
#define QSDX_ROTATE_FLIP_H 4 /* mirrored left to right */
#define QSDX_ROTATE_FLIP_V 5 /* mirrored top to bottom */

/* Width and height of the colour image, in pixels (8 bytes). */
typedef struct SQsDxVideoResolution
{
    int32_t nWidth;  /* 0 */
    int32_t nHeight; /* 4 */
} SQsDxVideoResolution;

/*
 * Colour capture callback: one colour image with its frame index and time
 * stamp. It runs on a library worker; the image is lent for the call only.
 * The return value is not used.
 */
typedef int (*QsDxRGBImageCallBack)(SQsDxImageData* image, const SQsOutputFrameProps* props, void* user);

/*
 * Colour camera settings of a laser sensor. Unless a comment says otherwise
 * each returns 0; -60000 not initialised; -79995 null or unknown handle;
 * -80000 the device is not a laser sensor or has no colour camera; -79971
 * where noted while automatic detection runs; or the sensor's own code.
 * Getters return the value (0 when it was not read) and put that status into
 * the optional status pointer.
 */

/** 1 when the device has a colour camera (status: the query's code); 0 also when it captures from the side. */
QSDX_API unsigned char QsDx_IsSupportRGBCamera(void* handle, int* status);
/** The colour image's width and height (pixels); -59998 null out. */
QSDX_API int QsDx_GetRGBResolution(void* handle, SQsDxVideoResolution* resolution);
/**
 * Switches the colour camera (low byte of on); -79971 while automatic detection
 * runs. A sensor without capture modes then records capture mode 2 (on) or 0.
 */
QSDX_API int QsDx_EnableRGB(void* handle, int on);
QSDX_API unsigned char QsDx_IsEnableRGB(void* handle, int* status);
/** Aligns a colour ROI in place to the device's rules; 0; -59998 null ROI. */
QSDX_API int QsDx_FormatRGBROI(void* handle, SQsDxROIRect* roi);
/** The colour ROI (colour-image pixels); -59998 null ROI; -79924 not inside the image; -79971 while detecting. */
QSDX_API int QsDx_SetRGBROI(void* handle, const SQsDxROIRect* roi);
QSDX_API int QsDx_GetRGBROI(void* handle, SQsDxROIRect* roi);
/** The camera's own automatic white balance and automatic exposure switches. */
QSDX_API int QsDx_EnableRGBAWB(void* handle, int on);
QSDX_API unsigned char QsDx_IsEnableRGBAWB(void* handle, int* status);
QSDX_API int QsDx_EnableRGBAutoExpose(void* handle, int on);
QSDX_API unsigned char QsDx_IsEnableRGBAutoExpose(void* handle, int* status);
/** Red, green and blue gains (factors, kept by the sensor in steps of 1/256; a negative gain gives 0). */
QSDX_API int QsDx_SetRGBRValue(void* handle, float value);
QSDX_API float QsDx_GetRGBRValue(void* handle, int* status);
QSDX_API int QsDx_SetRGBGValue(void* handle, float value);
QSDX_API float QsDx_GetRGBGValue(void* handle, int* status);
QSDX_API int QsDx_SetRGBBValue(void* handle, float value);
QSDX_API float QsDx_GetRGBBValue(void* handle, int* status);
/** Frame rate (frames per second). */
QSDX_API int QsDx_SetRGBFrameRate(void* handle, unsigned int rate);
QSDX_API unsigned int QsDx_GetRGBFrameRate(void* handle, int* status);
/** Exposure time (microseconds). */
QSDX_API int QsDx_SetRGBExpose(void* handle, unsigned int exposure);
QSDX_API unsigned int QsDx_GetRGBExpose(void* handle, int* status);
/** Gain (the sensor's steps). */
QSDX_API int QsDx_SetRGBGain(void* handle, unsigned int gain);
QSDX_API unsigned int QsDx_GetRGBGain(void* handle, int* status);
/** Trigger mode (the sensor's codes); the getter returns 0xFFFFFFFF when it cannot read. */
QSDX_API int QsDx_SetRGBTriggerMode(void* handle, unsigned int mode);
QSDX_API unsigned int QsDx_GetRGBTriggerMode(void* handle, int* status);
/** Images per trigger. */
QSDX_API int QsDx_SetRGBTriggerCount(void* handle, unsigned int count);
QSDX_API unsigned int QsDx_GetRGBTriggerCount(void* handle, int* status);
/** A software trigger of the colour camera. */
QSDX_API int QsDx_GenRGBSoftSignal(void* handle);
/** Colour-correction matrix of the camera, 3 x 3 row by row; -59998 null matrix. */
QSDX_API int QsDx_SetRGBColorCortectMatrix(void* handle, const double matrix[3][3]);
QSDX_API int QsDx_GetRGBColorCortectMatrix(void* handle, double matrix[3][3]);
/** Delayed snapshot: two words passed to the sensor as they are; -59998 null array. */
QSDX_API int QsDx_SetRGBDelaySnapShot(void* handle, const unsigned int* values);
QSDX_API int QsDx_GetRGBDelaySnapShot(void* handle, unsigned int* values);
/** Threshold of the camera's automatic exposure; the getter returns -1.0 when it cannot read. */
QSDX_API int QsDx_SetRGBAutoExposeThres(void* handle, float threshold);
QSDX_API float QsDx_GetRGBAutoExposeThres(void* handle, int* status);
/** Colour/depth synchronisation (the detect ROI is applied again when camera and sync are on); -79971 while detecting. */
QSDX_API int QsDx_EnableSyncRGBD(void* handle, int on);
QSDX_API unsigned char QsDx_IsEnableSyncRGBD(void* handle, int* status);
/** HDR of the colour camera: whether it is supported (stored in the sensor), on, its two exposures (microseconds). */
QSDX_API unsigned char QsDx_IsSupportRGBHDR(void* handle, int* status);
QSDX_API int QsDx_SetIsSupportRGBHDR(void* handle, int supported);
QSDX_API int QsDx_EnableRGBHDR(void* handle, int on);
QSDX_API unsigned char QsDx_IsEnableRGBHDR(void* handle, int* status);
QSDX_API int QsDx_SetRGBHDRHighExpose(void* handle, unsigned int exposure);
QSDX_API unsigned int QsDx_GetRGBHDRHighExpose(void* handle, int* status);
QSDX_API int QsDx_SetRGBHDRLowExpose(void* handle, unsigned int exposure);
QSDX_API unsigned int QsDx_GetRGBHDRLowExpose(void* handle, int* status);
/** The molten-pool ROI (colour-image pixels) that HDR copies from every frame; -59998 null ROI. */
QSDX_API int QsDx_ConfigMoltenPoolROI(void* handle, const SQsDxROIRect* roi);
QSDX_API int QsDx_GetConfigMoltenPoolROI(void* handle, SQsDxROIRect* roi);
/**
 * HDR output image mode 0 to 3 (0 every frame, 1 the low-exposure frame with the
 * pool of each later frame, 2 all but the low-exposure frame, 3 only that one).
 * @return as above; -79993 for a mode above 3, before any other check.
 */
QSDX_API int QsDx_SetRGBHDRImageMode(void* handle, int mode);
QSDX_API int QsDx_GetRGBHDRImageMode(void* handle, int* status);
/**
 * One colour image in the output format (QsDx_SetOutputImageFormat) at the
 * camera's size (its own size in the output-ROI-picture mode).
 * @param[out] image  a new record (free it with QsDx_ReleaseImage); untouched on failure.
 * @return 0; -60000; -79995 null or unknown handle or not a laser sensor; -59998 null
 *         image; -80000 no colour camera; -1 the sensor sent no image; -79992 no memory;
 *         the grab's code.
 */
QSDX_API int QsDx_GetRGBImage(void* handle, SQsDxImageData** image);

/*
 * Colour capture stream: switches the colour camera on and the sensor to
 * capture mode 1, and hands each colour image of the raw capture
 * (QsDx_StartCapture) to callback. One stream at a time in the library.
 * @return the raw capture's status; -60000; -79995; -59993 null callback; -80000
 *         not a laser sensor; -79971 automatic detection runs; -79917 no colour
 *         camera; -79913 the camera or the capture mode could not be prepared.
 */
QSDX_API int QsDx_StartRGBCapture(void* handle, QsDxRGBImageCallBack callback, void* user);
/**
 * Stops the colour stream and restores the camera switch and the capture mode
 * found at the start. 0 without a running stream.
 * @return the raw capture stop's status; -60000; -79995; -80000; -79917.
 */
QSDX_API int QsDx_StopRGBCapture(void* handle);

/*
 * Colour extras of a laser sensor. The rotation functions answer -89995 when
 * the device is not a laser sensor; the others -79995 unless noted.
 */
/** The sensor turns its colour image by 180 degrees (low byte of rotate). */
QSDX_API int QsDx_SetRgbImageRotate180(void* handle, int rotate);
QSDX_API unsigned char QsDx_IsRgbImageRotate180(void* handle, int* status);
/** The host turns colour images by the rotation type on output (on by default). */
QSDX_API int QsDx_EnableRotateRGBImage(void* handle, int enable);
QSDX_API unsigned char QsDx_IsEnableRotateRGBImage(void* handle, int* status);
/** Whether the sensor reports a rotation type; false without a library, handle or laser sensor. */
QSDX_API bool QsDx_IsSupportRGBRotateType(void* handle);
/** Rotation type (QSDX_ROTATE_...) of colour images; -80000 not a laser sensor or no rotation type. */
QSDX_API int QsDx_SetRGBRotateType(void* handle, int type);
/** The rotation type; -1 (status -60000, -79995 or -80000) when it cannot be read. */
QSDX_API int QsDx_GetRGBRotateType(void* handle, int* status);
/** Time-out of the camera's automatic exposure adjustment (milliseconds); -80000 no colour camera. */
QSDX_API int QsDx_SetRGBAutoAdjustTimeOut(void* handle, unsigned int timeout);
/** @param[out] timeout  milliseconds; -59998 when null. */
QSDX_API int QsDx_GetRGBAutoAdjustTimeOut(void* handle, unsigned int* timeout);
/** Colour output channel of the sensor (its codes). */
QSDX_API int QsDx_SetRGBOutputChannel(void* handle, int channel);
/** The channel; 0 with the status -79995 (null handle, tested before the initialisation), -60000 or the sensor's code. */
QSDX_API int QsDx_GetRGBOutputChannel(void* handle, int* status);
/**
 * Exposure (microseconds) of a colour left/right sensor for its full-frame colour image,
 * kept on the sensor. Setter: 0; -60000; -79995 null handle or not a laser sensor; the
 * sensor's code (the host keeps the value even then). Getter: the exposure, 0 with the
 * status -60000 or -79995 when it cannot be read.
 */
QSDX_API int QsDx_SetLRRGBExpose(void* handle, unsigned int exposure);
QSDX_API unsigned int QsDx_GetLRRGBExpose(void* handle, int* status);
/**
 * Writes the raw bytes of the last left and right sensor images to the two files (replaced).
 * @return 0; -60000; -79995 null handle or not a laser sensor; -59998 a null or empty path,
 *         a path that does not fit, a symbolic link at the name or in the folder's place
 *         (never followed); -89981 a file that cannot be written (a missing or read-only
 *         folder, a FIFO or another non-regular file); -79926 no image pair yet (no file
 *         touched).
 */
QSDX_API int QsDx_SaveLRBayerImage(void* handle, const char* leftPath, const char* rightPath);
/**
 * The colour-image columns that the laser line's asynchronous colour covers, from the
 * line ends stored by the automatic asynchronous calibration and the camera's
 * colour-sync parameters, for the laser-line tool's run direction.
 * @param[out] rects  two rectangles; both the colour ROI when no line ends are stored.
 * @return 0; -60000; -79995; -59998 null rects; -89995 not a laser sensor or no
 *         laser-line tool begun; -80000 no colour camera.
 */
QSDX_API int QsDx_GetRGBAsyncRect(void* handle, SQsDxROIRect* rects);
/**
 * The colour view width (colour-image pixels) of one detected laser line: the camera's
 * offsets of its two ends, one per run direction. Leaves the tool at laser interval 1.
 * @return 0; -60000; -79995; -59998 null out; -89995 not a laser sensor or no
 *         laser-line tool begun; the detection's code; -1 no line; -80000 no colour camera.
 */
QSDX_API int QsDx_GetRGBViewXSize(void* handle, unsigned int* width);
/**
 * Colour-to-depth offset distance of a laser sensor (a float kept by the sensor, in
 * colour-image columns like the camera's line-end offsets; the automatic asynchronous
 * calibration adds it to them). Setter: 0; -60000; -79995; -80000 not a laser sensor;
 * the sensor's code. Getter: the distance; 0.0 after a failure. The status gets 0,
 * -80000 (not a laser sensor) or the sensor's code; without the library or a valid
 * handle it is not written.
 */
QSDX_API int QsDx_SetRGBOffsetDistance(void* handle, float distance);
QSDX_API float QsDx_GetRGBOffsetDistance(void* handle, int* status);
/**
 * The sensor sends its colour image with the 3D data: with the switch on (low byte of
 * enable not 0) a sensor with a colour camera pushes one colour image with every laser
 * frame of the stream, which reaches the frame's result as its colour image in capture
 * mode 2. Setter: 0; -60000; -79995 null or unknown handle, or not a laser sensor; the
 * sensor's code. Query: the switch; false without the library, a handle or a laser
 * sensor (status not written), else the status gets 0 or the sensor's code.
 */
QSDX_API int QsDx_EnableTrans3DRGBImage(void* handle, int enable);
QSDX_API bool QsDx_IsEnableTrans3DRGBImage(void* handle, int* status);

/*
 * Asynchronous colour of a laser sensor's colour camera: the colour-sync block (a value,
 * two pairs and a word, passed to the sensor as they are), the colour-image coordinates
 * of 3D points (mm), and the centre sensor's image type (1 grey). Codes: 0; -60000;
 * -79995 null or unknown handle; -80000 not a laser sensor or no colour camera; -59998
 * a null pointer; the sensor's code.
 */
QSDX_API int QsDx_SetRGBASyncParamData(void* handle, float value, const float* first, const float* second,
                                       unsigned int word);
QSDX_API int QsDx_GetRGBASyncParamData(void* handle, float* value, float* first, float* second, unsigned int* word);
/**
 * Measures the asynchronous colour parameters and hands them to the colour camera: one
 * detection of the laser-line tool (left at laser interval 1), the line's two ends (first
 * point of smallest and of largest x, kept in the sensor's application data for
 * QsDx_GetRGBAsyncRect), the camera's offsets dx0 and dx1 of the two ends for the run
 * directions 0 and 1 (absolute values, colour-image columns), and with the offset
 * distance d (QsDx_GetRGBOffsetDistance) the colour-sync block {d, {(dx0 + d) / 2,
 * (dx1 + d) / 2}, {dx0, dx1}, 10}.
 * @return 0; -60000; -79995; -89995 not a laser sensor or no laser-line tool begun; the
 *         detection's code; -1 no result or an empty line; -80000 no colour camera; the
 *         sensor's code for the offset distance or the colour-sync block.
 */
QSDX_API int QsDx_AutoCalcRGBAsyncParam(void* handle);
/**
 * Colour-image coordinates of count points: a signed 32-bit pair (column, row) per point,
 * inside the camera's last answer (valid until the next call on this device); null on
 * any failure.
 */
QSDX_API const void* QsDx_CalcRGBUV(void* handle, const SQsDx3DPointF* points, int count);
QSDX_API int QsDx_SetCenterSensorImageType(void* handle, int type);
QSDX_API unsigned char QsDx_GetCenterSensorImageType(void* handle, int* status);

/*
 * Colour calibration of a laser sensor's colour camera, kept in the sensor's calibration
 * store. Camera parameters: 4 floats fu, cu, fv, cv (colour-image pixels). Projection:
 * 12 floats, a 3 x 4 matrix in row order from laser-sensor millimetres to the colour
 * camera (translation in mm). Codes: 0; -60000 not initialised; -79995 null or unknown
 * handle; -80000 not a laser sensor or no calibration store; -59998 null array; the
 * sensor's code.
 */
QSDX_API int QsDx_SetRGBCalibCamInfo(void* handle, float* values);
QSDX_API int QsDx_GetRGBCalibCamInfo(void* handle, float* values);
QSDX_API int QsDx_SetRGBCalibRTMatrixData(void* handle, float* values);
QSDX_API int QsDx_GetRGBCalibRTMatrixData(void* handle, float* values);
/**
 * The first length bytes of the sensor's colour calibration block.
 * @return the codes above; -79993 null buffer with a length; -1 a block that is not
 *         valid or shorter than length.
 */
QSDX_API int QsDx_ReadColorCalibInfo(void* handle, unsigned char* buffer, unsigned int length);
/** Whether the stereo calibration maps are on the sensor; false with -80000 without a calibration store. */
QSDX_API bool QsDx_IsDownloadMap(void* handle, int* status);

/*
 * Colour/depth pairing of a laser sensor (device kind 4): the frames the colour image
 * may follow its depth line by, and the fine tune of the pairing (the sensor's unit).
 * Setters: 0; -60000; -79995 null or unknown handle; -80000 not a laser sensor; the
 * sensor's code. Getters give the value and the status through the optional pointer.
 */
QSDX_API int QsDx_SetRGBDPostFrameNum(void* handle, unsigned int count);
/** The frame count; 0xFFFFFFFF when it cannot be read. */
QSDX_API unsigned int QsDx_GetRGBDPostFrameNum(void* handle, int* status);
QSDX_API int QsDx_SetRGBDFineTune(void* handle, float value);
/** The fine tune; 0.0 when it cannot be read. */
QSDX_API float QsDx_GetRGBDFineTune(void* handle, int* status);
/** Whether the laser sensor pairs colour asynchronously; false on any failure. */
QSDX_API bool QsDx_IsSupportAsyncRGB(void* handle);

/**
 * On (non-zero) the laser sensor gives every later result point its colour-image pixel,
 * from the colour camera's calibration.
 * @return 0, also for a handle that is null or not a laser sensor; -80000 no colour
 *         camera; -79918 a colour calibration that is not finite; -1 the coordinates could
 *         not be set up; the sensor's code.
 */
QSDX_API int QsDx_EnableOutputColor2D(void* handle, int on);
/**
 * The colour-image pixel (column, row) of the point (x, y, z) in mm of the laser sensor;
 * (-1, -1) when it falls outside the colour image.
 * @return 0, also for a handle that is not a laser sensor (pixel untouched); -79995 null
 *         handle or pixel; -80000 colour coordinates were never switched on
 *         (QsDx_EnableOutputColor2D, or the sensor's own set-up at open).
 */
QSDX_API int QsDx_CalcColor2DFrom3D(void* handle, SQsDx2DPoint* pixel, double x, double y, double z);
/**
 * The colour camera's calibration as used for colour coordinates.
 * @param[out] k     9 floats: the camera matrix {fu, 0, cu, 0, fv, cv, 0, 0, 1} (pixels).
 * @param[out] rt    16 floats: the 3 x 4 projection (translation in mm) and 0, 0, 0, 1.
 * @param[out] size  the colour map's size (pixels).
 * @param[out] map   a copy of the colour map, width x height entries column by column
 *                   (entry x * height + y); the caller owns it and frees it with
 *                   QSDX_ReleaseRGBMapData.
 * @return 0, also for a handle that is not a laser sensor; -79995 null handle, size or
 *         map; -79993 null k or rt; -80000 colour coordinates were never switched on; -79919 no colour
 *         map; -79992 no memory.
 */
QSDX_API int QSDX_GetRGBCalibParam(void* handle, float* k, float* rt, SQsDxVideoResolution* size,
                                   SQsDx2DPointShortU** map);
/** Frees a map of QSDX_GetRGBCalibParam and sets *map to null. @return 0; -79995 null handle or map. */
QSDX_API int QSDX_ReleaseRGBMapData(void* handle, SQsDx2DPointShortU** map);

/* ---- end colour camera and images ---- */

#ifdef __cplusplus
}
#endif

#endif /* QSDX_IMAGES_H */
