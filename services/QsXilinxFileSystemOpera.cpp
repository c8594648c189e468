#include "services/QsXilinxFileSystemOpera.h"

#include "core/QsSafeFile.h"

#include <cstdio>
#include <cstring>
#include <new>
#include <vector>

#include "QsKernel.h"
#include "link/QsXilinxEyeCmdExecuter.h"

namespace {

constexpr int s_nErrNullPath = -79931;
constexpr int s_nErrBadPath = -59998;
constexpr int s_nErrNoSource = -89997;
constexpr int s_nErrOpenSource = -89975;
constexpr int s_nErrSourceShort = -89978;
constexpr int s_nErrEntrySize = -79951;

void PutWord(std::vector<unsigned char>& vec, size_t& nPos, uint32_t nWord)
{
    std::memcpy(vec.data() + nPos, &nWord, 4);
    nPos += 4;
}

void PutText(std::vector<unsigned char>& vec, size_t& nPos, const char* pszText, uint32_t nLength)
{
    PutWord(vec, nPos, nLength);
    std::memcpy(vec.data() + nPos, pszText, nLength);
    nPos += nLength;
}

} // namespace

bool CQsXilinxFileSystemOpera::CreateInstance(CQsXilinxEyeCmdExecuter* pExecuter, IQsInnerFileSystemOpera** ppOpera)
{
    if (ppOpera == nullptr) return false;
    *ppOpera = nullptr;
    if (pExecuter == nullptr) return false;
    *ppOpera = new (std::nothrow) CQsXilinxFileSystemOpera(pExecuter);
    return *ppOpera != nullptr;
}

CQsXilinxFileSystemOpera::CQsXilinxFileSystemOpera(CQsXilinxEyeCmdExecuter* pExecuter) : m_pExecuter(pExecuter)
{
    m_pExecuter->AddRef();
}

CQsXilinxFileSystemOpera::~CQsXilinxFileSystemOpera()
{
    QsSafeRelease(&m_pExecuter);
}

int CQsXilinxFileSystemOpera::CheckDevicePath(const char* pszPath)
{
    if (pszPath == nullptr || pszPath[0] == '\0') return s_nErrNullPath;
    // A ".." component would reach outside the folder the caller named.
    for (const char* p = pszPath; *p != '\0';) {
        const char* pEnd = p;
        while (*pEnd != '\0' && *pEnd != '/' && *pEnd != '\\') ++pEnd;
        if (pEnd - p == 2 && p[0] == '.' && p[1] == '.') return s_nErrBadPath;
        p = *pEnd != '\0' ? pEnd + 1 : pEnd;
    }
    return 0;
}

int CQsXilinxFileSystemOpera::_FileSysCommonFunc(unsigned int nCode, const char* pszFirst, const char* pszSecond)
{
    const size_t nFirst = pszFirst != nullptr ? std::strlen(pszFirst) + 1 : 0;
    const size_t nSecond = pszFirst != nullptr && pszSecond != nullptr ? std::strlen(pszSecond) + 1 : 0;
    const size_t nNeeded = 4 + (nFirst != 0 ? 4 + nFirst : 0) + (nSecond != 0 ? 4 + nSecond : 0);
    if (nNeeded > s_nRequestSize) return s_nErrBadPath;
    std::vector<unsigned char> vecRequest(s_nRequestSize, 0);
    size_t nPos = 0;
    PutWord(vecRequest, nPos, nCode);
    if (nFirst != 0) PutText(vecRequest, nPos, pszFirst, static_cast<uint32_t>(nFirst));
    if (nSecond != 0) PutText(vecRequest, nPos, pszSecond, static_cast<uint32_t>(nSecond));
    return m_pExecuter->SetCustomMsg(s_nMsgFileSystem, vecRequest.data(), s_nRequestSize, nullptr);
}

#define QS_FS_PATH_OPERATION(Name, Code)                                                                               \
    int CQsXilinxFileSystemOpera::Name(const char* pszPath)                                                            \
    {                                                                                                                  \
        const int nCheck = CheckDevicePath(pszPath);                                                                   \
        return nCheck != 0 ? nCheck : _FileSysCommonFunc(Code, pszPath, nullptr);                                      \
    }

QS_FS_PATH_OPERATION(MakeDir, QS_FS_MAKE_DIR)
QS_FS_PATH_OPERATION(DelDir, QS_FS_DEL_DIR)
QS_FS_PATH_OPERATION(DelFile, QS_FS_DEL_FILE)
QS_FS_PATH_OPERATION(OpenDir, QS_FS_OPEN_DIR)
QS_FS_PATH_OPERATION(SetAutoRunFile, QS_FS_SET_AUTO_RUN)

#undef QS_FS_PATH_OPERATION

int CQsXilinxFileSystemOpera::RenameFile(const char* pszOld, const char* pszNew)
{
    int nCheck = CheckDevicePath(pszOld);
    if (nCheck == 0) nCheck = CheckDevicePath(pszNew);
    return nCheck != 0 ? nCheck : _FileSysCommonFunc(QS_FS_RENAME, pszOld, pszNew);
}

int CQsXilinxFileSystemOpera::CloseDir()
{
    return _FileSysCommonFunc(QS_FS_CLOSE_DIR, nullptr, nullptr);
}

int CQsXilinxFileSystemOpera::TransFile(const char* pszSource, const char* pszDestination)
{
    if (pszSource == nullptr || pszSource[0] == '\0') return s_nErrNullPath;
    const int nCheck = CheckDevicePath(pszDestination);
    if (nCheck != 0) return nCheck;
    const uint32_t nDestination = static_cast<uint32_t>(std::strlen(pszDestination) + 1);
    if (20 + nDestination > s_nTransBeginMax) return s_nErrBadPath;
    const int64_t nFileSize = QsFilesUtils::GetFileSize(pszSource);
    if (nFileSize <= 0 || nFileSize > 0xFFFFFFFFll) return s_nErrNoSource;
    std::FILE* pFile = CQsSafeFile::OpenReadStream(pszSource, "rb");
    if (pFile == nullptr) return s_nErrOpenSource;

    std::vector<unsigned char> vecRequest(12 + s_nTransChunk);
    size_t nPos = 0;
    PutWord(vecRequest, nPos, QS_FS_TRANS_FILE);
    PutWord(vecRequest, nPos, 1);
    PutWord(vecRequest, nPos, static_cast<uint32_t>(nFileSize));
    PutText(vecRequest, nPos, pszDestination, nDestination);
    int nRet = m_pExecuter->SetCustomMsg(s_nMsgFileSystem, vecRequest.data(), static_cast<unsigned int>(nPos), nullptr);
    uint64_t nRemaining = static_cast<uint64_t>(nFileSize);
    while (nRet == 0 && nRemaining > 0) {
        const uint32_t nChunk = static_cast<uint32_t>(nRemaining < s_nTransChunk ? nRemaining : s_nTransChunk);
        if (std::fread(vecRequest.data() + 12, 1, nChunk, pFile) != nChunk) {
            nRet = s_nErrSourceShort;
            break;
        }
        nPos = 0;
        PutWord(vecRequest, nPos, QS_FS_TRANS_FILE);
        PutWord(vecRequest, nPos, 2);
        PutWord(vecRequest, nPos, nChunk);
        nRet = m_pExecuter->SetCustomMsg(s_nMsgFileSystem, vecRequest.data(), 12 + nChunk, nullptr);
        nRemaining -= nChunk;
    }
    std::fclose(pFile);
    if (nRet != 0) return nRet;
    const uint32_t arrEnd[2] = {QS_FS_TRANS_FILE, 3};
    return m_pExecuter->SetCustomMsg(s_nMsgFileSystem, reinterpret_cast<const unsigned char*>(arrEnd), sizeof(arrEnd),
                                     nullptr);
}

int CQsXilinxFileSystemOpera::_Query(uint32_t nCode, IQsMemBlock** ppReply)
{
    return m_pExecuter->GetCustomMsg(s_nMsgFileSystem, reinterpret_cast<const unsigned char*>(&nCode), 4, ppReply);
}

int CQsXilinxFileSystemOpera::ReadDir(SQsFileDesc& desc)
{
    IQsMemBlock* pReply = nullptr;
    int nRet = _Query(QS_FS_READ_DIR, &pReply);
    if (nRet == 0) {
        nRet = s_nErrEntrySize;
        IQsMemBlock::SQsLockMemory mem;
        if (pReply != nullptr && pReply->LockMemory(mem)) {
            if (mem.pData != nullptr && mem.nSize == sizeof(SQsFileDesc)) {
                std::memcpy(&desc, mem.pData, sizeof(desc));
                // A name that fills its field is cut, never left without its end.
                desc.szName[sizeof(desc.szName) - 1] = '\0';
                nRet = 0;
            }
            pReply->UnLockMemory();
        }
    }
    QsSafeRelease(&pReply);
    return nRet;
}

int CQsXilinxFileSystemOpera::GetAutoRunFile(char* pszPath)
{
    if (pszPath == nullptr) return -79993;
    IQsMemBlock* pReply = nullptr;
    const int nRet = _Query(QS_FS_GET_AUTO_RUN, &pReply);
    if (nRet == 0 && pReply != nullptr) {
        IQsMemBlock::SQsLockMemory mem;
        if (pReply->LockMemory(mem)) {
            if (mem.pData != nullptr && mem.nSize != 0) {
                const uint32_t nCopy = mem.nSize < s_nAutoRunSize ? mem.nSize : s_nAutoRunSize;
                std::memcpy(pszPath, mem.pData, nCopy);
                // The sensor's text is cut to the 256-byte buffer and always ends there.
                pszPath[nCopy < s_nAutoRunSize ? nCopy : s_nAutoRunSize - 1] = '\0';
            }
            pReply->UnLockMemory();
        }
    }
    QsSafeRelease(&pReply);
    return nRet;
}
