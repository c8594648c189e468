/*
 * laser_file: laser data files, the SDK's own record of scanned lines. It
 * takes a few lines from the sensor with single shots of the laser-line tool
 * (QsDx_DetectLaser), writes them to "lines.qslf" (binary; ".qslt" is the
 * text form, QsDx_IsSupportLaserType tells them by the extension) with the
 * scan speed, then reads the file back and compares.
 *
 *   laser_file        (DeviceList.ini in the current folder names the sensor)
 *
 * Exit code 0 when the file gives back every point written.
 */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "example_common.h"

#define LINES 3

static int run(void* handle)
{
    SQsDxLaserFilePoint* written[LINES] = {NULL};
    int counts[LINES] = {0};
    SQsDxLaserFileLine line;
    double speed = 50.0, speed_read = 0.0;
    int i, status = 0, failures = 0, lines_read = 0;
    void* file;

    /* Lines from the sensor: one single shot each, its 3D points copied out. */
    if (example_report("QsDx_BeginDetectLaser", QsDx_BeginDetectLaser(handle)) != QSDX_OK) return -1;
    for (i = 0; i < LINES && status == 0; ++i) {
        SQsDx3DPosition* points;
        int n, k;
        status = example_report("QsDx_DetectLaser", QsDx_DetectLaser(handle, 1));
        n = status == 0 ? QsDx_GetLaserResultPointCount(handle) : 0;
        points = calloc((size_t)(n > 0 ? n : 1), sizeof(*points));
        written[i] = calloc((size_t)(n > 0 ? n : 1), sizeof(*written[i]));
        if (status == 0 && n > 0) status = example_report("QsDx_GetLaser3DResult", QsDx_GetLaser3DResult(handle, points, &n));
        for (k = 0; status == 0 && k < n; ++k) {
            written[i][k].x = (float)points[k].point.x;
            written[i][k].y = (float)points[k].point.y;
            written[i][k].z = (float)points[k].point.z;
        }
        counts[i] = status == 0 ? n : 0;
        free(points);
    }
    QsDx_EndDetectLaser(handle);
    if (status != 0) goto done;
    printf("%d lines of %d, %d, %d points from the sensor\n", LINES, counts[0], counts[1], counts[2]);

    /* Write: the speed first (key 1), then line by line. */
    printf("\"lines.qslf\" is laser file type %d\n", QsDx_IsSupportLaserType("lines.qslf"));
    file = QsDx_CreateLaserFile(QSDX_LASER_FILE_BINARY);
    status = example_report("QsDx_SetLaserFileParam", QsDx_SetLaserFileParam(file, 1, &speed, sizeof(speed)));
    if (status == 0) status = example_report("QsDx_OpenLaserFile", QsDx_OpenLaserFile(file, "lines.qslf", 1, 0));
    for (i = 0; i < LINES && status == 0; ++i) {
        memset(&line, 0, sizeof(line));
        line.nTimeStamp = 1000u * (unsigned)i;
        line.nPointCount = counts[i];
        line.pPoints = written[i];
        status = example_report("QsDx_WriteLaserFile", QsDx_WriteLaserFile(file, &line));
    }
    if (example_report("QsDx_CloseLaserFile", QsDx_CloseLaserFile(file)) != 0) status = -1;
    if (status != 0) goto done;

    /* Read back: each line into room for its points. */
    file = QsDx_CreateLaserFile(QSDX_LASER_FILE_BINARY);
    status = example_report("QsDx_OpenLaserFile", QsDx_OpenLaserFile(file, "lines.qslf", 0, 0));
    if (status == 0) QsDx_SetLaserFileParam(file, 2, &speed_read, sizeof(speed_read));
    while (status == 0) {
        SQsDxLaserFilePoint room[8192];
        long long number;
        memset(&line, 0, sizeof(line));
        line.pPoints = room;
        line.nCapacity = 8192;
        number = QsDx_ReadLaserFile(file, &line);
        if (number <= 0) {
            if (number < 0) status = example_report("QsDx_ReadLaserFile", (int)number);
            break;
        }
        if (lines_read < LINES && (line.nPointCount != counts[lines_read] ||
                                   memcmp(room, written[lines_read], sizeof(room[0]) * (size_t)line.nPointCount) != 0))
            ++failures;
        ++lines_read;
    }
    QsDx_CloseLaserFile(file);
    printf("read back %d lines at %.1f mm/s\n", lines_read, speed_read);
    failures += lines_read != LINES || speed_read != speed;
    if (failures != 0) fprintf(stderr, "the file does not give back what was written\n");
done:
    for (i = 0; i < LINES; ++i) free(written[i]);
    return status == 0 && failures == 0 ? 0 : -1;
}

int main(void)
{
    return example_main_on_first_sensor(run);
}
