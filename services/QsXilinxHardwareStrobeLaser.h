// The strobe-laser service of a laser sensor (minimal until the device services are built).
#pragma once

#include "services/QsHardwareStrobeLaser.h"

#include <atomic>
#include <cstdint>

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
    /** On success switching on arms the automatic turn-off, switching off disarms it. */
    int TurnOnStrobeLaser(unsigned char byOn) override;
    /**
     * The automatic turn-off (system worker, every cycle): once the laser has
     * been on for the turn-off time (whole minutes) it is switched off, and the
     * check is armed again from that moment.
     */
    void CheckTask() override;

    bool IsStrobeLaserOn() const { return m_nStrobeOnMs.load() != 0; }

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
    /** Kept as app parameter 39 (percent); no register is written; 0 without a store. */
    int SetStrobeTimeRatio(float fRatio) override;
    int IsSupportStrobeByPl(unsigned char& byOut) override { return _ReadByte(0x521000, byOut); }
    int SetInstallStrobeDevice(unsigned char byOn) override { return _WriteU32(0x521004, byOn); }
    int IsInstallStrobeDevice(unsigned char& byOut) override { return _ReadByte(0x521004, byOut); }
    int IsSupportPwmByPl(unsigned char& byOut) override { return _ReadByte(0x52101C, byOut); }
    int SetInstallPwmDevice(unsigned char byOn) override { return _WriteU32(0x521020, byOn); }
    int IsInstallPwmDevice(unsigned char& byOut) override { return _ReadByte(0x521020, byOut); }
    int IsSupportExtLightByPl(unsigned char& byOut) override { return _ReadByte(0x521030, byOut); }
    int SetInstallExtLightDevice(unsigned char byOn) override { return _WriteU32(0x521034, byOn); }
    int IsInstallExtLightDevice(unsigned char& byOut) override { return _ReadByte(0x521034, byOut); }
    int IsSupportCh3ByPl(unsigned char& byOut) override { return _ReadByte(0x521050, byOut); }
    int SetInstallCh3Device(unsigned char byOn) override { return _WriteU32(0x521054, byOn); }
    int IsInstallCh3Device(unsigned char& byOut) override;

private:
    CQsXilinxHardwareStrobeLaser() = default;
    /** The turn-off time from app parameter 51 (1 when unreadable); arms the turn-off when the laser is on. */
    void _Init();
    int _ReadByte(unsigned int nAddress, unsigned char& byOut);
    int _WriteU32(unsigned int nAddress, uint32_t nValue);
    /** Fills nValue only when the read succeeds. */
    int _ReadU32(unsigned int nAddress, uint32_t& nValue);

    CQsXilinxEyeCmdExecuter* m_pExecuter = nullptr;
    IQsDeviceAppDataStore* m_pStore = nullptr; ///< the device's app-parameter store, with a reference
    /** Steady-clock milliseconds when the laser was switched on; 0: the turn-off is not armed. */
    std::atomic<int64_t> m_nStrobeOnMs{0};
    std::atomic<unsigned int> m_nAutoTurnOffTime{1}; ///< minutes, app parameter 51
};
