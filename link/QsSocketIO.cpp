#include "link/QsSocketIO.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>

#include <algorithm>
#include <cerrno>
#include <chrono>

#include "QsLogUtils.h"
#include "core/QsTimeouts.h"

namespace QsSocketIO {

int PollOne(int nFd, short nEvents, unsigned int nMs)
{
    const auto tpEnd = std::chrono::steady_clock::now() + std::chrono::milliseconds(nMs);
    for (;;) {
        pollfd pfd{nFd, nEvents, 0};
        const auto nLeft = std::chrono::duration_cast<std::chrono::milliseconds>(tpEnd - std::chrono::steady_clock::now());
        const int nRet = poll(&pfd, 1, static_cast<int>(std::max<long long>(0, nLeft.count())));
        if (nRet >= 0 || errno != EINTR) return nRet;
    }
}

ssize_t RecvSome(int nFd, void* pBuffer, size_t nSize, int nFlags)
{
    for (;;) {
        const ssize_t nRet = recv(nFd, pBuffer, nSize, nFlags | MSG_DONTWAIT);
        if (nRet >= 0) return nRet;
        if (errno == EINTR) continue;
        if (errno == EAGAIN || errno == EWOULDBLOCK) return -2;
        return -1;
    }
}

ssize_t RecvWaitV(int nFd, iovec* pVec, size_t nCount)
{
    msghdr msg{};
    msg.msg_iov = pVec;
    msg.msg_iovlen = nCount;
    for (;;) {
        const ssize_t nRet = recvmsg(nFd, &msg, 0);
        if (nRet >= 0) return nRet;
        if (errno == EINTR) continue;
        if (errno == EAGAIN || errno == EWOULDBLOCK) return -2;
        return -1;
    }
}

bool SetRecvTimeout(int nFd, unsigned int nMs)
{
    nMs = std::max(nMs, 1u); // a zero time-out would mean no time-out at all
    timeval tv{};
    tv.tv_sec = static_cast<time_t>(nMs / 1000);
    tv.tv_usec = static_cast<suseconds_t>((nMs % 1000) * 1000);
    return setsockopt(nFd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof(tv)) == 0;
}

bool SetRecvLowMark(int nFd, unsigned int nBytes)
{
    const int nValue = static_cast<int>(std::min<unsigned int>(std::max(nBytes, 1u), 0x7FFFFFFF));
    return setsockopt(nFd, SOL_SOCKET, SO_RCVLOWAT, &nValue, sizeof(nValue)) == 0;
}

bool SendAll(int nFd, const unsigned char* pData, unsigned int nLength)
{
    while (nLength > 0) {
        const int nReady = PollOne(nFd, POLLOUT, QsGetTimeouts().nSelectWaitMs);
        if (nReady < 0) {
            QsLogUtils::PrintLog(QS_LOG_DETAIL, "Broken Send %d", errno);
            return false;
        }
        if (nReady == 0) {
            QsLogUtils::PrintLog(QS_LOG_DETAIL, "Broken Send TimeOut");
            return false;
        }
        // MSG_NOSIGNAL: a peer that went away must not end the process through SIGPIPE.
        // MSG_DONTWAIT: a send takes what fits and never blocks past the wait above, on a
        // blocking socket too (the TCP client's reads block).
        const ssize_t nSent = send(nFd, pData, nLength, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (nSent < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK)) continue;
        if (nSent <= 0) {
            QsLogUtils::PrintLog(QS_LOG_ERROR, "Broken send return %d", static_cast<int>(nSent));
            return false;
        }
        pData += nSent;
        nLength -= static_cast<unsigned int>(nSent);
    }
    return true;
}

} // namespace QsSocketIO
