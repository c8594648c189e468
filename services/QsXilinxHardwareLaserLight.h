// The laser-light service of a laser sensor (minimal until the device services are built).
#pragma once

#include "services/QsHardwareLaserLight.h"

class CQsXilinxEyeCmdExecuter;

class CQsXilinxHardwareLaserLight : public IQsHardwareLaserLight
{
public:
    static bool CreateInstance(CQsXilinxEyeCmdExecuter* pExecuter, IQsHardwareLaserLight** ppLight);
    ~CQsXilinxHardwareLaserLight() override;

    int EnableLaserLight(unsigned char byOn) override;
    int IsEnableLaserLight(int* pStatus) override;

private:
    CQsXilinxHardwareLaserLight() = default;

    CQsXilinxEyeCmdExecuter* m_pExecuter = nullptr;
};
