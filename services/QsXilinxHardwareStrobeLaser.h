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

    // ---- further outputs (QsXilinxHardwareStrobeLaserOutputs.cpp) ----
    int IsTurnOnStrobeLaser(unsigned char& byOut) override;
    int GetStrobeTime(unsigned int& nTime) override;
    int SetStrobeTimeOffset(int nOffset) override;
    int GetStrobeTimeOffset(int& nOffset) override;
    /** Exposure x frame rate / 10000, capped at 100; stored as app parameter 39. */
    int GetStrobeTimeRatio(float& fRatio) override;
    int IsSupportPwmControl(unsigned char& byOut) override;
    int SetPwmFreq(unsigned int nValue) override;
    int GetPwmFreq(unsigned int& nValue) override;
    int SetPwmRatio(unsigned int nValue) override;
    int GetPwmRatio(unsigned int& nValue) override;
    int IsSupportExtLight(unsigned char& byOut) override;
    int EnableExtLight(unsigned char byOn) override;
    int IsEnableExtLight(unsigned char& byOut) override;
    int EnableAutoControlExtLight(unsigned char byOn) override;
    int IsEnableAutoControlExtLight(unsigned char& byOut) override;
    int SetAutoControlWaitTime(unsigned int nValue) override;
    int GetAutoControlWaitTime(unsigned int& nValue) override;
    int IsSupportCh3(unsigned char& byOut) override;
    int EnableCh3(unsigned char byOn) override;
    int IsEnableCh3(unsigned char& byOut) override;
    /** 10 to 50000; else -59998 and nothing is written. */
    int SetCh3Freq(unsigned int nValue) override;
    int GetCh3Freq(unsigned int& nValue) override;
    int SetCh3Ratio(unsigned int nValue) override;
    int GetCh3Ratio(unsigned int& nValue) override;
    /** Minutes, kept as app parameter 51; 0 gives -59998. */
    int SetAutoTurnOffStrobeLaserTime(unsigned int nMinutes) override;
    int GetAutoTurnOffStrobeLaserTime(unsigned int& nMinutes) override;

private:
    CQsXilinxHardwareStrobeLaser() = default;
    int _ReadByte(unsigned int nAddress, unsigned char& byOut);
    int _WriteU32(unsigned int nAddress, uint32_t nValue);
    /** Fills nValue only when the read succeeds. */
    int _ReadU32(unsigned int nAddress, uint32_t& nValue);

    CQsXilinxEyeCmdExecuter* m_pExecuter = nullptr;
    IQsDeviceAppDataStore* m_pStore = nullptr; ///< the device's app-parameter store, with a reference
    unsigned char m_bOn = 0;
    unsigned int m_nAutoTurnOffTime = 1;
};
