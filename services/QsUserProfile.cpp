#include "services/QsUserProfile.h"

#include "core/QsSafeFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "core/QsObjectModel.h"
#include "detect/QsDetectLaser.h"

#include "QsLogUtils.h"
#include "QsMemFile.h"
#include "QsUtils.h"

namespace {

const char s_szListGuid[] = "{A4D2B962-C048-4DB8-A609-C958FEECB4DE}";
constexpr uint32_t s_nGuidLength = 38;
constexpr uint32_t s_nListEntrySize = 4 + CQsUserProfile::s_nNameSize;

/** Every area of the store has the record's length; the raw areas share the records' slot count and stride. */
constexpr bool ProfileAreasFitTheMap()
{
    for (EQsAppDataArea eArea : {QS_APPDATA_RAW_PROFILE, QS_APPDATA_PROFILE_HEAD, QS_APPDATA_PROFILE_NAME_LIST,
                                 QS_APPDATA_DEFAULT_PROFILE, QS_APPDATA_DEFAULT_DATA, QS_APPDATA_RUNTIME_DATA}) {
        if (s_arrAppDataAreas[eArea].nLength != CQsUserProfile::s_nAreaSize) return false;
    }
    const SQsAppDataArea& raw = s_arrAppDataAreas[QS_APPDATA_RAW_PROFILE];
    return raw.nCount == uint32_t(CQsUserProfile::s_nProfileCount) && raw.nStride == CQsUserProfile::s_nSlotStride;
}
static_assert(ProfileAreasFitTheMap(), "the profile areas of the flash map");

/**
 * A name as the list stores it: at most 63 characters, so that the field
 * keeps its terminator (a stored field without one is read no further).
 */
std::string StoredName(const char* pszName)
{
    size_t nLength = 0;
    while (nLength < CQsUserProfile::s_nNameSize - 1 && pszName[nLength] != '\0') ++nLength;
    return std::string(pszName, nLength);
}

bool ReadFd(int nFd, unsigned char* pBuffer, size_t nSize)
{
    size_t nDone = 0;
    while (nDone < nSize) {
        const ssize_t nRead = ::read(nFd, pBuffer + nDone, nSize - nDone);
        if (nRead < 0 && errno == EINTR) continue;
        if (nRead <= 0) return false;
        nDone += static_cast<size_t>(nRead);
    }
    return true;
}

bool WriteFd(int nFd, const unsigned char* pBuffer, size_t nSize)
{
    size_t nDone = 0;
    while (nDone < nSize) {
        const ssize_t nWritten = ::write(nFd, pBuffer + nDone, nSize - nDone);
        if (nWritten < 0 && errno == EINTR) continue;
        if (nWritten <= 0) return false;
        nDone += static_cast<size_t>(nWritten);
    }
    return true;
}

} // namespace

uint32_t CQsUserProfile::_StoredLength(uint32_t nBytes)
{
    const uint32_t nStored = nBytes - nBytes % 512 + 512;
    return nStored < s_nAreaSize ? nStored : s_nAreaSize;
}

CQsUserProfile::~CQsUserProfile()
{
    DetachDevice();
}

int CQsUserProfile::AttachDevice(IQsDevice* pDevice, IQsDetectLaser* pLaser)
{
    auto* pSensor = dynamic_cast<IQsOrdaneDevice*>(pDevice);
    if (pSensor == nullptr) return QS_PROFILE_NOT_LASER;
    DetachDevice();
    pSensor->AddRef();
    m_pIDevice = pSensor;
    QsSafeAddRef(pLaser);
    m_pIDetectLaser = pLaser;
    _ReadProfileNameList();
    return 0;
}

void CQsUserProfile::DetachDevice()
{
    QsSafeRelease(&m_pIDetectLaser);
    QsSafeRelease(&m_pIDevice);
    m_mapProfile.clear();
    m_bListLoaded = false;
}

// ---- raw areas ----

int CQsUserProfile::_RawAccess(uint32_t nAddress, unsigned char* pData, unsigned int nLength, bool bWrite)
{
    if (nLength > s_nAreaSize) return QS_PROFILE_BEYOND_LIMIT;
    if (m_pIDevice == nullptr) return QS_PROFILE_NOT_LASER;
    return bWrite ? m_pIDevice->WriteAppData(nAddress, pData, nLength) : m_pIDevice->ReadAppData(nAddress, pData, nLength);
}

int CQsUserProfile::ReadUserProfile(unsigned int nSlot, unsigned char* pData, unsigned int nLength)
{
    if (nSlot >= static_cast<unsigned int>(s_nProfileCount)) return QS_PROFILE_BEYOND_LIMIT;
    if (pData == nullptr) return QS_PROFILE_NULL_VALUE;
    return _RawAccess(s_nRawProfileBase + nSlot * s_nSlotStride, pData, nLength, false);
}

int CQsUserProfile::WriteUserProfile(unsigned int nSlot, unsigned char* pData, unsigned int nLength)
{
    if (nSlot >= static_cast<unsigned int>(s_nProfileCount)) return QS_PROFILE_BEYOND_LIMIT;
    if (pData == nullptr) return QS_PROFILE_NULL_VALUE;
    return _RawAccess(s_nRawProfileBase + nSlot * s_nSlotStride, pData, nLength, true);
}

int CQsUserProfile::WriteUseProfileHeadBlock(unsigned char* pData, unsigned int nLength)
{
    return _RawAccess(s_nHeadBlockAddress, pData, nLength, true);
}

int CQsUserProfile::ReadUseProfileHeadBlock(unsigned char* pData, unsigned int nLength)
{
    return _RawAccess(s_nHeadBlockAddress, pData, nLength, false);
}

int CQsUserProfile::WriteDefaultData(unsigned char* pData, unsigned int nLength)
{
    if (pData == nullptr) return QS_PROFILE_NULL_DATA;
    return _RawAccess(s_nDefaultDataAddress, pData, nLength, true);
}

int CQsUserProfile::ReadDefaultData(unsigned char* pData, unsigned int nLength)
{
    if (pData == nullptr) return QS_PROFILE_NULL_DATA;
    return _RawAccess(s_nDefaultDataAddress, pData, nLength, false);
}

int CQsUserProfile::WriteRuntimeData(unsigned char* pData, unsigned int nLength)
{
    if (pData == nullptr) return QS_PROFILE_NULL_DATA;
    return _RawAccess(s_nRuntimeDataAddress, pData, nLength, true);
}

int CQsUserProfile::ReadRuntimeData(unsigned char* pData, unsigned int nLength)
{
    if (pData == nullptr) return QS_PROFILE_NULL_DATA;
    return _RawAccess(s_nRuntimeDataAddress, pData, nLength, false);
}

// ---- profiles ----

int CQsUserProfile::ReadProfileNameList(char (*pNames)[64], int& nCount)
{
    nCount = static_cast<int>(m_mapProfile.size());
    if (pNames == nullptr) return 0;
    for (const auto& entry : m_mapProfile) {
        if (entry.second >= static_cast<uint32_t>(s_nProfileCount)) continue;
        std::memset(pNames[entry.second], 0, s_nNameSize);
        std::memcpy(pNames[entry.second], entry.first.data(), entry.first.size());
    }
    return 0;
}

int CQsUserProfile::SaveUserSetting(unsigned int nSlot, const char* pszName)
{
    if (nSlot >= static_cast<unsigned int>(s_nProfileCount)) return QS_PROFILE_BEYOND_LIMIT;
    if (pszName == nullptr) return QS_PROFILE_NULL_VALUE;
    const int nRet = _SaveUserSetting(s_nRecordBase + nSlot * s_nSlotStride);
    if (nRet != 0) return nRet;
    for (auto it = m_mapProfile.begin(); it != m_mapProfile.end();) {
        if (it->second == nSlot) {
            it = m_mapProfile.erase(it);
        } else {
            ++it;
        }
    }
    // A name that another slot held now names this one: a restore by that
    // name must bring back what was just saved under it.
    m_mapProfile[StoredName(pszName)] = nSlot;
    const int nList = _WriteProfileNameList();
    if (nList != 0) QsLogUtils::PrintLog(QS_LOG_WARNING, "CQsUserProfile::SaveUserSetting: name list not written: %d", nList);
    return 0;
}

int CQsUserProfile::RestoreUserSetting(unsigned int nSlot)
{
    if (nSlot >= static_cast<unsigned int>(s_nProfileCount)) return QS_PROFILE_BEYOND_LIMIT;
    return _RestoreUserSetting(s_nRecordBase + nSlot * s_nSlotStride);
}

int CQsUserProfile::RestoreUserSetting(const char* pszName)
{
    if (pszName == nullptr) return QS_PROFILE_NAME_NOT_LISTED;
    const auto it = m_mapProfile.find(StoredName(pszName));
    if (it == m_mapProfile.end()) return QS_PROFILE_NAME_NOT_LISTED;
    return RestoreUserSetting(it->second);
}

int CQsUserProfile::SaveDefaultSetting()
{
    return _SaveUserSetting(s_nDefaultSettingAddress);
}

int CQsUserProfile::RestoreDefaultSetting()
{
    return _RestoreUserSetting(s_nDefaultSettingAddress);
}

int CQsUserProfile::_SaveUserSetting(uint32_t nAddress)
{
    if (m_pIDevice == nullptr) return QS_PROFILE_NOT_LASER;
    std::vector<unsigned char> vecBuffer(s_nAreaSize, 0);
    uint32_t nLength = 0;
    const int nRet = _StoreUserSetting(vecBuffer.data(), nLength);
    if (nRet != 0) return nRet;
    return m_pIDevice->WriteAppData(nAddress, vecBuffer.data(), nLength);
}

int CQsUserProfile::_RestoreUserSetting(uint32_t nAddress)
{
    if (m_pIDevice == nullptr) return QS_PROFILE_NOT_LASER;
    std::vector<unsigned char> vecBuffer(s_nAreaSize, 0);
    const int nRet = m_pIDevice->ReadAppData(nAddress, vecBuffer.data(), s_nAreaSize);
    if (nRet != 0) return nRet;
    return _LoadUserSetting(vecBuffer.data(), s_nAreaSize);
}

// ---- host files ----

int CQsUserProfile::SaveUserSettingFromFile(const char* pszPath)
{
    if (pszPath == nullptr || *pszPath == '\0') return QS_PROFILE_NULL_VALUE;
    std::string strDir = QsFilesUtils::GetPurePath(pszPath);
    if (strDir.empty()) strDir = pszPath[0] == '/' ? "/" : ".";
    const int nDir = QsFilesUtils::DoesDirExist(strDir.c_str());
    if (nDir != 0) return nDir;
    std::vector<unsigned char> vecBuffer(s_nAreaSize, 0);
    uint32_t nLength = 0;
    const int nRet = _StoreUserSetting(vecBuffer.data(), nLength);
    if (nRet != 0) return nRet;
    // Never through a symbolic link, never into a FIFO: the file is the caller's, not a link's target.
    const int nFd = CQsSafeFile::OpenWrite(pszPath);
    if (nFd < 0) return QS_PROFILE_FILE_FAILED;
    const bool bOk = WriteFd(nFd, vecBuffer.data(), nLength);
    const bool bClosed = ::close(nFd) == 0;
    return bOk && bClosed ? 0 : QS_PROFILE_FILE_FAILED;
}

int CQsUserProfile::RestoreUserSettingFromFile(const char* pszPath)
{
    if (pszPath == nullptr || *pszPath == '\0') return QS_PROFILE_NULL_VALUE;
    const int nExist = QsFilesUtils::IsFileExist(pszPath);
    if (nExist != 0) return nExist;
    // Only a regular file is read: a FIFO or a device in its place must not hang or flood the call.
    const int nFd = CQsSafeFile::OpenRead(pszPath);
    if (nFd < 0) return QS_PROFILE_FILE_FAILED;
    struct stat st;
    if (::fstat(nFd, &st) != 0) {
        ::close(nFd);
        return QS_PROFILE_FILE_FAILED;
    }
    // A record never outgrows its flash area: a larger file is not one.
    if (st.st_size > static_cast<off_t>(s_nAreaSize)) {
        ::close(nFd);
        QsLogUtils::PrintLog(QS_LOG_WARNING, "CQsUserProfile::RestoreUserSettingFromFile: %s is too large for a record",
                             pszPath);
        return QS_PROFILE_DAMAGED;
    }
    std::vector<unsigned char> vecBuffer(static_cast<size_t>(st.st_size));
    const bool bRead = ReadFd(nFd, vecBuffer.data(), vecBuffer.size());
    ::close(nFd);
    if (!bRead) return QS_PROFILE_FILE_FAILED;
    return _LoadUserSetting(vecBuffer.data(), static_cast<uint32_t>(vecBuffer.size()));
}

// ---- name list ----

int CQsUserProfile::_WriteProfileNameList()
{
    if (m_pIDevice == nullptr) return QS_PROFILE_NOT_LASER;
    std::vector<unsigned char> vecBuffer(s_nAreaSize, 0);
    CQsMemFile file(vecBuffer.data(), s_nAreaSize, CQsMemFile::QS_MODE_WRITE);
    if (!file.Write(s_szListGuid, s_nGuidLength)) return QS_PROFILE_DAMAGED;
    bool bOk = file.WriteUInt32(m_nUserProfileListVer);
    const uint32_t nLengthPos = file.GetPos();
    bOk = bOk && file.WriteUInt32(0) && file.WriteUInt32(static_cast<uint32_t>(m_mapProfile.size()));
    for (const auto& entry : m_mapProfile) {
        char szName[s_nNameSize] = {};
        std::memcpy(szName, entry.first.data(), entry.first.size());
        bOk = bOk && file.WriteUInt32(entry.second) && file.Write(szName, s_nNameSize);
    }
    const uint32_t nEnd = file.GetPos();
    bOk = bOk && file.Seek(nLengthPos) && file.WriteUInt32(nEnd - nLengthPos - 4) && file.Seek(nEnd) &&
          file.Write(s_szListGuid, s_nGuidLength);
    if (!bOk) return QS_PROFILE_DAMAGED;
    return m_pIDevice->WriteAppData(s_nNameListAddress, vecBuffer.data(), _StoredLength(file.GetPos()));
}

void CQsUserProfile::_ReadProfileNameList()
{
    if (m_bListLoaded || m_pIDevice == nullptr) return;
    std::vector<unsigned char> vecBuffer(s_nAreaSize, 0);
    if (m_pIDevice->ReadAppData(s_nNameListAddress, vecBuffer.data(), s_nAreaSize) != 0) return;
    CQsMemFile file(vecBuffer.data(), s_nAreaSize, CQsMemFile::QS_MODE_READ);
    char szGuid[s_nGuidLength];
    uint32_t nVersion = 0;
    uint32_t nLength = 0;
    uint32_t nCount = 0;
    if (!file.Read(szGuid, s_nGuidLength) || std::memcmp(szGuid, s_szListGuid, s_nGuidLength) != 0) return;
    if (!file.ReadUInt32(nVersion) || nVersion < 1 || nVersion > m_nUserProfileListVer) return;
    if (!file.ReadUInt32(nLength)) return;
    const uint32_t nBody = file.GetPos();
    if (static_cast<uint64_t>(nBody) + nLength + s_nGuidLength > s_nAreaSize || !file.Seek(nBody + nLength)) return;
    if (!file.Read(szGuid, s_nGuidLength) || std::memcmp(szGuid, s_szListGuid, s_nGuidLength) != 0) return;
    if (!file.Seek(nBody) || !file.ReadUInt32(nCount)) return;
    // The entries must fill the length the list gives them: a count that runs
    // past it is a damaged list, and nothing of it is taken.
    if (nLength < 4 || (nLength - 4) / s_nListEntrySize < nCount) {
        QsLogUtils::PrintLog(QS_LOG_WARNING, "CQsUserProfile::_ReadProfileNameList: %u entries do not fit in %u bytes",
                             nCount, nLength);
        return;
    }
    std::map<std::string, uint32_t> mapProfile;
    for (uint32_t i = 0; i < nCount; ++i) {
        uint32_t nSlot = 0;
        char szName[s_nNameSize];
        if (!file.ReadUInt32(nSlot) || !file.Read(szName, s_nNameSize)) return;
        mapProfile.emplace(StoredName(szName), nSlot);
    }
    m_mapProfile.swap(mapProfile);
    m_bListLoaded = true;
}
