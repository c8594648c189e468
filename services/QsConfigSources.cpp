#include "services/QsConfigSources.h"

#include "core/QsDeviceInterface.h"
#include "core/QsObjectModel.h"
#include "services/QsHardwareLaserAlgo.h"
#include "services/QsHardwareStrobeLaser.h"
#include "services/QsRGBCamera.h"
#include "services/QsSwingMotorDevice.h"

namespace QsConfigSources {

void Query(IQsOrdaneDevice* pDevice, IQsDetectLaser* pLaser, SQsConfigSources& src)
{
    src = SQsConfigSources();
    if (pDevice == nullptr) return;
    src.pDevice = pDevice;
    src.pLaser = pLaser;
    src.pCalib = dynamic_cast<IQsDeviceCalibInterface*>(pDevice);
    src.pTrigger = dynamic_cast<IQsTriggerInterface*>(pDevice);
    if (!pDevice->QuerySwingDevice(&src.pSwing)) QsSafeRelease(&src.pSwing);
    if (!pDevice->QueryRGBCamera(&src.pCamera)) QsSafeRelease(&src.pCamera);
    if (!pDevice->QueryHardwareLaserAlgo(&src.pAlgo)) QsSafeRelease(&src.pAlgo);
    if (!pDevice->QueryHardwareStrobeLaser(&src.pStrobe)) QsSafeRelease(&src.pStrobe);
}

void Release(SQsConfigSources& src)
{
    QsSafeRelease(&src.pSwing);
    QsSafeRelease(&src.pCamera);
    QsSafeRelease(&src.pAlgo);
    QsSafeRelease(&src.pStrobe);
    src = SQsConfigSources();
}

} // namespace QsConfigSources
