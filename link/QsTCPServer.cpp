#include "link/QsTCPServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <new>
#include <vector>

#include "core/QsTimeouts.h"
#include "link/QsSocketIO.h"
#include "link/QsTCPFrameCutter.h"

using QsSocketIO::PollOne;
using QsSocketIO::RecvSome;

namespace {

constexpr int s_nRecvBufferSize = 0x400000; // 4 MiB, inherited by every accepted socket
constexpr unsigned int s_nAcceptPollMs = 10;



} // namespace

bool QsCreateTCPServer(IQsRandomMemBlockPool* pPool, IQsTCPServer** ppServer)
{
    return CQsTCPServer::CreateInstance(pPool, ppServer);
}

bool CQsTCPServer::CreateInstance(IQsRandomMemBlockPool* pPool, IQsTCPServer** ppServer)
{
    if (ppServer == nullptr) return false;
    *ppServer = nullptr;
    auto* pServer = new (std::nothrow) CQsTCPServer(pPool);
    if (pServer == nullptr) return false;
    *ppServer = pServer;
    return true;
}

CQsTCPServer::CQsTCPServer(IQsRandomMemBlockPool* pPool) : m_pPool(pPool)
{
    QsSafeAddRef(m_pPool);
    std::memset(&m_protocol, 0, sizeof(m_protocol));
}

CQsTCPServer::~CQsTCPServer()
{
    if (m_pAcceptThread != nullptr) {
        m_pAcceptThread->Stop();
        m_pAcceptThread->WaitForEnd(QsGetTimeouts().nWorkerStopMs);
        QsSafeRelease(&m_pAcceptThread);
    }
    QsSafeRelease(&m_pRunEvent);
    const int nListen = m_nListen.exchange(-1);
    if (nListen >= 0) close(nListen);
    // The client workers use the server: end them before it goes.
    std::map<int, std::shared_ptr<_SQsClientInfo>> mapClients;
    {
        std::lock_guard<std::mutex> lock(m_mutexClients);
        mapClients.swap(m_mapClients);
    }
    for (auto& item : mapClients) _StopClient(*item.second);
    QsSafeRelease(&m_pPool);
}

void CQsTCPServer::_StopClient(_SQsClientInfo& client)
{
    if (client.pThread != nullptr) {
        client.pThread->Stop();
        {
            std::lock_guard<std::mutex> lock(client.mutexSend);
            if (!client.bClosed) shutdown(client.nSocket, SHUT_RDWR);
        }
        client.pThread->WaitForEnd(QsGetTimeouts().nWorkerStopMs);
        QsSafeRelease(&client.pThread);
    }
    std::lock_guard<std::mutex> lock(client.mutexSend);
    if (!client.bClosed) {
        close(client.nSocket);
        client.bClosed = true;
    }
}

bool CQsTCPServer::SetRecvProtocol(const SQsProtocolInfo& info)
{
    const char* pszWhy = nullptr;
    if (!CQsTCPFrameCutter::IsValidProtocol(info, &pszWhy)) {
        QsLogUtils::PrintLog(QS_LOG_ERROR, "CQsTCPServer::SetRecvProtocol: framing refused: %s", pszWhy);
        return false;
    }
    std::lock_guard<std::mutex> lock(m_mutexProtocol);
    m_protocol = info;
    m_bProtocolSet = true;
    ++m_nProtocolGen;
    return true;
}

bool CQsTCPServer::SetListenAddress(const char* pszIP)
{
    in_addr addr{};
    if (pszIP == nullptr || inet_pton(AF_INET, pszIP, &addr) != 1) return false;
    std::lock_guard<std::mutex> lock(m_mutexState);
    m_nListenAddr = addr.s_addr;
    return true;
}

unsigned int CQsTCPServer::GetListenPort()
{
    const int nFd = m_nListen;
    if (nFd < 0) return 0;
    sockaddr_in addr{};
    socklen_t nLen = sizeof(addr);
    if (getsockname(nFd, reinterpret_cast<sockaddr*>(&addr), &nLen) != 0) return 0;
    return ntohs(addr.sin_port);
}

int CQsTCPServer::StartServer(unsigned int nPort, IQsTCPServerNotify* pNotify)
{
    std::lock_guard<std::mutex> lock(m_mutexState);
    if (m_nListen >= 0) {
        // Paused by StopServer: accept again rather than report a start that changes nothing.
        if (m_pRunEvent != nullptr) m_pRunEvent->SetEvent();
        return 0;
    }
    if (pNotify == nullptr || nPort > 0xFFFF) return -1;
    // Non-blocking: an accept after the poll never waits, whatever became of the connection.
    const int nFd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (nFd < 0) return -1;
    const int nBuf = s_nRecvBufferSize;
    const int nOne = 1;
    setsockopt(nFd, SOL_SOCKET, SO_RCVBUF, &nBuf, sizeof(nBuf));
    setsockopt(nFd, SOL_SOCKET, SO_REUSEADDR, &nOne, sizeof(nOne));
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<uint16_t>(nPort));
    addr.sin_addr.s_addr = m_nListenAddr;
    if (bind(nFd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) != 0 || listen(nFd, 10) != 0) {
        close(nFd);
        return -1;
    }
    if (m_pAcceptThread == nullptr) {
        if (m_pRunEvent == nullptr && !QsKernel::QsCreateEvent(true, false, &m_pRunEvent)) {
            close(nFd);
            return -1;
        }
        if (!QsKernel::QsCreateThread(&m_pAcceptThread) || m_pAcceptThread == nullptr) {
            close(nFd);
            return -1;
        }
        m_pAcceptThread->SetThreadProc([this](void*, IQsEvent* pStop) { return _AcceptProc(pStop); }, "QsTCPAccept");
        if (!m_pAcceptThread->Start(nullptr)) {
            QsSafeRelease(&m_pAcceptThread);
            close(nFd);
            return -1;
        }
    }
    m_pNotify = pNotify;
    m_nListen = nFd;
    m_pRunEvent->SetEvent();
    return 0;
}

int CQsTCPServer::StopServer()
{
    if (m_pRunEvent != nullptr) m_pRunEvent->ResetEvent();
    // An accept that passed its run check before the reset ends first: once this returns, a
    // connection that comes waits in the backlog until the next start.
    std::lock_guard<std::mutex> lock(m_mutexAccept);
    return 0;
}

bool CQsTCPServer::IsRunning()
{
    return m_nListen >= 0;
}

int CQsTCPServer::CloseSocket(int nSocket)
{
    (void)nSocket;
    return 0;
}

int CQsTCPServer::QueryClientCount()
{
    std::lock_guard<std::mutex> lock(m_mutexClients);
    return static_cast<int>(m_mapClients.size());
}

unsigned int CQsTCPServer::_AcceptProc(IQsEvent* pStop)
{
    while (!pStop->WaitEvent(1)) {
        if (!m_pRunEvent->WaitEvent(1)) continue;
        const int nListen = m_nListen;
        if (nListen < 0) continue;
        // Bounded waits keep the worker responsive to a stop request.
        if (PollOne(nListen, POLLIN, s_nAcceptPollMs) <= 0) continue;
        sockaddr_in addr{};
        socklen_t nLen = sizeof(addr);
        int nFd = -1;
        {
            // A stop that came while the poll waited leaves the connection in the backlog.
            std::lock_guard<std::mutex> lock(m_mutexAccept);
            if (!m_pRunEvent->IsSet()) continue;
            nFd = accept4(nListen, reinterpret_cast<sockaddr*>(&addr), &nLen, SOCK_CLOEXEC | SOCK_NONBLOCK);
        }
        if (nFd < 0) continue;
        // The client's socket works in blocking mode like the client's own.
        const int nOff = 0;
        ioctl(nFd, FIONBIO, &nOff);
        char szAddr[INET_ADDRSTRLEN] = {};
        inet_ntop(AF_INET, &addr.sin_addr, szAddr, sizeof(szAddr));
        IQsTCPServerNotify* pNotify = m_pNotify;
        if (pNotify == nullptr || !pNotify->OnCheckClient(szAddr)) {
            std::printf("Drop IP %s \r\n", szAddr);
            std::fflush(stdout);
            close(nFd);
            continue;
        }
        if (pNotify->OnNewClient(nFd, szAddr)) continue; // the receiver owns it now

        auto spClient = std::make_shared<_SQsClientInfo>();
        spClient->nSocket = nFd;
        IQsThread* pThread = nullptr;
        if (!QsKernel::QsCreateThread(&pThread) || pThread == nullptr) {
            close(nFd);
            break;
        }
        pThread->SetThreadProc([this, spClient](void*, IQsEvent* pClientStop) { return _ClientProc(spClient, pClientStop); },
                               "QsTCPServerClient");
        pThread->SetPriority(2);
        spClient->pThread = pThread;

        std::shared_ptr<_SQsClientInfo> spStale;
        {
            std::lock_guard<std::mutex> lock(m_mutexClients);
            // A descriptor number comes back only after the old client's socket was closed.
            auto it = m_mapClients.find(nFd);
            if (it != m_mapClients.end()) spStale = it->second;
            m_mapClients[nFd] = spClient;
        }
        if (spStale) _StopClient(*spStale);
        if (!pThread->Start(reinterpret_cast<void*>(static_cast<intptr_t>(nFd)))) {
            std::lock_guard<std::mutex> lock(m_mutexClients);
            m_mapClients.erase(nFd);
            QsSafeRelease(&spClient->pThread);
            close(nFd);
            break;
        }
    }
    return 0;
}

void CQsTCPServer::_ReportBroken(_SQsClientInfo& client)
{
    if (client.bBroken.exchange(true)) return;
    if (m_pNotify != nullptr) m_pNotify->OnSocketBroken(client.nSocket, QS_NOTIFY_SOCKET_BROKEN);
}

unsigned int CQsTCPServer::_ClientProc(std::shared_ptr<_SQsClientInfo> spClient, IQsEvent* pStop)
{
    _SQsClientInfo& client = *spClient;
    const int nFd = client.nSocket;
    CQsTCPFrameCutter cutter;
    unsigned int nGen = 0;
    bool bFramed = false;
    IQsMemBlock* pBlock = nullptr;
    unsigned char* pFrame = nullptr;
    uint32_t nFrameSize = 0;
    uint32_t nFrameHave = 0;

    auto broken = [&](const char* pszText) {
        if (pStop->IsSet()) return; // the server is ending this client
        QsLogUtils::PrintLog(QS_LOG_ERROR, "%s", pszText);
        _ReportBroken(client);
    };
    auto brokenValue = [&](const char* pszPrefix, long nValue) {
        char szText[64];
        std::snprintf(szText, sizeof(szText), "%s %ld", pszPrefix, nValue);
        broken(szText);
    };

    while (!pStop->IsSet()) {
        // Take a new framing only between frames.
        if (pBlock == nullptr && cutter.HeaderMissing() == cutter.HeaderPartSize() &&
            m_nProtocolGen.load() != nGen) {
            std::lock_guard<std::mutex> lock(m_mutexProtocol);
            nGen = m_nProtocolGen;
            bFramed = m_bProtocolSet && cutter.SetProtocol(m_protocol);
        }
        const int nReady = PollOne(nFd, POLLIN, QsGetTimeouts().nSelectWaitMs);
        if (nReady < 0) {
            brokenValue("Broken Recv Select", errno);
            break;
        }
        if (nReady == 0) {
            if (pBlock != nullptr) {
                broken("Get Error Failed");
                break;
            }
            continue;
        }
        int nPending = 0;
        if (ioctl(nFd, FIONREAD, &nPending) < 0) nPending = 0;
        if (nPending <= 0) {
            broken("Broken Read Cnt 0");
            break;
        }
        const uint32_t nAvail = static_cast<uint32_t>(nPending);

        if (!bFramed) {
            IQsMemBlock* pRaw = nullptr;
            IQsMemBlock::SQsLockMemory lock;
            if (!QsCreateCustomMemBlock(nAvail, &pRaw) || !pRaw->LockMemory(lock)) {
                QsSafeRelease(&pRaw);
                brokenValue("Broken RecvLength", -1);
                break;
            }
            const ssize_t nGot = RecvSome(nFd, lock.pData, nAvail);
            pRaw->UnLockMemory();
            if (nGot == -2) {
                QsSafeRelease(&pRaw);
                continue;
            }
            if (nGot <= 0) {
                QsSafeRelease(&pRaw);
                brokenValue("Broken RecvLength", static_cast<long>(nGot));
                break;
            }
            if (m_pNotify != nullptr) m_pNotify->OnReceiveData(nFd, pRaw);
            QsSafeRelease(&pRaw);
            continue;
        }

        unsigned char* pDst = pBlock != nullptr ? pFrame + nFrameHave : cutter.HeaderSpace();
        const uint32_t nWant =
            std::min<uint32_t>(nAvail, pBlock != nullptr ? nFrameSize - nFrameHave : cutter.HeaderMissing());
        const ssize_t nGot = RecvSome(nFd, pDst, nWant);
        if (nGot == -2) continue;
        if (nGot <= 0) {
            brokenValue("Broken RecvLength", static_cast<long>(nGot));
            break;
        }
        if (pBlock == nullptr) {
            if (!cutter.OnHeaderBytes(static_cast<unsigned int>(nGot))) continue;
            IQsMemBlock::SQsLockMemory lock;
            if (!QsCreateCustomMemBlock(cutter.FrameSize(), &pBlock) || !pBlock->LockMemory(lock) ||
                lock.pData == nullptr) {
                QsSafeRelease(&pBlock);
                brokenValue("Broken RecvLength", -1);
                break;
            }
            pFrame = lock.pData;
            nFrameSize = cutter.FrameSize();
            nFrameHave = cutter.HeaderPartSize();
            std::memcpy(pFrame, cutter.Header(), nFrameHave);
            cutter.Reset();
        } else {
            nFrameHave += static_cast<uint32_t>(nGot);
        }
        if (nFrameHave == nFrameSize) {
            pBlock->UnLockMemory();
            if (m_pNotify != nullptr) m_pNotify->OnReceiveData(nFd, pBlock);
            QsSafeRelease(&pBlock);
            pFrame = nullptr;
            nFrameSize = nFrameHave = 0;
        }
    }
    if (pBlock != nullptr) {
        pBlock->UnLockMemory();
        QsSafeRelease(&pBlock);
    }
    // The entry stays in the table; its descriptor is given back now rather than leaked.
    std::lock_guard<std::mutex> lock(client.mutexSend);
    if (!client.bClosed) {
        close(nFd);
        client.bClosed = true;
    }
    return 0;
}

int CQsTCPServer::SendData(int nSocket, IQsMemBlock* pBlock)
{
    if (pBlock == nullptr) return 0;
    IQsMemBlock::SQsLockMemory lock;
    if (!pBlock->LockMemory(lock)) return 0;
    const int nRet = (lock.pData == nullptr || lock.nSize == 0) ? 0 : _SendAll(nSocket, lock.pData, lock.nSize);
    pBlock->UnLockMemory();
    return nRet;
}

int CQsTCPServer::SendData(int nSocket, unsigned char* pData, int nLength)
{
    if (pData == nullptr || nLength <= 0) return 0;
    return _SendAll(nSocket, pData, static_cast<unsigned int>(nLength));
}

int CQsTCPServer::_SendAll(int nSocket, const unsigned char* pData, unsigned int nLength)
{
    std::shared_ptr<_SQsClientInfo> spClient;
    {
        std::lock_guard<std::mutex> lock(m_mutexClients);
        auto it = m_mapClients.find(nSocket);
        if (it == m_mapClients.end()) return 0;
        spClient = it->second;
    }
    bool bFailed = false;
    {
        std::lock_guard<std::mutex> lock(spClient->mutexSend);
        if (spClient->bClosed || spClient->bBroken) return 0;
        bFailed = !QsSocketIO::SendAll(nSocket, pData, nLength);
    }
    if (bFailed) {
        _ReportBroken(*spClient);
        return 0;
    }
    return 1;
}
