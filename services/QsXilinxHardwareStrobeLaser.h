// The strobe-laser service of a laser sensor (minimal until the device services are built).
#pragma once

#include "services/QsHardwareStrobeLaser.h"

class CQsXilinxEyeCmdExecuter;
class IQsDeviceAppDataStore;

class CQsXilinxHardwareStrobeLaser : public IQsHardwareStrobeLaser
{
public:
    static bool CreateInstance(CQsXilinxEyeCmdExecuter* pExecuter, IQsDeviceAppDataStore* pStore,
                               IQsHardwareStrobeLaser** ppStrobe);
    ~CQsXilinxHardwareStrobeLaser() override;

    int IsSupportStrobe(unsigned char& byOut) override;
    int IsEnableStrobe(unsigned char& byOut) override;
    int EnableStrobe(unsigned char byOn) override;
    int SetStrobeTime(unsigned int nTime) override;
    /** Host state only until the strobe timing of the device services exists. */
    int TurnOnStrobeLaser(unsigned char byOn) override;
    void CheckTask() override {}

    bool IsStrobeLaserOn() const { return m_bOn != 0; }

private:
    CQsXilinxHardwareStrobeLaser() = default;
    int _ReadByte(unsigned int nAddress, unsigned char& byOut);

    CQsXilinxEyeCmdExecuter* m_pExecuter = nullptr;
    unsigned char m_bOn = 0;
};
