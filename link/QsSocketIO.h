// Socket reads, writes and readiness waits shared by the TCP client and server.
#pragma once

#include "core/QsInternal.h"

#include <sys/types.h>
#include <sys/uio.h>

namespace QsSocketIO {

/** poll() on one descriptor for at most nMs, restarted after signals; poll's result. */
int PollOne(int nFd, short nEvents, unsigned int nMs);

/** recv() that never blocks and is restarted after signals; -2 means "nothing there after all". */
ssize_t RecvSome(int nFd, void* pBuffer, size_t nSize, int nFlags = 0);

/**
 * Blocking recvmsg() into the nCount buffers of pVec, filled one after the other,
 * restarted after a signal that came before any byte. It returns once the socket's
 * receive low mark (SetRecvLowMark) or the whole request, whichever is smaller, is
 * in; with what came before the receive time-out (SetRecvTimeout) ran out; 0 when
 * the peer closed or the socket was shut down; -2 when the time-out ran out with
 * nothing there; -1 on a failure.
 */
ssize_t RecvWaitV(int nFd, iovec* pVec, size_t nCount);

/** The longest wait of one blocking read (SO_RCVTIMEO), at least 1 ms; false when refused. */
bool SetRecvTimeout(int nFd, unsigned int nMs);

/** The bytes a blocking read waits for, at least 1 (SO_RCVLOWAT); false when refused. */
bool SetRecvLowMark(int nFd, unsigned int nBytes);

/**
 * Sends all nLength bytes, waiting for room at most the select wait each time.
 * Never raises SIGPIPE. False (logged) when the peer is gone or stays full.
 */
bool SendAll(int nFd, const unsigned char* pData, unsigned int nLength);

} // namespace QsSocketIO
