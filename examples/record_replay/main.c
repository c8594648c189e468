/*
 * record_replay: recording a scan, and replaying a recorded line.
 *
 * 1. Recording: a file "LaserProfile.ini" with the line "DebugInfo:1" in the
 *    working folder, read at QsDx_Init, makes the laser-line tool record every
 *    automatic scan into "./Result" (LaserData.txt, TimeStamp.txt, ROI.txt,
 *    QMatrix.xml), written by a worker of its own after the stop.
 * 2. A line to replay: QsDx_SaveLaserFile writes the current line of a single
 *    shot with its images ("shot_L.bmp", "shot_R.bmp", "shot_para_verilog.txt");
 *    QsDx_SaveDeviceDebugInfo writes the sensor's parameter folder.
 * 3. Replay: in emulation mode the sensor runs its algorithm on the recorded
 *    pair: QsDx_ConfigEmulationParam loads the parameters, QsDx_EmulationDetectLaser
 *    gives the recorded line as the tool's current result.
 *
 *   record_replay     (DeviceList.ini in the current folder names the sensor)
 *
 * Each step says what it got. Exit code 0 when the scan was recorded; the
 * replay steps are reported, and a sensor that cannot replay is said to be one.
 */
#include <stdio.h>
#include <string.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include "example_common.h"

static int lines_seen;

static int on_line(SQsDx3DPosition* points, SQsDx2DPosition* pixels, int count, unsigned long long time_stamp,
                   double offset, double step, SQsDxImageData* left, SQsDxImageData* right, void* user)
{
    (void)points; (void)pixels; (void)count; (void)time_stamp; (void)offset; (void)step;
    (void)left; (void)right; (void)user;
    __atomic_add_fetch(&lines_seen, 1, __ATOMIC_RELAXED);
    return 0;
}

static void sleep_ms(long ms)
{
    struct timespec ts = {ms / 1000, (ms % 1000) * 1000000L};
    nanosleep(&ts, NULL);
}

/* Says what a step gave: 0, or the status and its text. */
static void told(const char* step, int status)
{
    char text[256] = "";
    QsDx_GetErrorInfo(status, text);
    printf("%-28s %d%s%s\n", step, status, status != 0 ? ": " : "", status != 0 ? text : "");
}

static int record(void* handle)
{
    struct stat st;
    int waited;
    QsDx_SetPointCloudProcMode(handle, 3);
    QsDx_SetLaserLineFixedStep(handle, 0.5);
    QsDx_SetLaserCaptureDistance(handle, 0.0); /* no limit: the scan runs until the stop */
    if (example_report("QsDx_StartAutoDetect", QsDx_StartAutoDetect(handle, 0, on_line, NULL)) != 0) return -1;
    for (waited = 0; waited < 10000 && __atomic_load_n(&lines_seen, __ATOMIC_RELAXED) < 50; waited += 10) sleep_ms(10);
    example_report("QsDx_StopAutoDetect", QsDx_StopAutoDetect(handle));
    /* The recording is written after the stop, by a worker of its own. */
    for (waited = 0; waited < 5000 && stat("Result/LaserData.txt", &st) != 0; waited += 10) sleep_ms(10);
    if (stat("Result/LaserData.txt", &st) != 0) {
        fprintf(stderr, "no recording in ./Result after %d lines\n", lines_seen);
        return -1;
    }
    printf("recorded %d lines into ./Result (LaserData.txt: %lld bytes)\n", lines_seen, (long long)st.st_size);
    return 0;
}

static void replay(void* handle)
{
    char params[300] = "";
    int status = QsDx_DetectLaser(handle, 1);
    told("single shot", status);
    mkdir("shot", 0755);
    told("QsDx_SaveLaserFile", QsDx_SaveLaserFile(handle, "shot/line"));
    told("QsDx_SaveDeviceDebugInfo", QsDx_SaveDeviceDebugInfo(handle, "shot", NULL, 0));
    if (access("shot/line_L.bmp", F_OK) != 0) {
        printf("no recorded image pair (shot/line_L.bmp): nothing to replay\n");
        return;
    }
    if (!QsDx_IsSupportEmulationMode(handle)) {
        printf("the sensor offers no emulation mode: nothing to replay\n");
        return;
    }
    told("QsDx_EnableEmulationMode", QsDx_EnableEmulationMode(handle, 1));
    {
        /* The parameter folder is named after the device id. */
        SQsDxEyeDeviceInfoEx info;
        memset(&info, 0, sizeof(info));
        info.nSize = QSDX_EYE_INFO_EX_SIZE;
        QsDx_GetDeviceInfo(handle, (int*)&info);
        snprintf(params, sizeof(params), "shot/%s", info.szDeviceID);
    }
    status = QsDx_ConfigEmulationParam(handle, "shot", params, "shot/line");
    if (status == QSDX_E_RESTART_NEEDED) printf("the emulated resolution changed: restart the sensor, then load again\n");
    told("QsDx_ConfigEmulationParam", status);
    if (status == 0) {
        told("QsDx_EmulationDetectLaser", QsDx_EmulationDetectLaser(handle, "shot/line"));
        printf("replayed line: %d points\n", QsDx_GetLaserResultPointCount(handle));
    }
    told("emulation off", QsDx_EnableEmulationMode(handle, 0));
}

int main(void)
{
    FILE* switches = fopen("LaserProfile.ini", "w");
    void* handle;
    int status = -1;
    if (switches == NULL) {
        perror("LaserProfile.ini");
        return 1;
    }
    fputs("DebugInfo:1\n", switches);
    fclose(switches);
    if (example_init() != 0) return 1;
    handle = example_open(0x10, 0, NULL);
    if (handle != NULL) {
        if (example_report("QsDx_BeginDetectLaser", QsDx_BeginDetectLaser(handle)) == 0) {
            status = record(handle);
            replay(handle);
            QsDx_EndDetectLaser(handle);
        }
        QsDx_CloseDevice(handle);
    }
    QsDx_Destroy();
    return status == 0 ? 0 : 1;
}
