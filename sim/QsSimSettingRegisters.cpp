#include "sim/QsSimSettingRegisters.h"

#include <cstring>
#include <vector>

#include "sim/QsSimSensor.h"

namespace {

struct SQsSimSettingRow
{
    uint32_t nAddress;
    uint32_t nWidth;
    uint32_t nInitial; ///< low word of the initial value
};

/** Registers the host reads and writes. */
const SQsSimSettingRow s_arrReadWrite[] = {
    {0x1000A0, 4, 0},    {0x1000A4, 8, 0}, {0x100210, 4, 0},    {0x710014, 4, 0},  {0x100100, 4, 0},
    {0x100104, 4, 0},    {0x100114, 4, 0}, {0x100118, 4, 0},    {0x100224, 4, 90}, {0x100228, 4, 0},
    {0x100028, 4, 0},    {0x100020, 4, 0}, {0x1000AC, 4, 0},    {0x1000B0, 4, 0},  {0x100200, 4, 1},
    {0x100204, 4, 0},    {0x110000, 4, 0}, {0x1000F8, 4, 0},    {0x100208, 4, 0},  {0x10020C, 4, 0},
    {0x1000DC, 4, 0},    {0x100004, 8, 0}, {0x100030, 16, 0},   {0x710000, 4, 0},  {0x12000C, 4, 0},
    {0x120000, 4, 9600}, {0x400320, 4, 0}, {0x400324, 4, 0},    {0x400328, 4, 0},  {0x521044, 4, 0},
    {0x521048, 4, 0},    {0x52104C, 4, 0}, {0x520004, 4, 0},    {0x52000C, 4, 1},  {0x520010, 4, 1},
    {0x520014, 4, 1},    {0x521004, 4, 0}, {0x52100C, 4, 0},    {0x521010, 4, 0},  {0x521014, 4, 0},
    {0x521018, 4, 0},    {0x521020, 4, 0}, {0x521028, 4, 0},    {0x52102C, 4, 0},  {0x521034, 4, 0},
    {0x52103C, 4, 0},    {0x100240, 4, 0}, {0x100244, 4, 0},    {0x521054, 4, 0},  {0x52105C, 4, 0},
    {0x521060, 4, 1000}, {0x521064, 4, 0}, {0x100098, 4, 0},    {0x400140, 4, 0},  {0x521040, 4, 1},
    {0x300200, 128, 0},  {0x300280, 4, 0}, {0x400018, 4, 1000}, {0x40001C, 4, 1},  {0x400020, 4, 1},
    {0x600004, 4, 5}, // line algorithm register 0, set by the environment level
};

/** Registers the sensor only reports. */
const SQsSimSettingRow s_arrReadOnly[] = {
    {0x70002C, 4, 1},  {0x220054, 8, 0},  {0x220040, 4, 0},    {0x1000E0, 12, 0}, {0x100094, 32, 0}, {0x700030, 16, 0},
    {0x700024, 8, 0},  {0x700034, 14, 0}, {0x710018, 4, 1000}, {0x520008, 8, 0},  {0x521000, 4, 0},  {0x521008, 4, 0},
    {0x52101C, 4, 0},  {0x521024, 4, 0},  {0x521030, 4, 0},    {0x521038, 4, 0},  {0x521050, 4, 0},  {0x521058, 4, 0},
    {0x220000, 12, 0}, {0x220010, 12, 0}, {0x220020, 12, 0},   {0x220030, 12, 0}, {0x710010, 4, 0},
};

/** Registers the sensor only takes (their last value stays readable through Registers()). */
const SQsSimSettingRow s_arrWriteOnly[] = {
    {0x730000, 14, 0},
    {0x120004, 8, 0},
    {0x740014, 0, 0},
};

/** Write-permission accounts of any length. */
constexpr uint32_t s_arrAccounts[] = {0x740010, 0x740018};

constexpr uint32_t s_nGaussRegister = 0x100054;
constexpr uint32_t s_nCh3FreqRegister = 0x521060;
constexpr uint32_t s_nNameRegister = 0x1000B4;
constexpr uint32_t s_nFrameRateRegister = 0x400014;
constexpr uint32_t s_nNameWidth = 32;
constexpr uint32_t s_nMeasuredRateRegister = 0x710010;
constexpr uint32_t s_nExposeRegister = 0x400018;
constexpr uint32_t s_nLowExposeRegister = 0x400310; ///< low exposure switched on
constexpr uint32_t s_nLeftGainRegister = 0x40001C;
constexpr uint32_t s_nRightGainRegister = 0x400020;
/** The sensor's code for a value it refuses (the library's QSDX_E_SENSOR_VALUE_REFUSED). */
constexpr int s_nErrValueRefused = 260;

void DefineRow(CQsSimSensor& sim, const SQsSimSettingRow& row)
{
    if (sim.Registers().Has(row.nAddress)) return;
    std::vector<unsigned char> vecValue(row.nWidth, 0);
    if (row.nWidth >= 4) std::memcpy(vecValue.data(), &row.nInitial, 4);
    sim.Registers().Define(row.nAddress, row.nWidth, vecValue.data());
}

int ReadMap(CQsSimSensor& sim, uint32_t nAddress, std::vector<unsigned char>& vecValue)
{
    return sim.Registers().Read(nAddress, vecValue) ? 0 : CQsSimSensor::s_nErrNoRegister;
}

int WriteMap(CQsSimSensor& sim, uint32_t nAddress, const unsigned char* pData, uint32_t nLength)
{
    return sim.Registers().Write(nAddress, pData, nLength) ? 0 : CQsSimSensor::s_nErrBadLength;
}

} // namespace

void CQsSimSettingRegisters::Install(CQsSimSensor& sim)
{
    for (const SQsSimSettingRow& row : s_arrReadWrite)
        DefineRow(sim, row);
    for (const SQsSimSettingRow& row : s_arrReadOnly) {
        DefineRow(sim, row);
        sim.SetRegisterHook(row.nAddress, [](CQsSimSensor& s, uint32_t nAddress, bool bWrite, const unsigned char*,
                                             uint32_t, std::vector<unsigned char>& vecValue) {
            return bWrite ? s_nErrReadOnly : ReadMap(s, nAddress, vecValue);
        });
    }
    for (const SQsSimSettingRow& row : s_arrWriteOnly) {
        DefineRow(sim, row);
        sim.SetRegisterHook(row.nAddress,
                            [](CQsSimSensor& s, uint32_t nAddress, bool bWrite, const unsigned char* pData,
                               uint32_t nLength, std::vector<unsigned char>&) {
                                return bWrite ? WriteMap(s, nAddress, pData, nLength) : s_nErrWriteOnly;
                            });
    }
    for (uint32_t nAddress : s_arrAccounts) {
        sim.Registers().Define(nAddress, 0);
        sim.SetRegisterHook(nAddress, [](CQsSimSensor& s, uint32_t nAddr, bool bWrite, const unsigned char* pData,
                                         uint32_t nLength, std::vector<unsigned char>&) {
            if (!bWrite) return s_nErrWriteOnly;
            s.Registers().Define(nAddr, nLength, pData);
            return 0;
        });
    }
    // Gauss mode and denoise share a register: the two-word form {b, a} sets bit 0 for a and bit 1 for b.
    if (!sim.Registers().Has(s_nGaussRegister)) sim.Registers().DefineU32(s_nGaussRegister, 0);
    sim.SetRegisterHook(s_nGaussRegister, [](CQsSimSensor& s, uint32_t nAddress, bool bWrite,
                                             const unsigned char* pData, uint32_t nLength,
                                             std::vector<unsigned char>& vecValue) {
        if (!bWrite) return ReadMap(s, nAddress, vecValue);
        if (nLength == 4) return WriteMap(s, nAddress, pData, 4);
        if (nLength != 8) return CQsSimSensor::s_nErrBadLength;
        uint32_t arrWords[2] = {0, 0};
        std::memcpy(arrWords, pData, 8);
        s.Registers().WriteU32(nAddress, (arrWords[1] != 0 ? 0x1u : 0u) | (arrWords[0] != 0 ? 0x2u : 0u));
        return 0;
    });
    sim.SetRegisterHook(s_nCh3FreqRegister,
                        [](CQsSimSensor& s, uint32_t nAddress, bool bWrite, const unsigned char* pData,
                           uint32_t nLength, std::vector<unsigned char>& vecValue) {
                            if (!bWrite) return ReadMap(s, nAddress, vecValue);
                            if (nLength != 4) return CQsSimSensor::s_nErrBadLength;
                            uint32_t nFreq = 0;
                            std::memcpy(&nFreq, pData, 4);
                            if (nFreq < 10 || nFreq > 50000) return s_nErrOutOfRange;
                            return WriteMap(s, nAddress, pData, 4);
                        });
    // The frame-rate register takes {rate, flag} and reads back the rate alone.
    if (!sim.Registers().Has(s_nFrameRateRegister)) sim.Registers().DefineU32(s_nFrameRateRegister, 100);
    sim.SetRegisterHook(s_nFrameRateRegister, [](CQsSimSensor& s, uint32_t nAddress, bool bWrite,
                                                 const unsigned char* pData, uint32_t nLength,
                                                 std::vector<unsigned char>& vecValue) {
        if (!bWrite) return ReadMap(s, nAddress, vecValue);
        if (nLength != 8) return CQsSimSensor::s_nErrBadLength;
        uint32_t nRate = 0;
        std::memcpy(&nRate, pData, 4);
        if (nRate == 0) return s_nErrValueRefused;
        // The rate it measures follows (its high half keeps the sensor's bits); a stream takes it at its next start.
        if (s.Registers().Has(s_nMeasuredRateRegister)) {
            const uint32_t nBits = s.Registers().ReadU32(s_nMeasuredRateRegister) & 0xFFFF0000u;
            s.Registers().WriteU32(s_nMeasuredRateRegister, nBits | (nRate & 0xFFFFu));
        }
        return WriteMap(s, nAddress, pData, 4);
    });
    // Exposure (microseconds) and the two gains take only what the sensor reports as their range
    // (QsDx_QueryParamRange): exposure 20 to 1,000,000 (from 4 with low exposure on), gains 1 to 255.
    // A value outside is refused with the sensor's "value refused" code and leaves the register as it was.
    const auto fnRanged = [](uint32_t nLowAddress, uint32_t nLow, uint32_t nHigh) {
        return [nLowAddress, nLow, nHigh](CQsSimSensor& s, uint32_t nAddress, bool bWrite, const unsigned char* pData,
                                          uint32_t nLength, std::vector<unsigned char>& vecValue) {
            if (!bWrite) return ReadMap(s, nAddress, vecValue);
            if (nLength != 4) return CQsSimSensor::s_nErrBadLength;
            uint32_t nValue = 0;
            std::memcpy(&nValue, pData, 4);
            const uint32_t nMin = nLowAddress != 0 && s.Registers().ReadU32(nLowAddress) != 0 ? 4u : nLow;
            if (nValue < nMin || nValue > nHigh) return s_nErrValueRefused;
            return WriteMap(s, nAddress, pData, 4);
        };
    };
    sim.SetRegisterHook(s_nExposeRegister, fnRanged(s_nLowExposeRegister, 20, 1000000));
    for (uint32_t nGain : {s_nLeftGainRegister, s_nRightGainRegister})
        sim.SetRegisterHook(nGain, fnRanged(0, 1, 255));
    // The device name: up to 32 bytes with its terminator, read back as 32 bytes.
    if (!sim.Registers().Has(s_nNameRegister)) sim.Registers().Define(s_nNameRegister, s_nNameWidth);
    sim.SetRegisterHook(s_nNameRegister, [](CQsSimSensor& s, uint32_t nAddress, bool bWrite, const unsigned char* pData,
                                            uint32_t nLength, std::vector<unsigned char>& vecValue) {
        if (!bWrite) return ReadMap(s, nAddress, vecValue);
        if (nLength == 0 || nLength > s_nNameWidth || pData[nLength - 1] != 0) return CQsSimSensor::s_nErrBadLength;
        std::vector<unsigned char> vecName(s_nNameWidth, 0);
        std::memcpy(vecName.data(), pData, nLength);
        return WriteMap(s, nAddress, vecName.data(), s_nNameWidth);
    });
}
