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
    m_mapFlashReadLength[nAddress] = nLength;
    uint64_t nPos = nAddress;
    for (uint32_t i = 0; i < nLength; ++i, ++nPos) {
        const uint32_t nPos32 = static_cast<uint32_t>(nPos); // the flash space wraps at 4 GiB
        std::vector<unsigned char>& vecPage = m_mapFlashPages[nPos32 / s_nPageSize];
        if (vecPage.empty()) vecPage.assign(s_nPageSize, 0xFF);
        vecPage[nPos32 % s_nPageSize] = pData[i];
    }
}

bool CQsSimDataStore::ReadFlash(uint32_t nAddress, std::vector<unsigned char>& vecData) const
{
    uint32_t nLength = 0;
    {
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
        auto it = m_mapFlashPages.find(nPos32 / s_nPageSize);
        if (it != m_mapFlashPages.end()) vecData[i] = it->second[nPos32 % s_nPageSize];
    }
    return vecData;
}

void CQsSimDataStore::SetArea(uint32_t nArea, const std::vector<unsigned char>& vecData)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_mapAreas[nArea] = vecData;
}

std::vector<unsigned char> CQsSimDataStore::GetArea(uint32_t nArea) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    auto it = m_mapAreas.find(nArea);
    return it == m_mapAreas.end() ? std::vector<unsigned char>() : it->second;
}

void CQsSimDataStore::ReadArea(uint32_t nArea, uint32_t nOffset, uint32_t nLength,
                               std::vector<unsigned char>& vecData) const
{
    vecData.assign(nLength, 0);
    std::lock_guard<std::mutex> lock(m_mutex);
    auto it = m_mapAreas.find(nArea);
    if (it == m_mapAreas.end() || nOffset >= it->second.size()) return;
    const size_t nCopy = std::min<size_t>(nLength, it->second.size() - nOffset);
    std::memcpy(vecData.data(), it->second.data() + nOffset, nCopy);
}

bool CQsSimDataStore::WriteArea(uint32_t nArea, uint32_t nOffset, const unsigned char* pData, uint32_t nLength)
{
    const uint64_t nEnd = static_cast<uint64_t>(nOffset) + nLength;
    if (nEnd > s_nMaxAreaSize) return false;
    std::lock_guard<std::mutex> lock(m_mutex);
    std::vector<unsigned char>& vecArea = m_mapAreas[nArea];
    if (vecArea.size() < nEnd) vecArea.resize(static_cast<size_t>(nEnd), 0);
    if (nLength != 0) std::memcpy(vecArea.data() + nOffset, pData, nLength);
    return true;
}

void CQsSimDataStore::BeginTransfer(uint32_t nArea, uint32_t nTotal, bool bHasExtra, uint64_t nExtra)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    SQsSimTransfer& transfer = m_mapTransfers[nArea];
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
    transfer = it->second;
    return true;
}

bool CQsSimDataStore::CountTransfer(uint32_t nArea, uint32_t nBytes)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    auto it = m_mapTransfers.find(nArea);
    if (it == m_mapTransfers.end()) return false;
    it->second.nMoved += nBytes;
    return true;
}
