// The simulated laser line sensor: the sensor's side of the TCP command channel.
//
// What it is
//   A test and demo peer. Tests run it in-process (it serves on threads of its
//   own); the program qsdx-sim wraps it for demos and benchmarks. It shares only
//   the frame definitions (link/QsXilinxEyeInnerUtils.h) with the host code and
//   speaks plain POSIX sockets.
//
// What it does
//   - listens on one IPv4 address and port (the sensor port is 6679; port 0
//     takes a free one, see GetPort) and serves every accepted connection on a
//     thread of its own;
//   - answers every request (operation 1) with a reply (operation 2) of the same
//     command and sequence, payload = i32 device error + reply data, through the
//     handler registered for the command;
//   - keeps a register map (each address with its width), flash and data areas
//     in memory (Registers(), Store());
//   - pushes frames to every connected host: command 15 (a laser result
//     buffer) and command 17 (u32 push type + data);
//   - logs every frame it receives (GetRequests) and injects faults (AddFault).
//
// Built-in handlers (sim/QsSimCommandHandlers.h): 1 register read, 2 register
// write, 10 flash write, 11 flash read, 13 / 14 data-area write / read in chunks,
// 208 the same with a 4-byte prefix (u32 1 write, u32 2 read), 203 heartbeat.
// A command without a handler is answered with s_nErrUnknownCommand.
//
// Extending it (device open, stream start and stop, heartbeat policy,
// re-request 209, discovery, ...), in files of your own:
//   - SetCommandHandler(command, handler) adds or replaces the handler of one
//     command. A handler runs on the connection's thread, without any lock of the
//     simulator held, so it may use every public member: read and write
//     Registers() and Store(), push frames (they go out before its reply), or
//     return s_nNoReply to send nothing.
//   - SetRegisterHook(address, hook) takes over reads and writes of one register
//     address (for registers with side effects, variable-sized values or
//     read arguments); the register handler calls it before the map.
//   - Load a profile of registers with Registers().Define(...) before or after
//     Start; named profiles for qsdx-sim --profile live in sim/QsSimProfiles.h.
//   - Discovery answers UDP and lives beside this class (sim/QsSimDiscovery.*); it
//     can read the same register map for the identity it reports.
#pragma once

#include "core/QsInternal.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "sim/QsSimDataStore.h"
#include "sim/QsSimRegisterMap.h"
#include "sim/QsSimReplyLane.h"

class CQsSimSensor;

/** One frame the simulator received, as it logs it. */
struct SQsSimRequest
{
    uint32_t nConnection = 0; ///< 1, 2, ... in the order connections were accepted
    uint32_t nOperaType = 0;  ///< 1 request, 2 reply, 3 push
    uint32_t nCommand = 0;
    uint32_t nSequence = 0;
    std::vector<unsigned char> vecPayload;

    /** The u32 at byte nOffset of the payload (0 when the payload is shorter). */
    uint32_t Word(size_t nOffset) const;
};

/** A chunk message of commands 13, 14 and 208, decoded (see DecodeChunk). */
struct SQsSimChunk
{
    uint32_t nArea = 0;
    uint32_t nPhase = 0;    ///< 1 begin, 2 chunk, 3 end (also the reset)
    uint32_t nTotal = 0;    ///< begin: the total length
    bool bHasExtra = false; ///< begin of a write: the u64 word was sent
    uint64_t nExtra = 0;
    uint32_t nOffset = 0;                 ///< chunk: offset within the area
    uint32_t nLength = 0;                 ///< chunk: length
    uint32_t nBodyLength = 0;             ///< bytes after the prefix (8, 12, 20, 16, 16 + chunk)
    const unsigned char* pData = nullptr; ///< chunk of a write: its bytes (into the request)
    uint32_t nDataLength = 0;
};

/**
 * Handler of one command: fills vecReplyData (what follows the error word) and
 * returns the device error (0 success), or s_nNoReply to send no reply.
 */
using PQsSimCommandHandler =
    std::function<int(CQsSimSensor& sim, const SQsSimRequest& request, std::vector<unsigned char>& vecReplyData)>;

/**
 * Takes over one register. bWrite: pData/nLength are the written value (after
 * the address). A read: pData/nLength are what follows the address (usually
 * nothing), and the value goes into vecValue. Returns the device error.
 */
using PQsSimRegisterHook =
    std::function<int(CQsSimSensor& sim, uint32_t nAddress, bool bWrite, const unsigned char* pData, uint32_t nLength,
                      std::vector<unsigned char>& vecValue)>;

/** Faults the simulator can inject on a matching request. */
enum EQsSimFaultKind
{
    QS_SIM_FAULT_NO_REPLY,       ///< the request is handled, no reply goes out
    QS_SIM_FAULT_DELAY,          ///< the reply goes out nParam ms late
    QS_SIM_FAULT_ERROR_CODE,     ///< the reply carries device error nParam and no data
    QS_SIM_FAULT_WRONG_SIZE,     ///< nParam bytes added to the reply payload (negative: cut from its end)
    QS_SIM_FAULT_WRONG_SEQUENCE, ///< a reply with another sequence goes out first, then the right one
    QS_SIM_FAULT_DROP_LINK,      ///< the connection is closed instead of replying
    QS_SIM_FAULT_MALFORMED,      ///< the reply frame is broken: nParam 0 wrong tail magic, 1 length word off by one
    QS_SIM_FAULT_TRUNCATED,      ///< only the first nParam bytes of the reply go out (0: half), then the link closes
};

/** A fault: which requests it hits and what it does to them. */
struct SQsSimFault
{
    static constexpr uint32_t s_nAnyCommand = 0xFFFFFFFFu;

    EQsSimFaultKind eKind = QS_SIM_FAULT_NO_REPLY;
    uint32_t nCommand = s_nAnyCommand;                 ///< command it applies to
    uint32_t nSkip = 0;                                ///< matching requests let through first
    uint32_t nTimes = 1;                               ///< matching requests it hits; 0: every one from then on
    int nParam = 0;                                    ///< see EQsSimFaultKind
    std::function<bool(const SQsSimRequest&)> fnMatch; ///< further filter (may be empty)
};

class CQsSimSensor
{
public:
    /** Device errors of the simulator's own handlers. */
    static constexpr int s_nErrUnknownCommand = 0x101; ///< no handler for the command
    static constexpr int s_nErrBadRequest = 0x102;     ///< payload too short or malformed
    static constexpr int s_nErrNoRegister = 0x103;     ///< register address not defined
    static constexpr int s_nErrBadLength = 0x104;      ///< value length is not the register width
    static constexpr int s_nErrNoFlash = 0x105;        ///< no flash read length known at the address
    static constexpr int s_nErrBadPhase = 0x106;       ///< chunk outside a begun transfer, or past its end
    /** Returned by a handler: send no reply at all. */
    static constexpr int s_nNoReply = -0x7FFFFFFF;

    /** The sensor's command port. */
    static constexpr unsigned int s_nCommandPort = 6679;

    CQsSimSensor();
    ~CQsSimSensor();
    CQsSimSensor(const CQsSimSensor&) = delete;
    CQsSimSensor& operator=(const CQsSimSensor&) = delete;

    /**
     * Listens on pszAddress:nPort (IPv4 text; port 0 takes a free port) and
     * starts serving. False when the address cannot be bound or it runs already.
     */
    bool Start(const char* pszAddress, unsigned int nPort = s_nCommandPort);
    /**
     * Listens on a free loopback address 127.0.x.y (x.y from 0.2 up, starting at
     * a place picked from the process id) with nPort; for tests that need the
     * sensor port itself while other test programs run at the same time.
     */
    bool StartOnLoopback(unsigned int nPort = s_nCommandPort);
    /** Why the last Start failed (an errno value; EINVAL for a bad address or port). */
    int GetStartErrno() const { return m_nStartErrno; }
    /** Closes every connection and the listener and joins all threads. */
    void Stop();
    bool IsRunning() const { return m_bRunning.load(); }
    /** The bound port (the free one picked for port 0). */
    unsigned int GetPort() const { return m_nPort; }
    /** The address it listens on (the new one after MoveListener). */
    std::string GetAddress() const;
    /**
     * The sensor takes a new address: listens on pszAddress with the same port
     * (bound in the calling thread's network namespace) and closes the old
     * listener; open connections stay. False when it does not run or the
     * address cannot be bound (the old listener then stays).
     */
    bool MoveListener(const char* pszAddress);

    // ---- extension points ----
    void SetCommandHandler(uint32_t nCommand, PQsSimCommandHandler fnHandler);
    void RemoveCommandHandler(uint32_t nCommand);
    /** The handler of a command, or an empty function. */
    PQsSimCommandHandler GetCommandHandler(uint32_t nCommand) const;
    void SetRegisterHook(uint32_t nAddress, PQsSimRegisterHook fnHook);
    void RemoveRegisterHook(uint32_t nAddress);
    /** The hook of an address, or an empty function. */
    PQsSimRegisterHook GetRegisterHook(uint32_t nAddress) const;
    CQsSimRegisterMap& Registers() { return m_registers; }
    CQsSimDataStore& Store() { return m_store; }

    // ---- pushes (operation 3) to every connected host; they return how many got it ----
    int PushLaserFrame(const unsigned char* pData, uint32_t nLength);
    int PushTyped(uint32_t nPushType, const unsigned char* pData, uint32_t nLength);
    /** Any frame, as given (also other operations, for tests of stray frames). */
    int PushFrame(uint32_t nOperaType, uint32_t nCommand, uint32_t nSequence, const unsigned char* pPayload,
                  uint32_t nLength);
    /** Raw bytes to every connection (garbage, partial frames). */
    int PushRawBytes(const unsigned char* pData, uint32_t nLength);

    // ---- connections ----
    size_t GetConnectionCount() const;
    /** Waits up to nMs until at least nCount connections are open. */
    bool WaitForConnections(size_t nCount, unsigned int nMs) const;
    /** Closes every open connection (the sensor drops its links); the listener stays. */
    void DropConnections();
    /** While set, every new connection is closed as soon as it is accepted (a sensor rebooting). */
    void SetDropOnAccept(bool bDrop) { m_bDropOnAccept = bDrop; }
    /**
     * While set, the sensor behaves like a stopped process: its links stay open but
     * it reads, answers, accepts and pushes nothing; requests that arrive meanwhile
     * are answered once it thaws, and pushes of the frozen time are lost.
     */
    void SetFrozen(bool bFrozen) { m_bFrozen = bFrozen; }

    // ---- request log ----
    std::vector<SQsSimRequest> GetRequests() const;
    /** The logged frames of one command, in order. */
    std::vector<SQsSimRequest> GetRequests(uint32_t nCommand) const;
    size_t GetRequestCount() const;
    /** Waits up to nMs until at least nCount frames were logged. */
    bool WaitForRequests(size_t nCount, unsigned int nMs) const;
    void ClearRequests();
    /** Logging can be switched off for long runs; the log keeps at most s_nMaxLog entries. */
    void EnableRequestLog(bool bEnable) { m_bLogRequests = bEnable; }
    static constexpr size_t s_nMaxLog = 100000;
    /** Frames that failed the frame check. */
    uint64_t GetMalformedCount() const { return m_nMalformed.load(); }

    // ---- a slow sensor ----
    /**
     * Replies to nCommand go out nMs after their request came (0: at once), in
     * the order the requests came, while later requests are read and handled
     * (see CQsSimReplyLane); what handlers push is not held back.
     */
    void SetReplyDelay(uint32_t nCommand, unsigned int nMs) { m_replyLane.SetDelay(nCommand, nMs); }
    /** The most replies that waited in the delay at once: how many requests a host had out. */
    size_t GetMostRepliesWaiting() const { return m_replyLane.GetMostWaiting(); }

    // ---- fault injection ----
    void AddFault(const SQsSimFault& fault);
    void ClearFaults();

    /** Decodes a chunk message after nPrefixLength prefix bytes; false when it is too short. */
    static bool DecodeChunk(const SQsSimRequest& request, uint32_t nPrefixLength, bool bWrite, SQsSimChunk& chunk);

private:
    struct SQsSimConnection;
    struct SQsActiveFault
    {
        SQsSimFault fault;
        uint32_t nSeen = 0; ///< matching requests so far
        uint32_t nHit = 0;
    };

    bool _Listen(const char* pszAddress, unsigned int nPort);
    /** A listening socket on the address and port (-1 on failure); nBound gets the port bound. */
    static int _BindListener(const char* pszAddress, unsigned int nPort, unsigned int& nBound);
    /** Accept loop: swaps in the listener of MoveListener. */
    void _TakePendingListener();
    void _AcceptLoop();
    void _ServeLoop(std::shared_ptr<SQsSimConnection> spConn);
    void _HandleRequest(SQsSimConnection& conn, const SQsSimRequest& request);
    bool _TakeFault(const SQsSimRequest& request, SQsSimFault& fault);
    void _LogRequest(const SQsSimRequest& request);
    bool _SendTo(SQsSimConnection& conn, const unsigned char* pData, size_t nLength);
    int _SendToAll(const unsigned char* pData, size_t nLength);
    /** Sleeps up to nMs; false when the simulator stops meanwhile. */
    bool _SleepUnlessStopped(unsigned int nMs);
    static std::vector<unsigned char> _BuildFrame(uint32_t nOperaType, uint32_t nCommand, uint32_t nSequence,
                                                  const unsigned char* pPayload, uint32_t nLength);

    CQsSimRegisterMap m_registers;
    CQsSimDataStore m_store;

    mutable std::mutex m_mutexHandlers;
    std::map<uint32_t, PQsSimCommandHandler> m_mapHandlers;
    std::map<uint32_t, PQsSimRegisterHook> m_mapRegisterHooks;

    mutable std::mutex m_mutexLog;
    mutable std::condition_variable m_cvLog;
    std::deque<SQsSimRequest> m_dequeLog;
    std::atomic<bool> m_bLogRequests{true};
    std::atomic<uint64_t> m_nMalformed{0};

    std::mutex m_mutexFaults;
    std::vector<SQsActiveFault> m_vecFaults;
    CQsSimReplyLane m_replyLane;

    mutable std::mutex m_mutexConns;
    mutable std::condition_variable m_cvConns;
    std::vector<std::shared_ptr<SQsSimConnection>> m_vecConns;
    uint32_t m_nNextConnection = 1;

    std::mutex m_mutexStop;
    std::condition_variable m_cvStop;
    std::atomic<bool> m_bRunning{false};
    std::atomic<bool> m_bStopping{false};
    std::atomic<bool> m_bDropOnAccept{false};
    std::atomic<bool> m_bFrozen{false};
    int m_nListenSocket = -1;
    int m_nStartErrno = 0;
    mutable std::mutex m_mutexListen; ///< the address and the listener MoveListener hands over
    int m_nPendingListen = -1;
    int m_arrWakePipe[2] = {-1, -1};
    std::thread m_threadAccept;
    unsigned int m_nPort = 0;
    std::string m_strAddress;
    std::atomic<uint32_t> m_nPushSequence{1};
};
