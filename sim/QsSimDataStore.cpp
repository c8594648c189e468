/*
 * Holds the sensor's flash, data areas and app-data flash in maps behind one mutex. Both flash
 * spaces are split into pages that come into being on their first write, while an ordinary area is
 * one vector. The area calls test the area word first and send app-data words to _ReadAppData and
 * _WriteAppData, which take no lock and rely on the caller holding it. The transfer calls keep
 * only the bookkeeping per area and move no data.
 */
#include "sim/QsSimDataStore.h"

#include <algorithm>
#include <cstring>

void CQsSimDataStore::SetFlashReadLength(uint32_t nAddress, uint32_t nLength)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_mapFlashReadLength[nAddress] = nLength;
}

void CQsSimDataStore::WriteFlash(uint32_t nAddress, const unsigned char* pData, uint32_t nLength)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // The latest write decides the read length: 16 bytes and then 4 at the same address make
    // ReadFlash return 4, though the other 12 remain in the page.
    m_mapFlashReadLength[nAddress] = nLength;
    uint64_t nPos = nAddress;
    for (uint32_t i = 0; i < nLength; ++i, ++nPos) {
        const uint32_t nPos32 = static_cast<uint32_t>(nPos); // the flash space wraps at 4 GiB
        // Four bytes at 0x1FFE fill positions 4094 and 4095 of page 1, then 0 and 1 of page 2.
        std::vector<unsigned char>& vecPage = m_mapFlashPages[nPos32 / s_nPageSize];
        // Empty means the map has just created the page. It starts as erased flash, so the bytes
        // around the written ones read as 0xFF.
        if (vecPage.empty()) vecPage.assign(s_nPageSize, 0xFF);
        vecPage[nPos32 % s_nPageSize] = pData[i];
    }
}

bool CQsSimDataStore::ReadFlash(uint32_t nAddress, std::vector<unsigned char>& vecData) const
{
    uint32_t nLength = 0;
    {
        // The inner scope releases the lock before PeekFlash takes it again; std::mutex is not
        // recursive, so holding it across the call would deadlock.
        std::lock_guard<std::mutex> lock(m_mutex);
        auto it = m_mapFlashReadLength.find(nAddress);
        if (it == m_mapFlashReadLength.end()) return false;
        nLength = it->second;
    }
    vecData = PeekFlash(nAddress, nLength);
    return true;
}

std::vector<unsigned char> CQsSimDataStore::PeekFlash(uint32_t nAddress, uint32_t nLength) const
{
    // Erased flash reads as 0xFF.
    std::vector<unsigned char> vecData(nLength, 0xFF);
    std::lock_guard<std::mutex> lock(m_mutex);
    uint64_t nPos = nAddress;
    for (uint32_t i = 0; i < nLength; ++i, ++nPos) {
        const uint32_t nPos32 = static_cast<uint32_t>(nPos);
        // find, unlike operator[], creates no page, so reading does not use up memory.
        auto it = m_mapFlashPages.find(nPos32 / s_nPageSize);
        if (it != m_mapFlashPages.end()) vecData[i] = it->second[nPos32 % s_nPageSize];
    }
    return vecData;
}

void CQsSimDataStore::SetArea(uint32_t nArea, const std::vector<unsigned char>& vecData)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (IsAppDataArea(nArea)) {
        const uint64_t nAddress = nArea - s_nAppDataArea;
        const uint32_t nTail = s_nAppDataSector - static_cast<uint32_t>(nAddress % s_nAppDataSector);
        // Stops at the sector end: area word 0xC0000210 is address 528, 16 bytes into its sector,
        // so at most 496 bytes are written.
        _WriteAppData(nAddress, vecData.data(), std::min<uint32_t>(nTail, static_cast<uint32_t>(vecData.size())));
        return;
    }
    // Replaces the whole area, so it can also shrink, which WriteArea never does.
    m_mapAreas[nArea] = vecData;
}

std::vector<unsigned char> CQsSimDataStore::GetArea(uint32_t nArea) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (IsAppDataArea(nArea)) {
        const uint64_t nAddress = nArea - s_nAppDataArea;
        // The size is fixed by the address, from 1 to 512 bytes, whether or not anything was
        // written there.
        std::vector<unsigned char> vecData(s_nAppDataSector - static_cast<uint32_t>(nAddress % s_nAppDataSector));
        _ReadAppData(nAddress, static_cast<uint32_t>(vecData.size()), vecData.data());
        return vecData;
    }
    auto it = m_mapAreas.find(nArea);
    return it == m_mapAreas.end() ? std::vector<unsigned char>() : it->second;
}

void CQsSimDataStore::ReadArea(uint32_t nArea, uint32_t nOffset, uint32_t nLength,
                               std::vector<unsigned char>& vecData) const
{
    // The caller gets exactly nLength bytes: an area of 10 bytes read at offset 8 for 4 gives two
    // stored bytes and two zeros.
    vecData.assign(nLength, 0);
    std::lock_guard<std::mutex> lock(m_mutex);
    if (IsAppDataArea(nArea)) {
        _ReadAppData(uint64_t(nArea - s_nAppDataArea) + nOffset, nLength, vecData.data());
        return;
    }
    auto it = m_mapAreas.find(nArea);
    // The offset test must come before the subtraction below, which is unsigned and would wrap to
    // a huge count.
    if (it == m_mapAreas.end() || nOffset >= it->second.size()) return;
    const size_t nCopy = std::min<size_t>(nLength, it->second.size() - nOffset);
    std::memcpy(vecData.data(), it->second.data() + nOffset, nCopy);
}

bool CQsSimDataStore::WriteArea(uint32_t nArea, uint32_t nOffset, const unsigned char* pData, uint32_t nLength)
{
    if (IsAppDataArea(nArea)) {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Added in 64 bits, so an offset that leads out of the window is refused instead of
        // wrapping to a low address.
        return _WriteAppData(uint64_t(nArea - s_nAppDataArea) + nOffset, pData, nLength);
    }
    const uint64_t nEnd = static_cast<uint64_t>(nOffset) + nLength;
    // Checked before operator[] below, so a refused write does not leave an empty area behind.
    if (nEnd > s_nMaxAreaSize) return false;
    std::lock_guard<std::mutex> lock(m_mutex);
    std::vector<unsigned char>& vecArea = m_mapAreas[nArea];
    // Grows only. A gap between the old end and nOffset becomes zeros, and bytes past a shorter
    // write are kept.
    if (vecArea.size() < nEnd) vecArea.resize(static_cast<size_t>(nEnd), 0);
    // Skipped for zero bytes, because memcpy must not be given a null pointer even then.
    if (nLength != 0) std::memcpy(vecArea.data() + nOffset, pData, nLength);
    return true;
}

void CQsSimDataStore::BeginTransfer(uint32_t nArea, uint32_t nTotal, bool bHasExtra, uint64_t nExtra)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    SQsSimTransfer& transfer = m_mapTransfers[nArea];
    // A second begin on the same area drops the old state, and nMoved starts from 0 again.
    transfer = SQsSimTransfer();
    transfer.nTotal = nTotal;
    transfer.bHasExtra = bHasExtra;
    transfer.nExtra = nExtra;
}

void CQsSimDataStore::EndTransfer(uint32_t nArea)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_mapTransfers.erase(nArea);
}

bool CQsSimDataStore::GetTransfer(uint32_t nArea, SQsSimTransfer& transfer) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    auto it = m_mapTransfers.find(nArea);
    if (it == m_mapTransfers.end()) return false;
    // Handed out as a copy, so the caller can use it after the lock is gone.
    transfer = it->second;
    return true;
}

bool CQsSimDataStore::CountTransfer(uint32_t nArea, uint32_t nBytes)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    auto it = m_mapTransfers.find(nArea);
    if (it == m_mapTransfers.end()) return false;
    // Adds up chunk lengths, so a chunk sent twice counts twice.
    it->second.nMoved += nBytes;
    return true;
}

std::vector<unsigned char> CQsSimDataStore::PeekAppData(uint32_t nAddress, uint32_t nLength) const
{
    std::vector<unsigned char> vecData(nLength);
    std::lock_guard<std::mutex> lock(m_mutex);
    _ReadAppData(nAddress, nLength, vecData.data());
    return vecData;
}

bool CQsSimDataStore::PokeAppData(uint32_t nAddress, const std::vector<unsigned char>& vecData)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return _WriteAppData(nAddress, vecData.data(), static_cast<uint32_t>(vecData.size()));
}

void CQsSimDataStore::_ReadAppData(uint64_t nAddress, uint32_t nLength, unsigned char* pData) const
{
    for (uint32_t i = 0; i < nLength; ++i) {
        const uint64_t nPos = nAddress + i;
        pData[i] = 0xFF; // erased, or past the window
        // Reads past the window are padded, not refused; _WriteAppData rejects the whole write
        // instead.
        if (nPos >= s_nAppDataWindow) continue;
        auto it = m_mapAppPages.find(static_cast<uint32_t>(nPos / s_nPageSize));
        if (it != m_mapAppPages.end()) pData[i] = it->second[nPos % s_nPageSize];
    }
}

bool CQsSimDataStore::_WriteAppData(uint64_t nAddress, const unsigned char* pData, uint32_t nLength)
{
    if (nLength == 0) return true;
    if (nAddress + nLength > s_nAppDataWindow) return false;
    // Count the pages the write would add before touching any, so a refused write changes nothing.
    size_t nNewPages = 0;
    const uint32_t nFirstPage = static_cast<uint32_t>(nAddress / s_nPageSize);
    // The - 1 names the page of the last byte: 4096 bytes at address 0 touch page 0 alone. The
    // early return for length 0 keeps this from wrapping at address 0.
    const uint32_t nLastPage = static_cast<uint32_t>((nAddress + nLength - 1) / s_nPageSize);
    for (uint32_t nPage = nFirstPage; nPage <= nLastPage; ++nPage) {
        if (m_mapAppPages.find(nPage) == m_mapAppPages.end()) ++nNewPages;
    }
    // The limit counts whole pages, 65536 of them, so a single byte in a new page costs 4096.
    if ((m_mapAppPages.size() + nNewPages) * s_nPageSize > s_nMaxAreaSize) return false;
    for (uint32_t i = 0; i < nLength; ++i) {
        const uint64_t nPos = nAddress + i;
        std::vector<unsigned char>& vecPage = m_mapAppPages[static_cast<uint32_t>(nPos / s_nPageSize)];
        if (vecPage.empty()) vecPage.assign(s_nPageSize, 0xFF);
        vecPage[nPos % s_nPageSize] = pData[i];
    }
    return true;
}
