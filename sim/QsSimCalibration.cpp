/*
 * Builds lookup maps as byte vectors and puts them, together with the registers that describe
 * them, on a simulated sensor. ApplyProfile sets up the device profile first and then calls
 * Install. Install hands the same three maps out twice, as data areas of the store and as replies
 * to command 204, and routes register 0x40006C through a hook. What lasts after Install lives in
 * the sensor and in the values that the hook and the command handler captured.
 */
#include "sim/QsSimCalibration.h"

#include <cstring>
#include <memory>
#include <mutex>
#include <utility>

#include "sim/QsSimDeviceProfile.h"
#include "sim/QsSimSensor.h"

namespace QsSimCalibration {

namespace {

// Writes in host byte order through memcpy, because a byte position promises no int32_t alignment.
// The caller must leave four bytes from nAt on, as the size is not checked here.
void PutI32(std::vector<unsigned char>& vec, size_t nAt, int32_t n)
{
    std::memcpy(vec.data() + nAt, &n, 4);
}

} // namespace

std::vector<unsigned char> BuildStereoMap(bool bLeft, uint32_t nMapW, uint32_t nMapH, uint32_t nStep)
{
    std::vector<unsigned char> vec(size_t(nMapW) * nMapH * 8u, 0);
    for (uint32_t i = 0; i < nMapW; ++i) {
        for (uint32_t j = 0; j < nMapH; ++j) {
            // i and j count map entries, and nStep turns them into pixels: entry (2, 3) at step 4
            // stands for pixel (8, 12).
            const int32_t x = int32_t(i * nStep);
            const int32_t y = int32_t(j * nStep);
            // For x = 8 the left map holds 24 * 1024 = 24576, the right one 4096 + 102400 =
            // 106496, which is pixel 104. Scaling before halving keeps the half pixel of an odd x.
            const int32_t sx = bLeft ? (x + 16) * 1024 : (x * 1024) / 2 + 100 * 1024;
            const int32_t sy = (y + 8) * 1024;
            const size_t nAt = (size_t(i) * nMapH + j) * 8u; // column by column
            PutI32(vec, nAt, sx);
            PutI32(vec, nAt + 4, sy);
        }
    }
    return vec;
}

std::vector<unsigned char> BuildColorMap(uint32_t nWidth, uint32_t nHeight)
{
    std::vector<unsigned char> vec(size_t(nWidth) * nHeight * 4u, 0);
    for (uint32_t u = 0; u < nWidth; ++u) {
        for (uint32_t v = 0; v < nHeight; ++v) {
            // With a height of 48, entry (2, 5) starts at byte (2 * 48 + 5) * 4 = 404 and holds 3,
            // 5.
            const uint16_t arr[2] = {uint16_t(u + 1), uint16_t(v)};
            std::memcpy(vec.data() + (size_t(u) * nHeight + v) * 4u, arr, 4);
        }
    }
    return vec;
}

void Install(CQsSimSensor& sim, uint32_t nWidth, uint32_t nHeight)
{
    CQsSimRegisterMap& regs = sim.Registers();
    // The same constant divides the sensor size further down, so the announced step and the number
    // of map entries agree. Change them together.
    regs.DefineU32(0x710030, s_nMapStep);
    regs.DefineU32(0x710034, s_nMapStep);
    regs.DefineU32(0x710018, 1000); // maps in one piece (message 204)
    regs.DefineU32(0x3000D8, 1);    // maps stored column by column
    regs.DefineU32(0x100090, 0);    // calibrated-ROI switch
    // These have to exist even with value 0, since an address that is neither defined nor hooked
    // is answered with s_nErrNoRegister.
    for (uint32_t nAddress : {0x3000C8u, 0x3000CCu, 0x3000D0u, 0x3000D4u, 0x300350u, 0x300354u, 0x400128u, 0x400132u,
                              0x400144u, 0x300280u, 0x4000C4u, 0x300100u}) {
        regs.DefineU32(nAddress, 0);
    }
    regs.Define(0x300200, 128);
    regs.Define(0x120008, 4096);
    regs.Define(0x600164, 16);
    regs.Define(0x600168, 16);
    regs.Define(0x4000AC, 12);
    regs.Define(0x300104, 40);
    // Order is fu, cu, fv, cv. A point with x = 200, z = 1000 projects to 100 * 200 / 1000 + 32 =
    // 52, which the colour map moves to 53.
    const float arrCam[4] = {100.0f, 32.0f, 100.0f, 24.0f};
    regs.Define(0x300300, sizeof(arrCam), arrCam);
    const float arrRT[12] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0};
    regs.Define(0x300310, sizeof(arrRT), arrRT);

    // A sensor with calibrated ROIs takes the four ROI records whole; the sensor records also set the ROI
    // record 0x400214, the calibrated ones are kept as written and read back after the sensor ones.
    auto spCalib = std::make_shared<std::pair<std::mutex, std::vector<unsigned char>>>();
    // A mutex cannot be copied, so the pair sits behind a shared pointer and copies of the lambda
    // work on one record.
    sim.SetRegisterHook(0x40006C, [spCalib](CQsSimSensor& s, uint32_t, bool bWrite, const unsigned char* pData,
                                            uint32_t nLength, std::vector<unsigned char>& vecValue) {
        CQsSimRegisterMap& r = s.Registers();
        if (bWrite) {
            // Sixteen int32: the first eight are the sensor records, bytes 32 to 63 the calibrated
            // ones.
            if (nLength != 64) return CQsSimSensor::s_nErrBadLength;
            int32_t arr[16];
            std::memcpy(arr, pData, sizeof(arr));
            // Turns start and end pairs into extents and starts: 100, 740, 50, 530, 120, 760, 60,
            // 540 becomes 640, 480, 50, 100, 120, 60. The ends arr[5] and arr[7] are not stored,
            // because both regions share one size.
            const uint32_t arrRecord[6] = {uint32_t(arr[1] - arr[0]), uint32_t(arr[3] - arr[2]), uint32_t(arr[2]),
                                           uint32_t(arr[0]),          uint32_t(arr[4]),          uint32_t(arr[6])};
            r.Write(0x400214, reinterpret_cast<const unsigned char*>(arrRecord), sizeof(arrRecord));
            std::lock_guard<std::mutex> lock(spCalib->first);
            spCalib->second.assign(pData + 32, pData + 64);
            return 0;
        }
        std::vector<unsigned char> vecRecord;
        // Install does not define 0x400214 itself, so reading 0x40006C depends on that record
        // being there with at least 24 bytes.
        if (!r.Read(0x400214, vecRecord) || vecRecord.size() < 24) return CQsSimSensor::s_nErrNoRegister;
        uint32_t w[6];
        std::memcpy(w, vecRecord.data(), sizeof(w));
        // The inverse of the write: each end is its start plus the shared extent, so 120 and 640
        // give 760.
        const int32_t arrSensor[8] = {int32_t(w[3]), int32_t(w[3] + w[0]), int32_t(w[2]), int32_t(w[2] + w[1]),
                                      int32_t(w[4]), int32_t(w[4] + w[0]), int32_t(w[5]), int32_t(w[5] + w[1])};
        vecValue.assign(64, 0);
        std::memcpy(vecValue.data(), arrSensor, 32);
        std::lock_guard<std::mutex> lock(spCalib->first);
        // Until calibrated records are written they follow the sensor ones.
        std::memcpy(vecValue.data() + 32, spCalib->second.empty() ? vecValue.data() : spCalib->second.data(), 32);
        return 0;
    });

    const uint32_t nMapW = nWidth / s_nMapStep;
    const uint32_t nMapH = nHeight / s_nMapStep;
    const std::vector<unsigned char> vecLeft = BuildStereoMap(true, nMapW, nMapH, s_nMapStep);
    const std::vector<unsigned char> vecRight = BuildStereoMap(false, nMapW, nMapH, s_nMapStep);
    const std::vector<unsigned char> vecColor = BuildColorMap(s_nColorWidth, s_nColorHeight);
    sim.Store().SetArea(0x01000000, vecLeft);
    sim.Store().SetArea(0x03000000, vecRight);
    sim.Store().SetArea(0x0C000000, vecColor);
    // The handler owns copies of the maps, so a later write to the data areas does not change
    // these replies.
    sim.SetCommandHandler(204, [vecLeft, vecRight, vecColor](CQsSimSensor&, const SQsSimRequest& r,
                                                             std::vector<unsigned char>& vecReply) {
        // The payload is exactly two words: a leading 1, then the map number.
        if (r.vecPayload.size() != 8 || r.Word(0) != 1) return CQsSimSensor::s_nErrBadRequest;
        switch (r.Word(4)) {
        case 1:
            vecReply = vecLeft;
            return 0;
        case 2:
            vecReply = vecRight;
            return 0;
        case 3:
            vecReply = vecColor;
            return 0;
        default:
            return CQsSimSensor::s_nErrBadRequest;
        }
    });
}

void ApplyProfile(CQsSimSensor& sim)
{
    // The profile's handlers refer to it, so it lives as long as the program.
    static CQsSimDeviceProfile s_profile;
    SQsSimDeviceProfileParam param;
    param.bCalibratedROI = true;
    param.bColorCamera = true;
    param.nCapability = 1u << 24; // colour coordinates of points from the open on
    s_profile.Install(sim, param);
    // Uses the default 1280 x 1024, which gives stereo maps of 320 x 256 entries.
    Install(sim);
}

} // namespace QsSimCalibration
