#include "services/QsXilinxHardwareStatusInfo.h"

#include <new>

#include "link/QsXilinxEyeCmdExecuter.h"

bool CQsXilinxHardwareStatusInfo::CreateInstance(CQsXilinxEyeCmdExecuter* pExecuter, IQsTessilDevice* pDevice,
                                                 IQsHardwareStatusInfo** ppInfo)
{
    (void)pDevice;
    if (ppInfo == nullptr) return false;
    *ppInfo = nullptr;
    if (pExecuter == nullptr) return false;
    CQsXilinxHardwareStatusInfo* pInfo = new (std::nothrow) CQsXilinxHardwareStatusInfo();
    if (pInfo == nullptr) return false;
    pInfo->m_pExecuter = pExecuter;
    pExecuter->AddRef();
    *ppInfo = pInfo;
    return true;
}

CQsXilinxHardwareStatusInfo::~CQsXilinxHardwareStatusInfo()
{
    QsSafeRelease(&m_pExecuter);
}
