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

/** Motor limits, angles and speeds; handed whole to the exported API, so the layout is fixed. */
struct SQsSwingMotorDevInfo
{
    int32_t nMotorRange = 0;
    int32_t nMaxAngle = 0;
    int32_t nMinAngleSpeed = 0;
    int32_t nMaxAngleSpeed = 0;
    int32_t nStartAngle = 0;
    int32_t nEndAngle = 0;
    int32_t nAngleSpeed = 0;
    int32_t nStopAngle = 0;
    float fEndAngleThres = 0.0f;
};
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

/** The maintenance side of the motor board (reached by run-time cast; no count of its own). */
class IQsSwingMotorDebugInterface
{
public:
    virtual ~IQsSwingMotorDebugInterface() = default;
};

/** The dust cover driven by the motor board's second motor (reached by run-time cast). */
class IQsSwingMotorCoverInterface
{
public:
    virtual ~IQsSwingMotorCoverInterface() = default;
    /** Closes the cover and waits until it stands still. */
    virtual int CloseCover() = 0;
    /** Whether the board reports a cover. */
    virtual unsigned char IsSupport() = 0;
};
