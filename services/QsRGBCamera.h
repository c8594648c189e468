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

    // What the laser sensor's device object asks of its colour camera.
    /** Switches the camera (register 0x400068); -79971 while the device auto-detects. */
    virtual int Enable(unsigned char byOn) { (void)byOn; return -80000; }
    /** Pixel format code of the colour images (7 grey, 3, 4, 5, 6, 10 colour codings). */
    virtual unsigned int GetColorFormat() { return 3; }
    /** Stores whether the camera supports HDR (app-data item 48). */
    virtual int SetIsSupportRGBHDR(unsigned char byOn) { (void)byOn; return -80000; }
    virtual bool IsEnableColorSync(int* pStatus)
    {
        if (pStatus != nullptr) *pStatus = 0;
        return false;
    }
    virtual int IsEnableHDR(unsigned char& byOn) { byOn = 0; return 0; }
    /** HDR output image mode 0 to 3. */
    virtual int GetRGBHDRImageMode(int* pStatus)
    {
        if (pStatus != nullptr) *pStatus = 0;
        return 0;
    }
};
