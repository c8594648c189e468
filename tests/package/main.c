/*
 * Built against an installed SDK (with find_package or with pkg-config) and run
 * from a moved copy of the installed tree without LD_LIBRARY_PATH: the library
 * and everything it needs are found through their own run paths.
 */
#include <stdio.h>
#include <string.h>

#include "QsDxSDK.h"

int main(void)
{
    const int init[1] = {0};
    char text[256] = "";
    int status;

    status = QsDx_Init(init);
    if (status != QSDX_OK) {
        fprintf(stderr, "QsDx_Init failed: %d\n", status);
        return 1;
    }
    if (strcmp(QsDx_GetSDKVersionText(), QSDX_VERSION_TEXT) != 0) {
        fprintf(stderr, "library %s, header %s\n", QsDx_GetSDKVersionText(), QSDX_VERSION_TEXT);
        QsDx_Destroy();
        return 1;
    }
    status = QsDx_GetErrorInfo(QSDX_E_INVALID_HANDLE, text);
    if (status != QSDX_OK || text[0] == '\0') {
        fprintf(stderr, "QsDx_GetErrorInfo failed: %d\n", status);
        QsDx_Destroy();
        return 1;
    }
    /* The binocular device plug-in is found in the SDK's own plug-in folder: its
     * simulated device answers the binocular search (mask 0x1). */
    {
        SQsDxBivaneInfo found[4];
        int count = 4;
        status = QsDx_ResearchDevice(0x1);
        if (status == QSDX_OK) status = QsDx_GetBivaneDeviceInfo(found, &count);
        if (status != QSDX_OK || count < 1) {
            fprintf(stderr, "the binocular device plug-in was not loaded (status %d, %d found)\n", status, count);
            QsDx_Destroy();
            return 1;
        }
    }
    QsDx_Destroy();
    printf("QsDxSDK %s: %d is \"%s\"; plug-ins found\n", QSDX_VERSION_TEXT, QSDX_E_INVALID_HANDLE, text);
    return 0;
}
