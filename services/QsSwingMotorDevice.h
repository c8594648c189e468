// The swing-motor service of a laser sensor and the dust cover on its motor board.
#pragma once

#include "core/QsDeviceInterface.h"

#include <cstdint>

struct SQsCalibResult;

/** Scan modes of the swing motor. */
enum EQsSwingMotorScanMode
{
    keSwingMotorScanMode_0 = 0,
    keSwingMotorScanMode_1 = 1, ///< one sweep per start; frames are ordered and lost ones fetched again
    keSwingMotorScanMode_2 = 2, ///< continuous back-and-forth sweeps
};

/** Which end of the scan is the home side. */
enum EQsSwingRotateDirect
{
    keSwingRotateDirect_Start = 0, ///< the start angle
    keSwingRotateDirect_End = 1,   ///< the end angle (any value but 0)
};

/** Commands of the motor board (custom message 18); the value is the row of the command table. */
enum EQsSwingMotorCommand
{
    keSwingMotorCommand_LaserOn = 0,
    keSwingMotorCommand_LaserOff,
    keSwingMotorCommand_SetLaserLight,
    keSwingMotorCommand_GetLaserLight,
    keSwingMotorCommand_GetAngleLimit,
    keSwingMotorCommand_SetStartAngle,
    keSwingMotorCommand_SetEndAngle,
    keSwingMotorCommand_GetStartAngle,
    keSwingMotorCommand_GetEndAngle,
    keSwingMotorCommand_RotateToAngle,
    keSwingMotorCommand_RotateToStart,
    keSwingMotorCommand_Spare11,
    keSwingMotorCommand_Spare12,
    keSwingMotorCommand_Stop,
    keSwingMotorCommand_GetCurPos,
    keSwingMotorCommand_SetSpeed,
    keSwingMotorCommand_GetSpeed,
    keSwingMotorCommand_GetPulseScale,
    keSwingMotorCommand_SetStopTime,
    keSwingMotorCommand_QueryStatus,
    keSwingMotorCommand_SetZeroPos,
    keSwingMotorCommand_SetLeftLimit,
    keSwingMotorCommand_SetRightLimit,
    keSwingMotorCommand_MoveLeft,
    keSwingMotorCommand_MoveRight,
    keSwingMotorCommand_GetVersion,
    keSwingMotorCommand_GetMotorRange,
    keSwingMotorCommand_FlashOn,
    keSwingMotorCommand_FlashOff,
    keSwingMotorCommand_SetSpeedPI,
    keSwingMotorCommand_GetSpeedPI,
    keSwingMotorCommand_SetCurrentPI,
    keSwingMotorCommand_GetCurrentPI,
    keSwingMotorCommand_Reboot,
    keSwingMotorCommand_AdjustPIDOn,
    keSwingMotorCommand_AdjustPIDOff,
    keSwingMotorCommand_UpdateBegin,
    keSwingMotorCommand_UpdateData,
    keSwingMotorCommand_UpdateEnd,
    keSwingMotorCommand_ResetMotor,
    keSwingMotorCommand_ReadBack,
    keSwingMotorCommand_SetSpeedFactor,
    keSwingMotorCommand_FindMotorZero,
    keSwingMotorCommand_SelfCheck,
    keSwingMotorCommand_CheckSPI,
    keSwingMotorCommand_Spare45,
    keSwingMotorCommand_CoverOn,
    keSwingMotorCommand_CoverOff,
    keSwingMotorCommand_Motor2Open,
    keSwingMotorCommand_Motor2Close,
    keSwingMotorCommand_CoverFindZero,
    keSwingMotorCommand_CoverSupport,
    keSwingMotorCommand_CoverUnSupport,
    keSwingMotorCommand_IsCoverSupport,
    keSwingMotorCommand_QueryMotorStatus,
    keSwingMotorCommand_Spare55,
    keSwingMotorCommand_GetOpenCoverRound,
    keSwingMotorCommand_SetCloseCoverOffset,
    keSwingMotorCommand_GetCloseCoverOffset,
    keSwingMotorCommand_CoverMFindZero,
    keSwingMotorCommand_SetDustOpenAngle,
    keSwingMotorCommand_GetDustOpenAngle,
    keSwingMotorCommand_SaveClosePos,
    keSwingMotorCommand_QueryWarning,
    keSwingMotorCommand_QueryMotorZero,
    keSwingMotorCommand_Count
};

/* SQsSwingMotorDevInfo (motor limits, angles and speeds) is handed whole to callers: public header. */
static_assert(sizeof(SQsSwingMotorDevInfo) == 36, "SQsSwingMotorDevInfo is passed to callers as 36 bytes");

/**
 * The swing motor. Angles are whole degrees unless stated (the board works in
 * tenths); speeds are abstract units that the board turns into pulses per
 * second. Every operation returns 0 or a negative status unless it names a
 * result; a pnStatus output, when not null, receives the exchange status.
 * Operations beyond what the device object and the capture use default to
 * "not offered" (-80000) so that stand-ins need only the ones they play.
 */
class IQsSwingMotorDevice : public IQsUnknown
{
public:
    /** Switches scanning on or off (register); -79971 while the device is auto-detecting. */
    virtual int Enable(unsigned char byOn, unsigned char byParam) = 0;
    /** The enabled state held by the service (no device traffic); 1 is enabled. */
    virtual unsigned char IsEnable() = 0;
    /** The motor board's laser line; waits (bounded) until the status word follows. */
    virtual int EnableLaserLight(unsigned char byOn) { (void)byOn; return -80000; }
    virtual unsigned char IsEnableLaserLight(int* pnStatus) { (void)pnStatus; return 0; }
    /** Laser level 0..1000. */
    virtual int SetLaserLight(unsigned int nLevel) { (void)nLevel; return -80000; }
    virtual unsigned int GetLaserLight(int* pnStatus) { (void)pnStatus; return 0; }
    /** The scan speed: set on the board and kept in the app-parameter store. */
    virtual int SetAngleSpeed(int nSpeed) { (void)nSpeed; return -80000; }
    virtual int GetAngleSpeed(int& nSpeed) { (void)nSpeed; return -80000; }
    /** The speed of the turns to the stop and start positions (store only). */
    virtual int SetSwingBackAngleSpeed(int nSpeed) { (void)nSpeed; return -80000; }
    virtual int GetSwingBackAngleSpeed(int& nSpeed) { (void)nSpeed; return -80000; }
    /** Sets the stored scan speed on the board again. */
    virtual int ResetAngleSpeed() = 0;
    virtual int GetSwingAngleSpeedRange(int& nMin, int& nMax) { (void)nMin; (void)nMax; return -80000; }
    virtual void EnableCheckSwingAngleSpeed(unsigned char byOn) { (void)byOn; }
    virtual unsigned char IsEnableCheckSwingAngleSpeed() { return 0; }
    virtual int QueryMotorMaxAngle(int& nMax) { (void)nMax; return -80000; }
    /** Start and end angle of the scan (at least 10 degrees apart, at most the largest angle). */
    virtual int SetMotorAngle(int nStart, int nEnd) { (void)nStart; (void)nEnd; return -80000; }
    /** 0 with the scan's start and end angle in degrees, or a status when they are not known. */
    virtual int GetMotorAngle(int& nStart, int& nEnd) = 0;
    virtual int SetCurPosToMotorStartPos() { return -80000; }
    virtual int SetCurPosToMotorEndPos() { return -80000; }
    /** Turns to an angle in degrees at the scan speed. */
    virtual int Rotate(float fAngle, bool bWait) { (void)fAngle; (void)bWait; return -80000; }
    /** Turns to the parking position at the swing-back speed (nothing when already there). */
    virtual int RotateStopPos(bool bWait) = 0;
    /** Turns to the home side of the scan at the swing-back speed. */
    virtual int RotateToStartPos(bool bWait) = 0;
    /** -79971 while the device is auto-detecting. */
    virtual int SetScanMode(EQsSwingMotorScanMode eMode) { (void)eMode; return -80000; }
    virtual EQsSwingMotorScanMode GetScanMode() = 0;
    /** At least 500 ms. */
    virtual int SetStopTime(unsigned int nMs) { (void)nMs; return -80000; }
    /** The position in tenths of a degree. */
    virtual int GetCurPos(int* pnStatus) { if (pnStatus != nullptr) *pnStatus = -80000; return 0; }
    /** The position in degrees. */
    virtual float GetCurAngle(int* pnStatus) { if (pnStatus != nullptr) *pnStatus = -80000; return 0.0f; }
    virtual int GetSwingMotorInfo(SQsSwingMotorDevInfo& info) { (void)info; return -80000; }
    virtual int SetZeroPos() { return -80000; }
    virtual int SetLeftLimitPos() { return -80000; }
    virtual int SetRightLimitPos() { return -80000; }
    virtual int MoveLeft() { return -80000; }
    virtual int MoveRight() { return -80000; }
    virtual bool IsIdleStatus(int* pnStatus) { if (pnStatus != nullptr) *pnStatus = -80000; return false; }
    /** Polls until the motor is idle: 0, a status error, or -79942 after the idle wait. */
    virtual int WaitIdleStatus() { return -80000; }
    /** The raw status word. */
    virtual unsigned int QuerySwingStatus(int* pnStatus) { if (pnStatus != nullptr) *pnStatus = -80000; return 0; }
    /** The warning word; bit 0x2000 is the swing warning. */
    virtual unsigned int QueryWarningInfo(int* pStatus) = 0;
    /** The motor's zero (boards of version 311 and later; else status -80000). */
    virtual int QueryMotorZero(int* pnStatus) { if (pnStatus != nullptr) *pnStatus = -80000; return 0; }
    /** At most the scan span; kept in the app-parameter store. */
    virtual int SetEndAngleThres(float fThres) { (void)fThres; return -80000; }
    virtual float GetEndAngleThres() = 0;
    /** The parking angle while scanning is off; kept in the app-parameter store. */
    virtual int SetStopAngle(int nAngle) { (void)nAngle; return -80000; }
    virtual int GetStopAngle() { return 0; }
    /** The board's version code, asked anew (0 when the request fails). */
    virtual int GetSwingVersionCode() { return 0; }
    /** Stops the swing and waits for an idle motor. */
    virtual int StopSwing() = 0;
    virtual int SetSwingRotateDirect(EQsSwingRotateDirect eDirect) { (void)eDirect; return -80000; }
    virtual EQsSwingRotateDirect GetSwingRotateDirect() { return keSwingRotateDirect_Start; }
    /** Fits the detect ROI pair to the distance range and writes the range to the sensor. */
    virtual int SetWorkDistanceRange(double dMin, double dMax) { (void)dMin; (void)dMax; return -80000; }
    virtual int GetWorkDistanceRange(double& dMin, double& dMax) { (void)dMin; (void)dMax; return -80000; }
    /** Writes the kept range to the sensor again. */
    virtual int UpdateDistanceRange() { return -80000; }
    virtual int ConfigCalibrateParam(const SQsCalibResult& result) { (void)result; return -80000; }
    virtual int ConfigOffsetParam(int nA, int nB, float fC, float fD)
    {
        (void)nA; (void)nB; (void)fC; (void)fD;
        return -80000;
    }
    virtual int QueryOffsetParam(int& nA, int& nB, float& fC, float& fD)
    {
        (void)nA; (void)nB; (void)fC; (void)fD;
        return -80000;
    }
    virtual int EnableFlash(unsigned char byOn) { (void)byOn; return -80000; }
    /** RotateStopPos does nothing when the motor is closer than this (degrees) to the stop position. */
    virtual int SetRoateAngleThres(float fThres) { (void)fThres; return -80000; }
    virtual float GetRoateAngleThres() { return 0.0f; }
};

/**
 * The maintenance side of the motor board (reached by run-time cast; no count
 * of its own). PI gains are the board's raw 8-bit values. Every operation
 * returns 0, a negative status, or a code the board's reply maps to.
 */
class IQsSwingMotorDebugInterface
{
public:
    virtual ~IQsSwingMotorDebugInterface() = default;
    /** Waits for an idle motor, then sets the speed loop's gains. */
    virtual int SetSpeedPI(unsigned char byP, unsigned char byI) = 0;
    /** Either pointer may be null. */
    virtual int GetSpeedPI(unsigned char* pbyP, unsigned char* pbyI) = 0;
    /** Waits for an idle motor, then sets the current loop's gains. */
    virtual int SetCurrentPI(unsigned char byP, unsigned char byI) = 0;
    virtual int GetCurrentPI(unsigned char* pbyP, unsigned char* pbyI) = 0;
    /** 1 switches the board's own gain adjustment on, anything else off. */
    virtual int EnableAdjustPID(unsigned char byOn) = 0;
    /**
     * Sends a firmware file to the board in chunks of 32 bytes; -60000 when the
     * board refuses a chunk (no end message then); the file's read error when
     * it cannot be read. No progress report, no wait for an idle motor.
     */
    virtual int Update(const char* pszPath) = 0;
    /** Waits for an idle motor, then sets the speed factor (kept by the board in 1/1024). */
    virtual int SetSpeedFactor(float fFactor) = 0;
    virtual int ResetMotor() = 0;
    virtual int Reboot() = 0;
    virtual int FindMotorZero() = 0;
    virtual int MotorSelfCheck() = 0;
    /** 0 when the board answers the link check with "QS", else -79916 (or the exchange's error). */
    virtual int CheckSPIComm() = 0;
    /**
     * Transfer self test: sends nLength bytes of pData (not owned, read only) to
     * the board as a firmware transfer does, but never commits them, then reads
     * them back through the sensor's debug service and compares. 0 when every
     * byte came back; -60000 a chunk refused; -1 a read-back that failed,
     * differed or carried no data; -80000 without the debug service; -79931 a
     * null pData with a length.
     */
    virtual int TestSelf(const char* pData, unsigned int nLength) = 0;
    /**
     * The board's log. *pnLength: in, the capacity of pBuffer in bytes; out, the
     * log's length in bytes as the board reports it (at most what its block
     * holds; 0 for an empty log). At most the capacity is copied; pBuffer may be
     * null to learn the length. 0; -79931 null pnLength; -80000 boards below
     * version 30 or without the debug service; the exchange's or the debug
     * service's code.
     */
    virtual int ReadSwingDevLog(unsigned char* pBuffer, unsigned int* pnLength) = 0;
};

/**
 * The dust cover driven by the motor board's second motor (reached by run-time
 * cast). Waits for the cover are bounded (-79942); fault replies of boards
 * with their own cover format map to -79908..-79898.
 */
class IQsSwingMotorCoverInterface
{
public:
    virtual ~IQsSwingMotorCoverInterface() = default;
    virtual int EnableCover(bool bOn) = 0;
    /** Leaves bOn as it is (the board does not report it); 0. */
    virtual int IsEnableCover(bool& bOn) = 0;
    /** Opens the cover and waits until it stands still. */
    virtual int OpenCover() = 0;
    /** Closes the cover and waits until it stands still. */
    virtual int CloseCover() = 0;
    /** Starts the zero search (no wait). */
    virtual int FindZero() = 0;
    /** Starts the manual zero search. */
    virtual int MFindZero() = 0;
    /** The rounds are fixed by the board: always -79931. */
    virtual int SetOpenCoverRound(char cRound) = 0;
    virtual int GetOpenCoverRound(char& cRound) = 0;
    /** Opening angle in percent of the travel, 1..100 (-79931 otherwise). */
    virtual int SetDustOpenAngle(char cAngle) = 0;
    virtual int GetDustOpenAngle(char& cAngle) = 0;
    /** Offset of the closed position in the board's steps. */
    virtual int SetCloseCoverOffset(short nOffset) = 0;
    virtual int GetCloseCoverOffset(short& nOffset) = 0;
    virtual int Support() = 0;
    virtual int UnSupport() = 0;
    /** Whether the board reports a cover. */
    virtual unsigned char IsSupport() = 0;
    /** Stores the current position as the closed one. */
    virtual int SaveClosePos() = 0;
};
