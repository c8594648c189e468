// The swing-motor service of a laser sensor.
// Minimal: what the device object calls, until the device services are built.
#pragma once

#include "core/QsDeviceInterface.h"

/** Scan modes of the swing motor. */
enum EQsSwingMotorScanMode
{
    keSwingMotorScanMode_0 = 0,
    keSwingMotorScanMode_1 = 1, ///< one sweep per start; frames are ordered and lost ones fetched again
    keSwingMotorScanMode_2 = 2, ///< continuous back-and-forth sweeps
};

class IQsSwingMotorDevice : public IQsUnknown
{
public:
    /** The enabled state held by the service (no device traffic); 1 is enabled. */
    virtual unsigned char IsEnable() = 0;
    virtual int Enable(unsigned char byOn, unsigned char byParam) = 0;
    virtual EQsSwingMotorScanMode GetScanMode() = 0;
    /** The warning word; bit 0x2000 is the swing warning. */
    virtual unsigned int QueryWarningInfo(int* pStatus) = 0;
    virtual int ResetAngleSpeed() = 0;
    virtual int RotateToStartPos(bool bWait) = 0;
    virtual int RotateStopPos(bool bWait) = 0;
    virtual int StopSwing() = 0;
    /** 0 with the scan's start and end angle in degrees, or a status when they are not known. */
    virtual int GetMotorAngle(int& nStart, int& nEnd) = 0;
    virtual float GetEndAngleThres() = 0;
};
