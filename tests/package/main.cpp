// The umbrella header from C++: the open record's three values in one line.
#include <cstdio>

#include "QsDxSDK.h"

int main()
{
    const SQsDxOpenDeviceParam param = {1, 2, 1};
    const int init[1] = {0};
    if (QsDx_Init(init) != QSDX_OK) return 1;
    int err = 0;
    // A record that is not a found device is refused, whatever the parameters.
    SQsDxBivaneInfo info{};
    void* handle = QsDx_OpenDevice(&info, &param, &err);
    QsDx_Destroy();
    if (handle != nullptr || err == QSDX_OK) {
        std::fprintf(stderr, "an empty device record was opened (%d)\n", err);
        return 1;
    }
    std::printf("QsDxSDK.h from C++: {%d, %d, %d}, an empty record gives %d\n", param.nResolution, param.nMode,
                param.byFlag, err);
    return 0;
}
