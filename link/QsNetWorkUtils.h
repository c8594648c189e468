// The host's IPv4 networking around the sensors: address conversions, the
// network cards, ARP entries, host routes, address checks and one ICMP echo.
#pragma once

#include "core/QsInternal.h"

#include <cstddef>
#include <cstdint>
#include <vector>

/** Link speed recorded for a card whose driver reports none (loopback, dummy, ...). */
constexpr uint32_t QS_NETCARD_SPEED_UNKNOWN = 0xFFFFFFFFu;

/**
 * One host network card. Copied whole into the device-information record and
 * into records that cross the exported interface, so its layout (284 bytes)
 * is fixed. Addresses are in address order (the first byte is the leftmost
 * number of the text form).
 */
struct SQsNetCardInfo
{
    uint32_t nIndex;             ///< interface index of the system
    char szName[256];            ///< interface name, zero-terminated
    unsigned char byIP[4];       ///< IPv4 address
    unsigned char byMAC[6];      ///< hardware address
    unsigned char byMask[4];     ///< netmask
    unsigned char byReserved[6]; ///< not set
    uint32_t nLinkSpeed;         ///< Mbit/s; QS_NETCARD_SPEED_UNKNOWN when the system reports none
};

static_assert(sizeof(SQsNetCardInfo) == 284, "SQsNetCardInfo is a fixed 284-byte record");
static_assert(offsetof(SQsNetCardInfo, byIP) == 260, "SQsNetCardInfo layout");
static_assert(offsetof(SQsNetCardInfo, byMAC) == 264, "SQsNetCardInfo layout");
static_assert(offsetof(SQsNetCardInfo, byMask) == 270, "SQsNetCardInfo layout");
static_assert(offsetof(SQsNetCardInfo, nLinkSpeed) == 280, "SQsNetCardInfo layout");

/**
 * Plain functions without state between calls; each opens and closes its own
 * control socket, so any of them may run on any thread at once. The ARP and
 * route calls change system tables and need CAP_NET_ADMIN, Ping needs
 * CAP_NET_RAW; without the privilege they return false.
 */
namespace QsNetWorkUtils {

/** Error codes of IsValidEthernetInfo. */
constexpr int QS_NET_INVALID_GATEWAY = -69990;
constexpr int QS_NET_INVALID_IP = -69991;
constexpr int QS_NET_INVALID_MASK = -69992;

/** "00:1a:2b:3c:4d:5e" (exactly 17 characters, ':' at 2, 5, 8, 11, 14, hex pairs) into 6 bytes;
 *  the output is written only on success. */
bool MACString2Byte(const char* pszMac, unsigned char byMac[6]);
/** Lower-case "%02x:..." into pszOut (at least 18 bytes); returns the number of characters. */
int MACByte2String(const unsigned char byMac[6], char* pszOut);
/** Dotted text into 4 bytes. Octets are kept in 8 bits without a range check ("300" gives 0x2C);
 *  missing octets are 0; more than 4 octets or any other character fails. Written only on success. */
bool IPString2Byte(const char* pszIP, unsigned char byIP[4]);
/** "%d.%d.%d.%d" into pszOut (at least 16 bytes); returns the number of characters. */
int IPByte2String(const unsigned char byIP[4], char* pszOut);
/** out = address OR NOT mask. */
void CalcBroadCastIP(const unsigned char byIP[4], const unsigned char byMask[4], unsigned char byOut[4]);
/** out = address AND mask. */
void CalcNetworkAddress(const unsigned char byIP[4], const unsigned char byMask[4], unsigned char byOut[4]);
/** Text forms; pszOut at least 16 bytes; false when either text does not parse. */
bool CalcBroadCastIPEx(const char* pszIP, const char* pszMask, char* pszOut);
bool CalcNetworkAddressEx(const char* pszIP, const char* pszMask, char* pszOut);
/** Always false. */
bool IsVirtualNetCard(const char* pszName);

/**
 * Appends the host's cards that have an IPv4 address (at most 16), in the
 * reverse of the system's order, loopback included (callers that must skip
 * it compare the address with 127.0.0.1). A failing query stops the walk:
 * the cards appended so far stay. True when the list holds any card.
 */
bool QueryAllNetworkInfo(std::vector<SQsNetCardInfo>& vecCards);

/** A permanent ARP entry ip -> mac on the card. */
bool ARPBind(const SQsNetCardInfo* pCard, const unsigned char byIP[4], const unsigned char byMac[6]);
/** The entry, permanent or not; a complete entry with the same MAC is left as it is (true). */
bool ARPBindEx(const SQsNetCardInfo* pCard, const unsigned char byIP[4], const unsigned char byMac[6],
               bool bPermanent);
/** Removes the entry; true also when there was none. */
bool ARPUnBind(const SQsNetCardInfo* pCard, const unsigned char byIP[4], const unsigned char byMac[6]);
/** A host route to ip through the card (an old one is deleted first); nUnused is not used. */
bool AddRouteInfo(const SQsNetCardInfo* pCard, const unsigned char byIP[4], int nUnused = 0);

/**
 * Checks an IP configuration: -69992 mask starting with 0; -69991 ip is the
 * network or broadcast address, 255.255.255.255 or 127.0.0.1; -69990 the
 * gateway is one of 255.255.255.255, the network or broadcast address or
 * 127.0.0.1; else 0. The code goes to *pnError when given; true when it is 0.
 */
bool IsValidEthernetInfo(const unsigned char byIP[4], const unsigned char byMask[4], const unsigned char byGateway[4],
                         int* pnError);

/** One ICMP echo request; true when a reply with its identifier came within nSeconds. */
bool Ping(const unsigned char byIP[4], int nSeconds);
/** The same with the wait in milliseconds. */
bool PingWithin(const unsigned char byIP[4], unsigned int nMs);

} // namespace QsNetWorkUtils
