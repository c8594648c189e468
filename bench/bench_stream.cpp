// Streaming throughput of the SDK against qsdx-sim over loopback.
//
// The simulated sensor runs as a child process (so that sender and receiver
// CPU are counted apart) with a stream source of pre-built frames. Two phases,
// each with a fresh child:
//   1. plain: a bare TCP reader starts the stream and reads and discards it
//      (no parsing): the limit of this machine's loopback and sender;
//   2. sdk: a DeviceList.ini in a temporary folder names the child; the SDK is
//      driven through its exported functions only (init, search, open, begin
//      the laser-line tool, automatic detection with a line callback that
//      converts every profile to SQsDx3DPointF, stop, end, close, destroy).
// The device object's drop counters are read through its own getters after
// the run; "Lose Laser Block" lines are counted with the log hook.
//
//   bench_stream [--points N] [--fps F] [--seconds S] [--skip-every N] [--stall-ms K]
//                [--raw] [--no-plain] [--record] [--laser-file] [--sensors N] [--images] [--image-format F] [--sim PATH]
//
// --images turns the image path on: every frame carries a 1280 x 1024 left and right
// sensor image, and the sensor's colour camera (1280 x 1024, capture mode 2) sends its
// colour image with each frame (QsDx_EnableTrans3DRGBImage), so each line reaches the
// callback with its three images converted to the output format (--image-format: 1 RGB24,
// 2 BGR24, 7 GRAY8; the library's default otherwise). It adds an image line
// (frames with all three images, CPU per frame) below the table. Pair it with --fps: a
// sender faster than the host fills the device's push queue with 1000 frames of about
// 4 MB each.
//
// --sensors N (2 or more) runs N simulated sensors instead, each its own child,
// fused by the multi-device laser tool; it prints its own table row.
//
// --skip-every needs the swing motor in scan mode 1 (the only mode in which the
// device re-requests lost frames), so it switches the simulated swing motor
// on; such a scan ends by itself when the sensor reports the end of its sweep.
// It prints a header line and one table row; exit code 0 when the run worked.
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "bench/modes/QsBenchDivRebarMarks.h"
#include "capture/QsMultiEyeSourceData.h"
#include "capture/QsTessilMultiDeviceDetectLaser.h"
#include "core/QsSDKAppHelper.h"
#include "device/QsXilinxTessilDevice.h"
#include "link/QsXilinxEyeInnerUtils.h"
#include "sim/QsSimImages.h"

#include "QsDxSDK.h"
#include "QsLogUtils.h"
#include "bench/stream/QsBenchStreamTools.h"
#include "bench/logistics/QsBenchLogistics.h"
#include "bench/common/QsBenchSimChild.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

struct SBenchOptions
{
    unsigned int nPoints = 2048;
    unsigned int nFps = 0;
    unsigned int nSeconds = 5;
    unsigned int nSkipEvery = 0;
    unsigned int nStallMs = 0;
    unsigned int nSwingCacheMiB = 0; ///< not 0: the swing scan's ordering-cache bound (QsDx_SetSwingFrameCacheSize)
    bool bSwing = false;
    bool bRaw = false;
    bool bPlain = true;
    bool bVerbose = false;
    bool bRecord = false; ///< the debug profile's switch file turns the test-data saver's recording on
    bool bLaserFile = false; ///< the consumer writes every profile into a binary laser file
    unsigned int nSensors = 1; ///< 2 or more: the multi-device phase instead of the single sensor's
    bool bImages = false;      ///< sensor image pairs and the colour image in every frame
    int nImageFormat = -1;     ///< output image format (EQsDxImageType); -1: the library's default
    std::string strSim;
    std::string strTool; ///< --tool: a host-side line tool on heaps (bench/stream/QsBenchStreamTools.h)
    bool bLogistics = false; ///< --logistics: the logistics tool beside the laser-line tool
    std::string strLogisticsPhases; ///< --phases: the --logistics phases to run (all when empty)
};

constexpr uint16_t s_nImageWidth = 1280;
constexpr uint16_t s_nImageHeight = 1024;

double Seconds(Clock::time_point tFrom, Clock::time_point tTo)
{
    return std::chrono::duration<double>(tTo - tFrom).count();
}

using QsBench::CpuSeconds;
using QsBench::DefaultSimPath;
using QsBench::ProcStatusKb;
using QsBench::SSimChild;

// ---- phase 1: the plain TCP reader ----

struct SPlainResult
{
    bool bOk = false;
    uint64_t nBytes = 0;
    double dSeconds = 0.0;
    double dCpu = 0.0; ///< reader thread
};

bool SendRequest(int nSocket, uint32_t nCommand, uint32_t nSequence)
{
    SQsEthernetProtocolData data;
    data.nOperaType = QS_ETH_OPERA_REQUEST;
    data.nCommand = nCommand;
    data.nSequence = nSequence;
    unsigned int nLength = 0;
    QsXilinxEyeInnerUtils::PackageCommand(data, nullptr, &nLength);
    std::vector<unsigned char> vec(nLength);
    QsXilinxEyeInnerUtils::PackageCommand(data, vec.data(), &nLength);
    return ::send(nSocket, vec.data(), vec.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(vec.size());
}

SPlainResult RunPlainReader(const std::string& strAddress, unsigned int nSeconds)
{
    SPlainResult result;
    const int nSocket = ::socket(AF_INET, SOCK_STREAM, 0);
    if (nSocket < 0) return result;
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(6679);
    inet_pton(AF_INET, strAddress.c_str(), &addr.sin_addr);
    if (::connect(nSocket, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) != 0 || !SendRequest(nSocket, 5, 1)) {
        ::close(nSocket);
        return result;
    }
    const double dCpuStart = CpuSeconds(RUSAGE_THREAD);
    std::vector<unsigned char> vecBuf(1u << 20);
    Clock::time_point tFirst;
    const Clock::time_point tStart = Clock::now();
    const Clock::time_point tEnd = tStart + std::chrono::seconds(nSeconds);
    Clock::time_point tNow = tStart;
    while ((tNow = Clock::now()) < tEnd) {
        pollfd pfd{nSocket, POLLIN, 0};
        if (::poll(&pfd, 1, 100) <= 0) continue;
        const ssize_t n = ::recv(nSocket, vecBuf.data(), vecBuf.size(), 0);
        if (n <= 0) break;
        if (result.nBytes == 0) tFirst = Clock::now();
        result.nBytes += static_cast<uint64_t>(n);
    }
    result.dSeconds = result.nBytes != 0 ? Seconds(tFirst, tNow) : 0.0;
    result.dCpu = CpuSeconds(RUSAGE_THREAD) - dCpuStart;
    SendRequest(nSocket, 6, 2);
    // Keep reading briefly so that the sender is not stuck in a full socket while it stops.
    const Clock::time_point tDrain = Clock::now() + std::chrono::milliseconds(200);
    while (Clock::now() < tDrain) {
        pollfd pfd{nSocket, POLLIN, 0};
        if (::poll(&pfd, 1, 20) > 0 && ::recv(nSocket, vecBuf.data(), vecBuf.size(), 0) <= 0) break;
    }
    ::close(nSocket);
    result.bOk = result.nBytes != 0;
    return result;
}

// ---- phase 2: the SDK ----

struct SSdkRun
{
    // set before the start
    unsigned int nSkipEvery = 0;
    unsigned int nStallMs = 0;
    Clock::time_point tStallAt;

    // callback side (the device's process worker)
    std::vector<SQsDx3DPointF> vecPoints; ///< the consumer's copy of the last profile
    void* pLaserFile = nullptr;           ///< --laser-file: every profile is written into it
    std::vector<SQsDxLaserFilePoint> vecFilePoints;
    uint64_t nFileLines = 0;
    int nFileError = 0;
    double dChecksum = 0.0;
    uint64_t nProfiles = 0;
    uint64_t nPointsSeen = 0;
    uint64_t nWrongCount = 0; ///< profiles with another point count than the sensor sent
    int nWrongExample = 0;    ///< the point count of the last such profile
    bool bHaveLast = false;
    uint64_t nLast = 0;
    uint64_t nGapFrames = 0;  ///< frames missing between delivered ones
    uint64_t nOutOfOrder = 0; ///< frames at or before the last one
    uint64_t nRecovered = 0;  ///< held-back frames that were delivered
    bool bStalled = false;
    Clock::time_point tStallEnd;
    uint64_t nAfterStall = 0;
    Clock::time_point tFirst;
    Clock::time_point tLast;
    unsigned int nExpectPoints = 0;
    bool bImages = false;
    uint64_t nWithImages = 0; ///< lines that came with a left, a right and a colour image
    uint64_t nImageBytes = 0; ///< bytes of those images as delivered
    uint64_t nPixelSum = 0;   ///< one pixel per image row read, so that the consumer touches them

    // other threads
    std::atomic<uint64_t> nProfilesNow{0};
    std::atomic<int> nLastStatus{0};
    std::atomic<bool> bAutoStopped{false};
    std::atomic<uint64_t> nLoseLines{0};

    void OnFrame(uint64_t nFrame)
    {
        const Clock::time_point tNow = Clock::now();
        if (nProfiles == 0) tFirst = tNow;
        tLast = tNow;
        ++nProfiles;
        nProfilesNow.store(nProfiles, std::memory_order_relaxed);
        if (bHaveLast) {
            if (nFrame > nLast + 1) nGapFrames += nFrame - nLast - 1;
            if (nFrame <= nLast) ++nOutOfOrder;
        }
        if (!bHaveLast || nFrame > nLast) nLast = nFrame;
        bHaveLast = true;
        if (nSkipEvery != 0 && nFrame % nSkipEvery == nSkipEvery - 1) ++nRecovered;
        if (bStalled && tNow > tStallEnd) ++nAfterStall;
        if (nStallMs != 0 && !bStalled && tNow >= tStallAt) {
            bStalled = true;
            std::this_thread::sleep_for(std::chrono::milliseconds(nStallMs));
            tStallEnd = Clock::now();
        }
    }

    static void OnLine(EQsResultDataType eType, SQsLaserLineData* pLine, void* pUser)
    {
        auto* p = static_cast<SSdkRun*>(pUser);
        if (pLine == nullptr) return;
        if (eType == QS_RESULT_3D_POINTF && pLine->p3DPoints != nullptr && pLine->nPointCount > 0) {
            // The consumer's conversion: the profile into its own SQsDx3DPointF buffer.
            const auto* pPoints = static_cast<const SQsDx3DPointF*>(pLine->p3DPoints);
            const size_t nCount = static_cast<size_t>(pLine->nPointCount);
            p->vecPoints.assign(pPoints, pPoints + nCount);
            p->dChecksum += p->vecPoints[nCount / 2].z;
            p->nPointsSeen += nCount;
            if (p->pLaserFile != nullptr) {
                p->vecFilePoints.resize(nCount);
                for (size_t i = 0; i < nCount; ++i)
                    p->vecFilePoints[i] = {pPoints[i].x, pPoints[i].y, pPoints[i].z, 0u};
                SQsDxLaserFileLine line{};
                line.nTimeStamp = pLine->nTimeStamp;
                line.nEncoder = pLine->nEncoderNumber;
                line.nPointCount = pLine->nPointCount;
                line.pPoints = p->vecFilePoints.data();
                const int nRet = QsDx_WriteLaserFile(p->pLaserFile, &line);
                if (nRet == 0) ++p->nFileLines;
                else if (p->nFileError == 0) p->nFileError = nRet;
            }
        }
        if (p->bImages) {
            const SQsLaserLineImageExt& ext = reinterpret_cast<SQsLaserLineDataEx*>(pLine)->ext.image;
            const SQsDxImageData* arrImages[3] = {ext.pLeftImage, ext.pRightImage, ext.pColorImage};
            bool bAll = true;
            for (const SQsDxImageData* pImage : arrImages) {
                if (pImage == nullptr || pImage->pData == nullptr || pImage->nHeight == 0) {
                    bAll = false;
                    continue;
                }
                p->nImageBytes += pImage->nSize;
                const uint32_t nRow = pImage->nSize / pImage->nHeight;
                for (uint32_t y = 0; y < pImage->nHeight; ++y) p->nPixelSum += pImage->pData[size_t(y) * nRow];
            }
            if (bAll) ++p->nWithImages;
        }
        if (static_cast<unsigned int>(pLine->nPointCount) != p->nExpectPoints) {
            ++p->nWrongCount;
            p->nWrongExample = pLine->nPointCount;
        }
        p->OnFrame(pLine->nFrameIndex);
    }

    static void OnCapture(SQsDxImageData*, SQsDxImageData*, SQsDxImageData*, const SQsOutputFrameProps* pProps,
                          void* pUser)
    {
        auto* p = static_cast<SSdkRun*>(pUser);
        p->OnFrame(pProps != nullptr ? static_cast<uint64_t>(pProps->nFrameIndex) : p->nProfiles);
    }

    static void OnStatus(EQsDeviceWorkStatus eStatus, void* pUser)
    {
        auto* p = static_cast<SSdkRun*>(pUser);
        p->nLastStatus = static_cast<int>(eStatus);
        if (eStatus == QSDX_STATUS_AUTO_STOPPED) p->bAutoStopped = true;
    }
};

struct SSdkResult
{
    bool bOk = false;
    bool bRaw = false;
    double dCpu = 0.0;
    long nRssEarlyKb = 0; ///< resident memory a fifth into the run
    long nRssEndKb = 0;
    long nRssMaxKb = 0; ///< largest sample during the run
    uint64_t nPushDrops = 0;
    uint64_t nCacheDrops = 0;
    unsigned long long nRecordedLines = 0; ///< LineNum of the recording (--record)
    double dLaserFileMB = 0.0;             ///< size of the laser file (--laser-file)
    double dRecordWriteSeconds = 0.0;      ///< from the stop until the recording was on disk
    double dRecordMB = 0.0;                ///< size of LaserData.txt
    uint64_t nCacheSkips = 0; ///< missing frames the full ordering cache gave up
    uint64_t nGivenUp = 0;    ///< missing frames given up after their re-request failed
    uint64_t nCachePeakBytes = 0; ///< the most the ordering cache held
    uint64_t nCachePaces = 0;     ///< blocks the receive paused before, the cache more than 3/4 full
    std::string strError;
};

/**
 * Waits until the saver's worker has written Result/LaserData.txt whole (its
 * last line header "Line_<LineNum - 1>_" is there and the size stands still),
 * at most nLimitSeconds; its line count and size.
 */
bool WaitForRecording(unsigned int nLimitSeconds, unsigned long long& nLines, double& dMB)
{
    const Clock::time_point tLimit = Clock::now() + std::chrono::seconds(nLimitSeconds);
    long long nLastSize = -1;
    while (Clock::now() < tLimit) {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        struct stat st{};
        if (::stat("Result/LaserData.txt", &st) != 0) continue;
        FILE* pFile = std::fopen("Result/LaserData.txt", "r");
        if (pFile == nullptr) continue;
        unsigned long long nCount = 0;
        const bool bHead = std::fscanf(pFile, "LineNum:%llu", &nCount) == 1;
        std::string strTail(size_t(1) << 22, '\0');
        const long nFrom = st.st_size > (1L << 22) ? long(st.st_size - (1L << 22)) : 0;
        std::fseek(pFile, nFrom, SEEK_SET);
        strTail.resize(std::fread(&strTail[0], 1, strTail.size(), pFile));
        std::fclose(pFile);
        const std::string strLast = "Line_" + std::to_string(nCount == 0 ? 0 : nCount - 1) + "_";
        const bool bDone = bHead && (nCount == 0 || strTail.find(strLast) != std::string::npos);
        if (bDone && st.st_size == nLastSize) {
            nLines = nCount;
            dMB = double(st.st_size) / 1e6;
            return true;
        }
        nLastSize = st.st_size;
    }
    return false;
}

int Check(const char* pszCall, int nStatus, SSdkResult& result)
{
    if (nStatus != QSDX_OK && result.strError.empty()) {
        char szText[256] = "";
        QsDx_GetErrorInfo(nStatus, szText);
        result.strError = std::string(pszCall) + " " + std::to_string(nStatus) + " (" + szText + ")";
    }
    return nStatus;
}

void* SearchAndOpen(SSdkResult& result)
{
    if (Check("QsDx_ResearchDevice", QsDx_ResearchDevice(0x10), result) != 0) return nullptr;
    SQsDxBivaneInfo arrFound[4];
    int nCount = 4;
    if (Check("QsDx_GetBivaneDeviceInfo", QsDx_GetBivaneDeviceInfo(arrFound, &nCount), result) != 0) return nullptr;
    if (nCount < 1) {
        result.strError = "no sensor found";
        return nullptr;
    }
    int nErr = 0;
    void* hDevice = QsDx_OpenDevice(&arrFound[0], nullptr, &nErr);
    if (hDevice == nullptr) Check("QsDx_OpenDevice", nErr != 0 ? nErr : -1, result);
    return hDevice;
}

/** The device's own drop counters, read through its getters. */
void ReadDeviceCounters(void* hDevice, SSdkResult& result)
{
    IQsOrdaneDevice* pDevice = nullptr;
    if (!QsSDKAppHelper::ConvertDetectDevice<IQsOrdaneDevice>(hDevice, &pDevice) || pDevice == nullptr) return;
    if (auto* pTessil = dynamic_cast<CQsXilinxTessilDevice*>(pDevice)) {
        result.nPushDrops = pTessil->GetPushDropCount();
        result.nCacheDrops = pTessil->GetFrameCacheDropCount();
        result.nCacheSkips = pTessil->GetFrameCacheSkipCount();
        result.nGivenUp = pTessil->GetReRequestGiveUpCount();
        result.nCachePeakBytes = pTessil->GetFrameCachePeakBytes();
        result.nCachePaces = pTessil->GetFrameCachePaceCount();
    }
    pDevice->Release();
}

SSdkResult RunSdk(const SBenchOptions& opt, const std::string& strAddress, SSdkRun& run)
{
    SSdkResult result;
    char szOldDir[4096] = {};
    char szDir[] = "/tmp/qsdx-bench-XXXXXX";
    if (::getcwd(szOldDir, sizeof(szOldDir)) == nullptr || ::mkdtemp(szDir) == nullptr || ::chdir(szDir) != 0) {
        result.strError = "no temporary folder";
        return result;
    }
    const std::string strList = "[Global]\nDeviceCount=1\nDevice0=" + strAddress + "\n";
    if (FILE* pFile = std::fopen("DeviceList.ini", "w")) {
        std::fwrite(strList.data(), 1, strList.size(), pFile);
        std::fclose(pFile);
    }

    if (opt.bRecord) {
        // The debug profile reads its switch file from the working folder; the scan goes to ./Result.
        if (FILE* pFile = std::fopen("LaserProfile.ini", "w")) {
            std::fputs("DebugInfo:1\n", pFile);
            std::fclose(pFile);
        }
    }
    const int arrInit[1] = {0};
    void* hDevice = nullptr;
    if (Check("QsDx_Init", QsDx_Init(arrInit), result) == 0) {
        QsLogUtils::SetLogHook([&run](int, const char* pszText) {
            if (pszText != nullptr && std::strstr(pszText, "Lose Laser Block") != nullptr) ++run.nLoseLines;
        });
        hDevice = SearchAndOpen(result);
    }
    if (hDevice != nullptr) {
        QsDx_SetDeviceStatusNotify(hDevice, &SSdkRun::OnStatus, &run);
        if (opt.nSwingCacheMiB != 0) {
            Check("QsDx_SetSwingFrameCacheSize",
                  QsDx_SetSwingFrameCacheSize(hDevice, static_cast<unsigned long long>(opt.nSwingCacheMiB) << 20), result);
        }
        // The sensor sends its colour image with every frame of the stream.
        if (opt.bImages) Check("QsDx_EnableTrans3DRGBImage", QsDx_EnableTrans3DRGBImage(hDevice, 1), result);
        if (opt.nImageFormat >= 0) {
            Check("QsDx_SetOutputImageFormat",
                  QsDx_SetOutputImageFormat(static_cast<EQsDxImageType>(opt.nImageFormat)), result);
        }
        bool bTool = false;
        if (!opt.bRaw) {
            const int nBegin = QsDx_BeginDetectLaser(hDevice);
            bTool = nBegin == QSDX_OK;
            if (!bTool && nBegin != QSDX_E_TOOL_NOT_CREATED) Check("QsDx_BeginDetectLaser", nBegin, result);
            if (nBegin == QSDX_E_TOOL_NOT_CREATED) {
                std::fprintf(
                    stderr,
                    "bench_stream: this build makes no laser-line tool; using raw capture (QsDx_StartCapture)\n");
            }
        }
        result.bRaw = !bTool;
        if (bTool) {
            // Fixed steps and a capture distance that the run never reaches: the run's length decides.
            QsDx_SetPointCloudProcMode(hDevice, 3);
            QsDx_SetLaserLineFixedStep(hDevice, 0.001);
            QsDx_SetLaserCaptureDistance(hDevice, 1e12);
        }
        if (opt.bLaserFile) {
            run.pLaserFile = QsDx_CreateLaserFile(QSDX_LASER_FILE_BINARY);
            if (Check("QsDx_OpenLaserFile", QsDx_OpenLaserFile(run.pLaserFile, "scan.qslf", 1, 0), result) != 0) {
                QsDx_CloseLaserFile(run.pLaserFile);
                run.pLaserFile = nullptr;
            }
        }
        run.tStallAt = Clock::now() + std::chrono::milliseconds(opt.nSeconds * 1000u / 3u);
        const double dCpuStart = CpuSeconds(RUSAGE_SELF);
        const Clock::time_point tStart = Clock::now();
        const int nStart = bTool ? QsDx_StartAutoDetectEx(hDevice, QS_RESULT_3D_POINTF, 0, &SSdkRun::OnLine, &run)
                                 : QsDx_StartCapture(hDevice, &SSdkRun::OnCapture, &run);
        if (Check(bTool ? "QsDx_StartAutoDetectEx" : "QsDx_StartCapture", nStart, result) == 0) {
            // The sensor side ends a swing scan itself (the sweep end after the run time); allow it some slack.
            const Clock::time_point tEnd = tStart + std::chrono::seconds(opt.nSeconds);
            const Clock::time_point tLimit = tEnd + std::chrono::seconds(opt.bSwing ? 15 : 0);
            for (Clock::time_point tNow = Clock::now(); tNow < tLimit; tNow = Clock::now()) {
                if (opt.bSwing && bTool && tNow >= tEnd && !QsDx_IsAutoDetecting(hDevice, nullptr)) break;
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
                const long nRss = ProcStatusKb("VmRSS");
                if (result.nRssEarlyKb == 0 && Seconds(tStart, Clock::now()) >= opt.nSeconds / 5.0)
                    result.nRssEarlyKb = nRss;
                if (nRss > result.nRssMaxKb) result.nRssMaxKb = nRss;
            }
            if (opt.bSwing && bTool && QsDx_IsAutoDetecting(hDevice, nullptr)) {
                result.strError = "the swing scan did not end within 15 s of the sweep end";
            }
            const int nStop = bTool ? QsDx_StopAutoDetect(hDevice) : QsDx_StopCapture(hDevice);
            if (!(opt.bSwing && nStop == QSDX_E_BUSY)) Check("stop", nStop, result);
            result.nRssEndKb = ProcStatusKb("VmRSS");
        }
        result.dCpu = CpuSeconds(RUSAGE_SELF) - dCpuStart;
        ReadDeviceCounters(hDevice, result);
        if (run.pLaserFile != nullptr) {
            Check("QsDx_CloseLaserFile", QsDx_CloseLaserFile(run.pLaserFile), result);
            run.pLaserFile = nullptr;
            struct stat st{};
            if (::stat("scan.qslf", &st) == 0) result.dLaserFileMB = double(st.st_size) / 1e6;
            if (run.nFileError != 0) Check("QsDx_WriteLaserFile", run.nFileError, result);
        }
        if (opt.bRecord) {
            // The recording is written by the saver's worker after the stop; the library must stay up meanwhile.
            const Clock::time_point tStop = Clock::now();
            if (!WaitForRecording(600, result.nRecordedLines, result.dRecordMB) && result.strError.empty())
                result.strError = "the recording was not written within 600 s";
            result.dRecordWriteSeconds = Seconds(tStop, Clock::now());
        }
        if (bTool) QsDx_EndDetectLaser(hDevice);
        Check("QsDx_CloseDevice", QsDx_CloseDevice(hDevice), result);
    }
    QsDx_Destroy();
    QsLogUtils::SetLogHook(PQsLogHook());
    std::remove("DeviceList.ini");
    std::remove("scan.qslf");
    if (opt.bRecord) {
        std::remove("LaserProfile.ini");
        for (const char* pszName : {"LaserData.txt", "TimeStamp.txt", "ROI.txt", "QMatrix.xml"})
            std::remove((std::string("Result/") + pszName).c_str());
        ::rmdir("Result");
    }
    if (::chdir(szOldDir) != 0) std::fprintf(stderr, "bench_stream: cannot return to %s\n", szOldDir);
    ::rmdir(szDir);
    result.bOk = result.strError.empty() && run.nProfiles != 0;
    if (result.strError.empty() && run.nProfiles == 0) result.strError = "no profile delivered";
    return result;
}

// ---- the multi-device phase: N sensors fused through the multi-device tool ----

struct SMulDevRun
{
    std::atomic<uint64_t> nProfiles{0};
    std::atomic<uint64_t> nMixed{0}; ///< fused profiles whose points came from frames of two indices
    Clock::time_point tFirst;
    Clock::time_point tLast;
    double dChecksum = 0.0;
    std::vector<SQsDx3DPointF> vecPoints;

    static void OnLine(EQsResultDataType eType, SQsLaserLineData* pLine, void* pUser)
    {
        auto* p = static_cast<SMulDevRun*>(pUser);
        if (pLine == nullptr) return;
        const Clock::time_point tNow = Clock::now();
        if (p->nProfiles.load(std::memory_order_relaxed) == 0) p->tFirst = tNow;
        p->tLast = tNow;
        if (eType == QS_RESULT_3D_POINTF && pLine->p3DPoints != nullptr && pLine->nPointCount > 0) {
            const auto* pPoints = static_cast<const SQsDx3DPointF*>(pLine->p3DPoints);
            p->vecPoints.assign(pPoints, pPoints + pLine->nPointCount);
            p->dChecksum += p->vecPoints[p->vecPoints.size() / 2].z;
            // The sensors stamp the frame index into x (the scan offset is added to all alike): one index, one x.
            float fMin = p->vecPoints[0].x, fMax = fMin;
            for (const SQsDx3DPointF& point : p->vecPoints) {
                fMin = point.x < fMin ? point.x : fMin;
                fMax = point.x > fMax ? point.x : fMax;
            }
            if (fMax - fMin > 0.5f) p->nMixed.fetch_add(1, std::memory_order_relaxed);
        }
        p->nProfiles.fetch_add(1, std::memory_order_relaxed);
    }
};

/** Samples of the frames waiting at three stages (push queues, set lists, fused in flight). */
struct SStageSamples
{
    unsigned int nSamples = 0;
    double arrSum[3] = {};
    size_t arrMax[3] = {};

    void Add(size_t nA, size_t nB, size_t nC)
    {
        const size_t arr[3] = {nA, nB, nC};
        for (int i = 0; i < 3; ++i) {
            arrSum[i] += double(arr[i]);
            arrMax[i] = arr[i] > arrMax[i] ? arr[i] : arrMax[i];
        }
        ++nSamples;
    }
    double Mean(int i) const { return nSamples != 0 ? arrSum[i] / nSamples : 0.0; }
};

size_t PushQueueCount(void* hDevice)
{
    IQsOrdaneDevice* pDevice = nullptr;
    if (!QsSDKAppHelper::ConvertDetectDevice<IQsOrdaneDevice>(hDevice, &pDevice) || pDevice == nullptr) return 0;
    size_t n = 0;
    if (auto* pTessil = dynamic_cast<CQsXilinxTessilDevice*>(pDevice)) n = pTessil->GetPushQueueCount();
    pDevice->Release();
    return n;
}

/** N children, each its own address; the SDK opens them all from one device list and fuses them. */
int RunMulDev(const SBenchOptions& opt, const std::vector<std::string>& vecSimArgsIn)
{
    std::vector<SSimChild> vecChildren(opt.nSensors);
    std::string strList = "[Global]\nDeviceCount=" + std::to_string(opt.nSensors) + "\n";
    // The sensors share a trigger line, as a set's trigger cable joins them: the master (on its own trigger)
    // counts its frames, the others send the frames it counted, so frame indices stay aligned at any rate.
    char szLine[] = "/tmp/qsdx-bench-trigger-XXXXXX";
    const int fdLine = ::mkstemp(szLine);
    if (fdLine < 0) return 1;
    ::close(fdLine);
    std::vector<std::string> vecSimArgs = vecSimArgsIn;
    vecSimArgs.insert(vecSimArgs.end(), {"--trigger-line", szLine, "--stamp-index"});
    for (unsigned int k = 0; k < opt.nSensors; ++k) {
        if (!vecChildren[k].Start(opt.strSim, vecSimArgs)) {
            std::fprintf(stderr, "bench_stream: simulated sensor %u did not start\n", k);
            return 1;
        }
        strList += "Device" + std::to_string(k) + "=" + vecChildren[k].strAddress + "\n";
    }
    char szOldDir[4096] = {};
    char szDir[] = "/tmp/qsdx-bench-XXXXXX";
    if (::getcwd(szOldDir, sizeof(szOldDir)) == nullptr || ::mkdtemp(szDir) == nullptr || ::chdir(szDir) != 0) return 1;
    if (FILE* pFile = std::fopen("DeviceList.ini", "w")) {
        std::fwrite(strList.data(), 1, strList.size(), pFile);
        std::fclose(pFile);
    }
    SSdkResult result;
    SMulDevRun run;
    SStageSamples stages;
    uint64_t nSourceDrops = 0, nDeviceDrops = 0, nGroupDrops = 0, nIncomplete = 0;
    double dCpu = 0.0, dSeconds = 0.0;
    const int arrInit[1] = {0};
    std::vector<void*> vecHandles;
    if (Check("QsDx_Init", QsDx_Init(arrInit), result) == 0 &&
        Check("QsDx_ResearchDevice", QsDx_ResearchDevice(0x10), result) == 0) {
        std::vector<SQsDxBivaneInfo> vecFound(opt.nSensors + 4);
        int nCount = int(vecFound.size());
        Check("QsDx_GetBivaneDeviceInfo", QsDx_GetBivaneDeviceInfo(vecFound.data(), &nCount), result);
        for (int i = 0; i < nCount && result.strError.empty(); ++i) {
            int nErr = 0;
            void* h = QsDx_OpenDevice(&vecFound[size_t(i)], nullptr, &nErr);
            if (h == nullptr) {
                Check("QsDx_OpenDevice", nErr != 0 ? nErr : -1, result);
                break;
            }
            // Sensor k: index k, 2048 points side by side with a fifth of the width overlapping.
            const double k = double(vecHandles.size());
            double m[16] = {1, 0, 0, 0, 0, 1, 0, 1000.0 * k, 0, 0, 1, 0, 0, 0, 0, 1};
            const double r[2] = {-1e12, 1e12};
            Check("QsDx_WriteMultiDevData", QsDx_WriteMultiDevData(h, unsigned(k), m, r), result);
            Check("QsDx_WriteMultiDevOrder", QsDx_WriteMultiDevOrder(h, int(k)), result);
            int nIndex = -1;
            double mRead[16] = {};
            double rRead[2] = {};
            QsDx_ReadMultiDevData(h, &nIndex, mRead, rRead);
            if (nIndex != int(k) && result.strError.empty()) {
                result.strError = "sensor " + std::to_string(vecHandles.size()) + " kept no multi-device data";
            }
            vecHandles.push_back(h);
        }
        if (vecHandles.size() != opt.nSensors && result.strError.empty()) result.strError = "not every sensor found";
    }
    void* hTool = nullptr;
    if (result.strError.empty()) {
        int nStatus = 0;
        hTool = QsDx_BeginMultiDeviceDetectLaser(vecHandles.data(), int(vecHandles.size()), &nStatus);
        Check("QsDx_BeginMultiDeviceDetectLaser", nStatus, result);
    }
    if (hTool != nullptr) {
        QsDx_SetMulDevPointCloudProcMode(hTool, 3);
        QsDx_SetMulDevFixedStep(hTool, 0.001);
        const double dCpuStart = CpuSeconds(RUSAGE_SELF);
        const Clock::time_point tStart = Clock::now();
        auto* pSampled = dynamic_cast<CQsTessilMultiDeviceDetectLaser*>(static_cast<IQsDetectLaser*>(hTool));
        auto* pSampledSource =
            pSampled != nullptr ? dynamic_cast<CQsMultiEyeSourceData*>(pSampled->GetSource()) : nullptr;
        if (Check("QsDx_StartMulDeviceAutoDetectEx",
                  QsDx_StartMulDeviceAutoDetectEx(hTool, QS_RESULT_3D_POINTF, &SMulDevRun::OnLine, &run), result) == 0) {
            const Clock::time_point tEnd = tStart + std::chrono::seconds(opt.nSeconds);
            while (Clock::now() < tEnd) {
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
                const long nRss = ProcStatusKb("VmRSS");
                if (nRss > result.nRssMaxKb) result.nRssMaxKb = nRss;
                // Where the frames wait, stage by stage: the devices' push queues, the set's lists, the fusion.
                size_t nPushQueued = 0;
                for (void* h : vecHandles) nPushQueued += PushQueueCount(h);
                stages.Add(nPushQueued, pSampledSource != nullptr ? pSampledSource->GetQueuedFrameCount() : 0,
                           pSampledSource != nullptr ? pSampledSource->GetFusedInFlightCount() : 0);
            }
            Check("QsDx_StopMulDeviceAutoDetect", QsDx_StopMulDeviceAutoDetect(hTool), result);
        }
        dCpu = CpuSeconds(RUSAGE_SELF) - dCpuStart;
        const uint64_t nProfiles = run.nProfiles.load();
        dSeconds = nProfiles > 1 ? Seconds(run.tFirst, run.tLast) : 0.0;
        auto* pTool = dynamic_cast<CQsTessilMultiDeviceDetectLaser*>(static_cast<IQsDetectLaser*>(hTool));
        if (pTool != nullptr) {
            if (auto* pSource = dynamic_cast<CQsMultiEyeSourceData*>(pTool->GetSource())) {
                nSourceDrops = pSource->GetDroppedFrameCount();
                nGroupDrops = pSource->GetDroppedGroupCount();
                nIncomplete = pSource->GetIncompleteGroupCount();
            }
        }
        for (void* h : vecHandles) {
            SSdkResult one;
            ReadDeviceCounters(h, one);
            nDeviceDrops += one.nPushDrops + one.nCacheDrops;
        }
        QsDx_EndMultiDeviceDetectLaser(&hTool);
    }
    for (void* h : vecHandles)
        QsDx_CloseDevice(h);
    QsDx_Destroy();
    std::remove("DeviceList.ini");
    if (::chdir(szOldDir) != 0) std::fprintf(stderr, "bench_stream: cannot return to %s\n", szOldDir);
    ::rmdir(szDir);
    unsigned long long nSent = 0, nLineLost = 0;
    double dSenderCpu = 0.0;
    for (SSimChild& child : vecChildren) {
        child.Stop();
        nSent += child.Counter("sent");
        nLineLost += child.Counter("line-lost");
        dSenderCpu += child.dCpu;
    }
    std::remove(szLine);
    const uint64_t nProfiles = run.nProfiles.load();
    const double dRate = dSeconds > 0.0 ? double(nProfiles - 1) / dSeconds : 0.0;
    // Every frame the sensors sent was received (paired or not).
    const double dGB = double(nSent) * double(vecChildren[0].nFrameBytes) / 1e9;
    const uint64_t nPaired = nProfiles * opt.nSensors;
    const unsigned long long nLost = nSent > nPaired ? nSent - nPaired : 0;
    std::printf("%-8s %7s %6s %5s %10s %10s %10s %9s %9s %9s %6s %9s %9s %8s\n", "mode", "sensors", "points", "fps",
                "fused/s", "lost", "list-drop", "grp-drop", "incompl", "dev-drop", "mixed", "cpu s/GB", "cpu s/Mfp",
                "HWM MB");
    std::printf("%-8s %7u %6u %5u %10.0f %10llu %10llu %9llu %9llu %9llu %6llu %9.2f %9.2f %8.1f\n", "muldev",
                opt.nSensors, opt.nPoints, opt.nFps, dRate, nLost, static_cast<unsigned long long>(nSourceDrops),
                static_cast<unsigned long long>(nGroupDrops), static_cast<unsigned long long>(nIncomplete),
                static_cast<unsigned long long>(nDeviceDrops), static_cast<unsigned long long>(run.nMixed.load()),
                dGB > 0.0 ? dCpu / dGB : 0.0, nProfiles != 0 ? dCpu / (double(nProfiles) / 1e6) : 0.0,
                double(ProcStatusKb("VmHWM")) / 1024.0);
    std::printf("# fused profiles %llu over %.2f s; frames sent %llu by %u sensors on one trigger line (lost = sent - "
                "paired, including frames still in flight at the stop; %llu frames the followers lost behind the "
                "line); grp-drop: whole groups dropped for room, incompl: groups some sensor lacked, mixed: fused "
                "profiles from two frame indices; receiver cpu %.2f s, senders %.2f s; largest RSS sample %.1f MB\n",
                static_cast<unsigned long long>(nProfiles), dSeconds, nSent, opt.nSensors, nLineLost, dCpu,
                dSenderCpu, double(result.nRssMaxKb) / 1024.0);
    std::printf("# waiting frames (mean / largest of %u samples): push queues %.0f / %zu, set lists %.0f / %zu, fused "
                "results in flight %.0f / %zu\n",
                stages.nSamples, stages.Mean(0), stages.arrMax[0], stages.Mean(1), stages.arrMax[1], stages.Mean(2),
                stages.arrMax[2]);
    if (!result.strError.empty() || nProfiles == 0) {
        std::fprintf(stderr, "bench_stream: %s\n", result.strError.empty() ? "no fused profile" : result.strError.c_str());
        return 1;
    }
    return 0;
}

// ---- command line ----

bool ParseUnsigned(const char* pszText, unsigned int nMax, unsigned int& nValue)
{
    char* pszEnd = nullptr;
    const unsigned long n = std::strtoul(pszText, &pszEnd, 10);
    if (pszEnd == pszText || *pszEnd != '\0' || n > nMax) return false;
    nValue = static_cast<unsigned int>(n);
    return true;
}

void PrintUsage(const char* pszName)
{
    std::printf("usage: %s [--points N] [--fps F] [--seconds S] [--skip-every N] [--stall-ms K]\n"
                "          [--raw] [--no-plain] [--verbose] [--record] [--laser-file] [--sim PATH]\n"
                "  --points N      points per profile (default 2048)\n"
                "  --fps F         sensor frame rate, 0 = as fast as the link takes (default 0)\n"
                "  --seconds S     length of each phase (default 5)\n"
                "  --skip-every N  the sensor holds back every Nth frame until re-requested\n"
                "                  (switches the swing motor in scan mode 1 on; 100 = 1%% loss)\n"
                "  --swing-cache-mb M  with --skip-every: the ordering cache's bound in MiB (default the library's)\n"
                "  --stall-ms K    the consumer stalls once for K ms a third into the run\n"
                "  --raw           drive raw capture (QsDx_StartCapture) instead of the laser-line tool\n"
                "  --no-plain      skip the plain TCP reader\n"
                "  --record        record the scan with the test-data saver (switch file in the working folder)\n"
                "  --laser-file    the consumer writes every profile into a binary laser file\n"
                "  --verbose       print what the simulated sensor printed\n"
                "  --logistics     the logistics tool over the simulated belt beside the laser-line tool\n"
                "  --phases LIST   with --logistics: only these phases (laser,laser/pos,logistics,logi+seg)\n"
                "  --sensors N     N >= 2: N sensors side by side fused by the multi-device tool\n"
                "  --images        1280 x 1024 image pairs and colour images in every frame (use --fps)\n"
                "  --image-format F  output image format of --images (1 RGB24, 2 BGR24, 7 GRAY8)\n"
                "                  (fused profiles/s, frames lost, cpu per GB and per million fused profiles)\n"
                "  --sim PATH      the simulated sensor (default: <build>/sim/qsdx-sim)\n"
                "  --divrebar      divided-rebar blocks beside the laser-line tool (use --fps)\n"
                "  --marks         infrared-mark frames with two 1280 x 1024 images at 120 frames/s\n"
                "  --tool T        aggregate or grain: the plain laser-line tool, then the tool, on heaps of\n"
                "                  1000 lines over a quarter of the line with gaps of 1000 (--fps 0 means 10000)\n",
                pszName);
}


} // namespace

int main(int argc, char** argv)
{
    int nOwnMode = 0;
    SBenchOptions opt;
    for (int i = 1; i < argc; ++i) {
        const char* pszArg = argv[i];
        const bool bHasValue = i + 1 < argc;
        bool bOk = true;
        if (std::strcmp(pszArg, "--points") == 0 && bHasValue) {
            bOk = ParseUnsigned(argv[++i], 65535, opt.nPoints) && opt.nPoints != 0;
        } else if (std::strcmp(pszArg, "--fps") == 0 && bHasValue) {
            bOk = ParseUnsigned(argv[++i], 1000000, opt.nFps);
        } else if (std::strcmp(pszArg, "--seconds") == 0 && bHasValue) {
            bOk = ParseUnsigned(argv[++i], 3600, opt.nSeconds) && opt.nSeconds != 0;
        } else if (std::strcmp(pszArg, "--skip-every") == 0 && bHasValue) {
            bOk = ParseUnsigned(argv[++i], 1000000000, opt.nSkipEvery) && opt.nSkipEvery != 1;
        } else if (std::strcmp(pszArg, "--swing-cache-mb") == 0 && bHasValue) {
            bOk = ParseUnsigned(argv[++i], 4096, opt.nSwingCacheMiB) && opt.nSwingCacheMiB != 0;
        } else if (std::strcmp(pszArg, "--stall-ms") == 0 && bHasValue) {
            bOk = ParseUnsigned(argv[++i], 60000, opt.nStallMs);
        } else if (std::strcmp(pszArg, "--logistics") == 0) {
            opt.bLogistics = true;
        } else if (std::strcmp(pszArg, "--phases") == 0 && bHasValue) {
            opt.strLogisticsPhases = argv[++i];
        } else if (std::strcmp(pszArg, "--raw") == 0) {
            opt.bRaw = true;
        } else if (std::strcmp(pszArg, "--verbose") == 0) {
            opt.bVerbose = true;
        } else if (std::strcmp(pszArg, "--laser-file") == 0) {
            opt.bLaserFile = true;
        } else if (std::strcmp(pszArg, "--record") == 0) {
            opt.bRecord = true;
        } else if (std::strcmp(pszArg, "--no-plain") == 0) {
            opt.bPlain = false;
        } else if (std::strcmp(pszArg, "--sensors") == 0 && bHasValue) {
            bOk = ParseUnsigned(argv[++i], 16, opt.nSensors) && opt.nSensors != 0;
        } else if (std::strcmp(pszArg, "--images") == 0) {
            opt.bImages = true;
        } else if (std::strcmp(pszArg, "--image-format") == 0 && bHasValue) {
            unsigned int nFormat = 0;
            bOk = ParseUnsigned(argv[++i], 10, nFormat);
            opt.nImageFormat = static_cast<int>(nFormat);
        } else if (std::strcmp(pszArg, "--tool") == 0 && bHasValue) {
            opt.strTool = argv[++i];
        } else if (std::strcmp(pszArg, "--sim") == 0 && bHasValue) {
            opt.strSim = argv[++i];
        } else if (std::strcmp(pszArg, "--divrebar") == 0 || std::strcmp(pszArg, "--marks") == 0) {
            nOwnMode = pszArg[2] == 'd' ? 1 : 2; // bench/modes/QsBenchDivRebarMarks.cpp
        } else if (std::strcmp(pszArg, "--help") == 0 || std::strcmp(pszArg, "-h") == 0) {
            PrintUsage(argv[0]);
            return 0;
        } else {
            bOk = false;
        }
        if (!bOk) {
            std::fprintf(stderr, "bench_stream: bad option '%s'\n", pszArg);
            PrintUsage(argv[0]);
            return 2;
        }
    }
    if (nOwnMode != 0) return QsBenchDivRebarMarks(nOwnMode == 2, opt.nFps, opt.nSeconds);
    opt.bSwing = opt.nSkipEvery != 0;
    if (opt.strSim.empty()) opt.strSim = DefaultSimPath();
    ::signal(SIGPIPE, SIG_IGN);

    std::vector<std::string> vecSimArgs = {"--stream-points", std::to_string(opt.nPoints), "--stream-fps",
                                           std::to_string(opt.nFps)};
    if (opt.nSkipEvery != 0) {
        vecSimArgs.insert(vecSimArgs.end(), {"--skip-every", std::to_string(opt.nSkipEvery), "--swing"});
    }
    const std::string strImageSize = std::to_string(s_nImageWidth) + "x" + std::to_string(s_nImageHeight);
    if (opt.bImages) vecSimArgs.insert(vecSimArgs.end(), {"--stream-images", strImageSize, "--colour-camera", strImageSize});

    if (opt.nSensors > 1) return RunMulDev(opt, vecSimArgs);
    if (!opt.strTool.empty()) {
        SSimChild toolChild;
        SQsBenchSimStarter starter;
        starter.fnStart = [&](const std::vector<std::string>& vecArgs, std::string& strAddress, unsigned int& nBytes) {
            if (!toolChild.Start(opt.strSim, vecArgs)) return false;
            strAddress = toolChild.strAddress;
            nBytes = toolChild.nFrameBytes;
            return true;
        };
        starter.fnStop = [&]() {
            toolChild.Stop();
            return toolChild.dCpu;
        };
        return QsBenchStreamTool(opt.strTool, opt.nPoints, opt.nFps != 0 ? opt.nFps : 10000, opt.nSeconds, 1000, 1000,
                                 starter);
    }
    if (opt.bLogistics) {
        SSimChild logisticsChild;
        SQsBenchHooks hooks;
        hooks.fnStartSim = [&](const std::vector<std::string>& vecArgs, std::string& strAddress, unsigned int& nBytes) {
            if (!logisticsChild.Start(opt.strSim, vecArgs)) return false;
            strAddress = logisticsChild.strAddress;
            nBytes = logisticsChild.nFrameBytes;
            return true;
        };
        hooks.fnStopSim = [&](std::string& strOutput, double& dCpu) {
            logisticsChild.Stop();
            strOutput = logisticsChild.strOutput;
            dCpu = logisticsChild.dCpu;
        };
        hooks.fnCpuSeconds = [] { return CpuSeconds(RUSAGE_SELF); };
        hooks.fnStatusKb = [](const char* pszField) { return ProcStatusKb(pszField); };
        hooks.strPhases = opt.strLogisticsPhases;
        return QsBenchLogisticsRun(hooks, opt.nPoints, opt.nFps, opt.nSeconds);
    }

    // Phase 1: the plain reader of the same stream.
    SPlainResult plain;
    double dPlainSenderCpu = 0.0;
    if (opt.bPlain) {
        SSimChild child;
        if (!child.Start(opt.strSim, vecSimArgs)) {
            std::fprintf(stderr, "bench_stream: the simulated sensor %s did not start\n", opt.strSim.c_str());
            return 1;
        }
        plain = RunPlainReader(child.strAddress, opt.nSeconds);
        child.Stop();
        dPlainSenderCpu = child.dCpu;
        if (!plain.bOk) std::fprintf(stderr, "bench_stream: the plain reader got no data\n");
    }

    // Phase 2: the SDK.
    std::vector<std::string> vecSdkArgs = vecSimArgs;
    if (opt.bSwing) vecSdkArgs.insert(vecSdkArgs.end(), {"--stream-seconds", std::to_string(opt.nSeconds)});
    SSimChild child;
    if (!child.Start(opt.strSim, vecSdkArgs)) {
        std::fprintf(stderr, "bench_stream: the simulated sensor %s did not start\n", opt.strSim.c_str());
        return 1;
    }
    SSdkRun run;
    run.nSkipEvery = opt.nSkipEvery;
    run.nStallMs = opt.nStallMs;
    run.nExpectPoints = opt.nPoints;
    run.bImages = opt.bImages;
    const SSdkResult sdk = RunSdk(opt, child.strAddress, run);
    child.Stop();
    if (opt.bVerbose) std::fprintf(stderr, "%s", child.strOutput.c_str());

    // With images, each frame also brings its colour block (push 10: wire header and tail, type word, colour data).
    const double dColorBytes =
        opt.bImages ? double(QsSimImages::BuildColorBlock(10, 1, 0, s_nImageWidth, s_nImageHeight).size() + 24) : 0.0;
    const double dFrameBytes = double(child.nFrameBytes) + dColorBytes;
    const double dSdkSeconds = run.nProfiles > 1 ? Seconds(run.tFirst, run.tLast) : 0.0;
    const double dRate = dSdkSeconds > 0.0 ? double(run.nProfiles - 1) / dSdkSeconds : 0.0;
    const double dMBps = dRate * dFrameBytes / 1e6;
    const double dPlainMBps = plain.dSeconds > 0.0 ? double(plain.nBytes) / plain.dSeconds / 1e6 : 0.0;
    const double dGB = double(run.nProfiles) * dFrameBytes / 1e9;
    const unsigned long long nServed = child.Counter("served-skipped");
    const unsigned long long nHeld = child.Counter("skipped");
    const unsigned long long nSent = child.Counter("sent");

    // The plain reader's CPU per GB beside the SDK's, so that their ratio is read from one row.
    const double dPlainGB = double(plain.nBytes) / 1e9;
    const double dPlainCpuPerGB = dPlainGB > 0.0 ? plain.dCpu / dPlainGB : 0.0;
    std::printf("%-8s %6s %5s %10s %9s %9s %6s %6s %8s %9s %7s %7s %8s %9s %9s %8s %8s %8s %9s\n", "mode", "points",
                "fps", "profiles/s", "MB/s", "plainMB/s", "ratio", "lost", "held", "rereq", "recov", "drops", "lose-log",
                "cpu s/GB", "plain s/GB", "cpu s/Mp", "snd s/GB", "HWM MB", "RSS+ MB");
    std::printf(
        "%-8s %6u %5u %10.0f %9.1f %9.1f %6.2f %6llu %8llu %9llu %7llu %7llu %8llu %9.2f %9.2f %8.2f %8.2f %8.1f %9.1f\n",
        sdk.bRaw ? "raw" : "laser", opt.nPoints, opt.nFps, dRate, dMBps, dPlainMBps,
        dPlainMBps > 0.0 ? dMBps / dPlainMBps : 0.0, static_cast<unsigned long long>(run.nGapFrames), nHeld, nServed,
        static_cast<unsigned long long>(run.nRecovered),
        static_cast<unsigned long long>(sdk.nPushDrops + sdk.nCacheDrops),
        static_cast<unsigned long long>(run.nLoseLines.load()), dGB > 0.0 ? sdk.dCpu / dGB : 0.0, dPlainCpuPerGB,
        run.nProfiles != 0 ? sdk.dCpu / (double(run.nProfiles) / 1e6) : 0.0, dGB > 0.0 ? child.dCpu / dGB : 0.0,
        double(ProcStatusKb("VmHWM")) / 1024.0, double(sdk.nRssEndKb - sdk.nRssEarlyKb) / 1024.0);
    std::printf(
        "# profiles %llu (points each %s), sensor sent %llu + re-sent %llu; out of order %llu; wrong point count %llu (e.g. %d);"
        " push-queue drops %llu, ordering-cache drops %llu\n",
        static_cast<unsigned long long>(run.nProfiles), run.nWrongCount == 0 ? "as sent" : "NOT as sent", nSent,
        nServed + child.Counter("served-again"), static_cast<unsigned long long>(run.nOutOfOrder),
        static_cast<unsigned long long>(run.nWrongCount), run.nWrongExample, static_cast<unsigned long long>(sdk.nPushDrops),
        static_cast<unsigned long long>(sdk.nCacheDrops));
    std::printf("# receiver cpu %.2f s over %.2f s; sender cpu %.2f s (plain phase %.2f s, plain reader thread %.2f s);"
                " RSS a fifth in %.1f MB, at the end %.1f MB, largest %.1f MB\n",
                sdk.dCpu, dSdkSeconds, child.dCpu, dPlainSenderCpu, plain.dCpu, double(sdk.nRssEarlyKb) / 1024.0,
                double(sdk.nRssEndKb) / 1024.0, double(sdk.nRssMaxKb) / 1024.0);
    if (opt.nSkipEvery != 0 && run.bHaveLast) {
        // Frames N-1, 2N-1, ... up to the last one delivered were held back (later ones belong to no scan).
        const uint64_t nHeldInScan = (run.nLast + 1u) / opt.nSkipEvery;
        std::printf("# held back within the scan (frames 0 to %llu) %llu, recovered %llu (%.2f%%); missing frames given"
                    " up by the full ordering cache %llu, after a failed re-request %llu; the cache held %.1f MB at most,"
                    " the receive paused before %llu blocks while it was more than three quarters full\n",
                    static_cast<unsigned long long>(run.nLast), static_cast<unsigned long long>(nHeldInScan),
                    static_cast<unsigned long long>(run.nRecovered),
                    nHeldInScan != 0 ? 100.0 * double(run.nRecovered) / double(nHeldInScan) : 100.0,
                    static_cast<unsigned long long>(sdk.nCacheSkips), static_cast<unsigned long long>(sdk.nGivenUp),
                    double(sdk.nCachePeakBytes) / 1e6, static_cast<unsigned long long>(sdk.nCachePaces));
    }
    if (opt.nStallMs != 0) {
        std::printf("# consumer stall %u ms: %s, %llu profiles delivered after it\n", opt.nStallMs,
                    run.bStalled ? "done" : "NOT reached", static_cast<unsigned long long>(run.nAfterStall));
    }
    if (opt.bRecord) {
        std::printf("# recording: %llu lines of %llu delivered profiles in LaserData.txt (%.1f MB), on disk %.2f s after the stop\n",
                    sdk.nRecordedLines, static_cast<unsigned long long>(run.nProfiles), sdk.dRecordMB,
                    sdk.dRecordWriteSeconds);
    }
    if (opt.bLaserFile) {
        std::printf("# laser file: %llu lines of %llu delivered profiles written by the consumer (%.1f MB)\n",
                    static_cast<unsigned long long>(run.nFileLines), static_cast<unsigned long long>(run.nProfiles),
                    sdk.dLaserFileMB);
    }
    if (sdk.bRaw) std::printf("# raw capture (QsDx_StartCapture): profiles counted by frame, no points converted\n");
    if (opt.bImages) {
        std::printf("# images %ux%u pair + %ux%u colour, output format %d: %llu of %llu lines with all three; %.1f MB of images per line "
                    "as delivered; receiver cpu %.2f ms per frame; frame %.1f MB on the wire\n",
                    s_nImageWidth, s_nImageHeight, s_nImageWidth, s_nImageHeight, opt.nImageFormat,
                    static_cast<unsigned long long>(run.nWithImages), static_cast<unsigned long long>(run.nProfiles),
                    run.nWithImages != 0 ? double(run.nImageBytes) / double(run.nWithImages) / 1e6 : 0.0,
                    run.nProfiles != 0 ? sdk.dCpu * 1000.0 / double(run.nProfiles) : 0.0, dFrameBytes / 1e6);
    }
    if (child.Counter("starts") == 0) {
        std::printf("# the SDK never started the sensor's stream (no message 5 reached it)\n");
    }
    if (!sdk.bOk) {
        std::fprintf(stderr, "bench_stream: %s\n", sdk.strError.c_str());
        return 1;
    }
    return 0;
}
