// The command channel to one laser line sensor: one waited-for request at a time
// (and any number of requests out without waiting, up to a bound), replies matched
// by command and sequence, pushes and link loss handed to a callback.
#pragma once

#include "core/QsObjectModel.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <vector>

#include "QsDxSDK.h"
#include "QsKernel.h"
#include "link/QsPendingRequests.h"
#include "link/QsTCPClient.h"
#include "link/QsXilinxEyeInnerUtils.h"

/**
 * Receiver of what a command channel gets without being asked. Not
 * reference-counted: the owner keeps it alive as long as the channel.
 */
class IQsXilinxDeviceTCPTransferCallBack
{
public:
    /**
     * Every pushed frame, and the reply of a request whose caller asked for no
     * reply data. pBlock is a view of the frame's payload (a reply's: after the
     * error word); data.pPayload is valid only during the call. A receiver that
     * keeps the block adds a reference. Runs on the channel's receive worker and
     * holds up further frames while it runs; it must not send on the channel.
     */
    virtual int OnTransData(const SQsEthernetProtocolData& data, IQsMemBlock* pBlock) = 0;
    /** QSDX_STATUS_OFFLINE (4) once when the link breaks; on the receive worker or a sending thread. */
    virtual void OnNotifyDeviceWorkStatus(EQsDeviceWorkStatus eStatus) = 0;

protected:
    ~IQsXilinxDeviceTCPTransferCallBack() = default;
};

/**
 * The command channel of one sensor over one framed TCP client.
 *
 * Requests are serialised by the command mutex; a synchronous request holds it
 * for its whole wait, so at most one request is in flight per sensor. The
 * sequence of a request comes from a per-link counter, so a late reply of an
 * earlier request can never be taken for the reply of the current one. The
 * reply wait is bounded from the send: frames pushed meanwhile do not extend it.
 *
 * Requests that must not wait behind one another (the lost-frame re-requests
 * of a fast stream, whose replies queue behind the stream's frames) go out
 * with SendNoWait: they take no command mutex, several are out at once, and
 * each reply is matched to its own request by its sequence.
 *
 * Codes: -79996 offline / send failed / link broke during the wait; -79997 no
 * reply in time, or a pending asynchronous request outlived the limit; -79967
 * the frame could not be built; -79950 no memory block for the frame; -79929 a
 * reply too short to hold the error word; -69999 no connection; -69998 no TCP
 * client; any other nonzero value is the sensor's own error code.
 */
class CQsXilinxDeviceTCPTransfer final : public IQsTCPClientNotify, public IQsUnknown
{
public:
    /** Command states. */
    enum EQsCmdExeStatus
    {
        QS_CMD_IDLE = 0,
        QS_CMD_WAITING = 1,
        QS_CMD_ANSWERED = 4,
    };

    /**
     * Connects to pszIP:nPort (QsGetTimeouts().nConnectTries tries, each
     * followed by a pause of nConnectRetryMs). True with one reference when
     * connected; false and null otherwise.
     */
    static bool CreateInstance(IQsRandomMemBlockPool* pPool, const char* pszIP, unsigned int nPort,
                               CQsXilinxDeviceTCPTransfer** ppTransfer);

    /**
     * Sends one request and, without ppSignal, waits for its reply up to
     * nTimeoutMs from the send. ppReply (may be null): the reply data after the
     * error word, as a block the caller releases (set on every path, null when
     * there is none). ppSignal (may be null): the call returns 0 once the frame
     * is sent, and the signal (a reference for the caller) is set when the reply
     * comes. Returns 0, a code above, or the sensor's error code.
     */
    virtual int SendData(unsigned int nCommand, const unsigned char* pPayload, unsigned int nLength,
                         IQsMemBlock** ppReply, unsigned int nTimeoutMs, IQsSignal** ppSignal);
    /**
     * Sends one request and returns once its frame is out, without waiting for
     * the reply, so that several requests are out at once (at most
     * GetMaxRequestsInFlight, answered ones not yet taken included). It neither
     * waits for nor disturbs a synchronous request in progress. The reply, or
     * its absence nTimeoutMs after the send, becomes an outcome carrying nTag
     * (TakeOutcomes); a link loss ends every request out with -79996. Returns 0
     * when sent; -79971 when the bound is reached; -79996 offline or the send
     * failed; -79967 / -79950 as SendData.
     */
    int SendNoWait(unsigned int nCommand, const unsigned char* pPayload, unsigned int nLength, unsigned int nTimeoutMs,
                   uint32_t nTag);
    /** Outcomes of SendNoWait so far (overdue requests end first), appended to vecOut; how many. */
    size_t TakeOutcomes(std::vector<SQsRequestOutcome>& vecOut) { return m_pending.TakeOutcomes(vecOut); }
    /** Requests of SendNoWait still waiting for their reply. */
    size_t GetRequestsWaiting() const { return m_pending.GetWaiting(); }
    void SetMaxRequestsInFlight(size_t nMax) { m_pending.SetMaxInFlight(nMax); }
    size_t GetMaxRequestsInFlight() const { return m_pending.GetMaxInFlight(); }
    /**
     * fnWake runs whenever an outcome is ready, on the receive worker or the
     * thread that finds a request overdue, under the table's lock: it must be
     * short and must not use the channel. Empty clears it; once the call
     * returns, the earlier function is neither running nor called again.
     */
    void SetOutcomeWake(std::function<void()> fnWake) { m_pending.SetWake(std::move(fnWake)); }
    /**
     * A reply is awaited: a request waits (or, sent with a signal, has not been
     * answered yet), or a request sent without waiting is still out. The
     * receiver of pushes must not hold the receive worker back meanwhile: the
     * reply comes behind the pushed frames.
     */
    bool IsAwaitingReply() const { return m_eState.load() == QS_CMD_WAITING || m_pending.GetWaiting() != 0; }
    /** Sends a frame with operation 3 and waits for nothing. */
    virtual int PushData(unsigned int nCommand, const unsigned char* pPayload, unsigned int nLength);
    virtual void Register(IQsXilinxDeviceTCPTransferCallBack* pCallBack);
    /** One connection try to the 4 IPv4 bytes (kept for later reconnects): 0, -69999 or -69998. */
    virtual int ReConnect(const unsigned char* pbyIP);
    /** True while not offline. */
    virtual bool IsConnect();
    /** Local address text of the connection; null without a client. */
    const char* GetLocalAddr();
    /** The address and port the channel connects to. */
    const char* GetIP() const { return m_szIP; }
    unsigned int GetPort() const { return m_nPort; }

    // IQsTCPClientNotify, called by the client
    void OnReceiveData(IQsMemBlock* pBlock) override;
    void OnSocketBroken(EQsNotifySocketFailed eReason) override;
    bool CanUseCircleBuffer(unsigned char* pData, unsigned int nSize) override;

private:
    CQsXilinxDeviceTCPTransfer() = default;
    ~CQsXilinxDeviceTCPTransfer() override;

    int _Init(IQsRandomMemBlockPool* pPool, const char* pszIP, unsigned int nPort);
    bool _CreateClient(IQsRandomMemBlockPool* pPool, IQsTCPClient** ppClient);
    int _WaitPreCommand(unsigned int nLimitMs);
    /** Builds a frame in a pool block of exactly its size, with the next sequence of the link. */
    int _BuildFrame(uint32_t nOperaType, unsigned int nCommand, const unsigned char* pPayload, unsigned int nLength,
                    IQsMemBlock** ppBlock, uint32_t* pnSequence, bool bLog);
    bool _Send(IQsMemBlock* pBlock);
    /** Clears the offline flag after a connection, and catches a loss that came first. */
    void _GoOnline();
    void _DeliverPush(const SQsEthernetProtocolData& data, IQsMemBlock* pBlock);
    void _MatchReply(const SQsEthernetProtocolData& data, IQsMemBlock* pBlock);

    IQsTCPClient* m_pClient = nullptr;
    IQsRandomMemBlockPool* m_pPool = nullptr;
    std::mutex m_mutexCmd;    ///< one request or push at a time
    std::mutex m_mutexClient; ///< the client is not swapped under a sender
    IQsAlarmClock* m_pAlarm = nullptr;

    std::mutex m_mutexReply; ///< the expected reply and what the receive worker leaves for the waiter
    IQsSignal* m_pSignal = nullptr;
    SQsEthernetProtocolData m_expectReply;
    bool m_bExpecting = false;
    std::atomic<bool> m_bWantReply{false};
    int m_nDeviceError = 0;
    IQsMemBlock* m_pReplyBlock = nullptr;

    CQsPendingRequests m_pending; ///< the requests of SendNoWait

    std::atomic<IQsXilinxDeviceTCPTransferCallBack*> m_pCallBack{nullptr};
    std::atomic<bool> m_bOffline{true};
    char m_szIP[16] = {};
    unsigned int m_nPort = 0;
    std::atomic<int> m_eState{QS_CMD_IDLE};
    std::atomic<uint32_t> m_nNextSequence{1};
};
