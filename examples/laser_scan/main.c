/*
 * laser_scan: one scan of a laser line sensor with automatic detection.
 *
 * It finds the sensors (the device list DeviceList.ini in the current folder
 * names them; without one the SDK asks the network), opens the first, begins
 * the laser-line tool and scans with fixed steps until the tool's capture
 * distance ends the scan (the status callback then reports 9). It prints the
 * sensor's frame rate, its progress while it scans, the profile rate and the
 * number of points, and writes every point as one line "x y z" to an ASCII
 * file, or with --ply as a PLY file (binary, little-endian, float x y z),
 * which common point-cloud viewers open. A sensor that goes offline ends the
 * scan early: the lines received until then are kept and written.
 *
 *   laser_scan [--ply] [output file (scan.xyz, scan.ply)] [capture distance in mm (100)] [step in mm (0.5)]
 *
 * Exit code 0 when the whole scan was written, 1 on a failure (a partial scan
 * of a sensor that went offline is still written), 2 for bad arguments.
 */
#include <pthread.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

#include "QsDxSDK.h"

/* What the callbacks hand over; they run on a worker of the SDK. */
typedef struct Scan
{
    pthread_mutex_t mutex;
    SQsDx3DPoint* points;
    size_t count;
    size_t room;
    int lines;
    double first_line_s;
    double last_line_s;
    int stopped; /* the capture distance ended the scan (status 9) */
    int offline; /* the sensor went offline (status 4) */
} Scan;

static double now_s(void)
{
    struct timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return (double)ts.tv_sec + (double)ts.tv_nsec * 1e-9;
}

static void sleep_ms(long ms)
{
    struct timespec ts = {ms / 1000, (ms % 1000) * 1000000L};
    nanosleep(&ts, NULL);
}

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

/* One line of the scan: copy its points, they are lent until we return. */
static int on_line(SQsDx3DPosition* points, SQsDx2DPosition* pixels, int count, unsigned long long time_stamp,
                   double offset, double step, SQsDxImageData* left, SQsDxImageData* right, void* user)
{
    Scan* scan = (Scan*)user;
    int i;
    (void)pixels; (void)time_stamp; (void)offset; (void)step; (void)left; (void)right;
    pthread_mutex_lock(&scan->mutex);
    if (scan->count + (size_t)count > scan->room) {
        size_t room = scan->room * 2 + (size_t)count + 1024;
        SQsDx3DPoint* grown = realloc(scan->points, room * sizeof(*grown));
        if (grown == NULL) {
            pthread_mutex_unlock(&scan->mutex);
            return 0; /* out of memory: this line is dropped */
        }
        scan->points = grown;
        scan->room = room;
    }
    for (i = 0; i < count; ++i) scan->points[scan->count++] = points[i].point;
    if (scan->lines == 0) scan->first_line_s = now_s();
    scan->last_line_s = now_s();
    ++scan->lines;
    pthread_mutex_unlock(&scan->mutex);
    return 0;
}

/* Status callback: it runs on a worker of the SDK and only notes what happened. */
static void on_status(EQsDeviceWorkStatus status, void* user)
{
    Scan* scan = (Scan*)user;
    pthread_mutex_lock(&scan->mutex);
    if (status == QSDX_STATUS_AUTO_STOPPED) scan->stopped = 1;
    if (status == QSDX_STATUS_OFFLINE) scan->offline = 1;
    pthread_mutex_unlock(&scan->mutex);
}

/* How the wait for the end of the scan came out. */
enum { SCAN_DONE = 0, SCAN_OFFLINE = 1, SCAN_TIMED_OUT = 2 };

/* Waits for the capture distance (or the sensor going offline), printing the progress once a second. */
static int wait_for_end(Scan* scan, long timeout_ms, int expected_lines)
{
    long waited;
    for (waited = 0; waited < timeout_ms; waited += 10) {
        int stopped, offline, lines;
        pthread_mutex_lock(&scan->mutex);
        stopped = scan->stopped;
        offline = scan->offline;
        lines = scan->lines;
        pthread_mutex_unlock(&scan->mutex);
        if (stopped) return SCAN_DONE;
        if (offline) return SCAN_OFFLINE;
        if (waited > 0 && waited % 1000 == 0) {
            printf("  %d of about %d profiles\n", lines, expected_lines);
            fflush(stdout);
        }
        sleep_ms(10);
    }
    return SCAN_TIMED_OUT;
}

/* A float as its four bytes, least significant first (PLY binary_little_endian). */
static void put_float_le(FILE* file, double value)
{
    const float f = (float)value;
    unsigned char bytes[4];
    uint32_t word;
    memcpy(&word, &f, sizeof(word));
    bytes[0] = (unsigned char)(word & 0xFFu);
    bytes[1] = (unsigned char)((word >> 8) & 0xFFu);
    bytes[2] = (unsigned char)((word >> 16) & 0xFFu);
    bytes[3] = (unsigned char)(word >> 24);
    fwrite(bytes, 1, sizeof(bytes), file);
}

static int write_points(const char* path, const Scan* scan, int ply)
{
    size_t i;
    FILE* file = fopen(path, ply ? "wb" : "w");
    if (file == NULL) {
        perror(path);
        return -1;
    }
    if (ply) {
        fprintf(file, "ply\nformat binary_little_endian 1.0\ncomment laser_scan, QsDxSDK %s, mm\n"
                      "element vertex %zu\nproperty float x\nproperty float y\nproperty float z\nend_header\n",
                QSDX_VERSION_TEXT, scan->count);
        for (i = 0; i < scan->count; ++i) {
            put_float_le(file, scan->points[i].x);
            put_float_le(file, scan->points[i].y);
            put_float_le(file, scan->points[i].z);
        }
    } else {
        for (i = 0; i < scan->count; ++i) {
            fprintf(file, "%.3f %.3f %.3f\n", scan->points[i].x, scan->points[i].y, scan->points[i].z);
        }
    }
    if (fclose(file) != 0) {
        perror(path);
        return -1;
    }
    return 0;
}

/* Search, then open the first sensor found; NULL on failure (already reported). */
static void* open_first_sensor(void)
{
    SQsDxBivaneInfo found[8];
    int count = 8;
    int err = 0;
    void* handle;
    if (report("QsDx_ResearchDevice", QsDx_ResearchDevice(0x10)) != QSDX_OK) return NULL;
    if (report("QsDx_GetBivaneDeviceInfo", QsDx_GetBivaneDeviceInfo(found, &count)) != QSDX_OK) return NULL;
    if (count <= 0) {
        fprintf(stderr, "no sensor found\n");
        return NULL;
    }
    printf("found %d sensor(s); opening %s\n", count, found[0].szDeviceName);
    handle = QsDx_OpenDevice(&found[0], NULL, &err);
    if (handle == NULL) report("QsDx_OpenDevice", err);
    return handle;
}

/* The scan itself on an open sensor: SCAN_DONE when it ended at its capture distance, -1 on a failure. */
static int scan_once(void* handle, Scan* scan, double distance_mm, double step_mm)
{
    int status, rate = 0;
    int expected_lines = (int)(distance_mm / step_mm + 0.5);
    long timeout_ms;
    if (report("QsDx_SetDeviceStatusNotify", QsDx_SetDeviceStatusNotify(handle, on_status, scan)) != QSDX_OK) return -1;
    if (report("QsDx_BeginDetectLaser", QsDx_BeginDetectLaser(handle)) != QSDX_OK) return -1;
    /* Fixed steps: every line lies step_mm further along the scan; stop after distance_mm. */
    if (report("QsDx_SetPointCloudProcMode", QsDx_SetPointCloudProcMode(handle, 3)) != QSDX_OK ||
        report("QsDx_SetLaserLineFixedStep", QsDx_SetLaserLineFixedStep(handle, step_mm)) != QSDX_OK ||
        report("QsDx_SetLaserCaptureDistance", QsDx_SetLaserCaptureDistance(handle, distance_mm)) != QSDX_OK ||
        report("QsDx_StartAutoDetect", QsDx_StartAutoDetect(handle, 0, on_line, scan)) != QSDX_OK) {
        QsDx_EndDetectLaser(handle);
        return -1;
    }
    /* The scan takes distance / step profiles at the sensor's frame rate: wait twice that, and 10 s more. */
    if (QsDx_GetFrameRate(handle, &rate) == QSDX_OK && rate > 0) {
        printf("sensor frame rate: %d frames/s; about %d profiles to scan\n", rate, expected_lines);
        timeout_ms = 10000 + 2000L * expected_lines / rate;
    } else {
        timeout_ms = 10000 + 20L * expected_lines; /* rate unknown: allow 50 profiles/s */
    }
    status = wait_for_end(scan, timeout_ms, expected_lines);
    if (status == SCAN_OFFLINE) fprintf(stderr, "the sensor went offline: the scan ends early\n");
    if (status == SCAN_TIMED_OUT) {
        fprintf(stderr, "the scan did not end at its capture distance within %.1f s\n", timeout_ms / 1000.0);
    }
    QsDx_StopAutoDetect(handle); /* an offline sensor refuses the stop: nothing to report */
    QsDx_EndDetectLaser(handle);
    return status;
}

static void usage(const char* name)
{
    printf("usage: %s [--ply] [output file (scan.xyz, scan.ply)] [capture distance in mm (100)] [step in mm (0.5)]\n"
           "Scans with the first sensor found (DeviceList.ini in the current folder names the sensors;\n"
           "without one the SDK searches the network) and writes the points as lines \"x y z\" in mm,\n"
           "or with --ply as a binary PLY file that point-cloud viewers open.\n",
           name);
}

int main(int argc, char** argv)
{
    /* --ply comes first; the positional arguments follow it. */
    const int ply = argc > 1 && strcmp(argv[1], "--ply") == 0;
    const char* path;
    double distance_mm = 100.0;
    double step_mm = 0.5;
    const int init[1] = {0};
    Scan scan;
    void* handle;
    FILE* probe;
    int existed, status;
    char* end = NULL;

    if (argc > 1 && (strcmp(argv[1], "--help") == 0 || strcmp(argv[1], "-h") == 0)) {
        usage(argv[0]);
        return 0;
    }
    if (ply) {
        argv[1] = argv[0];
        ++argv;
        --argc;
    }
    path = argc > 1 ? argv[1] : ply ? "scan.ply" : "scan.xyz";
    if (argc > 4 || (argc > 1 && argv[1][0] == '-')) {
        usage(argv[0]);
        return 2;
    }
    if (argc > 2) distance_mm = strtod(argv[2], &end);
    if (argc > 2 && (end == argv[2] || *end != '\0')) distance_mm = -1.0;
    if (argc > 3) step_mm = strtod(argv[3], &end);
    if (argc > 3 && (end == argv[3] || *end != '\0')) step_mm = -1.0;
    if (!(distance_mm > 0.0) || !(step_mm > 0.0) || distance_mm / step_mm > 10000000.0) {
        fprintf(stderr, "the capture distance and the step must be numbers above 0 (mm)\n");
        usage(argv[0]);
        return 2;
    }
    /* The output file is checked first (without touching what it holds): a scan is not made for nothing. */
    existed = access(path, F_OK) == 0;
    probe = fopen(path, "a");
    if (probe == NULL) {
        perror(path);
        return 1;
    }
    fclose(probe);
    memset(&scan, 0, sizeof(scan));
    pthread_mutex_init(&scan.mutex, NULL);
    status = -1;
    if (report("QsDx_Init", QsDx_Init(init)) == QSDX_OK) {
        if (strcmp(QsDx_GetSDKVersionText(), QSDX_VERSION_TEXT) == 0) {
            handle = open_first_sensor();
            status = handle != NULL ? scan_once(handle, &scan, distance_mm, step_mm) : -1;
            if (handle != NULL) report("QsDx_CloseDevice", QsDx_CloseDevice(handle));
        } else {
            fprintf(stderr, "the library is not the version this program was built against\n");
        }
        QsDx_Destroy(); /* no callback runs after this */
    }

    if (status == SCAN_DONE || status == SCAN_OFFLINE) {
        const double seconds = scan.last_line_s - scan.first_line_s;
        const double rate = scan.lines > 1 && seconds > 0.0 ? (scan.lines - 1) / seconds : 0.0;
        printf("profile rate: %.1f profiles/s\n", rate);
        printf("profiles: %d, points: %zu%s\n", scan.lines, scan.count, status == SCAN_OFFLINE ? " (partial)" : "");
        if (scan.count == 0) fprintf(stderr, "the scan has no points\n");
        if (scan.count > 0 && write_points(path, &scan, ply) == 0) {
            printf("wrote %s\n", path);
        } else {
            status = -1;
        }
    }
    if (status != SCAN_DONE && status != SCAN_OFFLINE && !existed) remove(path); /* nothing was scanned */
    free(scan.points);
    pthread_mutex_destroy(&scan.mutex);
    return status == SCAN_DONE ? 0 : 1;
}
