// The laser-light service of a laser sensor: level, on/off switch and the two support flags.
#pragma once

#include "core/QsDeviceInterface.h"

class IQsHardwareLaserLight : public IQsUnknown
{
public:
    /** Register 0x520008; a raw range starting at 1 is reported from 0. */
    virtual int GetExtLaserLightRange(int& nMin, int& nMax) = 0;
    /** Register 0x520004; byMapped converts the caller's level to the raw one. */
    virtual int SetLaserLightLevel(unsigned char byMapped, int nLevel) = 0;
    virtual int GetLaserLightLevel(unsigned char byMapped, int& nLevel) = 0;
    /** Register 0x52000C. */
    virtual int SetIsSupportTurnOffLaserLight(unsigned char bySupport) = 0;
    virtual int IsSupportTurnOffLaserLight(unsigned char& bySupport) = 0;
    /** Register 0x520010. */
    virtual int SetIsSupportChangeLaserLightLevel(unsigned char bySupport) = 0;
    virtual int IsSupportChangeLaserLightLevel(unsigned char& bySupport) = 0;
    /** Register 0x520014. */
    virtual int EnableLaserLight(unsigned char byOn) = 0;
    /** The low byte of the switch (0 when unreadable); the read's status through pStatus. */
    virtual int IsEnableLaserLight(int* pStatus) = 0;
};
