// The swing-motor service of a laser sensor.
// Minimal: the enable state and scan mode mirrored from the sensor's registers;
// the motor-board commands (message 18) come with the device services.
#pragma once

#include "services/QsSwingMotorDevice.h"

class CQsXilinxEyeCmdExecuter;

class CQsXilinxDevSwingMotorDevice : public IQsSwingMotorDevice
{
public:
    /** True and one reference when its initialisation succeeds, else false and a null output. */
    static bool CreateInstance(CQsXilinxEyeCmdExecuter* pExecuter, IQsTessilDevice* pDevice,
                               IQsDeviceAppDataStore* pStore, IQsSwingMotorDevice** ppSwing);
    ~CQsXilinxDevSwingMotorDevice() override;

    unsigned char IsEnable() override { return m_bEnable; }
    int Enable(unsigned char byOn, unsigned char byParam) override;
    EQsSwingMotorScanMode GetScanMode() override { return m_eScanMode; }
    unsigned int QueryWarningInfo(int* pStatus) override;
    int ResetAngleSpeed() override { return 0; }
    int RotateToStartPos(bool bWait) override { (void)bWait; return 0; }
    int RotateStopPos(bool bWait) override { (void)bWait; return 0; }
    int StopSwing() override { return 0; }
    int GetMotorAngle(int& nStart, int& nEnd) override { (void)nStart; (void)nEnd; return -80000; }
    float GetEndAngleThres() override { return 0.0f; }

    /** Registers of the swing motor. */
    static constexpr unsigned int s_nRegIdentity = 0x500000;
    static constexpr unsigned int s_nRegEnable = 0x500004;
    static constexpr unsigned int s_nRegScanMode = 0x500008;

private:
    CQsXilinxDevSwingMotorDevice() = default;
    bool _Init(CQsXilinxEyeCmdExecuter* pExecuter);

    unsigned char m_bEnable = 0;
    EQsSwingMotorScanMode m_eScanMode = keSwingMotorScanMode_2;
    CQsXilinxEyeCmdExecuter* m_pExecuter = nullptr;
};
