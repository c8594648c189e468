#include "services/QsXilinxDevSwingMotorDevice.h"

#include <new>

#include "link/QsXilinxEyeCmdExecuter.h"

bool CQsXilinxDevSwingMotorDevice::CreateInstance(CQsXilinxEyeCmdExecuter* pExecuter, IQsTessilDevice* pDevice,
                                                  IQsDeviceAppDataStore* pStore, IQsSwingMotorDevice** ppSwing)
{
    (void)pDevice;
    (void)pStore;
    if (ppSwing == nullptr) return false;
    *ppSwing = nullptr;
    if (pExecuter == nullptr) return false;
    CQsXilinxDevSwingMotorDevice* pSwing = new (std::nothrow) CQsXilinxDevSwingMotorDevice();
    if (pSwing == nullptr) return false;
    if (!pSwing->_Init(pExecuter)) {
        pSwing->Release();
        return false;
    }
    *ppSwing = pSwing;
    return true;
}

CQsXilinxDevSwingMotorDevice::~CQsXilinxDevSwingMotorDevice()
{
    QsSafeRelease(&m_pExecuter);
}

bool CQsXilinxDevSwingMotorDevice::_Init(CQsXilinxEyeCmdExecuter* pExecuter)
{
    m_pExecuter = pExecuter;
    m_pExecuter->AddRef();
    uint32_t nValue = 0;
    if (m_pExecuter->GetRegister(s_nRegIdentity, reinterpret_cast<unsigned char*>(&nValue), 4) != 0) return false;
    if (m_pExecuter->GetRegister(s_nRegEnable, reinterpret_cast<unsigned char*>(&nValue), 4) == 0) {
        m_bEnable = nValue != 0 ? 1 : 0;
    }
    if (m_pExecuter->GetRegister(s_nRegScanMode, reinterpret_cast<unsigned char*>(&nValue), 4) == 0) {
        m_eScanMode = static_cast<EQsSwingMotorScanMode>(nValue);
    }
    return true;
}

int CQsXilinxDevSwingMotorDevice::Enable(unsigned char byOn, unsigned char byParam)
{
    (void)byParam;
    uint32_t nValue = byOn != 0 ? 1u : 0u;
    const int nRet = m_pExecuter->SetRegister(s_nRegEnable, reinterpret_cast<unsigned char*>(&nValue), 4);
    if (nRet == 0) m_bEnable = static_cast<unsigned char>(nValue);
    return nRet;
}

unsigned int CQsXilinxDevSwingMotorDevice::QueryWarningInfo(int* pStatus)
{
    if (pStatus != nullptr) *pStatus = 0;
    return 0;
}
