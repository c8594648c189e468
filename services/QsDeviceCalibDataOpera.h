// The calibration-data service of a laser sensor.
// Minimal: the reference point the device object reads at open, until the device services are built.
#pragma once

#include "core/QsDeviceInterface.h"

class IQsDeviceCalibDataOpera : public IQsUnknown
{
public:
    /** The reference 3D point (three doubles); 0 on success. */
    virtual int ReadRef3D(SQsDx3DPoint& point) = 0;
    /** Register 0x300084. */
    virtual int WriteRef3D(const SQsDx3DPoint& point) = 0;
};
