// The status-information service of a laser sensor (minimal until the device services are built).
#pragma once

#include "services/QsHardwareStatusInfo.h"

class CQsXilinxEyeCmdExecuter;

class CQsXilinxHardwareStatusInfo : public IQsHardwareStatusInfo
{
public:
    static bool CreateInstance(CQsXilinxEyeCmdExecuter* pExecuter, IQsTessilDevice* pDevice,
                               IQsHardwareStatusInfo** ppInfo);
    ~CQsXilinxHardwareStatusInfo() override;

private:
    CQsXilinxHardwareStatusInfo() = default;

    CQsXilinxEyeCmdExecuter* m_pExecuter = nullptr;
};
