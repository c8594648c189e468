#include "link/QsXilinxEyeCmdExecuter.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "core/QsTimeouts.h"

namespace {

constexpr int s_nErrReplySize = -79929;
constexpr int s_nErrInvalidParam = -59998;

/** Register writes of up to this many payload bytes (a multiple of 4) need no heap. */
constexpr unsigned int s_nShortPayload = 128;

void PutWord(unsigned char* p, uint32_t n)
{
    std::memcpy(p, &n, sizeof(n));
}

/**
 * Copies a reply that must hold exactly nLength bytes. A short reply would
 * leave stale bytes in the caller's buffer, a long one means the two sides
 * disagree about the data: both are refused, and nGot tells the size seen.
 */
int CopyExactReply(IQsMemBlock* pReply, unsigned char* pDest, unsigned int nLength, unsigned int& nGot)
{
    nGot = 0;
    IQsMemBlock::SQsLockMemory lock;
    if (pReply == nullptr || !pReply->LockMemory(lock)) return s_nErrReplySize;
    nGot = lock.nSize;
    int nRet = s_nErrReplySize;
    if (lock.nSize == nLength) {
        if (nLength != 0) std::memcpy(pDest, lock.pData, nLength);
        nRet = 0;
    }
    pReply->UnLockMemory();
    return nRet;
}

} // namespace

bool CQsXilinxEyeCmdExecuter::CreateInstance(IQsSurfacePool* pSurfacePool, IQsRandomMemBlockPool* pPool,
                                             const char* pszIP, IQsXilinxDeviceTCPTransferCallBack* pCallBack,
                                             CQsXilinxEyeCmdExecuter** ppExecuter, unsigned int nPort)
{
    (void)pSurfacePool;
    if (ppExecuter == nullptr) return false;
    *ppExecuter = nullptr;
    CQsXilinxDeviceTCPTransfer* pTransfer = nullptr;
    if (!CQsXilinxDeviceTCPTransfer::CreateInstance(pPool, pszIP, nPort, &pTransfer)) return false;
    pTransfer->Register(pCallBack);
    auto* pExecuter = new (std::nothrow) CQsXilinxEyeCmdExecuter(pTransfer);
    if (pExecuter == nullptr) {
        QsSafeRelease(&pTransfer);
        return false;
    }
    *ppExecuter = pExecuter;
    return true;
}

CQsXilinxEyeCmdExecuter::~CQsXilinxEyeCmdExecuter()
{
    QsSafeRelease(&m_pTransfer);
}

int CQsXilinxEyeCmdExecuter::_WriteAddress(unsigned int nCommand, unsigned int nAddress, const unsigned char* pData,
                                           unsigned int nLength)
{
    if (pData == nullptr && nLength != 0) return s_nErrInvalidParam;
    if (nLength > 0xFFFFFFFFu - 4) return s_nErrInvalidParam;
    const unsigned int nPayload = 4 + nLength;
    unsigned char arrShort[s_nShortPayload];
    std::vector<unsigned char> vecLong;
    unsigned char* pPayload = arrShort;
    if (nPayload % 4 != 0 || nPayload >= s_nShortPayload) {
        vecLong.resize(nPayload);
        pPayload = vecLong.data();
    }
    PutWord(pPayload, nAddress);
    if (nLength != 0) std::memcpy(pPayload + 4, pData, nLength);
    return SetCustomMsg(nCommand, pPayload, nPayload, nullptr);
}

int CQsXilinxEyeCmdExecuter::_ReadAddress(unsigned int nCommand, unsigned int nAddress, unsigned char* pData,
                                          unsigned int nLength)
{
    if (pData == nullptr && nLength != 0) return s_nErrInvalidParam;
    unsigned char arrAddress[4];
    PutWord(arrAddress, nAddress);
    IQsMemBlock* pReply = nullptr;
    int nRet = GetCustomMsg(nCommand, arrAddress, sizeof(arrAddress), &pReply);
    if (nRet == 0) {
        unsigned int nGot = 0;
        nRet = CopyExactReply(pReply, pData, nLength, nGot);
        if (nRet != 0 && pReply != nullptr) {
            QsLogUtils::PrintLog(QS_LOG_ERROR,
                                 "CQsXilinxEyeCmdExecuter::ReadAddress: command %u address 0x%x reply %u bytes, "
                                 "expected %u",
                                 nCommand, nAddress, nGot, nLength);
        }
    }
    QsSafeRelease(&pReply);
    return nRet;
}

int CQsXilinxEyeCmdExecuter::GetCustomMsgExact(unsigned int nCommand, const unsigned char* pPayload,
                                               unsigned int nLength, unsigned char* pReply, unsigned int nReplyLength)
{
    if (pReply == nullptr && nReplyLength != 0) return s_nErrInvalidParam;
    IQsMemBlock* pBlock = nullptr;
    int nRet = GetCustomMsg(nCommand, pPayload, nLength, &pBlock);
    if (nRet == 0) {
        unsigned int nGot = 0;
        nRet = CopyExactReply(pBlock, pReply, nReplyLength, nGot);
        if (nRet != 0) {
            QsLogUtils::PrintLog(QS_LOG_ERROR, "CQsXilinxEyeCmdExecuter::GetCustomMsg: command %u reply %u bytes, "
                                 "expected %u", nCommand, nGot, nReplyLength);
        }
    }
    QsSafeRelease(&pBlock);
    return nRet;
}

int CQsXilinxEyeCmdExecuter::SetRegister(unsigned int nAddress, const unsigned char* pData, unsigned int nLength)
{
    return _WriteAddress(QsXilinxEyeInnerUtils::QS_EYE_CMD_SET_REGISTER, nAddress, pData, nLength);
}

int CQsXilinxEyeCmdExecuter::GetRegister(unsigned int nAddress, unsigned char* pData, unsigned int nLength)
{
    return _ReadAddress(QsXilinxEyeInnerUtils::QS_EYE_CMD_GET_REGISTER, nAddress, pData, nLength);
}

int CQsXilinxEyeCmdExecuter::GetRegisterItem(const unsigned char* pRequest, unsigned int nRequestLength,
                                             unsigned char* pData, unsigned int nLength)
{
    if (pData == nullptr && nLength != 0) return s_nErrInvalidParam;
    IQsMemBlock* pReply = nullptr;
    int nRet = GetCustomMsg(1, pRequest, nRequestLength, &pReply);
    if (nRet == 0) {
        IQsMemBlock::SQsLockMemory lock;
        nRet = s_nErrReplySize;
        if (pReply != nullptr && pReply->LockMemory(lock)) {
            if (lock.pData != nullptr && lock.nSize >= nLength) {
                if (nLength != 0) std::memcpy(pData, lock.pData, nLength);
                nRet = 0;
            }
            pReply->UnLockMemory();
        }
    }
    QsSafeRelease(&pReply);
    return nRet;
}

int CQsXilinxEyeCmdExecuter::WriteFlash(unsigned int nAddress, const unsigned char* pData, unsigned int nLength)
{
    return _WriteAddress(QsXilinxEyeInnerUtils::QS_EYE_CMD_WRITE_FLASH, nAddress, pData, nLength);
}

int CQsXilinxEyeCmdExecuter::ReadFlash(unsigned int nAddress, unsigned char* pData, unsigned int nLength)
{
    return _ReadAddress(QsXilinxEyeInnerUtils::QS_EYE_CMD_READ_FLASH, nAddress, pData, nLength);
}

int CQsXilinxEyeCmdExecuter::SetCustomMsg(unsigned int nCommand, const unsigned char* pPayload, unsigned int nLength,
                                          IQsSignal** ppSignal)
{
    return m_pTransfer->SendData(nCommand, pPayload, nLength, nullptr, QsGetTimeouts().nReplyWaitMs.load(), ppSignal);
}

int CQsXilinxEyeCmdExecuter::GetCustomMsg(unsigned int nCommand, const unsigned char* pPayload, unsigned int nLength,
                                          IQsMemBlock** ppReply)
{
    return m_pTransfer->SendData(nCommand, pPayload, nLength, ppReply, QsGetTimeouts().nReplyWaitMs.load(), nullptr);
}

int CQsXilinxEyeCmdExecuter::PushMessage(unsigned int nCommand, const unsigned char* pPayload, unsigned int nLength)
{
    return m_pTransfer->PushData(nCommand, pPayload, nLength);
}

int CQsXilinxEyeCmdExecuter::ReConnect(const unsigned char* pbyIP)
{
    return m_pTransfer->ReConnect(pbyIP);
}

bool CQsXilinxEyeCmdExecuter::IsConnect()
{
    return m_pTransfer->IsConnect();
}

const char* CQsXilinxEyeCmdExecuter::GetLocalAddr()
{
    return m_pTransfer->GetLocalAddr();
}

namespace QsXilinxEyeInnerUtils {

namespace {

/** Phase words of a chunk message. */
constexpr uint32_t s_nPhaseBegin = 1;
constexpr uint32_t s_nPhaseChunk = 2;
constexpr uint32_t s_nPhaseEnd = 3;

/** The head of one data-area chunk message: area, chunk phase, offset, length. */
void PutChunkHead(unsigned char* p, uint32_t nArea, uint32_t nOffset, uint32_t nChunk)
{
    PutWord(p, nArea);
    PutWord(p + 4, s_nPhaseChunk);
    PutWord(p + 8, nOffset);
    PutWord(p + 12, nChunk);
}

/** The message buffer: the prefix, then room for the words (and on writes one chunk). */
struct SQsChunkMessage
{
    std::vector<unsigned char> vecBuffer;
    unsigned int nPrefix = 0;

    SQsChunkMessage(const unsigned char* pPrefix, unsigned int nPrefixLength, unsigned int nRoom)
        : vecBuffer(static_cast<size_t>(nPrefixLength) + nRoom, 0), nPrefix(nPrefixLength)
    {
        if (pPrefix != nullptr && nPrefixLength != 0) std::memcpy(vecBuffer.data(), pPrefix, nPrefixLength);
    }
    unsigned char* Body() { return vecBuffer.data() + nPrefix; }
    const unsigned char* Data() const { return vecBuffer.data(); }
    unsigned int Length(unsigned int nBody) const { return nPrefix + nBody; }
};

int SendEnd(CQsXilinxEyeCmdExecuter* pExecuter, SQsChunkMessage& msg, unsigned int nArea, unsigned int nCommand)
{
    PutWord(msg.Body(), nArea);
    PutWord(msg.Body() + 4, s_nPhaseEnd);
    return pExecuter->SetCustomMsg(nCommand, msg.Data(), msg.Length(8), nullptr);
}

} // namespace

int ReadCustomData(CQsXilinxEyeCmdExecuter* pExecuter, unsigned int nArea, unsigned char* pBuffer, unsigned int nTotal,
                   const unsigned char* pPrefix, unsigned int nPrefixLength, unsigned int nCommand)
{
    if (pExecuter == nullptr || (pBuffer == nullptr && nTotal != 0) || (pPrefix == nullptr && nPrefixLength != 0)) {
        return s_nErrInvalidParam;
    }
    SQsChunkMessage msg(pPrefix, nPrefixLength, 16);
    SendEnd(pExecuter, msg, nArea, nCommand); // a reset: whatever was under way is dropped

    PutWord(msg.Body(), nArea);
    PutWord(msg.Body() + 4, s_nPhaseBegin);
    PutWord(msg.Body() + 8, nTotal);
    int nRet = pExecuter->SetCustomMsg(nCommand, msg.Data(), msg.Length(12), nullptr);
    if (nRet != 0) return nRet;

    // 64-bit position: the last chunk of an area near 4 GiB must not wrap around to 0.
    for (uint64_t nPos = 0; nPos < nTotal; nPos += s_nCustomDataChunk) {
        const unsigned int nOffset = static_cast<unsigned int>(nPos);
        const unsigned int nChunk = std::min(s_nCustomDataChunk, nTotal - nOffset);
        PutChunkHead(msg.Body(), nArea, nOffset, nChunk);
        IQsMemBlock* pReply = nullptr;
        nRet = pExecuter->GetCustomMsg(nCommand, msg.Data(), msg.Length(16), &pReply);
        if (nRet == 0) {
            unsigned int nGot = 0;
            nRet = CopyExactReply(pReply, pBuffer + nOffset, nChunk, nGot);
            if (nRet != 0 && pReply != nullptr) {
                QsLogUtils::PrintLog(QS_LOG_ERROR,
                                     "QsXilinxEyeInnerUtils::ReadCustomData: area 0x%x offset %u reply %u bytes, "
                                     "expected %u",
                                     nArea, nOffset, nGot, nChunk);
            }
        }
        QsSafeRelease(&pReply);
        if (nRet != 0) return nRet;
    }
    return SendEnd(pExecuter, msg, nArea, nCommand);
}

int WriteCustomData(CQsXilinxEyeCmdExecuter* pExecuter, unsigned int nArea, const unsigned char* pData,
                    unsigned int nTotal, const unsigned char* pPrefix, unsigned int nPrefixLength,
                    unsigned int nCommand, unsigned long long nExtra)
{
    if (pExecuter == nullptr || (pData == nullptr && nTotal != 0) || (pPrefix == nullptr && nPrefixLength != 0)) {
        return s_nErrInvalidParam;
    }
    SQsChunkMessage msg(pPrefix, nPrefixLength, 20 + s_nCustomDataChunk);
    SendEnd(pExecuter, msg, nArea, nCommand); // a reset: whatever was under way is dropped

    PutWord(msg.Body(), nArea);
    PutWord(msg.Body() + 4, s_nPhaseBegin);
    PutWord(msg.Body() + 8, nTotal);
    unsigned int nBegin = 12;
    if (nExtra != 0) {
        std::memcpy(msg.Body() + 12, &nExtra, sizeof(nExtra));
        nBegin = 20;
    }
    int nRet = pExecuter->SetCustomMsg(nCommand, msg.Data(), msg.Length(nBegin), nullptr);
    if (nRet != 0) return nRet;

    // 64-bit position: the last chunk of an area near 4 GiB must not wrap around to 0.
    for (uint64_t nPos = 0; nPos < nTotal; nPos += s_nCustomDataChunk) {
        const unsigned int nOffset = static_cast<unsigned int>(nPos);
        const unsigned int nChunk = std::min(s_nCustomDataChunk, nTotal - nOffset);
        PutChunkHead(msg.Body(), nArea, nOffset, nChunk);
        std::memcpy(msg.Body() + 16, pData + nOffset, nChunk);
        nRet = pExecuter->SetCustomMsg(nCommand, msg.Data(), msg.Length(16 + nChunk), nullptr);
        if (nRet != 0) return nRet;
    }
    return SendEnd(pExecuter, msg, nArea, nCommand);
}

} // namespace QsXilinxEyeInnerUtils
