#include "sim/QsSimLaserScene.h"

#include <chrono>
#include <cmath>
#include <cstring>

#include "sim/QsSimDeviceProfile.h"
#include "sim/QsSimSensor.h"
#include "sim/QsSimSettingRegisters.h"

namespace {

constexpr double QS_SIM_TICK_SECONDS = 5e-9; // the sensor's time-stamp tick when it reports none
constexpr uint32_t QS_SIM_FLOAT_POINTS_AT =
    CQsSimDeviceProfile::s_nSubHeaderPos + CQsSimDeviceProfile::s_nPointOffset + 64;

/** ROI record 0x400214 {width, height, left top, left left, right left, right top} as four ROI records. */
std::vector<unsigned char> ReadBackROI(const std::vector<unsigned char>& vecRecord)
{
    uint32_t r[6] = {};
    std::memcpy(r, vecRecord.data(), std::min<size_t>(sizeof(r), vecRecord.size()));
    const int32_t arrROI[16] = {
        int32_t(r[3]), int32_t(r[3] + r[0]), int32_t(r[2]), int32_t(r[2] + r[1]), // left
        int32_t(r[4]), int32_t(r[4] + r[0]), int32_t(r[5]), int32_t(r[5] + r[1]), // right
        int32_t(r[3]), int32_t(r[3] + r[0]), int32_t(r[2]), int32_t(r[2] + r[1]), // calibrated copies
        int32_t(r[4]), int32_t(r[4] + r[0]), int32_t(r[5]), int32_t(r[5] + r[1]),
    };
    std::vector<unsigned char> vec(sizeof(arrROI));
    std::memcpy(vec.data(), arrROI, sizeof(arrROI));
    return vec;
}

} // namespace

CQsSimLaserScene::~CQsSimLaserScene()
{
    StopStream();
}

float CQsSimLaserScene::DepthAt(const SQsSimLaserSceneParam& param, uint32_t nFrame, float fX)
{
    const uint32_t nSweep = param.nSweepFrames != 0 ? param.nSweepFrames : 1;
    const double dPhase = 2.0 * 3.14159265358979 * double(nFrame % nSweep) / double(nSweep);
    const double dCentre = 0.25 * double(param.nPoints) * std::sin(dPhase);
    return std::fabs(double(fX) - dCentre) < param.fBoxHalfWidth ? param.fFloorZ - param.fBoxHeight : param.fFloorZ;
}

std::vector<unsigned char> CQsSimLaserScene::BuildSceneFrame(const SQsSimLaserSceneParam& param, uint32_t nFrame,
                                                             uint32_t nTimeStamp)
{
    // The encoder word counts frames in its low half; bit 16 marks the swing motor's end angle.
    uint32_t nEncoderWord = nFrame & 0xFFFFu;
    if (param.nEndAngleFrame != 0 && nFrame == param.nEndAngleFrame) nEncoderWord |= 0x10000u;
    std::vector<unsigned char> vec =
        CQsSimDeviceProfile::BuildLaserFrame(nFrame, nTimeStamp, nEncoderWord, param.nPoints);
    const bool bHeapFrame = QsSimHeapScene::IsHeapFrame(param.heaps, nFrame);
    for (uint16_t i = 0; i < param.nPoints; ++i) {
        const float fX = float(i) - 0.5f * float(param.nPoints);
        // The line runs along y; the host adds the position along the scan to x.
        const float fZ = param.heaps.IsOn()
                             ? QsSimHeapScene::DepthAt(param.heaps, bHeapFrame, i, param.nPoints, param.fFloorZ)
                             : DepthAt(param, nFrame, fX + param.fSceneOffset);
        const float arrPoint[3] = {0.0f, fX, fZ};
        std::memcpy(vec.data() + QS_SIM_FLOAT_POINTS_AT + size_t(i) * 16u, arrPoint, sizeof(arrPoint));
    }
    return vec;
}

void CQsSimLaserScene::DefineReprojection(CQsSimRegisterMap& regs)
{
    double arrQ[16] = {};
    arrQ[0] = arrQ[5] = 1.0;
    arrQ[3] = -640.0;
    arrQ[7] = -512.0;
    arrQ[11] = 1000.0;
    arrQ[14] = 0.01;
    regs.Define(0x300000, sizeof(arrQ), arrQ);
}

void CQsSimLaserScene::Install(CQsSimSensor& sim, const SQsSimLaserSceneParam& param)
{
    m_param = param;
    CQsSimRegisterMap& regs = sim.Registers();
    // The sensor's own setting registers come with its profile; the scene sets
    // what it measures (the rate it pushes at) and what is fitted.
    regs.DefineU32(0x710010, param.nFrameRate | (1u << 16)); // measured rate (high half: sensor bits)
    DefineReprojection(regs);
    const uint32_t nFitted = param.bStrobe ? 1u : 0u;
    for (uint32_t nAddress : {0x521008u, 0x521024u, 0x521038u, 0x521058u})
        regs.DefineU32(nAddress, nFitted);

    // The frame-rate register (its {rate, flag} write is a setting register's check).
    regs.DefineU32(0x400014, param.nFrameRate);
    // The ROI the sensor applies, read back as four ROI records.
    sim.SetRegisterHook(0x40006C, [](CQsSimSensor& s, uint32_t, bool bWrite, const unsigned char*, uint32_t,
                                     std::vector<unsigned char>& vecValue) {
        if (bWrite) return CQsSimSensor::s_nErrBadRequest;
        std::vector<unsigned char> vecRecord;
        if (!s.Registers().Read(0x400214, vecRecord)) return CQsSimSensor::s_nErrNoRegister;
        vecValue = ReadBackROI(vecRecord);
        return 0;
    });

    sim.SetCommandHandler(5, [this](CQsSimSensor& s, const SQsSimRequest&, std::vector<unsigned char>&) {
        s.Registers().WriteU32(0x200018, 1);
        ++m_nStarts;
        _StartStream(s);
        return 0;
    });
    sim.SetCommandHandler(6, [this](CQsSimSensor& s, const SQsSimRequest&, std::vector<unsigned char>&) {
        StopStream();
        s.Registers().WriteU32(0x200018, 0);
        ++m_nStops;
        return 0;
    });
}

void CQsSimLaserScene::_StartStream(CQsSimSensor& sim)
{
    m_stream.Start([this, pSim = &sim] { _PushLoop(pSim); });
}

void CQsSimLaserScene::StopStream()
{
    m_stream.Stop();
}

void CQsSimLaserScene::_PushLoop(CQsSimSensor* pSim)
{
    // The rate the host set last (QsDx_SetFrameRate writes the frame-rate register), taken at each start.
    const uint32_t nSet = pSim->Registers().ReadU32(0x400014);
    const uint32_t nRate = nSet != 0 ? nSet : m_param.nFrameRate != 0 ? m_param.nFrameRate : 1;
    m_nStreamRate = nRate;
    const auto tPeriod = std::chrono::microseconds(1000000u / nRate);
    const uint32_t nTicksPerFrame = static_cast<uint32_t>(1.0 / (double(nRate) * QS_SIM_TICK_SECONDS));
    // The first frame follows one period after the start, once the host has its reply.
    auto tNext = std::chrono::steady_clock::now() + tPeriod;
    for (uint32_t nFrame = 0;; ++nFrame) {
        if (m_stream.WaitUntil(tNext)) return;
        const std::vector<unsigned char> vecFrame = BuildSceneFrame(m_param, nFrame, nFrame * nTicksPerFrame);
        pSim->PushLaserFrame(vecFrame.data(), static_cast<uint32_t>(vecFrame.size()));
        ++m_nPushed;
        tNext += tPeriod;
    }
}
