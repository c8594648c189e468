// The strobe-laser service of a laser sensor.
// Minimal: what the device object calls, until the device services are built.
#pragma once

#include "core/QsDeviceInterface.h"

class IQsHardwareStrobeLaser : public IQsUnknown
{
public:
    /** Register 0x521008; the low byte goes to byOut whatever the status. */
    virtual int IsSupportStrobe(unsigned char& byOut) = 0;
    /** Register 0x521010. */
    virtual int IsEnableStrobe(unsigned char& byOut) = 0;
    virtual int EnableStrobe(unsigned char byOn) = 0;
    /** Register 0x521014. */
    virtual int SetStrobeTime(unsigned int nTime) = 0;
    virtual int TurnOnStrobeLaser(unsigned char byOn) = 0;
    /** Periodic work, every cycle of the application's system worker. */
    virtual void CheckTask() = 0;
};
