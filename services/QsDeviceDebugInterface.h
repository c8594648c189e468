// The debug service of a laser sensor.
// Minimal: only what the SDK core calls, until the device services are built.
#pragma once

#include "core/QsDeviceInterface.h"
#include "device/QsXilinxDeviceRecords.h"

/** Debug commands the SDK core sends. */
constexpr unsigned int QS_DEBUG_CMD_REBOOT = 22;

class IQsDeviceDebugInterface : public IQsUnknown
{
public:
    /** Sends debug command nCmd with nSize bytes of pData (may be null); 0 or a status. */
    virtual int WriteDebugData(unsigned int nCmd, const unsigned char* pData, unsigned int nSize) = 0;

    // What the laser sensor's device object asks of its debug service.
    /** The raw-picture switch (a host value). */
    virtual bool IsEnableOriPicMode() { return false; }
    /** Message 200 {31}: the sensor's reference x, y, z. */
    virtual int GetRefXYZ(int* pX, int* pY, int* pZ) { (void)pX; (void)pY; (void)pZ; return -80000; }
    /** Register 0x500040: index 0 to 3 of the swing angle resolution; the read status to *pStatus. */
    virtual int GetSwingAngleResolution(int* pStatus)
    {
        if (pStatus != nullptr) *pStatus = -80000;
        return 0;
    }
    /** Message 200 {30}: the swing calibration ROIs (left, right). */
    virtual int GetSwingCalibROI(SQsXilROIRect* pLeft, SQsXilROIRect* pRight)
    {
        (void)pLeft; (void)pRight;
        return -80000;
    }
    /** A host flag of the debug service. */
    virtual bool IsEnterDebugMode() { return false; }
    /** Message 200 {7, type}. */
    virtual int SetOutputLaserDataType(int nType) { (void)nType; return -80000; }
    /** Message 200 {18, pattern}: the sensor's test pattern; the status. */
    virtual int SetTestPatten(unsigned int nPattern)
    {
        return WriteDebugData(18, reinterpret_cast<const unsigned char*>(&nPattern), 4);
    }
    /** Message 200 {38}: the calibration parameter choice in force; the status to *pStatus. */
    virtual int GetCurrentCalibParam(int* pStatus)
    {
        if (pStatus != nullptr) *pStatus = -80000;
        return 0;
    }
};
