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
    QsDx_Destroy();
    if (status != QSDX_OK || text[0] == '\0') {
        fprintf(stderr, "QsDx_GetErrorInfo failed: %d\n", status);
        return 1;
    }
    printf("QsDxSDK %s: %d is \"%s\"\n", QSDX_VERSION_TEXT, QSDX_E_INVALID_HANDLE, text);
    return 0;
}
