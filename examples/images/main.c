/*
 * images: the left and right images of a laser sensor (QsDx_GetEyeImage), and
 * the colour camera's image when it has one (QsDx_GetRGBImage), each written
 * as a PGM or PPM file. Every image handed out is freed with QsDx_ReleaseImage.
 * QsDx_SetOutputImageFormat chooses the format of every image the library
 * hands out (here grey for the sensors, RGB24 for the colour camera).
 *
 *   images            (DeviceList.ini in the current folder names the sensor)
 *
 * It says what it got: a sensor that sends no image is reported, not hidden.
 * Exit code 0 when every call answered (an image or a "no image" code), 1 when
 * a call failed otherwise.
 */
#include <stdio.h>
#include <string.h>

#include "example_common.h"

/* Writes an 8-bit grey (1 channel) or RGB (3 channels) image as PGM / PPM. */
static void save(const SQsDxImageData* image, const char* path)
{
    FILE* file;
    const unsigned int channels = image->nChannels == 3 ? 3 : 1;
    if (image->pData == NULL || image->nBitsPerChannel != 8 || (size_t)image->nWidth * image->nHeight * channels >
                                                                      image->nSize) {
        printf("  (%u bits, %u channels: not written)\n", (unsigned)image->nBitsPerChannel,
               (unsigned)image->nChannels);
        return;
    }
    file = fopen(path, "wb");
    if (file == NULL) {
        perror(path);
        return;
    }
    fprintf(file, "P%c\n%u %u\n255\n", channels == 3 ? '6' : '5', image->nWidth, image->nHeight);
    fwrite(image->pData, 1, (size_t)image->nWidth * image->nHeight * channels, file);
    fclose(file);
    printf("  written to %s\n", path);
}

static int run(void* handle)
{
    SQsDxImageData* left = NULL;
    SQsDxImageData* right = NULL;
    int status, colour;

    QsDx_SetOutputImageFormat(QSDX_IMAGE_GRAY8);
    status = QsDx_GetEyeImage(handle, &left, &right, 2000);
    if (status == QSDX_OK && (left != NULL || right != NULL)) {
        if (left != NULL) {
            printf("left image %u x %u at (%u, %u)\n", left->nWidth, left->nHeight, left->nX, left->nY);
            save(left, "left.pgm");
        }
        if (right != NULL) {
            printf("right image %u x %u at (%u, %u)\n", right->nWidth, right->nHeight, right->nX, right->nY);
            save(right, "right.pgm");
        }
    } else if (status == QSDX_OK || status == QSDX_E_NO_IMAGE || status == QSDX_E_NO_REPLY) {
        char text[256] = "";
        QsDx_GetErrorInfo(status, text);
        printf("the sensor sent no image pair (status %d: %s)\n", status, text);
    } else {
        return example_report("QsDx_GetEyeImage", status);
    }
    QsDx_ReleaseImage(&left);
    QsDx_ReleaseImage(&right);

    colour = QsDx_IsSupportRGBCamera(handle, &status);
    if (status == QSDX_OK && colour) {
        SQsDxImageData* image = NULL;
        QsDx_SetOutputImageFormat(QSDX_IMAGE_RGB24);
        status = QsDx_EnableRGB(handle, 1);
        if (status == QSDX_OK) status = QsDx_GetRGBImage(handle, &image);
        if (status == QSDX_OK && image != NULL) {
            printf("colour image %u x %u\n", image->nWidth, image->nHeight);
            save(image, "colour.ppm");
            QsDx_ReleaseImage(&image);
        } else {
            char text[256] = "";
            QsDx_GetErrorInfo(status, text);
            printf("the colour camera sent no image (status %d: %s)\n", status, text);
        }
    } else {
        printf("the sensor has no colour camera\n");
    }
    return 0;
}

int main(void)
{
    return example_main_on_first_sensor(run);
}
