/*
 * What the how-to examples share: the status text of a failed call, and the
 * search and open of the first device found. Each example is one C file
 * besides this header; they build against the installed SDK as they do in
 * the SDK's tree (cmake -S examples/<name> -B build -DCMAKE_PREFIX_PATH=<prefix>).
 */
#ifndef QSDX_EXAMPLE_COMMON_H
#define QSDX_EXAMPLE_COMMON_H

#include <stdio.h>
#include <string.h>

#include "QsDxSDK.h"

/* Prints the text of a failed call's status; returns the status. */
static inline int example_report(const char* call, int status)
{
    char text[256] = "";
    if (status != QSDX_OK) {
        QsDx_GetErrorInfo(status, text);
        fprintf(stderr, "%s failed: %d (%s)\n", call, status, text);
    }
    return status;
}

/*
 * Searches the devices of mask (0x10 laser sensors, 0x1 binocular devices) and
 * opens the one at position `which` with param (null: the defaults). NULL on
 * failure, already reported. DeviceList.ini in the current folder names the
 * laser sensors; without it the search broadcasts on every network card.
 */
static inline void* example_open(unsigned int mask, int which, const SQsDxOpenDeviceParam* param)
{
    SQsDxBivaneInfo found[8];
    int count = 8;
    int err = 0;
    void* handle;
    if (example_report("QsDx_ResearchDevice", QsDx_ResearchDevice(mask)) != QSDX_OK) return NULL;
    if (example_report("QsDx_GetBivaneDeviceInfo", QsDx_GetBivaneDeviceInfo(found, &count)) != QSDX_OK) return NULL;
    if (count <= which) {
        fprintf(stderr, "%d device(s) found, device %d asked for\n", count, which);
        return NULL;
    }
    handle = QsDx_OpenDevice(&found[which], param, &err);
    if (handle == NULL) {
        example_report("QsDx_OpenDevice", err);
        return NULL;
    }
    printf("opened %s at %s\n", found[which].szDeviceName, found[which].szDeviceIP);
    return handle;
}

/* QsDx_Init with the application word 0, and a check that the library is the header's version. */
static inline int example_init(void)
{
    const int init[1] = {0};
    if (example_report("QsDx_Init", QsDx_Init(init)) != QSDX_OK) return -1;
    if (strcmp(QsDx_GetSDKVersionText(), QSDX_VERSION_TEXT) != 0) {
        fprintf(stderr, "the library is %s, this program was built against %s\n", QsDx_GetSDKVersionText(),
                QSDX_VERSION_TEXT);
        QsDx_Destroy();
        return -1;
    }
    return 0;
}

/*
 * The whole program of a one-sensor example: initialise, open the first laser
 * sensor found, run, close, shut down. The exit code: 0 when run returned 0.
 */
static inline int example_main_on_first_sensor(int (*run)(void* handle))
{
    void* handle;
    int status = -1;
    if (example_init() != 0) return 1;
    handle = example_open(0x10, 0, NULL);
    if (handle != NULL) {
        status = run(handle);
        QsDx_CloseDevice(handle);
    }
    QsDx_Destroy(); /* no callback runs after this */
    return status == 0 ? 0 : 1;
}

#endif /* QSDX_EXAMPLE_COMMON_H */
