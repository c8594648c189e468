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
    /**
     * Automatic register nIndex (4 bytes): rows 0 to 37 of the fixed table,
     * then the sensor's own registers 0x800000 + 4 (nIndex - 38).
     */
    virtual int SetAutoRegVal(int nIndex, const unsigned char* pData, unsigned int nSize)
    {
        (void)nIndex; (void)pData; (void)nSize;
        return -80000;
    }
    virtual int GetAutoRegVal(int nIndex, unsigned char* pWord)
    {
        (void)nIndex; (void)pWord;
        return -80000;
    }
};
