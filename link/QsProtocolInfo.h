// The receive-framing record of the framed TCP client and server.
#pragma once

#include "core/QsInternal.h"

#include <cstddef>
#include <cstdint>

/** Bytes of a frame's header part (up to and including its length field) that the receivers buffer. */
constexpr unsigned int QS_PROTOCOL_HEADER_MAX = 100;

/** Longest magic a framing record can hold. */
constexpr unsigned int QS_PROTOCOL_MAGIC_MAX = 128;

/**
 * Largest frame the framed receivers accept, head to tail (64 MiB). A laser
 * frame with its images is a few MiB; a length field that claims more than
 * this is taken for garbage in the stream, so a corrupted length can never
 * make the receiver allocate gigabytes.
 */
constexpr uint32_t QS_MAX_TCP_FRAME_SIZE = 64u * 1024u * 1024u;

/**
 * How a byte stream is cut into frames. Callers outside the library fill it,
 * so its layout (276 bytes) is fixed.
 *
 * The header part of a frame is its first (nLengthOffset + nLengthSize) bytes;
 * it must fit in QS_PROTOCOL_HEADER_MAX bytes and hold the head magic. The
 * total frame size is the length value when bCountWholeFrame is set, else
 * header part + length value + tail length.
 */
struct SQsProtocolInfo
{
    unsigned char szHead[QS_PROTOCOL_MAGIC_MAX]; ///< head magic; the first nHeadLength bytes count
    unsigned char szTail[QS_PROTOCOL_MAGIC_MAX]; ///< tail magic; the first nTailLength bytes count
    uint32_t nHeadLength;
    uint32_t nTailLength;
    uint32_t nLengthOffset;     ///< offset of the length field from the start of the frame
    uint32_t nLengthSize;       ///< 2 or 4
    bool bCountWholeFrame;      ///< the length value is the whole frame, head to tail
    bool bNetworkOrder;         ///< the length field is big-endian
    unsigned char byPadding[2];
};

static_assert(sizeof(SQsProtocolInfo) == 276, "SQsProtocolInfo is a fixed 276-byte record");
static_assert(offsetof(SQsProtocolInfo, nHeadLength) == 256, "SQsProtocolInfo layout");
static_assert(offsetof(SQsProtocolInfo, nLengthSize) == 268, "SQsProtocolInfo layout");
static_assert(offsetof(SQsProtocolInfo, bCountWholeFrame) == 272, "SQsProtocolInfo layout");
static_assert(offsetof(SQsProtocolInfo, bNetworkOrder) == 273, "SQsProtocolInfo layout");
