// The app-parameter store of a laser sensor: small items kept twice in the sensor's app-data window.
// Minimal: what the device object calls at open, until the device services are built.
#pragma once

#include "core/QsDeviceInterface.h"

/** Items of the app-parameter store (the slot index). */
enum EQsDeviceAppDataParam
{
    keDeviceAppData_ResultRT0 = 14,
    keDeviceAppData_ResultRT1 = 15,
    keDeviceAppData_ResultRT2 = 16,
    keDeviceAppData_ROIOffsetAngle = 19,
    keDeviceAppData_AutoCoverControl = 21,
    keDeviceAppData_LeftEyeOrigin = 28,
    keDeviceAppData_LeftEye2Stereo0 = 32,
    keDeviceAppData_LeftEye2Stereo1 = 33,
    keDeviceAppData_LeftEye2Stereo2 = 34,
    keDeviceAppData_Stereo2LeftEye0 = 35,
    keDeviceAppData_Stereo2LeftEye1 = 36,
    keDeviceAppData_Stereo2LeftEye2 = 37,
    keDeviceAppData_EnvLevel = 38,
    keDeviceAppData_AutoCoverParam = 40,
    keDeviceAppData_MaxWorkRange = 41,
    keDeviceAppData_Compress = 42,
    keDeviceAppData_ServoInstalled = 43,
    keDeviceAppData_LRColorExpose = 47,
    keDeviceAppData_LocalMapCache = 50,
    keDeviceAppData_TrackingScan = 55,
    keDeviceAppData_ISPAWB = 56,
    keDeviceAppData_ISPCCM = 57,
    keDeviceAppData_ISPBeautify = 58,
};

class IQsDeviceAppDataStore : public IQsUnknown
{
public:
    /** Stores nLength (at most 60) bytes in the primary and then the backup slot; 0 or the first failure. */
    virtual int WriteAppParam(EQsDeviceAppDataParam eItem, const unsigned char* pData, unsigned int nLength) = 0;
    /**
     * Reads the item (exactly nLength bytes stored): the primary slot, or the
     * backup when the primary fails (which then mends the primary). 0 or a status:
     * -59998 length above 60, -59986 stored length differs, -59987 CRC mismatch.
     */
    virtual int ReadAppParam(EQsDeviceAppDataParam eItem, unsigned char* pData, unsigned int nLength) = 0;
};
