// The status-information service of a laser sensor over its registers.
#pragma once

#include "services/QsHardwareStatusInfo.h"

class CQsXilinxEyeCmdExecuter;

/** No lock: calls are serialised by the command channel; the version cache is written once. */
class CQsXilinxHardwareStatusInfo : public IQsHardwareStatusInfo
{
public:
    /** False (null stored) without an executer or a device. */
    static bool CreateInstance(CQsXilinxEyeCmdExecuter* pExecuter, IQsTessilDevice* pDevice,
                               IQsHardwareStatusInfo** ppInfo);
    ~CQsXilinxHardwareStatusInfo() override;

    const char* QueryPLVersion() override;
    int QueryChipInfo(EQsDevChipInfo eKind, float& fA, float& fB, float& fC) override;
    int EnableChipInfo(unsigned char byOn) override;

private:
    CQsXilinxHardwareStatusInfo() = default;

    IQsTessilDevice* m_pIDevice = nullptr; ///< the owning device, no reference
    CQsXilinxEyeCmdExecuter* m_pExecuter = nullptr;
    char m_szPLVersion[33] = {}; ///< 32 bytes from the sensor and a terminator
};
