#include "services/QsXilinxHardwareStrobeLaser.h"

#include <new>

#include "link/QsXilinxEyeCmdExecuter.h"
#include "services/QsDeviceAppDataStore.h"

bool CQsXilinxHardwareStrobeLaser::CreateInstance(CQsXilinxEyeCmdExecuter* pExecuter, IQsDeviceAppDataStore* pStore,
                                                  IQsHardwareStrobeLaser** ppStrobe)
{
    if (ppStrobe == nullptr) return false;
    *ppStrobe = nullptr;
    if (pExecuter == nullptr) return false;
    CQsXilinxHardwareStrobeLaser* pStrobe = new (std::nothrow) CQsXilinxHardwareStrobeLaser();
    if (pStrobe == nullptr) return false;
    pStrobe->m_pExecuter = pExecuter;
    pStrobe->m_pStore = pStore;
    if (pStore != nullptr) pStore->AddRef();
    pExecuter->AddRef();
    *ppStrobe = pStrobe;
    return true;
}

CQsXilinxHardwareStrobeLaser::~CQsXilinxHardwareStrobeLaser()
{
    QsSafeRelease(&m_pStore);
    QsSafeRelease(&m_pExecuter);
}

int CQsXilinxHardwareStrobeLaser::_ReadByte(unsigned int nAddress, unsigned char& byOut)
{
    uint32_t nValue = 0;
    const int nRet = m_pExecuter->GetRegister(nAddress, reinterpret_cast<unsigned char*>(&nValue), 4);
    byOut = static_cast<unsigned char>(nValue & 0xFFu);
    return nRet;
}

int CQsXilinxHardwareStrobeLaser::IsSupportStrobe(unsigned char& byOut)
{
    return _ReadByte(0x521008, byOut);
}

int CQsXilinxHardwareStrobeLaser::IsEnableStrobe(unsigned char& byOut)
{
    return _ReadByte(0x521010, byOut);
}

int CQsXilinxHardwareStrobeLaser::EnableStrobe(unsigned char byOn)
{
    uint32_t nValue = byOn != 0 ? 1u : 0u;
    return m_pExecuter->SetRegister(0x521010, reinterpret_cast<unsigned char*>(&nValue), 4);
}

int CQsXilinxHardwareStrobeLaser::SetStrobeTime(unsigned int nTime)
{
    return m_pExecuter->SetRegister(0x521014, reinterpret_cast<unsigned char*>(&nTime), 4);
}

int CQsXilinxHardwareStrobeLaser::TurnOnStrobeLaser(unsigned char byOn)
{
    uint32_t nValue = byOn;
    const int nRet = m_pExecuter->SetRegister(0x52100C, reinterpret_cast<unsigned char*>(&nValue), 4);
    if (nRet == 0) m_bOn = byOn != 0 ? 1 : 0;
    return nRet;
}
