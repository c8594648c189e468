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

/** The same as RecvSome into the nCount buffers of pVec, filled one after the other. */
ssize_t RecvSomeV(int nFd, iovec* pVec, size_t nCount);

/**
 * Sends all nLength bytes, waiting for room at most the select wait each time.
 * Never raises SIGPIPE. False (logged) when the peer is gone or stays full.
 */
bool SendAll(int nFd, const unsigned char* pData, unsigned int nLength);

} // namespace QsSocketIO
