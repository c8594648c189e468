// The laser-line algorithm registers of a laser sensor.
// Minimal: what the device object calls at open, until the device services are built.
#pragma once

#include "core/QsDeviceInterface.h"

class IQsHardwareLaserAlgo : public IQsUnknown
{
public:
    virtual int UseStaticCalibParam(unsigned char byOn) = 0;
    /** Register 0x300100. */
    virtual int UseDynamicCalibParam(unsigned char byOn) = 0;
    /** Five doubles to register 0x300104. */
    virtual int SetRefPlaneCalibParam(double* pPlane) = 0;
};
