#include "sim/QsSimRegisterMap.h"

#include <algorithm>
#include <cstring>

void CQsSimRegisterMap::Define(uint32_t nAddress, uint32_t nWidth, const void* pInitial)
{
    std::vector<unsigned char> vecValue(nWidth, 0);
    if (pInitial != nullptr && nWidth != 0) std::memcpy(vecValue.data(), pInitial, nWidth);
    std::lock_guard<std::mutex> lock(m_mutex);
    m_mapRegisters[nAddress] = std::move(vecValue);
}

void CQsSimRegisterMap::Remove(uint32_t nAddress)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_mapRegisters.erase(nAddress);
}

bool CQsSimRegisterMap::Has(uint32_t nAddress) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_mapRegisters.count(nAddress) != 0;
}

uint32_t CQsSimRegisterMap::GetWidth(uint32_t nAddress) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    auto it = m_mapRegisters.find(nAddress);
    return it == m_mapRegisters.end() ? 0 : static_cast<uint32_t>(it->second.size());
}

bool CQsSimRegisterMap::Read(uint32_t nAddress, std::vector<unsigned char>& vecValue) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    auto it = m_mapRegisters.find(nAddress);
    if (it == m_mapRegisters.end()) return false;
    vecValue = it->second;
    return true;
}

bool CQsSimRegisterMap::Write(uint32_t nAddress, const unsigned char* pData, uint32_t nLength)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    auto it = m_mapRegisters.find(nAddress);
    if (it == m_mapRegisters.end() || it->second.size() != nLength) return false;
    if (nLength != 0) std::memcpy(it->second.data(), pData, nLength);
    return true;
}

uint32_t CQsSimRegisterMap::ReadU32(uint32_t nAddress) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    auto it = m_mapRegisters.find(nAddress);
    uint32_t nValue = 0;
    if (it != m_mapRegisters.end()) std::memcpy(&nValue, it->second.data(), std::min<size_t>(4, it->second.size()));
    return nValue;
}

std::map<uint32_t, std::vector<unsigned char>> CQsSimRegisterMap::Snapshot() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_mapRegisters;
}
