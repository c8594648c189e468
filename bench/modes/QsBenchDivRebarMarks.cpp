// bench_stream --divrebar and --marks: the divided-rebar tool beside the plain
// laser-line tool, and infrared-mark frames with two images.
//
// Each phase forks a simulated sensor (before the SDK starts any thread), so
// the process's own CPU time is the SDK's alone. --divrebar: lines of 2048
// points in blocks of 1000 (push type 6) through the divided-rebar tool, the
// callback reading every point of every line; then the same line rate of
// plain laser frames through the laser-line tool. Reported: lines/s, lines
// lost between sensor and callback, lines the block dropped, CPU s/GB of wire
// bytes and allocations (operator new) per line in the steady state.
// --marks: mark frames with two 1280 x 1024 images at 120 frames/s: frames
// lost and CPU per frame.
#include "bench/modes/QsBenchDivRebarMarks.h"

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <thread>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "common/QsSimDeviceRecord.h"
#include "core/QsSDKAppHelper.h"
#include "detect/QsDetectDivRebar.h"
#include "sim/QsSimDeviceProfile.h"
#include "sim/QsSimDivRebar.h"
#include "sim/QsSimInfraredMarks.h"
#include "sim/QsSimLaserScene.h"
#include "sim/QsSimSensor.h"
#include "sim/QsSimSpecialCommands.h"
#include "sim/QsSimStreamSource.h"

#include "QsDxSDK.h"

namespace {

// Counts calls of the operator new defined near the end of this file, from whichever thread makes
// them; RunPhase zeroes and reads it around the measured time only.
std::atomic<uint64_t> g_nAllocations{0};
// Both atomics are initialised at compile time, so an operator new that runs during another file's
// static initialisation already finds false here.
std::atomic<bool> g_bCountAllocations{false};

using Clock = std::chrono::steady_clock;

// User plus system seconds over all threads of this process. RUSAGE_SELF leaves children out,
// which keeps the forked sensor's work out of the figure.
double CpuSelf()
{
    rusage ru{};
    getrusage(RUSAGE_SELF, &ru);
    return double(ru.ru_utime.tv_sec + ru.ru_stime.tv_sec) + 1e-6 * double(ru.ru_utime.tv_usec + ru.ru_stime.tv_usec);
}

// The numeric value becomes part of the sensor's address in SQsForkedSim::Start, so each kind
// listens on an address of its own.
enum class EQsSimKind
{
    DivRebar,
    Laser,
    Marks
};

constexpr uint16_t s_nPoints = 2048;
constexpr uint32_t s_nBlockLines = 1000;

/** A forked simulated sensor: it serves until it is killed, then reports the lines it pushed. */
struct SQsForkedSim
{
    // -1 means no child is running; Stop sets it back, so a second Stop returns 0 without
    // signalling anything.
    pid_t nPid = -1;
    // The read end of the pipe. The child sends two things over it, in this order: the byte 'R'
    // once it serves, and the 8-byte count after SIGTERM.
    int nPipe = -1;
    std::string strAddress;

    // Call this while the SDK has no threads running: fork copies only the calling thread, and a
    // lock held by any other would stay locked in the child. It returns true only after the
    // child's ready byte, so the address can be opened at once.
    bool Start(EQsSimKind eKind, uint32_t nFps)
    {
        int arrPipe[2];
        if (pipe(arrPipe) != 0) return false;
        // Set before the fork so that parent and child hold the same string. With pid 1234 and
        // Laser: 1234 % 150 = 34, 60 + 34 = 94 and 2 + 1 = 3, giving 127.0.94.3.
        strAddress = "127.0." + std::to_string(60 + getpid() % 150) + "." + std::to_string(2 + int(eKind));
        nPid = fork();
        if (nPid == 0) {
            close(arrPipe[0]);
            _Serve(eKind, nFps, arrPipe[1]);
            // _exit runs no static destructors and does not flush the stdio buffers copied from
            // the parent, so pending output is not printed twice.
            _exit(0);
        }
        // The parent must give up its write end: only then does a child that exits early turn the
        // read below into end of file instead of an endless wait.
        close(arrPipe[1]);
        nPipe = arrPipe[0];
        char ch = 0;
        return nPid > 0 && read(nPipe, &ch, 1) == 1 && ch == 'R';
    }
    /** Stops it; the number of lines (frames) it pushed. */
    uint64_t Stop()
    {
        if (nPid <= 0) return 0;
        kill(nPid, SIGTERM);
        uint64_t nPushed = 0;
        // Blocks until the child has seen the signal and written its total. A child that ended
        // without writing gives end of file, which counts as 0.
        if (read(nPipe, &nPushed, sizeof(nPushed)) != sizeof(nPushed)) nPushed = 0;
        waitpid(nPid, nullptr, 0);
        close(nPipe);
        nPid = -1;
        return nPushed;
    }

private:
    // Static because a signal handler gets no object. The child sets its own copy after the fork;
    // the parent's stays 0, so the next forked child starts with 0 too.
    static volatile std::sig_atomic_t s_bStop;
    static void OnTerm(int) { s_bStop = 1; }

    // Runs in the child only. Everything is installed on the simulated sensor before it starts, so
    // the first client meets a complete device; then the loop polls the stop flag every 10 ms.
    void _Serve(EQsSimKind eKind, uint32_t nFps, int nOut)
    {
        std::signal(SIGTERM, &SQsForkedSim::OnTerm);
        CQsSimSensor sim;
        sim.EnableRequestLog(false);
        CQsSimDeviceProfile profile;
        CQsSimSpecialCommands special;
        CQsSimDivRebar rebar;
        CQsSimLaserScene scene;
        CQsSimStreamSource stream;
        CQsSimInfraredMarks marks;
        profile.Install(sim);
        // RunPhase derives the device record's image height from the same function and point
        // count, so both sides agree on the rows.
        const int32_t nRows = CQsSimStreamSource::SensorRowsFor(s_nPoints);
        const int32_t arrROI[16] = {0, 256, 0, nRows, 0, 256, 0, nRows, 0, 256, 0, nRows, 0, 256, 0, nRows};
        sim.Registers().Define(0x40006C, sizeof(arrROI), arrROI);
        sim.Registers().WriteU32(0x71000C, static_cast<uint32_t>(nRows));
        special.Install(sim);
        if (eKind == EQsSimKind::DivRebar) {
            SQsSimDivRebarParam param;
            param.nFrameRate = nFps;
            param.nHalfWidth = s_nPoints / 2;
            rebar.Install(sim, special, param);
        } else if (eKind == EQsSimKind::Laser) {
            scene.Install(sim);
            SQsSimStreamParam param;
            param.nPoints = s_nPoints;
            param.nFrameRate = nFps;
            stream.Install(sim, param);
            // Written again after the installs, so that the row count holds whatever they put in
            // this register.
            sim.Registers().WriteU32(0x71000C, static_cast<uint32_t>(nRows));
        } else {
            SQsSimInfraredMarksParam param;
            param.nWidth = 1280;
            param.nHeight = 1024;
            param.nDiscRadius = 6;
            // The mark rate is fixed and nFps is not used here; QsBenchDivRebarMarks passes and
            // prints the same 120, so change them together.
            param.nFrameRate = 120;
            for (uint16_t i = 0; i < 16; ++i)
                param.vecMarks.push_back({float(i), float(i % 4), 500.0f, i, uint16_t(100 + 60 * i), uint16_t(100 + 40 * (i % 8))});
            marks.Install(sim, special, param);
        }
        // Leaving before the ready byte is written makes the parent's Start return false.
        if (!sim.Start(strAddress.c_str(), CQsSimSensor::s_nCommandPort)) _exit(1);
        const char ch = 'R';
        if (write(nOut, &ch, 1) != 1) _exit(1);
        while (s_bStop == 0) usleep(10000);
        // Only the source installed for eKind has a meaningful count. It spans the whole run, the
        // warm-up second included, and so is not comparable with nDelivered.
        uint64_t nPushed = eKind == EQsSimKind::DivRebar ? rebar.GetLinesPushed()
                           : eKind == EQsSimKind::Laser  ? stream.GetStats().nSent
                                                         : marks.GetFramesPushed();
        // The streams are stopped before the sensor they push through.
        rebar.StopStream();
        stream.StopStream();
        scene.StopStream();
        marks.StopStream();
        sim.Stop();
        if (write(nOut, &nPushed, sizeof(nPushed)) != sizeof(nPushed)) _exit(1);
    }
};

volatile std::sig_atomic_t SQsForkedSim::s_bStop = 0;

/** What a phase's callback saw. */
struct SQsPhase
{
    // Atomic because RunPhase reads the counts while callbacks are adding to them. dSink and
    // nLastFrame are plain since only the callbacks touch them, which relies on callbacks not
    // overlapping.
    std::atomic<uint64_t> nLines{0};
    std::atomic<uint64_t> nBlocks{0};
    std::atomic<uint64_t> nPoints{0};
    double dSink = 0.0;
    int64_t nLastFrame = -1;
    std::atomic<uint64_t> nGaps{0}; ///< frames missing between two delivered ones

    // Frame 14 after frame 10 adds 14 - 10 - 1 = 3. The first frame only sets the base, so frames
    // lost before it are not counted; an equal or lower number adds nothing but becomes the new
    // base.
    void Frame(uint64_t nFrame)
    {
        if (nLastFrame >= 0 && int64_t(nFrame) > nLastFrame + 1) nGaps += uint64_t(int64_t(nFrame) - nLastFrame - 1);
        nLastFrame = int64_t(nFrame);
    }

    // nStride is in floats, and offset 2 within a point is its z. The sum is kept in a local so
    // that the shared fields are written once per line.
    void Touch(const float* pXYZ, int nCount, int nStride)
    {
        double d = 0.0;
        for (int i = 0; i < nCount; ++i) d += pXYZ[size_t(i) * size_t(nStride) + 2];
        dSink += d;
        nPoints += static_cast<uint64_t>(nCount);
    }
    // nLastFrame outlives the block, so a gap between the last line of one block and the first of
    // the next is found as well. nLines grows by whole blocks, which makes the measured rate
    // coarse by about a block at each end.
    static void OnBlock(SQsDxDivRebarBlockData* pBlock, void* pUser)
    {
        auto* p = static_cast<SQsPhase*>(pUser);
        for (uint32_t i = 0; i < pBlock->nLineCount; ++i) {
            const SQsLaserLineData& line = pBlock->pLines[i];
            double d = 0.0;
            const auto* pPoints = static_cast<const SQsDx3DPosition*>(line.p3DPoints);
            for (int k = 0; k < line.nPointCount; ++k) d += pPoints[k].point.z;
            p->dSink += d;
            p->nPoints += static_cast<uint64_t>(line.nPointCount);
            p->Frame(line.nFrameIndex);
        }
        p->nLines += pBlock->nLineCount;
        ++p->nBlocks;
    }
    static void OnLine(EQsResultDataType, SQsLaserLineData* pLine, void* pUser)
    {
        auto* p = static_cast<SQsPhase*>(pUser);
        // Stride 3 fits the packed x, y, z floats of QS_RESULT_3D_POINTF, the type RunPhase asks
        // for; another result type needs another stride.
        p->Touch(static_cast<const float*>(pLine->p3DPoints), pLine->nPointCount, 3);
        p->Frame(pLine->nFrameIndex);
        ++p->nLines;
    }
    static void OnMarks(SQsCircleMarkPosInfo* pMarks, int nCount, void* pUser)
    {
        auto* p = static_cast<SQsPhase*>(pUser);
        for (int i = 0; i < nCount; ++i) p->dSink += pMarks[i].dZ;
        // The sensor writes the frame number into the first mark's word.
        if (nCount > 0) p->Frame(pMarks[0].nMarkWord);
        // Counts frames, not marks; a frame without marks counts too but leaves the gap check
        // alone.
        ++p->nLines;
    }
};

struct SQsPhaseResult
{
    bool bOk = false;
    double dSeconds = 0.0;
    double dCpu = 0.0;
    uint64_t nSent = 0;      ///< by the sensor, the whole run
    uint64_t nTotal = 0;     ///< delivered, the whole run
    uint64_t nLost = 0;      ///< frame numbers missing between delivered ones
    uint64_t nDelivered = 0; ///< in the measured time
    uint64_t nDropped = 0;
    double dAllocPerLine = 0.0;
    double dLineBytes = 0.0;
};

/** One phase: fork the sensor, open it, run the tool for nSeconds, stop; what happened. */
SQsPhaseResult RunPhase(EQsSimKind eKind, uint32_t nFps, unsigned int nSeconds)
{
    SQsPhaseResult result;
    SQsForkedSim sim;
    if (!sim.Start(eKind, nFps)) {
        std::fprintf(stderr, "bench_stream: the forked sensor did not start\n");
        return result;
    }
    const int arrInit[1] = {0};
    QsDx_Init(arrInit);
    SQsDxEyeDeviceInfoEx info = QsSimDeviceRecord(sim.strAddress, "bench-divrebar");
    info.nImageHeight = CQsSimStreamSource::SensorRowsFor(s_nPoints);
    SQsDxOpenDeviceParam open;
    open.nResolution = 1;
    int nErr = 1;
    void* hDevice = QsDx_OpenDevice(reinterpret_cast<const SQsDxBivaneInfo*>(&info), &open, &nErr);
    // The tool keeps this object's address for its callbacks, so it has to live until the device
    // is closed and the SDK destroyed below.
    SQsPhase phase;
    int nStart = -1;
    if (hDevice != nullptr) {
        if (eKind == EQsSimKind::DivRebar) {
            QsDx_BeginDetectDivRebar(hDevice);
            QsDx_SetDivRebarScanMaxLine(hDevice, s_nBlockLines);
            QsDx_SetDivRebarRunMode(hDevice, 3);
            QsDx_SetDivRebarEncodeDistance(hDevice, 0.1f);
            nStart = QsDx_StartDivRebarAutoDetect(hDevice, &SQsPhase::OnBlock, &phase);
            // Bytes of one line on the wire: 268 besides the points plus 2048 * 16 = 32768,
            // together 33036.
            result.dLineBytes = double(16 + 4 + 128 + 112 + s_nPoints * 16u + 8);
        } else if (eKind == EQsSimKind::Laser) {
            QsDx_BeginDetectLaser(hDevice);
            QsDx_SetPointCloudProcMode(hDevice, 3);
            QsDx_SetLaserLineFixedStep(hDevice, 0.001);
            // With 0.001 per line this distance is 1e15 lines away, so the scan does not end by
            // itself during the run.
            QsDx_SetLaserCaptureDistance(hDevice, 1e12);
            nStart = QsDx_StartAutoDetectEx(hDevice, QS_RESULT_3D_POINTF, 0, &SQsPhase::OnLine, &phase);
            result.dLineBytes = double(CQsSimDeviceProfile::BuildLaserFrame(0, 0, 0, s_nPoints).size() + 24);
        } else {
            QsDx_BeginDetectCircleMark(hDevice, 1);
            nStart = QsDx_StartAutoDetectCircleMark(hDevice, &SQsPhase::OnMarks, &phase);
        }
    }
    // nStart is still -1 when the device did not open, so this one test covers both failures.
    if (nStart != 0) {
        std::fprintf(stderr, "bench_stream: open %d, start %d\n", nErr, nStart);
    } else {
        // A second into the run the stream is steady: count allocations from there on.
        std::this_thread::sleep_for(std::chrono::seconds(1));
        const double dCpu0 = CpuSelf();
        const Clock::time_point t0 = Clock::now();
        const uint64_t nLines0 = phase.nLines.load();
        // Zeroed before the flag goes up and read after it goes down, so the count holds only what
        // fell inside the measured time.
        g_nAllocations = 0;
        g_bCountAllocations = true;
        std::this_thread::sleep_for(std::chrono::seconds(nSeconds));
        g_bCountAllocations = false;
        const uint64_t nAllocs = g_nAllocations.load();
        const uint64_t nLines1 = phase.nLines.load();
        // The elapsed time is measured rather than taken as nSeconds, since a sleep may last
        // longer than asked.
        result.dSeconds = std::chrono::duration<double>(Clock::now() - t0).count();
        result.dCpu = CpuSelf() - dCpu0;
        result.dAllocPerLine = nLines1 > nLines0 ? double(nAllocs) / double(nLines1 - nLines0) : 0.0;
        result.nDelivered = nLines1 - nLines0;
        if (eKind == EQsSimKind::DivRebar) {
            CQsAutoRelease<CQsDetectDivRebar> spTool;
            QsSDKAppHelper::QueryDetectTool<CQsDetectDivRebar>(hDevice, 23, spTool.Receive());
            if (spTool) result.nDropped = spTool->GetDroppedLineCount();
            QsDx_StopDivRebarAutoDetect(hDevice);
        } else if (eKind == EQsSimKind::Laser) {
            QsDx_StopAutoDetect(hDevice);
        } else {
            QsDx_StopAutoDetectCircleMark(hDevice);
        }
        result.bOk = true;
    }
    // The device is closed before the sensor is stopped, so the SDK does not see its sensor
    // vanish. The totals are read last and include lines delivered during the stop.
    if (hDevice != nullptr) QsDx_CloseDevice(hDevice);
    QsDx_Destroy();
    result.nSent = sim.Stop();
    result.nLost = phase.nGaps.load();
    result.nTotal = phase.nLines.load();
    return result;
}

// For example, 100000 delivered lines of 33036 bytes are 3.30 GB; 1.65 CPU seconds over them print
// as 0.50 s/GB. A phase that delivered nothing prints zeros instead of dividing by zero.
void PrintRow(const char* pszMode, uint32_t nFps, const SQsPhaseResult& r)
{
    const double dRate = r.dSeconds > 0.0 ? double(r.nDelivered) / r.dSeconds : 0.0;
    const double dGB = double(r.nDelivered) * r.dLineBytes / 1e9;
    std::printf("%-9s %6u %6u %10.0f %9.1f %10llu %8llu %9.2f %10.2f\n", pszMode, unsigned(s_nPoints), nFps, dRate,
                dRate * r.dLineBytes / 1e6, static_cast<unsigned long long>(r.nLost),
                static_cast<unsigned long long>(r.nDropped), dGB > 0.0 ? r.dCpu / dGB : 0.0, r.dAllocPerLine);
}

} // namespace

// Replaces the global operator for the whole program. The default array and nothrow forms call
// this one and are counted too; the over-aligned forms do not. Size 0 becomes 1 because malloc(0)
// may return null, which would be taken for lack of memory.
void* operator new(std::size_t nSize)
{
    if (g_bCountAllocations.load(std::memory_order_relaxed)) g_nAllocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(nSize != 0 ? nSize : 1)) return p;
    throw std::bad_alloc();
}

// Has to pair with the malloc above, as does the sized form below, which compilers call when they
// know the object's size.
void operator delete(void* p) noexcept
{
    std::free(p);
}

void operator delete(void* p, std::size_t) noexcept
{
    std::free(p);
}

int QsBenchDivRebarMarks(bool bMarks, unsigned int nFps, unsigned int nSeconds)
{
    if (bMarks) {
        const SQsPhaseResult r = RunPhase(EQsSimKind::Marks, 120, nSeconds);
        std::printf("%-9s %6s %6s %10s %10s %12s\n", "mode", "image", "fps", "frames/s", "lost", "cpu ms/frame");
        std::printf("%-9s %6s %6u %10.1f %10llu %12.3f\n", "marks", "1280x1024", 120u,
                    r.dSeconds > 0.0 ? double(r.nDelivered) / r.dSeconds : 0.0,
                    static_cast<unsigned long long>(r.nLost),
                    r.nDelivered != 0 ? r.dCpu * 1000.0 / double(r.nDelivered) : 0.0);
        return r.bOk ? 0 : 1;
    }
    // The phases run one after the other, so neither takes CPU from the other, and the first has
    // destroyed the SDK before the second forks.
    const SQsPhaseResult rebar = RunPhase(EQsSimKind::DivRebar, nFps, nSeconds);
    const SQsPhaseResult laser = RunPhase(EQsSimKind::Laser, nFps, nSeconds);
    std::printf("%-9s %6s %6s %10s %9s %10s %8s %9s %10s\n", "mode", "points", "fps", "lines/s", "MB/s", "lost",
                "dropped", "cpu s/GB", "alloc/line");
    PrintRow("divrebar", nFps, rebar);
    PrintRow("laser", nFps, laser);
    const double dRebarRate = rebar.dSeconds > 0.0 ? double(rebar.nDelivered) / rebar.dSeconds : 0.0;
    const double dLaserRate = laser.dSeconds > 0.0 ? double(laser.nDelivered) / laser.dSeconds : 0.0;
    // CPU seconds per byte; the scale cancels in the ratio printed below.
    const double dRebarCpu = rebar.nDelivered != 0 ? rebar.dCpu / (double(rebar.nDelivered) * rebar.dLineBytes) : 0.0;
    const double dLaserCpu = laser.nDelivered != 0 ? laser.dCpu / (double(laser.nDelivered) * laser.dLineBytes) : 0.0;
    std::printf("# sent / delivered: divrebar %llu / %llu, laser %llu / %llu (the tail in flight at the stop is not delivered)\n",
                static_cast<unsigned long long>(rebar.nSent), static_cast<unsigned long long>(rebar.nTotal),
                static_cast<unsigned long long>(laser.nSent), static_cast<unsigned long long>(laser.nTotal));
    std::printf("# divided rebar / laser tool: lines/s %.2f, cpu per GB %.2f; lost = sent but never delivered "
                "between delivered lines; blocks of %u lines\n",
                dLaserRate > 0.0 ? dRebarRate / dLaserRate : 0.0, dLaserCpu > 0.0 ? dRebarCpu / dLaserCpu : 0.0,
                s_nBlockLines);
    // Lost or dropped lines do not change the result; only a phase that could not start does.
    return rebar.bOk && laser.bOk ? 0 : 1;
}
