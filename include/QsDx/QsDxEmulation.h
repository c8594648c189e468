/*
 * QsDxSDK: emulation mode.
 *
 * Replaying recorded images through the sensor's own algorithm.
 *
 * Life cycle: on an open laser-sensor handle, enable emulation mode, set its
 * resolution (restart the sensor when it asks), load the parameters of a
 * recording, push an image pair and detect its line; disable emulation mode
 * to measure again.
 * Part of the public header QsDxSDK.h; compiles on its own as C and as C++.
 */
#ifndef QSDX_EMULATION_H
#define QSDX_EMULATION_H

#include "QsDxCore.h"

#ifdef __cplusplus
extern "C" {
#endif

/* ---- emulation mode ---- */
/*
 * A laser sensor in emulation mode runs its laser-line algorithm on an image
 * pair pushed from the host instead of on its own images. A recording for it:
 * QsDx_SaveLaserFile of a detected line with its images writes "<prefix>_L.bmp",
 * "<prefix>_R.bmp" and "<prefix>_para_verilog.txt"; QsDx_SaveDeviceDebugInfo
 * writes the parameter folder. Every function checks first: -60000 not
 * initialised, -79995 null or unknown handle; -80000 when the handle is not a
 * laser sensor. Files are outside input: a missing, short or malformed one
 * gives a code, never a read past its end.
 */
#define QSDX_E_RESTART_NEEDED (-79914) /* emulated resolution written: restart the sensor, then load again */

/** true when the sensor offers emulation mode; false without library, handle or laser sensor. */
QSDX_API bool QsDx_IsSupportEmulationMode(void* handle);
/**
 * Switches emulation mode on (enable non-zero) or off. Switching on saves the
 * trigger mode and sets trigger mode 6 (triggered by each pushed pair);
 * switching off sets the saved mode again (1 when none was saved).
 * @return the switch write's failure, else the trigger-mode write's status.
 */
QSDX_API int QsDx_EnableEmulationMode(void* handle, unsigned char enable);
/**
 * The emulation switch (the low byte of the sensor's register).
 * @param[out] status  optional: the sensor's status, -80000 when not a laser
 *                     sensor; not written without library or handle.
 * @return the switch; 0 without library or handle.
 */
QSDX_API unsigned char QsDx_IsEnableEmulationMode(void* handle, int* status);
/** The emulated sensor resolution: resolution[0] width, resolution[1] height (pixels); the status (-59998 null). */
QSDX_API int QsDx_ConfigEmulationResolution(void* handle, unsigned int* resolution);
/** Reads the emulated sensor resolution into resolution[0] (width) and [1] (height), pixels; the status. */
QSDX_API int QsDx_GetEmulationResolution(void* handle, unsigned int* resolution);
/**
 * Loads a recorded configuration into the sensor (emulation mode on): from
 * paramFolder, each optional, Other.txt (emulated resolution and scan
 * settings), AlgoParamFile.txt, ForeQMatrix.xml, ForwardMapDataLeft.txt and
 * ForwardMapDataRight.txt ("x, y" pixels a line), fittingMapL.txt and
 * fittingMapR.txt (16 numbers a line), AlgoSwingPlaneTable.txt (a value, then
 * five numbers a panel: motor angle in degrees, plane a, b, c, d),
 * RGBCalibParam.txt (16 numbers: fx, fy, cx, cy, then the colour RT 3 x 4)
 * and RGBASyncParam.txt (6 numbers); and the
 * ROIs and reference point of "<paramFile>_para_verilog.txt" (required).
 * When the load succeeded, the laser-line tool of the handle exists and the
 * loaded point-cloud processing mode is not 0, the scan settings of Other.txt
 * (run direction, processing mode, speed mm/s, fixed step mm, encoder type,
 * roller radius mm, encoder resolution, distance per pulse mm) are set on the tool.
 * @param folder       a folder that must exist.
 * @param paramFolder  the folder in the layout QsDx_SaveDeviceDebugInfo writes.
 * @param paramFile    path prefix of the parameter file.
 * The parameter file, AlgoParamFile.txt and ForeQMatrix.xml are checked
 * whole before anything is sent to the sensor.
 * @return 0; -1 emulation mode off; -1 a folder that does not exist; -59998
 *         a null folder, or a Q matrix in ForeQMatrix.xml that is not finite;
 *         -79914 Other.txt changed the emulated resolution (restart the sensor
 *         and call again); -89997 the parameter file is missing, cut or not
 *         numbers (also a FIFO or a folder in its place), or AlgoParamFile.txt
 *         is cut, empty or holds a line whose number cannot be read; -89981
 *         AlgoParamFile.txt is not a regular file (a FIFO, a folder); a
 *         failing sensor write's status (a malformed map file is logged and
 *         skipped).
 */
QSDX_API int QsDx_ConfigEmulationParam(void* handle, const char* folder, const char* paramFolder,
                                       const char* paramFile);
/**
 * Pushes the recorded image pair "<prefix>_L.bmp" and "<prefix>_R.bmp" (BMP,
 * 24 or 32 bits; sent as 8-bit grey, turned a half turn as the sensor takes
 * them) with the parameters of "<prefix>_para_verilog.txt", and triggers the
 * sensor once; the line comes out as a live one (automatic detection or a
 * data callback receives it).
 * Each image's size is read from its head before any pixel: an image larger
 * than the sensor's emulated resolution is never loaded.
 * @return 0; -1 emulation off or a missing file; -89997 a malformed image or
 *         parameter file (one that is not numbers, a FIFO in its place);
 *         -89981 an image that cannot be read (a FIFO or a folder in its
 *         place, larger than 256 MiB); -79926 an image wider or higher than
 *         the sensor's emulated resolution; the push's or the trigger's status.
 */
QSDX_API int QsDx_PushEmulationDetectImageData(void* handle, const char* prefix);
/**
 * Pushes the pair of prefix as QsDx_PushEmulationDetectImageData but without
 * the trigger, then detects with the handle's laser-line tool: the line
 * becomes the tool's current result.
 * @return the push's failure (the codes of QsDx_PushEmulationDetectImageData);
 *         -89995 no laser-line tool begun (the data was pushed); else the
 *         detection's status.
 */
QSDX_API int QsDx_EmulationDetectLaser(void* handle, const char* prefix);
/* ---- end emulation mode ---- */

#ifdef __cplusplus
}
#endif

#endif /* QSDX_EMULATION_H */
