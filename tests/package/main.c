/* Built against the installed package: the header and the library are found. */
#include <stdio.h>
#include <string.h>

#include "QsDxSDK.h"

int main(void)
{
    printf("QsDxSDK %s found\n", QSDX_VERSION_TEXT);
    return strcmp(QSDX_VERSION_TEXT, "3.6.20.116") == 0 ? 0 : 1;
}
