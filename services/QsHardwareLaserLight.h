// The laser-light service of a laser sensor.
// Minimal: switching the laser, until the device services are built.
#pragma once

#include "core/QsDeviceInterface.h"

class IQsHardwareLaserLight : public IQsUnknown
{
public:
    /** Register 0x520014. */
    virtual int EnableLaserLight(unsigned char byOn) = 0;
    virtual int IsEnableLaserLight(int* pStatus) = 0;
};
