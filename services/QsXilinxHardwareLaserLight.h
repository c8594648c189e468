// The laser-light service of a laser sensor over its registers.
#pragma once

#include "services/QsHardwareLaserLight.h"

class CQsXilinxEyeCmdExecuter;

/**
 * Level, switch and support flags of the measuring laser. The level map
 * (byMapped non-zero) exchanges the raw levels 0 and 2 and presents a raw
 * range that starts at 1 from 0. No lock: calls are serialised by the
 * command channel.
 */
class CQsXilinxHardwareLaserLight : public IQsHardwareLaserLight
{
public:
    static bool CreateInstance(CQsXilinxEyeCmdExecuter* pExecuter, IQsHardwareLaserLight** ppLight);
    ~CQsXilinxHardwareLaserLight() override;

    int GetExtLaserLightRange(int& nMin, int& nMax) override;
    int SetLaserLightLevel(unsigned char byMapped, int nLevel) override;
    int GetLaserLightLevel(unsigned char byMapped, int& nLevel) override;
    int SetIsSupportTurnOffLaserLight(unsigned char bySupport) override;
    int IsSupportTurnOffLaserLight(unsigned char& bySupport) override;
    int SetIsSupportChangeLaserLightLevel(unsigned char bySupport) override;
    int IsSupportChangeLaserLightLevel(unsigned char& bySupport) override;
    int EnableLaserLight(unsigned char byOn) override;
    int IsEnableLaserLight(int* pStatus) override;

private:
    CQsXilinxHardwareLaserLight() = default;
    int _WriteFlag(unsigned int nAddress, unsigned char byOn);
    /** The low byte into byOut on success only. */
    int _ReadFlag(unsigned int nAddress, unsigned char& byOut);

    CQsXilinxEyeCmdExecuter* m_pExecuter = nullptr;
    int m_nLaserLevel = 0; ///< raw level last written or read
    int m_nRangeMin = 0;   ///< raw lower bound last read
};
