/*
 * One family header alone, without the umbrella: it brings the core with it.
 * Built as C (family.c) and as C++ (family.cpp) against the installed SDK.
 */
#include <stdio.h>

#include "QsDx/QsDxDeviceSettings.h"

int main(void)
{
    const int init[1] = {0};
    int rate = 0;
    int status = QsDx_Init(init);
    if (status != QSDX_OK) {
        fprintf(stderr, "QsDx_Init failed: %d\n", status);
        return 1;
    }
    /* A null handle is refused by the settings family with the core's code. */
    status = QsDx_GetFrameRate(NULL, &rate);
    QsDx_Destroy();
    if (status != QSDX_E_INVALID_HANDLE) {
        fprintf(stderr, "QsDx_GetFrameRate(NULL) gave %d, not %d\n", status, QSDX_E_INVALID_HANDLE);
        return 1;
    }
    printf("QsDx/QsDxDeviceSettings.h alone: a null handle gives %d\n", status);
    return 0;
}
