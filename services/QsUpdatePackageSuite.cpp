#include "services/QsUpdatePackageSuite.h"

#include "core/QsSafeFile.h"

#include "services/QsHostReadFile.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <random>
#include <string>
#include <vector>

#include "QsKernel.h"
#include "core/QsObjectModel.h"

namespace {

/** Fixed header bytes between the length field and the data: image 117, update 113. */
constexpr uint32_t s_nImageFixed = 117;
constexpr uint32_t s_nUpdateFixed = 113;
constexpr size_t s_nMaxInfoLine = 255;

/** What a recognised package header holds beyond the description. */
struct SQsPackageLayout
{
    unsigned char byScramble[8] = {};
    uint32_t nDataPos = 0;
    uint32_t nDataSize = 0;
};

bool ReadExact(IQsFile* pFile, void* pBuffer, uint32_t nLength)
{
    int nRead = 0;
    return pFile->Read(pBuffer, nLength, nRead) == 0 && nRead == static_cast<int>(nLength);
}

bool ReadSign(IQsFile* pFile, const char* pszSign)
{
    char szSign[CQsUpdatePackageSuite::s_nSignSize];
    return ReadExact(pFile, szSign, sizeof(szSign)) && std::memcmp(szSign, pszSign, sizeof(szSign)) == 0;
}

/**
 * Checks the signs and the header sizes of a package of the given kind and
 * reads its header. Every count in the header must fit the file: the tail
 * sign sits exactly L bytes after the length field, and the data fills the
 * room between the fixed header and the tail sign.
 */
bool ParsePackage(IQsFile* pFile, bool bUpdate, IQsUpdatePackageSuite::SQsPackageInfo* pInfo,
                  SQsPackageLayout* pLayout)
{
    using Suite = CQsUpdatePackageSuite;
    if (pFile == nullptr) return false;
    const char* pszSign = bUpdate ? Suite::s_szUpdateSign : Suite::s_szImageSign;
    const int64_t nFileSize = pFile->GetSize();
    if (pFile->Seek(0, IQsFile::QS_SEEK_BEGIN) != 0 || !ReadSign(pFile, pszSign)) return false;
    int32_t nLength = 0;
    if (!ReadExact(pFile, &nLength, 4)) return false;
    const uint32_t nFixed = bUpdate ? s_nUpdateFixed : s_nImageFixed;
    if (nLength < static_cast<int32_t>(nFixed)) return false;
    const int64_t nTail = static_cast<int64_t>(Suite::s_nLengthEnd) + nLength;
    if (nFileSize >= 0 && nTail + Suite::s_nSignSize > nFileSize) return false;
    if (pFile->Seek(nTail, IQsFile::QS_SEEK_BEGIN) != 0 || !ReadSign(pFile, pszSign)) return false;
    if (pFile->Seek(Suite::s_nLengthEnd, IQsFile::QS_SEEK_BEGIN) != 0) return false;

    IQsUpdatePackageSuite::SQsPackageInfo info;
    std::memset(&info, 0, sizeof(info));
    unsigned char byVersion = 0;
    if (!ReadExact(pFile, &byVersion, 1) || !ReadExact(pFile, info.szMD5, 32) ||
        !ReadExact(pFile, info.szProject, 32) || !ReadExact(pFile, info.szVersion, 32) ||
        !ReadExact(pFile, &info.nType, 4)) {
        return false;
    }
    SQsPackageLayout layout;
    const uint32_t nRoom = static_cast<uint32_t>(nLength) - nFixed;
    if (bUpdate) {
        if (!ReadExact(pFile, layout.byScramble, 8) || !ReadExact(pFile, &layout.nDataSize, 4)) return false;
        layout.nDataPos = Suite::s_nUpdateDataPos;
    } else {
        uint32_t arrWords[4] = {};
        if (!ReadExact(pFile, arrWords, sizeof(arrWords))) return false;
        layout.nDataPos = arrWords[2];
        layout.nDataSize = arrWords[3];
        if (layout.nDataPos != Suite::s_nImageDataPos) return false;
    }
    if (layout.nDataSize != nRoom) return false;
    if (pInfo != nullptr) *pInfo = info;
    if (pLayout != nullptr) *pLayout = layout;
    return true;
}

/** The same on a file name: opened as bytes, closed before returning. */
bool ParsePackageFile(const char* pszFile, bool bUpdate, IQsUpdatePackageSuite::SQsPackageInfo* pInfo,
                      SQsPackageLayout* pLayout, CQsHostReadFile* pKeepOpen = nullptr)
{
    if (pszFile == nullptr) return false;
    CQsHostReadFile local;
    CQsHostReadFile& file = pKeepOpen != nullptr ? *pKeepOpen : local;
    if (!file.Open(pszFile)) return false;
    return ParsePackage(&file, bUpdate, pInfo, pLayout);
}

bool WriteAll(std::FILE* pFile, const void* pData, size_t nSize)
{
    return nSize == 0 || std::fwrite(pData, 1, nSize, pFile) == nSize;
}

/** The header fields shared by both kinds, after the sign and the length placeholder. */
bool WriteHeader(std::FILE* pFile, const char* pszSign, unsigned char byVersion,
                 const IQsUpdatePackageSuite::SQsPackageInfo& info)
{
    const int32_t nPlaceholder = 0;
    return WriteAll(pFile, pszSign, CQsUpdatePackageSuite::s_nSignSize) && WriteAll(pFile, &nPlaceholder, 4) &&
           WriteAll(pFile, &byVersion, 1) && WriteAll(pFile, info.szMD5, 32) && WriteAll(pFile, info.szProject, 32) &&
           WriteAll(pFile, info.szVersion, 32) && WriteAll(pFile, &info.nType, 4);
}

/** Writes L at the length field and closes; false when any step failed. */
bool FinishPackage(std::FILE* pFile, bool bOk, const char* pszPath)
{
    if (bOk) {
        const long nEnd = std::ftell(pFile);
        const int32_t nLength = static_cast<int32_t>(nEnd - static_cast<long>(CQsUpdatePackageSuite::s_nLengthEnd) -
                                                     static_cast<long>(CQsUpdatePackageSuite::s_nSignSize));
        bOk = nEnd > 0 && std::fseek(pFile, CQsUpdatePackageSuite::s_nSignSize, SEEK_SET) == 0 &&
              WriteAll(pFile, &nLength, 4) && std::fflush(pFile) == 0;
    }
    const bool bClosed = std::fclose(pFile) == 0;
    // A package cut halfway would lack its tail sign; leave none behind.
    if (!bOk || !bClosed) std::remove(pszPath);
    return bOk && bClosed;
}

/** The value of a key line: after the first "=", from the first non-blank up to the next blank. */
std::string _QueryKeyData(const char* pszLine)
{
    const char* p = std::strchr(pszLine, '=');
    if (p == nullptr) return std::string();
    ++p;
    while (*p == ' ' || *p == '\t') ++p;
    const char* pEnd = p;
    while (*pEnd != '\0' && *pEnd != ' ' && *pEnd != '\t') ++pEnd;
    return std::string(p, pEnd);
}

} // namespace

constexpr char CQsUpdatePackageSuite::s_szImageSign[];
constexpr char CQsUpdatePackageSuite::s_szUpdateSign[];

bool QsCreateUpdatePackageCreator(IQsUpdatePackageSuite** ppSuite)
{
    if (ppSuite == nullptr) return false;
    *ppSuite = new (std::nothrow) CQsUpdatePackageSuite();
    return *ppSuite != nullptr;
}

bool CQsUpdatePackageSuite::ReadPackageInfo(const char* pszInfoFile, SQsPackageInfo& info)
{
    std::memset(&info, 0, sizeof(info));
    std::FILE* pFile = CQsSafeFile::OpenReadStream(pszInfoFile, "r");
    if (pFile == nullptr) {
        QsLogUtils::PrintLog(QS_LOG_ERROR, "Read Package Info Failed");
        return false;
    }
    char szLine[s_nMaxInfoLine + 2];
    bool bGlobal = false;
    while (std::fgets(szLine, sizeof(szLine), pFile) != nullptr) {
        char* pEnd = std::strchr(szLine, '\n');
        // A line without its end (the last line, or one longer than 255 characters) ends the reading.
        if (pEnd == nullptr) break;
        *pEnd = '\0';
        const size_t nLen = std::strlen(szLine);
        if (szLine[0] == '[') {
            if (nLen >= 2 && szLine[nLen - 1] == ']') {
                // Only "[Global]" starts the section; a well-formed header of another name does not end it.
                const std::string strName(szLine + 1, std::min<size_t>(nLen - 2, 63));
                if (strName == "Global") bGlobal = true;
            } else {
                bGlobal = false;
            }
            continue;
        }
        if (!bGlobal) continue;
        const std::string strValue = _QueryKeyData(szLine);
        if (std::strstr(szLine, "Project") != nullptr) {
            if (strValue.size() < sizeof(info.szProject)) std::memcpy(info.szProject, strValue.c_str(), strValue.size() + 1);
        } else if (std::strstr(szLine, "Version") != nullptr) {
            if (strValue.size() < sizeof(info.szVersion)) std::memcpy(info.szVersion, strValue.c_str(), strValue.size() + 1);
        } else if (std::strstr(szLine, "MD5") != nullptr) {
            if (strValue.size() == 32) std::memcpy(info.szMD5, strValue.c_str(), 33);
        } else if (std::strstr(szLine, "Type") != nullptr) {
            if (!strValue.empty()) info.nType = static_cast<int32_t>(std::strtol(strValue.c_str(), nullptr, 10));
        }
    }
    std::fclose(pFile);
    return info.nType != 0 && info.szProject[0] != '\0' && info.szMD5[0] != '\0' && info.szVersion[0] != '\0';
}

bool CQsUpdatePackageSuite::CreateImagePackage(const char* pszInfoFile, const char* pszBinFile,
                                               const char* pszPackageFile)
{
    if (pszInfoFile == nullptr || pszBinFile == nullptr || pszPackageFile == nullptr) {
        QsLogUtils::PrintLog(QS_LOG_ERROR, "%s Input Param is NULL", "CreateImagePackage");
        return false;
    }
    SQsPackageInfo info;
    if (!ReadPackageInfo(pszInfoFile, info)) return false;
    const int64_t nSize = QsFilesUtils::GetFileSize(pszBinFile);
    if (nSize < 0 || nSize > 0x7FFFFFFF - static_cast<int64_t>(s_nImageFixed)) return false;
    std::vector<unsigned char> vecData(static_cast<size_t>(nSize));
    if (nSize > 0 && QsFilesUtils::ReadFile(pszBinFile, vecData.data(), vecData.size()) != nSize) return false;
    if (QsVerifyUtils::MD5Hex(vecData.data(), vecData.size()) != info.szMD5) {
        QsLogUtils::PrintLog(QS_LOG_ERROR, "Bin File MD5 No Match");
        return false;
    }
    std::FILE* pFile = CQsSafeFile::OpenWriteStream(pszPackageFile, "wb");
    if (pFile == nullptr) return false;
    const uint32_t arrWords[4] = {1, 0, s_nImageDataPos, static_cast<uint32_t>(nSize)};
    const bool bOk = WriteHeader(pFile, s_szImageSign, s_byImageVersion, info) &&
                     WriteAll(pFile, arrWords, sizeof(arrWords)) && WriteAll(pFile, vecData.data(), vecData.size()) &&
                     WriteAll(pFile, s_szImageSign, s_nSignSize);
    return FinishPackage(pFile, bOk, pszPackageFile);
}

bool CQsUpdatePackageSuite::CreateUpdatePackage(const SQsPackageInfo& info, const unsigned char* pPayload,
                                                unsigned int nSize, const char* pszPackageFile)
{
    if (pPayload == nullptr || nSize == 0 || pszPackageFile == nullptr) {
        QsLogUtils::PrintLog(QS_LOG_ERROR, "%s Input Param is NULL", "CreateUpdatePackage");
        return false;
    }
    if (nSize > 0x7FFFFFFFu - s_nUpdateFixed) return false;
    std::FILE* pFile = CQsSafeFile::OpenWriteStream(pszPackageFile, "wb");
    if (pFile == nullptr) return false;
    unsigned char byScramble[8];
    std::random_device random;
    for (unsigned char& by : byScramble) by = static_cast<unsigned char>(random());
    std::vector<unsigned char> vecScrambled(pPayload, pPayload + nSize);
    for (size_t i = 0; i < vecScrambled.size(); ++i) vecScrambled[i] ^= byScramble[i % 8];
    const bool bOk = WriteHeader(pFile, s_szUpdateSign, s_byUpdateVersion, info) && WriteAll(pFile, byScramble, 8) &&
                     WriteAll(pFile, &nSize, 4) && WriteAll(pFile, vecScrambled.data(), vecScrambled.size()) &&
                     WriteAll(pFile, s_szUpdateSign, s_nSignSize);
    return FinishPackage(pFile, bOk, pszPackageFile);
}

bool CQsUpdatePackageSuite::UnpackUpdatePackage(const char* pszPackageFile, SQsPackageInfo& info,
                                                unsigned char* pBuffer, unsigned int& nLength)
{
    CQsHostReadFile file;
    SQsPackageLayout layout;
    if (!ParsePackageFile(pszPackageFile, true, &info, &layout, &file)) return false;
    if (pBuffer != nullptr) {
        const uint32_t nCopy = std::min<uint32_t>(layout.nDataSize, nLength);
        if (file.Seek(layout.nDataPos, IQsFile::QS_SEEK_BEGIN) != 0 || !ReadExact(&file, pBuffer, nCopy)) return false;
        for (uint32_t i = 0; i < nCopy; ++i) pBuffer[i] ^= layout.byScramble[i % 8];
    }
    nLength = layout.nDataSize;
    return true;
}

bool CQsUpdatePackageSuite::QueryUpdatePackageDataPos(const char* pszPackageFile, unsigned char byScramble[8],
                                                      int& nDataPos, int& nDataSize)
{
    SQsPackageLayout layout;
    if (byScramble == nullptr || !ParsePackageFile(pszPackageFile, true, nullptr, &layout)) return false;
    std::memcpy(byScramble, layout.byScramble, 8);
    nDataPos = static_cast<int>(layout.nDataPos);
    nDataSize = static_cast<int>(layout.nDataSize);
    return true;
}

bool CQsUpdatePackageSuite::QueryUpdatePackageDataPos(IQsFile* pFile, unsigned char byScramble[8], int& nDataPos,
                                                      int& nDataSize)
{
    SQsPackageLayout layout;
    if (byScramble == nullptr || !ParsePackage(pFile, true, nullptr, &layout)) return false;
    std::memcpy(byScramble, layout.byScramble, 8);
    nDataPos = static_cast<int>(layout.nDataPos);
    nDataSize = static_cast<int>(layout.nDataSize);
    return true;
}

bool CQsUpdatePackageSuite::IsValidPackage(const char* pszFile, SQsPackageInfo* pInfo)
{
    return ParsePackageFile(pszFile, false, pInfo, nullptr);
}

bool CQsUpdatePackageSuite::IsValidPackage(IQsFile* pFile, SQsPackageInfo* pInfo)
{
    return ParsePackage(pFile, false, pInfo, nullptr);
}

int CQsUpdatePackageSuite::QueryPetaVersion(const char* pszFile, SQsPackageInfo* pInfo)
{
    (void)pszFile;
    (void)pInfo;
    return 0;
}

bool CQsUpdatePackageSuite::IsUpdatePackage(const char* pszFile, SQsPackageInfo* pInfo)
{
    return ParsePackageFile(pszFile, true, pInfo, nullptr);
}

bool CQsUpdatePackageSuite::IsUpdatePackage(IQsFile* pFile, SQsPackageInfo* pInfo)
{
    return ParsePackage(pFile, true, pInfo, nullptr);
}

bool CQsUpdatePackageSuite::IsDamagedPackage(IQsFile* pFile)
{
    if (pFile == nullptr || pFile->Seek(0, IQsFile::QS_SEEK_BEGIN) != 0) return false;
    char szSign[s_nSignSize];
    if (!ReadExact(pFile, szSign, sizeof(szSign))) return false;
    const bool bImage = std::memcmp(szSign, s_szImageSign, s_nSignSize) == 0;
    const bool bUpdate = std::memcmp(szSign, s_szUpdateSign, s_nSignSize) == 0;
    if (!bImage && !bUpdate) return false;
    return !ParsePackage(pFile, bUpdate, nullptr, nullptr);
}
