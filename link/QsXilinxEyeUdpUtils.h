// The discovery and configuration datagrams of the sensors (UDP port 6789) and
// the device-information body that fills a sensor's 1,084-byte record.
//
// Request as the host writes it (total = payload + 34; BE = network order):
//   E1 E2 E3 E4 | target id[8] | 53 42 | type BE | 0[4] | total-12 BE | 0[4] |
//   header word LE | payload+6 LE | tick LE | payload | 45 42
// Reply as the host reads it:
//   E1 E2 E3 E4 | sender[8] | type BE (64: with a body) | 10 ignored |
//   2 ignored | code BE | L BE | 4 ignored | tick BE | body (L - 14 bytes) at 36
//
// Nothing here keeps state, touches a socket or a thread: the functions work on
// plain byte arrays so that they can be tested and fuzzed on their own. The TCP
// frame functions of the same namespace live in link/QsXilinxEyeInnerUtils.h.
#pragma once

#include "core/QsInternal.h"

#include <cstdint>

#include "QsDxSDK.h"

struct SQsNetCardInfo;

/** One datagram in memory. */
struct SQsXilinxUDPCommandData
{
    unsigned char byAddress[8] = {};        ///< target (request) or sender (reply) address
    uint16_t nReplyCode = 0;                ///< set by the reader
    uint16_t nRequestType = 0;              ///< written at offset 14
    uint16_t nReplyType = 0;                ///< set by the reader
    uint16_t nHeaderWord = 0;               ///< written at offset 26
    uint16_t nTickStamp = 0;                ///< written at 30; the reader sets it from 34
    const unsigned char* pPayload = nullptr; ///< a parsed reply points into its datagram at 36
    uint16_t nPayloadLen = 0;
    uint16_t nReserved[3] = {};
};

namespace QsXilinxEyeInnerUtils {

/** Port of the discovery and configuration datagrams. */
constexpr unsigned int s_nUDPPort = 6789;
/** Request types (offset 14). */
constexpr uint16_t s_nUDPConfigRequest = 1;
constexpr uint16_t s_nUDPSearchRequest = 2;
/** Reply type of a reply that carries a body (offset 12). */
constexpr uint16_t s_nUDPReplyWithBody = 64;
/** Header word of every configuration request. */
constexpr uint16_t s_nUDPConfigHeaderWord = 12;
/** Bytes of a request around its payload, and the offset of a reply's body. */
constexpr uint32_t s_nUDPRequestOverhead = 34;
constexpr uint32_t s_nUDPReplyBodyOffset = 36;
/** A device-information body is longer than this. */
constexpr uint32_t s_nDeviceInfoFixedBytes = 68;

/** The search request, sent unchanged to every sensor. */
constexpr uint32_t s_nSearchRequestSize = 35;
extern const unsigned char s_bySearchRequest[s_nSearchRequestSize];

/** The maker texts of a filled record. */
extern const char s_szMakerText[];      // record offset 234
extern const char s_szMakerShort[];     // "Quarsel", record offset 732
extern const char s_szDefaultName[];    // "Quarsel Ordane"

/**
 * Writes a request. With a null pBuffer only stores the total length (payload
 * length + 34) through pnLength. With a buffer, *pnLength must equal that
 * total. False, nothing written: null pnLength, a wrong length, a payload
 * length without payload bytes, or a total that does not fit the 16-bit length word.
 */
bool PackageCommand(SQsXilinxUDPCommandData& data, unsigned char* pBuffer, unsigned int* pnLength);

/**
 * Reads a datagram. False for fewer than 12 bytes or a wrong magic. A reply
 * of type 64 sets the code, the tick and the body (pointing into pDatagram at
 * 36, its length cut to the bytes really there); fields whose bytes are
 * missing, and everything but the address and type of other replies, keep
 * what the caller put there.
 */
bool ParseCommand(const unsigned char* pDatagram, unsigned int nLength, SQsXilinxUDPCommandData& data);

/**
 * Fills a sensor's record from a device-information body that came through
 * the host card `card`. The caller clears the record first: the key (106) and
 * the card record (800) are never written, so they keep what the caller put
 * there (a name already at offset 8 is kept when the body has none).
 * False, record untouched, for a body of 67 bytes or less.
 */
bool FillDeviceInfo(const unsigned char* pBody, unsigned int nLength, const SQsNetCardInfo& card,
                    SQsDxEyeDeviceInfoEx& record);

/** Same, with the card record given as its 284 raw bytes (as kept at record offset 800). */
bool FillDeviceInfo(const unsigned char* pBody, unsigned int nLength, const unsigned char* pCardBytes,
                    SQsDxEyeDeviceInfoEx& record);

} // namespace QsXilinxEyeInnerUtils
