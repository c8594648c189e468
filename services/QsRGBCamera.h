// The colour-camera service of a laser sensor.
// Minimal: only what the SDK core calls, until the device services are built.
#pragma once

#include "core/QsDeviceInterface.h"

class IQsRGBCamera : public IQsUnknown
{
public:
    /** Whether the colour camera is on; *pStatus (when set) gets the read status. */
    virtual bool IsEnable(int* pStatus) = 0;
    /** Width and height of the colour image. */
    virtual int GetResolution(SQsVideoResolution& res) = 0;
    virtual int EnableAutoExpose(unsigned char byOn) = 0;
    virtual int EnableAWB(unsigned char byOn) = 0;
    /** Reads the camera's current exposure from the sensor into the host copy. */
    virtual int RefreshRGBExpose() = 0;
    /** The host copy of the exposure. */
    virtual unsigned int GetRGBExpose() = 0;
};
