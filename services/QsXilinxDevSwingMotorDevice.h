// The swing-motor service of a laser sensor: the host-side proxy of the motor
// board. Enable state and scan mode are mirrored from the sensor's registers;
// everything else is a motor-board command carried in custom message 18.
#pragma once

#include "services/QsSwingMotorDevice.h"

#include <vector>

class CQsXilinxEyeCmdExecuter;

class CQsXilinxDevSwingMotorDevice : public IQsSwingMotorDevice
{
public:
    /** True and one reference when its initialisation succeeds, else false and a null output. */
    static bool CreateInstance(CQsXilinxEyeCmdExecuter* pExecuter, IQsTessilDevice* pDevice,
                               IQsDeviceAppDataStore* pStore, IQsSwingMotorDevice** ppSwing);
    ~CQsXilinxDevSwingMotorDevice() override;

    enum _EQsSwingDeivceStatus
    {
        keSwingDeviceStatus_Moving = 1,
        keSwingDeviceStatus_Idle = 2,
    };

    unsigned char IsEnable() override { return m_bEnable; }
    int Enable(unsigned char byOn, unsigned char byParam) override;
    EQsSwingMotorScanMode GetScanMode() override { return m_eScanMode; }
    unsigned int QueryWarningInfo(int* pStatus) override;
    int ResetAngleSpeed() override { return 0; }
    // Still without board traffic: the device's stream start calls these, and the
    // sensors it is tested against do not answer message 18 yet (see RotateToStart).
    int RotateToStartPos(bool bWait) override { (void)bWait; return 0; }
    int RotateStopPos(bool bWait) override { (void)bWait; return 0; }
    int StopSwing() override { return 0; }
    /** Turns the motor to its start position over message 18; with bWait, then waits for an idle motor. */
    int RotateToStart(bool bWait);
    /** Stops the swing over message 18. */
    int Stop();
    int GetMotorAngle(int& nStart, int& nEnd) override { (void)nStart; (void)nEnd; return -80000; }
    float GetEndAngleThres() override { return 0.0f; }

    /** Polls the status word until the motor is idle: 0, a status error, or -79942 after the idle wait. */
    int WaitIdleStatus();
    /** Reads the board's version code (0 when the request fails); boards above 15 get sequence numbers. */
    int ReadBoardVersion();
    int GetSwingVersion() const { return m_nSwingVersion; }

    /** The 14 bytes of a command (sequence byte 0); a value of s_nNoValue leaves the value bytes zero. */
    static std::vector<unsigned char> BuildCommandMessage(EQsSwingMotorCommand eCommand, unsigned int nValue);
    /** The data-carrying form: the first 10 bytes, then the data zero-padded to a multiple of 4. */
    static std::vector<unsigned char> BuildDataMessage(EQsSwingMotorCommand eCommand, const unsigned char* pData,
                                                       unsigned int nLength);

    /** Registers of the swing motor. */
    static constexpr unsigned int s_nRegIdentity = 0x500000;
    static constexpr unsigned int s_nRegEnable = 0x500004;
    static constexpr unsigned int s_nRegScanMode = 0x500008;
    static constexpr unsigned int s_nCustomMsg = 18;
    static constexpr unsigned int s_nNoValue = 0xFFFFFFFFu;
    static constexpr int s_nAttempts = 3;

    static constexpr int s_nErrOther = -79943;
    static constexpr int s_nErrEncoder = -79941;
    static constexpr int s_nErrProtect = -79940;
    static constexpr int s_nErrMotor = -79936;
    static constexpr int s_nErrNotIdle = -79942;

    /** One row of the command table. */
    struct SQsSwingCommandRow
    {
        uint32_t nCommand;
        unsigned char abyTemplate[10];
        unsigned char abyPad[2];
    };
    static const SQsSwingCommandRow c_sSwingMotorCommand[keSwingMotorCommand_Count];

    // The message layer; public so the device services built on it can share it.
    int _SendCommand(EQsSwingMotorCommand eCommand, unsigned int nValue);
    unsigned int _RequestCommand(EQsSwingMotorCommand eCommand, unsigned int nValue, int* pnStatus);
    unsigned int _RequestCommand(EQsSwingMotorCommand eCommand, unsigned char* pData, unsigned int nLength,
                                 int* pnStatus);
    int _QueryValidStatus(_EQsSwingDeivceStatus& eStatus);
    /** Decodes one status word (no device traffic). */
    static int DecodeStatusWord(unsigned int nWord, _EQsSwingDeivceStatus& eStatus);

private:
    CQsXilinxDevSwingMotorDevice() = default;
    bool _Init(CQsXilinxEyeCmdExecuter* pExecuter, IQsTessilDevice* pDevice, IQsDeviceAppDataStore* pStore);
    unsigned int _Exchange(std::vector<unsigned char>& vecMessage, bool bReply, int* pnStatus);
    void _Lock();
    void _UnLock();

    unsigned char m_bEnable = 0;
    IQsTessilDevice* m_pIDevice = nullptr; ///< the owning device; no reference held
    EQsSwingMotorScanMode m_eScanMode = keSwingMotorScanMode_2;
    CQsXilinxEyeCmdExecuter* m_pExecuter = nullptr;
    int m_nSwingVersion = 0;
    unsigned char m_bySequence = 1;
    IQsDeviceAppDataStore* m_pIAppDataStore = nullptr;
};
