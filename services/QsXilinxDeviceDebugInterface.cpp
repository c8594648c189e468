#include "services/QsXilinxDeviceDebugInterface.h"

#include <cstring>
#include <new>
#include <vector>

#include "QsKernel.h"
#include "link/QsXilinxEyeCmdExecuter.h"

namespace {

/** The bytes of a reply block (empty without one). */
void CopyReply(IQsMemBlock* pReply, std::vector<unsigned char>& vecReply)
{
    vecReply.clear();
    IQsMemBlock::SQsLockMemory mem;
    if (pReply != nullptr && pReply->LockMemory(mem)) {
        if (mem.pData != nullptr && mem.nSize != 0) vecReply.assign(mem.pData, mem.pData + mem.nSize);
        pReply->UnLockMemory();
    }
}

std::vector<unsigned char> WordsPayload(std::initializer_list<uint32_t> words)
{
    std::vector<unsigned char> vecPayload(words.size() * 4);
    size_t nPos = 0;
    for (uint32_t nWord : words) {
        std::memcpy(vecPayload.data() + nPos, &nWord, 4);
        nPos += 4;
    }
    return vecPayload;
}

} // namespace

bool CQsXilinxDeviceDebugInterface::CreateInstance(IQsOrdaneDevice* pDevice, CQsXilinxEyeCmdExecuter* pExecuter,
                                                   IQsDeviceDebugInterface** ppDebug)
{
    if (ppDebug == nullptr) return false;
    *ppDebug = nullptr;
    if (pExecuter == nullptr) return false;
    CQsXilinxDeviceDebugInterface* pDebug = new (std::nothrow) CQsXilinxDeviceDebugInterface();
    if (pDebug == nullptr) return false;
    pDebug->m_pExecuter = pExecuter;
    pDebug->m_pDevice = pDevice;
    pExecuter->AddRef();
    *ppDebug = pDebug;
    return true;
}

CQsXilinxDeviceDebugInterface::~CQsXilinxDeviceDebugInterface()
{
    QsSafeRelease(&m_pExecuter);
}

int CQsXilinxDeviceDebugInterface::_SendBytes(const std::vector<unsigned char>& vecPayload)
{
    return m_pExecuter->SetCustomMsg(s_nMsgDebug, vecPayload.data(), static_cast<unsigned int>(vecPayload.size()),
                                     nullptr);
}

int CQsXilinxDeviceDebugInterface::_SendWords(std::initializer_list<uint32_t> words)
{
    return _SendBytes(WordsPayload(words));
}

int CQsXilinxDeviceDebugInterface::_QueryWords(std::initializer_list<uint32_t> words,
                                               std::vector<unsigned char>& vecReply)
{
    const std::vector<unsigned char> vecPayload = WordsPayload(words);
    IQsMemBlock* pReply = nullptr;
    const int nRet = m_pExecuter->GetCustomMsg(s_nMsgDebug, vecPayload.data(),
                                               static_cast<unsigned int>(vecPayload.size()), &pReply);
    CopyReply(nRet == 0 ? pReply : nullptr, vecReply);
    QsSafeRelease(&pReply);
    return nRet;
}

int CQsXilinxDeviceDebugInterface::_QueryFixed(std::initializer_list<uint32_t> words, void* pOut, size_t nSize)
{
    std::vector<unsigned char> vecReply;
    const int nRet = _QueryWords(words, vecReply);
    if (nRet != 0) return nRet;
    // A reply shorter than its layout is refused, the caller's values stay as they were.
    if (vecReply.size() < nSize) return -79929;
    std::memcpy(pOut, vecReply.data(), nSize);
    return 0;
}

int CQsXilinxDeviceDebugInterface::_WriteU32(unsigned int nAddress, uint32_t nValue)
{
    return m_pExecuter->SetRegister(nAddress, reinterpret_cast<const unsigned char*>(&nValue), 4);
}

int CQsXilinxDeviceDebugInterface::_ReadU32(unsigned int nAddress, uint32_t& nValue)
{
    return m_pExecuter->GetRegister(nAddress, reinterpret_cast<unsigned char*>(&nValue), 4);
}

bool CQsXilinxDeviceDebugInterface::_IsCapturing()
{
    if (m_pDevice == nullptr || !m_pDevice->IsAutoDetecting()) return false;
    QsLogUtils::PrintLog(QS_LOG_ERROR, "Is Capturing Status");
    return true;
}

int CQsXilinxDeviceDebugInterface::WriteDebugData(unsigned int nCmd, const unsigned char* pData, unsigned int nSize)
{
    if (pData == nullptr && nSize != 0) return -79993;
    if (!IsChunkedKind(nCmd)) {
        if (nSize > s_nMaxSingleRequest - 4) return -59998;
        std::vector<unsigned char> vecPayload(4 + nSize);
        std::memcpy(vecPayload.data(), &nCmd, 4);
        if (nSize != 0) std::memcpy(vecPayload.data() + 4, pData, nSize);
        return _SendBytes(vecPayload);
    }
    int nRet = _SendWords({nCmd, 1, nSize});
    std::vector<unsigned char> vecChunk;
    for (uint32_t nOffset = 0; nRet == 0 && nOffset < nSize;) {
        const uint32_t nLength = nSize - nOffset < s_nWriteChunk ? nSize - nOffset : s_nWriteChunk;
        vecChunk = WordsPayload({nCmd, 2, nOffset, nLength});
        vecChunk.insert(vecChunk.end(), pData + nOffset, pData + nOffset + nLength);
        nRet = _SendBytes(vecChunk);
        nOffset += nLength;
    }
    // The end closes the transfer on the sensor also after a refused chunk.
    const int nEnd = _SendWords({nCmd, 3});
    return nRet != 0 ? nRet : nEnd;
}

int CQsXilinxDeviceDebugInterface::ReadDebugData(unsigned int nKind, unsigned char* pBuffer, unsigned int nLength,
                                                 unsigned char* pParam, unsigned int nExpected)
{
    if (!IsChunkedKind(nKind)) {
        if (pBuffer == nullptr && nLength != 0) return -79993;
        if (nLength > s_nMaxSingleRequest - 4) return -59998;
        std::vector<unsigned char> vecPayload(4 + nLength);
        std::memcpy(vecPayload.data(), &nKind, 4);
        if (nLength != 0) std::memcpy(vecPayload.data() + 4, pBuffer, nLength);
        IQsMemBlock* pReply = nullptr;
        int nRet = m_pExecuter->GetCustomMsg(s_nMsgDebug, vecPayload.data(),
                                             static_cast<unsigned int>(vecPayload.size()), &pReply);
        if (pReply != nullptr) {
            std::vector<unsigned char> vecReply;
            CopyReply(pReply, vecReply);
            if (vecReply.size() == nExpected && (pParam != nullptr || nExpected == 0)) {
                if (nExpected != 0) std::memcpy(pParam, vecReply.data(), nExpected);
            } else {
                nRet = -1;
            }
        }
        QsSafeRelease(&pReply);
        return nRet;
    }
    if ((pBuffer == nullptr && nLength != 0) || pParam == nullptr) return -79993;
    uint32_t nParam = 0;
    std::memcpy(&nParam, pParam, 4);
    _SendWords({nKind, s_nReadBeginMark, 1, nLength});
    int nFirstFailure = 0;
    std::vector<unsigned char> vecReply;
    for (uint32_t nOffset = 0; nOffset < nLength;) {
        const uint32_t nChunk = nLength - nOffset < s_nReadChunk ? nLength - nOffset : s_nReadChunk;
        const int nRet = _QueryWords({nKind, nParam, 2, nOffset, nChunk}, vecReply);
        if (nRet == 0) {
            const size_t nCopy = vecReply.size() < nChunk ? vecReply.size() : nChunk;
            if (nCopy != 0) std::memcpy(pBuffer + nOffset, vecReply.data(), nCopy);
        } else if (nFirstFailure == 0) {
            // The rest is still read; the caller learns that a part is missing.
            nFirstFailure = nRet;
        }
        nOffset += nChunk;
    }
    _SendWords({nKind, nParam, 3});
    return nFirstFailure;
}

int CQsXilinxDeviceDebugInterface::EnableOriPicMode(unsigned char byOn)
{
    if (_IsCapturing()) return -79971;
    m_bOriPicMode = byOn;
    return 0;
}

int CQsXilinxDeviceDebugInterface::SetAlgoMask(unsigned int nMask)
{
    if (_IsCapturing()) return -79971;
    return _SendWords({s_nSubAlgoMask, nMask});
}

int CQsXilinxDeviceDebugInterface::SetDebugCap(const SQsDebugCap& cap)
{
    if (_IsCapturing()) return -79971;
    return _SendWords({s_nSubDebugCap, cap.nFlags});
}

int CQsXilinxDeviceDebugInterface::GetSwingLogCount()
{
    uint32_t nCount = 0;
    return _QueryFixed({s_nSubSwingLogCount}, &nCount, 4) == 0 ? static_cast<int>(nCount) : 32;
}

int CQsXilinxDeviceDebugInterface::GetSwingLog(int nIndex, char* pszText)
{
    if (pszText == nullptr) return -79993;
    const uint32_t arrRequest[2] = {s_nRegSwingLogLine, static_cast<uint32_t>(nIndex)};
    IQsMemBlock* pReply = nullptr;
    const int nRet =
        m_pExecuter->GetCustomMsg(1, reinterpret_cast<const unsigned char*>(arrRequest), sizeof(arrRequest), &pReply);
    if (nRet == 0) {
        std::vector<unsigned char> vecReply;
        CopyReply(pReply, vecReply);
        // A line longer than the buffer is cut: 255 characters and the terminator at most.
        size_t nCopy = 0;
        while (nCopy < vecReply.size() && nCopy < s_nSwingLogText - 1 && vecReply[nCopy] != 0) ++nCopy;
        if (nCopy != 0) std::memcpy(pszText, vecReply.data(), nCopy);
        pszText[nCopy] = '\0';
    }
    QsSafeRelease(&pReply);
    return nRet;
}

int CQsXilinxDeviceDebugInterface::ReadSwingRegVal(unsigned int nFirst, unsigned int nSecond, IQsMemBlock** ppBlock)
{
    if (ppBlock == nullptr) return -79993;
    *ppBlock = nullptr;
    const std::vector<unsigned char> vecPayload = WordsPayload({s_nSubSwingRegVal, nFirst, nSecond});
    IQsMemBlock* pReply = nullptr;
    const int nRet = m_pExecuter->GetCustomMsg(s_nMsgDebug, vecPayload.data(),
                                               static_cast<unsigned int>(vecPayload.size()), &pReply);
    if (nRet == 0) {
        *ppBlock = pReply;
    } else {
        QsSafeRelease(&pReply);
    }
    return nRet;
}

void CQsXilinxDeviceDebugInterface::PrintSwingLog()
{
    char szLine[s_nSwingLogText];
    for (int i = GetSwingLogCount() - 1; i >= 0; --i) {
        if (GetSwingLog(i, szLine) == 0) QsLogUtils::PrintLog(QS_LOG_INFO, "%s", szLine);
    }
}

int CQsXilinxDeviceDebugInterface::GetSwingCalibROI(SQsXilROIRect* pLeft, SQsXilROIRect* pRight)
{
    SQsXilROIRect arrROI[2];
    const int nRet = _QueryFixed({s_nSubSwingCalibROI}, arrROI, sizeof(arrROI));
    if (nRet == 0) {
        if (pLeft != nullptr) *pLeft = arrROI[0];
        if (pRight != nullptr) *pRight = arrROI[1];
    }
    return nRet;
}

int CQsXilinxDeviceDebugInterface::GetDebugAddr(int nIndex, unsigned int* pnAddress)
{
    if (pnAddress == nullptr) return -79993;
    return _QueryFixed({s_nSubDebugAddr, static_cast<uint32_t>(nIndex)}, pnAddress, 4);
}

int CQsXilinxDeviceDebugInterface::GetInterruptTimes(unsigned int* pnTimes)
{
    if (pnTimes == nullptr) return -79993;
    return m_pExecuter->GetRegister(s_nRegInterruptTimes, reinterpret_cast<unsigned char*>(pnTimes), 12);
}

int CQsXilinxDeviceDebugInterface::ClearInterruptTime()
{
    return m_pExecuter->SetRegister(s_nRegInterruptClear, nullptr, 0);
}

int CQsXilinxDeviceDebugInterface::QueryRTCStatus(int* pnStatus)
{
    uint32_t nValue = 0;
    const int nRet = _ReadU32(s_nRegRTCStatus, nValue);
    if (pnStatus != nullptr) *pnStatus = nRet;
    return nRet == 0 ? static_cast<int>(nValue) : 0;
}

int CQsXilinxDeviceDebugInterface::GetSwingAngleResolution(int* pStatus)
{
    uint32_t nValue = 0;
    const int nRet = _ReadU32(s_nRegSwingAngleRes, nValue);
    if (pStatus != nullptr) *pStatus = nRet;
    return nRet == 0 ? static_cast<int>(nValue & 0xFFu) : 0;
}

int CQsXilinxDeviceDebugInterface::GetRefXYZ(int* pX, int* pY, int* pZ)
{
    int32_t arrXYZ[3] = {0, 0, 0};
    const int nRet = _QueryFixed({s_nSubRefXYZ}, arrXYZ, sizeof(arrXYZ));
    if (nRet == 0) {
        if (pX != nullptr) *pX = arrXYZ[0];
        if (pY != nullptr) *pY = arrXYZ[1];
        if (pZ != nullptr) *pZ = arrXYZ[2];
    }
    return nRet;
}

int CQsXilinxDeviceDebugInterface::GetLogFromEMMC(unsigned char bySelector, unsigned char* pBuffer,
                                                  unsigned int* pnCapacity)
{
    if (pnCapacity == nullptr) return -59998;
    uint32_t nSize = 0;
    int nRet = _QueryFixed({s_nSubEMMCLogSize, bySelector}, &nSize, 4);
    if (nRet != 0) return nRet;
    const uint32_t nTotal = nSize < *pnCapacity ? nSize : *pnCapacity;
    if (nTotal == 0 || pBuffer == nullptr) return nRet;
    std::vector<unsigned char> vecReply;
    for (uint32_t nOffset = 0; nOffset < nTotal;) {
        const uint32_t nPiece = nTotal - nOffset < s_nEMMCPiece ? nTotal - nOffset : s_nEMMCPiece;
        nRet = _QueryWords({s_nSubEMMCLogRead, bySelector, nOffset, nPiece}, vecReply);
        if (nRet != 0) return nRet;
        // Never more than the piece asked for: the buffer holds the capacity, not what the sensor sends.
        const size_t nCopy = vecReply.size() < nPiece ? vecReply.size() : nPiece;
        if (nCopy != 0) std::memcpy(pBuffer + nOffset, vecReply.data(), nCopy);
        nOffset += nPiece;
    }
    return nRet;
}

int CQsXilinxDeviceDebugInterface::GetCurrentCalibParam(int* pnStatus)
{
    int32_t nValue = 0;
    const int nRet = _QueryFixed({s_nSubCalibParam}, &nValue, 4);
    if (pnStatus != nullptr) *pnStatus = nRet;
    return nRet == 0 ? nValue : 0;
}

int CQsXilinxDeviceDebugInterface::GetTestSwingTime(double* pTimes)
{
    if (pTimes == nullptr) return -79993;
    return _QueryFixed({s_nSubTestSwingTime}, pTimes, 10 * sizeof(double));
}
