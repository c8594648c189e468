// What the motor board hands back through its read-back buffer: the transfer
// self test (data sent as a firmware transfer, read back and compared) and
// the board's own log. The buffer is read through the sensor's debug service.
#include "services/QsXilinxDevSwingMotorDevice.h"

#include <cstring>

#include "services/QsDeviceDebugInterface.h"

#include "QsLogUtils.h"

int CQsXilinxDevSwingMotorDevice::_FetchReadBack(IQsDeviceDebugInterface* pDebug, std::vector<unsigned char>& vecData,
                                                 uint32_t& nCount)
{
    vecData.clear();
    nCount = 0;
    CQsAutoRelease<IQsMemBlock> spBlock;
    const int nRet = pDebug->ReadSwingRegVal(s_nReadBackReg, s_nReadBackWords, spBlock.Receive());
    if (nRet != 0) return nRet;
    IQsMemBlock::SQsLockMemory mem;
    if (!spBlock || !spBlock->LockMemory(mem)) return 0;
    // A block of 4 bytes or fewer carries no data; the count never reaches past the block's bytes.
    if (mem.pData != nullptr && mem.nSize > 4) {
        std::memcpy(&nCount, mem.pData, 4);
        const uint32_t nHeld = mem.nSize - 4;
        const uint32_t nTake = nCount < nHeld ? nCount : nHeld;
        vecData.assign(mem.pData + 4, mem.pData + 4 + nTake);
    }
    spBlock->UnLockMemory();
    return 0;
}

int CQsXilinxDevSwingMotorDevice::TestSelf(const char* pData, unsigned int nLength)
{
    if (pData == nullptr && nLength != 0) return s_nErrCoverArgument;
    CQsAutoRelease<IQsDeviceDebugInterface> spDebug;
    if (m_pIDevice == nullptr || !m_pIDevice->QueryDebugInterface(spDebug.Receive()) || !spDebug) {
        return s_nErrNotSupported;
    }
    const auto* pBytes = reinterpret_cast<const unsigned char*>(pData);
    int nResult = _SendTransfer(pBytes, nLength);
    if (nResult != 0) return nResult;
    // The data stays uncommitted: no end message follows the read-back.
    std::vector<unsigned char> vecBack;
    unsigned int nOffset = 0;
    while (nOffset < nLength) {
        nResult = _SendCommand(keSwingMotorCommand_ReadBack, nOffset);
        uint32_t nCount = 0;
        if (_FetchReadBack(spDebug.Get(), vecBack, nCount) != 0) {
            QsLogUtils::PrintLog(QS_LOG_ERROR, "CQsXilinxDevSwingMotorDevice::TestSelf: read-back at %u failed",
                                 nOffset);
            return s_nErrReadBack;
        }
        const unsigned int nRemain = nLength - nOffset;
        const unsigned int k = vecBack.size() < nRemain ? static_cast<unsigned int>(vecBack.size()) : nRemain;
        // A block without data would read the same offset for ever.
        if (k == 0) {
            QsLogUtils::PrintLog(QS_LOG_ERROR, "CQsXilinxDevSwingMotorDevice::TestSelf: no data read back at %u",
                                 nOffset);
            return s_nErrReadBack;
        }
        if (std::memcmp(vecBack.data(), pBytes + nOffset, k) != 0) {
            QsLogUtils::PrintLog(QS_LOG_ERROR, "CQsXilinxDevSwingMotorDevice::TestSelf: data differs at %u..%u",
                                 nOffset, nOffset + k - 1);
            return s_nErrReadBack;
        }
        nOffset += k;
    }
    return nResult;
}

int CQsXilinxDevSwingMotorDevice::ReadSwingDevLog(unsigned char* pBuffer, unsigned int* pnLength)
{
    if (m_nSwingVersion < s_nFirstLogVersion) return s_nErrNotSupported;
    if (pnLength == nullptr) return s_nErrCoverArgument;
    CQsAutoRelease<IQsDeviceDebugInterface> spDebug;
    if (m_pIDevice == nullptr || !m_pIDevice->QueryDebugInterface(spDebug.Receive()) || !spDebug) {
        return s_nErrNotSupported;
    }
    int nRet = _SendCommand(keSwingMotorCommand_ReadBack, 0);
    if (nRet != 0) return nRet;
    const unsigned int nCapacity = *pnLength;
    std::vector<unsigned char> vecLog;
    uint32_t nCount = 0;
    nRet = _FetchReadBack(spDebug.Get(), vecLog, nCount);
    if (nRet != 0) return nRet;
    // The length reported is what the block holds, so a caller never takes stale bytes for log.
    *pnLength = static_cast<unsigned int>(vecLog.size());
    const size_t nCopy = vecLog.size() < nCapacity ? vecLog.size() : nCapacity;
    if (pBuffer != nullptr && nCopy != 0) std::memcpy(pBuffer, vecLog.data(), nCopy);
    return 0;
}
