// A data source over several laser sensors whose profiles are fused into one.
#pragma once

#include "core/QsInternal.h"

#include "capture/QsDataSource.h"
#include "capture/QsTessilDetectMulDevLaserResult.h"
#include "core/QsMulDevNotify.h"
#include "detect/QsEyeAlgoFactory.h"

#include <vector>

/** Work mode of the external trigger of a set. */
enum EQsMultiDevWorkMode : int32_t
{
    keMultiDevWork_FreeRun = 0,       ///< master free run (1), slaves external (2)
    keMultiDevWork_External = 1,      ///< all external (2)
    keMultiDevWork_HighFreqFalling = 2, ///< all high-frequency falling edge (10)
};

/** How the devices of a set scan. */
enum EQsMultiDevType : int32_t
{
    keMultiDevType_Synchronous = 0, ///< all at once, frames paired by frame index
    keMultiDevType_Static = 1,      ///< static sets
};

/** How a static set scans. */
enum EQsMultiStaticDevScanMode : int32_t
{
    keMultiStaticScan_OneByOne = 0,
    keMultiStaticScan_SameTime = 1,
};

/**
 * The master is the device of calibration index 0: its conversion matrix is
 * not applied, it carries the set's trigger mode, and its single-device
 * operations (threshold, reference line, images) stand for the set.
 */
class IQsMultiDataSource : public IQsDataSource
{
public:
    virtual int SwitchExternTrigger(EQsMultiDevWorkMode eMode) = 0;
    virtual void EnableCalcMatrix(unsigned char byOn) = 0;
    virtual void EnableUseAllPointData(unsigned char byOn) = 0;
    virtual void SetOverlayProcessType(EQsMulDevOverlayProcessType eType) = 0;
    virtual EQsMulDevOverlayProcessType GetOverlayProcessType() = 0;
    /** Reads every device's matrix and Y band again and finds the master again. */
    virtual void UpdateCalibration() = 0;
    virtual void EnableAutoConfigTrigger(unsigned char byOn) = 0;
    /** The master with a reference; true when there is one. */
    virtual bool QueryMasterDevice(IQsDevice** ppDevice) = 0;
    virtual int GetDeviceCount() = 0;
    /** Device at nIndex with a reference; false past the count. */
    virtual bool QueryDevice(int nIndex, IQsDevice** ppDevice) = 0;
    virtual int GetExternTriggerMode() = 0;
    virtual void SetMulDevType(EQsMultiDevType eType) = 0;
    virtual EQsMultiDevType GetMulDevType() = 0;
    virtual void SetMulStaticDevScanMode(EQsMultiStaticDevScanMode eMode) = 0;
    virtual EQsMultiStaticDevScanMode GetMulStaticDevScanMode() = 0;
    /** Holds the notify object with a reference (null allowed). */
    virtual void SetNotify(IQsMulDevNotify* pNotify) = 0;
    virtual bool IsSupportHighFrequenceFallingEdge() = 0;
    /** The point type that automatic detection fuses ahead of delivery (-1: none; the delivery fuses). */
    virtual void SetFuseDataType(int eType) = 0;
};

/** The multi-device source over the devices (at least two, exactly one master); true and one reference. */
bool QsCreateMultiDetectTessilDataSource(IQsRandomMemBlockPool* pMemPool, IQsEyeAlgoFactory* pAlgoFactory,
                                         IQsSurfacePool* pSurfacePool, const std::vector<IQsDevice*>& vecDevices,
                                         IQsMultiDataSource** ppOut);
