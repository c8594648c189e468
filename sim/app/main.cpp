// qsdx-sim: a simulated laser line sensor on a loopback address, for demos and
// benchmarks. It serves the command channel until it is interrupted.
#include <arpa/inet.h>
#include <csignal>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>

#include "sim/QsSimDeviceProfile.h"
#include "sim/QsSimDiscovery.h"
#include "sim/QsSimEmulation.h"
#include "sim/QsSimHeapScene.h"
#include "sim/QsSimEthConfig.h"
#include "sim/QsSimLaserScene.h"
#include "sim/QsSimMaintenance.h"
#include "sim/QsSimProfiles.h"
#include "sim/QsSimSensor.h"
#include "sim/QsSimLogistics.h"
#include "sim/QsSimStreamSource.h"

namespace {

// Set by the signal handler and polled by the wait loop of main. volatile sig_atomic_t is the type
// that the language lets a handler write while the main flow reads it; nothing sets it back to 0,
// so one signal is enough to end the run.
volatile std::sig_atomic_t s_bQuit = 0;

// Does no more than set the flag, because printing, locking or stopping threads is not allowed
// inside a signal handler. The whole shutdown runs in main once the wait loop has seen the flag.
void OnSignal(int)
{
    s_bQuit = 1;
}

void PrintUsage(const char* pszName)
{
    std::printf("usage: %s [--ip ADDRESS] [--port PORT] [--profile NAME] [--list-profiles] [--no-log]\n"
                "          [--moving-object] [--fps RATE] [--swing]\n"
                "          [--stream-points N] [--stream-fps RATE] [--skip-every N] [--stream-seconds S]\n"
                "          [--trigger-line FILE] [--stamp-index]\n"
                "          [--stream-images WxH] [--colour-camera WxH] [--heaps K,W,H,G | --heaps grains:N,K,H,G]\n"
                "          [--logistics] [--logistics-segmentation] [--side-capture]\n"
                "  --ip ADDRESS     IPv4 address to listen on (default 127.0.0.2; keep it on loopback)\n"
                "  --port PORT      TCP command port (default 6679; 0 picks a free one)\n"
                "  --profile NAME   set the sensor up as the named profile (default laser)\n"
                "  --list-profiles  print the profiles and exit\n"
                "  --discovery-port PORT  UDP port of the device query (default 6789; laser profile)\n"
                "  --no-log         keep no request log (long runs)\n"
                "  --moving-object  while the stream runs, push frames of a box sliding over a floor\n"
                "                   (the laser profile's default scene; kept for older command lines)\n"
                "  --fps RATE       frames per second of the moving object (default 200)\n"
                "  --swing          a swing motor enabled in scan mode 1 (laser profile)\n"
                "  --stream-points N  throughput source: frames of N points built once, sent from stream\n"
                "                   start to stop (laser profile; prints its counts when it stops)\n"
                "  --stream-fps RATE  frames per second of that source (default 0: as fast as the link takes)\n"
                "  --trigger-line FILE  share a trigger line with the other sensors of a set: the one on its\n"
                "                   own trigger counts its frames into FILE, those on the external trigger\n"
                "                   send only the frames it has counted\n"
                "  --stamp-index    every point's x is the frame index modulo 65536\n"
                "  --skip-every N   hold back every Nth frame until the host re-requests it (209)\n"
                "  --stream-seconds S  end the stream after S seconds; with --swing, then report the\n"
                "                   end of the sweep until the host stops\n"
                "  --stream-images WxH  every frame of that source also carries a left and a right\n"
                "                   sensor image of W x H pixels\n"
                "  --heaps K,W,H,G  heaps of K frames over W points (0: a quarter of the line), H mm above\n"
                "                   the floor (400), gaps of G frames, on the moving object or the stream\n"
                "                   source; grains:N,K,H,G: N grains side by side instead\n"
                "  --colour-camera WxH  a colour camera of W x H pixels, switched on, capture mode 2;\n"
                "                   with the colour image with the 3D data switched on (0x1000F8), the\n"
                "                   source sends one colour image before each laser frame; with\n"
                "                   --logistics, a colour frame before each parcel's closing line, with\n"
                "                   the parcel's two code markers where the colour calibration puts it\n"
                "  --side-capture   with --colour-camera: the camera captures from the side (0x40030C,\n"
                "                   feature flag 2): the host takes its frames as lines of their own\n"
                "  --allow-non-loopback  accept an address outside 127.0.0.0/8 (only inside a test\n"
                "                   network namespace: the simulator must not be reachable from outside)\n",
                pszName);
}

} // namespace

// Reads the options, sets the sensor up for the profile, starts the command channel and then the
// device query, waits for a signal, and stops everything in turn. The set-up comes before
// sim.Start so that the first host already finds the complete sensor. The exit code is 2 for a
// command line that cannot be used, 1 when a socket cannot be opened and 0 after a normal end.
int main(int argc, char** argv)
{
    std::string strAddress = "127.0.0.2";
    // Kept as wide as the result of strtoul, so that a number above 65535 can still be recognised
    // and refused before it is narrowed for Start.
    unsigned long nPort = CQsSimSensor::s_nCommandPort;
    unsigned int nDiscoveryPort = 6789;
    bool bLog = true;
    bool bAllowNonLoopback = false;
    std::string strProfile = "laser";
    bool bMovingObject = false;
    bool bSwing = false;
    bool bSideCapture = false;
    SQsSimLaserSceneParam sceneParam;
    bool bStream = false;
    SQsSimStreamParam streamParam;
    bool bLogistics = false;
    SQsSimLogisticsParam logisticsParam;
    // Declared ahead of sim and therefore destroyed after it. It takes part only when the laser
    // profile runs with --logistics.
    CQsSimLogistics logistics;
    // A width of 0 stands for no colour camera. fnSize never stores a zero side, so the later
    // tests need to look at the width alone.
    uint32_t nColorWidth = 0;
    uint32_t nColorHeight = 0;
    // A size "WxH", each side 1 to 65535.
    auto fnSize = [&](int& i, uint32_t& nWidth, uint32_t& nHeight) {
        // Takes the argument after the option, so the caller must have checked i + 1 < argc;
        // afterwards argv[i - 1] is the option's name for the message. For "640x480" the first
        // strtoul stops at the 'x' and the second reads 480 up to the end of the string. "640",
        // "640x" and "640x480p" are all refused.
        const char* pszValue = argv[++i];
        char* pszEnd = nullptr;
        const unsigned long nW = std::strtoul(pszValue, &pszEnd, 10);
        unsigned long nH = 0;
        bool bOk = pszEnd != pszValue && *pszEnd == 'x';
        if (bOk) {
            const char* pszH = pszEnd + 1;
            nH = std::strtoul(pszH, &pszEnd, 10);
            bOk = pszEnd != pszH && *pszEnd == '\0';
        }
        // The upper bound also catches numbers too long for strtoul, which come back as ULONG_MAX,
        // and it lets callers narrow both sides to 16 bits without loss. The outputs are written
        // only after this test, so a refused size leaves them as they were.
        if (!bOk || nW == 0 || nH == 0 || nW > 65535 || nH > 65535) {
            std::fprintf(stderr, "qsdx-sim: bad size '%s' for %s\n", pszValue, argv[i - 1]);
            return false;
        }
        nWidth = static_cast<uint32_t>(nW);
        nHeight = static_cast<uint32_t>(nH);
        return true;
    };
    // Unsigned option values of the throughput source, bounded.
    auto fnNumber = [&](int& i, unsigned long nMax, unsigned long& nValue) {
        // Like fnSize, it moves i on to the value, so i + 1 < argc must hold before the call. An
        // empty value, trailing characters ("20ms") and a number above nMax are refused. Zero
        // passes, and callers that cannot use it test for it themselves. nValue is written even
        // when the result is false, which is why callers hand in a local and copy it after
        // success.
        char* pszEnd = nullptr;
        const char* pszValue = argv[++i];
        nValue = std::strtoul(pszValue, &pszEnd, 10);
        if (pszEnd == pszValue || *pszEnd != '\0' || nValue > nMax) {
            std::fprintf(stderr, "qsdx-sim: bad value '%s' for %s\n", pszValue, argv[i - 1]);
            return false;
        }
        return true;
    };
    // Options are applied from left to right, so a repeated one overrides its earlier value. An
    // option that needs a value but stands last fails its i + 1 < argc test and falls through to
    // the unknown-option branch. Settings that depend on two options are worked out after the
    // loop, because their order on the command line is free.
    for (int i = 1; i < argc; ++i) {
        const char* pszArg = argv[i];
        if (std::strcmp(pszArg, "--ip") == 0 && i + 1 < argc) {
            strAddress = argv[++i];
        } else if (std::strcmp(pszArg, "--port") == 0 && i + 1 < argc) {
            char* pszEnd = nullptr;
            nPort = std::strtoul(argv[++i], &pszEnd, 10);
            // Zero is let through on purpose: it asks for a free port, and the number really in
            // use is printed later from sim.GetPort().
            if (pszEnd == nullptr || *pszEnd != '\0' || nPort > 65535) {
                std::fprintf(stderr, "qsdx-sim: bad port '%s'\n", argv[i]);
                return 2;
            }
        } else if (std::strcmp(pszArg, "--discovery-port") == 0 && i + 1 < argc) {
            unsigned long nValue = 0;
            if (!fnNumber(i, 65535, nValue)) return 2;
            nDiscoveryPort = static_cast<unsigned int>(nValue);
        } else if (std::strcmp(pszArg, "--profile") == 0 && i + 1 < argc) {
            strProfile = argv[++i];
        } else if (std::strcmp(pszArg, "--list-profiles") == 0) {
            // Ends the program on the spot, so options further to the right are not even looked at
            // and no socket is opened.
            for (const auto& profile : QsSimProfiles::All()) {
                std::printf("%-12s %s\n", profile.pszName, profile.pszDescription);
            }
            return 0;
        } else if (std::strcmp(pszArg, "--allow-non-loopback") == 0) {
            bAllowNonLoopback = true;
        } else if (std::strcmp(pszArg, "--moving-object") == 0) {
            bMovingObject = true; // the laser profile's scene, streamed anyway
        } else if (std::strcmp(pszArg, "--swing") == 0) {
            bSwing = true;
        } else if (std::strcmp(pszArg, "--fps") == 0 && i + 1 < argc) {
            char* pszEnd = nullptr;
            const unsigned long nFps = std::strtoul(argv[++i], &pszEnd, 10);
            // Zero is refused here, unlike with --stream-fps, where 0 stands for as fast as the
            // link takes.
            if (pszEnd == nullptr || *pszEnd != '\0' || nFps == 0 || nFps > 10000) {
                std::fprintf(stderr, "qsdx-sim: bad frame rate '%s'\n", argv[i]);
                return 2;
            }
            sceneParam.nFrameRate = static_cast<uint32_t>(nFps);
        } else if (std::strcmp(pszArg, "--stream-points") == 0 && i + 1 < argc) {
            unsigned long nValue = 0;
            // fnNumber bounds the value only from above, so a frame of zero points has to be
            // turned away here. The limit of 65535 is what fits the 16-bit nPoints.
            if (!fnNumber(i, 65535, nValue) || nValue == 0) return 2;
            streamParam.nPoints = static_cast<uint16_t>(nValue);
            // The point count is also what switches the throughput source on. The other --stream
            // options only fill streamParam and start nothing by themselves.
            bStream = true;
        } else if (std::strcmp(pszArg, "--stream-fps") == 0 && i + 1 < argc) {
            unsigned long nValue = 0;
            if (!fnNumber(i, 1000000, nValue)) return 2;
            streamParam.nFrameRate = static_cast<uint32_t>(nValue);
        } else if (std::strcmp(pszArg, "--trigger-line") == 0 && i + 1 < argc) {
            streamParam.strTriggerLine = argv[++i];
        } else if (std::strcmp(pszArg, "--stamp-index") == 0) {
            streamParam.bStampIndex = true;
        } else if (std::strcmp(pszArg, "--skip-every") == 0 && i + 1 < argc) {
            unsigned long nValue = 0;
            // With N = 1 every frame would be held back and the host would receive none unasked,
            // so 1 is refused.
            if (!fnNumber(i, 0xFFFFFFFFul, nValue) || nValue == 1) return 2;
            streamParam.nSkipEvery = static_cast<uint32_t>(nValue);
        } else if (std::strcmp(pszArg, "--stream-seconds") == 0 && i + 1 < argc) {
            unsigned long nValue = 0;
            // The limit of 86400 seconds is one day.
            if (!fnNumber(i, 86400, nValue)) return 2;
            streamParam.nSeconds = static_cast<uint32_t>(nValue);
        } else if (std::strcmp(pszArg, "--stream-images") == 0 && i + 1 < argc) {
            // fnSize works on 32-bit values, hence the two temporaries. Each side is at most 65535
            // by then, so the casts to 16 bits lose nothing.
            uint32_t nW = 0;
            uint32_t nH = 0;
            if (!fnSize(i, nW, nH)) return 2;
            streamParam.nImageWidth = static_cast<uint16_t>(nW);
            streamParam.nImageHeight = static_cast<uint16_t>(nH);
        } else if (std::strcmp(pszArg, "--heaps") == 0 && i + 1 < argc) {
            // Heaps (or grains) for the moving object and the throughput source alike.
            if (!QsSimHeapScene::Parse(argv[++i], streamParam.heaps)) {
                std::fprintf(stderr, "qsdx-sim: bad heaps '%s'\n", argv[i]);
                return 2;
            }
            // Both sources get the same heaps because it is not yet known which one will run:
            // --stream-points may still follow on the command line.
            sceneParam.heaps = streamParam.heaps;
        } else if (std::strcmp(pszArg, "--colour-camera") == 0 && i + 1 < argc) {
            if (!fnSize(i, nColorWidth, nColorHeight)) return 2;
        } else if (std::strcmp(pszArg, "--logistics") == 0) {
            bLogistics = true; // with --stream-points and --stream-fps: the belt's points and line rate
        } else if (std::strcmp(pszArg, "--logistics-segmentation") == 0) {
            // Segmentation implies the belt, so --logistics need not be given as well.
            bLogistics = true;
            logisticsParam.bSegmentation = true;
        } else if (std::strcmp(pszArg, "--side-capture") == 0) {
            bSideCapture = true;
        } else if (std::strcmp(pszArg, "--no-log") == 0) {
            bLog = false;
        } else if (std::strcmp(pszArg, "--help") == 0 || std::strcmp(pszArg, "-h") == 0) {
            PrintUsage(argv[0]);
            return 0;
        } else {
            std::fprintf(stderr, "qsdx-sim: unknown option '%s'\n", pszArg);
            PrintUsage(argv[0]);
            return 2;
        }
    }

    if (!bAllowNonLoopback && strAddress.rfind("127.", 0) != 0) {
        std::fprintf(stderr, "qsdx-sim: %s is not a loopback address (see --allow-non-loopback)\n", strAddress.c_str());
        return 2;
    }

    // The profile, scene, stream, maintenance and emulation objects are declared after the sensor
    // and so are destroyed before it. The explicit stops at the end of main therefore have to come
    // first, while all of them still exist.
    CQsSimSensor sim;
    sim.EnableRequestLog(bLog);
    // Both outlive the serving below; the scene's push thread ends before the sensor stops.
    CQsSimDeviceProfile profile;
    CQsSimLaserScene scene;
    CQsSimStreamSource stream;
    SQsSimDeviceIdentity identity;
    CQsSimMaintenance maintenance;
    CQsSimEmulation emulation;
    if (strProfile == "laser") {
        SQsSimDeviceProfileParam param;
        param.bSwingScanMode1 = bSwing;
        // --side-capture is passed on only inside this block, so without a colour camera it has no
        // effect.
        if (nColorWidth != 0) {
            param.bColorCamera = true;
            param.nCaptureMode = 2; // colour images join the laser frames
            param.bSideCapture = bSideCapture;
        }
        profile.Install(sim, param);
        if (nColorWidth != 0) {
            // Written after profile.Install, so that the size from the command line has the last
            // word over what the profile puts there.
            sim.Registers().WriteU32(0x740000, nColorWidth);
            sim.Registers().WriteU32(0x740004, nColorHeight);
        }
        // Programs, file system, debug answers and eMMC logs.
        maintenance.Install(sim);
        // With a swing motor, each sweep of the moving object ends at its end angle after two seconds of frames.
        if (bSwing) sceneParam.nEndAngleFrame = 2 * sceneParam.nFrameRate;
        if (bLogistics) {
            // The belt takes the place of the scene and the throughput source: a parcel every 100 lines.
            logisticsParam.nLineRate = streamParam.nFrameRate;
            logisticsParam.nPoints = streamParam.nPoints;
            logisticsParam.nParcels = 0;
            logisticsParam.nParcelLines = 80;
            logisticsParam.nGapLines = 20;
            // Both sizes stay 0 when no camera was asked for, and the code module below is then 0
            // too.
            logisticsParam.nColorWidth = static_cast<uint16_t>(nColorWidth);
            logisticsParam.nColorHeight = static_cast<uint16_t>(nColorHeight);
            logisticsParam.nCodeModule = nColorWidth != 0 ? 2 : 0;
            logistics.Install(sim, logisticsParam);
            // A sensor height that fits the belt's lines, as the throughput source sets it, and the
            // scene's reprojection: the belt's lines are measured as the scene's are.
            sim.Registers().DefineU32(0x71000C, CQsSimStreamSource::SensorRowsFor(logisticsParam.nPoints));
            CQsSimLaserScene::DefineReprojection(sim.Registers());
            // --stream-points may have set this flag only to size the belt's lines. Clearing it
            // keeps the throughput source from being installed below, and makes the start messages
            // and the closing statistics report the belt instead.
            bStream = false;
        } else {
            // The laser profile streams its scene whenever the host starts the stream.
            scene.Install(sim, sceneParam);
        }
        // Emulation (replay of a saved line), and a single shot that is the scene's next line.
        emulation.Install(sim, sceneParam);
        // The throughput source takes stream start, stop and 209 over from the scene and the profile.
        streamParam.bSweepEnd = bSwing;
        // Must stay the last install of this branch: it replaces handlers that the scene and the
        // profile have registered, and in the opposite order they would replace its own.
        if (bStream) stream.Install(sim, streamParam);
    } else if (bMovingObject || bSwing || bStream) {
        std::fprintf(stderr, "qsdx-sim: --moving-object, --swing and --stream-points need the laser profile\n");
        return 2;
    } else if (!QsSimProfiles::Apply(sim, strProfile.c_str())) {
        std::fprintf(stderr, "qsdx-sim: unknown profile '%s' (see --list-profiles)\n", strProfile.c_str());
        return 2;
    }
    // The sensor profiles are found and opened by their address: the device information
    // and the device query answer with it.
    const bool bFindable = strProfile == "laser" || strProfile == "calibrated";
    if (bFindable) {
        // inet_pton returns 1 only for a complete dotted address, so text such as "127.abc", which
        // passes the prefix test above, ends here. On success it fills byIP in network order,
        // first number first.
        if (inet_pton(AF_INET, strAddress.c_str(), identity.byIP) != 1) {
            std::fprintf(stderr, "qsdx-sim: bad address '%s'\n", strAddress.c_str());
            return 2;
        }
        // Each simulated sensor is its own device: its MAC and ID follow its address.
        for (int i = 0; i < 4; ++i)
            identity.byMAC[2 + i] = identity.byIP[i];
        char szID[16];
        std::snprintf(szID, sizeof(szID), "S%03u%04u", unsigned(identity.byIP[2]), unsigned(identity.byIP[3]));
        std::memcpy(identity.byDeviceID, szID, sizeof(identity.byDeviceID));
        identity.strName = "Quarsel Sim";
        // Reports the sensor height that fits the number of points per line, so that the device
        // information agrees with the frames. Without a stream or a belt the identity's default
        // height stays.
        if (bStream || bLogistics) identity.nImageHeight = CQsSimStreamSource::SensorRowsFor(streamParam.nPoints);
        CQsSimDiscovery::InstallDeviceInfo(sim, identity);
    }
    // From here on a host can connect, so whatever answers its first commands has to be installed
    // above this line.
    if (!sim.Start(strAddress.c_str(), static_cast<unsigned int>(nPort))) {
        std::fprintf(stderr, "qsdx-sim: cannot listen on %s:%lu: %s\n", strAddress.c_str(), nPort,
                     std::strerror(sim.GetStartErrno()));
        return 1;
    }
    // The device query over UDP: a directed query to the sensor's own address, and
    // (bound to every address, only inside a test network namespace) the broadcast search.
    CQsSimDiscovery discovery;
    if (bFindable) {
        discovery.SetIdentity(identity);
        const char* pszBind = bAllowNonLoopback ? "0.0.0.0" : strAddress.c_str();
        // The command channel is already being served at this point, which is why a failure has to
        // stop the sensor before returning.
        if (!discovery.Start(pszBind, nDiscoveryPort)) {
            std::fprintf(stderr, "qsdx-sim: cannot answer device queries on %s:%u: %s\n", pszBind, nDiscoveryPort,
                         std::strerror(errno));
            sim.Stop();
            return 1;
        }
    }
    // Its network settings can be changed over the command channel and by datagram; after an
    // address change it listens on the new address (kept on loopback unless allowed otherwise).
    CQsSimEthConfig ethConfig;
    if (bFindable) {
        SQsSimNetSettings net;
        std::memcpy(net.byIP, identity.byIP, sizeof(net.byIP));
        std::memcpy(net.byMAC, identity.byMAC, sizeof(net.byMAC));
        // Asked for permission before a move to a new address; false refuses it. Only the first
        // byte counts: a new address starting with 127 is accepted, one starting with 10 is
        // refused unless --allow-non-loopback was given. The flag is captured by value, so the
        // callback does not depend on a local of main.
        ethConfig.SetMoveCard([bAllowNonLoopback](const unsigned char*, const unsigned char* pNew, const unsigned char*) {
            if (bAllowNonLoopback || pNew[0] == 127) return true;
            std::fprintf(stderr, "qsdx-sim: not moving to %u.%u.%u.%u, outside loopback\n", pNew[0], pNew[1], pNew[2],
                         pNew[3]);
            return false;
        });
        ethConfig.Install(&sim, &discovery, net);
    }
    // Until this point an interrupt simply ends the process; from here on it leads to the orderly
    // stop and the closing counts.
    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);
    // What the host gets once it starts the stream, said where a user looks first.
    if (bStream) {
        // These hints go to stderr, which leaves stdout to the lines with the port, frame size and
        // counts. The temporary string built for the rate lives until the end of the call, so its
        // c_str() stays valid for fprintf.
        std::fprintf(stderr, "qsdx-sim: streams frames of %u points at %s while the host's stream runs\n",
                     unsigned(streamParam.nPoints),
                     streamParam.nFrameRate == 0 ? "the link's full rate" :
                                                   (std::to_string(streamParam.nFrameRate) + " frames/s").c_str());
    } else if (bLogistics) {
        std::fprintf(stderr, "qsdx-sim: runs a belt of parcels (lines of %u points) while the host's stream runs\n",
                     unsigned(logisticsParam.nPoints));
    } else if (strProfile == "laser") {
        std::fprintf(stderr, "qsdx-sim: streams a box sliding over a floor at %u frames/s while the host's stream runs\n",
                     unsigned(sceneParam.nFrameRate));
    } else {
        std::fprintf(stderr, "qsdx-sim: profile %s streams no frames (the laser profile streams a scene)\n",
                     strProfile.c_str());
    }
    // Address and port are read back from the sensor instead of the options, since with --port 0
    // only the sensor knows the number it got.
    std::printf("qsdx-sim: profile %s%s, listening on %s:%u\n", strProfile.c_str(),
                bStream ? " with a stream source" : strProfile == "laser" ? " with a moving object" : "",
                sim.GetAddress().c_str(), sim.GetPort());
    if (bStream) std::printf("qsdx-sim: stream frame %u bytes\n", stream.GetWireFrameSize());
    if (bLogistics) std::printf("qsdx-sim: stream frame %u bytes\n", CQsSimLogistics::WireLineSize(logisticsParam));
    // stdout is fully buffered when it goes to a pipe or a file. Without the flush, a script that
    // waits for the listening line would not see it while the simulator runs.
    std::fflush(stdout);
    // The serving happens outside this loop, which only looks at the flag ten times a second. A
    // signal is therefore noticed after about 0.1 seconds at the latest.
    while (s_bQuit == 0)
        ::usleep(100 * 1000);
    // Those who push or answer on their own stop first, the sensor they work on last. The calls
    // are made whatever was installed, so each of these stops has to accept an object that was
    // never started.
    discovery.Stop();
    stream.StopStream();
    scene.StopStream();
    logistics.StopBelt();
    // Read after StopBelt, when the belt no longer adds to its counts.
    if (bLogistics) {
        std::printf("qsdx-sim: stream sent %llu parcels %llu starts %llu\n",
                    static_cast<unsigned long long>(logistics.GetLinesSent()),
                    static_cast<unsigned long long>(logistics.GetParcelsClosed()),
                    static_cast<unsigned long long>(logistics.GetStarts()));
    }
    sim.Stop();
    if (bStream) {
        // Taken after sim.Stop(), when a host can no longer ask for frames again over the command
        // channel and so change the refetch and served counts.
        const SQsSimStreamStats stats = stream.GetStats();
        std::printf("qsdx-sim: stream sent %llu skipped %llu refetches %llu served-skipped %llu served-again %llu "
                    "unknown %llu bytes %llu starts %llu line-lost %llu\n",
                    static_cast<unsigned long long>(stats.nSent), static_cast<unsigned long long>(stats.nSkipped),
                    static_cast<unsigned long long>(stats.nRefetches),
                    static_cast<unsigned long long>(stats.nServedSkipped),
                    static_cast<unsigned long long>(stats.nServedAgain),
                    static_cast<unsigned long long>(stats.nUnknown), static_cast<unsigned long long>(stats.nBytes),
                    static_cast<unsigned long long>(stats.nStarts), static_cast<unsigned long long>(stats.nLineLost));
    }
    std::printf("qsdx-sim: stopped after %zu logged frames\n", sim.GetRequestCount());
    return 0;
}
