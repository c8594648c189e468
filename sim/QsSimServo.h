// The dust-cover servo of the simulated sensor: its registers (cycle, current
// and default pulse width, the 24-byte servo record, polarity, the cover input
// switch and debounce threshold) and the swing encoder register.
#pragma once

#include "core/QsInternal.h"

#include <cstdint>

class CQsSimSensor;

class CQsSimServo
{
public:
    static constexpr uint32_t s_nClosedWidth = 200000;
    static constexpr uint32_t s_nOpenWidth = 50000;
    static constexpr uint32_t s_nSwingEncode = 12345;

    /** Defines the registers; the servo stands at the closed width. Without bIOControl the cover input is absent. */
    static void Install(CQsSimSensor& sim, bool bIOControl = true);
};
