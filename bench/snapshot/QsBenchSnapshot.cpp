// bench_point_cloud --snapshot: QsDx_PointCloudSnapShort over qsdx-sim.
//
// Each run is a process of its own (forked before the SDK starts), so that the
// peak it reports belongs to one snapshot and not to pools an earlier run left
// behind; the simulated sensor is a child of that process in turn, so its
// memory and CPU are not the receiver's. The run opens the sensor from a
// DeviceList.ini in a temporary folder, begins the laser-line tool with fixed
// steps of 1 mm and a capture distance of N mm (the device ends the scan by
// itself after N lines), resets the peak resident size, takes the snapshot and
// reads the peak again. The tool's cache is switched on before, so that it
// still holds the scan's lines afterwards: their frame indices show any frame
// the scan lost, besides the device's own drop counters.
#include "bench/snapshot/QsBenchSnapshot.h"

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "bench/common/QsBenchSimChild.h"
#include "core/QsApplication.h"
#include "core/QsSDKAppHelper.h"
#include "detect/QsDetectLaser.h"
#include "device/QsXilinxTessilDevice.h"

#include "QsDxSDK.h"

namespace {

using QsBench::Clock;

struct SSnapRow
{
    int nType = 0;
    int nStatus = 0;
    unsigned int nLines = 0;
    unsigned long long nSent = 0;
    uint64_t nGaps = 0;  ///< frames missing between the scan's lines
    uint64_t nDrops = 0; ///< the device's push-queue, ordering-cache and given-up counts
    unsigned int nCount = 0;
    double dSeconds = 0.0;
    double dCpu = 0.0;
    double dSimCpu = 0.0;
    long nRssBeforeKb = 0;
    long nPeakKb = 0;
    double dPoolMB = 0.0; ///< the application's block pool after the call: blocks in use and kept for reuse
    std::string strError;
};

bool ResetPeak()
{
    // Writing 5 sets the peak resident size (VmHWM) back to the present size.
    FILE* pFile = std::fopen("/proc/self/clear_refs", "w");
    if (pFile == nullptr) return false;
    const bool bOk = std::fputs("5", pFile) >= 0;
    return std::fclose(pFile) == 0 && bOk;
}

void* OpenListed(SSnapRow& row)
{
    SQsDxBivaneInfo arrFound[4];
    int nCount = 4;
    if (QsDx_ResearchDevice(0x10) != 0 || QsDx_GetBivaneDeviceInfo(arrFound, &nCount) != 0 || nCount < 1) {
        row.strError = "the simulated sensor was not found";
        return nullptr;
    }
    int nErr = 0;
    void* hDevice = QsDx_OpenDevice(&arrFound[0], nullptr, &nErr);
    if (hDevice == nullptr) row.strError = "QsDx_OpenDevice " + std::to_string(nErr);
    return hDevice;
}

/** The frame indices of the lines the tool still caches: frames missing before and between them (the sensor counts from 0). */
uint64_t FrameGaps(void* hDevice, unsigned int& nLines)
{
    nLines = 0;
    IQsDetectLaser* pTool = nullptr;
    if (!QsSDKAppHelper::QueryDetectTool<IQsDetectLaser>(hDevice, 0, &pTool) || pTool == nullptr) return 0;
    EQsResultDataType eType = EQsResultDataType(-1);
    SQsLaserLineData* pLines = nullptr;
    uint64_t nGaps = 0;
    if (pTool->GetCachedPointCloudData(&eType, &nLines, &pLines) == 0 && pLines != nullptr) {
        nGaps = nLines != 0 ? pLines[0].nFrameIndex : 0;
        for (unsigned int k = 1; k < nLines; ++k) {
            const uint64_t nFrom = pLines[k - 1].nFrameIndex, nTo = pLines[k].nFrameIndex;
            if (nTo > nFrom + 1) nGaps += nTo - nFrom - 1;
        }
        pTool->ReleaseCachedPointCloudData(nLines, &pLines);
    }
    pTool->Release();
    return nGaps;
}

void Scan(const SQsBenchSnapshotOptions& opt, void* hDevice, SSnapRow& row)
{
    if (QsDx_BeginDetectLaser(hDevice) != 0) {
        row.strError = "QsDx_BeginDetectLaser failed";
        return;
    }
    QsDx_SetPointCloudProcMode(hDevice, 3);
    QsDx_SetLaserLineFixedStep(hDevice, 1.0);
    QsDx_SetLaserCaptureDistance(hDevice, double(opt.nLines));
    QsDx_EnablePointCloudCache(hDevice, 1);

    SQsDxImageData* pImage = nullptr;
    void* pPoints = nullptr;
    if (!ResetPeak()) row.strError = "cannot reset the peak resident size";
    row.nRssBeforeKb = QsBench::ProcStatusKb("VmRSS");
    const double dCpu = QsBench::CpuSeconds(RUSAGE_SELF);
    const Clock::time_point t0 = Clock::now();
    row.nStatus = QsDx_PointCloudSnapShort(hDevice, row.nType, 0, 0, 0, &pImage, &row.nCount, &pPoints);
    row.dSeconds = std::chrono::duration<double>(Clock::now() - t0).count();
    row.dCpu = QsBench::CpuSeconds(RUSAGE_SELF) - dCpu;
    row.nPeakKb = QsBench::ProcStatusKb("VmHWM");
    QsDx_ReleasePointCloudSnapShortResult(&pImage, &pPoints);
    IQsRandomMemBlockPool* pPool = nullptr;
    CQsApplication* pApp = QsSDKAppHelper::GetApp();
    if (pApp != nullptr && pApp->QueryMemoryPool(&pPool) && pPool != nullptr) row.dPoolMB = double(pPool->GetMemorySize()) / 1e6;
    QsSafeRelease(&pPool);

    row.nGaps = FrameGaps(hDevice, row.nLines);
    QsDx_EnablePointCloudCache(hDevice, 0);
    IQsOrdaneDevice* pDevice = nullptr;
    if (QsSDKAppHelper::ConvertDetectDevice<IQsOrdaneDevice>(hDevice, &pDevice) && pDevice != nullptr) {
        if (auto* pTessil = dynamic_cast<CQsXilinxTessilDevice*>(pDevice)) {
            row.nDrops = pTessil->GetPushDropCount() + pTessil->GetFrameCacheDropCount() +
                         pTessil->GetReRequestGiveUpCount();
        }
        pDevice->Release();
    }
    QsDx_EndDetectLaser(hDevice);
    if (row.nStatus != 0 && row.strError.empty()) row.strError = "QsDx_PointCloudSnapShort " + std::to_string(row.nStatus);
}

/** One run in this (forked) process: the sensor, the SDK, the snapshot. */
SSnapRow RunOne(const SQsBenchSnapshotOptions& opt, int nType)
{
    SSnapRow row;
    row.nType = nType;
    const std::vector<std::string> vecArgs = {"--stream-points", std::to_string(opt.nPoints), "--stream-fps",
                                              std::to_string(opt.nFps)};
    QsBench::SSimChild sim;
    if (!sim.Start(opt.strSim.empty() ? QsBench::DefaultSimPath() : opt.strSim, vecArgs)) {
        row.strError = "the simulated sensor did not start";
        return row;
    }
    char szOldDir[4096] = {};
    char szDir[] = "/tmp/qsdx-snapbench-XXXXXX";
    if (::getcwd(szOldDir, sizeof(szOldDir)) == nullptr || ::mkdtemp(szDir) == nullptr || ::chdir(szDir) != 0) {
        row.strError = "no temporary folder";
        sim.Stop();
        return row;
    }
    if (FILE* pFile = std::fopen("DeviceList.ini", "w")) {
        std::fprintf(pFile, "[Global]\nDeviceCount=1\nDevice0=%s\n", sim.strAddress.c_str());
        std::fclose(pFile);
    }
    const int arrInit[1] = {0};
    if (QsDx_Init(arrInit) == 0) {
        if (void* hDevice = OpenListed(row)) {
            Scan(opt, hDevice, row);
            QsDx_CloseDevice(hDevice);
        }
        QsDx_Destroy();
    } else {
        row.strError = "QsDx_Init failed";
    }
    std::remove("DeviceList.ini");
    if (::chdir(szOldDir) != 0) row.strError = "cannot return to the working folder";
    ::rmdir(szDir);
    sim.Stop();
    row.nSent = sim.Counter("sent");
    row.dSimCpu = sim.dCpu;
    return row;
}

void PrintRow(const SSnapRow& row)
{
    const double dPoints = row.nCount != 0 ? double(row.nCount) : 1.0;
    const double dPeak = double(row.nPeakKb - row.nRssBeforeKb) * 1024.0;
    std::printf("%-5d %6u %7llu %6llu %6llu %9u %8.3f %8.1f %9.1f %7.1f %7.2f %7.2f %7d\n", row.nType, row.nLines, row.nSent, static_cast<unsigned long long>(row.nGaps),
                static_cast<unsigned long long>(row.nDrops), row.nCount, row.dSeconds,
                dPeak / 1e6, dPeak / dPoints, row.dPoolMB, row.dCpu, row.dSimCpu, row.nStatus);
    if (!row.strError.empty()) std::printf("#   type %d: %s\n", row.nType, row.strError.c_str());
    std::fflush(stdout);
}

} // namespace

int QsBenchSnapshot(const SQsBenchSnapshotOptions& opt)
{
    // The machine's load goes with the figures: the snapshot's pace is the pace at which the host gets fresh pages.
    double dLoad = -1.0;
    if (FILE* pFile = std::fopen("/proc/loadavg", "r")) {
        if (std::fscanf(pFile, "%lf", &dLoad) != 1) dLoad = -1.0;
        std::fclose(pFile);
    }
    std::printf("# snapshot of %u lines x %u points over qsdx-sim at %u profiles/s (fixed step 1 mm, capture distance "
                "%u mm), one process per run; load %.1f on %ld cores\n",
                opt.nLines, opt.nPoints, opt.nFps, opt.nLines, dLoad, ::sysconf(_SC_NPROCESSORS_ONLN));
    std::printf("%-5s %6s %7s %6s %6s %9s %8s %8s %9s %7s %7s %7s %7s\n", "type", "lines", "sent", "lost",
                "drops", "points", "seconds", "peak MB", "peak B/pt", "pool MB", "cpu s", "sim cpu", "status");
    std::fflush(stdout);
    int nFailed = 0;
    for (int nType : opt.vecTypes) {
        const pid_t nPid = ::fork();
        if (nPid == 0) {
            const SSnapRow row = RunOne(opt, nType);
            PrintRow(row);
            const bool bWhole = row.strError.empty() && row.nLines == opt.nLines && row.nGaps == 0 &&
                                row.nCount == opt.nLines * opt.nPoints;
            ::_exit(bWhole ? 0 : 1);
        }
        int nStatus = 0;
        if (nPid < 0 || ::waitpid(nPid, &nStatus, 0) != nPid || !WIFEXITED(nStatus) || WEXITSTATUS(nStatus) != 0)
            ++nFailed;
    }
    std::printf("# lost: frames missing before and between the scan's lines (their frame indices); drops: the device's"
                " push-queue, ordering-cache and given-up counts until the stop, frames after the scan's end included;"
                " sent: frames the sensor sent until the stop (the scan ends at the capture distance, the stop comes"
                " after it); peak: resident peak over the call less the resident size before it; pool: the application's block pool"
                " after the call (frames in use and blocks kept for reuse, part of the peak)\n");
    return nFailed == 0 ? 0 : 1;
}
