#include "services/QsXilinxDevSwingMotorDevice.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <new>
#include <thread>

#include "QsLogUtils.h"
#include "core/QsTimeouts.h"
#include "link/QsXilinxEyeCmdExecuter.h"

// Row layout: command number, then flag, 0, code, 0, address (LE16), four zero value bytes.
#define QS_SWING_ROW(n, flag, code, addr)                                                                  \
    {                                                                                                      \
        n, {flag, 0, code, 0, static_cast<unsigned char>((addr) & 0xFF),                                   \
            static_cast<unsigned char>(((addr) >> 8) & 0xFF), 0, 0, 0, 0},                                 \
        {                                                                                                  \
            0, 0                                                                                           \
        }                                                                                                  \
    }

const CQsXilinxDevSwingMotorDevice::SQsSwingCommandRow
    CQsXilinxDevSwingMotorDevice::c_sSwingMotorCommand[keSwingMotorCommand_Count] = {
        QS_SWING_ROW(0, 0, 0x01, 0),     QS_SWING_ROW(1, 0, 0x02, 0),     QS_SWING_ROW(2, 1, 0x03, 0x14),
        QS_SWING_ROW(3, 0, 0x1E, 0),     QS_SWING_ROW(4, 0, 0x1B, 0),     QS_SWING_ROW(5, 1, 0x15, 0x28),
        QS_SWING_ROW(6, 1, 0x16, 0x2C),  QS_SWING_ROW(7, 0, 0x1C, 0),     QS_SWING_ROW(8, 0, 0x1D, 0),
        QS_SWING_ROW(9, 1, 0x09, 0x24),  QS_SWING_ROW(10, 1, 0x17, 0),    QS_SWING_ROW(11, 1, 0x03, 0),
        QS_SWING_ROW(12, 0, 0x10, 0),    QS_SWING_ROW(13, 0, 0x11, 0),    QS_SWING_ROW(14, 0, 0x12, 0),
        QS_SWING_ROW(15, 1, 0x08, 0x20), QS_SWING_ROW(16, 0, 0x1F, 0),    QS_SWING_ROW(17, 0, 0x20, 0),
        QS_SWING_ROW(18, 0, 0x22, 0),    QS_SWING_ROW(19, 0, 0x0F, 0),    QS_SWING_ROW(20, 0, 0x0A, 0),
        QS_SWING_ROW(21, 0, 0x0B, 0),    QS_SWING_ROW(22, 0, 0x0C, 0),    QS_SWING_ROW(23, 0, 0x1A, 0),
        QS_SWING_ROW(24, 0, 0x19, 0),    QS_SWING_ROW(25, 0, 0x24, 0),    QS_SWING_ROW(26, 0, 0x25, 0),
        QS_SWING_ROW(27, 0, 0x27, 0),    QS_SWING_ROW(28, 0, 0x28, 0),    QS_SWING_ROW(29, 1, 0x29, 0x40),
        QS_SWING_ROW(30, 0, 0x2A, 0),    QS_SWING_ROW(31, 1, 0x2B, 0x44), QS_SWING_ROW(32, 0, 0x2C, 0),
        QS_SWING_ROW(33, 0, 0x2D, 0),    QS_SWING_ROW(34, 0, 0x2E, 0),    QS_SWING_ROW(35, 0, 0x2F, 0),
        QS_SWING_ROW(36, 1, 0x30, 0x4C), QS_SWING_ROW(37, 1, 0x31, 0x4C), QS_SWING_ROW(38, 1, 0x32, 0x4C),
        QS_SWING_ROW(39, 0, 0x33, 0),    QS_SWING_ROW(40, 1, 0x34, 0x4C), QS_SWING_ROW(41, 1, 0x35, 0x20),
        QS_SWING_ROW(42, 0, 0x36, 0),    QS_SWING_ROW(43, 0, 0x37, 0),    QS_SWING_ROW(44, 0, 0x38, 0),
        QS_SWING_ROW(45, 0, 0x39, 0),    QS_SWING_ROW(46, 0, 0x3A, 0),    QS_SWING_ROW(47, 0, 0x3B, 0),
        QS_SWING_ROW(48, 0, 0x3C, 0),    QS_SWING_ROW(49, 0, 0x3D, 0),    QS_SWING_ROW(50, 0, 0x3E, 0),
        QS_SWING_ROW(51, 0, 0x3F, 0),    QS_SWING_ROW(52, 0, 0x40, 0),    QS_SWING_ROW(53, 0, 0x41, 0),
        QS_SWING_ROW(54, 0, 0x42, 0),    QS_SWING_ROW(55, 1, 0x43, 0x20), QS_SWING_ROW(56, 0, 0x44, 0),
        QS_SWING_ROW(57, 1, 0x45, 0x20), QS_SWING_ROW(58, 0, 0x46, 0),    QS_SWING_ROW(59, 0, 0x47, 0),
        QS_SWING_ROW(60, 1, 0x48, 0x20), QS_SWING_ROW(61, 0, 0x49, 0),    QS_SWING_ROW(62, 0, 0x4A, 0),
        QS_SWING_ROW(63, 0, 0x4B, 0),    QS_SWING_ROW(64, 0, 0x4D, 0),
};

#undef QS_SWING_ROW

bool CQsXilinxDevSwingMotorDevice::CreateInstance(CQsXilinxEyeCmdExecuter* pExecuter, IQsTessilDevice* pDevice,
                                                  IQsDeviceAppDataStore* pStore, IQsSwingMotorDevice** ppSwing)
{
    if (ppSwing == nullptr) return false;
    *ppSwing = nullptr;
    if (pExecuter == nullptr) return false;
    CQsXilinxDevSwingMotorDevice* pSwing = new (std::nothrow) CQsXilinxDevSwingMotorDevice();
    if (pSwing == nullptr) return false;
    if (!pSwing->_Init(pExecuter, pDevice, pStore)) {
        pSwing->Release();
        return false;
    }
    *ppSwing = pSwing;
    return true;
}

CQsXilinxDevSwingMotorDevice::~CQsXilinxDevSwingMotorDevice()
{
    QsSafeRelease(&m_pExecuter);
}

bool CQsXilinxDevSwingMotorDevice::_Init(CQsXilinxEyeCmdExecuter* pExecuter, IQsTessilDevice* pDevice,
                                         IQsDeviceAppDataStore* pStore)
{
    m_pIDevice = dynamic_cast<IQsOrdaneDevice*>(pDevice);
    if (pExecuter != m_pExecuter) {
        QsSafeRelease(&m_pExecuter);
        m_pExecuter = pExecuter;
        QsSafeAddRef(m_pExecuter);
    }
    m_pIAppDataStore = pStore;
    if (m_pIDevice == nullptr || m_pExecuter == nullptr) return false;
    bool bInit = false;
    {
        CQsDeviceLockScope lock(m_pIDevice);
        bInit = _InitLocked();
    }
    if (bInit) RotateStopPos(true);
    return bInit;
}

bool CQsXilinxDevSwingMotorDevice::_InitLocked()
{
    uint32_t nValue = 0;
    if (_ReadRegister(s_nRegIdentity, &nValue, 4) != 0) return false;
    int nStatus = 0;
    _RequestCommand(keSwingMotorCommand_QueryStatus, s_nNoValue, &nStatus);
    if (_ReadRegister(s_nRegEnable, &nValue, 4) != 0) return false;
    m_bEnable = nValue != 0 ? 1 : 0;
    if (_ReadRegister(s_nRegScanMode, &nValue, 4) != 0) return false;
    m_eScanMode = static_cast<EQsSwingMotorScanMode>(nValue);
    float arrDistance[2] = {0.0f, 0.0f};
    if (_ReadRegister(s_nRegWorkDistance, arrDistance, sizeof(arrDistance)) == 0) {
        m_dMinWorkDistance = arrDistance[0];
        m_dMaxWorkDistance = arrDistance[1];
    }

    const unsigned int nVersion = _RequestCommand(keSwingMotorCommand_GetVersion, s_nNoValue, &nStatus);
    m_nSwingVersion = nStatus == 0 ? static_cast<int>(nVersion) : 0;
    // Boards up to version 7 cannot report their travel: they all have 75 degrees.
    double dRawRange = 750.0;
    if (nStatus == 0 && m_nSwingVersion > 7) {
        dRawRange = _RequestCommand(keSwingMotorCommand_GetMotorRange, s_nNoValue, &nStatus);
    }
    m_sInfo.nMotorRange = static_cast<int>(dRawRange / 10.0);
    if (m_nSwingVersion >= 42) {
        m_nMaxPPS = 10668;
    } else if (m_nSwingVersion == 41) {
        m_nMaxPPS = 5334;
    } else if (m_nSwingVersion >= 29) {
        m_nMaxPPS = 2667;
    }
    const unsigned int nLimit = _RequestCommand(keSwingMotorCommand_GetAngleLimit, s_nNoValue, &nStatus);
    m_sInfo.nMaxAngle = static_cast<int>(std::min(static_cast<unsigned int>(dRawRange), nLimit) / 10u);

    m_nPulseScale = _RequestCommand(keSwingMotorCommand_GetPulseScale, s_nNoValue, &nStatus);
    if (nStatus != 0) return false;
    m_fPulsePerSpeed = static_cast<float>(static_cast<double>(m_nPulseScale) / 36.0);
    if (m_nPulseScale == 0) {
        QsLogUtils::PrintLog(QS_LOG_WARNING, "CQsXilinxDevSwingMotorDevice::_Init: pulse scale 0, no speed accepted");
    }
    m_sInfo.nMinAngleSpeed =
        static_cast<int>(std::lround(_SpeedFromPulses(m_nSwingVersion < 18 ? 167u : 14u)));
    m_sInfo.nMaxAngleSpeed = static_cast<int>(std::lround(_SpeedFromPulses(m_nMaxPPS)));

    int nSpeed = 0;
    _GetAngleSpeed(nSpeed);
    m_sInfo.nAngleSpeed = nSpeed;
    int nStart = 0;
    int nEnd = 0;
    if (GetMotorAngle(nStart, nEnd) != 0) {
        m_sInfo.nStartAngle = 0;
        m_sInfo.nEndAngle = 0;
    }

    float fValue = 0.0f;
    // Values from the sensor's flash: a non-finite one counts as not stored.
    if (_ReadParam(keDeviceAppData_SwingStopAngle, &fValue, 4) == 0 && std::isfinite(fValue) &&
        std::fabs(fValue) < 1e9f) {
        m_sInfo.nStopAngle = static_cast<int>(std::lround(fValue));
    } else {
        m_sInfo.nStopAngle = m_sInfo.nMaxAngle / 2;
    }
    m_sInfo.fEndAngleThres = 5.0f;
    if (_ReadParam(keDeviceAppData_SwingEndAngleThres, &fValue, 4) == 0 && std::isfinite(fValue)) {
        m_sInfo.fEndAngleThres = fValue;
    }
    if (_ReadParam(keDeviceAppData_SwingRotateAngleThres, &fValue, 4) == 0 && std::isfinite(fValue)) {
        m_fRoateAngleThres = fValue;
    }
    if (!m_pIDevice->IsAutoDetecting()) _UpdateStopPos();

    m_bCoverSupport = 0;
    const unsigned int nCover = _RequestCommand(keSwingMotorCommand_IsCoverSupport, s_nNoValue, &nStatus);
    if (nStatus == 0 && nCover == 1) {
        m_bCoverSupport = 1;
        CloseCover();
    }
    return true;
}

bool CQsXilinxDevSwingMotorDevice::_IsCapturing()
{
    return m_pIDevice != nullptr && m_pIDevice->IsAutoDetecting();
}

int CQsXilinxDevSwingMotorDevice::_WriteRegister(unsigned int nAddress, const void* pData, unsigned int nLength)
{
    if (m_pExecuter == nullptr) return s_nErrNotSupported;
    return m_pExecuter->SetRegister(nAddress, static_cast<const unsigned char*>(pData), nLength);
}

int CQsXilinxDevSwingMotorDevice::_ReadRegister(unsigned int nAddress, void* pData, unsigned int nLength)
{
    if (m_pExecuter == nullptr) return s_nErrNotSupported;
    return m_pExecuter->GetRegister(nAddress, static_cast<unsigned char*>(pData), nLength);
}

int CQsXilinxDevSwingMotorDevice::_WriteParam(EQsDeviceAppDataParam eItem, const void* pData, unsigned int nLength)
{
    if (m_pIAppDataStore == nullptr) return s_nErrNotSupported;
    return m_pIAppDataStore->WriteAppParam(eItem, static_cast<const unsigned char*>(pData), nLength);
}

int CQsXilinxDevSwingMotorDevice::_ReadParam(EQsDeviceAppDataParam eItem, void* pData, unsigned int nLength)
{
    if (m_pIAppDataStore == nullptr) return s_nErrNotSupported;
    return m_pIAppDataStore->ReadAppParam(eItem, static_cast<unsigned char*>(pData), nLength);
}

void CQsXilinxDevSwingMotorDevice::_Lock()
{
    if (m_pIDevice != nullptr) m_pIDevice->LockDevice();
}

void CQsXilinxDevSwingMotorDevice::_UnLock()
{
    if (m_pIDevice != nullptr) m_pIDevice->UnLockDevice();
}

std::vector<unsigned char> CQsXilinxDevSwingMotorDevice::BuildCommandMessage(EQsSwingMotorCommand eCommand,
                                                                             unsigned int nValue)
{
    std::vector<unsigned char> vec(14, 0);
    const int nRow = static_cast<int>(eCommand);
    if (nRow < 0 || nRow >= keSwingMotorCommand_Count) return {};
    std::memcpy(vec.data() + 4, c_sSwingMotorCommand[nRow].abyTemplate, 10);
    if (nValue != s_nNoValue) {
        for (int i = 0; i < 4; ++i) vec[10 + i] = static_cast<unsigned char>((nValue >> (8 * i)) & 0xFF);
    }
    return vec;
}

std::vector<unsigned char> CQsXilinxDevSwingMotorDevice::BuildDataMessage(EQsSwingMotorCommand eCommand,
                                                                          const unsigned char* pData,
                                                                          unsigned int nLength)
{
    const int nRow = static_cast<int>(eCommand);
    if (nRow < 0 || nRow >= keSwingMotorCommand_Count) return {};
    if (pData == nullptr) nLength = 0;
    const size_t nPadded = (static_cast<size_t>(nLength) + 3) / 4 * 4;
    std::vector<unsigned char> vec(10 + nPadded, 0);
    std::memcpy(vec.data() + 4, c_sSwingMotorCommand[nRow].abyTemplate, 6);
    if (nLength != 0) std::memcpy(vec.data() + 10, pData, nLength);
    return vec;
}

unsigned int CQsXilinxDevSwingMotorDevice::_Exchange(std::vector<unsigned char>& vecMessage, bool bReply,
                                                     int* pnStatus)
{
    if (vecMessage.empty() || m_pExecuter == nullptr) {
        if (pnStatus != nullptr) *pnStatus = -80000;
        return 0;
    }
    _Lock();
    // Every attempt carries the same number, so the board can tell a retry from a new command.
    if (m_nSwingVersion > 15) vecMessage[7] = m_bySequence;
    int nStatus = -80000;
    unsigned int nReply = 0;
    for (int nAttempt = 0; nAttempt < s_nAttempts; ++nAttempt) {
        if (bReply) {
            IQsMemBlock* pBlock = nullptr;
            nStatus = m_pExecuter->GetCustomMsg(s_nCustomMsg, vecMessage.data(),
                                                static_cast<unsigned int>(vecMessage.size()), &pBlock);
            if (nStatus == 0) {
                // A reply without its value word is a broken reply, and the attempt failed.
                nStatus = s_nErrReplySize;
                IQsMemBlock::SQsLockMemory mem;
                if (pBlock != nullptr && pBlock->LockMemory(mem)) {
                    if (mem.pData != nullptr && mem.nSize >= 4) {
                        nReply = static_cast<unsigned int>(mem.pData[0]) |
                                 (static_cast<unsigned int>(mem.pData[1]) << 8) |
                                 (static_cast<unsigned int>(mem.pData[2]) << 16) |
                                 (static_cast<unsigned int>(mem.pData[3]) << 24);
                        nStatus = 0;
                    }
                    pBlock->UnLockMemory();
                }
            }
            QsSafeRelease(&pBlock);
        } else {
            nStatus = m_pExecuter->SetCustomMsg(s_nCustomMsg, vecMessage.data(),
                                                static_cast<unsigned int>(vecMessage.size()));
        }
        ++m_bySequence;
        if (m_bySequence >= 255) m_bySequence = 1;
        if (nStatus == 0) break;
    }
    _UnLock();
    if (pnStatus != nullptr) *pnStatus = nStatus;
    return nStatus == 0 ? nReply : 0;
}

int CQsXilinxDevSwingMotorDevice::_SendCommand(EQsSwingMotorCommand eCommand, unsigned int nValue)
{
    std::vector<unsigned char> vec = BuildCommandMessage(eCommand, nValue);
    int nStatus = 0;
    _Exchange(vec, false, &nStatus);
    return nStatus;
}

unsigned int CQsXilinxDevSwingMotorDevice::_RequestCommand(EQsSwingMotorCommand eCommand, unsigned int nValue,
                                                           int* pnStatus)
{
    std::vector<unsigned char> vec = BuildCommandMessage(eCommand, nValue);
    return _Exchange(vec, true, pnStatus);
}

unsigned int CQsXilinxDevSwingMotorDevice::_RequestCommand(EQsSwingMotorCommand eCommand, unsigned char* pData,
                                                           unsigned int nLength, int* pnStatus)
{
    std::vector<unsigned char> vec = BuildDataMessage(eCommand, pData, nLength);
    return _Exchange(vec, true, pnStatus);
}

int CQsXilinxDevSwingMotorDevice::_DecodeFaultBits(unsigned int nWord)
{
    if ((nWord & 0x4u) != 0) {
        QsLogUtils::PrintLog(QS_LOG_INFO, "Encoder Error %x", nWord);
        return s_nErrEncoder;
    }
    if ((nWord & 0x8u) != 0) {
        QsLogUtils::PrintLog(QS_LOG_INFO, "Motor Driver Protect Err %x", nWord);
        return s_nErrProtect;
    }
    if ((nWord & 0x670u) != 0) {
        QsLogUtils::PrintLog(QS_LOG_INFO, "Swing Motor Error %x", nWord);
        return s_nErrMotor;
    }
    return 0;
}

int CQsXilinxDevSwingMotorDevice::DecodeStatusWord(unsigned int nWord, _EQsSwingDeivceStatus& eStatus)
{
    if ((nWord & 0x8000u) == 0) {
        QsLogUtils::PrintLog(QS_LOG_INFO, "Motor Driver Other Err %x", nWord);
        return s_nErrOther;
    }
    eStatus = (nWord & 0x6000u) != 0 ? keSwingDeviceStatus_Moving : keSwingDeviceStatus_Idle;
    if (const int nFault = _DecodeFaultBits(nWord)) return nFault;
    if ((nWord & 0x1000u) != 0) {
        QsLogUtils::PrintLog(QS_LOG_INFO, "Swing Motor Error %x", nWord);
        return s_nErrOther;
    }
    return 0;
}

int CQsXilinxDevSwingMotorDevice::_QueryValidStatus(_EQsSwingDeivceStatus& eStatus)
{
    int nStatus = 0;
    const unsigned int nWord = _RequestCommand(keSwingMotorCommand_QueryStatus, s_nNoValue, &nStatus);
    if (nStatus != 0) return nStatus;
    return DecodeStatusWord(nWord, eStatus);
}

int CQsXilinxDevSwingMotorDevice::_WaitIdle(int (CQsXilinxDevSwingMotorDevice::*pfnQuery)(_EQsSwingDeivceStatus&),
                                            unsigned int nLimitMs)
{
    const auto tpStart = std::chrono::steady_clock::now();
    for (;;) {
        _EQsSwingDeivceStatus eStatus = keSwingDeviceStatus_Moving;
        const int nRet = (this->*pfnQuery)(eStatus);
        if (nRet != 0) return nRet;
        if (eStatus == keSwingDeviceStatus_Idle) return 0;
        const auto nElapsed =
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - tpStart).count();
        if (nElapsed >= static_cast<long long>(nLimitMs)) return s_nErrNotIdle;
        std::this_thread::sleep_for(std::chrono::milliseconds(QsGetTimeouts().nSwingPollMs.load()));
    }
}

int CQsXilinxDevSwingMotorDevice::WaitIdleStatus()
{
    return _WaitIdle(&CQsXilinxDevSwingMotorDevice::_QueryValidStatus, QsGetTimeouts().nSwingIdleWaitMs.load());
}

int CQsXilinxDevSwingMotorDevice::_IdleGate()
{
    _EQsSwingDeivceStatus eStatus = keSwingDeviceStatus_Moving;
    // A board that reports a motor error still takes its commands: that is how it is mended.
    if (_QueryValidStatus(eStatus) == s_nErrMotor) return 0;
    return WaitIdleStatus();
}

// ---- the dust cover ----

int CQsXilinxDevSwingMotorDevice::MapCoverFault(unsigned int nReply, bool bClose, int nStatus)
{
    switch (nReply) {
    case 0x1: return -79908;
    case 0x100: return -79907;
    case 0x200: return -79906;
    case 0x80: return bClose ? -79904 : -79905;
    case 0x4000: return -79903;
    case 0x1001: return -79901;
    case 0x1002: return -79900;
    case 0x1004: return -79899;
    case 0x1008: return -79898;
    default: break;
    }
    if (nReply >= 0x1000 && nReply <= 0x100F) return -79902;
    return nStatus;
}

int CQsXilinxDevSwingMotorDevice::DecodeCoverStatusWord(int nVersion, unsigned int nWord,
                                                        _EQsSwingDeivceStatus& eStatus)
{
    if (IsNewCoverBoard(nVersion)) {
        eStatus = keSwingDeviceStatus_Moving;
        if (nWord == 0x100) return s_nErrCoverFault;
        if (nWord >= 0x1000 && nWord <= 0x100F) return MapCoverFault(nWord, false, 0);
        eStatus = nWord == 0x4000 ? keSwingDeviceStatus_Moving : keSwingDeviceStatus_Idle;
        return 0;
    }
    // Older boards report the cover in the swing layout, without the driver-ready bit.
    eStatus = (nWord & 0x6000u) != 0 ? keSwingDeviceStatus_Moving : keSwingDeviceStatus_Idle;
    return _DecodeFaultBits(nWord);
}

int CQsXilinxDevSwingMotorDevice::_QueryCoverValidStatus(_EQsSwingDeivceStatus& eStatus)
{
    int nStatus = 0;
    const unsigned int nWord = _RequestCommand(keSwingMotorCommand_QueryMotorStatus, s_nNoValue, &nStatus);
    QsLogUtils::PrintLog(QS_LOG_INFO, "keSwingMotorCommand_QueryMotorStatus nStatus=%d,nErrorCode=%d",
                         static_cast<int>(nWord), nStatus);
    if (nStatus != 0) return nStatus;
    return DecodeCoverStatusWord(m_nSwingVersion, nWord, eStatus);
}

int CQsXilinxDevSwingMotorDevice::_WaitCoverIdleStatus()
{
    return _WaitIdle(&CQsXilinxDevSwingMotorDevice::_QueryCoverValidStatus, QsGetTimeouts().nCoverWaitMs.load());
}

int CQsXilinxDevSwingMotorDevice::CloseCover()
{
    return _MoveCover(keSwingMotorCommand_Motor2Close, "keSwingMotorCommand_Motor2Close", true);
}
