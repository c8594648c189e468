// Flash and data areas of the simulated sensor, backed by memory.
#pragma once

#include "core/QsInternal.h"

#include <cstdint>
#include <map>
#include <mutex>
#include <vector>

/**
 * Flash: a sparse byte space. A flash read names only an address, so the store
 * keeps the read length of each address: set explicitly, or by the last write
 * that started there.
 *
 * Data areas: byte arrays addressed by their 32-bit area word. They grow on
 * writes; reads past their end give zeros. Each area also keeps the state of
 * the chunked transfer that is under way on it (begin, chunks, end).
 *
 * App-data flash: the area words from s_nAppDataArea up (the host's app-data
 * address plus 0xC0000000) are not separate areas but one flat flash space,
 * so a transfer at one address sees the bytes that another wrote around it.
 * Never-written bytes read as 0xFF (erased flash). Get/SetArea of such an
 * area word give and change the bytes from its address to the end of its
 * 512-byte sector; PeekAppData/PokeAppData take app-data addresses.
 *
 * Thread-safe.
 */
class CQsSimDataStore
{
public:
    /** A chunked transfer that was begun and not yet ended. */
    struct SQsSimTransfer
    {
        uint32_t nTotal = 0;
        uint64_t nExtra = 0; ///< the optional u64 word of a write's begin message
        bool bHasExtra = false;
        uint32_t nMoved = 0; ///< bytes read or written by chunks so far
    };

    // ---- flash ----
    void SetFlashReadLength(uint32_t nAddress, uint32_t nLength);
    void WriteFlash(uint32_t nAddress, const unsigned char* pData, uint32_t nLength);
    /** False when no read length is known for the address. */
    bool ReadFlash(uint32_t nAddress, std::vector<unsigned char>& vecData) const;
    /** nLength bytes from nAddress (zeros where nothing was written). */
    std::vector<unsigned char> PeekFlash(uint32_t nAddress, uint32_t nLength) const;

    // ---- data areas ----
    void SetArea(uint32_t nArea, const std::vector<unsigned char>& vecData);
    std::vector<unsigned char> GetArea(uint32_t nArea) const;
    void ReadArea(uint32_t nArea, uint32_t nOffset, uint32_t nLength, std::vector<unsigned char>& vecData) const;
    /** False when the area would grow past s_nMaxAreaSize. */
    bool WriteArea(uint32_t nArea, uint32_t nOffset, const unsigned char* pData, uint32_t nLength);

    /** Largest data area the store keeps (a sensor's memory is finite); also the app-data flash's limit. */
    static constexpr uint32_t s_nMaxAreaSize = 256u * 1024u * 1024u;

    // ---- app-data flash (addresses as the host's app-data calls name them) ----
    /** The area word of app-data address 0; every area word from here up is app-data flash. */
    static constexpr uint32_t s_nAppDataArea = 0xC0000000u;
    static constexpr uint32_t s_nAppDataSector = 512;
    static bool IsAppDataArea(uint32_t nArea) { return nArea >= s_nAppDataArea; }
    std::vector<unsigned char> PeekAppData(uint32_t nAddress, uint32_t nLength) const;
    /** False when the bytes would leave the window or the flash's limit. */
    bool PokeAppData(uint32_t nAddress, const std::vector<unsigned char>& vecData);

    // ---- chunked transfers ----
    void BeginTransfer(uint32_t nArea, uint32_t nTotal, bool bHasExtra, uint64_t nExtra);
    /** Ends the transfer on the area (nothing when none is under way). */
    void EndTransfer(uint32_t nArea);
    /** False when no transfer is under way on the area. */
    bool GetTransfer(uint32_t nArea, SQsSimTransfer& transfer) const;
    /** Adds nBytes to the bytes moved; false when no transfer is under way. */
    bool CountTransfer(uint32_t nArea, uint32_t nBytes);

private:
    static constexpr uint32_t s_nPageSize = 4096;
    /** The app-data window spans 1 GiB of addresses. */
    static constexpr uint64_t s_nAppDataWindow = 0x40000000ull;

    void _ReadAppData(uint64_t nAddress, uint32_t nLength, unsigned char* pData) const;
    bool _WriteAppData(uint64_t nAddress, const unsigned char* pData, uint32_t nLength);

    mutable std::mutex m_mutex;
    std::map<uint32_t, std::vector<unsigned char>> m_mapFlashPages;
    std::map<uint32_t, uint32_t> m_mapFlashReadLength;
    std::map<uint32_t, std::vector<unsigned char>> m_mapAreas;
    std::map<uint32_t, SQsSimTransfer> m_mapTransfers;
    std::map<uint32_t, std::vector<unsigned char>> m_mapAppPages;
};
