#include "services/QsXilinxDevSwingMotorDevice.h"

#include <chrono>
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
    m_pIDevice = pDevice;
    m_pIAppDataStore = pStore;
    m_pExecuter = pExecuter;
    m_pExecuter->AddRef();
    uint32_t nValue = 0;
    if (m_pExecuter->GetRegister(s_nRegIdentity, reinterpret_cast<unsigned char*>(&nValue), 4) != 0) return false;
    if (m_pExecuter->GetRegister(s_nRegEnable, reinterpret_cast<unsigned char*>(&nValue), 4) == 0) {
        m_bEnable = nValue != 0 ? 1 : 0;
    }
    if (m_pExecuter->GetRegister(s_nRegScanMode, reinterpret_cast<unsigned char*>(&nValue), 4) == 0) {
        m_eScanMode = static_cast<EQsSwingMotorScanMode>(nValue);
    }
    return true;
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
            if (nStatus == 0 && pBlock != nullptr) {
                IQsMemBlock::SQsLockMemory mem;
                if (pBlock->LockMemory(mem)) {
                    // A reply shorter than one word carries no value.
                    if (mem.pData != nullptr && mem.nSize >= 4) {
                        nReply = static_cast<unsigned int>(mem.pData[0]) |
                                 (static_cast<unsigned int>(mem.pData[1]) << 8) |
                                 (static_cast<unsigned int>(mem.pData[2]) << 16) |
                                 (static_cast<unsigned int>(mem.pData[3]) << 24);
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

int CQsXilinxDevSwingMotorDevice::DecodeStatusWord(unsigned int nWord, _EQsSwingDeivceStatus& eStatus)
{
    if ((nWord & 0x8000u) == 0) {
        QsLogUtils::PrintLog(QS_LOG_INFO, "Motor Driver Other Err %x", nWord);
        return s_nErrOther;
    }
    eStatus = (nWord & 0x6000u) != 0 ? keSwingDeviceStatus_Moving : keSwingDeviceStatus_Idle;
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

int CQsXilinxDevSwingMotorDevice::WaitIdleStatus()
{
    const auto tpStart = std::chrono::steady_clock::now();
    for (;;) {
        _EQsSwingDeivceStatus eStatus = keSwingDeviceStatus_Moving;
        const int nRet = _QueryValidStatus(eStatus);
        if (nRet != 0) return nRet;
        if (eStatus == keSwingDeviceStatus_Idle) return 0;
        const auto nElapsed =
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - tpStart).count();
        if (nElapsed >= static_cast<long long>(QsGetTimeouts().nSwingIdleWaitMs.load())) return s_nErrNotIdle;
        std::this_thread::sleep_for(std::chrono::milliseconds(QsGetTimeouts().nSwingPollMs.load()));
    }
}

int CQsXilinxDevSwingMotorDevice::ReadBoardVersion()
{
    int nStatus = 0;
    const unsigned int nVersion = _RequestCommand(keSwingMotorCommand_GetVersion, s_nNoValue, &nStatus);
    m_nSwingVersion = nStatus == 0 ? static_cast<int>(nVersion) : 0;
    return m_nSwingVersion;
}

int CQsXilinxDevSwingMotorDevice::RotateToStart(bool bWait)
{
    const int nRet = _SendCommand(keSwingMotorCommand_RotateToStart, s_nNoValue);
    if (nRet != 0 || !bWait) return nRet;
    return WaitIdleStatus();
}

int CQsXilinxDevSwingMotorDevice::Stop()
{
    return _SendCommand(keSwingMotorCommand_Stop, s_nNoValue);
}

int CQsXilinxDevSwingMotorDevice::Enable(unsigned char byOn, unsigned char byParam)
{
    (void)byParam;
    uint32_t nValue = byOn != 0 ? 1u : 0u;
    const int nRet = m_pExecuter->SetRegister(s_nRegEnable, reinterpret_cast<unsigned char*>(&nValue), 4);
    if (nRet == 0) m_bEnable = static_cast<unsigned char>(nValue);
    return nRet;
}

unsigned int CQsXilinxDevSwingMotorDevice::QueryWarningInfo(int* pStatus)
{
    if (pStatus != nullptr) *pStatus = 0;
    return 0;
}
