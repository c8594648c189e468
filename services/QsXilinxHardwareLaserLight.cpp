#include "services/QsXilinxHardwareLaserLight.h"

#include <new>

#include "link/QsXilinxEyeCmdExecuter.h"

namespace {
constexpr unsigned int s_nRegLaserOn = 0x520014;
}

bool CQsXilinxHardwareLaserLight::CreateInstance(CQsXilinxEyeCmdExecuter* pExecuter, IQsHardwareLaserLight** ppLight)
{
    if (ppLight == nullptr) return false;
    *ppLight = nullptr;
    if (pExecuter == nullptr) return false;
    CQsXilinxHardwareLaserLight* pLight = new (std::nothrow) CQsXilinxHardwareLaserLight();
    if (pLight == nullptr) return false;
    pLight->m_pExecuter = pExecuter;
    pExecuter->AddRef();
    *ppLight = pLight;
    return true;
}

CQsXilinxHardwareLaserLight::~CQsXilinxHardwareLaserLight()
{
    QsSafeRelease(&m_pExecuter);
}

int CQsXilinxHardwareLaserLight::EnableLaserLight(unsigned char byOn)
{
    uint32_t nValue = byOn != 0 ? 1u : 0u;
    return m_pExecuter->SetRegister(s_nRegLaserOn, reinterpret_cast<unsigned char*>(&nValue), 4);
}

int CQsXilinxHardwareLaserLight::IsEnableLaserLight(int* pStatus)
{
    uint32_t nValue = 0;
    const int nRet = m_pExecuter->GetRegister(s_nRegLaserOn, reinterpret_cast<unsigned char*>(&nValue), 4);
    if (pStatus != nullptr) *pStatus = nRet;
    return nRet == 0 ? static_cast<int>(nValue) : 0;
}
