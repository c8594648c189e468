// Framed TCP server for IPv4, offered to the library's callers next to the client.
#pragma once

#include "core/QsObjectModel.h"

#include <atomic>
#include <map>
#include <memory>
#include <mutex>

#include "QsKernel.h"
#include "link/QsProtocolInfo.h"
#include "link/QsTCPClient.h"

/**
 * Receiver of a server's clients. Not reference-counted. OnCheckClient and
 * OnNewClient come from the accept worker; OnReceiveData and OnSocketBroken
 * from the worker of the client concerned, OnSocketBroken also from a thread
 * inside SendData.
 */
class IQsTCPServerNotify
{
public:
    /** A frame (or, without framing, one raw read) from a client; the server drops its reference after the call. */
    virtual void OnReceiveData(int nSocket, IQsMemBlock* pBlock) = 0;
    /** A connection from pszAddr was accepted; false refuses and closes it. */
    virtual bool OnCheckClient(const char* pszAddr) = 0;
    /** The client was allowed; true means the receiver takes the socket over (no worker, no table entry). */
    virtual bool OnNewClient(int nSocket, const char* pszAddr) = 0;
    /** A client's link failed; once per client. */
    virtual void OnSocketBroken(int nSocket, EQsNotifySocketFailed eReason) = 0;

protected:
    ~IQsTCPServerNotify() = default;
};

class IQsTCPServer : public IQsUnknown
{
public:
    /** Copies the framing and switches the client workers to framed receiving; a record
     *  that does not fit the header buffer is refused (false, previous state kept). */
    virtual bool SetRecvProtocol(const SQsProtocolInfo& info) = 0;
    /** 0 started (also when listening already; a paused server accepts again); -1 when
     *  the socket cannot be created, bound or put to listening, or pNotify is null. */
    virtual int StartServer(unsigned int nPort, IQsTCPServerNotify* pNotify) = 0;
    /** Pauses accepting; the listening socket stays open. Returns 0. */
    virtual int StopServer() = 0;
    /** The listening socket is open. */
    virtual bool IsRunning() = 0;
    /** 1 when every byte of the block went out; 0 otherwise. */
    virtual int SendData(int nSocket, IQsMemBlock* pBlock) = 0;
    /** 1 when every byte went out; 0 for length 0, a socket not in the table, a client whose link
     *  has ended, or a failed send (then the client is reported broken). */
    virtual int SendData(int nSocket, unsigned char* pData, int nLength) = 0;
    /** No effect; returns 0. */
    virtual int CloseSocket(int nSocket) = 0;
    /** Entries in the client table, including clients whose link has ended. */
    virtual int QueryClientCount() = 0;
    /** Address to listen on (IPv4 text) for the next StartServer; default: every local address. */
    virtual bool SetListenAddress(const char* pszIP) = 0;
    /** The port actually listened on (useful with port 0); 0 when not listening. */
    virtual unsigned int GetListenPort() = 0;
};

/** A server whose creation pool is kept (one reference); frame blocks are custom blocks. */
bool QsCreateTCPServer(IQsRandomMemBlockPool* pPool, IQsTCPServer** ppServer);

class CQsTCPServer final : public IQsTCPServer
{
public:
    static bool CreateInstance(IQsRandomMemBlockPool* pPool, IQsTCPServer** ppServer);

    bool SetRecvProtocol(const SQsProtocolInfo& info) override;
    int StartServer(unsigned int nPort, IQsTCPServerNotify* pNotify) override;
    int StopServer() override;
    bool IsRunning() override;
    int SendData(int nSocket, IQsMemBlock* pBlock) override;
    int SendData(int nSocket, unsigned char* pData, int nLength) override;
    int CloseSocket(int nSocket) override;
    int QueryClientCount() override;
    bool SetListenAddress(const char* pszIP) override;
    unsigned int GetListenPort() override;

    /** One accepted client. The socket is closed when its worker ends; the entry stays. */
    struct _SQsClientInfo
    {
        int nSocket = -1;
        IQsThread* pThread = nullptr;
        std::mutex mutexSend;           ///< one sender at a time; the socket is not closed under it
        bool bClosed = false;           ///< guarded by mutexSend
        std::atomic<bool> bBroken{false};
    };

private:
    explicit CQsTCPServer(IQsRandomMemBlockPool* pPool);
    ~CQsTCPServer() override;

    unsigned int _AcceptProc(IQsEvent* pStop);
    unsigned int _ClientProc(std::shared_ptr<_SQsClientInfo> spClient, IQsEvent* pStop);
    void _ReportBroken(_SQsClientInfo& client);
    int _SendAll(int nSocket, const unsigned char* pData, unsigned int nLength);
    void _StopClient(_SQsClientInfo& client);

    std::map<int, std::shared_ptr<_SQsClientInfo>> m_mapClients;
    std::mutex m_mutexClients;
    std::atomic<int> m_nListen{-1};
    IQsTCPServerNotify* m_pNotify = nullptr;
    IQsThread* m_pAcceptThread = nullptr;
    IQsEvent* m_pRunEvent = nullptr;
    IQsRandomMemBlockPool* m_pPool = nullptr;
    std::atomic<bool> m_bProtocolSet{false};
    SQsProtocolInfo m_protocol{};
    std::atomic<unsigned int> m_nProtocolGen{0};
    std::mutex m_mutexProtocol;
    uint32_t m_nListenAddr = 0; ///< network order; 0 = every local address
    std::mutex m_mutexState;
    std::mutex m_mutexAccept; ///< held from the run check to the accept: StopServer waits it out
};
