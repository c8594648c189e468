#include "QsMemFile.h"

#include <cstring>

bool CQsMemFile::Open(const void* pBuffer, uint32_t nSize, int nMode)
{
    if (nMode != QS_MODE_READ && nMode != QS_MODE_WRITE) return false;
    if (pBuffer == nullptr && nSize != 0) return false;
    m_pBuffer = static_cast<unsigned char*>(const_cast<void*>(pBuffer));
    m_nSize = pBuffer == nullptr ? 0 : nSize;
    m_nPos = 0;
    m_nMode = nMode;
    return true;
}

bool CQsMemFile::Open(int nMode, uint32_t nReserve)
{
    if (nMode != QS_MODE_BUILD || nReserve > s_nMaxBuildBytes) return false;
    m_vecBuild.clear();
    m_vecBuild.reserve(nReserve);
    m_pBuffer = nullptr;
    m_nSize = 0;
    m_nPos = 0;
    m_nMode = nMode;
    return true;
}

void CQsMemFile::Clear()
{
    if (m_nMode == QS_MODE_BUILD) {
        m_vecBuild.clear();
        m_nSize = 0;
    }
    m_nPos = 0;
}

void CQsMemFile::Close()
{
    m_vecBuild.clear();
    m_pBuffer = nullptr;
    m_nSize = 0;
    m_nPos = 0;
    m_nMode = 0;
}

bool CQsMemFile::Read(void* pTarget, uint32_t nBytes)
{
    if (m_nMode != QS_MODE_READ || (pTarget == nullptr && nBytes != 0)) return false;
    if (nBytes > m_nSize - m_nPos) return false;
    if (nBytes != 0) std::memcpy(pTarget, m_pBuffer + m_nPos, nBytes);
    m_nPos += nBytes;
    return true;
}

bool CQsMemFile::Write(const void* pSource, uint32_t nBytes)
{
    if (m_nMode == QS_MODE_BUILD) {
        if (pSource == nullptr && nBytes != 0) return false;
        // The own buffer grows to hold the write; the position may lie inside what was built (after a Seek).
        const uint64_t nEnd = uint64_t(m_nPos) + nBytes;
        if (nEnd > s_nMaxBuildBytes) return false;
        if (nEnd > m_vecBuild.size()) m_vecBuild.resize(size_t(nEnd));
        if (nBytes != 0) std::memcpy(m_vecBuild.data() + m_nPos, pSource, nBytes);
        m_nPos = uint32_t(nEnd);
        m_nSize = uint32_t(m_vecBuild.size());
        return true;
    }
    if (m_nMode != QS_MODE_WRITE || (pSource == nullptr && nBytes != 0)) return false;
    if (nBytes > m_nSize - m_nPos) return false;
    if (nBytes != 0) std::memcpy(m_pBuffer + m_nPos, pSource, nBytes);
    m_nPos += nBytes;
    return true;
}

bool CQsMemFile::Seek(uint32_t nPos)
{
    if (m_nMode == 0 || nPos > m_nSize) return false;
    m_nPos = nPos;
    return true;
}

bool CQsMemFile::Skip(uint32_t nBytes)
{
    if (m_nMode == 0 || nBytes > m_nSize - m_nPos) return false;
    m_nPos += nBytes;
    return true;
}
