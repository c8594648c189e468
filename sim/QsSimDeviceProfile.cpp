#include "sim/QsSimDeviceProfile.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "sim/QsSimImages.h"
#include "sim/QsSimLaserAlgo.h"
#include "sim/QsSimSensor.h"
#include "sim/QsSimSettingRegisters.h"

namespace {

void PutU32(std::vector<unsigned char>& vec, size_t nAt, uint32_t nValue)
{
    std::memcpy(vec.data() + nAt, &nValue, 4);
}

void PutU16(std::vector<unsigned char>& vec, size_t nAt, uint16_t nValue)
{
    std::memcpy(vec.data() + nAt, &nValue, 2);
}

constexpr uint32_t QS_SIM_ROI_RECORD = 0x400214;  ///< {width, height, left top, left left, right left, right top}
constexpr uint32_t QS_SIM_ROI_SHORT = 0x400000;   ///< the first five words of the ROI record
constexpr uint32_t QS_SIM_ROI_READ_BACK = 0x40006C; ///< four ROI records
constexpr uint32_t QS_SIM_FEATURE_SIZE = 255;

/** The read-back of a ROI record: sensor left and right, then the same two as the calibrated records. */
/** The left-image column of the swinging laser line at a motor angle in degrees (4 columns per degree). */
uint32_t SwingColumn(float fAngle)
{
    if (!(fAngle > 0.0f)) return 0;
    return static_cast<uint32_t>(std::lround(std::min(fAngle, 1000.0f) * 4.0f));
}

void PutROIReadBack(CQsSimRegisterMap& regs, const uint32_t* r)
{
    const int32_t arrROI[16] = {
        int32_t(r[3]), int32_t(r[3] + r[0]), int32_t(r[2]), int32_t(r[2] + r[1]),
        int32_t(r[4]), int32_t(r[4] + r[0]), int32_t(r[5]), int32_t(r[5] + r[1]),
        int32_t(r[3]), int32_t(r[3] + r[0]), int32_t(r[2]), int32_t(r[2] + r[1]),
        int32_t(r[4]), int32_t(r[4] + r[0]), int32_t(r[5]), int32_t(r[5] + r[1]),
    };
    regs.Write(QS_SIM_ROI_READ_BACK, reinterpret_cast<const unsigned char*>(arrROI), sizeof(arrROI));
}

/** Checksum of the camera-feature record (reflected 0xA001 polynomial, as the sensor firmware computes it). */
uint16_t FeatureCRC16(const unsigned char* p, size_t n)
{
    uint16_t nCrc = 0xFFFF;
    for (size_t i = 0; i < n; ++i) {
        nCrc ^= p[i];
        for (int b = 0; b < 8; ++b) nCrc = (nCrc & 1u) != 0 ? uint16_t((nCrc >> 1) ^ 0xA001u) : uint16_t(nCrc >> 1);
    }
    return nCrc;
}

/** The camera-feature register: a 14-byte record (the feature flags, no pupil distance) padded with zeros. */
std::vector<unsigned char> FeatureRecord(uint16_t nFlags)
{
    std::vector<unsigned char> vec(QS_SIM_FEATURE_SIZE, 0);
    PutU16(vec, 0, 0xAA55);
    PutU16(vec, 2, 6);
    PutU16(vec, 6, nFlags);
    PutU16(vec, 10, FeatureCRC16(vec.data() + 4, 6));
    PutU16(vec, 12, 0x55AA);
    return vec;
}

} // namespace

std::vector<unsigned char> CQsSimDeviceProfile::BuildLaserFrame(uint32_t nFrameIndex, uint32_t nTimeStamp,
                                                                uint32_t nEncoderWord, uint16_t nPoints)
{
    const size_t nPointsAt = s_nSubHeaderPos + s_nPointOffset + 64;
    std::vector<unsigned char> vec(nPointsAt + size_t(nPoints) * 16u, 0);
    PutU32(vec, 8, static_cast<uint32_t>(nPointsAt - s_nSubHeaderPos)); // laser data offset
    PutU32(vec, s_nSubHeaderPos + 0, nFrameIndex);
    PutU32(vec, s_nSubHeaderPos + 4, 4); // record kind
    PutU32(vec, s_nSubHeaderPos + 8, nEncoderWord);
    PutU32(vec, s_nSubHeaderPos + 12, nTimeStamp);
    PutU16(vec, s_nSubHeaderPos + 28, nPoints);
    for (uint16_t i = 0; i < nPoints; ++i) {
        const float arrPoint[3] = {static_cast<float>(i), static_cast<float>(nFrameIndex), 100.0f + i};
        std::memcpy(vec.data() + nPointsAt + size_t(i) * 16u, arrPoint, sizeof(arrPoint));
    }
    return vec;
}

std::vector<unsigned char> CQsSimDeviceProfile::BuildColorData(uint32_t nFrameIndex, uint32_t nTimeStamp,
                                                               uint16_t nWidth, uint16_t nHeight, uint32_t nKind)
{
    const size_t nTrailer = 128;
    std::vector<unsigned char> vec(nTrailer + 24 + size_t(nWidth) * nHeight, 0x40);
    PutU32(vec, 0, 24); // pixels right after the trailer
    PutU32(vec, nTrailer + 0, nFrameIndex);
    PutU32(vec, nTrailer + 4, nKind);
    PutU16(vec, nTrailer + 8, nHeight);
    PutU16(vec, nTrailer + 10, nWidth);
    PutU32(vec, nTrailer + 12, nTimeStamp);
    PutU16(vec, nTrailer + 16, 0);
    PutU16(vec, nTrailer + 20, 0);
    PutU16(vec, nTrailer + 22, 0);
    return vec;
}

void CQsSimDeviceProfile::_DefineSettingRegisters(CQsSimRegisterMap& regs, const SQsSimDeviceProfileParam& param)
{
    // Defaults only: a register a test defined before the profile keeps its value.
    const auto fnBytes = [&regs](uint32_t nAddress, uint32_t nWidth, const void* pInitial = nullptr) {
        if (!regs.Has(nAddress)) regs.Define(nAddress, nWidth, pInitial);
    };
    const auto fnU32 = [&regs](uint32_t nAddress, uint32_t nValue) {
        if (!regs.Has(nAddress)) regs.DefineU32(nAddress, nValue);
    };
    // Acquisition.
    fnU32(0x400018, 1000); // exposure
    fnU32(0x40001C, 1);    // left gain
    fnU32(0x400020, 1);    // right gain
    fnU32(0x710010, param.nFrameRate | (1u << 16)); // measured rate (high half: sensor bits)
    const uint32_t arrRange[2] = {1, 3000};
    fnBytes(0x70000C, sizeof(arrRange), arrRange);
    fnU32(0x40030C, 500); // side-capture exposure
    fnU32(0x400310, 0);
    fnU32(0x400314, 1); // low exposure supported
    fnU32(0x400318, 0);
    fnU32(0x120020, 1); // time stamps supported
    fnU32(0x120024, 0);
    const uint64_t nTime = 12345;
    fnBytes(0x120028, 8, &nTime);
    fnU32(0x400218, 0); // left/right sensor type
    fnU32(0x120010, 0); // colour output channel
    // What a device object reads when it opens.
    fnU32(0x400140, 0); // no binning
    fnU32(0x400160, 0);
    fnU32(0x40031C, 0);    // multi-rate HDR
    fnBytes(0x300084, 24);      // read with the geometry page
    fnU32(0x710004, 512);  // widest ROI
    fnU32(0x71002C, 64);   // narrowest ROI
    fnU32(0x710008, 1280); // output resolution: the sensor's own
    fnU32(0x71000C, 1024);
    fnU32(0x710030, 1); // map steps
    fnU32(0x710034, 1);
    const uint32_t arrLeftPhase[4] = {1, 2, 3, 4}; // camera clock phases, left and right
    const uint32_t arrRightPhase[4] = {5, 6, 7, 8};
    fnBytes(0x210000, sizeof(arrLeftPhase), arrLeftPhase);
    fnBytes(0x210010, sizeof(arrRightPhase), arrRightPhase);
    fnBytes(0x210020, 16);
    const double dEncodeFactor = 0.0;
    fnBytes(0x100214, 8, &dEncodeFactor);
    double arrRT[16] = {};
    for (int i = 0; i < 16; i += 5)
        arrRT[i] = 1.0;
    fnBytes(0x600088, sizeof(arrRT), arrRT);
    // Strobe and light outputs: none fitted (the moving scene fits them).
    for (uint32_t nAddress : {0x521008u, 0x521024u, 0x521038u, 0x521058u})
        fnU32(nAddress, 0);
    for (uint32_t nAddress : {0x52100Cu, 0x521010u, 0x521014u, 0x521018u, 0x521028u, 0x52102Cu, 0x52103Cu, 0x100240u,
                              0x100244u, 0x52105Cu, 0x521064u}) {
        fnU32(nAddress, 0);
    }
    // Channel 3's frequency within the 10 to 50,000 its register takes: a stored configuration restores it.
    fnU32(0x521060, 1000);
    fnU32(0x521040, 1); // anti-reflection gain type
    // The emulation switch (off); emulation itself is supported only where it is installed (0x100230).
    fnU32(0x100234, 0);
}

void CQsSimDeviceProfile::Install(CQsSimSensor& sim, const SQsSimDeviceProfileParam& param)
{
    CQsSimRegisterMap& regs = sim.Registers();
    QsSimLaserAlgo::Install(sim);
    _DefineSettingRegisters(regs, param);
    uint32_t nCapability = param.nCapability;
    if (param.bSwingScanMode1) nCapability |= 0x200u;
    if (param.bCalibratedROI) nCapability |= 0x100u;
    if (param.bColorCamera) {
        nCapability |= 0x2u;
        if (!param.bSideCapture) regs.Remove(0x40030C); // a front colour camera: no side capture
    }
    if (param.nCaptureMode >= 0) regs.DefineU32(0x120014, static_cast<uint32_t>(param.nCaptureMode));
    regs.DefineU32(0x200018, 0);          // stream state
    regs.DefineU32(0x10002C, 1);          // laser work mode
    regs.DefineU32(0x400014, param.nFrameRate);
    regs.DefineU32(0x100034, nCapability);
    double arrQ[16] = {};
    for (int i = 0; i < 16; i += 5) arrQ[i] = 1.0;
    regs.Define(0x300000, sizeof(arrQ), arrQ);
    regs.DefineU32(0x300080, 0);
    const uint32_t arrROI[6] = {param.nROIWidth, param.nROIHeight, 0, 0, 0, 0};
    regs.Define(QS_SIM_ROI_RECORD, sizeof(arrROI), arrROI);
    regs.Define(QS_SIM_ROI_READ_BACK, 64);
    PutROIReadBack(regs, arrROI);
    regs.DefineU32(0x100090, 0);          // calibrated-ROI switch off: the sensor keeps no calibration map
    regs.DefineU32(0x100108, 0);          // speed mode (time stamps)
    regs.DefineU32(0x10001C, 1);          // trigger mode (free run)
    regs.DefineU32(0x10010C, 0);          // speed coefficient (f32 0.0)
    regs.DefineU32(0x600010, param.nLaserThreshold);
    regs.DefineU32(0x12001C, 0);          // trigger delay
    m_trigger.Install(sim);
    const std::vector<unsigned char> vecFeature =
        FeatureRecord(param.bColorCamera && param.bSideCapture ? uint16_t{0x4} : uint16_t{0});
    regs.Define(0x120018, QS_SIM_FEATURE_SIZE, vecFeature.data());
    regs.DefineU32(0x700000, 1);          // project type
    regs.DefineU32(0x100078, param.nFrameIndexFormat);
    regs.DefineU32(0x10008C, 0);
    regs.DefineU32(0x700004, 256);
    regs.DefineU32(0x700008, 104);
    regs.DefineU32(0x100088, 0);          // application algorithm
    regs.DefineU32(0x600108, 0);          // raw-point output
    regs.DefineU32(0x100120, 0);          // compression
    regs.Define(0x100220, 0);             // reset encoder (no value)
    CQsSimSettingRegisters::Install(sim);
    // After the setting registers: the camera's own values stand.
    if (param.bColorCamera) QsSimImages::InstallColorCamera(sim, SQsSimColorCameraParam()); // on, 64 x 48, image type 1
    if (param.bSwingScanMode1) {
        regs.DefineU32(0x500000, 1);
        regs.DefineU32(0x500004, 1);      // scanning enabled
        regs.DefineU32(0x500008, 1);      // scan mode 1
        regs.DefineU32(0x500034, 0);
        regs.DefineU32(0x500040, 0);
        regs.Define(0x500030, 0);
        regs.Define(0x50000C, 8);         // work distance range: two floats
        regs.Define(0x500014, 16);        // offset parameters
        // Where the swinging line crosses the images at a motor angle (read with the angle as a float):
        // left-image column 4 per degree, right-image column 64 further.
        sim.SetRegisterHook(0x500044, [](CQsSimSensor&, uint32_t, bool bWrite, const unsigned char* pData,
                                         uint32_t nLength, std::vector<unsigned char>& vecValue) {
            if (bWrite || pData == nullptr || nLength < 4) return CQsSimSensor::s_nErrBadRequest;
            float fAngle = 0.0f;
            std::memcpy(&fAngle, pData, 4);
            const uint32_t arrPair[2] = {SwingColumn(fAngle), SwingColumn(fAngle) + 64u};
            vecValue.resize(sizeof(arrPair));
            std::memcpy(vecValue.data(), arrPair, sizeof(arrPair));
            return 0;
        });
        m_swingMotor.Install(sim);
    }

    // A ROI write is read back from 0x40006C as the sensor applies it. The short record of older firmware
    // (0x400000, only where a test defines it) has one top for both sensors.
    const PQsSimRegisterHook fnROIWrite = [](CQsSimSensor& s, uint32_t nAddress, bool bWrite,
                                             const unsigned char* pData, uint32_t nLength,
                                             std::vector<unsigned char>& vecValue) {
        if (!bWrite) return s.Registers().Read(nAddress, vecValue) ? 0 : CQsSimSensor::s_nErrNoRegister;
        if (!s.Registers().Has(nAddress)) return CQsSimSensor::s_nErrNoRegister;
        if (!s.Registers().Write(nAddress, pData, nLength)) return CQsSimSensor::s_nErrBadLength;
        uint32_t arrRecord[6] = {};
        std::memcpy(arrRecord, pData, nLength < sizeof(arrRecord) ? nLength : sizeof(arrRecord));
        if (nLength < sizeof(arrRecord)) arrRecord[5] = arrRecord[2];
        PutROIReadBack(s.Registers(), arrRecord);
        return 0;
    };
    sim.SetRegisterHook(QS_SIM_ROI_RECORD, fnROIWrite);
    sim.SetRegisterHook(QS_SIM_ROI_SHORT, fnROIWrite);

    sim.SetCommandHandler(5, [this](CQsSimSensor& s, const SQsSimRequest&, std::vector<unsigned char>&) {
        s.Registers().WriteU32(0x200018, 1);
        std::lock_guard<std::mutex> lock(m_mutex);
        ++m_nStarts;
        return 0;
    });
    sim.SetCommandHandler(6, [this](CQsSimSensor& s, const SQsSimRequest&, std::vector<unsigned char>&) {
        s.Registers().WriteU32(0x200018, 0);
        std::lock_guard<std::mutex> lock(m_mutex);
        ++m_nStops;
        return 0;
    });
    sim.SetCommandHandler(9, [](CQsSimSensor&, const SQsSimRequest&, std::vector<unsigned char>& vecReply) {
        vecReply = BuildLaserFrame(0, 1000);
        return 0;
    });
    sim.SetCommandHandler(200, [this](CQsSimSensor&, const SQsSimRequest& request, std::vector<unsigned char>& vecReply) {
        // Sub-command 7 (output type) is taken and 31 answers the reference point (x, y, z: the origin);
        // 27 reads the motor board's read-back buffer; the swing ROIs are not served.
        if (request.Word(0) == 27 && request.vecPayload.size() == 12 &&
            m_swingMotor.ReadRegisters(request.Word(4), request.Word(8), vecReply)) {
            return 0;
        }
        if (request.Word(0) == 31) {
            vecReply.assign(12, 0);
            return 0;
        }
        return request.Word(0) == 7 ? 0 : CQsSimSensor::s_nErrUnknownCommand;
    });
    sim.SetCommandHandler(207, [](CQsSimSensor&, const SQsSimRequest& request, std::vector<unsigned char>& vecReply) {
        if (request.Word(0) == 4 || request.Word(0) == 5) return QsSimImages::OnColorCalc(request.vecPayload, vecReply);
        if (request.Word(0) != 0) return CQsSimSensor::s_nErrUnknownCommand;
        vecReply.assign(4, 0);
        return 0;
    });
    sim.SetCommandHandler(12, [](CQsSimSensor&, const SQsSimRequest&, std::vector<unsigned char>& vecReply) {
        vecReply.assign(128, 0);
        return 0;
    });
    sim.SetCommandHandler(209, [this](CQsSimSensor& s, const SQsSimRequest& request, std::vector<unsigned char>& vecReply) {
        return _OnRefetch(s, request.vecPayload, vecReply);
    });
}

int CQsSimDeviceProfile::_OnRefetch(CQsSimSensor& sim, const std::vector<unsigned char>& vecPayload,
                                    std::vector<unsigned char>& vecReply)
{
    if (vecPayload.size() < 8) return CQsSimSensor::s_nErrBadRequest;
    SQsSimRefetch range;
    std::memcpy(&range.nFirst, vecPayload.data(), 4);
    std::memcpy(&range.nLast, vecPayload.data() + 4, 4);
    std::vector<std::pair<uint32_t, uint32_t>> vecPush;
    std::vector<uint32_t> vecLost;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_vecRefetches.push_back(range);
        for (uint64_t n = range.nFirst; n <= range.nLast && n - range.nFirst < 100000u; ++n) {
            const auto it = m_mapKept.find(static_cast<uint32_t>(n));
            if (it != m_mapKept.end()) {
                vecPush.emplace_back(it->first, it->second);
            } else {
                vecLost.push_back(static_cast<uint32_t>(n));
            }
        }
    }
    for (const auto& frame : vecPush) {
        const std::vector<unsigned char> vecFrame = BuildLaserFrame(frame.first, frame.second);
        sim.PushLaserFrame(vecFrame.data(), static_cast<uint32_t>(vecFrame.size()));
    }
    vecReply.resize(vecLost.size() * 4u);
    if (!vecLost.empty()) std::memcpy(vecReply.data(), vecLost.data(), vecReply.size());
    return 0;
}

int CQsSimDeviceProfile::PushFrame(CQsSimSensor& sim, uint32_t nFrameIndex, uint32_t nTimeStamp)
{
    KeepFrame(nFrameIndex, nTimeStamp);
    const std::vector<unsigned char> vecFrame = BuildLaserFrame(nFrameIndex, nTimeStamp);
    return sim.PushLaserFrame(vecFrame.data(), static_cast<uint32_t>(vecFrame.size()));
}

void CQsSimDeviceProfile::KeepFrame(uint32_t nFrameIndex, uint32_t nTimeStamp)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_mapKept[nFrameIndex] = nTimeStamp;
}

void CQsSimDeviceProfile::ForgetFrame(uint32_t nFrameIndex)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_mapKept.erase(nFrameIndex);
}

std::vector<SQsSimRefetch> CQsSimDeviceProfile::GetRefetches() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_vecRefetches;
}

void CQsSimDeviceProfile::ClearRefetches()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_vecRefetches.clear();
}

int CQsSimDeviceProfile::GetStartCount() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_nStarts;
}

int CQsSimDeviceProfile::GetStopCount() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_nStops;
}
