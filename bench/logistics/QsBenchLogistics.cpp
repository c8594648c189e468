// Phases, each against a fresh simulated sensor: the laser-line tool on the
// plain stream (float points, then 32-byte point records as the logistics
// lines carry), the logistics tool on the belt (a parcel every 100 lines),
// and the logistics tool with pushes 3 and 4 when the segmentation library
// is there. Each phase reports profiles/s, receiver CPU per GB, its largest
// resident memory, lines lost (time-stamp gaps) and parcels: each closing line
// must carry exactly one parcel record.
#include "bench/logistics/QsBenchLogistics.h"

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "QsDxSDK.h"

namespace {

using Clock = std::chrono::steady_clock;

// One benchmark phase: what to run, what the SDK callbacks count, and what RunPhase works out
// afterwards. The callbacks get the object's address as their user pointer, so it must stay in
// place until detection has been stopped. The counters are plain fields without a lock; read them
// only after that stop.
struct SQsPhase
{
    const char* pszName = "";
    bool bLogistics = false;
    bool bSegmentation = false;
    EQsResultDataType eLaserType = QS_RESULT_3D_POINTF; ///< the laser phases' point record
    // callback side
    uint64_t nLines = 0;
    uint64_t nParcels = 0;
    uint64_t nSplit = 0;      ///< closing lines without exactly one record
    uint64_t nLost = 0;       ///< lines missing by their time stamps
    // Holds a real time stamp only once bHaveTime is set, so the first line of a phase is never
    // taken for a gap.
    uint64_t nLastTime = 0;
    bool bHaveTime = false;
    // Expected distance between two lines' time stamps; 0 turns the gap check off.
    uint64_t nPeriodUs = 0;
    double dChecksum = 0.0;
    // Set by the first line and not by the start call, so the printed rate leaves out the wait
    // before data flows.
    Clock::time_point tFirst;
    Clock::time_point tLast;
    // results
    double dCpu = 0.0;
    long nRssMaxKb = 0;
    long nRssStartKb = 0;
    uint64_t nSent = 0;
    uint64_t nSensorParcels = 0;
    unsigned int nFrameBytes = 0;
    std::string strError;

    void OnLine(uint64_t nTime)
    {
        const Clock::time_point tNow = Clock::now();
        if (nLines == 0) tFirst = tNow;
        tLast = tNow;
        ++nLines;
        // A gap begins beyond one and a half periods, so jitter is not counted. With a period of
        // 100 and a last stamp of 1000, 1140 passes, while 1300 gives (300 + 50) / 100 - 1 = 2
        // lost lines. A stamp that goes backwards fails this test, which also keeps the unsigned
        // subtraction below from wrapping.
        if (bHaveTime && nPeriodUs != 0 && nTime > nLastTime + nPeriodUs + nPeriodUs / 2) {
            nLost += (nTime - nLastTime + nPeriodUs / 2) / nPeriodUs - 1;
        }
        nLastTime = nTime;
        bHaveTime = true;
    }
    static int OnLogistics(EQsLogisticsResultStatus eStatus, SQsLogisticsResultData* pData, void* pUser)
    {
        auto* p = static_cast<SQsPhase*>(pUser);
        // Reads the first point only, so the callback's own cost does not grow with the points per
        // line.
        if (pData->pPoints != nullptr && pData->nPointCount > 0) p->dChecksum += pData->pPoints[0].point.z;
        // A closing line is counted as a parcel whatever it carries; a record count of 0 or 2, or
        // a null record pointer, makes it a split as well. It still goes through OnLine like the
        // other lines.
        if (eStatus == QS_LOGISTICS_OBJ_END) {
            ++p->nParcels;
            if (pData->nObjectCount != 1 || pData->pObjects == nullptr) ++p->nSplit;
        }
        p->OnLine(pData->nTimeStamp);
        return 0;
    }
    static void OnLaser(EQsResultDataType eType, SQsLaserLineData* pLine, void* pUser)
    {
        auto* p = static_cast<SQsPhase*>(pUser);
        // The result type decides how the untyped point buffer is cast. Whatever is not
        // QS_RESULT_3D_POINTF is read as SQsDx3DPosition, so a phase with a third record type
        // needs a branch of its own.
        if (eType == QS_RESULT_3D_POINTF && pLine->p3DPoints != nullptr && pLine->nPointCount > 0) {
            p->dChecksum += static_cast<const SQsDx3DPointF*>(pLine->p3DPoints)[0].z;
        } else if (pLine->p3DPoints != nullptr && pLine->nPointCount > 0) {
            p->dChecksum += static_cast<const SQsDx3DPosition*>(pLine->p3DPoints)[0].point.z;
        }
        p->OnLine(pLine->nTimeStamp);
    }
};

unsigned long long Counter(const std::string& strOutput, const char* pszKey)
{
    // The spaces on both sides keep a key from matching inside a longer word, and the last match
    // wins over earlier ones. In "x sent 1200 y" the key "sent" is found at its leading space, and
    // skipping 4 + 2 characters lands on 1200.
    const size_t nAt = strOutput.rfind(std::string(" ") + pszKey + " ");
    return nAt == std::string::npos ? 0ull
                                    : std::strtoull(strOutput.c_str() + nAt + std::strlen(pszKey) + 2, nullptr, 10);
}

// Runs one phase from sensor start to sensor stop and leaves its results in phase. A failure after
// the sensor has started only sets strError and still falls through to fnStopSim. The working
// directory of the whole process changes meanwhile.
void RunPhase(const SQsBenchHooks& hooks, SQsPhase& phase, unsigned int nPoints, unsigned int nFps,
              unsigned int nSeconds)
{
    std::vector<std::string> vecArgs = {"--stream-points", std::to_string(nPoints), "--stream-fps",
                                        std::to_string(nFps)};
    if (phase.bLogistics) vecArgs.push_back(phase.bSegmentation ? "--logistics-segmentation" : "--logistics");
    std::string strAddress;
    if (!hooks.fnStartSim(vecArgs, strAddress, phase.nFrameBytes)) {
        phase.strError = "the simulated sensor did not start";
        return;
    }
    // The belt's lines are 100 us apart at full rate, 1e6 / fps otherwise; the laser stream's are not checked.
    phase.nPeriodUs = phase.bLogistics ? (nFps != 0 ? 1000000u / nFps : 100u) : 0u;
    char szOld[4096] = {};
    // Must be a writable array, as mkdtemp replaces the X characters in place; rmdir later uses
    // the resulting name.
    char szDir[] = "/tmp/qsdx-bench-logistics-XXXXXX";
    if (::getcwd(szOld, sizeof(szOld)) == nullptr || ::mkdtemp(szDir) == nullptr || ::chdir(szDir) != 0) {
        phase.strError = "no temporary folder";
    } else {
        const std::string strList = "[Global]\nDeviceCount=1\nDevice0=" + strAddress + "\n";
        if (FILE* pFile = std::fopen("DeviceList.ini", "w")) {
            std::fwrite(strList.data(), 1, strList.size(), pFile);
            std::fclose(pFile);
        }
        const int arrInit[1] = {0};
        if (QsDx_Init(arrInit) == 0 && QsDx_ResearchDevice(0x10) == 0) {
            SQsDxBivaneInfo arrFound[4];
            // Goes in as the size of arrFound and is tested afterwards as the number of devices
            // found.
            int nCount = 4;
            int nErr = 0;
            void* hDevice = nullptr;
            if (QsDx_GetBivaneDeviceInfo(arrFound, &nCount) == 0 && nCount > 0) {
                hDevice = QsDx_OpenDevice(&arrFound[0], nullptr, &nErr);
            }
            if (hDevice == nullptr) {
                phase.strError = "no sensor opened";
            } else {
                // Keeps the first failing code of the start sequence; each later start step runs
                // only while it is 0.
                int nStart = 0;
                if (phase.bLogistics) {
                    nStart = QsDx_BeginDetectLogistics(hDevice);
                    if (nStart == 0) QsDx_SetLogisticsSpeed(hDevice, 1000.0);
                    if (nStart == 0) nStart = QsDx_StartLogisticsAutoDetect(hDevice, &SQsPhase::OnLogistics, &phase);
                } else {
                    nStart = QsDx_BeginDetectLaser(hDevice);
                    if (nStart == 0) {
                        QsDx_SetPointCloudProcMode(hDevice, 3);
                        QsDx_SetLaserLineFixedStep(hDevice, 0.001);
                        QsDx_SetLaserCaptureDistance(hDevice, 1e12);
                        nStart = QsDx_StartAutoDetectEx(hDevice, phase.eLaserType, 0, &SQsPhase::OnLaser, &phase);
                    }
                }
                // Both baselines are taken after the start calls, so the reported growth and CPU
                // leave out opening and configuring the device.
                phase.nRssStartKb = hooks.fnStatusKb("VmRSS");
                const double dCpuStart = hooks.fnCpuSeconds();
                if (nStart != 0) {
                    phase.strError = "start " + std::to_string(nStart);
                } else {
                    const Clock::time_point tEnd = Clock::now() + std::chrono::seconds(nSeconds);
                    // This thread only samples memory while lines arrive through the callbacks; a
                    // peak between two samples 100 ms apart goes unseen.
                    while (Clock::now() < tEnd) {
                        std::this_thread::sleep_for(std::chrono::milliseconds(100));
                        const long nRss = hooks.fnStatusKb("VmRSS");
                        if (nRss > phase.nRssMaxKb) phase.nRssMaxKb = nRss;
                    }
                    if (phase.bLogistics) {
                        QsDx_StopLogisticsAutoDetect(hDevice);
                    } else {
                        QsDx_StopAutoDetect(hDevice);
                    }
                }
                phase.dCpu = hooks.fnCpuSeconds() - dCpuStart;
                if (phase.bLogistics) {
                    QsDx_EndDetectLogistics(hDevice);
                } else {
                    QsDx_EndDetectLaser(hDevice);
                }
                QsDx_CloseDevice(hDevice);
            }
        } else {
            phase.strError = "no search";
        }
        QsDx_Destroy();
        // The relative name resolves only while still in the temporary folder, and rmdir needs
        // that folder empty. Changing back comes before rmdir because the next phase's getcwd
        // would fail in a deleted folder.
        std::remove("DeviceList.ini");
        if (::chdir(szOld) != 0) std::fprintf(stderr, "bench_stream: cannot return to %s\n", szOld);
        ::rmdir(szDir);
    }
    std::string strOutput;
    double dSimCpu = 0.0;
    // The sensor's totals are parsed from the output handed over here, so both Counter calls must
    // follow it.
    hooks.fnStopSim(strOutput, dSimCpu);
    phase.nSent = Counter(strOutput, "sent");
    phase.nSensorParcels = Counter(strOutput, "parcels");
}

} // namespace

// Runs the chosen phases in order, prints a row for each and then the ratios. Returns 1 when a
// phase breaks one of the checks below, otherwise 0; the ratios do not affect it.
int QsBenchLogisticsRun(const SQsBenchHooks& hooks, unsigned int nPoints, unsigned int nFps, unsigned int nSeconds)
{
    // The laser-line tool with float points, and with the 32-byte point records the logistics lines carry.
    SQsPhase arrPhases[4];
    // The ratios at the end rely on this order: 0 and 1 are the laser phases, 2 is the logistics
    // phase.
    arrPhases[0].pszName = "laser";
    arrPhases[1].pszName = "laser/pos";
    arrPhases[1].eLaserType = QS_RESULT_3D_POSITION;
    arrPhases[2].pszName = "logistics";
    arrPhases[2].bLogistics = true;
    arrPhases[3].pszName = "logi+seg";
    arrPhases[3].bLogistics = true;
    arrPhases[3].bSegmentation = true;
    std::printf("%-10s %6s %6s %10s %9s %8s %8s %8s %8s %8s %7s %8s\n", "mode", "points", "fps", "profiles/s",
                "cpu s/GB", "RSS MB", "RSS+ MB", "lines", "sent", "lost", "parcels", "split");
    int nRet = 0;
    // Commas around both list and name force whole-name matches, so "laser/pos" does not also
    // select "laser". An empty list runs all phases.
    const std::string strWanted = "," + hooks.strPhases + ",";
    for (SQsPhase& phase : arrPhases) {
        if (!hooks.strPhases.empty() && strWanted.find(std::string(",") + phase.pszName + ",") == std::string::npos) {
            continue;
        }
        RunPhase(hooks, phase, nPoints, nFps, nSeconds);
        const double dSeconds = std::chrono::duration<double>(phase.tLast - phase.tFirst).count();
        // n lines span n - 1 intervals: 10001 lines in one second are 10000 profiles/s.
        const double dRate = phase.nLines > 1 && dSeconds > 0.0 ? double(phase.nLines - 1) / dSeconds : 0.0;
        const double dGB = double(phase.nLines) * double(phase.nFrameBytes) / 1e9;
        std::printf("%-10s %6u %6u %10.0f %9.2f %8.1f %8.1f %8llu %8llu %8llu %7llu %8llu%s%s\n", phase.pszName,
                    nPoints, nFps, dRate, dGB > 0.0 ? phase.dCpu / dGB : 0.0, double(phase.nRssMaxKb) / 1024.0,
                    double(phase.nRssMaxKb - phase.nRssStartKb) / 1024.0,
                    static_cast<unsigned long long>(phase.nLines), static_cast<unsigned long long>(phase.nSent),
                    static_cast<unsigned long long>(phase.nLost), static_cast<unsigned long long>(phase.nParcels),
                    static_cast<unsigned long long>(phase.nSplit), phase.strError.empty() ? "" : "  # ",
                    phase.strError.c_str());
        // Lost lines count as failure only at a set frame rate; with nFps 0 they are just
        // reported. Split parcels fail the run either way.
        if (phase.bLogistics && phase.strError.empty() && (phase.nSplit != 0 || (nFps != 0 && phase.nLost != 0))) {
            nRet = 1;
        }
        // An error in the segmentation phase is printed but tolerated, since that library may be
        // absent.
        if (!phase.bSegmentation && !phase.strError.empty()) nRet = 1;
    }
    // Rates and CPU per GB of the logistics phase against each laser phase.
    for (int nLaser = 0; nLaser < 2; ++nLaser) {
        const SQsPhase& laser = arrPhases[nLaser];
        const SQsPhase& logistics = arrPhases[2];
        // This is a line count; the phases run for the same nSeconds, so the ratio of counts
        // stands for the ratio of rates.
        const double dLaserRate = laser.nLines > 1 ? double(laser.nLines) : 0.0;
        const double dLaserCpu = laser.nLines != 0 ? laser.dCpu / double(laser.nLines) : 0.0;
        // CPU per line replaces CPU per GB here, which is equivalent while both phases have the
        // same nFrameBytes.
        const double dLogisticsCpu = logistics.nLines != 0 ? logistics.dCpu / double(logistics.nLines) : 0.0;
        // A skipped or failed phase has no lines, so its comparison is left out and no division by
        // zero occurs.
        if (dLaserRate > 0.0 && dLaserCpu > 0.0 && logistics.nLines != 0) {
            std::printf("# logistics / %s: profiles %.3f; cpu per GB %.3f; largest RSS %.3f (the process's, after"
                        " the phases before it)\n",
                        laser.pszName, double(logistics.nLines) / dLaserRate, dLogisticsCpu / dLaserCpu,
                        laser.nRssMaxKb > 0 ? double(logistics.nRssMaxKb) / double(laser.nRssMaxKb) : 0.0);
        }
    }
    return nRet;
}
