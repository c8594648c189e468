#include "services/QsXilinxCalibDataOpera.h"

#include <new>

#include "link/QsXilinxEyeCmdExecuter.h"

bool CQsXilinxCalibDataOpera::CreateInstance(unsigned int nProjectType, unsigned int nLinkSpeed,
                                             CQsXilinxEyeCmdExecuter* pExecuter, IQsDeviceAppDataStore* pStore,
                                             const SQsVideoResolution& res, const SQsXilCapability& cap,
                                             IQsDeviceCalibDataOpera** ppOpera)
{
    (void)nProjectType; (void)nLinkSpeed; (void)pStore; (void)res; (void)cap;
    if (ppOpera == nullptr) return false;
    *ppOpera = nullptr;
    if (pExecuter == nullptr) return false;
    CQsXilinxCalibDataOpera* pOpera = new (std::nothrow) CQsXilinxCalibDataOpera();
    if (pOpera == nullptr) return false;
    pOpera->m_pExecuter = pExecuter;
    pExecuter->AddRef();
    *ppOpera = pOpera;
    return true;
}

CQsXilinxCalibDataOpera::~CQsXilinxCalibDataOpera()
{
    QsSafeRelease(&m_pExecuter);
}

int CQsXilinxCalibDataOpera::ReadRef3D(SQsDx3DPoint& point)
{
    SQsDx3DPoint read{};
    const int nRet = m_pExecuter->GetRegister(s_nRegRef3D, reinterpret_cast<unsigned char*>(&read), sizeof(read));
    if (nRet == 0) point = read;
    return nRet;
}

int CQsXilinxCalibDataOpera::WriteRef3D(const SQsDx3DPoint& point)
{
    SQsDx3DPoint copy = point;
    return m_pExecuter->SetRegister(s_nRegRef3D, reinterpret_cast<unsigned char*>(&copy), sizeof(copy));
}
