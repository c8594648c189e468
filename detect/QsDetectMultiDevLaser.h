// The multi-device laser tool (tool type 15): a laser-line tool over a set
// of sensors whose profiles are fused into one.
#pragma once

#include "detect/QsDetectLaser.h"

#include "QsDxSDK.h"
#include "capture/QsMultiDataSource.h"

class IQsDetectMultiDevLaser : public IQsDetectLaser
{
public:
    /** The device of calibration index 0 (the multi-device data source decides, not the order of the handles). */
    virtual bool IsMasterDev(IQsDevice* pDevice) = 0;
    virtual bool QueryMasterDevice(IQsDevice** ppDevice) = 0;
    virtual int SwitchExternTrigger(EQsMultiDevWorkMode eMode) = 0;
    virtual int EnableCalcMatrix(unsigned char byOn) = 0;
    virtual int EnableUseAllPointData(unsigned char byOn) = 0;
    virtual int SetOverlayProcessType(EQsMulDevOverlayProcessType eType) = 0;
    virtual EQsMulDevOverlayProcessType GetOverlayProcessType() = 0;
    virtual int UpdateCalibrationData() = 0;
    virtual int EnableAutoConfigTrigger(unsigned char byOn) = 0;
    /** The range every device accepts; 0. */
    virtual int QueryParamRange(IQsOrdaneDevice::EQsDeviceParamType eType, unsigned int& nMin, unsigned int& nMax) = 0;
    virtual int SetMulDevType(EQsMultiDevType eType) = 0;
    virtual EQsMultiDevType GetMulDevType() = 0;
    virtual int SetMulStaticDevScanMode(EQsMultiStaticDevScanMode eMode) = 0;
    virtual EQsMultiStaticDevScanMode GetMulStaticDevScanMode() = 0;
    virtual void SetNotify(IQsMulDevNotify* pNotify) = 0;
    virtual bool IsSupportHighFrequenceFallingEdge() = 0;
    /** Re-fuses the cached lines with the k-th record for the k-th device; pOut's lines are the tool's. */
    virtual int RedoMulDevPointCloudFusion(unsigned int nCount, IQsDevice** ppDevices, SQsDxDeviceFusionData* pFusion,
                                           SQsLaserLineCacheData* pOut) = 0;
    /** Frees a re-fusion's line array (null ignored); 0. */
    virtual int ReleaseMulDevReFusionPointCloud(SQsLaserLineCacheData* pData) = 0;
};
