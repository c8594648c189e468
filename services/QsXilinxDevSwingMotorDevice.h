// The swing-motor service of a laser sensor: the host-side proxy of the motor
// board. Enable state, scan mode, work distance range and offsets live in the
// sensor's registers; everything else is a motor-board command carried in
// custom message 18; speeds and a few angles are kept in the app-parameter store.
#pragma once

#include "services/QsSwingMotorDevice.h"

#include <mutex>
#include <vector>

#include "services/QsDeviceAppDataStore.h"

class CQsXilinxEyeCmdExecuter;
class IQsDeviceDebugInterface;

class CQsXilinxDevSwingMotorDevice : public IQsSwingMotorDevice,
                                     public IQsSwingMotorDebugInterface,
                                     public IQsSwingMotorCoverInterface
{
public:
    /**
     * True and one reference when its initialisation succeeds, else false and a
     * null output. The device must be a full laser sensor; it is not referenced.
     */
    static bool CreateInstance(CQsXilinxEyeCmdExecuter* pExecuter, IQsTessilDevice* pDevice,
                               IQsDeviceAppDataStore* pStore, IQsSwingMotorDevice** ppSwing);
    ~CQsXilinxDevSwingMotorDevice() override;

    enum _EQsSwingDeivceStatus
    {
        keSwingDeviceStatus_Moving = 1,
        keSwingDeviceStatus_Idle = 2,
    };

    // ---- IQsSwingMotorDevice ----
    int Enable(unsigned char byOn, unsigned char byParam) override;
    unsigned char IsEnable() override { return m_bEnable; }
    int EnableLaserLight(unsigned char byOn) override;
    unsigned char IsEnableLaserLight(int* pnStatus) override;
    int SetLaserLight(unsigned int nLevel) override;
    unsigned int GetLaserLight(int* pnStatus) override;
    int SetAngleSpeed(int nSpeed) override;
    int GetAngleSpeed(int& nSpeed) override;
    int SetSwingBackAngleSpeed(int nSpeed) override;
    int GetSwingBackAngleSpeed(int& nSpeed) override;
    int ResetAngleSpeed() override;
    int GetSwingAngleSpeedRange(int& nMin, int& nMax) override;
    void EnableCheckSwingAngleSpeed(unsigned char byOn) override { m_bCheckAngleSpeed = byOn != 0 ? 1 : 0; }
    unsigned char IsEnableCheckSwingAngleSpeed() override { return m_bCheckAngleSpeed; }
    int QueryMotorMaxAngle(int& nMax) override
    {
        nMax = m_sInfo.nMaxAngle;
        return 0;
    }
    int SetMotorAngle(int nStart, int nEnd) override;
    int GetMotorAngle(int& nStart, int& nEnd) override;
    int SetCurPosToMotorStartPos() override;
    int SetCurPosToMotorEndPos() override;
    int Rotate(float fAngle, bool bWait) override;
    int RotateStopPos(bool bWait) override;
    int RotateToStartPos(bool bWait) override;
    int SetScanMode(EQsSwingMotorScanMode eMode) override;
    EQsSwingMotorScanMode GetScanMode() override { return m_eScanMode; }
    int SetStopTime(unsigned int nMs) override;
    int GetCurPos(int* pnStatus) override;
    float GetCurAngle(int* pnStatus) override;
    int GetSwingMotorInfo(SQsSwingMotorDevInfo& info) override
    {
        info = m_sInfo;
        return 0;
    }
    int SetZeroPos() override;
    int SetLeftLimitPos() override;
    int SetRightLimitPos() override;
    int MoveLeft() override;
    int MoveRight() override;
    bool IsIdleStatus(int* pnStatus) override;
    int WaitIdleStatus() override;
    unsigned int QuerySwingStatus(int* pnStatus) override;
    unsigned int QueryWarningInfo(int* pnStatus) override;
    int QueryMotorZero(int* pnStatus) override;
    int SetEndAngleThres(float fThres) override;
    float GetEndAngleThres() override { return m_sInfo.fEndAngleThres; }
    int SetStopAngle(int nAngle) override;
    int GetStopAngle() override { return m_sInfo.nStopAngle; }
    int GetSwingVersionCode() override;
    int StopSwing() override;
    int SetSwingRotateDirect(EQsSwingRotateDirect eDirect) override;
    EQsSwingRotateDirect GetSwingRotateDirect() override { return m_eRotateDirect; }
    int SetWorkDistanceRange(double dMin, double dMax) override;
    int GetWorkDistanceRange(double& dMin, double& dMax) override
    {
        dMin = m_dMinWorkDistance;
        dMax = m_dMaxWorkDistance;
        return 0;
    }
    int UpdateDistanceRange() override;
    int ConfigCalibrateParam(const SQsCalibResult& result) override
    {
        (void)result;
        return -80000;
    }
    int ConfigOffsetParam(int nA, int nB, float fC, float fD) override;
    int QueryOffsetParam(int& nA, int& nB, float& fC, float& fD) override;
    int EnableFlash(unsigned char byOn) override;
    int SetRoateAngleThres(float fThres) override;
    float GetRoateAngleThres() override { return m_fRoateAngleThres; }

    // ---- IQsSwingMotorDebugInterface (QsXilinxDevSwingMotorDeviceCover.cpp) ----
    int SetSpeedPI(unsigned char byP, unsigned char byI) override;
    int GetSpeedPI(unsigned char* pbyP, unsigned char* pbyI) override;
    int SetCurrentPI(unsigned char byP, unsigned char byI) override;
    int GetCurrentPI(unsigned char* pbyP, unsigned char* pbyI) override;
    int EnableAdjustPID(unsigned char byOn) override;
    int Update(const char* pszPath) override;
    int SetSpeedFactor(float fFactor) override;
    int ResetMotor() override;
    int Reboot() override;
    int FindMotorZero() override;
    int MotorSelfCheck() override;
    int CheckSPIComm() override;
    // the board's read-back buffer (QsXilinxDevSwingMotorDeviceReadBack.cpp)
    int TestSelf(const char* pData, unsigned int nLength) override;
    int ReadSwingDevLog(unsigned char* pBuffer, unsigned int* pnLength) override;
    /** The debug-service register block that holds the board's read-back buffer: {count, data}. */
    static constexpr unsigned int s_nReadBackReg = 0x4C;
    static constexpr unsigned int s_nReadBackWords = 17;
    /** Boards below this version keep no log. */
    static constexpr int s_nFirstLogVersion = 30;
    static constexpr int s_nErrReadBack = -1;

    // ---- IQsSwingMotorCoverInterface (QsXilinxDevSwingMotorDeviceCover.cpp, CloseCover here) ----
    int EnableCover(bool bOn) override;
    int IsEnableCover(bool& bOn) override
    {
        (void)bOn;
        return 0;
    }
    int OpenCover() override;
    int CloseCover() override;
    int FindZero() override;
    int MFindZero() override;
    int SetOpenCoverRound(char cRound) override
    {
        (void)cRound;
        return s_nErrCoverArgument;
    }
    int GetOpenCoverRound(char& cRound) override;
    int SetDustOpenAngle(char cAngle) override;
    int GetDustOpenAngle(char& cAngle) override;
    int SetCloseCoverOffset(short nOffset) override;
    int GetCloseCoverOffset(short& nOffset) override;
    int Support() override;
    int UnSupport() override;
    unsigned char IsSupport() override { return m_bCoverSupport; }
    int SaveClosePos() override;

    /**
     * The chunk message of a firmware transfer at nOffset: 32 bytes of data
     * (the last one shorter), its payload {CRC-16 of the chunk, length, data};
     * empty past the end.
     */
    static std::vector<unsigned char> BuildUpdateChunk(const unsigned char* pData, unsigned int nLength,
                                                       unsigned int nOffset);
    /** The largest firmware file the motor board's program store holds (1 MiB). */
    static constexpr unsigned int s_nMaxFirmwareSize = 1u << 20;
    /** The CRC-16 the board checks chunks and whole files with (initial value 0xFFFF). */
    static uint16_t CalcCRC16(const unsigned char* pData, size_t nLength);
    static constexpr unsigned int s_nChunkSize = 32;
    static constexpr unsigned int s_nChunkAccepted = 0x5353;

    int GetSwingVersion() const { return m_nSwingVersion; }
    /** The angle RotateStopPos turns to (degrees). */
    float GetStopPos() const { return m_fStopPos; }

    /** The 14 bytes of a command (sequence byte 0); a value of s_nNoValue leaves the value bytes zero. */
    static std::vector<unsigned char> BuildCommandMessage(EQsSwingMotorCommand eCommand, unsigned int nValue);
    /** The data-carrying form: the first 10 bytes, then the data zero-padded to a multiple of 4. */
    static std::vector<unsigned char> BuildDataMessage(EQsSwingMotorCommand eCommand, const unsigned char* pData,
                                                       unsigned int nLength);
    /** Decodes one status word (no device traffic). */
    static int DecodeStatusWord(unsigned int nWord, _EQsSwingDeivceStatus& eStatus);
    /** The encoder, driver-protection and motor-error bits of a status word, in that order (0: none). */
    static int _DecodeFaultBits(unsigned int nWord);
    /** Decodes one cover status word of a board of version nVersion (no device traffic). */
    static int DecodeCoverStatusWord(int nVersion, unsigned int nWord, _EQsSwingDeivceStatus& eStatus);
    /** The code of a cover fault reply of a new cover board (bClose: to a close), or nStatus when it is none. */
    static int MapCoverFault(unsigned int nReply, bool bClose, int nStatus);
    /** Boards whose cover reports in its own format (versions 212..299 and 316..399). */
    static bool IsNewCoverBoard(int nVersion)
    {
        return (nVersion >= 212 && nVersion <= 299) || (nVersion >= 316 && nVersion <= 399);
    }
    /** The position in tenths of a degree from the board's raw reply. */
    static int ConvertPosition(int nVersion, unsigned int nRaw);
    /** The angle in degrees from the board's raw reply. */
    static float ConvertAngle(int nVersion, unsigned int nRaw);

    /** Registers of the swing motor. */
    static constexpr unsigned int s_nRegIdentity = 0x500000;
    static constexpr unsigned int s_nRegEnable = 0x500004;
    static constexpr unsigned int s_nRegScanMode = 0x500008;
    static constexpr unsigned int s_nRegWorkDistance = 0x50000C; ///< two floats, near then far
    static constexpr unsigned int s_nRegOffsetParam = 0x500014;  ///< int32, int32, float, float
    static constexpr unsigned int s_nRegQMatrix = 0x300000;      ///< 16 doubles
    static constexpr unsigned int s_nCustomMsg = 18;
    static constexpr unsigned int s_nNoValue = 0xFFFFFFFFu;
    static constexpr int s_nAttempts = 3;

    static constexpr int s_nErrOther = -79943;
    static constexpr int s_nErrEncoder = -79941;
    static constexpr int s_nErrProtect = -79940;
    static constexpr int s_nErrMotor = -79936;
    static constexpr int s_nErrNotIdle = -79942;
    static constexpr int s_nErrRange = -79945;
    static constexpr int s_nErrBusy = -79971;
    static constexpr int s_nErrCoverFault = -79907;
    static constexpr int s_nErrNotSupported = -80000;
    static constexpr int s_nErrReplySize = -79929; ///< a reply without its value word
    static constexpr int s_nErrCoverArgument = -79931;
    static constexpr int s_nErrLinkCheck = -79916;
    static constexpr int s_nErrChunkRefused = -60000;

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
    /** The begin with nLength, then the 32-byte chunks; 0 when every chunk was accepted (no end is sent). */
    int _SendTransfer(const unsigned char* pData, unsigned int nLength);
    /**
     * Fetches the board's read-back buffer through pDebug into vecData (the data
     * bytes after the count, at most the count). The debug service's code on failure.
     */
    static int _FetchReadBack(IQsDeviceDebugInterface* pDebug, std::vector<unsigned char>& vecData,
                              uint32_t& nCount);
    unsigned int _RequestCommand(EQsSwingMotorCommand eCommand, unsigned int nValue, int* pnStatus);
    unsigned int _RequestCommand(EQsSwingMotorCommand eCommand, unsigned char* pData, unsigned int nLength,
                                 int* pnStatus);
    int _QueryValidStatus(_EQsSwingDeivceStatus& eStatus);

private:
    /** Holds the device lock for a scope (the device's lock is re-entrant). */
    class CQsDeviceLockScope
    {
    public:
        explicit CQsDeviceLockScope(IQsDevice* pDevice) : m_pDevice(pDevice)
        {
            if (m_pDevice != nullptr) m_pDevice->LockDevice();
        }
        ~CQsDeviceLockScope()
        {
            if (m_pDevice != nullptr) m_pDevice->UnLockDevice();
        }
        CQsDeviceLockScope(const CQsDeviceLockScope&) = delete;
        CQsDeviceLockScope& operator=(const CQsDeviceLockScope&) = delete;

    private:
        IQsDevice* m_pDevice;
    };

    /**
     * Serialises speed changes and turns. The device's stream start turns the
     * motor while it holds the device lock, so the device lock comes first here
     * too: the other order could leave both waiting for each other.
     */
    class CQsSpeedLock
    {
    public:
        explicit CQsSpeedLock(CQsXilinxDevSwingMotorDevice& swing) : m_device(swing.m_pIDevice), m_lock(swing.m_mutex) {}

    private:
        CQsDeviceLockScope m_device;
        std::lock_guard<std::mutex> m_lock;
    };

    CQsXilinxDevSwingMotorDevice() = default;
    bool _Init(CQsXilinxEyeCmdExecuter* pExecuter, IQsTessilDevice* pDevice, IQsDeviceAppDataStore* pStore);
    bool _InitLocked();
    unsigned int _Exchange(std::vector<unsigned char>& vecMessage, bool bReply, int* pnStatus);
    void _Lock();
    void _UnLock();
    bool _IsCapturing();

    /** Decodes once; a motor error lets the caller through, anything else waits for idle. */
    int _IdleGate();
    int _QueryCoverValidStatus(_EQsSwingDeivceStatus& eStatus);
    int _WaitCoverIdleStatus();
    /** A cover request whose reply 0x100 on a new cover board is the cover fault. */
    unsigned int _RequestCoverCommand(EQsSwingMotorCommand eCommand, unsigned int nValue, int& nStatus);
    /** Open or close: wait, command, the fault table, wait again. */
    int _MoveCover(EQsSwingMotorCommand eCommand, const char* pszName, bool bClose);
    int _SetPI(EQsSwingMotorCommand eCommand, unsigned char byP, unsigned char byI);
    int _GetPI(EQsSwingMotorCommand eCommand, unsigned char* pbyP, unsigned char* pbyI);
    /** Polls a status query until it reports idle: 0, its error, or -79942 after nLimitMs. */
    int _WaitIdle(int (CQsXilinxDevSwingMotorDevice::*pfnQuery)(_EQsSwingDeivceStatus&), unsigned int nLimitMs);

    // Speeds; the callers hold m_mutex.
    unsigned int _PulsesFromSpeed(int nSpeed) const;
    double _SpeedFromPulses(unsigned int nPulses) const;
    int _SetSwingAngleSpeed(int nSpeed);
    int _GetSwingAngleSpeed(int& nSpeed);
    int _GetAngleSpeed(int& nSpeed);
    int _ResetAngleSpeed();
    bool _IsSpeedRefused(int nSpeed) const;
    /** The swing-back and scan speeds as a turn uses them (96 and 1 when not known). */
    void _ReadTurnSpeeds(int& nBack, int& nSpeed);

    int _Rotate(float fAngle, bool bWait);
    void _UpdateStopPos();
    int _WriteParam(EQsDeviceAppDataParam eItem, const void* pData, unsigned int nLength);
    int _ReadParam(EQsDeviceAppDataParam eItem, void* pData, unsigned int nLength);
    int _WriteRegister(unsigned int nAddress, const void* pData, unsigned int nLength);
    int _ReadRegister(unsigned int nAddress, void* pData, unsigned int nLength);

    unsigned char m_bEnable = 0;
    IQsOrdaneDevice* m_pIDevice = nullptr; ///< the owning device; no reference held
    unsigned int m_nPulseScale = 0;
    float m_fPulsePerSpeed = 0.0f;
    SQsSwingMotorDevInfo m_sInfo{};
    EQsSwingMotorScanMode m_eScanMode = keSwingMotorScanMode_2;
    float m_fStopPos = 0.0f;
    unsigned char m_bMotorAngleValid = 0;
    EQsSwingRotateDirect m_eRotateDirect = keSwingRotateDirect_Start;
    CQsXilinxEyeCmdExecuter* m_pExecuter = nullptr;
    double m_dMinWorkDistance = 0.0;
    double m_dMaxWorkDistance = 0.0;
    int m_nSwingVersion = 0;
    unsigned char m_bySequence = 1;
    unsigned int m_nMaxPPS = 1333;
    IQsDeviceAppDataStore* m_pIAppDataStore = nullptr; ///< no reference held
    std::mutex m_mutex;
    unsigned char m_bCheckAngleSpeed = 1;
    unsigned char m_bCoverSupport = 0;
    float m_fRoateAngleThres = 2.0f;
};
