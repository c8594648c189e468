// The colour camera of the colour-camera device plug-in (device type 3).
#pragma once

#include "core/QsDeviceInterface.h"
#include "core/QsInternal.h"

/**
 * Reached by run-time cast of a type-3 device. In callback mode the camera
 * hands every image pair of a capture run to the receiver given to
 * BeginCapture, on its own thread; otherwise the pairs are pulled.
 */
class IQsCorvaneEyeDevice : public IQsEyeDetectDevice
{
public:
    int GetDeviceType() override { return QS_DEVICE_CAMERA; }

    /** True while continuous capture runs. */
    virtual bool IsCapturing() { return false; }
    /** True when the camera delivers the pairs itself through the receiver of BeginCapture. */
    virtual bool IsCallBackMode() { return false; }
    /** Callback mode on or off (the camera then pushes or is pulled). */
    virtual void EnableCallBackMode(bool bEnable) { (void)bEnable; }
    /** Starts continuous capture; the receiver is not referenced and is called until EndCapture returns 0. */
    virtual int BeginCapture(IQsEyeDeviceDataCallBack* pReceiver) { (void)pReceiver; return -80000; }
    /** The next pair (one reference each for the caller) within nWaitMs; the two words are the plug-in's. */
    virtual int GetCaptureSurface(IQsSurface** ppLeft, IQsSurface** ppRight, uint64_t nWord1, uint64_t nWord2,
                                  unsigned int nWaitMs)
    {
        (void)ppLeft; (void)ppRight; (void)nWord1; (void)nWord2; (void)nWaitMs;
        return -80000;
    }
    virtual int EndCapture() { return -80000; }

    // Image settings of the camera. The layouts of the white-balance record and
    // of the colour-correction matrix are the plug-in's; the camera reads them
    // during the call and keeps no pointer. Each returns 0 or the camera's status.

    /** The exposure value, in the camera's own exposure units. */
    virtual int ConfigExposureValue(unsigned short nValue) { (void)nValue; return -80000; }
    /** Automatic white balance off; dValue goes with the call (its meaning is the plug-in's). */
    virtual int DisableAWBInfo(double dValue) { (void)dValue; return -80000; }
    /** Automatic white balance on with the camera's white-balance record (not null). */
    virtual int EnableAWBInfo(void* pData) { (void)pData; return -80000; }
    /** Colour correction on (non-zero) or off. */
    virtual int EnableColorCortectMatrix(unsigned char byOn) { (void)byOn; return -80000; }
    /** The colour-correction matrix in the camera's layout (not null). */
    virtual int ConfigColorCortectMatrix(void* pMatrix) { (void)pMatrix; return -80000; }
};
