// Decoder of the delta-coded point stream of a laser frame.
#pragma once

#include "core/QsInternal.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

/**
 * Reads the stream record by record, least significant bit first: bit i is bit
 * (i mod 8) of byte (i div 8), and the first bit of a field is its least
 * significant one. A record starts with a tag bit:
 *   0, delta (36 bits):    11-bit dX, 11-bit dY, 13-bit dZ (signed), added to X, Y, Z;
 *   1, absolute (72 bits): 23-bit X, 24-bit Y (signed), 24-bit Z (unsigned).
 * Every record yields one point (X, Y, Z) / 256. The decoder never reads past
 * the bytes it was given: a record cut off by the end of the stream ends it.
 */
class CQsDeltaPointDecoder
{
public:
    static constexpr unsigned s_nDeltaBits = 36;
    static constexpr unsigned s_nAbsoluteBits = 72;

    CQsDeltaPointDecoder(const unsigned char* pData, size_t nBytes)
        : m_pData(pData), m_nBytes(pData != nullptr ? nBytes : 0), m_nBits(uint64_t(m_nBytes) * 8)
    {
    }

    /** The next point; false at the end of the stream or before a truncated record. */
    bool Next(float& x, float& y, float& z)
    {
        if (m_nPos + 1 > m_nBits) return false;
        const size_t nByte = size_t(m_nPos >> 3);
        if (nByte + 16 <= m_nBytes) {
            // Away from the end both kinds of record lie whole in the next 16 bytes (at most
            // 72 bits behind a shift of 7): the fields come from two word reads, without the
            // checks of the stream's end.
            const unsigned nShift = unsigned(m_nPos & 7);
            uint64_t nLow = 0;
            std::memcpy(&nLow, m_pData + nByte, 8); // little-endian host
            const uint64_t nBits = nLow >> nShift;  // 57 bits or more of the record
            if ((nBits & 1u) == 0) {
                m_nX += _Signed(uint32_t((nBits >> 1) & 0x7FFu), 11);
                m_nY += _Signed(uint32_t((nBits >> 12) & 0x7FFu), 11);
                m_nZ += _Signed(uint32_t((nBits >> 23) & 0x1FFFu), 13);
                m_nPos += s_nDeltaBits;
            } else {
                uint64_t nHigh = 0;
                std::memcpy(&nHigh, m_pData + nByte + 6, 8); // bits 48 on of the record, behind the shift
                m_nX = _Signed(uint32_t((nBits >> 1) & 0x7FFFFFu), 23);
                m_nY = _Signed(uint32_t((nBits >> 24) & 0xFFFFFFu), 24);
                m_nZ = int64_t((nHigh >> nShift) & 0xFFFFFFu);
                m_nPos += s_nAbsoluteBits;
            }
        } else if (_ReadBits(m_nPos, 1) == 0) {
            if (m_nPos + s_nDeltaBits > m_nBits) return false;
            m_nX += _Signed(_ReadBits(m_nPos + 1, 11), 11);
            m_nY += _Signed(_ReadBits(m_nPos + 12, 11), 11);
            m_nZ += _Signed(_ReadBits(m_nPos + 23, 13), 13);
            m_nPos += s_nDeltaBits;
        } else {
            if (m_nPos + s_nAbsoluteBits > m_nBits) return false;
            m_nX = _Signed(_ReadBits(m_nPos + 1, 23), 23);
            m_nY = _Signed(_ReadBits(m_nPos + 24, 24), 24);
            m_nZ = int64_t(_ReadBits(m_nPos + 48, 24));
            m_nPos += s_nAbsoluteBits;
        }
        // The running sums are 64-bit: no stream, however long, overflows them.
        x = float(m_nX) * 0.00390625f;
        y = float(m_nY) * 0.00390625f;
        z = float(m_nZ) * 0.00390625f;
        return true;
    }

    uint64_t GetBitPos() const { return m_nPos; }

private:
    /** nCount (<= 32) bits from bit nPos on; the caller has checked that they exist. */
    uint32_t _ReadBits(uint64_t nPos, unsigned nCount) const
    {
        const size_t nByte = size_t(nPos >> 3);
        const unsigned nShift = unsigned(nPos & 7);
        uint64_t nWord = 0;
        if (nByte + 8 <= m_nBytes) {
            std::memcpy(&nWord, m_pData + nByte, 8); // little-endian host
        } else {
            const size_t nHave = m_nBytes - nByte;
            for (size_t i = 0; i < nHave; ++i)
                nWord |= uint64_t(m_pData[nByte + i]) << (8 * i);
        }
        return uint32_t((nWord >> nShift) & ((uint64_t(1) << nCount) - 1));
    }

    static int64_t _Signed(uint32_t nRaw, unsigned nBits)
    {
        return (nRaw & (1u << (nBits - 1))) != 0 ? int64_t(nRaw) - (int64_t(1) << nBits) : int64_t(nRaw);
    }

    const unsigned char* m_pData;
    size_t m_nBytes;
    uint64_t m_nBits;
    uint64_t m_nPos = 0;
    int64_t m_nX = 0;
    int64_t m_nY = 0;
    int64_t m_nZ = 0;
};
