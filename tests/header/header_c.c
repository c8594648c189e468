/* The public header must compile on its own as plain C. */
#include "QsDxSDK.h"

int qsdx_header_compiles_as_c(void)
{
    return QSDX_OK;
}
