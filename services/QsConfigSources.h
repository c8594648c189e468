// The objects a settings record is read from and given back to: the device,
// its calibration and trigger interfaces, the laser-line tool and the
// device's service objects.
#pragma once

#include "core/QsInternal.h"

class IQsOrdaneDevice;
class IQsDeviceCalibInterface;
class IQsTriggerInterface;
class IQsDetectLaser;
class IQsHardwareLaserAlgo;
class IQsSwingMotorDevice;
class IQsRGBCamera;
class IQsHardwareStrobeLaser;

/** What one settings record reads its values from and applies them to (any may be null). */
struct SQsConfigSources
{
    IQsOrdaneDevice* pDevice = nullptr;
    IQsDeviceCalibInterface* pCalib = nullptr;
    IQsTriggerInterface* pTrigger = nullptr;
    IQsDetectLaser* pLaser = nullptr;
    IQsHardwareLaserAlgo* pAlgo = nullptr;
    IQsSwingMotorDevice* pSwing = nullptr;
    IQsRGBCamera* pCamera = nullptr;
    IQsHardwareStrobeLaser* pStrobe = nullptr;
};

namespace QsConfigSources {

/**
 * Fills src for pDevice (borrowed, may be null: then everything stays null)
 * and pLaser (borrowed): the calibration and trigger interfaces of the same
 * object, and one reference each to the swing motor, colour camera,
 * laser-line algorithm and strobe laser the device has. Release() gives the
 * references back.
 */
void Query(IQsOrdaneDevice* pDevice, IQsDetectLaser* pLaser, SQsConfigSources& src);
/** Releases the service objects Query() took and clears src. */
void Release(SQsConfigSources& src);

} // namespace QsConfigSources
