// The dust cover in front of the cameras: the servo registers and record, the
// named cover configurations and the automatic cover control in the app-data
// store, the linear actuator on the swing-motor board, and the swing encoder.
#include "device/QsXilinxTessilDevice.h"

#include <cstring>

#include "link/QsXilinxEyeCmdExecuter.h"
#include "services/QsDeviceAppDataStore.h"
#include "services/QsSwingMotorDevice.h"

namespace {

// These codes go straight back to the caller, so each one names a distinct refusal made before the
// board or the sensor is touched.
constexpr int QS_COVER_ERR_ARGUMENT = -59998;
constexpr int QS_COVER_ERR_SCANNING = -79906;
// The same number comes back from _WriteAppParam when there is no app-data store, so the code
// alone does not tell which of the two is absent.
constexpr int QS_COVER_ERR_NO_ACTUATOR = -80000;

/** The cover configuration record as the store keeps it (six 32-bit values). */
struct SQsCoverConfig
{
    // The record is written to and read from the store as raw bytes, so the order and width of
    // these fields is the stored format. Moving or inserting a field would make records already
    // saved load into the wrong places.
    uint32_t nClosedWidth = 0;
    uint32_t nOpenWidth = 0;
    uint32_t nCycle = 0;
    uint32_t nMoveCount = 0;
    uint32_t nWaitTimeMs = 0;
    // This is the one value that does not come from m_sServoData: saving reads it from the
    // s_nRegServoDefault register.
    uint32_t nDefaultWidth = 0;
};
static_assert(sizeof(SQsCoverConfig) == 24, "the cover configuration record is 24 bytes");

} // namespace

// nValue is assigned only when the read succeeds. Callers may therefore preset it and find the
// preset unchanged after a failure, as IsEnableIOControl does.
int CQsXilinxTessilDevice::_ReadUnsigned(unsigned int nAddress, unsigned int& nValue)
{
    const int nValid = _IsValidDevice();
    if (nValid != 0) return nValid;
    uint32_t nRead = 0;
    const int nRet = _ReadU32(nAddress, nRead);
    if (nRet == 0) nValue = nRead;
    return nRet;
}

int CQsXilinxTessilDevice::_WriteUnsigned(unsigned int nAddress, unsigned int nValue)
{
    const int nValid = _IsValidDevice();
    if (nValid != 0) return nValid;
    return _WriteU32(nAddress, nValue);
}

// nItem is cast to the store's enum without a range check, so a caller that computes it, such as
// SaveDustCoverConfigType, has to bound it first.
int CQsXilinxTessilDevice::_WriteAppParam(int nItem, const void* pData, unsigned int nLength)
{
    if (m_pAppDataStore == nullptr) return -80000;
    return m_pAppDataStore->WriteAppParam(static_cast<EQsDeviceAppDataParam>(nItem),
                                          static_cast<const unsigned char*>(pData), nLength);
}

// ---- servo record ----

int CQsXilinxTessilDevice::_SetServoData(const SQsDxServoData& data)
{
    // The struct goes out as it lies in memory, so its layout is also the layout of the register
    // block.
    const int nValid = _IsValidDevice();
    if (nValid != 0) return nValid;
    return m_pExecuter->SetRegister(s_nRegServoData, reinterpret_cast<const unsigned char*>(&data), sizeof(data));
}

int CQsXilinxTessilDevice::_GetServoData(SQsDxServoData* pData)
{
    const int nValid = _IsValidDevice();
    if (nValid != 0) return nValid;
    if (pData == nullptr) return QS_COVER_ERR_ARGUMENT;
    // A block read is asked for with two 32-bit words, the register address and the byte count
    // wanted. The count has to match the size of the answer buffer passed below.
    const uint32_t arrRequest[2] = {s_nRegServoData, sizeof(SQsDxServoData)};
    return m_pExecuter->GetRegisterItem(reinterpret_cast<const unsigned char*>(arrRequest), sizeof(arrRequest),
                                        reinterpret_cast<unsigned char*>(pData), sizeof(SQsDxServoData));
}

// This hands out the record held in memory and does not ask the sensor; _GetServoData does that.
// The caller's array must have room for the whole SQsDxServoData.
int CQsXilinxTessilDevice::GetServoData(unsigned int* pnFields) const
{
    if (pnFields == nullptr) return QS_COVER_ERR_ARGUMENT;
    std::memcpy(pnFields, &m_sServoData, sizeof(m_sServoData));
    return 0;
}

// The register block takes only the whole record, so changing one field means updating
// m_sServoData and sending all of it. The other fields go out with the values last held there.
int CQsXilinxTessilDevice::_SetServoField(uint32_t SQsDxServoData::*pField, unsigned int nValue)
{
    m_sServoData.*pField = nValue;
    return _SetServoData(m_sServoData);
}

int CQsXilinxTessilDevice::SetCameraServoStatusPlusWidth(int nStatus, unsigned int nWidth)
{
    // Status 0 selects the closed width and 1 the open width. Any other value is refused before
    // the record changes.
    if (nStatus != 0 && nStatus != 1) return QS_COVER_ERR_ARGUMENT;
    return _SetServoField(nStatus == 0 ? &SQsDxServoData::nClosedWidth : &SQsDxServoData::nOpenWidth, nWidth);
}

int CQsXilinxTessilDevice::GetCameraServoStatusPlusWidth(int nStatus, unsigned int& nWidth)
{
    if (nStatus != 0 && nStatus != 1) return QS_COVER_ERR_ARGUMENT;
    nWidth = nStatus == 0 ? m_sServoData.nClosedWidth : m_sServoData.nOpenWidth;
    return 0;
}

int CQsXilinxTessilDevice::SetCameraServoSpeedCycle(unsigned int nCycle)
{
    // The cycle lives in a register of its own and in the servo record. The register goes first,
    // so a refusal there leaves the record as it was.
    const int nRet = _WriteUnsigned(s_nRegServoCycle, nCycle);
    if (nRet != 0) return nRet;
    return _SetServoField(&SQsDxServoData::nCycle, nCycle);
}

int CQsXilinxTessilDevice::SetCameraServoWaitTime(unsigned int nMs)
{
    return _SetServoField(&SQsDxServoData::nWaitTimeMs, nMs);
}

int CQsXilinxTessilDevice::SetCameraServoMoveCount(unsigned int nCount)
{
    return _SetServoField(&SQsDxServoData::nMoveCount, nCount);
}

// ---- IO control ----

int CQsXilinxTessilDevice::IsEnableIOControl(unsigned char& byOn)
{
    // The preset decides the answer after a failed read: byOn then becomes 1, together with the
    // error code.
    unsigned int nValue = 1;
    const int nRet = _ReadUnsigned(s_nRegIOControl, nValue);
    // Only the low byte is reported, so a register value of 0x0101 gives 1.
    byOn = static_cast<unsigned char>(nValue & 0xFFu);
    return nRet;
}

// Support is judged by whether the register can be read at all; its value does not matter.
bool CQsXilinxTessilDevice::IsSupportIOControl()
{
    unsigned int nValue = 0;
    return _ReadUnsigned(s_nRegIOControl, nValue) == 0;
}

// ---- the cover ----

IQsSwingMotorCoverInterface* CQsXilinxTessilDevice::_QueryCoverSide()
{
    // The cover functions are a second interface that a swing motor object may or may not
    // implement, so a null result is a normal answer.
    return m_pSwing != nullptr ? dynamic_cast<IQsSwingMotorCoverInterface*>(m_pSwing) : nullptr;
}

// This is stricter than _QueryCoverSide: the board must also report the actuator as supported.
// Moves and readings of the actuator's settings go through here, while set-up calls use the cover
// side directly.
IQsSwingMotorCoverInterface* CQsXilinxTessilDevice::_QueryActuator()
{
    IQsSwingMotorCoverInterface* pCover = _QueryCoverSide();
    return pCover != nullptr && pCover->IsSupport() != 0 ? pCover : nullptr;
}

int CQsXilinxTessilDevice::IsCameraCovered(bool& bCovered)
{
    // With an actuator the answer is the state remembered from the last successful
    // _CoverByActuator, not a reading from the board.
    if (_QueryActuator() != nullptr) {
        bCovered = m_bActuatorCovered != 0;
        return 0;
    }
    unsigned int nWidth = 0;
    const int nRet = _ReadUnsigned(s_nRegServoWidth, nWidth);
    // The servo counts as closed only on an exact match. With a closed width of 1500, a register
    // value of 1499 means not covered.
    if (nRet == 0) bCovered = nWidth == m_sServoData.nClosedWidth;
    return nRet;
}

bool CQsXilinxTessilDevice::IsSupportCameraServo()
{
    // As long as it is unknown whether a servo is installed, the presence of a swing motor is
    // enough to count as support.
    return _QueryActuator() != nullptr || m_bServoInstalled != 0 ||
           (m_bServoInstalledKnown == 0 && m_pSwing != nullptr);
}

int CQsXilinxTessilDevice::InstallServoMotor(unsigned char byOn)
{
    // The store is written first and the member follows only on success, so the two do not drift
    // apart when the store refuses.
    const int nRet = _WriteAppParam(keDeviceAppData_ServoInstalled, &byOn, 1);
    if (nRet == 0) m_bServoInstalled = byOn;
    return nRet;
}

int CQsXilinxTessilDevice::EnableAutoCoverControl(unsigned char byOn)
{
    const int nRet = _WriteAppParam(keDeviceAppData_AutoCoverControl, &byOn, 1);
    if (nRet == 0) m_bAutoCoverControl = byOn;
    return nRet;
}

int CQsXilinxTessilDevice::SetAutoCoverControlParam(const SQsAutoCoverControlParam& param)
{
    // The three values are copied into a plain array so that the stored record is 12 bytes in this
    // order, whatever the parameter struct looks like.
    const uint32_t arrParam[3] = {param.nStepTimeMs, param.nTimeLimitMs, param.nStablePercent};
    const int nRet = _WriteAppParam(keDeviceAppData_AutoCoverParam, arrParam, sizeof(arrParam));
    if (nRet == 0) m_sAutoCoverParam = param;
    return nRet;
}

// ---- named cover configurations ----

int CQsXilinxTessilDevice::SaveDustCoverConfigType(int nType)
{
    // The type picks the store slot: one outside the cover slots would overwrite another setting.
    if (nType < 0 || nType >= s_nCoverConfigTypes) return QS_COVER_ERR_ARGUMENT;
    SQsCoverConfig config;
    config.nClosedWidth = m_sServoData.nClosedWidth;
    config.nOpenWidth = m_sServoData.nOpenWidth;
    config.nCycle = m_sServoData.nCycle;
    config.nMoveCount = m_sServoData.nMoveCount;
    config.nWaitTimeMs = m_sServoData.nWaitTimeMs;
    int nRet = _ReadUnsigned(s_nRegServoDefault, config.nDefaultWidth);
    if (nRet != 0) return nRet;
    // The slots are consecutive items of the store's enum, so type 2 is written to
    // keDeviceAppData_CoverConfig0 + 2.
    nRet = _WriteAppParam(keDeviceAppData_CoverConfig0 + nType, &config, sizeof(config));
    if (nRet != 0) return nRet;
    // The current type is recorded last, so it does not point at a slot whose write has just
    // failed.
    const uint32_t nStored = static_cast<uint32_t>(nType);
    return _WriteAppParam(keDeviceAppData_CoverConfigType, &nStored, 4);
}

int CQsXilinxTessilDevice::LoadDustCoverConfigType(int nType)
{
    if (nType < 0 || nType >= s_nCoverConfigTypes) return QS_COVER_ERR_ARGUMENT;
    SQsCoverConfig config;
    int nRet = _ReadAppParam(keDeviceAppData_CoverConfig0 + nType, &config, sizeof(config));
    if (nRet != 0) return nRet;
    bool bCovered = false;
    // The cover state has to be taken before m_sServoData changes, since the servo path compares
    // against its closed width. If the old closed width is 1000, the new one 1200 and the servo
    // stands at 1000, asking later would say open and the cover would be moved to the open width.
    nRet = IsCameraCovered(bCovered);
    if (nRet != 0) return nRet;
    m_sServoData.nClosedWidth = config.nClosedWidth;
    m_sServoData.nOpenWidth = config.nOpenWidth;
    m_sServoData.nCycle = config.nCycle;
    m_sServoData.nMoveCount = config.nMoveCount;
    m_sServoData.nWaitTimeMs = config.nWaitTimeMs;
    // The cycle needs both its own register and the record, as in SetCameraServoSpeedCycle.
    if ((nRet = _WriteUnsigned(s_nRegServoCycle, config.nCycle)) != 0) return nRet;
    if ((nRet = _SetServoData(m_sServoData)) != 0) return nRet;
    if ((nRet = SetServoDefaultPlusWidth(config.nDefaultWidth)) != 0) return nRet;
    const uint32_t nStored = static_cast<uint32_t>(nType);
    if ((nRet = _WriteAppParam(keDeviceAppData_CoverConfigType, &nStored, 4)) != 0) return nRet;
    // The cover keeps its state across the change: closed goes to the new closed width, open to
    // the new open width. The move is skipped when the servo already stands there.
    const uint32_t nTarget = bCovered ? config.nClosedWidth : config.nOpenWidth;
    unsigned int nWidth = 0;
    if ((nRet = _ReadUnsigned(s_nRegServoWidth, nWidth)) != 0) return nRet;
    return nWidth != nTarget ? _WriteUnsigned(s_nRegServoWidth, nTarget) : 0;
}

int CQsXilinxTessilDevice::QueryDustCoverConfigType(int& nType)
{
    uint32_t nStored = 0;
    const int nRet = _ReadAppParam(keDeviceAppData_CoverConfigType, &nStored, 4);
    // nType stays as the caller set it when nothing can be read.
    if (nRet == 0) nType = static_cast<int>(nStored);
    return nRet;
}

// ---- linear actuator ----

namespace {

/** fnCall(cover side), or -80000 without one. */
template <class TCall> int WithCover(IQsSwingMotorCoverInterface* pCover, TCall&& fnCall)
{
    // fnCall runs only with a non-null cover side, so the lambdas below use their pointer without
    // a check.
    return pCover != nullptr ? fnCall(pCover) : QS_COVER_ERR_NO_ACTUATOR;
}

/** A value the board answers in a narrower type (TBoard): stored widened to int on success. */
template <class TBoard, class TWiden, class TRead>
int ReadNarrow(IQsSwingMotorCoverInterface* pCover, int& nOut, TRead&& fnRead)
{
    // TWiden decides the sign of the result. A char holding the bits 0xC8 widens through unsigned
    // char to 200, while a short holding 0xFFFE stays -2. nOut is untouched on failure.
    return WithCover(pCover, [&](IQsSwingMotorCoverInterface* p) {
        TBoard tValue = 0;
        const int nRet = fnRead(p, tValue);
        if (nRet == 0) nOut = static_cast<TWiden>(tValue);
        return nRet;
    });
}

// Values above 255 lose their upper bits: 300 becomes 44. From 0 to 255 the matching getter can
// restore the number through unsigned char.
char LowByte(int n)
{
    return static_cast<char>(n & 0xFF);
}

} // namespace

int CQsXilinxTessilDevice::SetOpenCoverRound(int nRound)
{
    return WithCover(_QueryActuator(),
                     [&](IQsSwingMotorCoverInterface* p) { return p->SetOpenCoverRound(LowByte(nRound)); });
}

int CQsXilinxTessilDevice::GetOpenCoverRound(int& nRound)
{
    return ReadNarrow<char, unsigned char>(
        _QueryActuator(), nRound, [](IQsSwingMotorCoverInterface* p, char& c) { return p->GetOpenCoverRound(c); });
}

int CQsXilinxTessilDevice::SetDustOpenAngle(int nAngle)
{
    return WithCover(_QueryActuator(),
                     [&](IQsSwingMotorCoverInterface* p) { return p->SetDustOpenAngle(LowByte(nAngle)); });
}

int CQsXilinxTessilDevice::GetDustOpenAngle(int& nAngle)
{
    return ReadNarrow<char, unsigned char>(
        _QueryActuator(), nAngle, [](IQsSwingMotorCoverInterface* p, char& c) { return p->GetDustOpenAngle(c); });
}

int CQsXilinxTessilDevice::SetCloseCoverOffset(int nOffset)
{
    return WithCover(_QueryActuator(), [&](IQsSwingMotorCoverInterface* p) {
        // The offset is signed and keeps its low 16 bits, so -2 passes as 0xFFFE and arrives as
        // -2. Only -32768 to 32767 survive unchanged.
        return p->SetCloseCoverOffset(static_cast<short>(static_cast<uint16_t>(nOffset & 0xFFFF)));
    });
}

int CQsXilinxTessilDevice::GetCloseCoverOffset(int& nOffset)
{
    return ReadNarrow<short, short>(_QueryActuator(), nOffset,
                                    [](IQsSwingMotorCoverInterface* p, short& n) { return p->GetCloseCoverOffset(n); });
}

int CQsXilinxTessilDevice::SetSupportLinearActuatorDevice(unsigned char byOn)
{
    // This must use _QueryCoverSide: _QueryActuator answers null while support is off, and support
    // could then never be switched on from here.
    return WithCover(_QueryCoverSide(),
                     [&](IQsSwingMotorCoverInterface* p) { return byOn != 0 ? p->Support() : p->UnSupport(); });
}

int CQsXilinxTessilDevice::LinearActuatorFindZero()
{
    return WithCover(_QueryCoverSide(), [](IQsSwingMotorCoverInterface* p) { return p->FindZero(); });
}

int CQsXilinxTessilDevice::LinearActuatorMFindZero()
{
    return WithCover(_QueryCoverSide(), [](IQsSwingMotorCoverInterface* p) { return p->MFindZero(); });
}

int CQsXilinxTessilDevice::EnableLinearActuatorCover(unsigned char byOn)
{
    return WithCover(_QueryCoverSide(), [&](IQsSwingMotorCoverInterface* p) { return p->EnableCover(byOn != 0); });
}

int CQsXilinxTessilDevice::IsEnableLinearActuatorCover(unsigned char& byOn)
{
    return WithCover(_QueryCoverSide(), [&](IQsSwingMotorCoverInterface* p) {
        // bOn starts from the caller's value, so if the board call leaves it alone byOn is merely
        // reduced to 0 or 1. Without a cover side the lambda does not run and byOn is not touched.
        bool bOn = byOn != 0;
        const int nRet = p->IsEnableCover(bOn);
        byOn = bOn ? 1 : 0;
        return nRet;
    });
}

int CQsXilinxTessilDevice::LinearActuatorSaveClosePos()
{
    return WithCover(_QueryCoverSide(), [](IQsSwingMotorCoverInterface* p) { return p->SaveClosePos(); });
}

// pCover must be non-null and come from m_pSwing, which is used here without a check of its own.
int CQsXilinxTessilDevice::_CoverByActuator(IQsSwingMotorCoverInterface* pCover, unsigned char byClose)
{
    // The cover motor shares the board with the swing: it does not move while a scan sweeps.
    if (IsAutoDetecting() && m_pSwing->IsEnable() == 1) return QS_COVER_ERR_SCANNING;
    const int nRet = byClose != 0 ? pCover->CloseCover() : pCover->OpenCover();
    // This is the only state IsCameraCovered has for the actuator, so it changes only after the
    // board has accepted the move.
    if (nRet == 0) m_bActuatorCovered = byClose;
    return nRet;
}
