// The swing-motor service of a laser sensor.
// Minimal: what the device object calls, until the device services are built.
#pragma once

#include "core/QsDeviceInterface.h"

#include <cstdint>

/** Scan modes of the swing motor. */
enum EQsSwingMotorScanMode
{
    keSwingMotorScanMode_0 = 0,
    keSwingMotorScanMode_1 = 1, ///< one sweep per start; frames are ordered and lost ones fetched again
    keSwingMotorScanMode_2 = 2, ///< continuous back-and-forth sweeps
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

class IQsSwingMotorDevice : public IQsUnknown
{
public:
    /** The enabled state held by the service (no device traffic); 1 is enabled. */
    virtual unsigned char IsEnable() = 0;
    virtual int Enable(unsigned char byOn, unsigned char byParam) = 0;
    virtual EQsSwingMotorScanMode GetScanMode() = 0;
    /** The warning word; bit 0x2000 is the swing warning. */
    virtual unsigned int QueryWarningInfo(int* pStatus) = 0;
    virtual int ResetAngleSpeed() = 0;
    virtual int RotateToStartPos(bool bWait) = 0;
    virtual int RotateStopPos(bool bWait) = 0;
    virtual int StopSwing() = 0;
    /** 0 with the scan's start and end angle in degrees, or a status when they are not known. */
    virtual int GetMotorAngle(int& nStart, int& nEnd) = 0;
    virtual float GetEndAngleThres() = 0;
};
