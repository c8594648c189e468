// The swing motor's operations: scanning, laser line, speeds, angles, turns,
// position and status, the work distance range with its detect ROIs, offsets.
#include "services/QsXilinxDevSwingMotorDevice.h"

#include <chrono>
#include <climits>
#include <cmath>
#include <cstring>
#include <thread>

#include "QsDetectUtils.h"
#include "QsDxSDK.h"
#include "QsLogUtils.h"
#include "core/QsTimeouts.h"
#include "link/QsXilinxEyeCmdExecuter.h"

namespace {

/** The fastest speed boards from version 29 on accept while the check is on. */
constexpr int QS_SWING_CHECKED_MAX_SPEED = 192;
constexpr int QS_SWING_DEFAULT_BACK_SPEED = 96;
/** How often EnableLaserLight looks whether the status word follows. */
constexpr int QS_SWING_LASER_POLL_MS = 1;

// Boards in these two version bands report positions in hundredths of a degree, ten times finer
// than the other boards from 19 on. ConvertPosition and ConvertAngle therefore divide by ten once
// more for them; versions 300 to 307 lie outside both bands.
bool IsTenthBoard(int nVersion)
{
    return (nVersion >= 210 && nVersion <= 299) || (nVersion >= 308 && nVersion <= 399);
}

/** Degrees to the board's tenths; negative angles are 0. The caller has checked the range. */
unsigned int ToTenths(double dAngle)
{
    const double d = dAngle * 10.0;
    // Written as a negated comparison so that NaN is caught too; converting NaN to an unsigned
    // integer would be undefined.
    if (!(d > 0.0)) return 0;
    // The cap stays one below 0xFFFFFFFF because that word is s_nNoValue, which would leave the
    // value bytes of the command zero.
    if (d >= 4294967295.0) return 0xFFFFFFFEu;
    return static_cast<unsigned int>(d);
}

/** A disparity from the distance: rounded half away from zero and made non-negative; false when not finite. */
bool DisparityOf(double dScale, double dDistance, long long& nDisparity)
{
    const double d = dScale / dDistance;
    // A zero distance gives infinity or NaN and is refused here. The limit of a quarter of INT_MAX
    // keeps the difference of two disparities plus the margin of 32 within int in
    // SetWorkDistanceRange.
    if (!std::isfinite(d) || std::fabs(d) > static_cast<double>(INT_MAX) / 4) return false;
    nDisparity = std::llabs(std::llround(d));
    return true;
}

} // namespace

// ---- speeds ----

unsigned int CQsXilinxDevSwingMotorDevice::_PulsesFromSpeed(int nSpeed) const
{
    // Truncates to whole pulses: at 7.5 pulses per speed unit, speed 9 gives 67.5 and so 67. A
    // scale of zero gives 0, which _SetSwingAngleSpeed then raises to its lowest rate.
    const double d = static_cast<double>(nSpeed) * static_cast<double>(m_fPulsePerSpeed);
    if (!(d > 0.0)) return 0;
    if (d >= 4294967295.0) return 0xFFFFFFFEu;
    return static_cast<unsigned int>(d);
}

double CQsXilinxDevSwingMotorDevice::_SpeedFromPulses(unsigned int nPulses) const
{
    // A board that reports no pulse scale has no speed to convert to.
    if (m_fPulsePerSpeed <= 0.0f) return 0.0;
    const double d = static_cast<double>(nPulses) / static_cast<double>(m_fPulsePerSpeed);
    // Boards below version 17 get a whole-number speed; later ones keep the fraction, and a caller
    // that needs an integer rounds it itself.
    return m_nSwingVersion < 17 ? std::round(d) : d;
}

bool CQsXilinxDevSwingMotorDevice::_IsSpeedRefused(int nSpeed) const
{
    // The fixed range of 1 to 192 applies from version 29 on and only while the check is switched
    // on. It comes on top of the limits in m_sInfo, which _SetSwingAngleSpeed tests in any case.
    return m_nSwingVersion > 28 && m_bCheckAngleSpeed != 0 && (nSpeed < 1 || nSpeed > QS_SWING_CHECKED_MAX_SPEED);
}

int CQsXilinxDevSwingMotorDevice::_SetSwingAngleSpeed(int nSpeed)
{
    if (nSpeed < m_sInfo.nMinAngleSpeed) {
        QsLogUtils::PrintLog(QS_LOG_ERROR, "Angle Speed Out of Range");
        return s_nErrRange;
    }
    if (nSpeed > m_sInfo.nMaxAngleSpeed) {
        QsLogUtils::PrintLog(QS_LOG_ERROR, "Angle Speed  Out of Range");
        return s_nErrRange;
    }
    // The board already runs at this speed, so neither the idle wait nor the command is needed.
    // This matters for the turns, which switch the speed twice and cost nothing extra when both
    // speeds are equal.
    if (nSpeed == m_sInfo.nAngleSpeed) return 0;
    int nRet = WaitIdleStatus();
    if (nRet != 0) return nRet;
    unsigned int nPulses = _PulsesFromSpeed(nSpeed);
    const unsigned int nLowest = m_nSwingVersion < 18 ? 167u : 14u;
    // The rate is clamped to what the board generation takes, 167 or 14 pulses at the low end and
    // m_nMaxPPS at the high end. With 5 pulses per unit, speed 2 gives 10 and is raised to 14 on a
    // version 20 board.
    if (nPulses < nLowest) nPulses = nLowest;
    if (nPulses > m_nMaxPPS) nPulses = m_nMaxPPS;
    nRet = _SendCommand(keSwingMotorCommand_SetSpeed, nPulses);
    // The cache keeps the requested speed, not the one the clamped pulses stand for, so asking for
    // the same speed again is recognised as no change.
    if (nRet == 0) m_sInfo.nAngleSpeed = nSpeed;
    return nRet;
}

int CQsXilinxDevSwingMotorDevice::_GetSwingAngleSpeed(int& nSpeed)
{
    // Zero means that the speed is not known yet. Once it is known, the answer comes from the
    // cache without device traffic.
    if (m_sInfo.nAngleSpeed != 0) {
        nSpeed = m_sInfo.nAngleSpeed;
        return 0;
    }
    int nStatus = 0;
    const unsigned int nPulses = _RequestCommand(keSwingMotorCommand_GetSpeed, s_nNoValue, &nStatus);
    // A rate equal to the cap may stem from clamping in _SetSwingAngleSpeed, so it is read as the
    // maximum speed instead of being divided back. Other rates are converted: 70 pulses at 7 per
    // unit give 10.
    const int nValue = nPulses == m_nMaxPPS ? m_sInfo.nMaxAngleSpeed
                                            : static_cast<int>(std::lround(_SpeedFromPulses(nPulses)));
    nSpeed = nValue;
    // Only a value from a successful request may be cached; a cached one would be returned from
    // then on without asking the board.
    if (nStatus == 0) m_sInfo.nAngleSpeed = nValue;
    return nStatus;
}

int CQsXilinxDevSwingMotorDevice::_GetAngleSpeed(int& nSpeed)
{
    int32_t nStored = 0;
    // The stored speed comes before the board's because the board may be running at the swing-back
    // speed during a turn. The board is asked only when the store gives no value.
    if (_ReadParam(keDeviceAppData_SwingAngleSpeed, &nStored, 4) == 0) {
        nSpeed = nStored;
        return 0;
    }
    return _GetSwingAngleSpeed(nSpeed);
}

int CQsXilinxDevSwingMotorDevice::_ResetAngleSpeed()
{
    int nSpeed = 0;
    const int nRet = _GetAngleSpeed(nSpeed);
    if (nRet != 0) return nRet;
    // A stored speed outside this motor's limits is passed over and the current speed stays in
    // force. That counts as success, so Rotate and the left and right moves still go ahead.
    if (nSpeed < m_sInfo.nMinAngleSpeed || nSpeed > m_sInfo.nMaxAngleSpeed) return 0;
    return _SetSwingAngleSpeed(nSpeed);
}

void CQsXilinxDevSwingMotorDevice::_ReadTurnSpeeds(int& nBack, int& nSpeed)
{
    // This default stays in place when the store has no swing-back speed.
    nBack = QS_SWING_DEFAULT_BACK_SPEED;
    int32_t nStored = 0;
    if (_ReadParam(keDeviceAppData_SwingBackAngleSpeed, &nStored, 4) == 0) nBack = nStored;
    nSpeed = 1;
    _GetAngleSpeed(nSpeed);
}

int CQsXilinxDevSwingMotorDevice::SetAngleSpeed(int nSpeed)
{
    // The public speed methods take this lock and the underscore versions expect it to be held.
    // m_mutex is not recursive, so code that already holds it must call the underscore versions,
    // never these.
    CQsSpeedLock lock(*this);
    if (_IsSpeedRefused(nSpeed)) return s_nErrRange;
    // The board is set first and the store written last, so a speed the board did not take is
    // never stored. If only the store fails, its code is returned although the board already runs
    // at the new speed.
    const int nRet = _SetSwingAngleSpeed(nSpeed);
    if (nRet != 0) return nRet;
    const int32_t nStored = nSpeed;
    return _WriteParam(keDeviceAppData_SwingAngleSpeed, &nStored, 4);
}

int CQsXilinxDevSwingMotorDevice::GetAngleSpeed(int& nSpeed)
{
    CQsSpeedLock lock(*this);
    return _GetAngleSpeed(nSpeed);
}

int CQsXilinxDevSwingMotorDevice::SetSwingBackAngleSpeed(int nSpeed)
{
    CQsSpeedLock lock(*this);
    if (_IsSpeedRefused(nSpeed) || nSpeed < m_sInfo.nMinAngleSpeed || nSpeed > m_sInfo.nMaxAngleSpeed) {
        return s_nErrRange;
    }
    // Nothing is sent to the board here: RotateStopPos and RotateToStartPos read this value from
    // the store and apply it for the length of their turn.
    const int32_t nStored = nSpeed;
    return _WriteParam(keDeviceAppData_SwingBackAngleSpeed, &nStored, 4);
}

int CQsXilinxDevSwingMotorDevice::GetSwingBackAngleSpeed(int& nSpeed)
{
    CQsSpeedLock lock(*this);
    int32_t nStored = 0;
    const int nRet = _ReadParam(keDeviceAppData_SwingBackAngleSpeed, &nStored, 4);
    if (nRet == 0) nSpeed = nStored;
    return nRet;
}

int CQsXilinxDevSwingMotorDevice::ResetAngleSpeed()
{
    CQsSpeedLock lock(*this);
    return _ResetAngleSpeed();
}

int CQsXilinxDevSwingMotorDevice::GetSwingAngleSpeedRange(int& nMin, int& nMax)
{
    // Older boards report the limits held in m_sInfo; from version 29 on the answer is 1 to 192,
    // whether or not the speed check is switched on.
    if (m_nSwingVersion < 29) {
        nMin = m_sInfo.nMinAngleSpeed;
        nMax = m_sInfo.nMaxAngleSpeed;
    } else {
        nMin = 1;
        nMax = QS_SWING_CHECKED_MAX_SPEED;
    }
    return 0;
}

// ---- scanning and the laser line ----

int CQsXilinxDevSwingMotorDevice::Enable(unsigned char byOn, unsigned char byParam)
{
    (void)byParam;
    int nRet = 0;
    {
        // Stream start holds the device lock as well, so no capture can begin between the check
        // and the register write. The scope ends before the turn below, which takes its own locks
        // and may last long.
        CQsDeviceLockScope lock(m_pIDevice);
        if (_IsCapturing()) {
            QsLogUtils::PrintLog(QS_LOG_ERROR, "Capturing");
            return s_nErrBusy;
        }
        const uint32_t nValue = byOn;
        nRet = _WriteRegister(s_nRegEnable, &nValue, 4);
    }
    if (nRet != 0) return nRet;
    // The flag has to change before _UpdateStopPos, which picks the resting angle from it. The
    // turn's result is not passed on: 0 means that the register was written, not that the motor
    // has arrived.
    m_bEnable = byOn != 0 ? 1 : 0;
    _UpdateStopPos();
    RotateStopPos(true);
    return 0;
}

int CQsXilinxDevSwingMotorDevice::EnableLaserLight(unsigned char byOn)
{
    int nRet = _IdleGate();
    if (nRet != 0) return nRet;
    nRet = _SendCommand(byOn == 1 ? keSwingMotorCommand_LaserOn : keSwingMotorCommand_LaserOff, s_nNoValue);
    if (nRet != 0) return nRet;
    const unsigned int nWanted = byOn == 1 ? 1u : (byOn == 0 ? 0u : 2u);
    const auto tpEnd = std::chrono::steady_clock::now() + std::chrono::milliseconds(QsGetTimeouts().nSwingLaserWaitMs.load());
    // The line follows a little after the command; a line that never does is no failure of the command.
    while (std::chrono::steady_clock::now() < tpEnd) {
        int nStatus = 0;
        const unsigned int nWord = _RequestCommand(keSwingMotorCommand_QueryStatus, s_nNoValue, &nStatus);
        if (nStatus != 0) return nStatus;
        // Bit 1 of the status word shows the laser line: a word of 0x8002 gives 1 and ends the
        // wait after LaserOn.
        if (((nWord >> 1) & 1u) == nWanted) return 0;
        std::this_thread::sleep_for(std::chrono::milliseconds(QS_SWING_LASER_POLL_MS));
    }
    return 0;
}

unsigned char CQsXilinxDevSwingMotorDevice::IsEnableLaserLight(int* pnStatus)
{
    int nStatus = 0;
    const unsigned int nWord = _RequestCommand(keSwingMotorCommand_QueryStatus, s_nNoValue, &nStatus);
    if (nStatus != 0) return 0;
    // The status and the returned bit are independent: a word of 0x0002, with bit 15 clear,
    // returns 1 together with s_nErrOther.
    if (pnStatus != nullptr) *pnStatus = (nWord & 0x8000u) != 0 ? 0 : s_nErrOther;
    return static_cast<unsigned char>((nWord >> 1) & 1u);
}

int CQsXilinxDevSwingMotorDevice::SetLaserLight(unsigned int nLevel)
{
    // 1000 is still accepted. The check comes before the idle gate, so a level out of range causes
    // no device traffic.
    if (nLevel > 1000) {
        QsLogUtils::PrintLog(QS_LOG_ERROR, "Light Out of Range");
        return s_nErrRange;
    }
    const int nRet = _IdleGate();
    if (nRet != 0) return nRet;
    return _SendCommand(keSwingMotorCommand_SetLaserLight, nLevel);
}

unsigned int CQsXilinxDevSwingMotorDevice::GetLaserLight(int* pnStatus)
{
    return _RequestCommand(keSwingMotorCommand_GetLaserLight, s_nNoValue, pnStatus);
}

int CQsXilinxDevSwingMotorDevice::SetScanMode(EQsSwingMotorScanMode eMode)
{
    if (eMode == m_eScanMode) return 0;
    // The lock spans the capture check and the write, as in Enable, so the mode cannot change
    // under a stream that is just starting. m_eScanMode follows only after the register took the
    // value.
    CQsDeviceLockScope lock(m_pIDevice);
    if (_IsCapturing()) {
        QsLogUtils::PrintLog(QS_LOG_ERROR, "Capturing");
        return s_nErrBusy;
    }
    const uint32_t nValue = static_cast<uint32_t>(eMode);
    const int nRet = _WriteRegister(s_nRegScanMode, &nValue, 4);
    if (nRet == 0) m_eScanMode = eMode;
    return nRet;
}

int CQsXilinxDevSwingMotorDevice::SetStopTime(unsigned int nMs)
{
    if (nMs < 500) return s_nErrRange;
    const int nRet = WaitIdleStatus();
    if (nRet != 0) return nRet;
    return _SendCommand(keSwingMotorCommand_SetStopTime, nMs);
}

int CQsXilinxDevSwingMotorDevice::EnableFlash(unsigned char byOn)
{
    return _SendCommand(byOn != 0 ? keSwingMotorCommand_FlashOn : keSwingMotorCommand_FlashOff, s_nNoValue);
}

// ---- angles ----

int CQsXilinxDevSwingMotorDevice::SetMotorAngle(int nStart, int nEnd)
{
    // The shortcut needs the valid flag: until the angles were set or read once, equal numbers in
    // m_sInfo say nothing about what the board holds.
    if (m_bMotorAngleValid != 0 && nStart == m_sInfo.nStartAngle && nEnd == m_sInfo.nEndAngle) return 0;
    _EQsSwingDeivceStatus eStatus = keSwingDeviceStatus_Moving;
    // With a motor error the range check and the idle wait are skipped, since a motor in error
    // would never pass the wait and its angles could not be set.
    if (_QueryValidStatus(eStatus) != s_nErrMotor) {
        // A negative start would reach the board as a huge unsigned angle.
        if (nStart < 0 || nStart > m_sInfo.nMaxAngle || nEnd > m_sInfo.nMaxAngle ||
            static_cast<long long>(nEnd) - nStart < 10) {
            return s_nErrRange;
        }
        const int nRet = WaitIdleStatus();
        if (nRet != 0) return nRet;
    }
    int nRet = _SendCommand(keSwingMotorCommand_SetStartAngle, ToTenths(nStart));
    if (nRet != 0) return nRet;
    nRet = _SendCommand(keSwingMotorCommand_SetEndAngle, ToTenths(nEnd));
    if (nRet != 0) return nRet;
    // The cached angles change only after both commands succeeded. _UpdateStopPos must follow
    // them, as the resting angle may be one of the two.
    m_sInfo.nStartAngle = nStart;
    m_sInfo.nEndAngle = nEnd;
    m_bMotorAngleValid = 1;
    _UpdateStopPos();
    return 0;
}

int CQsXilinxDevSwingMotorDevice::GetMotorAngle(int& nStart, int& nEnd)
{
    int nRet = 0;
    // The board is asked only until both angles have been read or set once. Its tenths are cut to
    // whole degrees, so 455 becomes 45.
    if (m_bMotorAngleValid == 0) {
        int nStartStatus = 0;
        int nEndStatus = 0;
        const unsigned int nStartRaw = _RequestCommand(keSwingMotorCommand_GetStartAngle, s_nNoValue, &nStartStatus);
        const unsigned int nEndRaw = _RequestCommand(keSwingMotorCommand_GetEndAngle, s_nNoValue, &nEndStatus);
        if (nStartStatus == 0 && nEndStatus == 0) {
            m_sInfo.nStartAngle = static_cast<int>(nStartRaw / 10u);
            m_sInfo.nEndAngle = static_cast<int>(nEndRaw / 10u);
            m_bMotorAngleValid = 1;
        }
        // Angles the board did not give are not the board's: a failed half is reported.
        nRet = nStartStatus != 0 ? nStartStatus : nEndStatus;
    }
    // The outputs are written even when a request failed; they then hold the cached angles, and
    // the return code tells the caller not to rely on them.
    nStart = m_sInfo.nStartAngle;
    nEnd = m_sInfo.nEndAngle;
    return nRet;
}

int CQsXilinxDevSwingMotorDevice::SetCurPosToMotorStartPos()
{
    int nRet = WaitIdleStatus();
    if (nRet != 0) return nRet;
    const int nPos = GetCurPos(&nRet);
    if (nRet != 0) return nRet;
    // The comparison is unsigned, so a negative position turns into a huge number and is refused:
    // -5 divided by 10 becomes 429496729, above any real end angle.
    if (static_cast<unsigned int>(nPos) / 10u >= static_cast<unsigned int>(m_sInfo.nEndAngle)) return s_nErrRange;
    // The board gets the position in full tenths, while the cache keeps whole degrees: at 1234 the
    // board starts at 123.4 and m_sInfo holds 123.
    nRet = _SendCommand(keSwingMotorCommand_SetStartAngle, static_cast<unsigned int>(nPos));
    if (nRet == 0) m_sInfo.nStartAngle = static_cast<int>(static_cast<unsigned int>(nPos) / 10u);
    return nRet;
}

int CQsXilinxDevSwingMotorDevice::SetCurPosToMotorEndPos()
{
    int nRet = WaitIdleStatus();
    if (nRet != 0) return nRet;
    const int nPos = GetCurPos(&nRet);
    if (nRet != 0) return nRet;
    if (static_cast<unsigned int>(nPos) / 10u <= static_cast<unsigned int>(m_sInfo.nStartAngle)) return s_nErrRange;
    nRet = _SendCommand(keSwingMotorCommand_SetEndAngle, static_cast<unsigned int>(nPos));
    if (nRet == 0) m_sInfo.nEndAngle = static_cast<int>(static_cast<unsigned int>(nPos) / 10u);
    return nRet;
}

int CQsXilinxDevSwingMotorDevice::SetEndAngleThres(float fThres)
{
    const double dSpan = std::fabs(static_cast<double>(m_sInfo.nEndAngle) - m_sInfo.nStartAngle);
    // The threshold may not exceed the span between start and end angle. The negated form refuses
    // NaN as well.
    if (!(static_cast<double>(fThres) <= dSpan)) return s_nErrRange;
    if (std::fabs(fThres - m_sInfo.fEndAngleThres) < 0.000001f) return 0;
    const int nRet = _WriteParam(keDeviceAppData_SwingEndAngleThres, &fThres, 4);
    if (nRet == 0) m_sInfo.fEndAngleThres = fThres;
    return nRet;
}

int CQsXilinxDevSwingMotorDevice::SetStopAngle(int nAngle)
{
    if (nAngle > m_sInfo.nMaxAngle) return s_nErrRange;
    if (nAngle == m_sInfo.nStopAngle) return 0;
    const float fAngle = static_cast<float>(nAngle);
    const int nRet = _WriteParam(keDeviceAppData_SwingStopAngle, &fAngle, 4);
    if (nRet != 0) return nRet;
    m_sInfo.nStopAngle = nAngle;
    // While scanning is enabled the motor rests at the start or end angle, so a new stop angle
    // causes a turn only when it is disabled. The result of that turn is not returned.
    if (m_bEnable == 0) {
        _UpdateStopPos();
        RotateStopPos(true);
    }
    return nRet;
}

int CQsXilinxDevSwingMotorDevice::SetSwingRotateDirect(EQsSwingRotateDirect eDirect)
{
    if (eDirect == m_eRotateDirect) return 0;
    // The direction is kept even when the turn fails. While scanning is disabled the target
    // remains the stop angle, so a motor already resting there does not move.
    m_eRotateDirect = eDirect;
    _UpdateStopPos();
    return RotateStopPos(true);
}

int CQsXilinxDevSwingMotorDevice::SetRoateAngleThres(float fThres)
{
    const int nRet = _WriteParam(keDeviceAppData_SwingRotateAngleThres, &fThres, 4);
    if (nRet == 0) m_fRoateAngleThres = fThres;
    return nRet;
}

void CQsXilinxDevSwingMotorDevice::_UpdateStopPos()
{
    // m_fStopPos is a copy that does not follow its sources by itself. With angles 30 to 120 and
    // stop angle 0 it becomes 0 when disabled, 30 when enabled with the start direction, and 120
    // otherwise.
    if (m_bEnable == 0) {
        m_fStopPos = static_cast<float>(m_sInfo.nStopAngle);
    } else {
        m_fStopPos = static_cast<float>(m_eRotateDirect == keSwingRotateDirect_Start ? m_sInfo.nStartAngle
                                                                                      : m_sInfo.nEndAngle);
    }
}

// ---- turns ----

int CQsXilinxDevSwingMotorDevice::_Rotate(float fAngle, bool bWait)
{
    // Called with the speed lock held. NaN fails this comparison and is refused; a negative angle
    // passes it and is sent as 0 by ToTenths, so the motor turns to its zero position.
    if (!(static_cast<double>(fAngle) <= m_sInfo.nMaxAngle)) return s_nErrRange;
    int nRet = WaitIdleStatus();
    if (nRet != 0) return nRet;
    nRet = _SendCommand(keSwingMotorCommand_RotateToAngle, ToTenths(fAngle));
    if (nRet != 0 || !bWait) return nRet;
    return WaitIdleStatus();
}

int CQsXilinxDevSwingMotorDevice::Rotate(float fAngle, bool bWait)
{
    CQsSpeedLock lock(*this);
    // Applies the stored speed first, so a turn requested by the caller never runs at a leftover
    // swing-back speed. An error here cancels the turn.
    const int nRet = _ResetAngleSpeed();
    if (nRet != 0) return nRet;
    return _Rotate(fAngle, bWait);
}

int CQsXilinxDevSwingMotorDevice::RotateStopPos(bool bWait)
{
    int nStatus = 0;
    const double dPos = GetCurPos(&nStatus) / 10.0;
    if (nStatus != 0) return nStatus;
    // A motor close enough to its target is left alone: at 45.1 degrees with a target of 44, the
    // difference of 1.1 is below the default threshold of 2 and no turn starts.
    if (std::fabs(dPos - m_fStopPos) < m_fRoateAngleThres) return 0;
    CQsSpeedLock lock(*this);
    int nBack = 0;
    int nSpeed = 0;
    // Both speeds must be read before the swing-back speed is set. Without a stored scan speed the
    // value comes from the motor's current one, which the next line replaces.
    _ReadTurnSpeeds(nBack, nSpeed);
    _SetSwingAngleSpeed(nBack);
    const int nRet = _Rotate(m_fStopPos, bWait);
    // Runs even after a failed turn, so the scan speed is put back. When the speeds differ,
    // _SetSwingAngleSpeed waits for idle before it sends, which keeps the change out of a running
    // turn but makes the call block even with bWait false.
    _SetSwingAngleSpeed(nSpeed);
    return nRet;
}

int CQsXilinxDevSwingMotorDevice::RotateToStartPos(bool bWait)
{
    int nStatus = 0;
    const double dPos = GetCurPos(&nStatus) / 10.0;
    if (nStatus != 0) return nStatus;
    const bool bStartSide = m_eRotateDirect == keSwingRotateDirect_Start;
    // From version 10 on, a motor less than 5 degrees from its target stays where it is; older
    // boards always get the command.
    if (m_nSwingVersion > 9) {
        const double dTarget = bStartSide ? m_sInfo.nStartAngle : m_sInfo.nEndAngle;
        if (std::fabs(dPos - dTarget) < 5.0) return 0;
    }
    int nRet = WaitIdleStatus();
    if (nRet != 0) return nRet;
    {
        CQsSpeedLock lock(*this);
        int nBack = 0;
        int nSpeed = 0;
        _ReadTurnSpeeds(nBack, nSpeed);
        _SetSwingAngleSpeed(nBack);
        // The start side has a command of its own, while the end side is reached as an absolute
        // angle, 120 degrees being sent as 1200. Both bypass _Rotate, which is why the idle wait
        // is made above.
        nRet = bStartSide ? _SendCommand(keSwingMotorCommand_RotateToStart, s_nNoValue)
                          : _SendCommand(keSwingMotorCommand_RotateToAngle, ToTenths(m_sInfo.nEndAngle));
        if (bWait) WaitIdleStatus();
        _SetSwingAngleSpeed(nSpeed);
    }
    WaitIdleStatus();
    return nRet;
}

int CQsXilinxDevSwingMotorDevice::StopSwing()
{
    // Sent without waiting for idle first, since waiting would let the turn run to its end before
    // the stop. The wait comes afterwards and confirms that the motor rests.
    const int nRet = _SendCommand(keSwingMotorCommand_Stop, s_nNoValue);
    if (nRet != 0) return nRet;
    return WaitIdleStatus();
}

int CQsXilinxDevSwingMotorDevice::SetZeroPos()
{
    // The gate lets a motor error through, so the zero position can still be set on a motor that
    // reports one. The two limit setters below rely on the same rule.
    const int nRet = _IdleGate();
    return nRet != 0 ? nRet : _SendCommand(keSwingMotorCommand_SetZeroPos, s_nNoValue);
}

int CQsXilinxDevSwingMotorDevice::SetLeftLimitPos()
{
    const int nRet = _IdleGate();
    return nRet != 0 ? nRet : _SendCommand(keSwingMotorCommand_SetLeftLimit, s_nNoValue);
}

int CQsXilinxDevSwingMotorDevice::SetRightLimitPos()
{
    const int nRet = _IdleGate();
    return nRet != 0 ? nRet : _SendCommand(keSwingMotorCommand_SetRightLimit, s_nNoValue);
}

int CQsXilinxDevSwingMotorDevice::MoveLeft()
{
    int nRet = WaitIdleStatus();
    // The public method is right here because no speed lock is held at this point; inside a
    // CQsSpeedLock scope it would lock m_mutex a second time. Each step runs only if the one
    // before returned 0.
    if (nRet == 0) nRet = ResetAngleSpeed();
    if (nRet == 0) nRet = _SendCommand(keSwingMotorCommand_MoveLeft, s_nNoValue);
    if (nRet == 0) nRet = WaitIdleStatus();
    return nRet;
}

int CQsXilinxDevSwingMotorDevice::MoveRight()
{
    int nRet = WaitIdleStatus();
    if (nRet == 0) nRet = ResetAngleSpeed();
    if (nRet == 0) nRet = _SendCommand(keSwingMotorCommand_MoveRight, s_nNoValue);
    if (nRet == 0) nRet = WaitIdleStatus();
    return nRet;
}

// ---- position, status and warnings ----

int CQsXilinxDevSwingMotorDevice::ConvertPosition(int nVersion, unsigned int nRaw)
{
    const int nSigned = static_cast<int>(nRaw);
    // The result is in tenths of a degree: 4096 counts are a quarter of 16384, so 90 times 20
    // gives 1800, that is 180.0 degrees.
    if (nVersion < 19) {
        // Old boards report encoder counts of 16384 per turn.
        return static_cast<int>(std::lround(static_cast<double>(nSigned) * 360.0 / 16384.0 * 20.0));
    }
    // Hundredths become tenths with the last digit cut off toward zero: 1239 gives 123 and -1239
    // gives -123.
    if (IsTenthBoard(nVersion)) return nSigned / 10;
    return nSigned;
}

float CQsXilinxDevSwingMotorDevice::ConvertAngle(int nVersion, unsigned int nRaw)
{
    const int nSigned = static_cast<int>(nRaw);
    if (nVersion < 19) return static_cast<float>(ConvertPosition(nVersion, nRaw) / 10.0);
    // Keeps the digit ConvertPosition drops: a raw 1239 is 12.39 degrees here. On the other boards
    // from version 19 on the raw value is in tenths, so 123 gives 12.3.
    if (IsTenthBoard(nVersion)) return static_cast<float>(nSigned / 100.0);
    return static_cast<float>(nSigned / 10.0);
}

int CQsXilinxDevSwingMotorDevice::GetCurPos(int* pnStatus)
{
    int nStatus = 0;
    const unsigned int nRaw = _RequestCommand(keSwingMotorCommand_GetCurPos, s_nNoValue, &nStatus);
    // The returned position is converted from the reply even when the request failed, so callers
    // have to look at the status before they use it.
    if (pnStatus != nullptr) *pnStatus = nStatus;
    return ConvertPosition(m_nSwingVersion, nRaw);
}

float CQsXilinxDevSwingMotorDevice::GetCurAngle(int* pnStatus)
{
    int nStatus = 0;
    const unsigned int nRaw = _RequestCommand(keSwingMotorCommand_GetCurPos, s_nNoValue, &nStatus);
    if (pnStatus != nullptr) *pnStatus = nStatus;
    return ConvertAngle(m_nSwingVersion, nRaw);
}

bool CQsXilinxDevSwingMotorDevice::IsIdleStatus(int* pnStatus)
{
    // Starting from Moving means that a query which fails before it sets the status is reported as
    // not idle.
    _EQsSwingDeivceStatus eStatus = keSwingDeviceStatus_Moving;
    const int nRet = _QueryValidStatus(eStatus);
    if (pnStatus != nullptr) *pnStatus = nRet;
    return eStatus == keSwingDeviceStatus_Idle;
}

unsigned int CQsXilinxDevSwingMotorDevice::QuerySwingStatus(int* pnStatus)
{
    return _RequestCommand(keSwingMotorCommand_QueryStatus, s_nNoValue, pnStatus);
}

unsigned int CQsXilinxDevSwingMotorDevice::QueryWarningInfo(int* pnStatus)
{
    int nStatus = 0;
    unsigned int nWarning = _RequestCommand(keSwingMotorCommand_QueryWarning, s_nNoValue, &nStatus);
    if (nStatus == 0 && IsNewCoverBoard(m_nSwingVersion)) {
        // The new boards report a cover fault and the swing warning in their own codes.
        if (nWarning == 0x100) nStatus = s_nErrCoverFault;
        if (nWarning == 1) nWarning = 0x2000;
    }
    if (pnStatus != nullptr) *pnStatus = nStatus;
    return nWarning;
}

int CQsXilinxDevSwingMotorDevice::QueryMotorZero(int* pnStatus)
{
    // Refused without device traffic. The test is a plain comparison, so boards numbered in the
    // 200s are refused too.
    if (m_nSwingVersion < 311) {
        if (pnStatus != nullptr) *pnStatus = s_nErrNotSupported;
        return 0;
    }
    return static_cast<int>(_RequestCommand(keSwingMotorCommand_QueryMotorZero, s_nNoValue, pnStatus));
}

int CQsXilinxDevSwingMotorDevice::GetSwingVersionCode()
{
    int nStatus = 0;
    // Asks the board on each call and leaves m_nSwingVersion as it is, so the version checks in
    // this class are not affected. A failed request is reported as 0.
    const unsigned int nVersion = _RequestCommand(keSwingMotorCommand_GetVersion, s_nNoValue, &nStatus);
    return nStatus == 0 ? static_cast<int>(nVersion) : 0;
}

// ---- work distance range and offsets ----

int CQsXilinxDevSwingMotorDevice::SetWorkDistanceRange(double dMin, double dMax)
{
    if (_IsCapturing()) {
        QsLogUtils::PrintLog(QS_LOG_ERROR, "Is Capturing Status");
        return s_nErrBusy;
    }
    double arrQ[16] = {};
    _ReadRegister(s_nRegQMatrix, arrQ, sizeof(arrQ));
    // The scale turns a distance into a disparity by division. If the matrix was not read and is
    // still all zero, this is 0 times infinity, a NaN that DisparityOf refuses below.
    const double dScale = arrQ[11] * (1.0 / arrQ[14]);
    long long nNear = 0;
    long long nFar = 0;
    // A matrix without its depth terms or a zero distance gives no disparity band.
    if (!DisparityOf(dScale, dMin, nNear) || !DisparityOf(dScale, dMax, nFar)) {
        QsLogUtils::PrintLog(QS_LOG_ERROR, "CQsXilinxDevSwingMotorDevice::SetWorkDistanceRange: no disparity for %f..%f",
                             dMin, dMax);
        return s_nErrRange;
    }
    // The width both ROIs need to hold the disparity band, plus 32 pixels: a scale of 100000 with
    // 500 to 1000 gives disparities 200 and 100, so 132.
    const int nMargin = static_cast<int>(nNear - nFar + 32);

    SQsDxROIRect left{};
    SQsDxROIRect right{};
    int nRet = m_pIDevice->GetDetectROI(left, right);
    if (nRet != 0) return nRet;
    // The left ROI keeps its left edge and the right ROI its right edge; only the inner edges move
    // to give both the same width.
    left.nRight = left.nLeft + nMargin;
    right.nLeft = right.nRight - nMargin;

    int nWidth = 0;
    int nHeight = 0;
    uint32_t nFeature = 0;
    const auto* pInfo = static_cast<const SQsDxEyeDeviceInfoEx*>(m_pIDevice->GetDeviceInfo());
    if (pInfo != nullptr) {
        nWidth = static_cast<int>(pInfo->nImageWidth);
        nHeight = static_cast<int>(pInfo->nImageHeight);
        nFeature = pInfo->nROIFormat;
    }
    // An ROI that runs over the image border is shifted back without changing its width: with a
    // right edge of 1300 in an image 1280 wide, both edges move by 20. The right ROI is treated
    // alike at column 0.
    if (left.nRight > nWidth) {
        const int nExcess = left.nRight - nWidth;
        left.nLeft -= nExcess;
        left.nRight -= nExcess;
    }
    if (right.nLeft < 0) {
        const int nDeficit = -right.nLeft;
        right.nLeft += nDeficit;
        right.nRight += nDeficit;
    }
    QsDetectUtils::FormatDetectROI(nWidth, nHeight, &left.nLeft, &right.nLeft, 0, nFeature, true,
                                   static_cast<int>(m_pIDevice->QuerySupportMinROIWidth()));
    // The ROIs go to the device before the range does, so a refused ROI leaves the range register
    // and the cached range untouched.
    nRet = m_pIDevice->SetDetectROI(left, right);
    if (nRet != 0) return nRet;
    const float arrRange[2] = {static_cast<float>(dMin), static_cast<float>(dMax)};
    nRet = _WriteRegister(s_nRegWorkDistance, arrRange, sizeof(arrRange));
    // The cached range is what GetWorkDistanceRange returns and UpdateDistanceRange writes again,
    // so it changes only when the register took the new one.
    if (nRet == 0) {
        m_dMinWorkDistance = dMin;
        m_dMaxWorkDistance = dMax;
    }
    return nRet;
}

int CQsXilinxDevSwingMotorDevice::UpdateDistanceRange()
{
    if (_IsCapturing()) {
        QsLogUtils::PrintLog(QS_LOG_ERROR, "Is Capturing Status");
        return s_nErrBusy;
    }
    // Writes the cached range to the register once more, near value first as in
    // SetWorkDistanceRange. The detect ROIs are not recomputed.
    const float arrRange[2] = {static_cast<float>(m_dMinWorkDistance), static_cast<float>(m_dMaxWorkDistance)};
    return _WriteRegister(s_nRegWorkDistance, arrRange, sizeof(arrRange));
}

int CQsXilinxDevSwingMotorDevice::ConfigOffsetParam(int nA, int nB, float fC, float fD)
{
    unsigned char arrData[16];
    // The four values are copied byte by byte into the register layout, integers at offsets 0 and
    // 4, floats at 8 and 12. QueryOffsetParam unpacks the same offsets, so both must change
    // together.
    std::memcpy(arrData, &nA, 4);
    std::memcpy(arrData + 4, &nB, 4);
    std::memcpy(arrData + 8, &fC, 4);
    std::memcpy(arrData + 12, &fD, 4);
    return _WriteRegister(s_nRegOffsetParam, arrData, sizeof(arrData));
}

int CQsXilinxDevSwingMotorDevice::QueryOffsetParam(int& nA, int& nB, float& fC, float& fD)
{
    unsigned char arrData[16] = {};
    const int nRet = _ReadRegister(s_nRegOffsetParam, arrData, sizeof(arrData));
    // On a failed read the four outputs keep the values the caller gave them.
    if (nRet != 0) return nRet;
    std::memcpy(&nA, arrData, 4);
    std::memcpy(&nB, arrData + 4, 4);
    std::memcpy(&fC, arrData + 8, 4);
    std::memcpy(&fD, arrData + 12, 4);
    return 0;
}
