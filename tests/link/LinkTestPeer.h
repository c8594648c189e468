// Test helpers for the link: a raw loopback peer and a receiver that records what a client delivers.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstring>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "core/QsTimeouts.h"
#include "link/QsTCPClient.h"
#include "LinkTestFrames.h"

namespace QsLinkTest {

/** Upper bound for waiting on something that should happen (returns as soon as it does). */
inline unsigned int EventWaitMs()
{
    // Taken from the configured timeouts at each call, so tests follow a change of those values.
    return QsGetTimeouts().nWorkerStopMs;
}

/** How long to watch for something that must not happen. */
inline unsigned int QuietWaitMs()
{
    // Unlike the limit above, this time is spent in full whenever a test passes, so it is kept to
    // a small multiple of the select wait.
    return 5 * QsGetTimeouts().nSelectWaitMs;
}

/** A listening TCP socket on a loopback address with one accepted connection. */
class CQsLoopbackPeer
{
public:
    // On failure the object stays usable but invalid, with no socket and port 0, so tests check
    // IsValid before they use the port.
    explicit CQsLoopbackPeer(const char* pszIP = "127.0.0.1")
    {
        m_nListen = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        // The zeroed address leaves the port at 0, which lets the system choose a free one, so
        // tests running side by side do not collide. getsockname below reads back the choice.
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        inet_pton(AF_INET, pszIP, &addr.sin_addr);
        const int nOne = 1;
        setsockopt(m_nListen, SOL_SOCKET, SO_REUSEADDR, &nOne, sizeof(nOne));
        // Once listen succeeds, the system completes connections into the backlog by itself, so a
        // client can connect before the test calls Accept.
        if (bind(m_nListen, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) != 0 || listen(m_nListen, 4) != 0) {
            close(m_nListen);
            m_nListen = -1;
            return;
        }
        socklen_t nLen = sizeof(addr);
        getsockname(m_nListen, reinterpret_cast<sockaddr*>(&addr), &nLen);
        m_nPort = ntohs(addr.sin_port);
    }
    ~CQsLoopbackPeer()
    {
        Close();
        if (m_nListen >= 0) close(m_nListen);
    }
    // The object owns its descriptors; a copy would close them a second time.
    CQsLoopbackPeer(const CQsLoopbackPeer&) = delete;
    CQsLoopbackPeer& operator=(const CQsLoopbackPeer&) = delete;

    bool IsValid() const { return m_nListen >= 0; }
    unsigned int Port() const { return m_nPort; }

    bool Accept()
    {
        pollfd pfd{m_nListen, POLLIN, 0};
        // The poll puts a limit on the wait, so a client that never connects gives false and not a
        // hung test.
        if (poll(&pfd, 1, static_cast<int>(EventWaitMs())) <= 0) return false;
        m_nConn = accept4(m_nListen, nullptr, nullptr, SOCK_CLOEXEC);
        if (m_nConn < 0) return false;
        const int nOne = 1;
        // Sends small pieces at once, without holding them back to merge them, so a test can
        // deliver a frame in fragments.
        setsockopt(m_nConn, IPPROTO_TCP, TCP_NODELAY, &nOne, sizeof(nOne));
        return true;
    }

    /** Another connection waiting in the backlog within nMs. */
    bool HasPendingConnection(unsigned int nMs)
    {
        pollfd pfd{m_nListen, POLLIN, 0};
        // Only looks: the connection stays in the backlog and a later Accept still gets it.
        return poll(&pfd, 1, static_cast<int>(nMs)) > 0;
    }

    bool Send(const Bytes& data) { return Send(data.data(), data.size()); }
    bool Send(const unsigned char* p, size_t n)
    {
        while (n > 0) {
            // MSG_NOSIGNAL turns a write to a closed connection into an error return; without it
            // SIGPIPE would end the test process. send may also take only part of the data, hence
            // the loop.
            const ssize_t nSent = send(m_nConn, p, n, MSG_NOSIGNAL);
            if (nSent <= 0) return false;
            p += nSent;
            n -= static_cast<size_t>(nSent);
        }
        return true;
    }

    /** Exactly n bytes, or what came before the wait ran out. */
    Bytes Recv(size_t n)
    {
        Bytes out;
        const auto tpEnd = std::chrono::steady_clock::now() + std::chrono::milliseconds(EventWaitMs());
        while (out.size() < n && std::chrono::steady_clock::now() < tpEnd) {
            pollfd pfd{m_nConn, POLLIN, 0};
            // Waits in slices of 20 ms so that the overall deadline is checked again even when
            // nothing arrives.
            if (poll(&pfd, 1, 20) <= 0) continue;
            unsigned char by[4096];
            // Never takes more than is still missing, so bytes after the n asked for stay in the
            // socket for the next call. With n = 5000 the reads are capped at 4096 and then at
            // what remains.
            const ssize_t nGot = recv(m_nConn, by, std::min(sizeof(by), n - out.size()), 0);
            // 0 is a close by the client and a negative value an error; either way the bytes
            // received so far are returned, so callers must check the size.
            if (nGot <= 0) break;
            out.insert(out.end(), by, by + nGot);
        }
        return out;
    }

    /** Closes the connection; with bReset the peer sends a reset instead of a normal close. */
    void Close(bool bReset = false)
    {
        // Makes a second call harmless, which the destructor relies on after a test has closed the
        // connection itself.
        if (m_nConn < 0) return;
        if (bReset) {
            // Lingering switched on with a time of 0 makes close drop unsent data and send a
            // reset.
            linger lin{1, 0};
            setsockopt(m_nConn, SOL_SOCKET, SO_LINGER, &lin, sizeof(lin));
        }
        close(m_nConn);
        m_nConn = -1;
    }

private:
    int m_nListen = -1;
    int m_nConn = -1;
    unsigned int m_nPort = 0;
};

/** Records the frames and link reports a client delivers. */
class CQsFrameCollector : public IQsTCPClientNotify
{
public:
    void OnReceiveData(IQsMemBlock* pBlock) override
    {
        IQsMemBlock::SQsLockMemory lock;
        Bytes frame;
        // If the lock fails an empty frame is still recorded, so WaitFrames counts the delivery
        // and the test sees the missing content.
        if (pBlock->LockMemory(lock)) {
            frame.assign(lock.pData, lock.pData + lock.nSize);
            pBlock->UnLockMemory();
        }
        {
            std::lock_guard<std::mutex> guard(m_mutex);
            m_vecFrames.push_back(frame);
            // Taken while the client is still inside the call, so it shows which references are
            // held during delivery.
            m_nBlockRefs = pBlock->GetRefCount();
        }
        m_cv.notify_all();
    }
    void OnSocketBroken(EQsNotifySocketFailed eReason) override
    {
        {
            std::lock_guard<std::mutex> guard(m_mutex);
            ++m_nBroken;
            m_nLastReason = eReason;
        }
        // Called without the mutex, which is not recursive, so the callback may use BrokenCount or
        // LastReason; both already include this report.
        if (m_fnOnBroken) m_fnOnBroken();
        m_cv.notify_all();
    }

    bool WaitFrames(size_t n, unsigned int nMs = EventWaitMs())
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        // The condition is tested before sleeping, so frames that came earlier count too. It is
        // met by n or more, so a test for an exact number must also check Frames.
        return m_cv.wait_for(lock, std::chrono::milliseconds(nMs), [&] { return m_vecFrames.size() >= n; });
    }
    bool WaitBroken(unsigned int nMs = EventWaitMs())
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        return m_cv.wait_for(lock, std::chrono::milliseconds(nMs), [&] { return m_nBroken > 0; });
    }
    // Returns a copy, so the caller can go through it while further frames arrive.
    std::vector<Bytes> Frames()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_vecFrames;
    }
    int BrokenCount()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_nBroken;
    }
    int LastReason()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_nLastReason;
    }
    unsigned int BlockRefsDuringCall()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_nBlockRefs;
    }

    // Read without the mutex, so it has to be set before the client can report.
    std::function<void()> m_fnOnBroken; ///< runs inside OnSocketBroken

private:
    std::mutex m_mutex;
    std::condition_variable m_cv;
    std::vector<Bytes> m_vecFrames;
    int m_nBroken = 0;
    int m_nLastReason = 0;
    unsigned int m_nBlockRefs = 0;
};

} // namespace QsLinkTest
