#include "sim/QsSimSensor.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>

#include "link/QsXilinxEyeInnerUtils.h"
#include "sim/QsSimCommandHandlers.h"
#include "sim/QsSimFrameReader.h"

namespace {

uint32_t LoadWord(const unsigned char* p)
{
    uint32_t n = 0;
    std::memcpy(&n, p, sizeof(n));
    return n;
}

void StoreWord(unsigned char* p, uint32_t n)
{
    std::memcpy(p, &n, sizeof(n));
}

} // namespace

uint32_t SQsSimRequest::Word(size_t nOffset) const
{
    if (nOffset + 4 > vecPayload.size()) return 0;
    return LoadWord(vecPayload.data() + nOffset);
}

struct CQsSimSensor::SQsSimConnection : std::enable_shared_from_this<SQsSimConnection>
{
    uint32_t nId = 0;
    int nSocket = -1;
    std::mutex mutexSend; ///< one writer at a time: replies and pushes
    std::mutex mutexFd;   ///< the descriptor is never shut down while it is being closed
    std::atomic<bool> bOpen{true};
    std::atomic<bool> bDone{false};
    std::thread thread;

    /** Ends the link (a blocked sender wakes); the serving thread closes the socket. */
    void Shutdown()
    {
        std::lock_guard<std::mutex> lock(mutexFd);
        if (bOpen.exchange(false) && nSocket >= 0) ::shutdown(nSocket, SHUT_RDWR);
    }
};

CQsSimSensor::CQsSimSensor()
{
    QsSimCommandHandlers::InstallDefaults(*this);
}

CQsSimSensor::~CQsSimSensor()
{
    Stop();
}

bool CQsSimSensor::Start(const char* pszAddress, unsigned int nPort)
{
    if (m_bRunning.load() || pszAddress == nullptr) return false;
    if (!_Listen(pszAddress, nPort)) return false;
    if (::pipe2(m_arrWakePipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        m_nStartErrno = errno;
        ::close(m_nListenSocket);
        m_nListenSocket = -1;
        return false;
    }
    m_bStopping = false;
    m_bRunning = true;
    m_threadAccept = std::thread([this]() { _AcceptLoop(); });
    return true;
}

bool CQsSimSensor::StartOnLoopback(unsigned int nPort)
{
    // Spread the test programs of one run over the loopback range so that they
    // rarely try the same address; a taken address is skipped.
    const unsigned int nSpan = 250u * 200u;
    const unsigned int nFirst = (static_cast<unsigned int>(::getpid()) * 7919u) % nSpan;
    for (unsigned int i = 0; i < 256; ++i) {
        const unsigned int k = (nFirst + i) % nSpan;
        char szAddress[32];
        std::snprintf(szAddress, sizeof(szAddress), "127.%u.%u.%u", k / 62500u, (k / 250u) % 250u, 2u + k % 250u);
        if (Start(szAddress, nPort)) return true;
    }
    return false;
}

int CQsSimSensor::_BindListener(const char* pszAddress, unsigned int nPort, unsigned int& nBound)
{
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<uint16_t>(nPort));
    // A failure leaves its reason in errno.
    if (pszAddress == nullptr || nPort > 0xFFFF || ::inet_pton(AF_INET, pszAddress, &addr.sin_addr) != 1) {
        errno = EINVAL;
        return -1;
    }

    const int nSocket = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (nSocket < 0) return -1;
    const int nOn = 1;
    ::setsockopt(nSocket, SOL_SOCKET, SO_REUSEADDR, &nOn, sizeof(nOn));
    if (::bind(nSocket, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) != 0 || ::listen(nSocket, 16) != 0) {
        const int nErrno = errno;
        ::close(nSocket);
        errno = nErrno;
        return -1;
    }
    socklen_t nLen = sizeof(addr);
    ::getsockname(nSocket, reinterpret_cast<sockaddr*>(&addr), &nLen);
    nBound = ntohs(addr.sin_port);
    return nSocket;
}

bool CQsSimSensor::_Listen(const char* pszAddress, unsigned int nPort)
{
    unsigned int nBound = 0;
    const int nSocket = _BindListener(pszAddress, nPort, nBound);
    if (nSocket < 0) {
        m_nStartErrno = errno;
        return false;
    }
    m_nPort = nBound;
    {
        std::lock_guard<std::mutex> lock(m_mutexListen);
        m_strAddress = pszAddress;
    }
    m_nListenSocket = nSocket;
    return true;
}

bool CQsSimSensor::MoveListener(const char* pszAddress)
{
    if (!m_bRunning.load()) return false;
    unsigned int nBound = 0;
    const int nSocket = _BindListener(pszAddress, m_nPort, nBound);
    if (nSocket < 0) return false;
    {
        std::lock_guard<std::mutex> lock(m_mutexListen);
        if (m_nPendingListen >= 0) ::close(m_nPendingListen);
        m_nPendingListen = nSocket;
        m_strAddress = pszAddress;
    }
    const char c = 1;
    if (::write(m_arrWakePipe[1], &c, 1) < 0) {
        // the accept loop also polls with a limit, so it takes the new listener anyway
    }
    return true;
}

std::string CQsSimSensor::GetAddress() const
{
    std::lock_guard<std::mutex> lock(m_mutexListen);
    return m_strAddress;
}

void CQsSimSensor::_TakePendingListener()
{
    std::lock_guard<std::mutex> lock(m_mutexListen);
    if (m_nPendingListen < 0) return;
    char byDrain[16];
    while (::read(m_arrWakePipe[0], byDrain, sizeof(byDrain)) > 0) {
    }
    ::close(m_nListenSocket);
    m_nListenSocket = m_nPendingListen;
    m_nPendingListen = -1;
}

void CQsSimSensor::Stop()
{
    if (!m_bRunning.exchange(false)) return;
    {
        std::lock_guard<std::mutex> lock(m_mutexStop);
        m_bStopping = true;
    }
    m_cvStop.notify_all();
    const char c = 1;
    if (::write(m_arrWakePipe[1], &c, 1) < 0) {
        // the accept loop also polls with a limit, so it ends anyway
    }
    if (m_threadAccept.joinable()) m_threadAccept.join();

    std::vector<std::shared_ptr<SQsSimConnection>> vecConns;
    {
        std::lock_guard<std::mutex> lock(m_mutexConns);
        vecConns.swap(m_vecConns);
    }
    for (auto& spConn : vecConns)
        spConn->Shutdown();
    for (auto& spConn : vecConns) {
        if (spConn->thread.joinable()) spConn->thread.join();
    }
    m_cvConns.notify_all();
    // No connection is left to post a reply: what still waits is dropped.
    m_replyLane.Stop();

    ::close(m_nListenSocket);
    m_nListenSocket = -1;
    {
        std::lock_guard<std::mutex> lock(m_mutexListen);
        if (m_nPendingListen >= 0) ::close(m_nPendingListen);
        m_nPendingListen = -1;
    }
    ::close(m_arrWakePipe[0]);
    ::close(m_arrWakePipe[1]);
    m_arrWakePipe[0] = m_arrWakePipe[1] = -1;
}

void CQsSimSensor::_AcceptLoop()
{
    while (!m_bStopping.load()) {
        _TakePendingListener();
        pollfd arrFds[2] = {{m_nListenSocket, POLLIN, 0}, {m_arrWakePipe[0], POLLIN, 0}};
        const int nReady = ::poll(arrFds, 2, 200);
        if (nReady < 0 && errno != EINTR) break;

        // Join the threads of connections the hosts have closed.
        std::vector<std::shared_ptr<SQsSimConnection>> vecDone;
        {
            std::lock_guard<std::mutex> lock(m_mutexConns);
            auto it = std::stable_partition(m_vecConns.begin(), m_vecConns.end(),
                                            [](const std::shared_ptr<SQsSimConnection>& sp) { return !sp->bDone; });
            vecDone.assign(it, m_vecConns.end());
            m_vecConns.erase(it, m_vecConns.end());
        }
        for (auto& spConn : vecDone) {
            if (spConn->thread.joinable()) spConn->thread.join();
        }
        if (!vecDone.empty()) m_cvConns.notify_all();

        if (nReady <= 0 || (arrFds[0].revents & POLLIN) == 0) continue;
        if (m_bFrozen.load()) {
            // Connections wait in the backlog, as they do for a stopped process.
            _SleepUnlessStopped(5);
            continue;
        }
        const int nSocket = ::accept4(m_nListenSocket, nullptr, nullptr, SOCK_CLOEXEC);
        if (nSocket < 0) continue;
        if (m_bDropOnAccept.load()) {
            ::close(nSocket);
            continue;
        }
        const int nOn = 1;
        ::setsockopt(nSocket, IPPROTO_TCP, TCP_NODELAY, &nOn, sizeof(nOn));

        auto spConn = std::make_shared<SQsSimConnection>();
        spConn->nSocket = nSocket;
        {
            std::lock_guard<std::mutex> lock(m_mutexConns);
            spConn->nId = m_nNextConnection++;
            m_vecConns.push_back(spConn);
        }
        spConn->thread = std::thread([this, spConn]() { _ServeLoop(spConn); });
        m_cvConns.notify_all();
    }
}

void CQsSimSensor::_ServeLoop(std::shared_ptr<SQsSimConnection> spConn)
{
    using namespace QsXilinxEyeInnerUtils;
    CQsSimFrameReader reader;
    std::vector<unsigned char> vecBuffer(64 * 1024);
    std::vector<unsigned char> vecFrame;
    while (spConn->bOpen.load()) {
        const ssize_t nGot = ::recv(spConn->nSocket, vecBuffer.data(), vecBuffer.size(), 0);
        if (nGot < 0 && errno == EINTR) continue;
        if (nGot <= 0) break;
        // A frozen sensor reads nothing: what came in waits until it thaws.
        while (m_bFrozen.load() && spConn->bOpen.load() && _SleepUnlessStopped(5)) {
        }
        reader.Append(vecBuffer.data(), static_cast<size_t>(nGot));
        while (spConn->bOpen.load() && reader.NextFrame(vecFrame)) {
            // The reader checked head and length; the tail is ours to check.
            if (std::memcmp(vecFrame.data() + vecFrame.size() - 4, s_szPackageTail, 4) != 0) {
                ++m_nMalformed;
                continue;
            }
            SQsSimRequest request;
            request.nConnection = spConn->nId;
            request.nOperaType = LoadWord(vecFrame.data() + 8);
            request.nCommand = LoadWord(vecFrame.data() + 12);
            request.nSequence = LoadWord(vecFrame.data() + 16);
            request.vecPayload.assign(vecFrame.begin() + s_nPayloadOffset, vecFrame.end() - 4);
            _LogRequest(request);
            // Only requests are answered; a host push or a stray reply is just logged.
            if (request.nOperaType == QS_ETH_OPERA_REQUEST) _HandleRequest(*spConn, request);
        }
    }
    spConn->Shutdown();
    {
        std::lock_guard<std::mutex> lockSend(spConn->mutexSend);
        std::lock_guard<std::mutex> lockFd(spConn->mutexFd);
        ::close(spConn->nSocket);
        spConn->nSocket = -1;
    }
    spConn->bDone = true;
    m_cvConns.notify_all();
}

void CQsSimSensor::_HandleRequest(SQsSimConnection& conn, const SQsSimRequest& request)
{
    const auto tArrived = std::chrono::steady_clock::now();
    SQsSimFault fault;
    const bool bFault = _TakeFault(request, fault);
    if (bFault && fault.eKind == QS_SIM_FAULT_DROP_LINK) {
        conn.Shutdown();
        return;
    }

    PQsSimCommandHandler fnHandler;
    {
        std::lock_guard<std::mutex> lock(m_mutexHandlers);
        auto it = m_mapHandlers.find(request.nCommand);
        if (it != m_mapHandlers.end()) fnHandler = it->second;
    }
    std::vector<unsigned char> vecData;
    int nError = fnHandler ? fnHandler(*this, request, vecData) : s_nErrUnknownCommand;
    if (nError == s_nNoReply) return;

    if (bFault) {
        switch (fault.eKind) {
        case QS_SIM_FAULT_NO_REPLY:
            return;
        case QS_SIM_FAULT_DELAY:
            if (!_SleepUnlessStopped(static_cast<unsigned int>(std::max(0, fault.nParam)))) return;
            break;
        case QS_SIM_FAULT_ERROR_CODE:
            nError = fault.nParam;
            vecData.clear();
            break;
        default:
            break;
        }
    }

    std::vector<unsigned char> vecPayload(4 + vecData.size());
    StoreWord(vecPayload.data(), static_cast<uint32_t>(nError));
    if (!vecData.empty()) std::memcpy(vecPayload.data() + 4, vecData.data(), vecData.size());
    if (bFault && fault.eKind == QS_SIM_FAULT_WRONG_SIZE) {
        if (fault.nParam >= 0) {
            vecPayload.resize(vecPayload.size() + static_cast<size_t>(fault.nParam), 0);
        } else {
            const size_t nCut = std::min(vecPayload.size(), static_cast<size_t>(-static_cast<int64_t>(fault.nParam)));
            vecPayload.resize(vecPayload.size() - nCut);
        }
    }
    std::vector<unsigned char> vecFrame = _BuildFrame(QS_ETH_OPERA_REPLY, request.nCommand, request.nSequence,
                                                      vecPayload.data(), static_cast<uint32_t>(vecPayload.size()));

    if (bFault) {
        switch (fault.eKind) {
        case QS_SIM_FAULT_WRONG_SEQUENCE: {
            std::vector<unsigned char> vecStale =
                _BuildFrame(QS_ETH_OPERA_REPLY, request.nCommand, request.nSequence + 1, vecPayload.data(),
                            static_cast<uint32_t>(vecPayload.size()));
            _SendTo(conn, vecStale.data(), vecStale.size());
            break;
        }
        case QS_SIM_FAULT_MALFORMED:
            if (fault.nParam == 1) {
                StoreWord(vecFrame.data() + 4, 20); // shorter than any frame can be
            } else {
                vecFrame[vecFrame.size() - 1] = 'X';
            }
            break;
        case QS_SIM_FAULT_TRUNCATED: {
            size_t nSend = fault.nParam > 0 ? static_cast<size_t>(fault.nParam) : vecFrame.size() / 2;
            nSend = std::min(nSend, vecFrame.size());
            _SendTo(conn, vecFrame.data(), nSend);
            conn.Shutdown();
            return;
        }
        default:
            break;
        }
    }
    if (m_replyLane.IsActive()) {
        m_replyLane.Post(request.nCommand, tArrived,
                         [this, spConn = conn.shared_from_this(), vecFrame = std::move(vecFrame)]() {
                             _SendTo(*spConn, vecFrame.data(), vecFrame.size());
                         });
        return;
    }
    _SendTo(conn, vecFrame.data(), vecFrame.size());
}

bool CQsSimSensor::_TakeFault(const SQsSimRequest& request, SQsSimFault& fault)
{
    std::lock_guard<std::mutex> lock(m_mutexFaults);
    for (SQsActiveFault& active : m_vecFaults) {
        const SQsSimFault& f = active.fault;
        if (f.nCommand != SQsSimFault::s_nAnyCommand && f.nCommand != request.nCommand) continue;
        if (f.fnMatch && !f.fnMatch(request)) continue;
        ++active.nSeen;
        if (active.nSeen <= f.nSkip) continue;
        if (f.nTimes != 0 && active.nHit >= f.nTimes) continue;
        ++active.nHit;
        fault = f;
        return true;
    }
    return false;
}

void CQsSimSensor::AddFault(const SQsSimFault& fault)
{
    std::lock_guard<std::mutex> lock(m_mutexFaults);
    m_vecFaults.push_back(SQsActiveFault{fault, 0, 0});
}

void CQsSimSensor::ClearFaults()
{
    std::lock_guard<std::mutex> lock(m_mutexFaults);
    m_vecFaults.clear();
}

void CQsSimSensor::_LogRequest(const SQsSimRequest& request)
{
    if (!m_bLogRequests.load()) return;
    {
        std::lock_guard<std::mutex> lock(m_mutexLog);
        if (m_dequeLog.size() >= s_nMaxLog) m_dequeLog.pop_front();
        m_dequeLog.push_back(request);
    }
    m_cvLog.notify_all();
}

bool CQsSimSensor::_SendTo(SQsSimConnection& conn, const unsigned char* pData, size_t nLength)
{
    std::lock_guard<std::mutex> lock(conn.mutexSend);
    if (!conn.bOpen.load() || conn.nSocket < 0) return false;
    size_t nDone = 0;
    while (nDone < nLength) {
        const ssize_t nSent = ::send(conn.nSocket, pData + nDone, nLength - nDone, MSG_NOSIGNAL);
        if (nSent < 0 && errno == EINTR) continue;
        if (nSent <= 0) return false;
        nDone += static_cast<size_t>(nSent);
    }
    return true;
}

int CQsSimSensor::_SendToAll(const unsigned char* pData, size_t nLength)
{
    if (m_bFrozen.load()) return 0; // a frozen sensor pushes nothing
    std::vector<std::shared_ptr<SQsSimConnection>> vecConns;
    {
        std::lock_guard<std::mutex> lock(m_mutexConns);
        vecConns = m_vecConns;
    }
    int nSent = 0;
    for (auto& spConn : vecConns) {
        if (_SendTo(*spConn, pData, nLength)) ++nSent;
    }
    return nSent;
}

bool CQsSimSensor::_SleepUnlessStopped(unsigned int nMs)
{
    std::unique_lock<std::mutex> lock(m_mutexStop);
    return !m_cvStop.wait_for(lock, std::chrono::milliseconds(nMs), [this]() { return m_bStopping.load(); });
}

std::vector<unsigned char> CQsSimSensor::_BuildFrame(uint32_t nOperaType, uint32_t nCommand, uint32_t nSequence,
                                                     const unsigned char* pPayload, uint32_t nLength)
{
    SQsEthernetProtocolData data;
    data.nOperaType = nOperaType;
    data.nCommand = nCommand;
    data.nSequence = nSequence;
    data.pPayload = pPayload;
    data.nPayloadLen = nLength;
    unsigned int nFrame = 0;
    QsXilinxEyeInnerUtils::PackageCommand(data, nullptr, &nFrame);
    std::vector<unsigned char> vecFrame(nFrame);
    QsXilinxEyeInnerUtils::PackageCommand(data, vecFrame.data(), &nFrame);
    return vecFrame;
}

int CQsSimSensor::PushLaserFrame(const unsigned char* pData, uint32_t nLength)
{
    return PushFrame(QS_ETH_OPERA_PUSH, QsXilinxEyeInnerUtils::QS_EYE_CMD_LASER_BLOCK, m_nPushSequence++, pData,
                     nLength);
}

int CQsSimSensor::PushTyped(uint32_t nPushType, const unsigned char* pData, uint32_t nLength)
{
    std::vector<unsigned char> vecPayload(4 + static_cast<size_t>(nLength));
    StoreWord(vecPayload.data(), nPushType);
    if (nLength != 0 && pData != nullptr) std::memcpy(vecPayload.data() + 4, pData, nLength);
    return PushFrame(QS_ETH_OPERA_PUSH, QsXilinxEyeInnerUtils::QS_EYE_CMD_TYPED_PUSH, m_nPushSequence++,
                     vecPayload.data(), static_cast<uint32_t>(vecPayload.size()));
}

int CQsSimSensor::PushFrame(uint32_t nOperaType, uint32_t nCommand, uint32_t nSequence, const unsigned char* pPayload,
                            uint32_t nLength)
{
    const std::vector<unsigned char> vecFrame = _BuildFrame(nOperaType, nCommand, nSequence, pPayload, nLength);
    return _SendToAll(vecFrame.data(), vecFrame.size());
}

int CQsSimSensor::PushRawBytes(const unsigned char* pData, uint32_t nLength)
{
    // Written from the caller's bytes: a stream source hands over large batches
    // many times a second, and a copy of each would cost the sender more than the writes.
    return _SendToAll(pData, nLength);
}

void CQsSimSensor::SetCommandHandler(uint32_t nCommand, PQsSimCommandHandler fnHandler)
{
    std::lock_guard<std::mutex> lock(m_mutexHandlers);
    m_mapHandlers[nCommand] = std::move(fnHandler);
}

void CQsSimSensor::RemoveCommandHandler(uint32_t nCommand)
{
    std::lock_guard<std::mutex> lock(m_mutexHandlers);
    m_mapHandlers.erase(nCommand);
}

void CQsSimSensor::SetRegisterHook(uint32_t nAddress, PQsSimRegisterHook fnHook)
{
    std::lock_guard<std::mutex> lock(m_mutexHandlers);
    m_mapRegisterHooks[nAddress] = std::move(fnHook);
}

void CQsSimSensor::RemoveRegisterHook(uint32_t nAddress)
{
    std::lock_guard<std::mutex> lock(m_mutexHandlers);
    m_mapRegisterHooks.erase(nAddress);
}

PQsSimCommandHandler CQsSimSensor::GetCommandHandler(uint32_t nCommand) const
{
    std::lock_guard<std::mutex> lock(m_mutexHandlers);
    auto it = m_mapHandlers.find(nCommand);
    return it == m_mapHandlers.end() ? PQsSimCommandHandler() : it->second;
}

PQsSimRegisterHook CQsSimSensor::GetRegisterHook(uint32_t nAddress) const
{
    std::lock_guard<std::mutex> lock(m_mutexHandlers);
    auto it = m_mapRegisterHooks.find(nAddress);
    return it == m_mapRegisterHooks.end() ? PQsSimRegisterHook() : it->second;
}

size_t CQsSimSensor::GetConnectionCount() const
{
    std::lock_guard<std::mutex> lock(m_mutexConns);
    return static_cast<size_t>(
        std::count_if(m_vecConns.begin(), m_vecConns.end(),
                      [](const std::shared_ptr<SQsSimConnection>& sp) { return sp->bOpen.load(); }));
}

bool CQsSimSensor::WaitForConnections(size_t nCount, unsigned int nMs) const
{
    std::unique_lock<std::mutex> lock(m_mutexConns);
    return m_cvConns.wait_for(lock, std::chrono::milliseconds(nMs), [&]() {
        return static_cast<size_t>(
                   std::count_if(m_vecConns.begin(), m_vecConns.end(), [](const std::shared_ptr<SQsSimConnection>& sp) {
                       return sp->bOpen.load();
                   })) >= nCount;
    });
}

void CQsSimSensor::DropConnections()
{
    std::vector<std::shared_ptr<SQsSimConnection>> vecConns;
    {
        std::lock_guard<std::mutex> lock(m_mutexConns);
        vecConns = m_vecConns;
    }
    for (auto& spConn : vecConns)
        spConn->Shutdown();
    m_cvConns.notify_all();
}

std::vector<SQsSimRequest> CQsSimSensor::GetRequests() const
{
    std::lock_guard<std::mutex> lock(m_mutexLog);
    return std::vector<SQsSimRequest>(m_dequeLog.begin(), m_dequeLog.end());
}

std::vector<SQsSimRequest> CQsSimSensor::GetRequests(uint32_t nCommand) const
{
    std::lock_guard<std::mutex> lock(m_mutexLog);
    std::vector<SQsSimRequest> vec;
    for (const SQsSimRequest& r : m_dequeLog) {
        if (r.nCommand == nCommand) vec.push_back(r);
    }
    return vec;
}

size_t CQsSimSensor::GetRequestCount() const
{
    std::lock_guard<std::mutex> lock(m_mutexLog);
    return m_dequeLog.size();
}

bool CQsSimSensor::WaitForRequests(size_t nCount, unsigned int nMs) const
{
    std::unique_lock<std::mutex> lock(m_mutexLog);
    return m_cvLog.wait_for(lock, std::chrono::milliseconds(nMs), [&]() { return m_dequeLog.size() >= nCount; });
}

void CQsSimSensor::ClearRequests()
{
    std::lock_guard<std::mutex> lock(m_mutexLog);
    m_dequeLog.clear();
}

bool CQsSimSensor::DecodeChunk(const SQsSimRequest& request, uint32_t nPrefixLength, bool bWrite, SQsSimChunk& chunk)
{
    const std::vector<unsigned char>& vec = request.vecPayload;
    if (vec.size() < static_cast<size_t>(nPrefixLength) + 8) return false;
    const unsigned char* pBody = vec.data() + nPrefixLength;
    const uint32_t nBody = static_cast<uint32_t>(vec.size() - nPrefixLength);
    chunk = SQsSimChunk();
    chunk.nBodyLength = nBody;
    chunk.nArea = LoadWord(pBody);
    chunk.nPhase = LoadWord(pBody + 4);
    switch (chunk.nPhase) {
    case 1:
        if (nBody < 12) return false;
        chunk.nTotal = LoadWord(pBody + 8);
        if (bWrite && nBody >= 20) {
            chunk.bHasExtra = true;
            std::memcpy(&chunk.nExtra, pBody + 12, sizeof(chunk.nExtra));
        }
        return true;
    case 2:
        if (nBody < 16) return false;
        chunk.nOffset = LoadWord(pBody + 8);
        chunk.nLength = LoadWord(pBody + 12);
        if (bWrite) {
            chunk.pData = pBody + 16;
            chunk.nDataLength = nBody - 16;
        }
        return true;
    default:
        return true;
    }
}
