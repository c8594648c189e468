/*
 * binocular: the binocular device of the device plug-in (device kind 1).
 * It is found by the search with mask 0x1 and opened with a resolution index
 * 1 to 5 (1: 1280 x 960, 2: 960 x 1280, 3: 2048 x 1520, 4: 1536 x 2048,
 * 5: 4096 x 3040): with index 0, the default, the open is refused (-79994).
 * The example opens it both ways, prints its record and grabs one image pair.
 *
 *   binocular         (the device plug-in in the SDK's plug-in folder answers the search)
 *
 * Exit code 0 when the device opened with index 1 and gave its images.
 */
#include <stdio.h>
#include <string.h>

#include "example_common.h"

static int run(void* handle)
{
    SQsDxBivaneDeviceInfoEx info;
    SQsDxImageData* left = NULL;
    SQsDxImageData* right = NULL;
    int status;

    memset(&info, 0, sizeof(info));
    info.nSize = QSDX_BIVANE_INFO_EX_SIZE; /* the size asks for the binocular record */
    if (example_report("QsDx_GetDeviceInfo", QsDx_GetDeviceInfo(handle, (int*)&info)) != 0) return -1;
    printf("device %s, key %s, kind %d, record of %d bytes\n", info.szDeviceName, info.szDeviceKey,
           info.nDeviceType, info.nSize);

    QsDx_SetOutputImageFormat(QSDX_IMAGE_GRAY8);
    status = example_report("QsDx_GetEyeImage", QsDx_GetEyeImage(handle, &left, &right, 1000));
    if (status == 0 && left != NULL && right != NULL) {
        printf("image pair %u x %u\n", left->nWidth, left->nHeight);
    } else if (status == 0) {
        fprintf(stderr, "the device sent no image pair\n");
        status = -1;
    }
    QsDx_ReleaseImage(&left);
    QsDx_ReleaseImage(&right);
    return status;
}

int main(void)
{
    SQsDxOpenDeviceParam param = {0, 2, 1};
    void* handle;
    int status = -1;
    if (example_init() != 0) return 1;
    /* Resolution index 0: refused for a binocular device. */
    handle = example_open(0x1, 0, &param);
    if (handle != NULL) {
        fprintf(stderr, "a binocular device opened with resolution index 0\n");
        QsDx_CloseDevice(handle);
        QsDx_Destroy();
        return 1;
    }
    printf("(refused as it should be: a binocular device needs a resolution index 1 to 5)\n");
    param.nResolution = 1;
    handle = example_open(0x1, 0, &param);
    if (handle != NULL) {
        status = run(handle);
        QsDx_CloseDevice(handle);
    }
    QsDx_Destroy();
    return status == 0 ? 0 : 1;
}
