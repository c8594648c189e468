// One IPv4 UDP endpoint tied to one host network card (discovery, IP configuration).
#pragma once

#include "core/QsObjectModel.h"

#include <mutex>

#include "QsKernel.h"
#include "link/QsNetWorkUtils.h"

/** Receiver of a transfer's datagrams. Not reference-counted; called on the transfer's receive worker. */
class IQsUDPTransferNotify
{
public:
    /** The sender of a datagram. */
    struct SQsHostInfo
    {
        char szIP[16];        ///< IPv4 text
        unsigned short nPort; ///< as it came in the socket address (network byte order)
    };
    /** Reply record handed to the receiver, zeroed before each call; unused afterwards. */
    struct SQsReplyMsg
    {
        unsigned char byData[24];
    };

    /** One datagram (at most 1500 bytes; longer ones are cut). pCard is the transfer's copy of its card. */
    virtual void OnReceiveMsg(const unsigned char* pData, int nLength, SQsHostInfo& sender, SQsNetCardInfo& card,
                              SQsReplyMsg& reply) = 0;

protected:
    ~IQsUDPTransferNotify() = default;
};

static_assert(sizeof(IQsUDPTransferNotify::SQsReplyMsg) == 24, "reply record is 24 bytes");

class IQsUDPTransfer : public IQsUnknown
{
public:
    enum EQsUDPType
    {
        QS_UDP_BROADCAST = 1, ///< the only kind that turns on broadcast sending
    };

    /** Receive option that means: no receive worker, no binding to the card. */
    static constexpr unsigned int s_nNoReceive = 0xFFFFFFFFu;

    /** Pauses the receive worker until it is idle, then lets it run again: when this returns no
     *  datagram from before the call is being delivered. A no-op on the receive worker itself. */
    virtual void ResetNetCardInfo() = 0;
    /** Card, port for sending and receive option; false while the socket is open (nothing changes). */
    virtual bool SetOption(const SQsNetCardInfo& card, unsigned int nPort, unsigned int nRecvOption) = 0;
    /** Opens the socket (broadcast allowed for type 1, non-blocking, 128 MiB receive buffer); with a
     *  receive option other than s_nNoReceive binds to the card by name (needs privilege; a failure is
     *  ignored) and starts the receive worker. */
    virtual bool Connect(IQsUDPTransferNotify* pNotify) = 0;
    /** To the card's broadcast address at the port; false with no socket or port 0. */
    virtual bool SendData(unsigned char* pData, unsigned int nLength) = 0;
    /** To the given IPv4 address at the port. */
    virtual bool SendData(const char* pszIP, unsigned char* pData, unsigned int nLength) = 0;
    /** Stops the worker and closes the socket; after it returns no OnReceiveMsg call happens. Always true. */
    virtual bool DisConnect() = 0;
    /** The socket is bound to the card's device. */
    virtual bool IsBindLocalNetWork() = 0;
};

/** A transfer of the type with its two events; bOption is kept and changes nothing. */
bool QsCreateUDPTransfer(IQsUDPTransfer::EQsUDPType eType, IQsUDPTransfer** ppTransfer, bool bOption);

class CQsUDPTransfer final : public IQsUDPTransfer
{
public:
    static bool CreateInstance(EQsUDPType eType, IQsUDPTransfer** ppTransfer, bool bOption);

    void ResetNetCardInfo() override;
    bool SetOption(const SQsNetCardInfo& card, unsigned int nPort, unsigned int nRecvOption) override;
    bool Connect(IQsUDPTransferNotify* pNotify) override;
    bool SendData(unsigned char* pData, unsigned int nLength) override;
    bool SendData(const char* pszIP, unsigned char* pData, unsigned int nLength) override;
    bool DisConnect() override;
    bool IsBindLocalNetWork() override;
    /** The socket is open. */
    virtual bool IsConnect();

private:
    CQsUDPTransfer(EQsUDPType eType, bool bOption);
    ~CQsUDPTransfer() override;

    unsigned int _RecvProc(IQsEvent* pStop);
    bool _SendTo(const unsigned char* pAddr, const unsigned char* pData, unsigned int nLength);
    void _FinishStop();

    IQsUDPTransferNotify* m_pNotify = nullptr;
    EQsUDPType m_eType;
    bool m_bOption;
    unsigned int m_nPort = 0;
    unsigned int m_nRecvOption = s_nNoReceive;
    int m_nSocket = -1;
    IQsThread* m_pRecvThread = nullptr;
    IQsEvent* m_pRunEvent = nullptr;
    IQsEvent* m_pIdleEvent = nullptr;
    SQsNetCardInfo m_card{};
    bool m_bBindLocal = false;
    bool m_bStopPending = false; ///< DisConnect ran on the worker itself; its thread object is released later
    std::mutex m_mutexSocket;    ///< senders against close
    std::mutex m_mutexState;     ///< SetOption / Connect / DisConnect
};
