/*
 * fused_pair: two laser sensors scanning one object together, their profiles
 * fused into one line in the coordinates of the master. Each sensor needs its
 * multi-device data written first (QsDx_WriteMultiDevData: its index, 0 for
 * the master, its 4 x 4 matrix into the master frame and its valid Y band;
 * QsDx_WriteMultiDevOrder: its place in the fused profile). A sensor without
 * that data is left out of the set. The data stays in the sensor: it is
 * written once, after calibrating the set, not before every scan.
 *
 *   fused_pair        (DeviceList.ini in the current folder names both sensors)
 *
 * Here the second sensor stands 48 mm further along the laser line than the
 * first. Exit code 0 when fused lines arrived.
 */
#include <pthread.h>
#include <stdio.h>
#include <string.h>
#include <time.h>

#include "example_common.h"

typedef struct Lines
{
    pthread_mutex_t mutex;
    int count;
    int points;
} Lines;

/* Runs on a worker of the SDK; the line is lent for the call. */
static void on_line(EQsResultDataType type, SQsLaserLineData* line, void* user)
{
    Lines* lines = (Lines*)user;
    (void)type;
    pthread_mutex_lock(&lines->mutex);
    ++lines->count;
    lines->points = line->nPointCount;
    pthread_mutex_unlock(&lines->mutex);
}

static int lines_so_far(Lines* lines)
{
    int n;
    pthread_mutex_lock(&lines->mutex);
    n = lines->count;
    pthread_mutex_unlock(&lines->mutex);
    return n;
}

static int run(void* handles[2])
{
    const double band[2] = {-1000.0, 1000.0};
    Lines lines;
    void* tool;
    int k, status = 0, waited;

    for (k = 0; k < 2 && status == 0; ++k) {
        /* Sensor k: moved 48 mm x k along y into the master's frame. */
        const double matrix[16] = {1, 0, 0, 0, 0, 1, 0, 48.0 * k, 0, 0, 1, 0, 0, 0, 0, 1};
        status = example_report("QsDx_WriteMultiDevData", QsDx_WriteMultiDevData(handles[k], (unsigned)k, matrix, band));
        if (status == 0) status = example_report("QsDx_WriteMultiDevOrder", QsDx_WriteMultiDevOrder(handles[k], k));
    }
    if (status != 0) return -1;

    tool = QsDx_BeginMultiDeviceDetectLaser(handles, 2, &status);
    if (tool == NULL) return example_report("QsDx_BeginMultiDeviceDetectLaser", status);
    printf("master: sensor %d\n", QsDx_IsMasterDev(tool, handles[0]) ? 0 : 1);
    memset(&lines, 0, sizeof(lines));
    pthread_mutex_init(&lines.mutex, NULL);
    /* Fixed steps of 0.5 mm along the scan, then automatic detection until 20 fused lines. */
    QsDx_SetMulDevPointCloudProcMode(tool, 3);
    QsDx_SetMulDevFixedStep(tool, 0.5);
    status = example_report("QsDx_StartMulDeviceAutoDetectEx",
                            QsDx_StartMulDeviceAutoDetectEx(tool, QS_RESULT_3D_POSITION, on_line, &lines));
    for (waited = 0; status == 0 && waited < 10000 && lines_so_far(&lines) < 20; waited += 10) {
        struct timespec ts = {0, 10 * 1000000L};
        nanosleep(&ts, NULL);
    }
    if (status == 0) example_report("QsDx_StopMulDeviceAutoDetect", QsDx_StopMulDeviceAutoDetect(tool));
    QsDx_EndMultiDeviceDetectLaser(&tool);
    printf("%d fused lines, the last of %d points\n", lines.count, lines.points);
    pthread_mutex_destroy(&lines.mutex);
    return status == 0 && lines.count >= 20 ? 0 : -1;
}

int main(void)
{
    void* handles[2] = {NULL, NULL};
    int status = -1;
    if (example_init() != 0) return 1;
    handles[0] = example_open(0x10, 0, NULL);
    /* The search is made once; the second open takes the second record of the same list. */
    if (handles[0] != NULL) {
        SQsDxBivaneInfo found[8];
        int count = 8, err = 0;
        QsDx_GetBivaneDeviceInfo(found, &count);
        if (count >= 2) handles[1] = QsDx_OpenDevice(&found[1], NULL, &err);
        if (handles[1] == NULL) fprintf(stderr, "no second sensor (%d found, %d)\n", count, err);
    }
    if (handles[0] != NULL && handles[1] != NULL) status = run(handles);
    if (handles[1] != NULL) QsDx_CloseDevice(handles[1]);
    if (handles[0] != NULL) QsDx_CloseDevice(handles[0]);
    QsDx_Destroy();
    return status == 0 ? 0 : 1;
}
