// Cuts a TCP byte stream into frames by a framing record. No sockets, no
// threads, no globals: the receivers drive it, and tests and fuzzers feed it
// plain byte arrays.
#pragma once

#include "core/QsInternal.h"

#include <cstdint>
#include <functional>
#include <vector>

#include "link/QsProtocolInfo.h"

/**
 * The header phase of a framed receiver. A receiver asks how many header
 * bytes are missing, writes at most that many at HeaderSpace(), and calls
 * OnHeaderBytes. When that returns true, Header() holds a checked header part
 * (HeaderPartSize() bytes) of a frame of FrameSize() bytes; the receiver
 * takes the rest of the frame itself and calls Reset() before the next one.
 *
 * A header part that does not start with the head magic, or whose length
 * field gives an impossible size (below header part + tail, or above
 * QS_MAX_TCP_FRAME_SIZE), is garbage: the cutter drops bytes up to the next
 * head magic it sees, keeping a partial head at the end of the buffer, so
 * the next whole frame after stray bytes is found again.
 */
class CQsTCPFrameCutter
{
public:
    CQsTCPFrameCutter();

    /** Checks a framing record; on false *ppszWhy (when given) says why. */
    static bool IsValidProtocol(const SQsProtocolInfo& info, const char** ppszWhy = nullptr);

    /** Takes the record when valid (and clears the header buffer); false keeps the old one. */
    bool SetProtocol(const SQsProtocolInfo& info);
    const SQsProtocolInfo& GetProtocol() const { return m_info; }

    unsigned int HeaderPartSize() const { return m_nHeaderPart; }
    unsigned int HeaderMissing() const { return m_nHeaderPart - m_nHave; }
    unsigned char* HeaderSpace() { return m_byHeader + m_nHave; }

    /**
     * nBytes (at most HeaderMissing()) were written at HeaderSpace(). True when
     * a checked header part is complete; false when more bytes are needed
     * (also after garbage was dropped).
     */
    bool OnHeaderBytes(unsigned int nBytes);

    const unsigned char* Header() const { return m_byHeader; }
    /** Size of the frame whose header part is complete, head to tail. */
    uint32_t FrameSize() const { return m_nFrameSize; }

    /** Empties the header buffer (after a frame was taken). */
    void Reset();

    /** Bytes thrown away as garbage so far. */
    uint64_t GetDroppedBytes() const { return m_nDropped; }

    /**
     * Pure form for tests and fuzzing: cuts nSize bytes, continuing any frame
     * begun by earlier calls, and calls fnFrame once per whole frame, in order.
     */
    void Feed(const unsigned char* pData, size_t nSize,
              const std::function<void(const unsigned char* pFrame, uint32_t nFrameSize)>& fnFrame);

private:
    bool _ReadFrameSize(uint32_t* pnSize) const;
    bool _HeadAt(unsigned int nPos) const;
    void _Resync();

    SQsProtocolInfo m_info;
    unsigned int m_nHeaderPart = 0;
    unsigned int m_nHave = 0;
    uint32_t m_nFrameSize = 0;
    uint64_t m_nDropped = 0;
    unsigned char m_byHeader[QS_PROTOCOL_HEADER_MAX] = {};
    std::vector<unsigned char> m_vecFrame; ///< Feed only: the frame under way
    bool m_bInFrame = false;               ///< Feed only
};
