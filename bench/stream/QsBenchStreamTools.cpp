/*
 * Measures what the aggregate or grain tool costs beside the plain laser-line tool on the same
 * simulated stream. QsBenchStreamTool starts the sensor anew for each of the two phases, lists its
 * address in a temporary DeviceList.ini and calls RunPhase, which runs the tool for the set time
 * while sampling memory. The results gather in an SPhase, which the SDK callbacks reach through a
 * global pointer and the log hook through its capture. The table is printed only after both phases
 * succeeded, because its closing lines set the tool against the laser phase.
 */
#include "bench/stream/QsBenchStreamTools.h"

#include <sys/resource.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <thread>

#include "core/QsSDKAppHelper.h"
#include "detect/QsDetectAggregate.h"
#include "detect/QsTessilDetectGrain.h"

#include "QsDxSDK.h"
#include "QsLogUtils.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr double c_dFloor = 400.0;   ///< the simulated sensor's floor
constexpr double c_dHeapTop = 50.0;  ///< heaps stand this high
// Heap tops lie at 400 - 50 = 350, so this limit falls between them and the floor.
constexpr double c_dFilter = 390.0;  ///< points nearer than this are material
/** Grains cover less of the line: a line with grains has a mean z of about 393.8 (255 of 2048 points at 350). */
constexpr double c_dGrainFilter = 397.0;
constexpr double c_dSpeed = 10000.0; ///< mm/s: 1 mm per line at 10,000 lines/s

// Covers all threads of this process but no child processes.
double CpuSeconds()
{
    rusage ru{};
    ::getrusage(RUSAGE_SELF, &ru);
    return double(ru.ru_utime.tv_sec) + double(ru.ru_stime.tv_sec) +
           1e-6 * double(ru.ru_utime.tv_usec + ru.ru_stime.tv_usec);
}

// The resident size in kB, or 0 when the status file cannot be opened. strtol skips the blanks
// after the label and stops at the unit.
long RssKb()
{
    FILE* pFile = std::fopen("/proc/self/status", "r");
    if (pFile == nullptr) return 0;
    char szLine[256];
    long nKb = 0;
    while (std::fgets(szLine, sizeof(szLine), pFile) != nullptr) {
        if (std::strncmp(szLine, "VmRSS:", 6) == 0) nKb = std::strtol(szLine + 6, nullptr, 10);
    }
    std::fclose(pFile);
    return nKb;
}

// The atomics are written by callbacks while the phase runs. The mutex guards tCalc, vecCalcMs and
// vecFound, which the log hook and OnGrain write; the table reads them unlocked, after the SDK has
// been destroyed.
struct SPhase
{
    std::string strMode;
    std::atomic<uint64_t> nLines{0};
    std::atomic<uint64_t> nEnds{0}; ///< grain lines with status 3
    double dSeconds = 0.0;
    double dCpu = 0.0;
    long nRssBaseKb = 0;
    long nRssPeakKb = 0;
    unsigned int nFrameBytes = 0;
    // tools only
    CQsToolWorker::SQsCounts counts;
    uint64_t nUnheld = 0;
    std::mutex mutex;
    std::vector<double> vecCalcMs;
    std::vector<int> vecFound;
    Clock::time_point tCalc;
    // 0 in either length means that no heap has been read yet.
    double dLastLength = 0.0;
    double dMinLength = 0.0;
    long nRssAt2Kb = 0; ///< peak in the first two seconds: the peak stays flat over heaps when the end's equals it
    std::string strError;
};

// The callbacks are registered with a null user pointer and use this instead, so it must be set
// before a tool starts, and only one phase can run at a time.
SPhase* s_pPhase = nullptr;

void OnLaser(EQsResultDataType, SQsLaserLineData* pLine, void*)
{
    if (pLine != nullptr) ++s_pPhase->nLines;
}
// Called per line whatever the status; the aggregate count comes from the log hook.
void OnAggregate(EQsAggerateLaserStatus, SQsDx3DPosition*, unsigned int, void*)
{
    ++s_pPhase->nLines;
}
// Only the end status carries a finished result. A missing result is recorded as -1, so it stands
// out from a calculation that found 0 grains.
int OnGrain(SQsDetectGrainsLaserResult*, SQsDetectGrainsLaserResult*, EQsGrainLaserStatus eStatus,
            SQsDetectGrainResult* pGrains, void*)
{
    ++s_pPhase->nLines;
    if (eStatus == QS_GRAIN_LASER_END) {
        ++s_pPhase->nEnds;
        std::lock_guard<std::mutex> lock(s_pPhase->mutex);
        s_pPhase->vecFound.push_back(pGrains != nullptr ? pGrains->nCount : -1);
    }
    return 0;
}

void* Open(SPhase& phase)
{
    if (QsDx_ResearchDevice(0x10) != 0) return nullptr;
    SQsDxBivaneInfo arrFound[4];
    // Passed in as the room in arrFound and passed back as the number found. The first entry is
    // taken, since DeviceList.ini names a single sensor.
    int nCount = 4;
    if (QsDx_GetBivaneDeviceInfo(arrFound, &nCount) != 0 || nCount < 1) {
        phase.strError = "no sensor found";
        return nullptr;
    }
    int nErr = 0;
    return QsDx_OpenDevice(&arrFound[0], nullptr, &nErr);
}

// Runs one phase from QsDx_Init to QsDx_Destroy, so nothing of the SDK's state is carried on
// purpose from the laser phase into the tool's. False means the SDK, the device or the tool did
// not start.
bool RunPhase(SPhase& phase, unsigned int nSeconds)
{
    s_pPhase = &phase;
    // Calculation times are taken from the SDK's log messages: the clock starts at "Begin Calc"
    // and stops at the matching end message. Rewording those messages would leave the calculation
    // columns empty.
    QsLogUtils::SetLogHook([&phase](int, const char* pszText) {
        if (pszText == nullptr) return;
        if (std::strstr(pszText, "Begin Calc") != nullptr) {
            std::lock_guard<std::mutex> lock(phase.mutex);
            phase.tCalc = Clock::now();
        } else if (const char* p = std::strstr(pszText, "End Calc Aggregate Count ")) {
            std::lock_guard<std::mutex> lock(phase.mutex);
            phase.vecCalcMs.push_back(std::chrono::duration<double, std::milli>(Clock::now() - phase.tCalc).count());
            // 25 is the length of the text searched for, trailing space included, so a message
            // ending in "Count 7" yields 7.
            phase.vecFound.push_back(std::atoi(p + 25));
        } else if (std::strstr(pszText, "End Calc Grain Count") != nullptr) {
            // Only the time is noted here; OnGrain records the number of grains, and adding it
            // here too would list each calculation twice.
            std::lock_guard<std::mutex> lock(phase.mutex);
            phase.vecCalcMs.push_back(std::chrono::duration<double, std::milli>(Clock::now() - phase.tCalc).count());
        }
    });
    const int arrInit[1] = {0};
    if (QsDx_Init(arrInit) != 0) return false;
    void* h = Open(phase);
    bool bOk = h != nullptr;
    const bool bAggregate = phase.strMode == "aggregate";
    const bool bGrain = phase.strMode == "grain";
    int nStart = -1;
    if (bOk) {
        if (bAggregate) {
            QsDx_BeginDetectAggregate(h);
            QsDx_ConfigAggregatesFilterHeight(h, c_dFilter);
            QsDx_ConfigAggregateRunSpeed(h, 0, c_dSpeed);
            nStart = QsDx_StartAutoDetectAggregates(h, 0, OnAggregate, nullptr);
        } else if (bGrain) {
            QsDx_BeginDetectGrains(h);
            QsDx_ConfigGrainsFilterHeight(h, c_dGrainFilter);
            QsDx_ConfigGrainRunSpeed(h, 0, c_dSpeed);
            nStart = QsDx_StartAutoDetectGrains(h, 0, OnGrain, nullptr);
        } else {
            QsDx_BeginDetectLaser(h);
            QsDx_SetPointCloudProcMode(h, 3);
            QsDx_SetLaserLineFixedStep(h, 1.0);
            // So far away that the scan goes on until it is stopped.
            QsDx_SetLaserCaptureDistance(h, 1e12);
            nStart = QsDx_StartAutoDetectEx(h, QS_RESULT_3D_POINTF, 0, OnLaser, nullptr);
        }
        bOk = nStart == 0;
        if (!bOk) phase.strError = "start failed: " + std::to_string(nStart);
    }
    if (bOk) {
        // Taken after the tool has started, so the peak shows growth while streaming and leaves
        // out what opening and starting needed.
        phase.nRssBaseKb = RssKb();
        const double dCpu0 = CpuSeconds();
        const Clock::time_point t0 = Clock::now();
        while (Clock::now() - t0 < std::chrono::seconds(nSeconds)) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            phase.nRssPeakKb = std::max(phase.nRssPeakKb, RssKb());
            // Taken once, at the first sample past two seconds; 0 serves as the mark for not yet
            // taken, and stays in a shorter run.
            if (phase.nRssAt2Kb == 0 && Clock::now() - t0 >= std::chrono::seconds(2)) phase.nRssAt2Kb = phase.nRssPeakKb;
            // The calculated heaps' lengths, read between two heaps.
            SQsLaserAggregateData info{};
            // Polled every 50 ms, so a heap whose result is ready for less than that can be
            // missed; the lengths are samples, not a full list.
            if (bAggregate && QsDx_IsRedayAggregateDetect(h) == 1 && QsDx_GetAggregateInfoFromIndex(h, 0, &info) == 0) {
                phase.dLastLength = info.dLength;
                // The first length replaces the 0, which would otherwise always win the minimum:
                // 189 and then 185 leave 185.
                phase.dMinLength = phase.dMinLength == 0.0 ? info.dLength : std::min(phase.dMinLength, info.dLength);
            }
        }
        if (bAggregate) QsDx_StopAutoDetectAggregates(h);
        else if (bGrain) QsDx_StopAutoDetectGrains(h);
        else QsDx_StopAutoDetect(h);
        // Time and CPU are read after the stop, so work the tool still finishes while stopping is
        // part of both.
        phase.dSeconds = std::chrono::duration<double>(Clock::now() - t0).count();
        phase.dCpu = CpuSeconds() - dCpu0;
        if (bAggregate) {
            CQsAutoRelease<CQsDetectAggregate> spTool;
            if (QsSDKAppHelper::QueryDetectTool<CQsDetectAggregate>(h, 16, spTool.Receive())) {
                // Read after the stop, when the counts no longer move, and before the tool is
                // ended below.
                phase.counts = spTool->GetCounts();
                // The cast is unchecked and relies on the tool using this algorithm class; the
                // grain branch does the same with its own.
                phase.nUnheld = static_cast<CQsTessilAggregateAlgo*>(spTool->GetAlgo())->GetUnheldLineCount();
            }
            QsDx_EndDetectAggregates(h);
        } else if (bGrain) {
            CQsAutoRelease<CQsTessilDetectGrain> spTool;
            if (QsSDKAppHelper::QueryDetectTool<CQsTessilDetectGrain>(h, 14, spTool.Receive())) {
                phase.counts = spTool->GetCounts();
                phase.nUnheld = static_cast<CQsTessilDetectGrainAlgo*>(spTool->GetAlgo())->GetUnheldLineCount();
            }
            QsDx_EndDetectGrains(h);
        } else {
            QsDx_EndDetectLaser(h);
        }
    }
    if (h != nullptr) QsDx_CloseDevice(h);
    QsDx_Destroy();
    // The hook refers to phase, so it is removed before phase can go away, but only after
    // QsDx_Destroy, so that late messages are still seen.
    QsLogUtils::SetLogHook(PQsLogHook());
    return bOk;
}

} // namespace

// Returns 2 for an unknown tool, 1 when the folder or a phase failed and 0 otherwise; drops are
// printed but do not change the result.
int QsBenchStreamTool(const std::string& strTool, unsigned int nPoints, unsigned int nFps, unsigned int nSeconds,
                      unsigned int nHeapLines, unsigned int nGapLines, const SQsBenchSimStarter& starter)
{
    if (strTool != "aggregate" && strTool != "grain") {
        std::fprintf(stderr, "bench_stream: --tool aggregate or --tool grain\n");
        return 2;
    }
    // With 2048 points, 200 heap lines and 100 gap lines this gives "grains:51,200,50,100" for
    // grains and "200,0,50,100" for aggregates.
    const std::string strHeaps = strTool == "grain"
                                     ? "grains:" + std::to_string(nPoints / 40) + "," + std::to_string(nHeapLines) +
                                           "," + std::to_string(int(c_dHeapTop)) + "," + std::to_string(nGapLines)
                                     : std::to_string(nHeapLines) + ",0," + std::to_string(int(c_dHeapTop)) + "," +
                                           std::to_string(nGapLines);
    const std::vector<std::string> vecArgs = {"--stream-points", std::to_string(nPoints), "--stream-fps",
                                              std::to_string(nFps), "--heaps", strHeaps};
    // The order matters: the closing lines take index 0 as the laser baseline and index 1 as the
    // tool.
    SPhase arrPhases[2];
    arrPhases[0].strMode = "laser";
    arrPhases[1].strMode = strTool;
    char szOld[4096] = {};
    // mkdtemp overwrites the X's in place, so this has to be a writable array.
    char szDir[] = "/tmp/qsdx-bench-tool-XXXXXX";
    if (::getcwd(szOld, sizeof(szOld)) == nullptr || ::mkdtemp(szDir) == nullptr || ::chdir(szDir) != 0) return 1;
    bool bOk = true;
    for (SPhase& phase : arrPhases) {
        std::string strAddress;
        if (!starter.fnStart(vecArgs, strAddress, phase.nFrameBytes)) {
            std::fprintf(stderr, "bench_stream: the simulated sensor did not start\n");
            bOk = false;
            break;
        }
        const std::string strList = "[Global]\nDeviceCount=1\nDevice0=" + strAddress + "\n";
        if (FILE* pFile = std::fopen("DeviceList.ini", "w")) {
            std::fwrite(strList.data(), 1, strList.size(), pFile);
            std::fclose(pFile);
        }
        // A failed phase still stops its sensor and removes the list, and the next phase runs; the
        // table is skipped afterwards.
        if (!RunPhase(phase, nSeconds)) {
            std::fprintf(stderr, "bench_stream: %s phase: %s\n", phase.strMode.c_str(), phase.strError.c_str());
            bOk = false;
        }
        starter.fnStop();
        // Also needed for the rmdir below, which removes only an empty folder.
        std::remove("DeviceList.ini");
    }
    if (::chdir(szOld) != 0) std::fprintf(stderr, "bench_stream: cannot return to %s\n", szOld);
    ::rmdir(szDir);
    if (!bOk) return 1;

    // For example, 200 lines of 2048 / 4 = 512 points at 32 bytes are 3.3 MB.
    const double dHeldMB = double(nHeapLines) * (nPoints / 4.0) * 32.0 / 1e6;
    std::printf("%-9s %6s %6s %10s %9s %9s %8s %8s %8s %8s %7s %9s %9s %9s\n", "mode", "points", "fps", "profiles/s",
                "received", "processed", "full", "calc", "afterend", "unheld", "heaps", "ms/calc", "cpu s/GB",
                "peakRSS+MB");
    for (SPhase& p : arrPhases) {
        const bool bTool = p.strMode != "laser";
        // The laser phase has no worker counts, so the lines its callback saw stand for both
        // received and processed.
        const uint64_t nReceived = bTool ? p.counts.nReceived : p.nLines.load();
        const double dGB = double(nReceived) * double(p.nFrameBytes) / 1e9;
        double dMs = 0.0;
        for (double d : p.vecCalcMs)
            dMs += d;
        if (!p.vecCalcMs.empty()) dMs /= double(p.vecCalcMs.size());
        std::printf("%-9s %6u %6u %10.0f %9llu %9llu %8llu %8llu %8llu %8llu %7zu %9.1f %9.2f %9.1f\n", p.strMode.c_str(),
                    nPoints, nFps, p.dSeconds > 0 ? double(nReceived) / p.dSeconds : 0.0,
                    static_cast<unsigned long long>(nReceived),
                    static_cast<unsigned long long>(bTool ? p.counts.nProcessed : p.nLines.load()),
                    static_cast<unsigned long long>(p.counts.arrDropped[CQsToolWorker::QS_DROP_FULL]),
                    static_cast<unsigned long long>(p.counts.arrDropped[CQsToolWorker::QS_DROP_BUSY]),
                    static_cast<unsigned long long>(p.counts.arrDropped[CQsToolWorker::QS_DROP_AFTER_END]),
                    static_cast<unsigned long long>(p.nUnheld), p.vecCalcMs.size(), dMs,
                    dGB > 0 ? p.dCpu / dGB : 0.0, double(p.nRssPeakKb - p.nRssBaseKb) / 1024.0);
    }
    const SPhase& t = arrPhases[1];
    std::printf("# heaps of %u lines over %u points, gaps of %u lines, 1 mm per line; points held for a heap %.1f MB\n",
                nHeapLines, nPoints / 4, nGapLines, dHeldMB);
    // A cross-check of the worker's books: each received line should be either processed or in one
    // of the drop counts, and "!=" shows that some are unaccounted for.
    std::printf("# %s: processed + dropped %s received; aggregates or grains found per calculation:",
                t.strMode.c_str(), t.counts.nProcessed + t.counts.Dropped() == t.counts.nReceived ? "=" : "!=");
    for (int n : t.vecFound)
        std::printf(" %d", n);
    std::printf("\n");
    if (t.strMode == "aggregate") {
        // The condition keeps the unsigned subtraction from wrapping: 8 lines print 0 instead of
        // 4294967293.
        std::printf("# heaps' lengths read between heaps: last %.0f mm, shortest %.0f mm (whole: %u lines - 11 = %u mm)\n",
                    t.dLastLength, t.dMinLength, nHeapLines, nHeapLines > 11 ? nHeapLines - 11 : 0);
    }
    std::printf("# peak RSS above the start: %.1f MB in the first 2 s, %.1f MB over the run (%s: laser tool %.1f MB + "
                "2 x %.1f MB + 500 profiles)\n",
                double(t.nRssAt2Kb - t.nRssBaseKb) / 1024.0, double(t.nRssPeakKb - t.nRssBaseKb) / 1024.0,
                t.strMode.c_str(), double(arrPhases[0].nRssPeakKb - arrPhases[0].nRssBaseKb) / 1024.0, dHeldMB);
    return 0;
}
