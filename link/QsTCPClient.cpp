#include "link/QsTCPClient.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <new>
#include <vector>

#include "core/QsTimeouts.h"
#include "link/QsSocketIO.h"

using QsSocketIO::PollOne;
using QsSocketIO::RecvWaitV;

namespace {

constexpr int s_nRecvBufferSize = 0x400000; // 4 MiB
constexpr size_t s_nStageSize = 256 * 1024;    // one read of the staging buffer
constexpr uint32_t s_nDirectReadMin = 16 * 1024; // frame bodies from this size on are read straight into the block
constexpr uint32_t s_nLowMarkMax = s_nRecvBufferSize / 4; // largest wait of one read for a frame's rest
constexpr int s_nSendFailed = -69995;

/** Where one read of the receive thread puts its bytes. */
enum EQsReadInto
{
    QS_READ_INTO_STAGE,  ///< the staging buffer, cut from there
    QS_READ_INTO_FRAME,  ///< the rest of the frame's block, then the next header part
    QS_READ_INTO_HEADER, ///< the missing bytes of the header part alone
    QS_READ_INTO_AHEAD,  ///< a block of the last large frame's size, taken before the next frame's header
};

} // namespace

bool QsCreateTCPClient(IQsRandomMemBlockPool* pPool, IQsTCPClient** ppClient)
{
    return CQsTCPClient::CreateInstance(pPool, ppClient);
}

bool CQsTCPClient::CreateInstance(IQsRandomMemBlockPool* pPool, IQsTCPClient** ppClient)
{
    if (ppClient == nullptr) return false;
    *ppClient = nullptr;
    if (pPool == nullptr) return false;
    auto* pClient = new (std::nothrow) CQsTCPClient(pPool);
    if (pClient == nullptr) return false;
    *ppClient = pClient;
    return true;
}

SQsProtocolInfo CQsTCPClient::DefaultProtocol()
{
    return CQsTCPFrameCutter().GetProtocol();
}

CQsTCPClient::CQsTCPClient(IQsRandomMemBlockPool* pPool) : m_pPool(pPool)
{
    QsSafeAddRef(m_pPool);
}

CQsTCPClient::~CQsTCPClient()
{
    DisConnect();
    QsSafeRelease(&m_pPool);
}

bool CQsTCPClient::SetRecvProtocol(const SQsProtocolInfo& info)
{
    std::lock_guard<std::mutex> lock(m_mutexState);
    const char* pszWhy = nullptr;
    if (!CQsTCPFrameCutter::IsValidProtocol(info, &pszWhy)) {
        QsLogUtils::PrintLog(QS_LOG_ERROR, "CQsTCPClient::SetRecvProtocol: framing refused: %s", pszWhy);
        return false;
    }
    // The receive worker reads the framing without a lock.
    if (m_pRecvThread != nullptr) {
        QsLogUtils::PrintLog(QS_LOG_WARNING, "CQsTCPClient::SetRecvProtocol: refused while connected");
        return false;
    }
    return m_cutter.SetProtocol(info);
}

bool CQsTCPClient::Connect(const char* pszIP, unsigned int nPort, IQsTCPClientNotify* pNotify)
{
    std::lock_guard<std::mutex> lock(m_mutexState);
    if (m_bStopping) _Teardown();
    if (m_nSocket >= 0) return true;
    if (pszIP == nullptr || nPort > 0xFFFF) return false;

    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<uint16_t>(nPort));
    if (inet_pton(AF_INET, pszIP, &addr.sin_addr) != 1) {
        QsLogUtils::PrintLog(QS_LOG_ERROR, "_connet error\n");
        return false;
    }

    const int nFd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (nFd < 0) return false;
    const int nBuf = s_nRecvBufferSize;
    setsockopt(nFd, SOL_SOCKET, SO_RCVBUF, &nBuf, sizeof(nBuf));
    QsLogUtils::PrintLog(QS_LOG_INFO, "CONNETCT device ip : %s\n", pszIP);

    const int nFlags = fcntl(nFd, F_GETFL, 0);
    fcntl(nFd, F_SETFL, nFlags | O_NONBLOCK);
    bool bConnected = false;
    int nRet = connect(nFd, reinterpret_cast<const sockaddr*>(&addr), sizeof(addr));
    if (nRet == 0) {
        bConnected = true;
    } else if (errno == EINPROGRESS || errno == EINTR) {
        const int nErrno = errno;
        QsLogUtils::PrintLog(QS_LOG_INFO, "[%d] connected fd = %d  nRet = %d errno : %d str : %s\n", 47, nFd, nRet,
                             nErrno, strerror(nErrno));
        if (PollOne(nFd, POLLOUT, QsGetTimeouts().nTcpConnectMs) > 0) {
            int nError = 0;
            socklen_t nLen = sizeof(nError);
            if (getsockopt(nFd, SOL_SOCKET, SO_ERROR, &nError, &nLen) < 0) nError = errno;
            if (nError != 0) {
                QsLogUtils::PrintLog(QS_LOG_INFO, "[%d] connected fd = %d  nRet = %d errno : %d\n", 79, nFd, nRet,
                                     nError);
            } else {
                bConnected = true;
            }
        }
    }
    if (!bConnected) {
        close(nFd);
        QsLogUtils::PrintLog(QS_LOG_ERROR, "_connet error\n");
        return false;
    }
    fcntl(nFd, F_SETFL, nFlags & ~O_NONBLOCK);

    m_pNotify = pNotify;
    m_bBroken = false;
    m_cutter.Reset();
    m_nSocket = nFd;

    IQsThread* pThread = nullptr;
    if (!QsKernel::QsCreateThread(&pThread) || pThread == nullptr) {
        // A connection nobody reads from is of no use: close it rather than leave it open.
        QsLogUtils::PrintLog(QS_LOG_ERROR, "CQsTCPClient::Connect: no receive worker");
        m_nSocket = -1;
        close(nFd);
        return false;
    }
    pThread->SetThreadProc([this](void*, IQsEvent* pStop) { return _RecvProc(pStop); }, "QsTCPRecv");
    pThread->SetPriority(4);
    m_pRecvThread = pThread;
    if (!pThread->Start(nullptr)) {
        QsLogUtils::PrintLog(QS_LOG_ERROR, "CQsTCPClient::Connect: receive worker did not start");
        QsSafeRelease(&m_pRecvThread);
        m_nSocket = -1;
        close(nFd);
        return false;
    }
    return true;
}

void CQsTCPClient::DisConnect()
{
    std::lock_guard<std::mutex> lock(m_mutexState);
    if (m_nSocket < 0) return;
    if (m_pRecvThread != nullptr && m_pRecvThread->IsCurrentThread()) {
        // Called from inside a notify call: the worker cannot wait for itself. It ends
        // after the call returns; the socket is closed by the next Connect, DisConnect
        // or the destructor.
        m_bStopping = true;
        m_bClosing = true;
        m_pRecvThread->Stop();
        shutdown(m_nSocket, SHUT_RDWR);
        return;
    }
    _Teardown();
}

void CQsTCPClient::_Teardown()
{
    const int nFd = m_nSocket;
    m_bClosing = true;
    if (m_pRecvThread != nullptr) {
        m_pRecvThread->Stop();
        // Wakes a worker or a sender that waits on the socket.
        if (nFd >= 0) shutdown(nFd, SHUT_RDWR);
        if (!m_pRecvThread->WaitForEnd(QsGetTimeouts().nWorkerStopMs)) {
            QsLogUtils::PrintLog(QS_LOG_WARNING, "CQsTCPClient::DisConnect: receive worker did not end in time");
        }
        QsSafeRelease(&m_pRecvThread);
    }
    {
        std::lock_guard<std::mutex> lockSend(m_mutexSend);
        if (nFd >= 0) close(nFd);
        m_nSocket = -1;
    }
    m_bStopping = false;
    m_bClosing = false;
}

bool CQsTCPClient::IsConnect()
{
    return m_nSocket >= 0 && !m_bStopping;
}

bool CQsTCPClient::IsBroken()
{
    return m_bBroken;
}

void CQsTCPClient::EnableLoseData(bool bEnable)
{
    m_bLoseData = bEnable;
}

const char* CQsTCPClient::GetLocalAddr()
{
    const int nFd = m_nSocket;
    if (nFd < 0) return nullptr;
    sockaddr_in addr{};
    socklen_t nLen = sizeof(addr);
    if (getsockname(nFd, reinterpret_cast<sockaddr*>(&addr), &nLen) != 0 || addr.sin_family != AF_INET) {
        return nullptr;
    }
    if (inet_ntop(AF_INET, &addr.sin_addr, m_szLocalAddr, sizeof(m_szLocalAddr)) == nullptr) return nullptr;
    return m_szLocalAddr;
}

void CQsTCPClient::_ReportBroken()
{
    // A send cut short by DisConnect is the owner's doing, not a broken link.
    if (m_bClosing) return;
    // One report per connection, whoever sees the failure first.
    if (m_bBroken.exchange(true)) return;
    if (m_pNotify != nullptr) m_pNotify->OnSocketBroken(QS_NOTIFY_SOCKET_BROKEN);
}

bool CQsTCPClient::SendData(const unsigned char* pData, unsigned int nLength)
{
    if (m_nSocket < 0) return false;
    if (pData == nullptr || nLength == 0) return true;
    return _SendAll(pData, nLength);
}

bool CQsTCPClient::SendData(IQsMemBlock* pBlock)
{
    if (pBlock == nullptr) return false;
    IQsMemBlock::SQsLockMemory lock;
    if (!pBlock->LockMemory(lock)) return false;
    bool bRet = false;
    if (m_nSocket >= 0) bRet = (lock.pData == nullptr || lock.nSize == 0) ? true : _SendAll(lock.pData, lock.nSize);
    pBlock->UnLockMemory();
    return bRet;
}

bool CQsTCPClient::_SendAll(const unsigned char* pData, unsigned int nLength)
{
    int nResult = 0;
    {
        std::lock_guard<std::mutex> lock(m_mutexSend);
        const int nFd = m_nSocket;
        if (nFd < 0 || m_bStopping) return false;
        // The link is already known to be unusable: nothing more goes out on it.
        if (m_bBroken) return false;
        if (!QsSocketIO::SendAll(nFd, pData, nLength)) nResult = s_nSendFailed;
    }
    if (nResult != 0) {
        _ReportBroken();
        return false;
    }
    return true;
}

unsigned int CQsTCPClient::_RecvProc(IQsEvent* pStop)
{
    const int nFd = m_nSocket;
    IQsMemBlock* pBlock = nullptr; // frame under way
    unsigned char* pFrame = nullptr;
    uint32_t nFrameSize = 0;
    uint32_t nFrameHave = 0;
    uint32_t nSkip = 0; // bytes of a frame that could not be given a block
    bool bStopAsked = false;
    bool bPoolFailLogged = false;
    bool bLargeFrames = false; // the last frame begun was one whose body is read straight into its block
    bool bRestInPieces = false; // a read of the rest of the frame under way came back short
    uint32_t nLastLarge = 0;    // size of the last frame begun whose body is read straight into its block
    // In a stream of large frames the next frame most likely has the size of the last:
    // a block of that size is taken before its header is in, and the frame is read into
    // it whole in one read. A frame of another size, or stray bytes, are cut from that
    // block as from the staging buffer, and the block is kept for the next try.
    IQsMemBlock* pAhead = nullptr;
    unsigned char* pAheadData = nullptr;
    uint32_t nAheadSize = 0;
    // Bytes are read in large pieces into a staging buffer and cut from there:
    // one read can carry many small frames (replies, typed pushes) and the
    // header of the next one. A large frame body that is still missing is read
    // straight into its block instead, so big frames are not copied twice.
    std::vector<unsigned char> vecStage;
    try {
        vecStage.resize(s_nStageSize);
    } catch (const std::bad_alloc&) {
        QsLogUtils::PrintLog(QS_LOG_ERROR, "CQsTCPClient::RecvProc: no receive buffer");
        _ReportBroken();
        return 0;
    }
    unsigned char* const pStage = vecStage.data();
    size_t nStageAt = 0;
    size_t nStageEnd = 0;
    const unsigned char* pCutFrom = pStage; // the bytes of the last read that are cut: stage or block read ahead

    auto releaseAhead = [&]() {
        if (pAhead != nullptr) {
            pAhead->UnLockMemory();
            QsSafeRelease(&pAhead);
        }
        pAheadData = nullptr;
        nAheadSize = 0;
    };
    // A locked block of nSize bytes for the next frame, kept from the last try when it fits.
    auto takeAhead = [&](uint32_t nSize) -> bool {
        if (pAhead != nullptr && nAheadSize == nSize) return true;
        releaseAhead();
        IQsMemBlock::SQsLockMemory lock;
        if (!m_pPool->QueryBlock(nSize, &pAhead) || pAhead == nullptr) {
            QsSafeRelease(&pAhead);
            return false;
        }
        if (!(pAhead->LockMemory(lock) && lock.pData != nullptr && lock.nSize >= nSize)) {
            if (lock.pData != nullptr) pAhead->UnLockMemory();
            QsSafeRelease(&pAhead);
            return false;
        }
        pAheadData = lock.pData;
        nAheadSize = nSize;
        return true;
    };

    auto dropFrame = [&]() {
        if (pBlock != nullptr) {
            pBlock->UnLockMemory();
            QsSafeRelease(&pBlock);
        }
        pFrame = nullptr;
        nFrameSize = nFrameHave = 0;
    };
    // A failure seen while DisConnect is tearing the socket down is not a broken
    // link: the shutdown itself ends the read, so nothing is logged or reported then.
    auto broken = [&](const char* pszWhat, int nValue) {
        if (pStop->IsSet() || m_bClosing) return;
        QsLogUtils::PrintLog(QS_LOG_ERROR, pszWhat, nValue);
        _ReportBroken();
    };
    // Hands a whole frame on; the block goes with it.
    auto deliver = [&]() {
        pBlock->UnLockMemory();
        IQsMemBlock* pDone = pBlock;
        pBlock = nullptr;
        pFrame = nullptr;
        nFrameSize = nFrameHave = 0;
        if (m_pNotify != nullptr) m_pNotify->OnReceiveData(pDone);
        QsSafeRelease(&pDone);
    };
    // The header part is complete: take a block for the frame, or skip it.
    auto beginFrame = [&]() {
        const uint32_t nTotal = m_cutter.FrameSize();
        const uint32_t nHeaderPart = m_cutter.HeaderPartSize();
        bLargeFrames = nTotal - nHeaderPart >= s_nDirectReadMin;
        bRestInPieces = false;
        if (bLargeFrames) nLastLarge = nTotal;
        if (pAhead != nullptr && pCutFrom == pAheadData && nStageAt == nHeaderPart && nTotal == nAheadSize) {
            // The frame was read into the block taken ahead for it: its bytes are in place.
            pBlock = pAhead;
            pFrame = pAheadData;
            pAhead = nullptr;
            pAheadData = nullptr;
            nAheadSize = 0;
            nFrameSize = nTotal;
            nFrameHave = nHeaderPart;
            m_cutter.Reset();
            if (nFrameHave == nFrameSize) deliver();
            return;
        }
        IQsMemBlock::SQsLockMemory lock;
        bool bOk = m_pPool->QueryBlock(nTotal, &pBlock) && pBlock != nullptr;
        if (bOk && !(pBlock->LockMemory(lock) && lock.pData != nullptr && lock.nSize >= nTotal)) {
            if (lock.pData != nullptr) pBlock->UnLockMemory();
            QsSafeRelease(&pBlock);
            bOk = false;
        }
        if (!bOk) {
            // Read past the frame so the stream stays in step; the link itself is fine.
            QsSafeRelease(&pBlock);
            if (!bPoolFailLogged) {
                QsLogUtils::PrintLog(QS_LOG_ERROR, "CQsTCPClient::RecvProc: no block for a frame of %u bytes", nTotal);
                bPoolFailLogged = true;
            }
            nSkip = nTotal - nHeaderPart;
            m_cutter.Reset();
            return;
        }
        pFrame = lock.pData;
        nFrameSize = nTotal;
        std::memcpy(pFrame, m_cutter.Header(), nHeaderPart);
        nFrameHave = nHeaderPart;
        m_cutter.Reset();
        if (nFrameHave == nFrameSize) deliver();
    };

    // The reads block: each waits at most the select wait, so that a stop is looked at
    // again, and the shutdown of DisConnect ends a read at once. A read takes whatever is
    // there when it starts, so a frame that came whole costs one read of its header part
    // and one of the rest. When the rest of a large frame comes in pieces, the socket's
    // low mark is set to that rest: the kernel then wakes this thread once, when the whole
    // rest is in, and the same read takes whatever of the next header part is there. The
    // kernel wakes a waiting read only when the mark is reached, whatever the read asks
    // for, so the mark is put back to 1 before any read that asks for less than it.
    unsigned int nWaitMs = 0;
    unsigned int nLowMark = 1;

    for (;;) {
        // A stop is looked at between pieces of input, never in the middle of cutting one.
        if (pStop->IsSet()) {
            bStopAsked = true;
            break;
        }
        if (m_bLoseData) {
            dropFrame();
            nSkip = 0;
            m_cutter.Reset();
            nStageAt = nStageEnd = 0;
        }

        // Cut what the staging buffer holds (a receiver that disconnects from inside a
        // delivery gets nothing more).
        while (nStageAt < nStageEnd && !m_bStopping) {
            const size_t nHave = nStageEnd - nStageAt;
            if (nSkip > 0) {
                const uint32_t nTake = static_cast<uint32_t>(std::min<size_t>(nHave, nSkip));
                nSkip -= nTake;
                nStageAt += nTake;
            } else if (pBlock != nullptr) {
                const uint32_t nTake = static_cast<uint32_t>(std::min<size_t>(nHave, nFrameSize - nFrameHave));
                // Bytes read ahead into the frame's own block are in place already.
                if (pFrame + nFrameHave != pCutFrom + nStageAt) {
                    std::memcpy(pFrame + nFrameHave, pCutFrom + nStageAt, nTake);
                }
                nFrameHave += nTake;
                nStageAt += nTake;
                if (nFrameHave == nFrameSize) deliver();
            } else {
                const uint32_t nTake = static_cast<uint32_t>(std::min<size_t>(nHave, m_cutter.HeaderMissing()));
                std::memcpy(m_cutter.HeaderSpace(), pCutFrom + nStageAt, nTake);
                nStageAt += nTake;
                if (m_cutter.OnHeaderBytes(nTake)) beginFrame();
            }
        }
        nStageAt = nStageEnd = 0;
        pCutFrom = pStage;
        // The stream has turned to small frames: the block read ahead is not kept idle.
        if (!bLargeFrames && pAhead != nullptr) releaseAhead();
        if (m_bStopping) continue;

        // Read the next piece. The missing part of a large frame goes straight into the
        // frame's block, with room for the next frame's header part behind it; after a large
        // frame the next one is read into a block of the same size taken ahead (or, when no
        // block is to be had or a header part is half in, its header part alone), so that
        // its body lands in its block too. Small frames (replies, typed pushes) come in
        // pieces of the staging buffer.
        iovec arrVec[2] = {{pStage, vecStage.size()}, {nullptr, 0}};
        size_t nVec = 1;
        EQsReadInto eInto = QS_READ_INTO_STAGE;
        unsigned int nMark = 1; // the highest low mark this read may wait for
        if (!m_bLoseData && nSkip == 0) {
            if (pBlock != nullptr && bLargeFrames) {
                const uint32_t nRest = nFrameSize - nFrameHave;
                arrVec[0] = {pFrame + nFrameHave, nRest};
                arrVec[1] = {m_cutter.HeaderSpace(), m_cutter.HeaderMissing()};
                nVec = 2;
                eInto = QS_READ_INTO_FRAME;
                nMark = std::min(nRest, s_nLowMarkMax);
            } else if (pBlock == nullptr && bLargeFrames) {
                if (m_cutter.HeaderMissing() == m_cutter.HeaderPartSize() && takeAhead(nLastLarge)) {
                    arrVec[0] = {pAheadData, nAheadSize};
                    eInto = QS_READ_INTO_AHEAD;
                } else {
                    arrVec[0] = {m_cutter.HeaderSpace(), m_cutter.HeaderMissing()};
                    eInto = QS_READ_INTO_HEADER;
                }
            }
        }
        const unsigned int nWantMs = QsGetTimeouts().nSelectWaitMs;
        if (nWantMs != nWaitMs) {
            // Without it a read still ends with the shutdown of a stop.
            if (!QsSocketIO::SetRecvTimeout(nFd, nWantMs)) {
                QsLogUtils::PrintLog(QS_LOG_WARNING, "CQsTCPClient::RecvProc: receive time-out refused (%d)", errno);
            }
            nWaitMs = nWantMs;
        }
        const unsigned int nSetMark = eInto == QS_READ_INTO_FRAME && bRestInPieces ? nMark : std::min(nLowMark, nMark);
        if (nSetMark != nLowMark) {
            if (QsSocketIO::SetRecvLowMark(nFd, nSetMark)) {
                nLowMark = nSetMark;
            } else if (nSetMark < nLowMark) {
                // A read could then wait for bytes that belong to no frame under way.
                broken("Broken Recv LowMark %d", errno);
                break;
            }
        }
        const ssize_t nGot = RecvWaitV(nFd, arrVec, nVec);
        if (nGot == -2) continue; // the wait ran out: look at the stop again
        if (nGot == 0) {
            // The peer closed, or DisConnect shut the socket down.
            broken("Broken Read Cnt %d", 0);
            break;
        }
        if (nGot < 0) {
            broken("Broken RecvLength %d", errno);
            break;
        }
        if (m_bLoseData) continue;
        const size_t nBytes = static_cast<size_t>(nGot);
        if (eInto == QS_READ_INTO_FRAME) {
            const size_t nBody = std::min(nBytes, arrVec[0].iov_len);
            nFrameHave += static_cast<uint32_t>(nBody);
            bRestInPieces = nFrameHave < nFrameSize;
            if (nFrameHave == nFrameSize) deliver();
            const size_t nHeader = nBytes - nBody;
            if (nHeader > 0 && !m_bStopping && m_cutter.OnHeaderBytes(static_cast<unsigned int>(nHeader))) {
                beginFrame();
            }
        } else if (eInto == QS_READ_INTO_HEADER) {
            if (!m_bStopping && m_cutter.OnHeaderBytes(static_cast<unsigned int>(nBytes))) beginFrame();
        } else {
            if (eInto == QS_READ_INTO_AHEAD) pCutFrom = pAheadData;
            nStageEnd = nBytes;
        }
    }
    dropFrame();
    releaseAhead();
    if (bStopAsked) QsLogUtils::PrintLog(QS_LOG_DETAIL, "Exit TCP Recv Thread");
    QsLogUtils::PrintLog(QS_LOG_INFO, "Exit TCP Recv");
    return 0;
}
