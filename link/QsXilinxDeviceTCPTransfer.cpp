/*
 * Runs the TCP command channel to a sensor: requests go out as sequence-numbered frames and
 * incoming frames are sorted into replies and pushes. SendData handles one command at a time,
 * blocking or with a signal; SendNoWait lets several requests overlap through m_pending; PushData
 * sends without expecting an answer. OnReceiveData offers a reply to m_pending first, then to the
 * waited-for command, and hands pushes to the registered callback. m_mutexCmd orders commands,
 * m_mutexClient guards the socket client, and m_mutexReply guards the expected reply, with
 * m_eState and m_pAlarm carrying the wake-up. A lost link ends in OnSocketBroken, which fails
 * outstanding requests.
 */
#include "link/QsXilinxDeviceTCPTransfer.h"

#include <chrono>
#include <cstdio>
#include <cstring>
#include <thread>

#include "core/QsTimeouts.h"
#include "link/frame/QsXilinxRandomMemPool.h"
#include "link/frame/QsXilinxTessilMemBlock.h"

namespace {

// Results produced by the channel itself. SendData returns the error word of a device's reply
// through the same int, so a caller sees both kinds in one value.
constexpr int s_nErrNoConnection = -69999;
constexpr int s_nErrNoClient = -69998;
constexpr int s_nErrOffline = -79996;
constexpr int s_nErrTimeout = -79997;
constexpr int s_nErrNoFrame = -79967;
constexpr int s_nErrNoMemory = -79950;
constexpr int s_nErrReplySize = -79929;
constexpr int s_nErrBusy = -79971;

} // namespace

bool CQsXilinxDeviceTCPTransfer::CreateInstance(IQsRandomMemBlockPool* pPool, const char* pszIP, unsigned int nPort,
                                                CQsXilinxDeviceTCPTransfer** ppTransfer)
{
    if (ppTransfer == nullptr) return false;
    *ppTransfer = nullptr;
    if (pPool == nullptr || pszIP == nullptr) return false;
    auto* pTransfer = new (std::nothrow) CQsXilinxDeviceTCPTransfer();
    if (pTransfer == nullptr) return false;
    // _Init can stop halfway, so the destructor must cope with members that were never set.
    if (pTransfer->_Init(pPool, pszIP, nPort) != 0) {
        pTransfer->Release();
        return false;
    }
    *ppTransfer = pTransfer;
    return true;
}

CQsXilinxDeviceTCPTransfer::~CQsXilinxDeviceTCPTransfer()
{
    // The client is closed before the alarm, signal and reply block are released, because its
    // callbacks use them.
    if (m_pClient != nullptr) m_pClient->DisConnect();
    QsSafeRelease(&m_pClient);
    QsSafeRelease(&m_pPool);
    QsSafeRelease(&m_pAlarm);
    QsSafeRelease(&m_pSignal);
    QsSafeRelease(&m_pReplyBlock);
}

// Both callers run this before Connect, so the client knows the command framing before the first
// byte arrives.
bool CQsXilinxDeviceTCPTransfer::_CreateClient(IQsRandomMemBlockPool* pPool, IQsTCPClient** ppClient)
{
    if (!QsCreateTCPClient(pPool, ppClient) || *ppClient == nullptr) {
        QsLogUtils::PrintLog(QS_LOG_ERROR, "Create TCP Client Failed");
        return false;
    }
    SQsProtocolInfo info;
    QsXilinxEyeInnerUtils::GetCommandProtocol(info);
    (*ppClient)->SetRecvProtocol(info);
    return true;
}

int CQsXilinxDeviceTCPTransfer::_Init(IQsRandomMemBlockPool* pPool, const char* pszIP, unsigned int nPort)
{
    // Needed before Connect: from then on OnSocketBroken can be called, and it stops the alarm
    // without a null test.
    if (!QsCreateAlarmClock(&m_pAlarm)) return s_nErrNoMemory;

    // Incoming frames are carved from large slabs of the application's pool.
    IQsRandomMemBlockPool* pSlabPool = nullptr;
    if (!CQsXilinxRandomMemPool::CreateInstance(pPool, &pSlabPool)) {
        QsLogUtils::PrintLog(QS_LOG_ERROR, "Create TCP Client Failed");
        return s_nErrNoClient;
    }
    const bool bClient = _CreateClient(pSlabPool, &m_pClient);
    // Only this function's own reference is dropped, whether or not the client was created.
    QsSafeRelease(&pSlabPool);
    if (!bClient) return s_nErrNoClient;

    // Address and port are kept because ReConnect builds its new link from these members.
    std::snprintf(m_szIP, sizeof(m_szIP), "%s", pszIP);
    m_nPort = nPort;
    const unsigned int nTries = QsGetTimeouts().nConnectTries.load();
    bool bConnected = false;
    // Each failed attempt is followed by the pause, the last one included: 3 tries with 100 ms
    // between them take at least 300 ms to fail. With 0 tries no connection is attempted and
    // s_nErrNoConnection results.
    for (unsigned int i = 0; i < nTries; ++i) {
        if (m_pClient->Connect(pszIP, nPort, this)) {
            bConnected = true;
            break;
        }
        QsLogUtils::PrintLog(QS_LOG_ERROR, "TCP Connect[%d] %s:%d Failed", static_cast<int>(i), pszIP,
                             static_cast<int>(nPort));
        std::this_thread::sleep_for(std::chrono::milliseconds(QsGetTimeouts().nConnectRetryMs.load()));
    }
    if (!bConnected) return s_nErrNoConnection;

    // The pool must be in place before the channel goes online, since _BuildFrame uses it
    // unchecked.
    m_pPool = pPool;
    m_pPool->AddRef();
    _GoOnline();
    return 0;
}

// No reference is taken, so the callback has to outlive its registration. After a change, a call
// that had already loaded the former pointer still completes on it.
void CQsXilinxDeviceTCPTransfer::Register(IQsXilinxDeviceTCPTransferCallBack* pCallBack)
{
    m_pCallBack = pCallBack;
}

// Reports the last known state without probing the link: a break shows only after the client or a
// failed send has led to OnSocketBroken.
bool CQsXilinxDeviceTCPTransfer::IsConnect()
{
    return !m_bOffline.load();
}

const char* CQsXilinxDeviceTCPTransfer::GetLocalAddr()
{
    // Keeps ReConnect from replacing the client during the call. After a failed reconnect there is
    // no client and the result is null.
    std::lock_guard<std::mutex> lock(m_mutexClient);
    return m_pClient != nullptr ? m_pClient->GetLocalAddr() : nullptr;
}

bool CQsXilinxDeviceTCPTransfer::CanUseCircleBuffer(unsigned char* pData, unsigned int nSize)
{
    (void)pData;
    (void)nSize;
    return true;
}

// Called with m_mutexCmd held. A blocking SendData has finished by then, but one that returned a
// signal leaves the state at waiting; this polls every millisecond until that command is answered,
// runs out of time or the limit passes.
int CQsXilinxDeviceTCPTransfer::_WaitPreCommand(unsigned int nLimitMs)
{
    const auto tpStart = std::chrono::steady_clock::now();
    for (;;) {
        const int eState = m_eState.load();
        if (eState == QS_CMD_IDLE || eState == QS_CMD_ANSWERED) return 0;
        const auto nElapsedMs =
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - tpStart).count();
        // Tested after the state, so even a limit of 0 lets a command through on a free channel.
        // The limit itself still counts as in time: with 100, the wait fails from 101 ms on.
        if (nElapsedMs > static_cast<long long>(nLimitMs)) {
            QsLogUtils::PrintLog(QS_LOG_ERROR, "Device: %p Wait Pre Command Lock TimeOut",
                                 static_cast<void*>(m_pCallBack.load()));
            return s_nErrTimeout;
        }
        const int nAlarm = m_pAlarm->Poll();
        // A command sent with a signal has no waiter to clean up after it. When its alarm has
        // ended, the next command withdraws the expectation, so a late reply no longer matches,
        // and takes over the channel.
        if (nAlarm == QS_ALARM_STOPPED || nAlarm == QS_ALARM_EXPIRED) {
            m_pAlarm->Stop();
            std::lock_guard<std::mutex> lock(m_mutexReply);
            m_bExpecting = false;
            m_eState = QS_CMD_IDLE;
            return 0;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

// On success the caller owns one reference to the block; on failure *ppBlock is null. bLog only
// decides whether failures are logged.
int CQsXilinxDeviceTCPTransfer::_BuildFrame(uint32_t nOperaType, unsigned int nCommand, const unsigned char* pPayload,
                                            unsigned int nLength, IQsMemBlock** ppBlock, uint32_t* pnSequence,
                                            bool bLog)
{
    void* pDevice = static_cast<void*>(m_pCallBack.load());
    *ppBlock = nullptr;
    // A null payload is accepted when the length is 0. The upper bound keeps payload plus frame
    // overhead within 32 bits; otherwise the size would wrap and the block would be too small.
    if ((pPayload == nullptr && nLength != 0) || nLength > 0xFFFFFFFFu - QsXilinxEyeInnerUtils::s_nFrameOverhead) {
        if (bLog) QsLogUtils::PrintLog(QS_LOG_ERROR, "Device: %p Not Found Command", pDevice);
        return s_nErrNoFrame;
    }
    SQsEthernetProtocolData data;
    data.nOperaType = nOperaType;
    data.nCommand = nCommand;
    // One counter numbers requests and pushes alike. A number used up by a frame that then fails
    // leaves a gap, which is harmless because replies are compared for equality.
    data.nSequence = m_nNextSequence.fetch_add(1);
    data.pPayload = pPayload;
    data.nPayloadLen = nLength;
    unsigned int nFrame = 0;
    // Without a buffer this pass only delivers the frame size.
    QsXilinxEyeInnerUtils::PackageCommand(data, nullptr, &nFrame);

    IQsMemBlock* pBlock = nullptr;
    IQsMemBlock::SQsLockMemory lock;
    bool bLocked = false;
    // The locked size must equal the frame size exactly, because _Send transmits the whole locked
    // range. bLocked is assigned inside the condition so that the failure branch knows whether to
    // unlock.
    if (!m_pPool->QueryBlock(nFrame, &pBlock) || pBlock == nullptr || !(bLocked = pBlock->LockMemory(lock)) ||
        lock.nSize != nFrame || lock.pData == nullptr) {
        if (bLocked) pBlock->UnLockMemory();
        QsSafeRelease(&pBlock);
        if (bLog) QsLogUtils::PrintLog(QS_LOG_ERROR, "Device: %p Request Memory Failed", pDevice);
        return s_nErrNoMemory;
    }
    const bool bPackaged = QsXilinxEyeInnerUtils::PackageCommand(data, lock.pData, &nFrame);
    pBlock->UnLockMemory();
    if (!bPackaged) {
        QsSafeRelease(&pBlock);
        if (bLog) QsLogUtils::PrintLog(QS_LOG_ERROR, "Device: %p Not Found Command", pDevice);
        return s_nErrNoFrame;
    }
    if (pnSequence != nullptr) *pnSequence = data.nSequence;
    *ppBlock = pBlock;
    return 0;
}

// The flag is cleared before the link is tested: an earlier break is found by the test, a later
// one is reported normally. ReConnect calls this with m_mutexClient held, so OnSocketBroken must
// not take that non-recursive mutex.
void CQsXilinxDeviceTCPTransfer::_GoOnline()
{
    m_bOffline = false;
    // A link that broke between the connection and this point was reported
    // while the channel still counted as offline: report it now.
    if (m_pClient != nullptr && m_pClient->IsBroken()) OnSocketBroken(QS_NOTIFY_SOCKET_BROKEN);
}

bool CQsXilinxDeviceTCPTransfer::_Send(IQsMemBlock* pBlock)
{
    IQsMemBlock::SQsLockMemory lock;
    if (!pBlock->LockMemory(lock)) return false;
    bool bSent = false;
    bool bBroken = false;
    {
        std::lock_guard<std::mutex> lockClient(m_mutexClient);
        if (m_pClient != nullptr) {
            bSent = m_pClient->SendData(lock.pData, lock.nSize);
            // The client reports a broken link once; a send on a link it already
            // reported must still leave the channel offline.
            bBroken = !bSent && m_pClient->IsBroken();
        }
    }
    pBlock->UnLockMemory();
    // Called after m_mutexClient is released, since the status callback may come back through
    // GetLocalAddr or ReConnect, which lock it.
    if (bBroken) OnSocketBroken(QS_NOTIFY_SOCKET_BROKEN);
    return bSent;
}

// Without ppSignal the call blocks until reply, loss or timeout; with it, the call returns once
// the frame is sent. With ppReply the reply body goes to the caller, otherwise to the callback.
// nTimeoutMs applies twice, to the previous command and then to this reply, so 500 can mean about
// a second.
int CQsXilinxDeviceTCPTransfer::SendData(unsigned int nCommand, const unsigned char* pPayload, unsigned int nLength,
                                         IQsMemBlock** ppReply, unsigned int nTimeoutMs, IQsSignal** ppSignal)
{
    if (ppReply != nullptr) *ppReply = nullptr;
    if (ppSignal != nullptr) *ppSignal = nullptr;
    void* pDevice = static_cast<void*>(m_pCallBack.load());

    std::lock_guard<std::mutex> lockCmd(m_mutexCmd);
    int nRet = _WaitPreCommand(nTimeoutMs);
    if (nRet != 0) return nRet;
    // Checked after the wait, because the link may have broken during it.
    if (m_bOffline.load()) {
        QsLogUtils::PrintLog(QS_LOG_ERROR, "Device: %p Offline", pDevice);
        return s_nErrOffline;
    }

    IQsMemBlock* pFrame = nullptr;
    uint32_t nSequence = 0;
    nRet = _BuildFrame(QS_ETH_OPERA_REQUEST, nCommand, pPayload, nLength, &pFrame, &nSequence, true);
    if (nRet != 0) return nRet;

    IQsSignal* pSignal = nullptr;
    // Failure to create the signal does not stop the command: it is still sent, and the caller can
    // get 0 with *ppSignal null.
    if (ppSignal != nullptr && !QsKernel::QsCreateSignal(&pSignal)) pSignal = nullptr;
    {
        // The whole expectation is set up before the frame is sent, because the receive worker may
        // see the reply before _Send returns. Signal and reply block of the previous command are
        // dropped here.
        std::lock_guard<std::mutex> lock(m_mutexReply);
        QsSafeRelease(&m_pSignal);
        m_pSignal = pSignal;
        m_expectReply = SQsEthernetProtocolData();
        m_expectReply.nOperaType = QS_ETH_OPERA_REPLY;
        m_expectReply.nCommand = nCommand;
        m_expectReply.nSequence = nSequence;
        m_bExpecting = true;
        m_nDeviceError = 0;
        QsSafeRelease(&m_pReplyBlock);
        m_bWantReply = (ppReply != nullptr);
        m_eState = QS_CMD_WAITING;
        m_pAlarm->Arm(nTimeoutMs);
    }
    if (ppSignal != nullptr && pSignal != nullptr) {
        // A second reference: the first stays in m_pSignal until the next command, this one
        // belongs to the caller.
        pSignal->AddRef();
        *ppSignal = pSignal;
    }

    if (!_Send(pFrame)) {
        // *ppSignal is already set at this point, so the caller receives a cancelled signal along
        // with the error and still has to release it.
        if (pSignal != nullptr) pSignal->CancelSignal();
        {
            std::lock_guard<std::mutex> lock(m_mutexReply);
            m_bExpecting = false;
        }
        m_eState = QS_CMD_IDLE;
        QsLogUtils::PrintLog(QS_LOG_ERROR, "Device: %p Send Data Failed", pDevice);
        QsSafeRelease(&pFrame);
        return s_nErrOffline;
    }
    if (ppSignal != nullptr) {
        // The reply will set the signal; the state stays "waiting" until then.
        QsSafeRelease(&pFrame);
        return 0;
    }

    // True means the alarm was stopped, by a matched reply or by a lost link. Both store
    // m_nDeviceError before stopping it, so the value read below belongs to this command.
    const bool bStopped = m_pAlarm->Wait();
    {
        std::lock_guard<std::mutex> lock(m_mutexReply);
        if (bStopped) {
            nRet = m_nDeviceError;
            if (ppReply != nullptr) {
                *ppReply = m_pReplyBlock;
                // Ownership of the block moves to the caller. This happens for a nonzero device
                // error too, so the reply must be released whatever the result.
                m_pReplyBlock = nullptr;
            }
        } else {
            QsLogUtils::PrintLog(QS_LOG_ERROR, "Device %p: Wait Command TimeOut", pDevice);
            nRet = s_nErrTimeout;
        }
        // After a timeout this makes a late reply fail the match instead of being taken for a
        // current one.
        m_bExpecting = false;
    }
    if (nRet != 0) {
        QsLogUtils::PrintLog(QS_LOG_ERROR, "Device %p: Command %d ErrorCode %d", pDevice, static_cast<int>(nCommand),
                             nRet);
    }
    m_pAlarm->Stop();
    m_eState = QS_CMD_IDLE;
    QsSafeRelease(&pFrame);
    return nRet;
}

// Takes neither m_mutexCmd nor m_eState, so it can overlap a blocking SendData. A result of 0 only
// means the frame was sent; the outcome is settled through m_pending, where nTag accompanies the
// request.
int CQsXilinxDeviceTCPTransfer::SendNoWait(unsigned int nCommand, const unsigned char* pPayload, unsigned int nLength,
                                           unsigned int nTimeoutMs, uint32_t nTag)
{
    if (m_bOffline.load()) return s_nErrOffline;
    IQsMemBlock* pFrame = nullptr;
    uint32_t nSequence = 0;
    int nRet = _BuildFrame(QS_ETH_OPERA_REQUEST, nCommand, pPayload, nLength, &pFrame, &nSequence, true);
    if (nRet != 0) return nRet;
    // Registered before the frame goes out: the reply may come before the send returns.
    const auto tDeadline = CQsPendingRequests::Clock::now() + std::chrono::milliseconds(nTimeoutMs);
    // A refused entry means the frame is not sent, since its reply would have nothing to match.
    if (!m_pending.Add(nCommand, nSequence, nTag, tDeadline)) {
        QsSafeRelease(&pFrame);
        return s_nErrBusy;
    }
    if (!_Send(pFrame)) {
        // A request that never went out must not stay listed until its deadline.
        m_pending.Remove(nSequence);
        QsSafeRelease(&pFrame);
        return s_nErrOffline;
    }
    QsSafeRelease(&pFrame);
    return 0;
}

// Waits its turn behind the current command but leaves m_eState and the expected reply alone. No
// sequence number is fetched back, because nothing will be matched against it.
int CQsXilinxDeviceTCPTransfer::PushData(unsigned int nCommand, const unsigned char* pPayload, unsigned int nLength)
{
    std::lock_guard<std::mutex> lockCmd(m_mutexCmd);
    int nRet = _WaitPreCommand(QsGetTimeouts().nPendingWaitMs.load());
    if (nRet != 0) return nRet;
    if (m_bOffline.load()) return s_nErrOffline;
    IQsMemBlock* pFrame = nullptr;
    nRet = _BuildFrame(QS_ETH_OPERA_PUSH, nCommand, pPayload, nLength, &pFrame, nullptr, false);
    if (nRet != 0) return nRet;
    const bool bSent = _Send(pFrame);
    QsSafeRelease(&pFrame);
    return bSent ? 0 : s_nErrOffline;
}

// Makes a single attempt, without the retries of _Init. The client mutex is held throughout, so
// senders block in _Send until the new link is up or has failed.
int CQsXilinxDeviceTCPTransfer::ReConnect(const unsigned char* pbyIP)
{
    if (pbyIP == nullptr) return s_nErrNoConnection;
    void* pDevice = static_cast<void*>(m_pCallBack.load());
    std::lock_guard<std::mutex> lockClient(m_mutexClient);
    if (m_pClient != nullptr) m_pClient->DisConnect();
    QsSafeRelease(&m_pClient);
    std::snprintf(m_szIP, sizeof(m_szIP), "%d.%d.%d.%d", pbyIP[0], pbyIP[1], pbyIP[2], pbyIP[3]);

    if (m_pPool == nullptr || !_CreateClient(m_pPool, &m_pClient)) {
        // The flag is set directly, not through OnSocketBroken, so the callback gets no status
        // report; the caller learns of the failure from the result.
        m_bOffline = true;
        return s_nErrNoClient;
    }
    // Replies to requests sent on the old link never come on the new one.
    m_pending.FailAll(s_nErrOffline);
    if (m_pClient->Connect(m_szIP, m_nPort, this)) {
        {
            // A command left over from the old link is forgotten before _GoOnline, so the first
            // command on the new one does not wait for it.
            std::lock_guard<std::mutex> lock(m_mutexReply);
            m_bExpecting = false;
        }
        m_eState = QS_CMD_IDLE;
        _GoOnline();
        QsLogUtils::PrintLog(QS_LOG_INFO, "Device %p: ReConnect %s:%d Success", pDevice, m_szIP,
                             static_cast<int>(m_nPort));
        return 0;
    }
    m_bOffline = true;
    // With the client gone, _Send simply returns false until a later ReConnect succeeds.
    QsSafeRelease(&m_pClient);
    QsLogUtils::PrintLog(QS_LOG_ERROR, "Device %p: ReConnect %s:%d Failed", pDevice, m_szIP, static_cast<int>(m_nPort));
    return s_nErrNoConnection;
}

// Sorts one received frame. The parsed payload pointer refers to the block's memory and is used
// after the unlock, so the block must stay alive until the handlers return.
void CQsXilinxDeviceTCPTransfer::OnReceiveData(IQsMemBlock* pBlock)
{
    if (pBlock == nullptr) return;
    IQsMemBlock::SQsLockMemory lock;
    if (!pBlock->LockMemory(lock)) return;
    SQsEthernetProtocolData data;
    const bool bParsed = QsXilinxEyeInnerUtils::ParseCommand(lock.pData, lock.nSize, data);
    pBlock->UnLockMemory();
    if (!bParsed) {
        QsLogUtils::PrintLog(QS_LOG_INFO, "Device %p:Parse Data Failed", static_cast<void*>(m_pCallBack.load()));
        return;
    }
    // A request out without a waiter takes its reply whatever the state of the waited-for one.
    if (data.nOperaType == QS_ETH_OPERA_REPLY && m_pending.Match(data, pBlock)) return;
    // On an idle channel no reply is awaited, so a late one is dropped silently by the type test
    // in _DeliverPush. In the answered state replies still go to _MatchReply, which logs the
    // mismatch.
    if (m_eState.load() == QS_CMD_IDLE) {
        _DeliverPush(data, pBlock);
        return;
    }
    if (data.nOperaType == QS_ETH_OPERA_REPLY) {
        _MatchReply(data, pBlock);
    } else if (data.nOperaType == QS_ETH_OPERA_PUSH) {
        _DeliverPush(data, pBlock);
    }
}

// Runs the callback on the receiving thread, so a slow callback delays the frames behind it. The
// reference to the view is released right after the call; a callback that keeps the block needs
// its own.
void CQsXilinxDeviceTCPTransfer::_DeliverPush(const SQsEthernetProtocolData& data, IQsMemBlock* pBlock)
{
    if (data.nOperaType != QS_ETH_OPERA_PUSH) return;
    IQsXilinxDeviceTCPTransferCallBack* pCallBack = m_pCallBack.load();
    if (pCallBack == nullptr) return;
    IQsMemBlock* pView = nullptr;
    if (!CQsXilinxTessilMemBlock::CreateInstance(pBlock, const_cast<unsigned char*>(data.pPayload), data.nPayloadLen,
                                                 true, &pView)) {
        return;
    }
    pCallBack->OnTransData(data, pView);
    QsSafeRelease(&pView);
}

// Stores the result under the lock, runs the callback and sets the signal outside it, and wakes
// the waiter last. By the time a blocking SendData returns, the callback has therefore already
// seen the data.
void CQsXilinxDeviceTCPTransfer::_MatchReply(const SQsEthernetProtocolData& data, IQsMemBlock* pBlock)
{
    void* pDevice = static_cast<void*>(m_pCallBack.load());
    IQsMemBlock* pForCallBack = nullptr;
    IQsSignal* pSignal = nullptr;
    uint32_t nExpected = 0;
    bool bMatched = false;
    {
        std::lock_guard<std::mutex> lock(m_mutexReply);
        nExpected = m_expectReply.nSequence;
        // Command and sequence must both agree. Clearing m_bExpecting at once makes a repeated
        // reply fail this test.
        if (m_bExpecting && data.nCommand == m_expectReply.nCommand && data.nSequence == m_expectReply.nSequence) {
            bMatched = true;
            m_bExpecting = false;
            IQsMemBlock* pView = nullptr;
            if (data.nPayloadLen < 4) {
                // No room for the error word: the reply cannot be read, but it ends the wait.
                m_nDeviceError = s_nErrReplySize;
                QsLogUtils::PrintLog(QS_LOG_ERROR, "Device %p: Command %d Reply Too Short %u", pDevice,
                                     static_cast<int>(data.nCommand), data.nPayloadLen);
            } else {
                int32_t nError = 0;
                // Copied bytewise because the payload need not be aligned for a 32-bit read. The
                // first 4 bytes are the error word, the rest is the body: a 12-byte payload gives
                // a view of 8 bytes, a 4-byte one an empty view.
                std::memcpy(&nError, data.pPayload, sizeof(nError));
                m_nDeviceError = nError;
                CQsXilinxTessilMemBlock::CreateInstance(pBlock, const_cast<unsigned char*>(data.pPayload) + 4,
                                                        data.nPayloadLen - 4, true, &pView);
            }
            if (m_bWantReply.load()) {
                QsSafeRelease(&m_pReplyBlock);
                // SendData collects the block from here after the wake-up.
                m_pReplyBlock = pView;
            } else {
                pForCallBack = pView;
            }
            pSignal = m_pSignal;
            // An own reference, since the next SendData may release m_pSignal as soon as the lock
            // is gone.
            QsSafeAddRef(pSignal);
        }
    }
    if (!bMatched) {
        QsLogUtils::PrintLog(QS_LOG_WARNING, "Wait Seq %x %x", nExpected, data.nSequence);
        return;
    }
    if (pForCallBack != nullptr) {
        IQsXilinxDeviceTCPTransferCallBack* pCallBack = m_pCallBack.load();
        if (pCallBack != nullptr) {
            SQsEthernetProtocolData reply = data;
            reply.pPayload = data.pPayload + 4;
            reply.nPayloadLen = data.nPayloadLen - 4;
            // The callback must not call SendData or PushData from here: they would wait for the
            // very command that is only marked answered further down.
            pCallBack->OnTransData(reply, pForCallBack);
        }
        QsSafeRelease(&pForCallBack);
    }
    if (pSignal != nullptr) pSignal->SetSignal();
    QsSafeRelease(&pSignal);
    // Wake the waiter only while this reply's request is still the current one:
    // a waiter that gave up meanwhile may already have sent the next request.
    std::lock_guard<std::mutex> lock(m_mutexReply);
    // For example, if the waiter for 7 gave up and 8 is now expected, the reply to 7 leaves the
    // alarm of 8 running.
    if (m_expectReply.nSequence == data.nSequence) {
        m_pAlarm->Stop();
        int eWaiting = QS_CMD_WAITING;
        // Only a waiting state moves to answered; an idle state set meanwhile by OnSocketBroken
        // stays as it is.
        m_eState.compare_exchange_strong(eWaiting, QS_CMD_ANSWERED);
    }
}

// Reached from the client, from _Send and from _GoOnline, possibly at the same time. The status
// callback can run while SendData or PushData holds m_mutexCmd, so it must not start a command
// through them.
void CQsXilinxDeviceTCPTransfer::OnSocketBroken(EQsNotifySocketFailed eReason)
{
    (void)eReason;
    // The exchange picks one reporter: of two threads that see the same loss, the first reads
    // false and notifies, the second reads true and returns early below.
    const bool bWasOffline = m_bOffline.exchange(true);
    {
        std::lock_guard<std::mutex> lock(m_mutexReply);
        // Stored before the alarm is stopped, so a blocked SendData wakes up to the offline code
        // and not to the 0 it started with.
        m_nDeviceError = s_nErrOffline;
        m_bExpecting = false;
    }
    m_pAlarm->Stop();
    m_eState = QS_CMD_IDLE;
    // Done even when the channel was already offline, because SendNoWait may have added a request
    // after the first report.
    m_pending.FailAll(s_nErrOffline);
    // One report per loss, whoever saw it first (receive worker or a sender).
    if (bWasOffline) return;
    IQsXilinxDeviceTCPTransferCallBack* pCallBack = m_pCallBack.load();
    if (pCallBack != nullptr) pCallBack->OnNotifyDeviceWorkStatus(QSDX_STATUS_OFFLINE);
}
