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

    // Further outputs (registers 0x52100C to 0x521064, 0x100240, 0x100244); -80000 where not offered.
    virtual int IsTurnOnStrobeLaser(unsigned char& byOut) { byOut = 0; return -80000; }
    virtual int GetStrobeTime(unsigned int& nTime) { (void)nTime; return -80000; }
    virtual int SetStrobeTimeOffset(int nOffset) { (void)nOffset; return -80000; }
    virtual int GetStrobeTimeOffset(int& nOffset) { (void)nOffset; return -80000; }
    virtual int GetStrobeTimeRatio(float& fRatio) { fRatio = 0.0f; return -80000; }
    virtual int IsSupportPwmControl(unsigned char& byOut) { byOut = 0; return -80000; }
    virtual int SetPwmFreq(unsigned int nValue) { (void)nValue; return -80000; }
    virtual int GetPwmFreq(unsigned int& nValue) { (void)nValue; return -80000; }
    virtual int SetPwmRatio(unsigned int nValue) { (void)nValue; return -80000; }
    virtual int GetPwmRatio(unsigned int& nValue) { (void)nValue; return -80000; }
    virtual int IsSupportExtLight(unsigned char& byOut) { byOut = 0; return -80000; }
    virtual int EnableExtLight(unsigned char byOn) { (void)byOn; return -80000; }
    virtual int IsEnableExtLight(unsigned char& byOut) { byOut = 0; return -80000; }
    virtual int EnableAutoControlExtLight(unsigned char byOn) { (void)byOn; return -80000; }
    virtual int IsEnableAutoControlExtLight(unsigned char& byOut) { (void)byOut; return -80000; }
    virtual int SetAutoControlWaitTime(unsigned int nValue) { (void)nValue; return -80000; }
    virtual int GetAutoControlWaitTime(unsigned int& nValue) { (void)nValue; return -80000; }
    virtual int IsSupportCh3(unsigned char& byOut) { byOut = 0; return -80000; }
    virtual int EnableCh3(unsigned char byOn) { (void)byOn; return -80000; }
    virtual int IsEnableCh3(unsigned char& byOut) { (void)byOut; return -80000; }
    virtual int SetCh3Freq(unsigned int nValue) { (void)nValue; return -80000; }
    virtual int GetCh3Freq(unsigned int& nValue) { (void)nValue; return -80000; }
    virtual int SetCh3Ratio(unsigned int nValue) { (void)nValue; return -80000; }
    virtual int GetCh3Ratio(unsigned int& nValue) { (void)nValue; return -80000; }
    virtual int SetAutoTurnOffStrobeLaserTime(unsigned int nMinutes) { (void)nMinutes; return -80000; }
    virtual int GetAutoTurnOffStrobeLaserTime(unsigned int& nMinutes) { (void)nMinutes; return -80000; }

    // What the logic supports and what is installed (flags; the reads write their output even on failure
    // except the channel-3 installation, which is written only on success).
    virtual int SetStrobeTimeRatio(float fRatio) { (void)fRatio; return -80000; }
    virtual int IsSupportStrobeByPl(unsigned char& byOut) { byOut = 0; return -80000; }
    virtual int SetInstallStrobeDevice(unsigned char byOn) { (void)byOn; return -80000; }
    virtual int IsInstallStrobeDevice(unsigned char& byOut) { byOut = 0; return -80000; }
    virtual int IsSupportPwmByPl(unsigned char& byOut) { byOut = 0; return -80000; }
    virtual int SetInstallPwmDevice(unsigned char byOn) { (void)byOn; return -80000; }
    virtual int IsInstallPwmDevice(unsigned char& byOut) { byOut = 0; return -80000; }
    virtual int IsSupportExtLightByPl(unsigned char& byOut) { byOut = 0; return -80000; }
    virtual int SetInstallExtLightDevice(unsigned char byOn) { (void)byOn; return -80000; }
    virtual int IsInstallExtLightDevice(unsigned char& byOut) { byOut = 0; return -80000; }
    virtual int IsSupportCh3ByPl(unsigned char& byOut) { byOut = 0; return -80000; }
    virtual int SetInstallCh3Device(unsigned char byOn) { (void)byOn; return -80000; }
    virtual int IsInstallCh3Device(unsigned char& byOut) { (void)byOut; return -80000; }
};
