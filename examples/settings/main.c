/*
 * settings: exposure, gain, frame rate and the detect ROI of a laser sensor,
 * each with the range the sensor gives for it. Every setter writes the sensor
 * at once; the getters read back what it holds.
 *
 *   settings          (DeviceList.ini in the current folder names the sensor)
 *
 * Exit code 0 when every value read back is the value set.
 */
#include <stdio.h>
#include <string.h>

#include "example_common.h"

/* The range of one parameter, printed; 0 or the status. */
static int print_range(void* handle, EQsDeviceParamType type, const char* what, unsigned int* lo, unsigned int* hi)
{
    int status = QsDx_QueryParamRange(handle, type, lo, hi);
    if (status == QSDX_OK) printf("%-11s %u .. %u\n", what, *lo, *hi);
    return example_report("QsDx_QueryParamRange", status);
}

static int run(void* handle)
{
    unsigned int lo = 0, hi = 0, exposure = 0;
    unsigned short gain = 0;
    int rate = 0, failures = 0;
    EQsDxExposeMode mode = keExposeMode_Manual;
    SQsDxROIRect left, right;

    /* Exposure in microseconds, inside its range. */
    if (print_range(handle, keDeviceParam_Exposure, "exposure us", &lo, &hi) != QSDX_OK) return -1;
    exposure = lo + (hi - lo) / 1000;
    if (example_report("QsDx_ConfigEyeExpose", QsDx_ConfigEyeExpose(handle, keExposeMode_Manual, exposure)) != 0 ||
        example_report("QsDx_GetConfigEyeExpose", QsDx_GetConfigEyeExpose(handle, &mode, &exposure)) != 0)
        return -1;
    printf("exposure set, read back: %u us\n", exposure);
    failures += exposure != lo + (hi - lo) / 1000;

    /* Gain of image sensor 1 (left) and 2 (right). */
    if (print_range(handle, keDeviceParam_Gain, "gain", &lo, &hi) != QSDX_OK) return -1;
    if (example_report("QsDx_SetCameraGain", QsDx_SetCameraGain(handle, 1, (int)lo + 1)) != 0 ||
        example_report("QsDx_GetCameraGain", QsDx_GetCameraGain(handle, 1, &gain)) != 0)
        return -1;
    printf("gain of sensor 1 set, read back: %u\n", (unsigned)gain);
    failures += gain != lo + 1;

    /* Frame rate: its range follows the detect ROI (a smaller ROI allows more frames). */
    if (print_range(handle, keDeviceParam_FrameRate, "frames/s", &lo, &hi) != QSDX_OK) return -1;
    if (example_report("QsDx_SetFrameRate", QsDx_SetFrameRate(handle, (int)hi / 2)) != 0 ||
        example_report("QsDx_GetFrameRate", QsDx_GetFrameRate(handle, &rate)) != 0)
        return -1;
    printf("frame rate set, read back: %d frames/s\n", rate);
    failures += rate != (int)hi / 2;

    /* The detect ROI pair, as the sensor reports it, then set again unchanged. */
    if (example_report("QsDx_GetConfigDetectROI", QsDx_GetConfigDetectROI(handle, &left, &right)) != 0) return -1;
    printf("detect ROI left %d..%d x %d..%d, right %d..%d x %d..%d\n", left.nLeft, left.nRight, left.nTop,
           left.nBottom, right.nLeft, right.nRight, right.nTop, right.nBottom);
    if (example_report("QsDx_ConfigDetectROI", QsDx_ConfigDetectROI(handle, &left, &right)) != 0) return -1;

    if (failures != 0) fprintf(stderr, "%d value(s) read back differ from what was set\n", failures);
    return failures == 0 ? 0 : -1;
}

int main(void)
{
    return example_main_on_first_sensor(run);
}
