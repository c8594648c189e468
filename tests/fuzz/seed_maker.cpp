// Writes seed inputs for the fuzz targets with the project's own encoders
// (the simulated sensor's datagrams and bodies, the command-frame writer):
//   fuzz_seed_maker <corpus-root>
#include <cstdio>
#include <string>
#include <vector>

#include "QsKernel.h"
#include "link/QsXilinxEyeInnerUtils.h"
#include "link/frame/QsLaserFramePayload.h"
#include "frame/FrameTestUtil.h"
#include "sim/QsSimDiscovery.h"

namespace {

// Stores one seed under the corpus root, creating its folder first; if that fails, the file is not
// tried. Both helpers return 0 on success, which becomes true here for main to collect.
bool Write(const std::string& strPath, const std::vector<unsigned char>& vecBytes)
{
    return QsFilesUtils::CreateDir(QsFilesUtils::GetPurePath(strPath.c_str()).c_str()) == 0 &&
           QsFilesUtils::WriteFile(strPath.c_str(), vecBytes.data(), vecBytes.size()) == 0;
}

// Packs one command into a frame of exactly the length the encoder reports, so callers can join
// frames or store them as they are.
std::vector<unsigned char> Frame(uint32_t nOpera, uint32_t nCommand, uint32_t nSequence,
                                 const std::vector<unsigned char>& vecPayload)
{
    SQsEthernetProtocolData data;
    data.nOperaType = nOpera;
    data.nCommand = nCommand;
    data.nSequence = nSequence;
    // An empty payload goes in as null with length 0.
    data.pPayload = vecPayload.empty() ? nullptr : vecPayload.data();
    data.nPayloadLen = static_cast<uint32_t>(vecPayload.size());
    unsigned int nLength = 0;
    // The first call has no buffer and only asks for the length; the second writes the frame into
    // a vector of that size.
    QsXilinxEyeInnerUtils::PackageCommand(data, nullptr, &nLength);
    std::vector<unsigned char> vecFrame(nLength);
    QsXilinxEyeInnerUtils::PackageCommand(data, vecFrame.data(), &nLength);
    return vecFrame;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <corpus-root>\n", argv[0]);
        return 2;
    }
    const std::string strRoot = argv[1];
    // &= evaluates its right side even after a failure, so one failed write does not stop the
    // later seeds; it only turns the exit code to 1. Code 2 is kept for wrong usage.
    bool bOk = true;

    SQsSimDeviceIdentity identity;
    bOk &= Write(strRoot + "/discovery_reply/search_reply", CQsSimDiscovery::BuildSearchReply(identity));
    // One identity is changed from seed to seed, so the order counts: the extension is off for
    // this reply only and comes back on before the tagged body is built.
    identity.bExtension = false;
    bOk &= Write(strRoot + "/discovery_reply/search_reply_fixed", CQsSimDiscovery::BuildSearchReply(identity));
    identity.bExtension = true;
    identity.strLongID = "LONG-IDENTIFIER-OF-THE-SIMULATED-SENSOR";
    identity.nFeatureBits = 5;
    bOk &= Write(strRoot + "/discovery_reply/body_tags", CQsSimDiscovery::BuildDeviceInfoBody(identity, true));

    bOk &= Write(strRoot + "/command_frame/empty_request", Frame(1, 6, 0x11223344, {}));
    bOk &= Write(strRoot + "/command_frame/register_reply", Frame(2, 1, 7, {0, 0, 0, 0, 0x34, 0x12, 0, 0}));
    std::vector<unsigned char> vecTwo = Frame(3, 17, 1, {0x12, 0x27, 0, 0});
    const std::vector<unsigned char> vecSecond = Frame(2, 203, 2, {0, 0, 0, 0});
    vecTwo.insert(vecTwo.begin(), {0x02, 0x07}); // cutter seed: whole-frame length, reads of 8 bytes
    // The second frame follows the first without a gap, so the seed holds a boundary between two
    // frames.
    vecTwo.insert(vecTwo.end(), vecSecond.begin(), vecSecond.end());
    bOk &= Write(strRoot + "/frame_cutter/push_and_reply", vecTwo);

    // Laser result buffers in the three codings, behind the fuzz target's six
    // option bytes: project type 1, first header length 152, second 0 (the
    // sub-header at byte 132), and the options that match the coding.
    using namespace QsFrameTest;
    std::vector<SQsTestPoint> vecPoints;
    for (int i = 0; i < 40; ++i) {
        // Point 9, for example, is 4.5, -1, 109. The second value climbs from -3 to 3 and then
        // falls back, so neighbouring points differ by uneven steps.
        vecPoints.push_back({float(i) * 0.5f, float(i % 7) - 3.0f, 100.0f + float(i), 0x00FF8040u + uint32_t(i)});
    }
    // The point count is taken from vecPoints and not from the payload, so each payload passed in
    // has to encode that same list.
    auto laser = [&](const char* pszName, const std::vector<unsigned char>& vecPayload, uint16_t nFlags, bool bTear,
                     uint8_t byOptions) {
        const SQsTestFrame f = BuildFrame(vecPayload, uint16_t(vecPoints.size()), nFlags, 7, 0x1234, bTear);
        std::vector<unsigned char> vec = {1, byOptions, 152, 0, 0, 0};
        vec.insert(vec.end(), f.vecBuf.begin(), f.vecBuf.end());
        return Write(strRoot + "/laser_payload/" + pszName, vec);
    };
    bOk &= laser("full", EncodeFull(vecPoints), 0, false, 32);
    // The delta coding is marked twice, by the flag in the frame and by option 2. The single-eye
    // seed has no frame flag and relies on option 1 and the tear argument.
    bOk &= laser("delta", EncodeDelta(vecPoints), QsLaserFramePayload::s_nFlagDelta, false, 2 | 32);
    bOk &= laser("single_eye", EncodeSingleEye(vecPoints), 0, true, 1 | 32);
    return bOk ? 0 : 1;
}
