/*
 * Changes and reads a sensor's network settings. Address, address type and query requests share
 * one road: a public method builds the payload, _SendData wraps it in a stamped datagram,
 * broadcasts it and sleeps on the reply event, and OnReceiveMsg checks incoming datagrams on the
 * receive worker and wakes the sleeper. A MAC change takes another road, a command executer
 * created for that single call. Overloads that take an open device copy its record first and then
 * join the record overloads. The target, pending stamp, expected code and queried settings pass
 * between the two threads under m_mutexReply, while m_mutexExchange keeps a second request from
 * overwriting them during an exchange.
 */
#include "link/QsXilinxDeviceEthConfig.h"

#include <cstring>
#include <new>
#include <vector>

#include "QsLogUtils.h"
#include "core/QsDeviceInterface.h"
#include "core/QsTimeouts.h"
#include "link/QsNetWorkUtils.h"
#include "link/QsXilinxEyeCmdExecuter.h"

namespace {

// Covers more than a refused operation: a transfer, datagram or command executer that cannot be
// created ends with this code too.
constexpr int QS_ETH_NOT_SUPPORTED = -80000;
constexpr int QS_ETH_SEND_FAILED = -69994;
constexpr int QS_ETH_NO_REPLY = -69993;
constexpr int QS_ETH_NULL_ARGUMENT = -59998;
/** The command of the MAC request on the command channel. */
constexpr unsigned int QS_CMD_NETWORK = 12;
const char s_szBroadcast[] = "255.255.255.255";

// Low byte first whatever the host's byte order: 0x1234 is stored as 34 12.
void PutU16(unsigned char* p, uint16_t n)
{
    p[0] = static_cast<unsigned char>(n & 0xFFu);
    p[1] = static_cast<unsigned char>(n >> 8);
}

void PutU32(unsigned char* p, uint32_t n)
{
    // Byte i holds bits 8*i to 8*i+7, so the value 5 becomes 05 00 00 00.
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<unsigned char>((n >> (8 * i)) & 0xFFu);
}

/** The record of an open laser sensor; false for any other device. */
bool RecordOf(IQsDevice* pDevice, SQsDxEyeDeviceInfoEx& info)
{
    // The cast doubles as the type check: a null pDevice and a device of another kind both give a
    // null result and end in false.
    auto* pTessil = dynamic_cast<IQsTessilDevice*>(pDevice);
    if (pTessil == nullptr) return false;
    const void* pInfo = pTessil->GetDeviceInfo();
    if (pInfo == nullptr) return false;
    // The record is copied, so the exchange that follows does not depend on the device keeping its
    // own.
    std::memcpy(&info, pInfo, sizeof(info));
    return true;
}

/** Texts of a record need not be terminated within their field. */
bool SameText(const char* pszA, const char* pszB, size_t nField)
{
    // The comparison stops at the first terminator or after nField characters, so neither text is
    // read beyond the field size given.
    return std::strncmp(pszA, pszB, nField) == 0;
}

} // namespace

bool QsCreateXilinxDeviceEthConfig(IQsRandomMemBlockPool* pPool, IQsEthernetEyeConfig** ppConfig)
{
    return CQsXilinxDeviceEthConfig::CreateInstance(pPool, ppConfig);
}

bool CQsXilinxDeviceEthConfig::CreateInstance(IQsRandomMemBlockPool* pPool, IQsEthernetEyeConfig** ppConfig)
{
    if (ppConfig == nullptr) return false;
    *ppConfig = nullptr;
    auto* pConfig = new (std::nothrow) CQsXilinxDeviceEthConfig(pPool);
    if (pConfig == nullptr) return false;
    // The constructor cannot report a failed event creation, so it is checked here; _SendData and
    // OnReceiveMsg use the event without a null test.
    if (pConfig->m_pReplyEvent == nullptr) {
        pConfig->Release();
        return false;
    }
    *ppConfig = pConfig;
    return true;
}

CQsXilinxDeviceEthConfig::CQsXilinxDeviceEthConfig(IQsRandomMemBlockPool* pPool) : m_pPool(pPool)
{
    QsSafeAddRef(m_pPool);
    QsKernel::QsCreateEvent(true, false, &m_pReplyEvent);
}

CQsXilinxDeviceEthConfig::~CQsXilinxDeviceEthConfig()
{
    QsSafeRelease(&m_pReplyEvent);
    QsSafeRelease(&m_pPool);
}

// Layout of the 18 bytes: sub-command at 0 (2 bytes), address type at 2 (4), then IP at 6, mask at
// 10 and gateway at 14, four bytes each in the caller's order. The pointers are not checked here;
// ConfigEthernetEye does that first.
void CQsXilinxDeviceEthConfig::BuildAddressPayload(const unsigned char* pIP, const unsigned char* pMask,
                                                   const unsigned char* pGateway, unsigned char arrOut[18])
{
    PutU16(arrOut, s_nSubSetAddress);
    PutU32(arrOut + 2, 1); // the static type goes with every address
    std::memcpy(arrOut + 6, pIP, 4);
    std::memcpy(arrOut + 10, pMask, 4);
    std::memcpy(arrOut + 14, pGateway, 4);
}

void CQsXilinxDeviceEthConfig::BuildIPTypePayload(EQsDxEthernetEyeIPType eType, unsigned char arrOut[6])
{
    PutU16(arrOut, s_nSubSetIPType);
    PutU32(arrOut + 2, static_cast<uint32_t>(eType));
}

void CQsXilinxDeviceEthConfig::BuildMACPayload(const unsigned char* pMAC, unsigned char arrOut[8])
{
    PutU16(arrOut, s_nSubSetMAC);
    std::memcpy(arrOut + 2, pMAC, 6);
}

void CQsXilinxDeviceEthConfig::BuildQueryBody(unsigned char arrOut[4])
{
    PutU32(arrOut, s_nSubQuery);
}

// Returns 0 once OnReceiveMsg has accepted the final reply, otherwise a negative code for the
// stage that failed. The exchange mutex is held to the end, so a second caller can wait for the
// whole of the first exchange, reply time included.
int CQsXilinxDeviceEthConfig::_SendData(const SQsDxEyeDeviceInfoEx& info, const unsigned char* pPayload,
                                        uint16_t nLength, bool bQuery)
{
    std::lock_guard<std::mutex> lockExchange(m_mutexExchange);
    IQsUDPTransfer* pTransfer = nullptr;
    if (!QsCreateUDPTransfer(IQsUDPTransfer::QS_UDP_BROADCAST, &pTransfer, false) || pTransfer == nullptr) {
        return QS_ETH_NOT_SUPPORTED;
    }
    {
        // The receive worker compares senders with m_sTarget, so it is replaced under the reply
        // mutex and before the transfer is connected.
        std::lock_guard<std::mutex> lock(m_mutexReply);
        std::memcpy(&m_sTarget, &info, sizeof(m_sTarget));
    }
    SQsNetCardInfo card{};
    std::memcpy(&card, info.byNetCardInfo, sizeof(card));
    // The card record arrives as raw bytes, so its name is terminated by force before the transfer
    // reads it as text.
    card.szName[sizeof(card.szName) - 1] = '\0';
    // Connect registers this object as the receiver; from here OnReceiveMsg can run, but it drops
    // everything until m_bWaiting is set.
    if (!pTransfer->SetOption(card, QsXilinxEyeInnerUtils::s_nUDPPort, 0) || !pTransfer->Connect(this)) {
        pTransfer->DisConnect();
        pTransfer->Release();
        return QS_ETH_NOT_SUPPORTED;
    }

    SQsXilinxUDPCommandData request;
    std::memcpy(request.byAddress, info.byDeviceID, sizeof(request.byAddress));
    request.nRequestType = QsXilinxEyeInnerUtils::s_nUDPConfigRequest;
    request.nHeaderWord = QsXilinxEyeInnerUtils::s_nUDPConfigHeaderWord;
    // The 16-bit stamp wraps from 65535 to 0, which does no harm because it is compared for
    // equality with the one pending request.
    request.nTickStamp = m_nNextTick.fetch_add(1);
    request.pPayload = pPayload;
    request.nPayloadLen = nLength;
    unsigned int nTotal = 0;
    int nResult = QS_ETH_NOT_SUPPORTED;
    std::vector<unsigned char> vecDatagram;
    // Packed in two passes: a null buffer yields the size in nTotal, the second call fills the
    // buffer. If either pass fails the vector stays empty, nothing is sent and the result remains
    // QS_ETH_NOT_SUPPORTED.
    if (QsXilinxEyeInnerUtils::PackageCommand(request, nullptr, &nTotal)) {
        vecDatagram.resize(nTotal);
        if (!QsXilinxEyeInnerUtils::PackageCommand(request, vecDatagram.data(), &nTotal)) vecDatagram.clear();
    }
    if (!vecDatagram.empty()) {
        {
            // The expectation is set and the event reset before the send, since the reply can
            // arrive before SendData returns. Resetting afterwards could wipe out that reply and
            // turn a success into a timeout.
            std::lock_guard<std::mutex> lock(m_mutexReply);
            m_nPendingTick = request.nTickStamp;
            m_nExpectedCode = bQuery ? s_nReplyQueryEnd : s_nReplyDone;
            m_bWaiting = true;
            m_pReplyEvent->ResetEvent();
        }
        if (!pTransfer->SendData(s_szBroadcast, vecDatagram.data(), static_cast<unsigned int>(vecDatagram.size()))) {
            nResult = QS_ETH_SEND_FAILED;
        } else {
            nResult = m_pReplyEvent->WaitEvent(QsGetTimeouts().nUdpReplyWaitMs.load()) ? 0 : QS_ETH_NO_REPLY;
        }
    }
    // The reply mutex is not held while the transfer closes, so a receive callback still in
    // progress can take it and finish.
    pTransfer->DisConnect();
    pTransfer->Release();
    std::lock_guard<std::mutex> lock(m_mutexReply);
    m_bWaiting = false;
    return nResult;
}

// Filters in steps: length, a running wait, parsing, reply type, stamp, sender. A datagram that
// fails one of them is dropped without ending the wait, so unrelated traffic costs the request
// nothing but time.
void CQsXilinxDeviceEthConfig::OnReceiveMsg(const unsigned char* pData, int nLength, SQsHostInfo& sender,
                                            SQsNetCardInfo& card, SQsReplyMsg& reply)
{
    (void)card;
    (void)reply;
    // A reply too short to carry its tick stamp matches nothing.
    if (pData == nullptr || nLength < static_cast<int>(QsXilinxEyeInnerUtils::s_nUDPReplyBodyOffset)) return;
    std::lock_guard<std::mutex> lock(m_mutexReply);
    if (!m_bWaiting) return;
    SQsXilinxUDPCommandData parsed;
    // Preset to a value that cannot equal the pending stamp, so a parse that leaves the field
    // alone does not count as a match. For a pending stamp of 1 the preset is 0xFFFE.
    parsed.nTickStamp = static_cast<uint16_t>(~m_nPendingTick);
    if (!QsXilinxEyeInnerUtils::ParseCommand(pData, static_cast<unsigned int>(nLength), parsed)) return;
    if (parsed.nReplyType != QsXilinxEyeInnerUtils::s_nUDPReplyWithBody) return;
    if (parsed.nTickStamp != m_nPendingTick) return;
    sender.szIP[sizeof(sender.szIP) - 1] = '\0';
    if (!SameText(sender.szIP, m_sTarget.szEthDeviceIP, sizeof(m_sTarget.szEthDeviceIP))) return;
    if (parsed.nReplyCode == m_nExpectedCode) {
        // Cleared together with the wake-up, so a duplicate of the final reply is dropped at the
        // m_bWaiting test.
        m_bWaiting = false;
        m_pReplyEvent->SetEvent();
    } else if (parsed.nReplyCode == s_nReplyQueryData && parsed.nPayloadLen == 16) {
        // Settings are only stored and the wait goes on, because the query ends with its own code.
        // The 16 bytes are type, IP, mask and gateway, four each; another length is ignored.
        std::memcpy(&m_nQueriedType, parsed.pPayload, 4);
        std::memcpy(m_byQueriedIP, parsed.pPayload + 4, 4);
        std::memcpy(m_byQueriedMask, parsed.pPayload + 8, 4);
        std::memcpy(m_byQueriedGateway, parsed.pPayload + 12, 4);
    }
}

int CQsXilinxDeviceEthConfig::ConfigEthernetEye(const SQsDxEyeDeviceInfoEx& info, const unsigned char* pIP,
                                                const unsigned char* pMask, const unsigned char* pGateway)
{
    if (pIP == nullptr || pMask == nullptr || pGateway == nullptr) return QS_ETH_NULL_ARGUMENT;
    int nCode = 0;
    // An unusable combination is refused before anything is sent, and the caller receives the
    // validator's own code.
    if (!QsNetWorkUtils::IsValidEthernetInfo(pIP, pMask, pGateway, &nCode)) return nCode;
    unsigned char arrPayload[18];
    BuildAddressPayload(pIP, pMask, pGateway, arrPayload);
    return _SendData(info, arrPayload, sizeof(arrPayload), false);
}

int CQsXilinxDeviceEthConfig::ConfigEthernetEye(IQsDevice* pDevice, const unsigned char* pIP,
                                                const unsigned char* pMask, const unsigned char* pGateway)
{
    SQsDxEyeDeviceInfoEx info;
    if (!RecordOf(pDevice, info)) return QS_ETH_NOT_SUPPORTED;
    return ConfigEthernetEye(info, pIP, pMask, pGateway);
}

// The outputs are written only on success; on a nonzero result they keep what the caller had in
// them.
int CQsXilinxDeviceEthConfig::QueryEthernetEyeInfo(const SQsDxEyeDeviceInfoEx& info, EQsDxEthernetEyeIPType& eType,
                                                   unsigned char* pIP, unsigned char* pMask, unsigned char* pGateway)
{
    if (pIP == nullptr || pMask == nullptr || pGateway == nullptr) return QS_ETH_NULL_ARGUMENT;
    // Here the sub-command travels as two bytes, 08 00, unlike the 32-bit form made by
    // BuildQueryBody.
    unsigned char arrPayload[2];
    PutU16(arrPayload, s_nSubQuery);
    const int nRet = _SendData(info, arrPayload, sizeof(arrPayload), true);
    if (nRet != 0) return nRet;
    // The sensor sends its settings (code 4) before the end of the query; without them the last ones stand.
    std::lock_guard<std::mutex> lock(m_mutexReply);
    eType = static_cast<EQsDxEthernetEyeIPType>(m_nQueriedType);
    std::memcpy(pIP, m_byQueriedIP, 4);
    std::memcpy(pMask, m_byQueriedMask, 4);
    std::memcpy(pGateway, m_byQueriedGateway, 4);
    return 0;
}

int CQsXilinxDeviceEthConfig::ChangeEthernetIPType(const SQsDxEyeDeviceInfoEx& info, EQsDxEthernetEyeIPType eType)
{
    unsigned char arrPayload[6];
    BuildIPTypePayload(eType, arrPayload);
    return _SendData(info, arrPayload, sizeof(arrPayload), false);
}

int CQsXilinxDeviceEthConfig::ConfigEthernetEyeMAC(const SQsDxEyeDeviceInfoEx& info, const unsigned char* pMAC)
{
    if (pMAC == nullptr) return QS_ETH_NULL_ARGUMENT;
    // One byte longer than the field and zeroed, so the text is terminated even when the address
    // fills the whole field.
    char szIP[sizeof(info.szEthDeviceIP) + 1] = {};
    std::memcpy(szIP, info.szEthDeviceIP, sizeof(info.szEthDeviceIP));
    CQsXilinxEyeCmdExecuter* pExecuter = nullptr;
    // This object serves as the channel's callback only until Release below. The road does not
    // touch the reply state or the exchange mutex of _SendData.
    if (!CQsXilinxEyeCmdExecuter::CreateInstance(nullptr, m_pPool, szIP, this, &pExecuter) || pExecuter == nullptr) {
        return QS_ETH_NOT_SUPPORTED;
    }
    unsigned char arrBody[8];
    BuildMACPayload(pMAC, arrBody);
    const int nRet = pExecuter->SetCustomMsg(QS_CMD_NETWORK, arrBody, sizeof(arrBody));
    pExecuter->Release();
    return nRet;
}

int CQsXilinxDeviceEthConfig::ConfigEthernetEyeMAC(IQsDevice* pDevice, const unsigned char* pMAC)
{
    SQsDxEyeDeviceInfoEx info;
    if (!RecordOf(pDevice, info)) return QS_ETH_NOT_SUPPORTED;
    return ConfigEthernetEyeMAC(info, pMAC);
}

// Binding is not offered for this sensor: the four bind and unbind overloads return the same code
// without contacting the device.
int CQsXilinxDeviceEthConfig::UnBindEhternetEye(IQsDevice* pDevice)
{
    (void)pDevice;
    return QS_ETH_NOT_SUPPORTED;
}

int CQsXilinxDeviceEthConfig::UnBindEhternetEye(const SQsDxEyeDeviceInfoEx& info)
{
    (void)info;
    return QS_ETH_NOT_SUPPORTED;
}

int CQsXilinxDeviceEthConfig::BindEthernetEye(IQsDevice* pDevice)
{
    (void)pDevice;
    return QS_ETH_NOT_SUPPORTED;
}

int CQsXilinxDeviceEthConfig::BindEthernetEye(const SQsDxEyeDeviceInfoEx& info)
{
    (void)info;
    return QS_ETH_NOT_SUPPORTED;
}

int CQsXilinxDeviceEthConfig::OnTransData(const SQsEthernetProtocolData& data, IQsMemBlock* pBlock)
{
    (void)data;
    (void)pBlock;
    return 0;
}

void CQsXilinxDeviceEthConfig::OnNotifyDeviceWorkStatus(EQsDeviceWorkStatus eStatus)
{
    (void)eStatus;
}
