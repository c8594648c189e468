// Framed TCP client for IPv4: the transport under the sensor command channel.
#pragma once

#include "core/QsObjectModel.h"

#include <atomic>
#include <mutex>

#include "QsKernel.h"
#include "link/QsProtocolInfo.h"
#include "link/QsTCPFrameCutter.h"

/** Why a link is reported unusable; the client and the server always pass 1. */
enum EQsNotifySocketFailed
{
    QS_NOTIFY_SOCKET_BROKEN = 1,
};

/**
 * Receiver of a client's frames and link loss. Not reference-counted: the
 * owner keeps it alive until the client is disconnected or released.
 * Both calls normally come from the client's receive worker; OnSocketBroken
 * can also come from a thread inside SendData. A receiver must not release
 * the client's last reference from inside a call.
 */
class IQsTCPClientNotify
{
public:
    /** One whole frame, head to tail, unlocked. The client drops its own
     *  reference when the call returns; a receiver that keeps the block adds one. */
    virtual void OnReceiveData(IQsMemBlock* pBlock) = 0;
    /** The link is unusable. Called at most once per connection, whoever sees
     *  the failure first (receive worker or a sender). */
    virtual void OnSocketBroken(EQsNotifySocketFailed eReason) = 0;
    /** Part of the interface for receivers that offer a ring buffer; the client never calls it. */
    virtual bool CanUseCircleBuffer(unsigned char* pData, unsigned int nSize)
    {
        (void)pData;
        (void)nSize;
        return false;
    }

protected:
    ~IQsTCPClientNotify() = default;
};

/** A framed TCP client. Create with QsCreateTCPClient. */
class IQsTCPClient : public IQsUnknown
{
public:
    /**
     * Copies the receive framing. Set it before Connect: the receive worker
     * reads it without a lock. A record whose header part does not fit the
     * header buffer (length offset + length size > 100), whose length field is
     * not 2 or 4 bytes, whose magics are empty or longer than 128 bytes, or
     * whose head does not lie within the header part is refused: false, a log
     * line, and the previous framing stays.
     */
    virtual bool SetRecvProtocol(const SQsProtocolInfo& info) = 0;
    /**
     * Connects to pszIP:nPort within the connect limit (QsGetTimeouts().nTcpConnectMs,
     * 500 ms) and starts the receive worker. Already connected: true at once and
     * the first receiver stays.
     */
    virtual bool Connect(const char* pszIP, unsigned int nPort, IQsTCPClientNotify* pNotify) = 0;
    /** Sends every byte on the caller's thread. False when not connected, the link is
     *  broken or a byte could not be sent (then the link is reported broken);
     *  true for a null pointer or length 0. Concurrent senders are serialised. */
    virtual bool SendData(const unsigned char* pData, unsigned int nLength) = 0;
    /** Locks the block, sends all its bytes, unlocks it. False for a null block. */
    virtual bool SendData(IQsMemBlock* pBlock) = 0;
    /** Stops the receive worker and closes the socket; nothing when not connected. */
    virtual void DisConnect() = 0;
    /** A socket is open (also after the link broke, until DisConnect). */
    virtual bool IsConnect() = 0;
    /** While set, incoming bytes are read and thrown away. */
    virtual void EnableLoseData(bool bEnable) = 0;
    /** Local IPv4 address of the connection as text, kept until the next call; null when unknown. */
    virtual const char* GetLocalAddr() = 0;
    /** The link of the current connection was reported broken. */
    virtual bool IsBroken() = 0;
};

/**
 * Creates a client whose incoming frame blocks come from pPool (one reference
 * held). False when ppClient or pPool is null. The default framing is head
 * "cmds", tail "cmde", a 4-byte body length at offset 16 in host order.
 */
bool QsCreateTCPClient(IQsRandomMemBlockPool* pPool, IQsTCPClient** ppClient);

class CQsTCPClient final : public IQsTCPClient
{
public:
    static bool CreateInstance(IQsRandomMemBlockPool* pPool, IQsTCPClient** ppClient);

    bool SetRecvProtocol(const SQsProtocolInfo& info) override;
    bool Connect(const char* pszIP, unsigned int nPort, IQsTCPClientNotify* pNotify) override;
    bool SendData(const unsigned char* pData, unsigned int nLength) override;
    bool SendData(IQsMemBlock* pBlock) override;
    void DisConnect() override;
    bool IsConnect() override;
    void EnableLoseData(bool bEnable) override;
    const char* GetLocalAddr() override;
    bool IsBroken() override;

    /** The framing the client uses at creation. */
    static SQsProtocolInfo DefaultProtocol();

private:
    explicit CQsTCPClient(IQsRandomMemBlockPool* pPool);
    ~CQsTCPClient() override;

    unsigned int _RecvProc(IQsEvent* pStop);
    bool _SendAll(const unsigned char* pData, unsigned int nLength);
    void _ReportBroken();
    void _Teardown();

    std::atomic<int> m_nSocket{-1};
    IQsThread* m_pRecvThread = nullptr;
    IQsTCPClientNotify* m_pNotify = nullptr;
    IQsRandomMemBlockPool* m_pPool = nullptr;
    CQsTCPFrameCutter m_cutter;
    std::atomic<bool> m_bLoseData{false};
    std::atomic<bool> m_bBroken{false};
    std::atomic<bool> m_bStopping{false}; ///< DisConnect ran on the receive worker; teardown pending
    std::atomic<bool> m_bClosing{false};  ///< the owner is tearing the link down: failures are not reported
    char m_szLocalAddr[64] = {};
    std::mutex m_mutexSend; ///< one sender at a time; the socket is not closed under a sender
    std::mutex m_mutexState; ///< Connect / DisConnect
};
