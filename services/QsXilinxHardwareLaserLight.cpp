/*
 * Drives the measuring laser by reading and writing 32-bit registers through the command executer.
 * The creator takes a reference on the executer, and the destructor gives it back. It also reads
 * the level range once, because the lower bound kept from that read decides whether mapped levels
 * are shifted by one. Setting and getting a level apply the same mapping in opposite directions,
 * while the switch and the support flags go through plain flag words.
 */
#include "services/QsXilinxHardwareLaserLight.h"

#include <new>

#include "link/QsXilinxEyeCmdExecuter.h"

namespace {
constexpr unsigned int s_nRegLevel = 0x520004;
constexpr unsigned int s_nRegRange = 0x520008;
constexpr unsigned int s_nRegCanTurnOff = 0x52000C;
constexpr unsigned int s_nRegCanChangeLevel = 0x520010;
constexpr unsigned int s_nRegLaserOn = 0x520014;

/** Raw levels 0 and 2 are exchanged both ways. */
int SwapLevel(int nLevel)
{
    // Its own inverse, so one function serves both directions: 0 becomes 2, 2 becomes 0, and 1 or
    // 3 stay as they are.
    return nLevel == 2 ? 0 : (nLevel == 0 ? 2 : nLevel);
}
} // namespace

// Once ppLight is known to be valid it holds null until creation succeeds, so a false return
// leaves no stale pointer there.
bool CQsXilinxHardwareLaserLight::CreateInstance(CQsXilinxEyeCmdExecuter* pExecuter, IQsHardwareLaserLight** ppLight)
{
    if (ppLight == nullptr) return false;
    *ppLight = nullptr;
    if (pExecuter == nullptr) return false;
    CQsXilinxHardwareLaserLight* pLight = new (std::nothrow) CQsXilinxHardwareLaserLight();
    if (pLight == nullptr) return false;
    pLight->m_pExecuter = pExecuter;
    pExecuter->AddRef();
    int nMin = 0;
    int nMax = 0;
    // Called for its side effect: it fills m_nRangeMin before the first mapped level call. The
    // result is ignored; after a failed read the bound stays 0 and no shift is applied.
    pLight->GetExtLaserLightRange(nMin, nMax);
    *ppLight = pLight;
    return true;
}

CQsXilinxHardwareLaserLight::~CQsXilinxHardwareLaserLight()
{
    QsSafeRelease(&m_pExecuter);
}

// Widens the byte to a full register word and passes its value on unchanged, without reducing
// non-zero values to 1.
int CQsXilinxHardwareLaserLight::_WriteFlag(unsigned int nAddress, unsigned char byOn)
{
    const uint32_t nValue = byOn;
    return m_pExecuter->SetRegister(nAddress, reinterpret_cast<const unsigned char*>(&nValue), 4);
}

int CQsXilinxHardwareLaserLight::_ReadFlag(unsigned int nAddress, unsigned char& byOut)
{
    uint32_t nValue = 0;
    const int nRet = m_pExecuter->GetRegister(nAddress, reinterpret_cast<unsigned char*>(&nValue), 4);
    if (nRet == 0) byOut = static_cast<unsigned char>(nValue & 0xFFu);
    return nRet;
}

// Keeps the raw lower bound in m_nRangeMin while giving the caller a range that starts at 0: raw 1
// to 3 is returned as 0 to 2. A failed read changes neither the outputs nor the kept bound.
int CQsXilinxHardwareLaserLight::GetExtLaserLightRange(int& nMin, int& nMax)
{
    int32_t arrRange[2] = {0, 0};
    const int nRet = m_pExecuter->GetRegister(s_nRegRange, reinterpret_cast<unsigned char*>(arrRange), 8);
    if (nRet != 0) return nRet;
    m_nRangeMin = arrRange[0];
    nMin = arrRange[0];
    nMax = arrRange[1];
    if (arrRange[0] == 1) {
        nMin = 0;
        nMax = arrRange[1] - 1;
    }
    return 0;
}

// The shift must come before the exchange, since GetLaserLightLevel undoes them in reverse. With a
// lower bound of 1, mapped level 1 becomes 2 and then raw 0; with a bound of 0, mapped level 0
// becomes raw 2.
int CQsXilinxHardwareLaserLight::SetLaserLightLevel(unsigned char byMapped, int nLevel)
{
    int nRaw = nLevel;
    if (byMapped != 0) {
        if (m_nRangeMin == 1) ++nRaw;
        nRaw = SwapLevel(nRaw);
    }
    m_nLaserLevel = nRaw;
    const int32_t nWord = nRaw;
    return m_pExecuter->SetRegister(s_nRegLevel, reinterpret_cast<const unsigned char*>(&nWord), 4);
}

int CQsXilinxHardwareLaserLight::GetLaserLightLevel(unsigned char byMapped, int& nLevel)
{
    int32_t nRaw = 0;
    const int nRet = m_pExecuter->GetRegister(s_nRegLevel, reinterpret_cast<unsigned char*>(&nRaw), 4);
    if (nRet != 0) return nRet;
    m_nLaserLevel = nRaw;
    nLevel = nRaw;
    if (byMapped != 0) {
        // Exchange first, then shift. With a lower bound of 1, raw 0 becomes 2 and then level 1,
        // the value that SetLaserLightLevel turned into raw 0.
        nLevel = SwapLevel(nRaw);
        if (m_nRangeMin == 1) --nLevel;
    }
    return 0;
}

int CQsXilinxHardwareLaserLight::SetIsSupportTurnOffLaserLight(unsigned char bySupport)
{
    return _WriteFlag(s_nRegCanTurnOff, bySupport);
}

int CQsXilinxHardwareLaserLight::IsSupportTurnOffLaserLight(unsigned char& bySupport)
{
    return _ReadFlag(s_nRegCanTurnOff, bySupport);
}

int CQsXilinxHardwareLaserLight::SetIsSupportChangeLaserLightLevel(unsigned char bySupport)
{
    return _WriteFlag(s_nRegCanChangeLevel, bySupport);
}

int CQsXilinxHardwareLaserLight::IsSupportChangeLaserLightLevel(unsigned char& bySupport)
{
    return _ReadFlag(s_nRegCanChangeLevel, bySupport);
}

int CQsXilinxHardwareLaserLight::EnableLaserLight(unsigned char byOn)
{
    return _WriteFlag(s_nRegLaserOn, byOn);
}

// Returns 0 both for a laser that is off and for a failed read; only pStatus tells them apart.
int CQsXilinxHardwareLaserLight::IsEnableLaserLight(int* pStatus)
{
    uint32_t nValue = 0;
    const int nRet = m_pExecuter->GetRegister(s_nRegLaserOn, reinterpret_cast<unsigned char*>(&nValue), 4);
    if (pStatus != nullptr) *pStatus = nRet;
    return nRet == 0 ? static_cast<int>(nValue & 0xFFu) : 0;
}
