/* The public header must compile on its own as plain C. */
#include "QsDxSDK.h"

int qsdx_header_compiles_as_c(void)
{
    /* The open record's three values in one line. */
    SQsDxOpenDeviceParam param = {1, 2, 1};
    return param.nResolution == 1 && param.nMode == 2 && param.byFlag == 1 ? QSDX_OK : QSDX_E_INVALID_PARAM;
}
