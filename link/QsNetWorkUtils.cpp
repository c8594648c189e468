#include "link/QsNetWorkUtils.h"

#include <arpa/inet.h>
#include <linux/ethtool.h>
#include <linux/sockios.h>
#include <net/if.h>
#include <net/if_arp.h>
#include <net/route.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <random>

#include "QsLogUtils.h"

namespace QsNetWorkUtils {

namespace {

// A control socket that closes itself.
class CQsCtlSocket
{
public:
    CQsCtlSocket(int nType = SOCK_DGRAM, int nProtocol = 0) : m_nFd(socket(AF_INET, nType | SOCK_CLOEXEC, nProtocol)) {}
    ~CQsCtlSocket()
    {
        if (m_nFd >= 0) close(m_nFd);
    }
    CQsCtlSocket(const CQsCtlSocket&) = delete;
    CQsCtlSocket& operator=(const CQsCtlSocket&) = delete;
    int Fd() const { return m_nFd; }
    bool IsValid() const { return m_nFd >= 0; }

private:
    int m_nFd;
};

int HexValue(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

void PutAddr(sockaddr* pAddr, const unsigned char byIP[4])
{
    sockaddr_in sin{};
    sin.sin_family = AF_INET;
    std::memcpy(&sin.sin_addr, byIP, 4);
    std::memcpy(pAddr, &sin, sizeof(sin));
}

bool TextOf(const sockaddr& addr, unsigned char byOut[4])
{
    // Each address is taken as text and read back, as the cards' other users do.
    sockaddr_in sin{};
    std::memcpy(&sin, &addr, sizeof(sin));
    char szText[INET_ADDRSTRLEN] = {};
    if (inet_ntop(AF_INET, &sin.sin_addr, szText, sizeof(szText)) == nullptr) return false;
    return IPString2Byte(szText, byOut);
}

void SetDevice(char* pszDev, size_t nDevSize, const SQsNetCardInfo* pCard)
{
    std::memset(pszDev, 0, nDevSize);
    const size_t nLen = strnlen(pCard->szName, sizeof(pCard->szName));
    std::memcpy(pszDev, pCard->szName, nLen < nDevSize ? nLen : nDevSize - 1);
}

uint32_t QueryLinkSpeed(int nFd, const char* pszName)
{
    ifreq ifr{};
    std::memcpy(ifr.ifr_name, pszName, strnlen(pszName, IFNAMSIZ - 1));
    ethtool_cmd cmd{};
    cmd.cmd = ETHTOOL_GSET;
    ifr.ifr_data = reinterpret_cast<char*>(&cmd);
    if (ioctl(nFd, SIOCETHTOOL, &ifr) != 0) return QS_NETCARD_SPEED_UNKNOWN;
    const uint32_t nSpeed = ethtool_cmd_speed(&cmd);
    if (nSpeed == 0 || nSpeed == static_cast<uint32_t>(SPEED_UNKNOWN) || nSpeed == 0xFFFFu) {
        return QS_NETCARD_SPEED_UNKNOWN;
    }
    return nSpeed;
}

uint16_t InternetChecksum(const unsigned char* pData, size_t nSize)
{
    uint32_t nSum = 0;
    for (size_t i = 0; i + 1 < nSize; i += 2) nSum += static_cast<uint32_t>((pData[i] << 8) | pData[i + 1]);
    if (nSize & 1) nSum += static_cast<uint32_t>(pData[nSize - 1] << 8);
    while (nSum >> 16) nSum = (nSum & 0xFFFF) + (nSum >> 16);
    return static_cast<uint16_t>(~nSum);
}

} // namespace

bool MACString2Byte(const char* pszMac, unsigned char byMac[6])
{
    if (pszMac == nullptr || byMac == nullptr || strnlen(pszMac, 18) != 17) return false;
    unsigned char by[6];
    for (int i = 0; i < 6; ++i) {
        const char* p = pszMac + i * 3;
        if (i < 5 && p[2] != ':') return false;
        const int nHi = HexValue(p[0]);
        const int nLo = HexValue(p[1]);
        if (nHi < 0 || nLo < 0) return false;
        by[i] = static_cast<unsigned char>(nHi * 16 + nLo);
    }
    std::memcpy(byMac, by, 6);
    return true;
}

int MACByte2String(const unsigned char byMac[6], char* pszOut)
{
    return std::snprintf(pszOut, 18, "%02x:%02x:%02x:%02x:%02x:%02x", byMac[0], byMac[1], byMac[2], byMac[3],
                         byMac[4], byMac[5]);
}

bool IPString2Byte(const char* pszIP, unsigned char byIP[4])
{
    if (pszIP == nullptr || byIP == nullptr) return false;
    unsigned char by[4] = {0, 0, 0, 0};
    int nOctet = 0;
    for (const char* p = pszIP; *p != '\0'; ++p) {
        if (*p == '.') {
            if (++nOctet > 3) return false;
        } else if (*p >= '0' && *p <= '9') {
            by[nOctet] = static_cast<unsigned char>(by[nOctet] * 10 + (*p - '0'));
        } else {
            return false;
        }
    }
    std::memcpy(byIP, by, 4);
    return true;
}

int IPByte2String(const unsigned char byIP[4], char* pszOut)
{
    return std::snprintf(pszOut, 16, "%d.%d.%d.%d", byIP[0], byIP[1], byIP[2], byIP[3]);
}

void CalcBroadCastIP(const unsigned char byIP[4], const unsigned char byMask[4], unsigned char byOut[4])
{
    for (int i = 0; i < 4; ++i) byOut[i] = static_cast<unsigned char>(byIP[i] | static_cast<unsigned char>(~byMask[i]));
}

void CalcNetworkAddress(const unsigned char byIP[4], const unsigned char byMask[4], unsigned char byOut[4])
{
    for (int i = 0; i < 4; ++i) byOut[i] = static_cast<unsigned char>(byIP[i] & byMask[i]);
}

bool CalcBroadCastIPEx(const char* pszIP, const char* pszMask, char* pszOut)
{
    unsigned char byIP[4], byMask[4], byOut[4];
    if (!IPString2Byte(pszIP, byIP) || !IPString2Byte(pszMask, byMask) || pszOut == nullptr) return false;
    CalcBroadCastIP(byIP, byMask, byOut);
    IPByte2String(byOut, pszOut);
    return true;
}

bool CalcNetworkAddressEx(const char* pszIP, const char* pszMask, char* pszOut)
{
    unsigned char byIP[4], byMask[4], byOut[4];
    if (!IPString2Byte(pszIP, byIP) || !IPString2Byte(pszMask, byMask) || pszOut == nullptr) return false;
    CalcNetworkAddress(byIP, byMask, byOut);
    IPByte2String(byOut, pszOut);
    return true;
}

bool IsVirtualNetCard(const char* pszName)
{
    (void)pszName;
    return false;
}

bool QueryAllNetworkInfo(std::vector<SQsNetCardInfo>& vecCards)
{
    CQsCtlSocket sock;
    if (!sock.IsValid()) return false;
    // Room for 16 interfaces (40 bytes each on this platform).
    alignas(ifreq) char byBuffer[640];
    ifconf conf{};
    conf.ifc_len = sizeof(byBuffer);
    conf.ifc_buf = byBuffer;
    if (ioctl(sock.Fd(), SIOCGIFCONF, &conf) != 0) return false;
    const int nCount = conf.ifc_len / static_cast<int>(sizeof(ifreq));
    const ifreq* pEntries = reinterpret_cast<const ifreq*>(byBuffer);
    bool bAllOk = true;
    for (int i = nCount - 1; i >= 0; --i) {
        SQsNetCardInfo card;
        std::memset(&card, 0, sizeof(card));
        std::memcpy(card.szName, pEntries[i].ifr_name, strnlen(pEntries[i].ifr_name, IFNAMSIZ));

        ifreq ifr{};
        std::memcpy(ifr.ifr_name, pEntries[i].ifr_name, IFNAMSIZ);
        ifr.ifr_name[IFNAMSIZ - 1] = '\0';
        if (ioctl(sock.Fd(), SIOCGIFINDEX, &ifr) != 0) {
            bAllOk = false;
            break;
        }
        card.nIndex = static_cast<uint32_t>(ifr.ifr_ifindex);
        if (ioctl(sock.Fd(), SIOCGIFHWADDR, &ifr) != 0) {
            bAllOk = false;
            break;
        }
        std::memcpy(card.byMAC, ifr.ifr_hwaddr.sa_data, 6);
        if (ioctl(sock.Fd(), SIOCGIFADDR, &ifr) != 0 || !TextOf(ifr.ifr_addr, card.byIP)) {
            bAllOk = false;
            break;
        }
        if (ioctl(sock.Fd(), SIOCGIFNETMASK, &ifr) != 0 || !TextOf(ifr.ifr_netmask, card.byMask)) {
            bAllOk = false;
            break;
        }
        card.nLinkSpeed = QueryLinkSpeed(sock.Fd(), card.szName);
        vecCards.push_back(card);
    }
    return bAllOk && !vecCards.empty();
}

bool ARPBindEx(const SQsNetCardInfo* pCard, const unsigned char byIP[4], const unsigned char byMac[6], bool bPermanent)
{
    if (pCard == nullptr || byIP == nullptr || byMac == nullptr) return false;
    CQsCtlSocket sock;
    if (!sock.IsValid()) return false;
    arpreq req{};
    PutAddr(&req.arp_pa, byIP);
    SetDevice(req.arp_dev, 16, pCard);
    req.arp_flags = ATF_COM | (bPermanent ? ATF_PERM : 0);

    arpreq cur = req;
    if (ioctl(sock.Fd(), SIOCGARP, &cur) == 0 && (cur.arp_flags & ATF_COM) != 0 &&
        std::memcmp(cur.arp_ha.sa_data, byMac, 6) == 0) {
        return true;
    }
    req.arp_ha.sa_family = ARPHRD_ETHER;
    std::memcpy(req.arp_ha.sa_data, byMac, 6);
    return ioctl(sock.Fd(), SIOCSARP, &req) == 0;
}

bool ARPBind(const SQsNetCardInfo* pCard, const unsigned char byIP[4], const unsigned char byMac[6])
{
    return ARPBindEx(pCard, byIP, byMac, true);
}

bool ARPUnBind(const SQsNetCardInfo* pCard, const unsigned char byIP[4], const unsigned char byMac[6])
{
    if (pCard == nullptr || byIP == nullptr || byMac == nullptr) return false;
    CQsCtlSocket sock;
    if (!sock.IsValid()) return false;
    arpreq req{};
    PutAddr(&req.arp_pa, byIP);
    SetDevice(req.arp_dev, 16, pCard);
    arpreq cur = req;
    if (ioctl(sock.Fd(), SIOCGARP, &cur) != 0) return true; // no entry
    req.arp_ha.sa_family = ARPHRD_ETHER;
    std::memcpy(req.arp_ha.sa_data, byMac, 6);
    req.arp_flags = ATF_COM | ATF_PERM;
    return ioctl(sock.Fd(), SIOCDARP, &req) == 0;
}

bool AddRouteInfo(const SQsNetCardInfo* pCard, const unsigned char byIP[4], int nUnused)
{
    (void)nUnused;
    if (pCard == nullptr || byIP == nullptr) return false;
    CQsCtlSocket sock;
    if (!sock.IsValid()) {
        QsLogUtils::PrintLog(QS_LOG_INFO, "Open Socket Failed");
        return false;
    }
    char szDev[IFNAMSIZ];
    SetDevice(szDev, sizeof(szDev), pCard);
    rtentry route{};
    const unsigned char byHostMask[4] = {255, 255, 255, 255};
    PutAddr(&route.rt_dst, byIP);
    PutAddr(&route.rt_genmask, byHostMask);
    route.rt_flags = RTF_UP | RTF_HOST;
    route.rt_dev = szDev;
    if (ioctl(sock.Fd(), SIOCDELRT, &route) != 0) QsLogUtils::PrintLog(QS_LOG_INFO, "Delete Route Failed");
    if (ioctl(sock.Fd(), SIOCADDRT, &route) != 0) {
        QsLogUtils::PrintLog(QS_LOG_INFO, "Set Route Failed");
        return false;
    }
    return true;
}

bool IsValidEthernetInfo(const unsigned char byIP[4], const unsigned char byMask[4], const unsigned char byGateway[4],
                         int* pnError)
{
    static const unsigned char s_byAll[4] = {255, 255, 255, 255};
    static const unsigned char s_byLoop[4] = {127, 0, 0, 1};
    unsigned char byNet[4], byBroad[4];
    CalcNetworkAddress(byIP, byMask, byNet);
    CalcBroadCastIP(byIP, byMask, byBroad);
    auto same = [](const unsigned char* a, const unsigned char* b) { return std::memcmp(a, b, 4) == 0; };
    int nCode = 0;
    if (byMask[0] == 0) {
        nCode = QS_NET_INVALID_MASK;
    } else if (same(byIP, byNet) || same(byIP, byBroad) || same(byIP, s_byAll) || same(byIP, s_byLoop)) {
        nCode = QS_NET_INVALID_IP;
    } else if (same(byGateway, s_byAll) || same(byGateway, byNet) || same(byGateway, byBroad) ||
               same(byGateway, s_byLoop)) {
        nCode = QS_NET_INVALID_GATEWAY;
    }
    if (pnError != nullptr) *pnError = nCode;
    return nCode == 0;
}

bool Ping(const unsigned char byIP[4], int nSeconds)
{
    return PingWithin(byIP, nSeconds > 0 ? static_cast<unsigned int>(nSeconds) * 1000u : 0u);
}

bool PingWithin(const unsigned char byIP[4], unsigned int nMs)
{
    if (byIP == nullptr) return false;
    CQsCtlSocket sock(SOCK_RAW, IPPROTO_ICMP);
    if (!sock.IsValid()) return false;

    static thread_local std::minstd_rand s_rng(std::random_device{}());
    const uint16_t nId = static_cast<uint16_t>(s_rng() % 65535u);
    unsigned char byReq[8] = {8, 0, 0, 0, 0, 0, 0, 0};
    std::memcpy(byReq + 4, &nId, 2);
    const uint16_t nSum = InternetChecksum(byReq, sizeof(byReq));
    byReq[2] = static_cast<unsigned char>(nSum >> 8);
    byReq[3] = static_cast<unsigned char>(nSum & 0xFF);

    sockaddr addr{};
    PutAddr(&addr, byIP);
    if (sendto(sock.Fd(), byReq, sizeof(byReq), 0, &addr, sizeof(sockaddr_in)) != static_cast<ssize_t>(sizeof(byReq))) {
        return false;
    }
    pollfd pfd{sock.Fd(), POLLIN, 0};
    if (poll(&pfd, 1, static_cast<int>(nMs > 0x7FFFFFFFu ? 0x7FFFFFFFu : nMs)) <= 0) return false;
    unsigned char byReply[1024];
    const ssize_t nGot = recv(sock.Fd(), byReply, sizeof(byReply), MSG_DONTWAIT);
    if (nGot < 28) return false;
    uint16_t nGotId = 0;
    std::memcpy(&nGotId, byReply + 24, 2);
    return nGotId == nId;
}

} // namespace QsNetWorkUtils
