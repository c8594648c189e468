/*
 * QsDxSDK: maintenance, debug and the device debug-data dump.
 *
 * Firmware update, reboot, debug switches and the dump of a sensor's debug data.
 *
 * Life cycle: single calls on an open laser-sensor handle; a reboot takes
 * the sensor offline (close the handle, search and open again); debug mode
 * lasts until it is left or the sensor restarts.
 * Part of the public header QsDxSDK.h; compiles on its own as C and as C++.
 */
#ifndef QSDX_MAINTENANCE_H
#define QSDX_MAINTENANCE_H

#include "QsDxCore.h"

#ifdef __cplusplus
extern "C" {
#endif

/* ---- maintenance, debug and device debug-data dump ---- */
/*
 * Maintenance forwarders, debug switches and the debug-data dump of a laser
 * sensor. Unless a function says otherwise it blocks on the caller's thread
 * for one request to the sensor (bounded by the reply wait, 5000 ms), is
 * thread-safe, and returns 0, a negative library code, or the sensor's own
 * (positive) code unchanged; test for 0. Codes of the command channel:
 * -79996 offline, -79997 no reply in time, -79929 reply of the wrong size.
 * Flags are passed as int; only their low byte is used.
 */
#define QSDX_E_NULL_DATA (-79931)       /* null or empty path, or null data with a length */
#define QSDX_E_DAMAGED (-89997)         /* damaged record, list or package */

/** What a laser-eye sensor sends: laser-line data or images. */
typedef enum EQsDxEyeDataWorkMode
{
    QS_EYE_WORK_LASER = 0,      /* laser-line data */
    QS_EYE_WORK_IMAGE = 1,      /* images */
    QS_EYE_WORK_IMAGE_WIDE = 2, /* images of the wide field */
} EQsDxEyeDataWorkMode;

/**
 * Writes length bytes to the device's custom-data area 4.
 * @return 0; -60000; -79995 null handle; -79993 null data with a length; -80000
 *         the device has no such area (a laser sensor has none); the device's status.
 */
QSDX_API int QsDx_WriteCustomData(void* handle, const unsigned char* data, int length);
/**
 * Reads at most *length bytes of custom-data area 4 into buffer; *length keeps
 * the count asked for.
 * @return as QsDx_WriteCustomData; -79993 for a null length pointer.
 */
QSDX_API int QsDx_ReadCustomData(void* handle, unsigned char* buffer, unsigned int* length);
/**
 * The image-data mode in force (0 laser data, 1 images, ...), a host value.
 * @param[out] status  optional: 0, -60000, -79995, -80000 (no laser-eye device).
 * @return the mode, 0 when it cannot be read.
 */
QSDX_API int QsDx_GetTessilImageDataMode(void* handle, int* status);
/** The image-data mode in force; 0 before QsDx_Init, for a null handle or another device. */
QSDX_API int QsDx_QueryCurDataMode(void* handle);
/*
 * Custom commands, the link heartbeat and SPI custom data: a laser sensor has
 * none of them and answers -80000 without sending anything.
 */
/**
 * A custom command of two 16-bit words (the low 16 bits of first and second)
 * and a value.
 * @return -60000; -79995 null handle; -80000 not a laser-eye device or no
 *         custom commands; else the device's status.
 */
QSDX_API int QsDx_SetCustomCommand(void* handle, int first, int second, unsigned int value);
/** Reads the value of a custom command into *value; codes as QsDx_SetCustomCommand; -79993 null value. */
QSDX_API int QsDx_GetCustomCommand(void* handle, int first, int second, unsigned int* value);
/**
 * The link heartbeat: two flags (low byte used) and two values, passed to the
 * device unchanged. No initialisation test.
 * @return -79995 before QsDx_Init, null handle or not a laser-eye device;
 *         -80000 no heartbeat; else the device's status.
 */
QSDX_API int QsDx_EnableHeartBeat(void* handle, int flag1, int flag2, unsigned int value1, unsigned int value2);
/**
 * length bytes of custom data for the sensor's SPI bus. No initialisation test.
 * @return codes as QsDx_EnableHeartBeat; -79993 null data with a length.
 */
QSDX_API int QsDx_SetSPICustomData(void* handle, const unsigned char* data, unsigned int length);
/**
 * Writes the sensor's image-data mode register for mode (an
 * EQsDxEyeDataWorkMode, passed as a 32-bit value); the mode the host
 * keeps in force (QsDx_GetTessilImageDataMode) is not changed.
 * @return 0; -60000; -79995 null handle; -80000 not a laser-eye device;
 *         -59998 mode is none of EQsDxEyeDataWorkMode (nothing sent); a
 *         channel or sensor code.
 */
QSDX_API int QsDx_SwitchTessilImageDataMode(void* handle, int32_t mode);
/**
 * The automatic mode switch (mode an EQsDxEyeDataWorkMode, passed as a 32-bit
 * value): when enable is set the sensor switches to mode at
 * once and again at the end of every automatic detection; when clear, nothing
 * is sent. No initialisation test.
 * @return 0; -79995 before QsDx_Init, null handle or not a laser-eye device;
 *         -59998 unknown mode (nothing kept, nothing sent); the status of the switch.
 */
QSDX_API int QsDx_EnableAutoSwitchMode(void* handle, int enable, int32_t mode);
/**
 * Switching the mode during a detection. A laser sensor has no such switch:
 * the call has no effect. Nothing happens before QsDx_Init, for a null handle
 * or another device.
 */
QSDX_API void QsDx_EnableTessilSwitchModeWhenDetect(void* handle, int enable);
/**
 * The switch of QsDx_EnableTessilSwitchModeWhenDetect (0 on a laser sensor).
 * @param[out] status  optional: 0, -60000, -79995, -80000 (no laser-eye device).
 */
QSDX_API unsigned char QsDx_IsEnableTessilSwitchModeWhenDetect(void* handle, int* status);
/**
 * Whether the swing motor turns back to its stop angle by itself at the end of a
 * scan (a host switch, on at open).
 * @return 0; -60000; -79995; -80000 no laser-eye device.
 */
QSDX_API int QsDx_EnableAutoRotateSwingToStopAngle(void* handle, int enable);
/**
 * The switch of QsDx_EnableAutoRotateSwingToStopAngle (1 on, 0 off).
 * @param[out] status  optional; written only on failure: -60000, -79995, -80000.
 */
QSDX_API unsigned char QsDx_IsEnableAutoRotateSwingToStopAngle(void* handle, int* status);
/** The sensor's project type; -60000; -79995; 0 when the device is not a laser sensor. */
QSDX_API int QsDx_GetProjectType(void* handle);
/**
 * Sends length bytes to the sensor's embedded Linux system (message 20).
 * @return 0; -60000; -79995 null handle or not a laser sensor; -79931 null data
 *         with a length; a channel or sensor code.
 */
QSDX_API int QsDx_SendDataToPeta(void* handle, const unsigned char* data, unsigned int length);
/** Switches the sensor's embedded Linux system on (non-zero) or off; codes as QsDx_SendDataToPeta. */
QSDX_API int QsDx_ActivePetaLinux(void* handle, int enable);
/**
 * Sends length bytes to the sensor's processing system in chunks of 2 MiB
 * (2,097,152 bytes) between a begin and an end; a refused chunk ends the
 * transfer with its code. Codes as QsDx_SendDataToPeta.
 */
QSDX_API int QsDx_SendCustomDataToPS(void* handle, const unsigned char* data, unsigned int length);
/** Switches the processing-system channel on (non-zero) or off; codes as QsDx_SendDataToPeta. */
QSDX_API int QsDx_ActivePSChannel(void* handle, int enable);
/**
 * Writes length bytes at offset (bytes) of the sensor's user-data window of
 * 131,072 bytes (0x20000).
 * @return 0; -60000; -79995 null handle or not a laser sensor; -79945 offset +
 *         length beyond the window (nothing sent); -59998 null data with a
 *         length; a channel or sensor code.
 */
QSDX_API int QsDx_WriteUserData(void* handle, unsigned int offset, const unsigned char* data, unsigned int length);
/** Reads length bytes at offset (bytes) of the user-data window into buffer; codes as QsDx_WriteUserData. */
QSDX_API int QsDx_ReadUserData(void* handle, unsigned int offset, unsigned char* buffer, unsigned int length);
/**
 * Sends a coal-function sub-command with length bytes of data: custom message
 * 100 carrying the sub-command as 4 bytes in host byte order, then the data.
 * @return 0; -60000; -79995 null handle or not a laser sensor; -59998 negative
 *         length; -79993 null data with a length; a channel or sensor code.
 */
QSDX_API int QsDx_SendCoalSpecialCommand(void* handle, int sub_command, const unsigned char* data, int length);
/**
 * Reads the answer of a coal-function sub-command into reply (reply_length
 * bytes of room). A longer answer is dropped and reply left as it was.
 * @return 0; -60000; -79995; -79993 null reply or no room; a channel or sensor code.
 */
QSDX_API int QsDx_GetCoalSpecialCommand(void* handle, int sub_command, unsigned char* reply, int reply_length);
/**
 * One chip reading (an EQsDevChipInfo, 1 to 4) of the sensor's status service: three values, in the units
 * the sensor defines for the reading.
 * @return 0; -60000; -79995; -79993 a null out pointer; -80000 no status service;
 *         the service's code.
 */
QSDX_API int QsDx_QueryChipInfo(void* handle, int32_t kind, float* a, float* b, float* c);
/**
 * Writes the trigger-count pair of a laser-eye device as given.
 * @return 0; -60000; -79995; -80000 not a laser-eye device or the sensor has no
 *         such setting; a sensor code.
 */
QSDX_API int QsDx_SetDeviceTriggerN(void* handle, int first, int second);
/**
 * Switches the check of the trigger status on (non-zero) or off. Needs no
 * QsDx_Init test: -79995 for a handle that is not a laser-eye device.
 * @return 0; -79995; -80000 the sensor has no such check; a sensor code.
 */
QSDX_API int QsDx_EnableCheckTriggerStatus(void* handle, int enable);
/**
 * Switches the host listener of a stopped stream on (non-zero) or off; value
 * is handed to the device as it is. Needs no QsDx_Init test: -79995 for a
 * handle that is not a laser sensor.
 * @return 0; -79995; -80000 the device has no listener; the device's code.
 */
QSDX_API int QsDx_EnableStreamListener(void* handle, int enable, unsigned int value);
/**
 * Whether the sensor sends only results (no profile points).
 * @param[out] status  optional: 0, -60000, -79995, or the code of the failed read.
 * @return 1 only results, else 0.
 */
QSDX_API unsigned char QsDx_IsOnlyResult(void* handle, int* status);
/** Only raw images in image mode (a host switch). @return 0; -60000; -79995 null handle or not a laser sensor. */
QSDX_API int QsDx_OnlyTransOriImage(void* handle, int enable);
/**
 * The three sensor-status bytes (left, right, colour sensor; 1 healthy) into
 * three_bytes, as the device found them at open (no request to the sensor).
 * @return 0; -60000; -79995; -79993 null out; the device's code (the bytes are then not set).
 */
QSDX_API int QsDx_GetSensorStatus(void* handle, unsigned char* three_bytes);
/** Whether the sensor outputs the laser line. @return 0; -60000; -79995; a sensor code. */
QSDX_API int QsDx_EnableOutputLaserLine(void* handle, int enable);
/**
 * The switch of QsDx_EnableOutputLaserLine: 1 on, 0 off or not read (0 before
 * QsDx_Init, for a null handle or not a laser sensor, status then untouched).
 * @param[out] status  optional: the read's status (0 or a channel or sensor code).
 */
QSDX_API unsigned char QsDx_IsEnableOutputLaserLine(void* handle, int* status);
/** Whether the sensor outputs its coal data. @return 0; -60000; -79995; a sensor code. */
QSDX_API int QsDx_EnableOutputCoalData(void* handle, int enable);
/** The switch of QsDx_EnableOutputCoalData; as QsDx_IsEnableOutputLaserLine. */
QSDX_API unsigned char QsDx_IsEnableOutputCoalData(void* handle, int* status);
/** 1 when the sensor streams; 0 when it does not, it cannot be read, before QsDx_Init or not a laser sensor. */
QSDX_API unsigned char QsDx_QueryStreamStatus(void* handle);
/** 1 when the sensor supports binning; 0 otherwise (also before QsDx_Init or not a laser sensor). */
QSDX_API unsigned char QsDx_IsSupportBin(void* handle);
/**
 * The host binning switch: 1 on, else 0 (also before QsDx_Init or not a laser sensor, status untouched).
 * @param[out] status  optional: 0; -80002 the sensor has no binning.
 */
QSDX_API unsigned char QsDx_IsEnableBinMode(void* handle, int* status);
/**
 * Writes a debug register: the two words register, value (32-bit each) in that order.
 * @return 0; -60000; -79995 null handle or not a laser sensor; a channel or sensor code.
 */
QSDX_API int QsDx_WriteDebugRegister(void* handle, unsigned int reg, unsigned int value);

/**
 * Debug functions. Without the sensor's debug service (before QsDx_Init, null
 * handle, not a laser sensor) they return -80000 unless stated.
 */
/** Free frame rate on (non-zero) or off. @return 0; -60000; -79995; -80000; -79971 while detecting; a sensor code. */
QSDX_API int QsDx_EnableFreeFrameRate(void* handle, int enable);
/** C-mode image display on or off. @return 0; -60000; -79995; -80000; a sensor code. */
QSDX_API int QsDx_EnableCModeImage(void* handle, int enable);
/** The sensor's Ethernet send data length in bytes. @return 0; -80000; a sensor code. */
QSDX_API int QsDx_SetEthSendDataLength(void* handle, unsigned int length);
/** The three swing interrupt counters into counters[3]. @return 0; -80000; -59998 null counters; a sensor code. */
QSDX_API int QsDx_GetSwingInterruptInfo(void* handle, unsigned int* counters);
/** The sensor's swing log on or off. @return 0; -80000; a sensor code. */
QSDX_API int QsDx_EnableSwingLog(void* handle, int enable);
/** Writes every swing log line to the library's log (level 3), the newest first; one request per line. */
QSDX_API void QsDx_PrintSwingLog(void* handle);
/** The number of swing log lines (32 when the sensor does not answer); 0 without the debug service. */
QSDX_API int QsDx_GetSwingLogCount(void* handle);
/**
 * Swing log line index into text, a buffer of at least 256 bytes; a longer line
 * is cut to 255 characters and always terminated.
 * @return 0; -80000; -59998 null text; a sensor code.
 */
QSDX_API int QsDx_GetPSSwingLog(void* handle, int index, char* text);
/**
 * The sensor's real-time clock status word (0 when it cannot be read).
 * @param[out] status  optional: the read's status; -80000 without the debug service.
 * @return the status word; 0 without the debug service.
 */
QSDX_API int QsDx_GetRTCStatus(void* handle, int* status);
/**
 * The motor board's log: copies at most *length bytes into log and sets
 * *length to the log's length in bytes as the board holds it (larger than the
 * buffer when the log was cut; 0 for an empty log). log may be NULL to learn
 * the length.
 * @param[in,out] length  in: the capacity of log in bytes; out: the log's length.
 * @return 0; -60000; -79995; -80000 no swing motor, a board below version 30 or
 *         no debug service; -79931 null length; a motor-board or sensor code.
 */
QSDX_API int QsDx_GetSwingDevLog(void* handle, unsigned char* log, unsigned int* length);
/**
 * The swing debug switch of the laser sensor (non-zero on), read when a capture
 * starts and by the receive path; no request is sent.
 * @return 0; -80000 before QsDx_Init, for a null handle or a device that is not a laser sensor.
 */
QSDX_API int QsDx_EnableSwingDebugMode(void* handle, int enable);
/** Sets the host's debug-mode switch of the sensor (no request). @return 0; -80000. */
QSDX_API int QsDx_EnterDebugMode(void* handle, int enter);
/** The debug-mode switch (1 on). @param[out] status  optional: 0 or -80000. */
QSDX_API unsigned char QsDx_IsEnterDebugMode(void* handle, int* status);

/*
 * Progress and cancel receiver of debug-data saves, implemented by the caller;
 * not reference-counted and never released by the library. Both operations are
 * called on the saving thread (the caller's, for the device dump).
 */
#ifdef __cplusplus
class IQsDebugSaveProgress
{
public:
    /** Bytes done of the total (both from the save's estimate; done is not clamped). */
    virtual void OnProgress(unsigned int done, unsigned int total) = 0;
    /** False asks the save to stop. */
    virtual bool IsContinue() = 0;
    virtual ~IQsDebugSaveProgress() {}
};
#else
typedef struct IQsDebugSaveProgress IQsDebugSaveProgress;
#endif

/**
 * The byte total of QsDx_SaveDeviceDebugInfo for this sensor, its progress
 * total: 128, plus W x H x 4 with a colour camera, plus two forward maps of
 * W x H x 8, plus W x H x 8 with C-mode calibration, plus H x 64 and
 * (H / 4 + 1) x 64 with sparse maps (W x H the full resolution in pixels).
 * @return the total in bytes; 0 before QsDx_Init, for a null handle or another device.
 */
QSDX_API unsigned int QsDx_QueryDeviceDebugDataTotleSize(void* handle);
/**
 * Writes what the sensor needs to be reproduced off-line into the sub-folder
 * of folder named after the device id (made when missing, reused and
 * overwritten when present), in this order: ForeQMatrix.xml,
 * AlgoParamFile.txt (the laser-algorithm parameters); with a colour camera
 * ForwardMapDataCenter.txt in folder itself (one colour-map entry a line, two
 * pixel coordinates; empty when the map cannot be read), RGBCalibParam.txt
 * (fu, cu, fv, cv in pixels and the 3 x 4 projection, translation in mm) and
 * RGBASyncParam.txt; ForwardMapDataLeft.txt and ForwardMapDataRight.txt at
 * the map-step resolution (one line per entry: two values in pixels, "-1" for
 * none); with C-mode calibration ForeCModeQMatrix.xml,
 * ForwardCModeMapDataLeft.txt and ForwardCModeMapDataRight.txt (W / 2 x H
 * entries); with sparse maps fittingMapL_Intp.txt, fittingMapR_Intp.txt,
 * fittingMapL.txt, fittingMapR.txt, fittingCModeMapL.txt and
 * fittingCModeMapR.txt (16 values a line; a pair that cannot be read is
 * skipped); Other.txt (resolution and scan settings). A file whose data cannot
 * be read is skipped; a map that cannot be read is written as zeros. The device
 * id is used as one folder name: separators and control characters become "_",
 * an empty id or "." or ".." becomes "device"; a device folder that is a
 * symbolic link is refused, and no file is written through a symbolic link.
 * @param folder       an existing folder (path up to 255 characters in all).
 * @param progress     optional; asked IsContinue and told OnProgress at most once
 *                     per interval_ms between map rows and lines, and once more at
 *                     the end (done = total) unless folder does not exist.
 * @param interval_ms  least time between two reports, in milliseconds (0: every row).
 * @return 0, or the sensor's status when the colour-sync block cannot be read
 *         (the dump goes on); after a cancel the same (the file in hand keeps what
 *         was written and no further file is written); -60000; -79995; -80000 not
 *         a laser sensor; -79931 null or empty folder; -59998 the device folder is
 *         a symbolic link; -1 folder does not exist or the device folder cannot be made.
 * Thread: the caller's; blocks for the whole dump.
 */
QSDX_API int QsDx_SaveDeviceDebugInfo(void* handle, const char* folder, IQsDebugSaveProgress* progress,
                                      double interval_ms);

/* ---- end maintenance, debug and device debug-data dump ---- */

#ifdef __cplusplus
}
#endif

#endif /* QSDX_MAINTENANCE_H */
