// Configuration datagrams to a laser sensor (UDP port 6789) and its MAC
// address over a temporary command channel.
#pragma once

#include "link/QsEthernetEyeConfig.h"

#include <atomic>
#include <cstdint>
#include <mutex>

#include "QsKernel.h"
#include "link/QsUDPTransfer.h"
#include "link/QsXilinxDeviceTCPTransfer.h"
#include "link/QsXilinxEyeUdpUtils.h"

/**
 * One exchange at a time: a broadcast transfer on the host card the sensor
 * was found through, one request addressed to the sensor's device id and
 * sent to 255.255.255.255 (so that it reaches a sensor on another subnet),
 * then a wait of QsGetTimeouts().nUdpReplyWaitMs (1000 ms) for the reply
 * with the expected code, the request's tick stamp and the sensor's address.
 * Replies are matched on the transfer's receive worker.
 */
class CQsXilinxDeviceEthConfig final : public IQsEthernetEyeConfig,
                                       public IQsXilinxDeviceTCPTransferCallBack,
                                       public IQsUDPTransferNotify
{
public:
    /** Keeps a reference to pPool (may be null: the MAC channel then has no pool). */
    static bool CreateInstance(IQsRandomMemBlockPool* pPool, IQsEthernetEyeConfig** ppConfig);

    int ConfigEthernetEye(IQsDevice* pDevice, const unsigned char* pIP, const unsigned char* pMask,
                          const unsigned char* pGateway) override;
    int ConfigEthernetEye(const SQsDxEyeDeviceInfoEx& info, const unsigned char* pIP, const unsigned char* pMask,
                          const unsigned char* pGateway) override;
    int QueryEthernetEyeInfo(const SQsDxEyeDeviceInfoEx& info, EQsDxEthernetEyeIPType& eType, unsigned char* pIP,
                             unsigned char* pMask, unsigned char* pGateway) override;
    int ChangeEthernetIPType(const SQsDxEyeDeviceInfoEx& info, EQsDxEthernetEyeIPType eType) override;
    int ConfigEthernetEyeMAC(IQsDevice* pDevice, const unsigned char* pMAC) override;
    int ConfigEthernetEyeMAC(const SQsDxEyeDeviceInfoEx& info, const unsigned char* pMAC) override;
    int UnBindEhternetEye(IQsDevice* pDevice) override;
    int UnBindEhternetEye(const SQsDxEyeDeviceInfoEx& info) override;
    int BindEthernetEye(IQsDevice* pDevice) override;
    int BindEthernetEye(const SQsDxEyeDeviceInfoEx& info) override;

    // The receive worker of an exchange's transfer.
    void OnReceiveMsg(const unsigned char* pData, int nLength, SQsHostInfo& sender, SQsNetCardInfo& card,
                      SQsReplyMsg& reply) override;
    // The temporary command channel: pushed data and status changes are ignored.
    int OnTransData(const SQsEthernetProtocolData& data, IQsMemBlock* pBlock) override;
    void OnNotifyDeviceWorkStatus(EQsDeviceWorkStatus eStatus) override;

    /** Sub-commands of the payloads and the reply codes. */
    static constexpr uint16_t s_nSubSetMAC = 2;
    static constexpr uint16_t s_nSubSetIPType = 5;
    static constexpr uint16_t s_nSubSetAddress = 7;
    static constexpr uint16_t s_nSubQuery = 8;
    static constexpr uint16_t s_nReplyQueryData = 4;
    static constexpr uint16_t s_nReplyDone = 5;
    static constexpr uint16_t s_nReplyQueryEnd = 8;

    /** The payloads as they are sent (little-endian). */
    static void BuildAddressPayload(const unsigned char* pIP, const unsigned char* pMask, const unsigned char* pGateway,
                                    unsigned char arrOut[18]);
    static void BuildIPTypePayload(EQsDxEthernetEyeIPType eType, unsigned char arrOut[6]);
    static void BuildMACPayload(const unsigned char* pMAC, unsigned char arrOut[8]);
    /** The query as the command channel carries it: the sub-command as a 32-bit word. */
    static void BuildQueryBody(unsigned char arrOut[4]);

private:
    explicit CQsXilinxDeviceEthConfig(IQsRandomMemBlockPool* pPool);
    ~CQsXilinxDeviceEthConfig() override;

    /** One exchange; bQuery waits for code 8 instead of 5. */
    int _SendData(const SQsDxEyeDeviceInfoEx& info, const unsigned char* pPayload, uint16_t nLength, bool bQuery);

    IQsRandomMemBlockPool* m_pPool = nullptr;
    IQsEvent* m_pReplyEvent = nullptr;
    std::mutex m_mutexExchange; ///< one exchange at a time
    std::mutex m_mutexReply;    ///< what follows, between the caller and the receive worker
    SQsDxEyeDeviceInfoEx m_sTarget{};
    uint16_t m_nPendingTick = 0;
    uint16_t m_nExpectedCode = 0;
    bool m_bWaiting = false;
    uint32_t m_nQueriedType = 0;
    unsigned char m_byQueriedIP[4] = {};
    unsigned char m_byQueriedMask[4] = {};
    unsigned char m_byQueriedGateway[4] = {};
    std::atomic<uint16_t> m_nNextTick{1}; ///< tick stamps of the requests: a stale reply never matches the next
};

/** The factory of the application's Ethernet configuration object. */
bool QsCreateXilinxDeviceEthConfig(IQsRandomMemBlockPool* pPool, IQsEthernetEyeConfig** ppConfig);
