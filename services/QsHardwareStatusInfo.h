// The status-information service of a laser sensor: logic version and chip information.
#pragma once

#include "core/QsDeviceInterface.h"

class IQsHardwareStatusInfo : public IQsUnknown
{
public:
    /** The logic (PL) version text, read once and kept; null when it cannot be read. */
    virtual const char* QueryPLVersion() = 0;
    /** Chip reading 1 to 4 (registers 0x220000 + 0x10 x (kind - 1)): three values; -80000 for another kind. */
    virtual int QueryChipInfo(EQsDevChipInfo eKind, float& fA, float& fB, float& fC) = 0;
    /** Register 0x100098: the chip-information report switch. */
    virtual int EnableChipInfo(unsigned char byOn) = 0;
};
