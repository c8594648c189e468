// The strobe service's further outputs: strobe timing, PWM, external light
// and channel 3. Each value lives in the sensor and is read afresh.
#include "services/QsXilinxHardwareStrobeLaser.h"

#include "link/QsXilinxEyeCmdExecuter.h"
#include "services/QsDeviceAppDataStore.h"

namespace {

constexpr int QS_STROBE_BAD_VALUE = -59998;
constexpr int QS_STROBE_RATIO_ITEM = 39;
constexpr int QS_STROBE_TURN_OFF_ITEM = 51;

} // namespace

int CQsXilinxHardwareStrobeLaser::_WriteU32(unsigned int nAddress, uint32_t nValue)
{
    return m_pExecuter->SetRegister(nAddress, reinterpret_cast<unsigned char*>(&nValue), 4);
}

int CQsXilinxHardwareStrobeLaser::_ReadU32(unsigned int nAddress, uint32_t& nValue)
{
    uint32_t nRead = 0;
    const int nRet = m_pExecuter->GetRegister(nAddress, reinterpret_cast<unsigned char*>(&nRead), 4);
    if (nRet == 0) nValue = nRead;
    return nRet;
}

int CQsXilinxHardwareStrobeLaser::IsTurnOnStrobeLaser(unsigned char& byOut)
{
    return _ReadByte(0x52100C, byOut);
}

int CQsXilinxHardwareStrobeLaser::GetStrobeTime(unsigned int& nTime)
{
    return _ReadU32(0x521014, nTime);
}

int CQsXilinxHardwareStrobeLaser::SetStrobeTimeOffset(int nOffset)
{
    return _WriteU32(0x521018, static_cast<uint32_t>(nOffset));
}

int CQsXilinxHardwareStrobeLaser::GetStrobeTimeOffset(int& nOffset)
{
    uint32_t nValue = static_cast<uint32_t>(nOffset);
    const int nRet = _ReadU32(0x521018, nValue);
    nOffset = static_cast<int>(nValue);
    return nRet;
}

int CQsXilinxHardwareStrobeLaser::GetStrobeTimeRatio(float& fRatio)
{
    if (m_pStore == nullptr) {
        fRatio = 0.0f;
        return 0;
    }
    uint32_t nExpose = 0;
    uint32_t nRate = 0;
    _ReadU32(0x400018, nExpose);
    _ReadU32(0x400014, nRate);
    float fValue = static_cast<float>(static_cast<uint32_t>(nExpose * nRate)) / 10000.0f;
    if (fValue > 100.0f || fValue < 0.0f) fValue = 100.0f;
    fRatio = fValue;
    return m_pStore->WriteAppParam(static_cast<EQsDeviceAppDataParam>(QS_STROBE_RATIO_ITEM),
                                   reinterpret_cast<const unsigned char*>(&fValue), 4);
}

int CQsXilinxHardwareStrobeLaser::IsSupportPwmControl(unsigned char& byOut)
{
    return _ReadByte(0x521024, byOut);
}

int CQsXilinxHardwareStrobeLaser::SetPwmFreq(unsigned int nValue)
{
    return _WriteU32(0x521028, nValue);
}

int CQsXilinxHardwareStrobeLaser::GetPwmFreq(unsigned int& nValue)
{
    return _ReadU32(0x521028, nValue);
}

int CQsXilinxHardwareStrobeLaser::SetPwmRatio(unsigned int nValue)
{
    return _WriteU32(0x52102C, nValue);
}

int CQsXilinxHardwareStrobeLaser::GetPwmRatio(unsigned int& nValue)
{
    return _ReadU32(0x52102C, nValue);
}

int CQsXilinxHardwareStrobeLaser::IsSupportExtLight(unsigned char& byOut)
{
    return _ReadByte(0x521038, byOut);
}

int CQsXilinxHardwareStrobeLaser::EnableExtLight(unsigned char byOn)
{
    return _WriteU32(0x52103C, byOn);
}

int CQsXilinxHardwareStrobeLaser::IsEnableExtLight(unsigned char& byOut)
{
    return _ReadByte(0x52103C, byOut);
}

int CQsXilinxHardwareStrobeLaser::EnableAutoControlExtLight(unsigned char byOn)
{
    return _WriteU32(0x100240, byOn);
}

int CQsXilinxHardwareStrobeLaser::IsEnableAutoControlExtLight(unsigned char& byOut)
{
    uint32_t nValue = 0;
    const int nRet = _ReadU32(0x100240, nValue);
    if (nRet == 0) byOut = static_cast<unsigned char>(nValue & 0xFFu);
    return nRet;
}

int CQsXilinxHardwareStrobeLaser::SetAutoControlWaitTime(unsigned int nValue)
{
    return _WriteU32(0x100244, nValue);
}

int CQsXilinxHardwareStrobeLaser::GetAutoControlWaitTime(unsigned int& nValue)
{
    return _ReadU32(0x100244, nValue);
}

int CQsXilinxHardwareStrobeLaser::IsSupportCh3(unsigned char& byOut)
{
    return _ReadByte(0x521058, byOut);
}

int CQsXilinxHardwareStrobeLaser::EnableCh3(unsigned char byOn)
{
    return _WriteU32(0x52105C, byOn);
}

int CQsXilinxHardwareStrobeLaser::IsEnableCh3(unsigned char& byOut)
{
    uint32_t nValue = 0;
    const int nRet = _ReadU32(0x52105C, nValue);
    if (nRet == 0) byOut = static_cast<unsigned char>(nValue & 0xFFu);
    return nRet;
}

int CQsXilinxHardwareStrobeLaser::SetCh3Freq(unsigned int nValue)
{
    if (nValue < 10 || nValue > 50000) return QS_STROBE_BAD_VALUE;
    return _WriteU32(0x521060, nValue);
}

int CQsXilinxHardwareStrobeLaser::GetCh3Freq(unsigned int& nValue)
{
    return _ReadU32(0x521060, nValue);
}

int CQsXilinxHardwareStrobeLaser::SetCh3Ratio(unsigned int nValue)
{
    return _WriteU32(0x521064, nValue);
}

int CQsXilinxHardwareStrobeLaser::GetCh3Ratio(unsigned int& nValue)
{
    return _ReadU32(0x521064, nValue);
}

int CQsXilinxHardwareStrobeLaser::SetAutoTurnOffStrobeLaserTime(unsigned int nMinutes)
{
    if (nMinutes == 0) return QS_STROBE_BAD_VALUE;
    if (m_pStore == nullptr) return -1;
    const int nRet = m_pStore->WriteAppParam(static_cast<EQsDeviceAppDataParam>(QS_STROBE_TURN_OFF_ITEM),
                                             reinterpret_cast<const unsigned char*>(&nMinutes), 4);
    if (nRet == 0) m_nAutoTurnOffTime = nMinutes;
    return nRet;
}

int CQsXilinxHardwareStrobeLaser::GetAutoTurnOffStrobeLaserTime(unsigned int& nMinutes)
{
    nMinutes = m_nAutoTurnOffTime;
    return 0;
}
