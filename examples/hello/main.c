/*
 * hello: the smallest program on the SDK. It initialises the library, checks
 * that the library it runs with is the one it was built against, prints the
 * version and shuts the library down. Exit code 0 on success.
 */
#include <stdio.h>
#include <string.h>

#include "QsDxSDK.h"

/* Prints the text of a failed call's status; returns the status. */
static int report(const char* call, int status)
{
    char text[256] = "";
    if (status != QSDX_OK) {
        QsDx_GetErrorInfo(status, text);
        fprintf(stderr, "%s failed: %d (%s)\n", call, status, text);
    }
    return status;
}

int main(void)
{
    const int init[1] = {0};
    const char* version;

    if (report("QsDx_Init", QsDx_Init(init)) != QSDX_OK) return 1;

    version = QsDx_GetSDKVersionText();
    printf("QsDxSDK %s (built against %s)\n", version, QSDX_VERSION_TEXT);
    if (strcmp(version, QSDX_VERSION_TEXT) != 0) {
        fprintf(stderr, "the library is not the version this program was built against\n");
        QsDx_Destroy();
        return 1;
    }

    QsDx_Destroy();
    return 0;
}
