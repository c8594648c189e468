#include "services/QsXilinxHardwareLaserAlgo.h"

#include <new>

#include "link/QsXilinxEyeCmdExecuter.h"

bool CQsXilinxHardwareLaserAlgo::CreateInstance(CQsXilinxEyeCmdExecuter* pExecuter, IQsOrdaneDevice* pDevice,
                                                const SQsXilCapability& cap, IQsHardwareLaserAlgo** ppAlgo)
{
    (void)pDevice;
    (void)cap;
    if (ppAlgo == nullptr) return false;
    *ppAlgo = nullptr;
    if (pExecuter == nullptr) return false;
    CQsXilinxHardwareLaserAlgo* pAlgo = new (std::nothrow) CQsXilinxHardwareLaserAlgo();
    if (pAlgo == nullptr) return false;
    pAlgo->m_pExecuter = pExecuter;
    pExecuter->AddRef();
    *ppAlgo = pAlgo;
    return true;
}

CQsXilinxHardwareLaserAlgo::~CQsXilinxHardwareLaserAlgo()
{
    QsSafeRelease(&m_pExecuter);
}

int CQsXilinxHardwareLaserAlgo::UseStaticCalibParam(unsigned char byOn)
{
    m_bStatic = byOn != 0 ? 1 : 0;
    return 0;
}

int CQsXilinxHardwareLaserAlgo::UseDynamicCalibParam(unsigned char byOn)
{
    uint32_t nValue = byOn != 0 ? 1u : 0u;
    return m_pExecuter->SetRegister(0x300100, reinterpret_cast<unsigned char*>(&nValue), 4);
}

int CQsXilinxHardwareLaserAlgo::SetRefPlaneCalibParam(double* pPlane)
{
    if (pPlane == nullptr) return -79993;
    return m_pExecuter->SetRegister(0x300104, reinterpret_cast<unsigned char*>(pPlane), 5 * sizeof(double));
}
