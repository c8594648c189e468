// The laser sensor's network settings over its open command channel: message
// 12 with the sub-commands of the configuration datagrams (2 MAC, 5 IP type,
// 7 static address, 8 query). After an address change the host's ARP entry
// follows the sensor to its new address and the device's own record carries
// the new address text; the channel itself stays on the old address until the
// caller closes the device and searches again.
#include "device/QsXilinxTessilDevice.h"

#include <cstdio>
#include <cstring>

#include "link/QsNetWorkUtils.h"
#include "link/QsXilinxDeviceEthConfig.h"
#include "link/QsXilinxEyeCmdExecuter.h"

namespace {

constexpr unsigned int QS_CMD_NETWORK = 12;
/** The query's reply: u32 IP type, address, netmask, gateway. */
constexpr unsigned int QS_NET_QUERY_REPLY = 16;

} // namespace

int CQsXilinxTessilDevice::ConfigIP(unsigned char* pIP, unsigned char* pMask, unsigned char* pGateway)
{
    if (pIP == nullptr || pMask == nullptr || pGateway == nullptr) return -59998;
    const int nValid = _IsValidDevice();
    if (nValid != 0) return nValid;
    unsigned char arrBody[18];
    CQsXilinxDeviceEthConfig::BuildAddressPayload(pIP, pMask, pGateway, arrBody);
    const int nRet = m_pExecuter->SetCustomMsg(QS_CMD_NETWORK, arrBody, sizeof(arrBody));

    // The host's ARP entry moves to the new address whatever the sensor answered:
    // a sensor that changed its address before its reply was lost is still reached.
    unsigned char byOldIP[4] = {0, 0, 0, 0};
    unsigned char byMAC[6] = {0, 0, 0, 0, 0, 0};
    SQsNetCardInfo card{};
    std::memcpy(&card, m_sDeviceInfo.byNetCardInfo, sizeof(card));
    card.szName[sizeof(card.szName) - 1] = '\0';
    if (QsNetWorkUtils::IPString2Byte(m_sDeviceInfo.szEthDeviceIP, byOldIP) &&
        QsNetWorkUtils::MACString2Byte(m_sDeviceInfo.szEthDeviceMAC, byMAC) && card.szName[0] != '\0') {
        QsNetWorkUtils::ARPUnBind(&card, byOldIP, byMAC);
        QsNetWorkUtils::ARPBind(&card, pIP, byMAC);
    }
    if (nRet == 0) ChangeEtherInfo(pIP);
    return nRet;
}

int CQsXilinxTessilDevice::_QueryIPConfig(unsigned char* pReply16)
{
    const int nValid = _IsValidDevice();
    if (nValid != 0) return nValid;
    unsigned char arrBody[4];
    CQsXilinxDeviceEthConfig::BuildQueryBody(arrBody);
    IQsMemBlock* pReply = nullptr;
    int nRet = m_pExecuter->GetCustomMsg(QS_CMD_NETWORK, arrBody, sizeof(arrBody), &pReply);
    if (nRet == 0) {
        IQsMemBlock::SQsLockMemory mem;
        nRet = -79929;
        if (pReply != nullptr && pReply->LockMemory(mem)) {
            if (mem.pData != nullptr && mem.nSize >= QS_NET_QUERY_REPLY) {
                std::memcpy(pReply16, mem.pData, QS_NET_QUERY_REPLY);
                nRet = 0;
            }
            pReply->UnLockMemory();
        }
    }
    QsSafeRelease(&pReply);
    return nRet;
}

int CQsXilinxTessilDevice::QueryIPConfig(unsigned char* pIP, unsigned char* pMask, unsigned char* pGateway)
{
    if (pIP == nullptr || pMask == nullptr || pGateway == nullptr) return -59998;
    unsigned char arrReply[QS_NET_QUERY_REPLY];
    const int nRet = _QueryIPConfig(arrReply);
    if (nRet != 0) return nRet;
    std::memcpy(pIP, arrReply + 4, 4);
    std::memcpy(pMask, arrReply + 8, 4);
    std::memcpy(pGateway, arrReply + 12, 4);
    return 0;
}

int CQsXilinxTessilDevice::ConfigMAC(unsigned char* pMAC)
{
    if (pMAC == nullptr) return -59998;
    const int nValid = _IsValidDevice();
    if (nValid != 0) return nValid;
    unsigned char arrBody[8];
    CQsXilinxDeviceEthConfig::BuildMACPayload(pMAC, arrBody);
    return m_pExecuter->SetCustomMsg(QS_CMD_NETWORK, arrBody, sizeof(arrBody));
}

int CQsXilinxTessilDevice::ConfigIPType(EQsDxEthernetEyeIPType eType)
{
    const int nValid = _IsValidDevice();
    if (nValid != 0) return nValid;
    unsigned char arrBody[6];
    CQsXilinxDeviceEthConfig::BuildIPTypePayload(eType, arrBody);
    return m_pExecuter->SetCustomMsg(QS_CMD_NETWORK, arrBody, sizeof(arrBody));
}

EQsDxEthernetEyeIPType CQsXilinxTessilDevice::GetIPType()
{
    unsigned char arrReply[QS_NET_QUERY_REPLY];
    if (_QueryIPConfig(arrReply) != 0) return static_cast<EQsDxEthernetEyeIPType>(0);
    uint32_t nType = 0;
    std::memcpy(&nType, arrReply, 4);
    return static_cast<EQsDxEthernetEyeIPType>(nType);
}

void CQsXilinxTessilDevice::ChangeEtherInfo(unsigned char* pIP)
{
    if (pIP == nullptr) return;
    std::lock_guard<std::recursive_mutex> lock(m_mutexDevice);
    char szIP[16];
    QsNetWorkUtils::IPByte2String(pIP, szIP);
    std::snprintf(m_sDeviceInfo.szDeviceIP, sizeof(m_sDeviceInfo.szDeviceIP), "%s", szIP);
    std::snprintf(m_sDeviceInfo.szEthDeviceIP, sizeof(m_sDeviceInfo.szEthDeviceIP), "%s", szIP);
}
