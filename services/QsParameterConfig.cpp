#include "services/QsParameterConfig.h"

#include <cstring>
#include <new>

#include "QsDebugUtils.h"
#include "QsLogUtils.h"
#include "QsMemFile.h"
#include "QsUtils.h"
#include "detect/QsDetectLaser.h"
#include "services/QsHostReadFile.h"

namespace {

constexpr int s_nErrInvalidParam = -59998;
constexpr int s_nErrNoPath = -79931;
constexpr int s_nErrSlot = -79945;
constexpr int s_nErrFull = -79897;
constexpr int s_nErrNotListed = -89981;
constexpr int s_nErrDamaged = -89997;
constexpr int s_nErrNotLaser = -1;
/** One list entry on flash: order, slot, name and description. */
constexpr uint32_t s_nListEntrySize = 8 + sizeof(SQsUserConfigInfo);
constexpr uint32_t s_nNameSize = sizeof(SQsUserConfigInfo::szName);

static_assert(sizeof(SQsUserConfigInfo) == 320, "SQsUserConfigInfo is a stored layout");
// Every area of the store has one length, and the slots follow each other without a gap.
static_assert(s_arrAppDataAreas[QS_APPDATA_DEFAULT_CONFIG].nLength == CQsParameterConfig::s_nAreaSize &&
                  s_arrAppDataAreas[QS_APPDATA_CONFIG_NAME_LIST].nLength == CQsParameterConfig::s_nAreaSize &&
                  s_arrAppDataAreas[QS_APPDATA_CONFIG_RECORD].nStride == CQsParameterConfig::s_nAreaSize,
              "the configuration areas of the flash map");

/** T rounded down to a whole sector, plus one sector: a record always ends in zeros. */
uint32_t StoredLength(uint32_t nBytes)
{
    return nBytes - nBytes % 512 + 512;
}

bool HasTerminator(const char* pszName)
{
    return std::memchr(pszName, '\0', s_nNameSize) != nullptr;
}

/**
 * The configuration locks, one per sensor object. A lock is never dropped:
 * a sensor has at most one, and an address reused by a later device object
 * only shares a mutex.
 */
std::shared_ptr<std::mutex> QueryDeviceLock(const void* pDevice)
{
    static std::mutex s_mutex;
    static std::map<const void*, std::shared_ptr<std::mutex>> s_mapLocks;
    std::lock_guard<std::mutex> lock(s_mutex);
    std::shared_ptr<std::mutex>& spLock = s_mapLocks[pDevice];
    if (!spLock) spLock = std::make_shared<std::mutex>();
    return spLock;
}

} // namespace

int CQsParameterConfig::AttachDevice(IQsDevice* pDevice, IQsDetectLaser* pLaser)
{
    DetachDevice();
    IQsOrdaneDevice* pOrdane = dynamic_cast<IQsOrdaneDevice*>(pDevice);
    if (pOrdane == nullptr) return s_nErrNotLaser;
    m_spLock = QueryDeviceLock(pOrdane);
    m_lock = std::unique_lock<std::mutex>(*m_spLock);
    m_pIDevice = pOrdane;
    m_pIDevice->AddRef();
    m_pIDetectLaser = pLaser;
    QsSafeAddRef(m_pIDetectLaser);
    _ReadProfileNameList();
    return 0;
}

void CQsParameterConfig::DetachDevice()
{
    QsSafeRelease(&m_pIDetectLaser);
    QsSafeRelease(&m_pIDevice);
    if (m_lock.owns_lock()) m_lock.unlock();
    m_lock = std::unique_lock<std::mutex>();
    m_spLock.reset();
    m_mapConfig.clear();
    m_mapSlot.clear();
    m_nMaxOrder = -1;
    m_bListLoaded = false;
}

int CQsParameterConfig::ReadProfileNameList(SQsUserConfigInfo* pInfos, int& nCount)
{
    nCount = 0;
    if (pInfos == nullptr) return s_nErrInvalidParam;
    for (const auto& item : m_mapConfig) {
        // The loaded list was checked: orders and slots lie below 200.
        if (item.second.nSlot < s_nSlotCount && item.second.nOrder < s_nSlotCount) {
            pInfos[item.second.nOrder] = item.second.sInfo;
        }
    }
    nCount = static_cast<int>(m_mapConfig.size());
    return 0;
}

int CQsParameterConfig::_CheckExtData(const void* pExtData, unsigned int nExtSize)
{
    if (pExtData == nullptr && nExtSize != 0) return s_nErrInvalidParam;
    // The record area holds the envelope and the settings besides: a block of a whole area never fits.
    if (nExtSize >= s_nAreaSize) return s_nErrInvalidParam;
    return 0;
}

int CQsParameterConfig::SaveUserSetting(const SQsUserConfigInfo& info, const void* pExtData, unsigned int nExtSize)
{
    if (m_pIDevice == nullptr) return s_nErrNotLaser;
    if (!HasTerminator(info.szName)) return s_nErrInvalidParam;
    const int nCheck = _CheckExtData(pExtData, nExtSize);
    if (nCheck != 0) return nCheck;
    const std::string strName(info.szName);
    auto it = m_mapConfig.find(strName);
    uint32_t nSlot = 0;
    if (it != m_mapConfig.end()) {
        nSlot = it->second.nSlot;
    } else {
        while (nSlot < s_nSlotCount && m_mapSlot.count(nSlot) != 0) ++nSlot;
        if (nSlot >= s_nSlotCount) return s_nErrFull;
    }
    const int nRet = _SaveUserSetting(_SlotAddress(nSlot), pExtData, nExtSize);
    if (nRet != 0) return nRet;
    if (it != m_mapConfig.end()) {
        it->second.sInfo = info;
    } else {
        SQsUserConfigData data;
        data.nOrder = static_cast<uint32_t>(++m_nMaxOrder);
        data.nSlot = nSlot;
        data.sInfo = info;
        m_mapConfig[strName] = data;
        m_mapSlot[nSlot] = strName;
    }
    const int nList = _WriteProfileNameList();
    if (nList != 0) {
        QsLogUtils::PrintLog(QS_LOG_ERROR, "CQsParameterConfig::SaveUserSetting: record of \"%s\" saved, list write %d",
                             strName.c_str(), nList);
    }
    return 0;
}

int CQsParameterConfig::RestoreUserSetting(const char* pszName, void** ppExtData, unsigned int* pnExtSize)
{
    if (m_pIDevice == nullptr) return s_nErrNotLaser;
    if (pszName == nullptr) return s_nErrInvalidParam;
    // A listed name has at most 63 characters: a longer one is never read past its 64th byte.
    if (::strnlen(pszName, s_nNameSize) >= s_nNameSize) return s_nErrNotListed;
    auto it = m_mapConfig.find(pszName);
    if (it == m_mapConfig.end()) return s_nErrNotListed;
    return RestoreUserSetting(it->second.nSlot, ppExtData, pnExtSize);
}

int CQsParameterConfig::RestoreUserSetting(unsigned int nSlot, void** ppExtData, unsigned int* pnExtSize)
{
    if (m_pIDevice == nullptr) return s_nErrNotLaser;
    if (nSlot >= static_cast<unsigned int>(s_nSlotCount)) return s_nErrSlot;
    return _RestoreUserSetting(_SlotAddress(nSlot), ppExtData, pnExtSize);
}

int CQsParameterConfig::RemoveUserSetting(const char* pszName)
{
    if (m_pIDevice == nullptr) return s_nErrNotLaser;
    if (pszName == nullptr || ::strnlen(pszName, s_nNameSize) >= s_nNameSize) return s_nErrNotListed;
    auto it = m_mapConfig.find(pszName);
    if (it == m_mapConfig.end()) return s_nErrNotListed;
    const uint32_t nOrder = it->second.nOrder;
    m_mapSlot.erase(it->second.nSlot);
    m_mapConfig.erase(it);
    --m_nMaxOrder;
    for (auto& item : m_mapConfig) {
        if (item.second.nOrder > nOrder) --item.second.nOrder;
    }
    return _WriteProfileNameList();
}

int CQsParameterConfig::RemoveAllUserSetting()
{
    if (m_pIDevice == nullptr) return s_nErrNotLaser;
    m_mapConfig.clear();
    m_mapSlot.clear();
    m_nMaxOrder = -1;
    return _WriteProfileNameList();
}

int CQsParameterConfig::SaveDefaultSetting(const void* pExtData, unsigned int nExtSize)
{
    if (m_pIDevice == nullptr) return s_nErrNotLaser;
    const int nCheck = _CheckExtData(pExtData, nExtSize);
    if (nCheck != 0) return nCheck;
    return _SaveUserSetting(s_nDefaultAddr, pExtData, nExtSize);
}

int CQsParameterConfig::RestoreDefaultSetting(void** ppExtData, unsigned int* pnExtSize)
{
    if (m_pIDevice == nullptr) return s_nErrNotLaser;
    return _RestoreUserSetting(s_nDefaultAddr, ppExtData, pnExtSize);
}

int CQsParameterConfig::SaveUserSettingFromFile(const char* pszPath, const void* pExtData, unsigned int nExtSize)
{
    if (m_pIDevice == nullptr) return s_nErrNotLaser;
    if (pszPath == nullptr || *pszPath == '\0') return s_nErrNoPath;
    const int nCheck = _CheckExtData(pExtData, nExtSize);
    if (nCheck != 0) return nCheck;
    const std::string strDir = QsFilesUtils::GetPurePath(pszPath);
    if (!strDir.empty()) {
        const int nDir = QsFilesUtils::DoesDirExist(strDir.c_str());
        if (nDir != 0) return nDir;
    }
    std::unique_ptr<unsigned char[]> spBuffer(new (std::nothrow) unsigned char[s_nAreaSize]());
    if (!spBuffer) return -79992;
    uint32_t nLength = 0;
    const int nRet = _StoreUserSetting(spBuffer.get(), nLength, pExtData, nExtSize);
    if (nRet != 0) return nRet;
    // The path is the caller's: a link planted in its place must not redirect the write.
    std::FILE* pFile = QsDebugUtils::OpenNoFollow(pszPath);
    if (pFile == nullptr) {
        QsLogUtils::PrintLog(QS_LOG_ERROR, "CQsParameterConfig::SaveUserSettingFromFile: cannot create %s", pszPath);
        return -1;
    }
    const bool bWritten = std::fwrite(spBuffer.get(), 1, nLength, pFile) == nLength;
    const bool bClosed = std::fclose(pFile) == 0;
    return bWritten && bClosed ? 0 : -1;
}

int CQsParameterConfig::RestoreUserSettingFromFile(const char* pszPath, void** ppExtData, unsigned int* pnExtSize)
{
    if (m_pIDevice == nullptr) return s_nErrNotLaser;
    if (ppExtData != nullptr && pnExtSize != nullptr) {
        *ppExtData = nullptr;
        *pnExtSize = 0;
    }
    if (pszPath == nullptr || *pszPath == '\0') return s_nErrNoPath;
    const int nExist = QsFilesUtils::IsFileExist(pszPath);
    if (nExist != 0) return nExist;
    CQsHostReadFile file;
    if (!file.Open(pszPath)) return s_nErrNotListed;
    const int64_t nSize = file.GetSize();
    if (nSize < 0) return s_nErrNotListed;
    // No record is longer than its flash area; a larger file is not one of ours.
    if (nSize > static_cast<int64_t>(s_nAreaSize)) {
        QsLogUtils::PrintLog(QS_LOG_ERROR, "CQsParameterConfig::RestoreUserSettingFromFile: %s has %lld bytes",
                             pszPath, static_cast<long long>(nSize));
        return s_nErrDamaged;
    }
    std::vector<unsigned char> vecData(static_cast<size_t>(nSize));
    int nRead = 0;
    if (nSize != 0 && (file.Read(vecData.data(), static_cast<uint32_t>(nSize), nRead) != 0 || nRead != nSize)) {
        return s_nErrNotListed;
    }
    return _LoadUserSetting(vecData.data(), static_cast<uint32_t>(vecData.size()), ppExtData, pnExtSize);
}

int CQsParameterConfig::_SaveUserSetting(uint32_t nAddress, const void* pExtData, unsigned int nExtSize)
{
    std::unique_ptr<unsigned char[]> spBuffer(new (std::nothrow) unsigned char[s_nAreaSize]());
    if (!spBuffer) return -79992;
    uint32_t nLength = 0;
    const int nRet = _StoreUserSetting(spBuffer.get(), nLength, pExtData, nExtSize);
    if (nRet != 0) return nRet;
    return m_pIDevice->WriteAppData(nAddress, spBuffer.get(), nLength);
}

int CQsParameterConfig::_RestoreUserSetting(uint32_t nAddress, void** ppExtData, unsigned int* pnExtSize)
{
    if (ppExtData != nullptr && pnExtSize != nullptr) {
        *ppExtData = nullptr;
        *pnExtSize = 0;
    }
    std::unique_ptr<unsigned char[]> spBuffer(new (std::nothrow) unsigned char[s_nAreaSize]());
    if (!spBuffer) return -79992;
    const int nRet = m_pIDevice->ReadAppData(nAddress, spBuffer.get(), s_nAreaSize);
    if (nRet != 0) return nRet;
    return _LoadUserSetting(spBuffer.get(), s_nAreaSize, ppExtData, pnExtSize);
}

int CQsParameterConfig::_StoreUserSetting(unsigned char* pBuffer, uint32_t& nLength, const void* pExtData,
                                          unsigned int nExtSize)
{
    nLength = 0;
    CQsMemFile file(pBuffer, s_nAreaSize, CQsMemFile::QS_MODE_WRITE);
    m_bWriteFailed = false;
    file.Write(s_pszRecordGuid, s_nGuidSize);
    file.WriteUInt32(m_nUserSettingVer);
    const uint32_t nLengthPos = file.GetPos();
    file.WriteUInt32(0);

    SQsConfigSources src;
    _QuerySources(src);
    std::vector<uint32_t> vecOffsets;
    vecOffsets.push_back(file.GetPos());
    _StoreDetectConfig(file, src);
    vecOffsets.push_back(file.GetPos());
    _StoreWorkModeConfig(file, src);
    vecOffsets.push_back(file.GetPos());
    _StoreSwingConfig(file, src);
    vecOffsets.push_back(file.GetPos());
    _StoreRGBConfig(file, src);
    vecOffsets.push_back(file.GetPos());
    _StorePeripheralConfig(file, src);
    vecOffsets.push_back(file.GetPos());
    _StoreMultiConfig(file);
    vecOffsets.push_back(file.GetPos());
    _StoreRegisterConfig(file, src);
    vecOffsets.push_back(file.GetPos());
    _StoreOtherConfig(file, src);
    vecOffsets.push_back(file.GetPos());
    _StoreExtDataConfig(file, pExtData, nExtSize);
    _ReleaseSources(src);

    const uint32_t nEnd = file.GetPos();
    file.Seek(nLengthPos);
    file.WriteUInt32(nEnd - nLengthPos - 4);
    file.Seek(nEnd);
    bool bOk = !m_bWriteFailed && file.WriteUInt32(static_cast<uint32_t>(vecOffsets.size()));
    for (uint32_t nOffset : vecOffsets) bOk = bOk && file.WriteUInt32(nOffset);
    bOk = bOk && file.Write(s_pszRecordGuid, s_nGuidSize);
    const uint32_t nBytes = file.GetPos();
    file.Close();
    // The stored length adds at least one sector of zeros; it must stay inside the area.
    if (!bOk || StoredLength(nBytes) > s_nAreaSize) {
        QsLogUtils::PrintLog(QS_LOG_ERROR,
                             "CQsParameterConfig::_StoreUserSetting: the record with %u bytes of extra data does "
                             "not fit its area",
                             nExtSize);
        return s_nErrInvalidParam;
    }
    nLength = StoredLength(nBytes);
    return 0;
}

int CQsParameterConfig::CheckRecord(const unsigned char* pData, uint32_t nSize)
{
    if (pData == nullptr) return s_nErrDamaged;
    CQsMemFile file(pData, nSize, CQsMemFile::QS_MODE_READ);
    char szGuid[s_nGuidSize];
    uint32_t nVersion = 0;
    uint32_t nLength = 0;
    if (!file.Read(szGuid, s_nGuidSize) || std::memcmp(szGuid, s_pszRecordGuid, s_nGuidSize) != 0) {
        return s_nErrDamaged;
    }
    if (!file.ReadUInt32(nVersion) || nVersion < 1 || nVersion > m_nUserSettingVer) return s_nErrDamaged;
    if (!file.ReadUInt32(nLength) || !file.Skip(nLength)) return s_nErrDamaged;
    uint32_t nSections = 0;
    if (!file.ReadUInt32(nSections) || nSections > file.GetRemain() / 4 || !file.Skip(4 * nSections)) {
        return s_nErrDamaged;
    }
    if (!file.Read(szGuid, s_nGuidSize) || std::memcmp(szGuid, s_pszRecordGuid, s_nGuidSize) != 0) {
        return s_nErrDamaged;
    }
    // Every entry of the sections lies whole inside them, and every enumeration's value is one of it.
    CQsMemFile body(pData, s_nHeadSize + nLength, CQsMemFile::QS_MODE_READ);
    body.Seek(s_nHeadSize);
    while (body.GetRemain() != 0) {
        uint32_t nTag = 0;
        uint32_t nValue = 0;
        if (!body.ReadUInt32(nTag) || !body.ReadUInt32(nValue)) return s_nErrDamaged;
        const uint32_t nAt = body.GetPos();
        if (!body.Skip(nValue)) return s_nErrDamaged;
        if (!_IsEntryValueInRange(nTag, pData + nAt, nValue)) return s_nErrDamaged;
    }
    return 0;
}

int CQsParameterConfig::_LoadUserSetting(const unsigned char* pData, uint32_t nSize, void** ppExtData,
                                         unsigned int* pnExtSize)
{
    if (ppExtData != nullptr && pnExtSize != nullptr) {
        *ppExtData = nullptr;
        *pnExtSize = 0;
    }
    if (CheckRecord(pData, nSize) != 0) {
        QsLogUtils::PrintLog(QS_LOG_ERROR, "CQsParameterConfig::_LoadUserSetting: damaged record (%u bytes)", nSize);
        return s_nErrDamaged;
    }
    uint32_t nLength = 0;
    std::memcpy(&nLength, pData + s_nHeadSize - 4, 4);
    // The readers see the sections only: none can run past them.
    CQsMemFile file(pData, s_nHeadSize + nLength, CQsMemFile::QS_MODE_READ);
    file.Seek(s_nHeadSize);
    SQsConfigSources src;
    _QuerySources(src);
    _LoadDetectConfig(file, src);
    _LoadWorkModeConfig(file, src);
    _LoadSwingConfig(file, src);
    _LoadRGBConfig(file, src);
    _LoadPeripheralConfig(file, src);
    _LoadMultiConfig(file);
    _LoadRegisterConfig(file, src);
    _LoadOtherConfig(file, src);
    _LoadExtDataConfig(file, ppExtData, pnExtSize);
    _ReleaseSources(src);
    return 0;
}

int CQsParameterConfig::_WriteProfileNameList()
{
    std::unique_ptr<unsigned char[]> spBuffer(new (std::nothrow) unsigned char[s_nAreaSize]());
    if (!spBuffer) return -79992;
    CQsMemFile file(spBuffer.get(), s_nAreaSize, CQsMemFile::QS_MODE_WRITE);
    if (!file.Write(s_pszListGuid, s_nGuidSize)) return s_nErrDamaged;
    file.WriteUInt32(m_nUserProfileListVer);
    const uint32_t nCount = static_cast<uint32_t>(m_mapConfig.size());
    file.WriteUInt32(4 + s_nListEntrySize * nCount);
    file.WriteUInt32(nCount);
    for (const auto& item : m_mapConfig) {
        file.WriteUInt32(item.second.nOrder);
        file.WriteUInt32(item.second.nSlot);
        file.Write(&item.second.sInfo, sizeof(SQsUserConfigInfo));
    }
    file.Write(s_pszListGuid, s_nGuidSize);
    const uint32_t nBytes = file.GetPos();
    file.Close();
    return m_pIDevice->WriteAppData(s_nListAddr, spBuffer.get(), StoredLength(nBytes));
}

void CQsParameterConfig::_ReadProfileNameList()
{
    if (m_bListLoaded) return;
    std::unique_ptr<unsigned char[]> spBuffer(new (std::nothrow) unsigned char[s_nAreaSize]());
    if (!spBuffer) return;
    const int nRet = m_pIDevice->ReadAppData(s_nListAddr, spBuffer.get(), s_nAreaSize);
    if (nRet != 0) {
        QsLogUtils::PrintLog(QS_LOG_WARNING, "CQsParameterConfig::_ReadProfileNameList: read failed %d", nRet);
        return;
    }
    CQsMemFile file(spBuffer.get(), s_nAreaSize, CQsMemFile::QS_MODE_READ);
    char szGuid[s_nGuidSize];
    uint32_t nVersion = 0;
    uint32_t nLength = 0;
    uint32_t nCount = 0;
    if (!file.Read(szGuid, s_nGuidSize) || std::memcmp(szGuid, s_pszListGuid, s_nGuidSize) != 0) return; // no list
    const char* pszFault = nullptr;
    if (!file.ReadUInt32(nVersion) || nVersion < 1 || nVersion > m_nUserProfileListVer) {
        pszFault = "version";
    } else if (!file.ReadUInt32(nLength) || nLength < 4 || !file.Skip(nLength) || !file.Read(szGuid, s_nGuidSize) ||
               std::memcmp(szGuid, s_pszListGuid, s_nGuidSize) != 0) {
        pszFault = "trailing text";
    } else if (!file.Seek(s_nHeadSize) || !file.ReadUInt32(nCount) || nCount > static_cast<uint32_t>(s_nSlotCount) ||
               nLength != 4 + s_nListEntrySize * nCount) {
        pszFault = "entry count";
    }
    std::map<std::string, SQsUserConfigData> mapConfig;
    std::map<uint32_t, std::string> mapSlot;
    std::vector<bool> vecOrder(s_nSlotCount, false);
    for (uint32_t i = 0; pszFault == nullptr && i < nCount; ++i) {
        SQsUserConfigData data;
        file.ReadUInt32(data.nOrder);
        file.ReadUInt32(data.nSlot);
        file.Read(&data.sInfo, sizeof(SQsUserConfigInfo));
        // Each order and slot once, below 200 (the caller's array and the flash map), each name once and terminated.
        if (data.nOrder >= nCount || vecOrder[data.nOrder] || data.nSlot >= static_cast<uint32_t>(s_nSlotCount) ||
            mapSlot.count(data.nSlot) != 0 || !HasTerminator(data.sInfo.szName) ||
            mapConfig.count(data.sInfo.szName) != 0) {
            pszFault = "entry";
            break;
        }
        vecOrder[data.nOrder] = true;
        mapSlot[data.nSlot] = data.sInfo.szName;
        mapConfig[data.sInfo.szName] = data;
    }
    if (pszFault != nullptr) {
        QsLogUtils::PrintLog(QS_LOG_ERROR, "CQsParameterConfig::_ReadProfileNameList: damaged list (%s)", pszFault);
        return;
    }
    m_mapConfig.swap(mapConfig);
    m_mapSlot.swap(mapSlot);
    m_nMaxOrder = static_cast<int>(nCount) - 1;
    m_bListLoaded = true;
}
