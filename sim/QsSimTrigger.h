// The simulated sensor's trigger side: the trigger, encoder and strobe output
// registers and the software trigger message.
#pragma once

#include "core/QsInternal.h"

#include <atomic>
#include <cstdint>

class CQsSimSensor;

/**
 * Installs the trigger registers (all 4 bytes, 0 at start, except the
 * encoder status 0x1000E0 of three words) and message 16, which counts
 * software triggers. The strobe output mode register 0x1000F0 refuses
 * values above 2 (device error s_nErrBadValue), as the firmware does for an
 * unknown mode. With bOldFirmware the sensor lacks 0x1000F0 and has the
 * older mode register 0x100058 instead.
 */
class CQsSimTrigger
{
public:
    static constexpr int s_nErrBadValue = 0x110;
    static constexpr uint32_t s_nStrobeModeRegister = 0x1000F0;
    static constexpr uint32_t s_nOldStrobeModeRegister = 0x100058;

    void Install(CQsSimSensor& sim, bool bOldFirmware = false);
    /** Software triggers received so far. */
    uint32_t GetTriggerCount() const { return m_nTriggers.load(); }

private:
    std::atomic<uint32_t> m_nTriggers{0};
};
