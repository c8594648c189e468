// The measuring laser of the sensor: switched through the swing-motor
// controller when one is fitted, otherwise through the laser-light service,
// which also keeps the level.
#include "device/QsXilinxTessilDevice.h"

#include "services/QsHardwareLaserLight.h"
#include "services/QsSwingMotorDevice.h"

// A fitted swing motor answers yes without a query. Otherwise the service must both return 0 and
// set the flag, because a failed query says nothing about support.
bool CQsXilinxTessilDevice::IsSupportLaserLightOnOffCtl()
{
    if (m_pSwing != nullptr) return true;
    unsigned char bySupport = 0;
    return m_pLaserLight != nullptr && m_pLaserLight->IsSupportTurnOffLaserLight(bySupport) == 0 && bySupport != 0;
}

int CQsXilinxTessilDevice::TurnOnLaserLight(unsigned char byOn)
{
    // The swing motor takes precedence and its return code is passed on unchanged; -80000 means
    // neither is fitted.
    if (m_pSwing != nullptr) return m_pSwing->EnableLaserLight(byOn);
    if (m_pLaserLight != nullptr) return m_pLaserLight->EnableLaserLight(byOn);
    return -80000;
}

bool CQsXilinxTessilDevice::IsLaserLightOn(int& nStatus)
{
    // Preset so that a caller can tell a missing laser control from a laser that is merely off,
    // since both return false.
    nStatus = -80000;
    if (m_pSwing != nullptr) return (m_pSwing->IsEnableLaserLight(&nStatus) & 0xFFu) != 0;
    if (m_pLaserLight != nullptr) return (m_pLaserLight->IsEnableLaserLight(&nStatus) & 0xFF) != 0;
    return false;
}

bool CQsXilinxTessilDevice::IsSupportChangeLaserLightLevel()
{
    unsigned char bySupport = 0;
    return m_pLaserLight != nullptr && m_pLaserLight->IsSupportChangeLaserLightLevel(bySupport) == 0 && bySupport != 0;
}

SQsDxRange CQsXilinxTessilDevice::GetLaserLightLevelRange(int& nStatus)
{
    nStatus = -80000;
    SQsDxRange range{0, 0};
    if (m_pLaserLight != nullptr) nStatus = m_pLaserLight->GetExtLaserLightRange(range.nMin, range.nMax);
    return range;
}

int CQsXilinxTessilDevice::SetLaserLightLevel(int nLevel)
{
    if (m_pLaserLight == nullptr) return -80000;
    // The first argument is 1 with a swing motor and 0 without. GetLaserLightLevel picks it the
    // same way, and the two must stay alike so that a level is read back from where it was set.
    return m_pLaserLight->SetLaserLightLevel(m_pSwing != nullptr ? 1 : 0, nLevel);
}

int CQsXilinxTessilDevice::GetLaserLightLevel(int& nStatus)
{
    nStatus = -80000;
    if (m_pLaserLight == nullptr) return 0;
    int nLevel = 0;
    nStatus = m_pLaserLight->GetLaserLightLevel(m_pSwing != nullptr ? 1 : 0, nLevel);
    return nStatus == 0 ? nLevel : 0;
}
