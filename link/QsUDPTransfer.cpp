#include "link/QsUDPTransfer.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <new>

#include "core/QsTimeouts.h"

namespace {

constexpr int s_nRecvBufferSize = 0x8000000; // 128 MiB: many sensors answer one broadcast at once
constexpr size_t s_nDatagramMax = 1500;

} // namespace

bool QsCreateUDPTransfer(IQsUDPTransfer::EQsUDPType eType, IQsUDPTransfer** ppTransfer, bool bOption)
{
    return CQsUDPTransfer::CreateInstance(eType, ppTransfer, bOption);
}

bool CQsUDPTransfer::CreateInstance(EQsUDPType eType, IQsUDPTransfer** ppTransfer, bool bOption)
{
    if (ppTransfer == nullptr) return false;
    *ppTransfer = nullptr;
    auto* pTransfer = new (std::nothrow) CQsUDPTransfer(eType, bOption);
    if (pTransfer == nullptr) return false;
    if (pTransfer->m_pRunEvent == nullptr || pTransfer->m_pIdleEvent == nullptr) {
        pTransfer->Release();
        return false;
    }
    *ppTransfer = pTransfer;
    return true;
}

CQsUDPTransfer::CQsUDPTransfer(EQsUDPType eType, bool bOption) : m_eType(eType), m_bOption(bOption)
{
    std::memset(&m_card, 0, sizeof(m_card));
    QsKernel::QsCreateEvent(true, false, &m_pRunEvent);
    QsKernel::QsCreateEvent(true, true, &m_pIdleEvent);
}

CQsUDPTransfer::~CQsUDPTransfer()
{
    DisConnect();
    _FinishStop();
    QsSafeRelease(&m_pRunEvent);
    QsSafeRelease(&m_pIdleEvent);
}

bool CQsUDPTransfer::SetOption(const SQsNetCardInfo& card, unsigned int nPort, unsigned int nRecvOption)
{
    std::lock_guard<std::mutex> lock(m_mutexState);
    if (m_nSocket >= 0) return false;
    m_card = card;
    m_card.szName[sizeof(m_card.szName) - 1] = '\0';
    m_nPort = nPort;
    m_nRecvOption = nRecvOption;
    return true;
}

void CQsUDPTransfer::_FinishStop()
{
    // A stop requested from the worker itself: the worker has ended by now or will shortly.
    if (!m_bStopPending) return;
    if (m_pRecvThread != nullptr) {
        m_pRecvThread->WaitForEnd(QsGetTimeouts().nWorkerStopMs);
        QsSafeRelease(&m_pRecvThread);
    }
    m_bStopPending = false;
}

bool CQsUDPTransfer::Connect(IQsUDPTransferNotify* pNotify)
{
    std::lock_guard<std::mutex> lock(m_mutexState);
    _FinishStop();
    if (m_nSocket >= 0) return true;
    const int nFd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, IPPROTO_UDP);
    if (nFd < 0) return false;
    if (m_eType == QS_UDP_BROADCAST) {
        const int nOne = 1;
        if (setsockopt(nFd, SOL_SOCKET, SO_BROADCAST, &nOne, sizeof(nOne)) != 0) {
            close(nFd);
            return false;
        }
    }
    fcntl(nFd, F_SETFL, fcntl(nFd, F_GETFL, 0) | O_NONBLOCK);
    const int nBuf = s_nRecvBufferSize;
    setsockopt(nFd, SOL_SOCKET, SO_RCVBUF, &nBuf, sizeof(nBuf)); // a refused size is fine

    m_bBindLocal = false;
    // An empty name would clear the binding rather than make one.
    if (m_nRecvOption != s_nNoReceive && m_card.szName[0] != '\0') {
        char szDevice[40] = {};
        std::memcpy(szDevice, m_card.szName, strnlen(m_card.szName, sizeof(szDevice) - 1));
        if (setsockopt(nFd, SOL_SOCKET, SO_BINDTODEVICE, szDevice, sizeof(szDevice)) == 0) {
            QsLogUtils::PrintLog(QS_LOG_INFO, "Bind NetCard %s \r\n", szDevice);
            m_bBindLocal = true;
        }
    }
    {
        std::lock_guard<std::mutex> lockSocket(m_mutexSocket);
        m_nSocket = nFd;
    }
    m_pNotify = pNotify;
    if (m_nRecvOption != s_nNoReceive) {
        if (QsKernel::QsCreateThread(&m_pRecvThread) && m_pRecvThread != nullptr) {
            m_pRecvThread->SetThreadProc([this](void*, IQsEvent* pStop) { return _RecvProc(pStop); }, "QsUDPRecv");
            if (!m_pRecvThread->Start(nullptr)) QsSafeRelease(&m_pRecvThread);
        }
        m_pRunEvent->SetEvent();
    }
    return true;
}

bool CQsUDPTransfer::DisConnect()
{
    std::lock_guard<std::mutex> lock(m_mutexState);
    if (m_nSocket < 0) return true;
    m_pRunEvent->ResetEvent();
    if (m_pRecvThread != nullptr) {
        m_pRecvThread->Stop();
        if (m_pRecvThread->IsCurrentThread()) {
            // Inside OnReceiveMsg: the worker ends when the call returns.
            m_bStopPending = true;
        } else {
            m_pRecvThread->WaitForEnd(QsGetTimeouts().nWorkerStopMs);
            QsSafeRelease(&m_pRecvThread);
        }
    }
    {
        std::lock_guard<std::mutex> lockSocket(m_mutexSocket);
        close(m_nSocket);
        m_nSocket = -1;
    }
    m_pIdleEvent->SetEvent();
    m_pRunEvent->ResetEvent();
    m_pNotify = nullptr;
    m_bBindLocal = false;
    return true;
}

bool CQsUDPTransfer::IsBindLocalNetWork()
{
    return m_bBindLocal;
}

bool CQsUDPTransfer::IsConnect()
{
    return m_nSocket >= 0;
}

void CQsUDPTransfer::ResetNetCardInfo()
{
    std::lock_guard<std::mutex> lock(m_mutexState);
    if (m_pRecvThread == nullptr || m_bStopPending || m_pRecvThread->IsCurrentThread()) return;
    m_pRunEvent->ResetEvent();
    m_pIdleEvent->WaitEvent(QS_INFINITE);
    m_pRunEvent->SetEvent();
}

bool CQsUDPTransfer::_SendTo(const unsigned char* pAddr, const unsigned char* pData, unsigned int nLength)
{
    std::lock_guard<std::mutex> lock(m_mutexSocket);
    if (m_nSocket < 0 || m_nPort == 0 || m_nPort > 0xFFFF) return false;
    if (pData == nullptr && nLength != 0) return false;
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<uint16_t>(m_nPort));
    std::memcpy(&addr.sin_addr, pAddr, 4);
    unsigned int nSent = 0;
    do {
        const ssize_t n = sendto(m_nSocket, pData + nSent, nLength - nSent, MSG_NOSIGNAL,
                                 reinterpret_cast<const sockaddr*>(&addr), sizeof(addr));
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        nSent += static_cast<unsigned int>(n);
    } while (nSent < nLength);
    return true;
}

bool CQsUDPTransfer::SendData(unsigned char* pData, unsigned int nLength)
{
    unsigned char byBroadcast[4];
    QsNetWorkUtils::CalcBroadCastIP(m_card.byIP, m_card.byMask, byBroadcast);
    return _SendTo(byBroadcast, pData, nLength);
}

bool CQsUDPTransfer::SendData(const char* pszIP, unsigned char* pData, unsigned int nLength)
{
    in_addr addr{};
    if (pszIP == nullptr || inet_pton(AF_INET, pszIP, &addr) != 1) return false;
    return _SendTo(reinterpret_cast<const unsigned char*>(&addr), pData, nLength);
}

unsigned int CQsUDPTransfer::_RecvProc(IQsEvent* pStop)
{
    unsigned char byBuffer[s_nDatagramMax];
    while (!pStop->WaitEvent(0)) {
        if (!m_pRunEvent->WaitEvent(2)) {
            m_pIdleEvent->SetEvent();
            continue;
        }
        m_pIdleEvent->ResetEvent();
        // Paused between the two steps above: do not deliver (ResetNetCardInfo may already have returned).
        if (!m_pRunEvent->IsSet()) {
            m_pIdleEvent->SetEvent();
            continue;
        }
        const int nFd = m_nSocket;
        if (nFd < 0) continue;
        pollfd pfd{nFd, POLLIN, 0};
        const timespec tsWait{0, 200 * 1000}; // 200 µs
        const int nReady = ppoll(&pfd, 1, &tsWait, nullptr);
        if (nReady < 0) {
            if (errno == EINTR) continue;
            break;
        }
        if (nReady == 0) {
            const timespec tsIdle{0, 1000 * 1000};
            nanosleep(&tsIdle, nullptr);
            continue;
        }
        std::memset(byBuffer, 0, sizeof(byBuffer));
        sockaddr_in from{};
        socklen_t nFromLen = sizeof(from);
        const ssize_t nGot =
            recvfrom(nFd, byBuffer, sizeof(byBuffer), 0, reinterpret_cast<sockaddr*>(&from), &nFromLen);
        if (nGot < 0) {
            if (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK) continue;
            break;
        }
        IQsUDPTransferNotify* pNotify = m_pNotify;
        if (nGot == 0 || pNotify == nullptr) continue;
        IQsUDPTransferNotify::SQsHostInfo sender{};
        inet_ntop(AF_INET, &from.sin_addr, sender.szIP, sizeof(sender.szIP));
        sender.nPort = from.sin_port;
        IQsUDPTransferNotify::SQsReplyMsg reply{};
        pNotify->OnReceiveMsg(byBuffer, static_cast<int>(nGot), sender, m_card, reply);
    }
    m_pIdleEvent->SetEvent();
    return 0;
}
