// The sensor command-channel frame: its record, how it is built and checked,
// and the flag and encoder words of a pushed laser block.
//
// Frame on the wire, every word little-endian (the host order):
//   "QSEB" | u32 total length (payload + 24) | u32 operation | u32 command |
//   u32 sequence | payload | "QSEE"
// A reply's payload starts with the i32 device error code.
//
// Nothing here keeps state, touches a socket or a thread: the functions work on
// plain byte arrays so that they can be tested and fuzzed on their own. The
// discovery datagram functions of the same namespace live in
// link/QsXilinxEyeUdpUtils.h; the chunked data-area transfers, which need a
// command executer, in link/QsXilinxEyeCmdExecuter.h.
#pragma once

#include "core/QsInternal.h"

#include <cstdint>

#include "link/QsProtocolInfo.h"

/** Operation word of a frame. */
enum EQsEthernetCommandOperaType : uint32_t
{
    QS_ETH_OPERA_REQUEST = 1, ///< host to sensor; the sensor answers with a reply
    QS_ETH_OPERA_REPLY = 2,   ///< sensor to host; same command and sequence as the request
    QS_ETH_OPERA_PUSH = 3,    ///< either way; nobody answers it
};

/**
 * A decoded frame. The payload is not copied: it points into the buffer the
 * frame was parsed from, or at the caller's data when a frame is built.
 */
struct SQsEthernetProtocolData
{
    uint32_t nOperaType = 0; ///< EQsEthernetCommandOperaType
    uint32_t nCommand = 0;
    uint32_t nSequence = 0;
    const unsigned char* pPayload = nullptr;
    uint32_t nPayloadLen = 0;
};

namespace QsXilinxEyeInnerUtils {

/** Head and tail magics; only their four characters go on the wire. */
extern const char s_szPackageHead[5]; // "QSEB"
extern const char s_szPackageTail[5]; // "QSEE"

/** Bytes of a frame around its payload (head, four words, tail). */
constexpr uint32_t s_nFrameOverhead = 24;
/** Offset of the payload in a frame. */
constexpr uint32_t s_nPayloadOffset = 20;
/** Offset and size of the total-length word (receive framing). */
constexpr uint32_t s_nLengthOffset = 4;
constexpr uint32_t s_nLengthSize = 4;

/** Command codes the link itself knows. */
enum EQsEyeCommand : uint32_t
{
    QS_EYE_CMD_GET_REGISTER = 1,
    QS_EYE_CMD_SET_REGISTER = 2,
    QS_EYE_CMD_START_STREAM = 5,
    QS_EYE_CMD_STOP_STREAM = 6,
    QS_EYE_CMD_SINGLE_SHOT = 9,
    QS_EYE_CMD_WRITE_FLASH = 10,
    QS_EYE_CMD_READ_FLASH = 11,
    QS_EYE_CMD_DEVICE_INFO = 12,
    QS_EYE_CMD_WRITE_DATA = 13,
    QS_EYE_CMD_READ_DATA = 14,
    QS_EYE_CMD_LASER_BLOCK = 15, ///< push only
    QS_EYE_CMD_TRIGGER = 16,
    QS_EYE_CMD_TYPED_PUSH = 17, ///< push only: u32 push type, then its data
    QS_EYE_CMD_HEARTBEAT = 203,
    QS_EYE_CMD_CALIB_DATA = 208,
    QS_EYE_CMD_REFETCH_LASER = 209,
};

/**
 * Builds a frame. Sets *pnLength to payload length + 24; with a null buffer
 * that is all it does (the size query). Otherwise pBuffer must hold exactly
 * *pnLength bytes. Operation, command and sequence are written as given.
 * @return true.
 */
bool PackageCommand(const SQsEthernetProtocolData& data, unsigned char* pBuffer, unsigned int* pnLength);

/**
 * Checks one whole frame of nSize bytes and decodes it into data (the payload
 * points into pBuffer). Refused, with data unchanged: fewer than 24 bytes;
 * head or tail magic wrong ("Package Data Error: Head Tail No Match"); the
 * length word not equal to nSize ("Package Data Error: Data Length No Match").
 * The operation is not checked here.
 */
bool ParseCommand(const unsigned char* pBuffer, unsigned int nSize, SQsEthernetProtocolData& data);

/**
 * The receive framing of the command channel: head "QSEB", tail "QSEE", a
 * 4-byte length at offset 4 that counts the whole frame, in host order.
 */
void GetCommandProtocol(SQsProtocolInfo& info);

/**
 * The words at 140, 156, 164 (f32) and 168 of a pushed laser block, in this
 * order. The caller guarantees at least s_nLaserBlockFlagBytes bytes.
 */
void QueryEncodeInfo(const unsigned char* pBlock, unsigned int& nFlag, unsigned int& nSecond, float& fThird,
                     unsigned int& nFourth);

/**
 * Signal count and finished flag of a pushed laser block. Hardware version 0
 * or 1: count = low half of the word at 140, finished = its high half not 0.
 * Later versions: count = high half of the word at 132, finished = bit 16 of
 * the word at 140.
 */
bool IsSignalFinish(const unsigned char* pBlock, unsigned int& nSignalCount, unsigned int nHardwareVersion);

/** Bit 16 of the word at 140 of a pushed laser block. */
bool IsEndAngle(const unsigned char* pBlock);

/** Bytes a laser block needs for the accessors above. */
constexpr uint32_t s_nLaserBlockFlagBytes = 172;

} // namespace QsXilinxEyeInnerUtils
