/*
 * Keeps the line algorithm's registers as two tables and turns each row into a register with a
 * default and a range check. Install first defines the values in the sensor's register map and
 * then sets hooks, which check a write before passing it on to the map. The same automatic table
 * also answers the host's questions about the count, names and types of the described registers,
 * so its row order is part of what the host sees. ResetDefaults defines the values again from the
 * tables.
 */
#include "sim/QsSimLaserAlgo.h"

#include <cmath>
#include <cstring>

#include "sim/QsSimRegisterMap.h"
#include "sim/QsSimSensor.h"

namespace QsSimLaserAlgo {

namespace {

constexpr uint32_t QS_REG_AUTO_COUNT = 0x700064;
constexpr uint32_t QS_REG_AUTO_NAME = 0x700060;
constexpr uint32_t QS_REG_AUTO_TYPE = 0x700058;
constexpr uint32_t QS_REG_SWING_PANEL = 0x300400;
constexpr uint32_t QS_AUTO_BASE = 0x800000;

std::vector<SQsSimAlgoReg> BuildAutoRegisters()
{
    // Row order is the automatic index, not address order: CalibParallaxOffset at 0x600060 comes
    // after 0x600130. Adding or removing a row means changing QS_TABLE_ROWS too, or the described
    // list starts at the wrong entry.
    std::vector<SQsSimAlgoReg> vec = {
        {"SupportSS", 0x600004, 1, 1, 0, 255},
        {"LineDispatchWinSize", 0x600008, 1, 16, 1, 255},
        {"LineDispatchWinMinThres", 0x60000C, 1, 20, 0, 1023},
        {"LinePDMinGap", 0x600010, 1, 10, 0, 1023},
        {"LinePDRecordEdgePkgFlagIn", 0x600014, 1, 0, 0, 1},
        {"PkInfoPnsrMinCheckLen", 0x600018, 1, 3, 0, 255},
        {"PkInfoPixelBoundary", 0x60001C, 1, 4, 0, 255},
        {"PkInfoMaxLineWidth", 0x600020, 1, 30, 1, 255},
        {"PkInfoPkWpkSameRng", 0x600024, 1, 2, 0, 255},
        {"PkInfoMax3DWidth", 0x600028, 1, 40, 1, 255},
        {"PkInfoStaureateValTh", 0x60002C, 1, 250, 0, 1023},
        {"PkInfoGaussLineWidth", 0x600030, 1, 6, 1, 255},
        {"PkInfoGaussMaxDeviation", 0x600034, 1, 8, 0, 255},
        {"RgnMacroRemoveWeakEnd", 0x600038, 1, 1, 0, 1},
        {"RgnMacroWeakEndChkLen", 0x60003C, 1, 5, 0, 255},
        {"RgnMacroMinEnergyK", 0x600040, 1, 50, 0, 1023},
        {"RgnMacroValidRgnMinLen", 0x600044, 1, 10, 0, 1023},
        {"CalibPtSnrTh", 0x600048, 1, 12, 0, 255},
        {"CalibBetterPtValTh", 0x60004C, 1, 60, 0, 1023},
        {"CalibBetterPtRunLenTh", 0x600050, 1, 8, 0, 255},
        {"CalibBetterRgnPtNumTh", 0x600054, 1, 20, 0, 1023},
        {"CalibBetterRgnPtNumRatio", 0x600058, 1, 50, 0, 100},
        {"CalibBetterIterateWinTh", 0x60005C, 1, 4, 0, 255},
        {"LrPtGenDistVrTh", 0x600064, 1, 6, 0, 1023},
        {"LrPtGenWeakEnhangceFlag", 0x600068, 1, 0, 0, 1},
        {"LrPtGenStrongSSFlag", 0x60006C, 1, 0, 0, 1},
        {"LrPtGenValidSSLenTh", 0x600070, 1, 10, 0, 1023},
        {"LrPtGenSupportMultiMatch", 0x600074, 1, 0, 0, 1},
        {"LrPtGenNoisyLenTh", 0x600078, 1, 3, 0, 255},
        {"LrPtGenSsMaxParallaxDeviTh", 0x60007C, 1, 16, 0, 1023},
        {"LrPtGenLargeDepthOfField", 0x600080, 1, 0, 0, 1},
        {"LrPtGenMultiChkRunLenTh", 0x600084, 1, 5, 0, 255},
        {"SmoothingWinSize", 0x60012C, 1, 3, 1, 15},
        {"SmoothingDigiGain", 0x600130, 1, 1, 0, 15},
        {"CalibParallaxOffset", 0x600060, 1, 0, -512, 512},
        {"DegenerationTh", 0x600134, 1, 30, 0, 1023},
        {"DeGenerationNoiseTh", 0x600138, 1, 5, 0, 1023},
        {"PlaneFlag", 0x60013C, 1, 0, 0, 3},
    };
    // The zero addresses are filled in by the loop below. A row's position gives both its
    // description index j and its address, so a row put in the middle shifts those that follow.
    const SQsSimAlgoReg arrDevice[] = {
        {"MinStgTh", 0, 1, 20, 0, 255},
        {"LazerWMinTh", 0, 1, 2, 0, 255},
        {"LazerWMaxTh", 0, 1, 40, 0, 255},
        {"RflctPixTh", 0, 1, 200, 0, 255},
        {"RflctPixOutEna", 0, 1, 0, 0, 1},
        {"OverlapPixTh", 0, 1, 3, 0, 255},
        {"MaxPreLen", 0, 1, 64, 0, 1023},
        {"EnhanceStep", 0, 1, 2, 0, 15},
        {"PkDistFCenter", 0, 1, 10, 0, 1023},
        {"ValidPlaneMinTh", 0, 1, 100, 0, 4095},
        {"DataYLenRatioTh", 0, 2, 0.5, 0.0, 1.0},
        {"YDirSmoothingTh", 0, 1, 4, 0, 255},
        {"selfPlaneVarTh", 0, 2, 1.5, 0.0, 100.0},
        {"PickRgnEna", 0, 1, 0, 0, 1},
        {"SwnPlaneDistTh", 0, 2, 2.0, 0.0, 50.0},
        {"RmvWkEndEna", 0, 1, 0, 0, 1},
        {"RmvWkEndTh", 0, 1, 30, 0, 255},
        {"FltrRgnTh", 0, 1, 10, 0, 255},
        {"RmvWkEndMinLen", 0, 1, 5, 0, 255},
        {"RmvWkEndMultCoe", 0, 2, 1.25, 0.0, 16.0},
        {"MLineMode", 0, 1, 0, 0, 3},
        {"RefMaxFps", 0, 1, 3000, 1, 20000},
        {"RefWinNum", 0, 1, 4, 1, 64},
        {"PickBFEna", 0, 1, 0, 0, 1},
        {"PickBkGrnd", 0, 1, 0, 0, 1},
        {"PickRLenTh", 0, 1, 8, 0, 1023},
        {"LR_I_FltrRh", 0, 1, 16, 0, 255},
        {"PickEnergyEna", 0, 1, 0, 0, 1},
        {"PickEnergyType", 0, 1, 0, 0, 3},
        {"RgnEnergyPLen", 0, 1, 6, 0, 255},
        {"MeanRgnETh_L", 0, 1, 40, 0, 1023},
        {"MeanRgnETh_R", 0, 1, 40, 0, 1023},
    };
    uint32_t nAddress = QS_AUTO_BASE;
    // Takes a copy of the const row to set its address; DataYLenRatioTh at j = 10 gets 0x800000 +
    // 40 = 0x800028.
    for (SQsSimAlgoReg reg : arrDevice) {
        reg.nAddress = nAddress;
        nAddress += 4;
        vec.push_back(reg);
    }
    return vec;
}

/** Index of the first sensor-described register in AutoRegisters(). */
constexpr size_t QS_TABLE_ROWS = 38;

// Both limits are allowed values. pData must hold 4 bytes, which CheckedHook makes sure of before
// the call.
bool InRange(const SQsSimAlgoReg& reg, const unsigned char* pData)
{
    if (reg.nType == 2) {
        float f = 0.0f;
        std::memcpy(&f, pData, 4);
        return !std::isnan(f) && f >= reg.dMin && f <= reg.dMax;
    }
    // Read as signed so that negative limits work: 0xFFFFFE00 is -512, the lowest value
    // CalibParallaxOffset takes; read as unsigned it would lie far above 512.
    int32_t n = 0;
    std::memcpy(&n, pData, 4);
    return n >= reg.dMin && n <= reg.dMax;
}

/** A range-checked 4-byte register. */
PQsSimRegisterHook CheckedHook(const SQsSimAlgoReg& reg)
{
    // The hook holds its own copy of reg, so it does not depend on the caller's reference after
    // this returns.
    return [reg](CQsSimSensor& s, uint32_t nAddress, bool bWrite, const unsigned char* pData, uint32_t nLength,
                 std::vector<unsigned char>& vecValue) {
        if (!bWrite) return s.Registers().Read(nAddress, vecValue) ? 0 : CQsSimSensor::s_nErrNoRegister;
        if (nLength != 4 || pData == nullptr) return CQsSimSensor::s_nErrBadLength;
        // A refused write returns before the map is touched, so the old value stays.
        if (!InRange(reg, pData)) return s_nErrOutOfRange;
        s.Registers().Write(nAddress, pData, 4);
        return 0;
    };
}

/** An indexed description read {address, u32 j}: fnDescribe(register j) fills the reply. */
template <class TDescribe> PQsSimRegisterHook DescriptionHook(TDescribe fnDescribe)
{
    return [fnDescribe](CQsSimSensor&, uint32_t, bool bWrite, const unsigned char* pData, uint32_t nLength,
                        std::vector<unsigned char>& vecValue) {
        if (bWrite) return s_nErrReadOnly;
        // Here a read needs data as well: pData carries the index of the register to describe.
        if (pData == nullptr || nLength < 4) return CQsSimSensor::s_nErrBadRequest;
        uint32_t j = 0;
        std::memcpy(&j, pData, 4);
        const std::vector<SQsSimAlgoReg>& vec = AutoRegisters();
        // The list holds 70 entries, so j runs from 0 to 31 and 32 is refused; j = 0 lands on
        // entry 38, MinStgTh.
        if (j >= vec.size() - QS_TABLE_ROWS) return CQsSimSensor::s_nErrBadRequest;
        fnDescribe(vec[QS_TABLE_ROWS + j], vecValue);
        return 0;
    };
}

// Shared by Install and ResetDefaults. It works on the map directly, so the range checks in the
// sensor's hooks play no part.
void DefineDefaults(CQsSimRegisterMap& regs)
{
    for (const std::vector<SQsSimAlgoReg>* pList : {&AutoRegisters(), &FurtherRegisters()})
        for (const SQsSimAlgoReg& reg : *pList)
            regs.DefineU32(reg.nAddress, DefaultWord(reg));
    regs.DefineU32(0x600160, 0);   // copy of the plane flag
    regs.Define(0x60015C, 48);     // calibration parameter record
    regs.Define(0x300104, 40);     // reference-plane calibration parameters: 5 doubles
    regs.Define(0x300130, 16);     // single-eye 3D parameters: 4 floats
    regs.Define(0x4000AC, 12);     // colour-camera Tu, Tv, Tk
}

} // namespace

// Built on the first call and kept for the rest of the program, so the reference stays valid in
// hooks that run much later. C++ makes this first initialisation thread-safe.
const std::vector<SQsSimAlgoReg>& AutoRegisters()
{
    static const std::vector<SQsSimAlgoReg> s_vec = BuildAutoRegisters();
    return s_vec;
}

// These rows take no part in the reported count or the indexed reads, but they get the same
// defaults and range checks as the automatic ones.
const std::vector<SQsSimAlgoReg>& FurtherRegisters()
{
    static const std::vector<SQsSimAlgoReg> s_vec = {
        {"Compute3DSmoothing", 0x600140, 1, 0, 0, 15},
        {"DynamicCalibParamMode", 0x600144, 1, 0, 0, 3},
        {"PresetProfile", 0x60014C, 1, 0, 0, 3},
        {"StaticCalibParamMode", 0x600150, 1, 0, 0, 3},
        {"CustomPlaneFlag", 0x600154, 1, 0, -1, 1},
        {"AutoPlaneFlag", 0x600158, 1, 0, 0, 255},
        {"UseDynamicCalibParam", 0x300100, 1, 0, 0, 1},
        {"Compute3DSingleEye", 0x30012C, 1, 0, 0, 1},
        {"UseStaticCalibParam", 0x300404, 1, 0, 0, 1},
    };
    return s_vec;
}

// A float default is stored as its bit pattern: 0.5 gives 0x3F000000, while an integer default of
// 20 gives plain 20.
uint32_t DefaultWord(const SQsSimAlgoReg& reg)
{
    uint32_t nWord = 0;
    if (reg.nType == 2) {
        const float f = static_cast<float>(reg.dDefault);
        std::memcpy(&nWord, &f, 4);
    } else {
        // Goes through int32_t because converting a negative double straight to an unsigned type
        // is undefined; -1 becomes 0xFFFFFFFF.
        nWord = static_cast<uint32_t>(static_cast<int32_t>(reg.dDefault));
    }
    return nWord;
}

void Install(CQsSimSensor& sim)
{
    // Comes before the hooks are set, because they read and write the entries defined here.
    DefineDefaults(sim.Registers());
    for (const std::vector<SQsSimAlgoReg>* pList : {&AutoRegisters(), &FurtherRegisters()})
        for (const SQsSimAlgoReg& reg : *pList)
            sim.SetRegisterHook(reg.nAddress, CheckedHook(reg));
    // 70 entries less the 38 fixed ones leaves 32.
    const uint32_t nCount = static_cast<uint32_t>(AutoRegisters().size() - QS_TABLE_ROWS);
    // Defined as well, so that the register map lists them; the hooks answer.
    sim.Registers().DefineU32(QS_REG_AUTO_COUNT, nCount);
    sim.Registers().DefineU32(QS_REG_AUTO_NAME, 0);
    sim.Registers().DefineU32(QS_REG_AUTO_TYPE, 0);
    // Answers from the captured count rather than from the map.
    sim.SetRegisterHook(QS_REG_AUTO_COUNT, [nCount](CQsSimSensor&, uint32_t, bool bWrite, const unsigned char*,
                                                     uint32_t, std::vector<unsigned char>& vecValue) {
        if (bWrite) return s_nErrReadOnly;
        vecValue.resize(4);
        std::memcpy(vecValue.data(), &nCount, 4);
        return 0;
    });
    // The reply includes the closing zero byte: MinStgTh is sent as 9 bytes.
    sim.SetRegisterHook(QS_REG_AUTO_NAME, DescriptionHook([](const SQsSimAlgoReg& reg, std::vector<unsigned char>& v) {
        v.assign(reg.pszName, reg.pszName + std::strlen(reg.pszName) + 1);
    }));
    // The swing-panel calibration table: a register of the length last written
    // (an empty table, count and value 0, on a fresh sensor).
    sim.Registers().Define(QS_REG_SWING_PANEL, 8);
    // A write defines the register anew instead of writing into it, because the length may change:
    // after a write of 24 bytes, a read returns 24 bytes.
    sim.SetRegisterHook(QS_REG_SWING_PANEL, [](CQsSimSensor& s, uint32_t nAddress, bool bWrite, const unsigned char* pData,
                                               uint32_t nLength, std::vector<unsigned char>& vecValue) {
        if (!bWrite) return s.Registers().Read(nAddress, vecValue) ? 0 : CQsSimSensor::s_nErrNoRegister;
        s.Registers().Define(nAddress, nLength, pData);
        return 0;
    });
    // Sent as a 4-byte integer: 1 for j = 0 (MinStgTh), 2 for j = 10 (DataYLenRatioTh).
    sim.SetRegisterHook(QS_REG_AUTO_TYPE, DescriptionHook([](const SQsSimAlgoReg& reg, std::vector<unsigned char>& v) {
        const int32_t nType = reg.nType;
        v.resize(4);
        std::memcpy(v.data(), &nType, 4);
    }));
}

// Overwrites whatever the host has set in these registers. It sets no hooks, so the range checks
// depend on an earlier Install.
void ResetDefaults(CQsSimSensor& sim)
{
    DefineDefaults(sim.Registers());
}

} // namespace QsSimLaserAlgo
