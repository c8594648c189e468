// The simulated sensor's side of frame cutting: bytes from a TCP stream in,
// whole command frames out.
#pragma once

#include "core/QsInternal.h"

#include <cstddef>
#include <cstdint>
#include <vector>

/**
 * Cuts a byte stream into frames ("QSEB", u32 total length, ..., "QSEE"). It
 * looks for the head magic, trusts a length word between 24 bytes and the
 * limit, and hands out every frame whole, tail included (the tail is checked
 * by whoever parses the frame). Bytes before a head magic, and a head whose
 * length word is out of range, are skipped and counted. No socket, no thread.
 */
class CQsSimFrameReader
{
public:
    /** Frames longer than this are treated as garbage (a sensor's buffers are finite). */
    static constexpr uint32_t s_nDefaultMaxFrame = 64u * 1024u * 1024u;

    explicit CQsSimFrameReader(uint32_t nMaxFrame = s_nDefaultMaxFrame) : m_nMaxFrame(nMaxFrame) {}

    void Append(const unsigned char* pData, size_t nSize);
    /** Moves the next whole frame into vecFrame; false when none is complete yet. */
    bool NextFrame(std::vector<unsigned char>& vecFrame);
    /** Bytes skipped so far while looking for a frame head. */
    uint64_t GetSkippedBytes() const { return m_nSkipped; }
    /** Bytes held that do not yet make a whole frame. */
    size_t GetPendingBytes() const { return m_vecBuffer.size() - m_nStart; }

private:
    void _Compact();

    std::vector<unsigned char> m_vecBuffer;
    size_t m_nStart = 0;
    uint32_t m_nMaxFrame;
    uint64_t m_nSkipped = 0;
};
