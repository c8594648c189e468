// Identity and maintenance operations of the laser sensor beyond single
// registers: the device name, the debug register pair, the link speed, the
// user-data window and arbitrary custom messages.
#include "device/QsXilinxTessilDevice.h"

#include <cstring>
#include <vector>

#include "link/QsNetWorkUtils.h"
#include "link/QsXilinxEyeCmdExecuter.h"
#include "link/QsXilinxEyeInnerUtils.h"

namespace {

/** The user-data window: 128 KiB from this data-area address. */
constexpr unsigned int QS_USER_DATA_AREA = 0x40041C00u;
constexpr uint64_t QS_USER_DATA_SIZE = 0x20000u;
constexpr int QS_USER_DATA_RANGE = -79945;

/** Offset + length inside the window, computed without 32-bit wrap-around. */
bool IsInUserWindow(unsigned int nOffset, unsigned int nLength)
{
    return static_cast<uint64_t>(nOffset) + nLength <= QS_USER_DATA_SIZE;
}

} // namespace

int CQsXilinxTessilDevice::GetSensorStatus(unsigned char* pThree)
{
    if (pThree == nullptr) return -59998;
    std::memcpy(pThree, m_arrPhaseValid, sizeof(m_arrPhaseValid));
    return 0;
}

int CQsXilinxTessilDevice::WriteDeviceID(char* pszID)
{
    if (pszID == nullptr) return -59998;
    // The register holds 16 bytes: a shorter text is padded, never read past its end.
    char szID[16] = {};
    std::memcpy(szID, pszID, strnlen(pszID, sizeof(szID)));
    return _WriteBytes(0x100030, szID, sizeof(szID));
}

int CQsXilinxTessilDevice::RenameDeviceName(char* pszName)
{
    if (pszName == nullptr) return -59998;
    const size_t nLength = std::strlen(pszName);
    return _WriteBytes(0x1000B4, pszName, static_cast<unsigned int>(nLength + 1));
}

int CQsXilinxTessilDevice::WriteDebugRegister(unsigned int nA, unsigned int nB)
{
    const uint32_t arrWords[2] = {nA, nB};
    return _WriteBytes(0x120004, arrWords, sizeof(arrWords));
}

int CQsXilinxTessilDevice::CheckNetworkSpeed(unsigned int* pTwo)
{
    if (pTwo == nullptr) return -59998;
    std::vector<SQsNetCardInfo> vecCards;
    uint32_t nFoundOn = 0;
    std::memcpy(&nFoundOn, m_sDeviceInfo.byNetCardInfo, 4);
    if (QsNetWorkUtils::QueryAllNetworkInfo(vecCards)) {
        for (const SQsNetCardInfo& card : vecCards) {
            if (card.nIndex == nFoundOn) {
                pTwo[0] = card.nLinkSpeed;
                break;
            }
        }
    }
    return _ReadBytes(0x710018, &pTwo[1], 4);
}

int CQsXilinxTessilDevice::WriteUserData(unsigned int nOffset, unsigned char* pData, unsigned int nLength)
{
    if (!IsInUserWindow(nOffset, nLength)) return QS_USER_DATA_RANGE;
    if (pData == nullptr && nLength != 0) return -59998;
    const int nValid = _IsValidDevice();
    if (nValid != 0) return nValid;
    return QsXilinxEyeInnerUtils::WriteCustomData(m_pExecuter, QS_USER_DATA_AREA + nOffset, pData, nLength, nullptr, 0,
                                                  13, 0);
}

int CQsXilinxTessilDevice::ReadUserData(unsigned int nOffset, unsigned char* pData, unsigned int nLength)
{
    if (!IsInUserWindow(nOffset, nLength)) return QS_USER_DATA_RANGE;
    if (pData == nullptr && nLength != 0) return -59998;
    const int nValid = _IsValidDevice();
    if (nValid != 0) return nValid;
    return QsXilinxEyeInnerUtils::ReadCustomData(m_pExecuter, QS_USER_DATA_AREA + nOffset, pData, nLength, nullptr, 0,
                                                 14);
}

int CQsXilinxTessilDevice::SendEyeCmd(int nMsg, const unsigned char* pData, int nLength, unsigned char* pOut,
                                      int nOutLength)
{
    if (nLength < 0 || (pData == nullptr && nLength != 0)) return -59998;
    const int nValid = _IsValidDevice();
    if (nValid != 0) return nValid;
    const unsigned int nCommand = static_cast<unsigned int>(nMsg);
    const unsigned int nSize = static_cast<unsigned int>(nLength);
    if (pOut == nullptr) return m_pExecuter->SetCustomMsg(nCommand, pData, nSize, nullptr);
    IQsMemBlock* pReply = nullptr;
    const int nRet = m_pExecuter->GetCustomMsg(nCommand, pData, nSize, &pReply);
    if (nRet == 0 && pReply != nullptr) {
        IQsMemBlock::SQsLockMemory mem;
        if (pReply->LockMemory(mem)) {
            // A reply longer than the caller's buffer is dropped; the caller learns no length.
            if (nOutLength >= 0 && mem.nSize <= static_cast<unsigned int>(nOutLength) && mem.nSize != 0) {
                std::memcpy(pOut, mem.pData, mem.nSize);
            }
            pReply->UnLockMemory();
        }
    }
    QsSafeRelease(&pReply);
    return nRet;
}

int CQsXilinxTessilDevice::GetEyeCmdExact(int nMsg, const unsigned char* pData, int nLength, unsigned char* pOut,
                                          int nOutLength)
{
    if (nLength < 0 || nOutLength < 0 || (pData == nullptr && nLength != 0) || (pOut == nullptr && nOutLength != 0)) {
        return -59998;
    }
    const int nValid = _IsValidDevice();
    if (nValid != 0) return nValid;
    return m_pExecuter->GetCustomMsgExact(static_cast<unsigned int>(nMsg), pData, static_cast<unsigned int>(nLength),
                                          pOut, static_cast<unsigned int>(nOutLength));
}
