// The image path of a laser sensor: frames that carry a left and right sensor image and
// the colour camera's image, from the simulated sensor over loopback through the device's
// receive path, the process worker's decoding and colour processing and the raw capture's
// conversion into the output format, up to the caller's capture callback.
//
// The simulated sensor runs in this process and pushes, for each frame, one colour image
// (push 10, joined to the next laser frame in capture mode 2) and one laser result buffer
// with both sensor images. At most a few frames are in flight, so the rate measured is
// the rate the host keeps up with. The callback runs on the device's process worker: its
// thread CPU time is the host's image work per frame; the whole process's CPU time adds
// the receive thread, the command channel and the simulated sensor's sending.
//
//   bench_image_path [--frames N] [--width W] [--height H] [--format F] [--colour-left] [--bits B]
//
// --format is the output image format (1 RGB24, 2 BGR24, 7 GRAY8); --colour-left makes the
// left and right sensors colour mosaics (converted to BGR and white balanced / colour
// corrected on the host); --bits 16 sends 16-bit sensor images.
#include <sys/resource.h>
#include <time.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "core/QsSDKAppHelper.h"
#include "sim/QsSimDeviceProfile.h"
#include "sim/QsSimImages.h"
#include "sim/QsSimSensor.h"
#include "tests/common/QsSimDeviceRecord.h"

#include "QsDxSDK.h"
#include "QsLogUtils.h"

namespace {

struct SOptions
{
    unsigned int nFrames = 300;
    uint16_t nWidth = 1280;
    uint16_t nHeight = 1024;
    int nFormat = QSDX_IMAGE_BGR24;
    bool bColorLeft = false;
    uint32_t nBits = 8;
};

std::atomic<unsigned int> s_nDelivered{0};
std::atomic<unsigned int> s_nWithColour{0};
std::atomic<int64_t> s_nFirstCpuNs{0};
std::atomic<int64_t> s_nLastCpuNs{0};

int64_t ThreadCpuNs()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return int64_t(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

double ProcessCpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

void OnCapture(SQsDxImageData* pLeft, SQsDxImageData* pRight, SQsDxImageData* pColor, const SQsOutputFrameProps*,
               void*)
{
    // The first delivery starts the clock of the worker's CPU time (its own work not counted).
    const int64_t nNow = ThreadCpuNs();
    if (s_nDelivered.load() == 0) s_nFirstCpuNs = nNow;
    s_nLastCpuNs = nNow;
    if (pLeft != nullptr && pRight != nullptr && pColor != nullptr) ++s_nWithColour;
    ++s_nDelivered;
}

bool Parse(int argc, char** argv, SOptions& opt)
{
    for (int i = 1; i < argc; ++i) {
        const std::string strArg = argv[i];
        auto next = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
        const char* pszValue = nullptr;
        if (strArg == "--colour-left") {
            opt.bColorLeft = true;
        } else if ((strArg == "--frames" || strArg == "--width" || strArg == "--height" || strArg == "--format" ||
                    strArg == "--bits") &&
                   (pszValue = next()) != nullptr) {
            const unsigned long nValue = std::strtoul(pszValue, nullptr, 10);
            if (strArg == "--frames") opt.nFrames = static_cast<unsigned int>(nValue);
            if (strArg == "--width") opt.nWidth = static_cast<uint16_t>(nValue);
            if (strArg == "--height") opt.nHeight = static_cast<uint16_t>(nValue);
            if (strArg == "--format") opt.nFormat = static_cast<int>(nValue);
            if (strArg == "--bits") opt.nBits = static_cast<uint32_t>(nValue);
        } else {
            std::fprintf(stderr, "unknown or incomplete option %s\n", strArg.c_str());
            return false;
        }
    }
    return opt.nFrames > 1 && opt.nWidth > 0 && opt.nHeight > 0;
}

} // namespace

int main(int argc, char** argv)
{
    SOptions opt;
    if (!Parse(argc, argv, opt)) return 2;

    CQsSimSensor sim;
    CQsSimDeviceProfile profile;
    SQsSimDeviceProfileParam param;
    param.bColorCamera = true;
    param.nCaptureMode = 2;
    profile.Install(sim, param);
    sim.Registers().WriteU32(0x740000, opt.nWidth);
    sim.Registers().WriteU32(0x740004, opt.nHeight);
    if (opt.bColorLeft) sim.Registers().DefineU32(0x400218, 1);
    sim.EnableRequestLog(false);
    if (!sim.StartOnLoopback()) {
        std::fprintf(stderr, "the simulated sensor cannot listen\n");
        return 1;
    }

    const int arrInit[1] = {0};
    QsDx_Init(arrInit);
    QsLogUtils::SetLogParam(0, 0); // the run's own lines only
    QsDx_SetOutputImageFormat(static_cast<EQsDxImageType>(opt.nFormat));
    SQsDxEyeDeviceInfoEx info = QsSimDeviceRecord(sim.GetAddress(), "bench-image-key");
    info.nImageWidth = opt.nWidth;
    info.nImageHeight = opt.nHeight;
    SQsDxOpenDeviceParam open;
    int nErr = 0;
    void* hDevice = QsDx_OpenDevice(reinterpret_cast<const SQsDxBivaneInfo*>(&info), &open, &nErr);
    if (hDevice == nullptr) {
        std::fprintf(stderr, "open failed: %d\n", nErr);
        return 1;
    }
    if (opt.nBits == 16) {
        // The sensor sends 16 bits per pixel; the host keeps the byte from bit 4 on.
        IQsOrdaneDevice* pDevice = nullptr;
        if (QsSDKAppHelper::ConvertDetectDevice<IQsOrdaneDevice>(hDevice, &pDevice) && pDevice != nullptr) {
            pDevice->SetImageBitDepth(16);
            pDevice->SetImageConvertAlignPos(4);
        }
        QsSafeRelease(&pDevice);
    }
    int nRet = QsDx_StartCapture(hDevice, OnCapture, nullptr);
    if (nRet != 0) {
        std::fprintf(stderr, "capture start failed: %d\n", nRet);
        return 1;
    }

    SQsSimImageParam image;
    image.nWidth = opt.nWidth;
    image.nHeight = opt.nHeight;
    image.nBitDepth = opt.nBits;
    image.nPoints = 0;
    // Frames are built once; the device does not look at the pattern.
    const std::vector<unsigned char> vecFrame = QsSimImages::BuildImageFrame(1, 1000, image);
    std::vector<unsigned char> vecColor = QsSimImages::BuildColorBlock(10, 1, 100, opt.nWidth, opt.nHeight);
    constexpr size_t s_nColorFrameAt = 4 + 128; // the type word, then the trailer 128 bytes into the colour data
    constexpr unsigned int s_nInFlight = 4;

    const double dCpuStart = ProcessCpuSeconds();
    const auto tStart = std::chrono::steady_clock::now();
    for (unsigned int n = 0; n < opt.nFrames; ++n) {
        while (n >= s_nDelivered.load() + s_nInFlight) std::this_thread::sleep_for(std::chrono::microseconds(50));
        const uint32_t nColorFrame = n + 1; // consecutive, as a camera counts them
        std::memcpy(vecColor.data() + s_nColorFrameAt, &nColorFrame, 4);
        sim.PushTyped(10, vecColor.data() + 4, static_cast<uint32_t>(vecColor.size() - 4));
        sim.PushLaserFrame(vecFrame.data(), static_cast<uint32_t>(vecFrame.size()));
    }
    const auto tLimit = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (s_nDelivered.load() < opt.nFrames && std::chrono::steady_clock::now() < tLimit) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    const double dSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - tStart).count();
    const double dCpu = ProcessCpuSeconds() - dCpuStart;
    QsDx_StopCapture(hDevice);
    QsDx_CloseDevice(hDevice);
    QsDx_Destroy();
    sim.Stop();

    const unsigned int nDelivered = s_nDelivered.load();
    const double dWorkerMs =
        nDelivered > 1 ? double(s_nLastCpuNs.load() - s_nFirstCpuNs.load()) / 1e6 / double(nDelivered - 1) : 0.0;
    std::printf("image-path  size      format  sensor  bits  frames  delivered  with-colour  fps     "
                "worker-cpu-ms/frame  process-cpu-ms/frame\n");
    std::printf("            %4ux%-4u  %6d  %-6s  %4u  %6u  %9u  %11u  %6.1f  %19.2f  %20.2f\n", opt.nWidth,
                opt.nHeight, opt.nFormat, opt.bColorLeft ? "colour" : "mono", opt.nBits, opt.nFrames, nDelivered,
                s_nWithColour.load(), double(nDelivered) / dSeconds, dWorkerMs,
                nDelivered > 0 ? dCpu * 1000.0 / double(nDelivered) : 0.0);
    return nDelivered == opt.nFrames ? 0 : 1;
}
