// The simulated sensor's discovery side: its device-information body and a UDP
// responder that answers the search request on port 6789.
#pragma once

#include "core/QsInternal.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class CQsSimSensor;

/** What a simulated sensor says about itself. */
struct SQsSimDeviceIdentity
{
    unsigned char byIP[4] = {127, 0, 0, 2}; ///< must be where its TCP command port listens
    unsigned char byMAC[6] = {0x02, 0x51, 0x53, 0x00, 0x00, 0x02};
    unsigned char byDeviceID[8] = {'S', 'I', 'M', '0', '0', '0', '0', '2'};
    uint32_t nDeviceWord = 0x01020304;      ///< body offset 4
    std::string strVersion = "SIM 1.0.0";   ///< at most 32 bytes
    uint16_t nImageWidth = 1280;
    uint16_t nImageHeight = 1024;
    bool bExtension = true;                 ///< false: the fixed block alone
    std::string strName = "Quarsel Sim";    ///< extension name (32 bytes); empty: no name in the body
    std::string strLongID;                  ///< tag 128 value; empty: no tag 128
    uint32_t nFeatureBits = 0;              ///< tag 1 (sent when not 0)
    uint32_t nInUse1 = 0;                   ///< tag 2
    uint32_t nInUse2 = 0;                   ///< tag 4
    uint32_t nUDPFilter = 1;                ///< tag 32
};

/** Answers the search request like a sensor; one per simulated sensor. */
class CQsSimDiscovery
{
public:
    /** How replies are made; the bad forms test the host's input handling. */
    enum EQsReplyForm
    {
        QS_SIM_REPLY_GOOD = 0,
        QS_SIM_REPLY_WRONG_TYPE = 1,  ///< reply type 65 instead of 64
        QS_SIM_REPLY_SHORT_BODY = 2,  ///< a body of 67 bytes
        QS_SIM_REPLY_SHORT_HEAD = 3,  ///< 20 bytes of header and nothing more
        QS_SIM_REPLY_NONE = 4,        ///< stays silent
    };

    CQsSimDiscovery() = default;
    ~CQsSimDiscovery();
    CQsSimDiscovery(const CQsSimDiscovery&) = delete;
    CQsSimDiscovery& operator=(const CQsSimDiscovery&) = delete;

    /** The device-information body (little-endian); with bClosing the 2 closing bytes 45 42 follow. */
    static std::vector<unsigned char> BuildDeviceInfoBody(const SQsSimDeviceIdentity& identity, bool bClosing);
    /** A whole discovery reply datagram: 36-byte header of type 64, then the body with its closing bytes. */
    static std::vector<unsigned char> BuildSearchReply(const SQsSimDeviceIdentity& identity);

    /** Register of the device name read by the host's TCP query (32 bytes). */
    static constexpr uint32_t s_nNameRegister = 0x1000B4;

    /**
     * Makes a command-channel simulator answer like this sensor: command 12
     * with the payload u16 4 returns the device-information body, and the name
     * register 0x1000B4 holds strRegisterName. Other command-12 payloads get
     * the bad-request error.
     */
    static void InstallDeviceInfo(CQsSimSensor& sim, const SQsSimDeviceIdentity& identity,
                                  const std::string& strRegisterName = "Register Name");

    void SetIdentity(const SQsSimDeviceIdentity& identity);
    SQsSimDeviceIdentity GetIdentity();
    void SetReplyForm(int nForm) { m_nReplyForm = nForm; }
    /** Every search request is answered this many times (default 1). */
    void SetReplyCount(int nCount) { m_nReplyCount = nCount; }

    /**
     * Binds UDP pszBindIP:nPort (SO_BROADCAST, SO_REUSEADDR) on a worker and
     * answers every search request to its sender. With pszNetns the worker
     * first enters that network namespace (/var/run/netns/<name>, needs root).
     * False when the socket cannot be made or bound.
     */
    bool Start(const char* pszBindIP = "0.0.0.0", unsigned int nPort = 6789, const char* pszNetns = nullptr);
    void Stop();

    /**
     * Before its own reply, send the reply of another sensor (as a card with
     * several sensors behind it delivers them), 50 ms ahead of its own; an
     * identity whose IP starts with 0 switches it off.
     */
    void SetReplyOfOtherFirst(const SQsSimDeviceIdentity& other);

    /**
     * Takes the configuration requests (request type 1) that reach the
     * responder's socket: fn gets the datagram and the sender's address
     * (a sockaddr_in) and answers through nSocket itself. Empty: ignored.
     */
    using PQsConfigHandler = std::function<void(int nSocket, const unsigned char* pData, int nLength,
                                                const void* pSender, unsigned int nSenderLen)>;
    void SetConfigHandler(PQsConfigHandler fnHandler);

    /** Search requests seen so far. */
    int GetSearchCount() const { return m_nSearchCount; }

private:
    void _Run();
    void _Answer(int nSocket, const unsigned char* pData, int nLength, const void* pSender, unsigned int nSenderLen);

    std::mutex m_mutex;
    SQsSimDeviceIdentity m_identity;
    bool m_bOtherFirst = false;
    SQsSimDeviceIdentity m_other;
    PQsConfigHandler m_fnConfig;
    std::atomic<int> m_nReplyForm{QS_SIM_REPLY_GOOD};
    std::atomic<int> m_nReplyCount{1};
    std::atomic<int> m_nSearchCount{0};
    std::atomic<bool> m_bStop{false};
    int m_nSocket = -1;
    std::thread m_thread;
};
