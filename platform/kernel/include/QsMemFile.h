// Bounded memory stream over a caller buffer, or over a buffer of its own
// that grows as it is written (build mode).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

/**
 * Typed reads and writes in host byte order over a caller's buffer. Nothing is
 * ever read or written past the end: such a call fails and leaves its target
 * (or the buffer) unchanged, and the position does not move. In build mode (5)
 * the stream writes into a buffer of its own that grows with what is written
 * (up to s_nMaxBuildBytes), so a message of any number of records is built
 * whole: GetBuffer and GetFileSize give what was built.
 */
class CQsMemFile
{
public:
    enum EQsMode
    {
        QS_MODE_READ = 2,
        QS_MODE_WRITE = 4,
        QS_MODE_BUILD = 5,
    };
    /** The most a built stream holds. */
    static constexpr uint32_t s_nMaxBuildBytes = 256u << 20;

    CQsMemFile() = default;
    CQsMemFile(const void* pBuffer, uint32_t nSize, int nMode) { Open(pBuffer, nSize, nMode); }

    /** Opens over pBuffer of nSize bytes to read (2) or write (4). */
    bool Open(const void* pBuffer, uint32_t nSize, int nMode);
    /** Opens in build mode (5) over a buffer of its own, empty, with room kept for nReserve bytes. */
    bool Open(int nMode, uint32_t nReserve = 0);
    /** The bytes of the stream: the caller's buffer, or the built ones. */
    const unsigned char* GetBuffer() const { return m_nMode == QS_MODE_BUILD ? m_vecBuild.data() : m_pBuffer; }
    /** The caller's buffer's size, or the bytes built so far. */
    uint32_t GetFileSize() const { return m_nSize; }
    /** Empties a built stream (a caller's buffer: back to its start). */
    void Clear();
    CQsMemFile& operator<<(uint32_t nValue)
    {
        WriteUInt32(nValue);
        return *this;
    }
    CQsMemFile& operator<<(int32_t nValue)
    {
        WriteInt32(nValue);
        return *this;
    }
    CQsMemFile& operator>>(uint32_t& nValue)
    {
        ReadUInt32(nValue);
        return *this;
    }
    CQsMemFile& operator>>(int32_t& nValue)
    {
        ReadInt32(nValue);
        return *this;
    }
    void Close();
    bool IsOpen() const { return m_nMode != 0; }

    bool Read(void* pTarget, uint32_t nBytes);
    bool Write(const void* pSource, uint32_t nBytes);
    bool ReadUInt8(uint8_t& nValue) { return Read(&nValue, 1); }
    bool ReadUInt16(uint16_t& nValue) { return Read(&nValue, 2); }
    bool ReadUInt32(uint32_t& nValue) { return Read(&nValue, 4); }
    bool ReadInt16(int16_t& nValue) { return Read(&nValue, 2); }
    bool ReadInt32(int32_t& nValue) { return Read(&nValue, 4); }
    bool WriteUInt8(uint8_t nValue) { return Write(&nValue, 1); }
    bool WriteUInt16(uint16_t nValue) { return Write(&nValue, 2); }
    bool WriteUInt32(uint32_t nValue) { return Write(&nValue, 4); }
    bool WriteInt16(int16_t nValue) { return Write(&nValue, 2); }
    bool WriteInt32(int32_t nValue) { return Write(&nValue, 4); }

    /** Moves to nPos (false, no move, when nPos is past the end). */
    bool Seek(uint32_t nPos);
    /** Skips nBytes (false, no move, when that passes the end). */
    bool Skip(uint32_t nBytes);
    uint32_t GetPos() const { return m_nPos; }
    uint32_t GetSize() const { return m_nSize; }
    uint32_t GetRemain() const { return m_nSize - m_nPos; }

private:
    std::vector<unsigned char> m_vecBuild; ///< the own buffer of build mode
    unsigned char* m_pBuffer = nullptr;
    uint32_t m_nSize = 0;
    uint32_t m_nPos = 0;
    int m_nMode = 0;
};
