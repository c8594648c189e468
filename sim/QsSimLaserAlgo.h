// The laser-line algorithm registers of the simulated sensor.
//
// The 38 fixed registers of the line algorithm, the further algorithm
// registers (plane flags, preset profile, calibration parameter modes and
// records, single-eye 3D), and a list of sensor-described automatic
// registers: their count (0x700064), their names (indexed read of 0x700060)
// and types (indexed read of 0x700058), values at 0x800000 + 4 j.
//
// Sensor-side checks: a 4-byte algorithm register refuses a value outside
// its range with s_nErrOutOfRange (a float register also refuses NaN); the
// count and the description registers are read-only (s_nErrReadOnly); an
// indexed read without an index, or past the count, is a bad request.
#pragma once

#include "core/QsInternal.h"

#include <cstdint>
#include <vector>

class CQsSimSensor;

/** One 4-byte algorithm register: its name, address, type (1 integer, 2 float), default and range. */
struct SQsSimAlgoReg
{
    const char* pszName;
    uint32_t nAddress;
    int nType;
    double dDefault;
    double dMin;
    double dMax;
};

namespace QsSimLaserAlgo {

constexpr int s_nErrOutOfRange = 0x107; ///< value outside the register's range
constexpr int s_nErrReadOnly = 0x108;   ///< the register cannot be written

/**
 * The automatic registers in index order: the 38 fixed ones (type 1), then
 * the sensor-described ones (index 38 + j at 0x800000 + 4 j).
 */
const std::vector<SQsSimAlgoReg>& AutoRegisters();
/** The further 4-byte algorithm registers (not automatic registers). */
const std::vector<SQsSimAlgoReg>& FurtherRegisters();
/** The 4-byte value of a register's default (integer, or the float's bits). */
uint32_t DefaultWord(const SQsSimAlgoReg& reg);

/** Defines every algorithm register with its default and installs the checks. */
void Install(CQsSimSensor& sim);
/** Puts every algorithm register back to its default (as after a power cycle without stored settings). */
void ResetDefaults(CQsSimSensor& sim);

} // namespace QsSimLaserAlgo
