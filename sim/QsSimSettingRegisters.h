// The setting registers of the simulated sensor: acquisition, stream and
// output switches, identity and maintenance, multi-rate HDR, anti-reflection,
// laser light, strobe and light outputs and the chip readings, with the
// sensor's own checks (read-only and write-only registers, the channel-3
// frequency range, the device name's terminator).
#pragma once

#include "core/QsInternal.h"

#include <cstdint>

class CQsSimSensor;

class CQsSimSettingRegisters
{
public:
    /** A write to a register the sensor only reports. */
    static constexpr int s_nErrReadOnly = 0x107;
    /** A read of a register the sensor only takes. */
    static constexpr int s_nErrWriteOnly = 0x108;
    /** A value outside the register's range. */
    static constexpr int s_nErrOutOfRange = 0x109;

    /**
     * Defines every setting register that sim does not hold yet (values and
     * widths of a freshly started sensor) and installs the checks. Registers a
     * profile defined already keep their value.
     */
    static void Install(CQsSimSensor& sim);
};
