#include "services/QsHostReadFile.h"

#include "core/QsSafeFile.h"

bool CQsHostReadFile::Open(const char* pszPath)
{
    Close();
    if (pszPath == nullptr) return false;
    m_pFile = CQsSafeFile::OpenReadStream(pszPath, "rb"); // a regular file only: never a wait on a FIFO
    return m_pFile != nullptr;
}

void CQsHostReadFile::Close()
{
    if (m_pFile != nullptr) std::fclose(m_pFile);
    m_pFile = nullptr;
}

int CQsHostReadFile::Read(void* pBuffer, uint32_t nLength, int& nRead)
{
    nRead = 0;
    if (m_pFile == nullptr || (pBuffer == nullptr && nLength != 0)) return -1;
    nRead = static_cast<int>(std::fread(pBuffer, 1, nLength, m_pFile));
    return std::ferror(m_pFile) != 0 ? -1 : 0;
}

int64_t CQsHostReadFile::Tell()
{
    return m_pFile != nullptr ? static_cast<int64_t>(std::ftell(m_pFile)) : -1;
}

int CQsHostReadFile::Seek(int64_t nOffset, int nOrigin)
{
    if (m_pFile == nullptr) return -1;
    const int nWhence = nOrigin == QS_SEEK_CURRENT ? SEEK_CUR : SEEK_SET;
    return std::fseek(m_pFile, static_cast<long>(nOffset), nWhence) == 0 ? 0 : -1;
}

int64_t CQsHostReadFile::GetSize()
{
    if (m_pFile == nullptr) return -1;
    const long nHere = std::ftell(m_pFile);
    if (nHere < 0 || std::fseek(m_pFile, 0, SEEK_END) != 0) return -1;
    const long nSize = std::ftell(m_pFile);
    std::fseek(m_pFile, nHere, SEEK_SET);
    return nSize;
}
