// The simulated sensor's network settings: the configuration requests over its
// command channel (message 12) and as datagrams on the discovery port, and the
// move to a new address that follows an address change.
#pragma once

#include "core/QsInternal.h"

#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

class CQsSimSensor;
class CQsSimDiscovery;

/** A sensor's network settings (addresses first octet first). */
struct SQsSimNetSettings
{
    uint32_t nIPType = 1;
    unsigned char byIP[4] = {127, 0, 0, 2};
    unsigned char byMask[4] = {255, 0, 0, 0};
    unsigned char byGateway[4] = {127, 0, 0, 1};
    unsigned char byMAC[6] = {0x02, 0x51, 0x53, 0x00, 0x00, 0x02};
};

/**
 * Sub-commands (first u16 of a message-12 body or of a datagram's payload):
 * 2 MAC (6 bytes), 5 IP type (u32), 7 address (u32 type, IP, netmask,
 * gateway), 8 query. Over the command channel the query's reply data are
 * u32 type, IP, netmask, gateway; other bodies (the device-information
 * request 4) go to the handler that was installed before. As datagrams
 * (addressed to the sensor's device id, others are ignored) 2, 5 and 7 are
 * answered with code 5 and 8 with a code-4 datagram holding the same 16
 * bytes, then code 8. A refused request is not answered by datagram.
 *
 * After an address change the sensor moves, on a worker of its own, once its
 * answer is out: the card hook (a test moves the namespace card's address
 * there), then the command listener (CQsSimSensor::MoveListener), then the
 * address the discovery reports.
 */
class CQsSimEthConfig
{
public:
    /** Device error of an address the sensor refuses (netmask starting with 0, the network or broadcast address). */
    static constexpr int s_nErrBadAddress = 0x111;

    /** How the datagram answers are made; the bad forms test the host's handling. */
    enum EQsReplyForm
    {
        QS_SIM_NET_GOOD = 0,
        QS_SIM_NET_SILENT = 1,        ///< nothing is sent (the settings still change)
        QS_SIM_NET_WRONG_TICK = 2,    ///< the answer echoes another tick stamp (its bits inverted)
        QS_SIM_NET_TRUNCATED = 3,     ///< only the first 30 bytes of each answer
        QS_SIM_NET_QUERY_BODY_12 = 4, ///< the code-4 datagram holds 12 bytes
        QS_SIM_NET_NO_QUERY_BODY = 5, ///< the query is answered with code 8 alone
        QS_SIM_NET_OVERSIZED = 6,     ///< every answer carries 1,600 body bytes
    };
    /** Moves the card from pOld to pNew (4 bytes each, netmask pMask); false stops the move. */
    using PQsMoveCard =
        std::function<bool(const unsigned char* pOld, const unsigned char* pNew, const unsigned char* pMask)>;

    CQsSimEthConfig() = default;
    ~CQsSimEthConfig();
    CQsSimEthConfig(const CQsSimEthConfig&) = delete;
    CQsSimEthConfig& operator=(const CQsSimEthConfig&) = delete;

    /**
     * Installs the handlers on the command channel and the discovery responder
     * (either may be null; both must outlive this object).
     */
    void Install(CQsSimSensor* pSim, CQsSimDiscovery* pDiscovery, const SQsSimNetSettings& settings);
    void SetMoveCard(PQsMoveCard fnMove);
    void SetReplyForm(int nForm);
    /** Also takes requests addressed to another device id (a sensor that answers for another). */
    void SetAnswerForAnyDevice(bool bAny);
    SQsSimNetSettings GetSettings();
    /** The configuration datagrams received, as they came. */
    std::vector<std::vector<unsigned char>> GetDatagrams();
    /** Address moves completed. */
    int GetMoveCount();
    /** Waits up to nMs until nCount moves completed. */
    bool WaitForMoves(int nCount, unsigned int nMs);

    /** An answer datagram: header of type 64 with the code and the tick (network order), the body, 45 42. */
    static std::vector<unsigned char> BuildAnswer(const unsigned char* pDeviceID, uint16_t nCode, uint16_t nTick,
                                                  const unsigned char* pBody, size_t nBody);

private:
    /** Applies one sub-command; 0 or a device error; bMoved when the address changed. */
    int _Apply(const unsigned char* pBody, size_t nLength, std::vector<unsigned char>& vecQuery, bool& bMoved,
               unsigned char* pOld);
    void _OnDatagram(int nSocket, const unsigned char* pData, int nLength, const void* pSender,
                     unsigned int nSenderLen);
    void _StartMove(const unsigned char* pOld, unsigned int nDelayMs);

    std::mutex m_mutex;
    CQsSimSensor* m_pSim = nullptr;
    CQsSimDiscovery* m_pDiscovery = nullptr;
    SQsSimNetSettings m_settings;
    PQsMoveCard m_fnMoveCard;
    int m_nReplyForm = QS_SIM_NET_GOOD;
    bool m_bAnyDevice = false;
    std::vector<std::vector<unsigned char>> m_vecDatagrams;
    int m_nMoves = 0;
    std::mutex m_mutexMove; ///< one move at a time; the worker is joined before the next and at the end
    std::thread m_threadMove;
};
