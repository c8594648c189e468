// Named parameter configurations of a laser sensor: 200 named settings records,
// a default record and the list of names, in the sensor's app-data flash.
#pragma once

#include "core/QsInternal.h"

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "core/QsDeviceInterface.h"
#include "core/QsObjectModel.h"
#include "services/QsAppDataFlashMap.h"
#include "services/QsConfigSources.h"

#include "QsDxSDK.h"

class CQsMemFile;
class IQsDetectLaser;
class IQsHardwareLaserAlgo;
class IQsSwingMotorDevice;
class IQsRGBCamera;
class IQsHardwareStrobeLaser;
class IQsDeviceCalibInterface;
class IQsTriggerInterface;

/** One entry of the name list: its place in creation order, its flash slot and its name and description. */
struct SQsUserConfigData
{
    uint32_t nOrder = 0;
    uint32_t nSlot = 0;
    SQsUserConfigInfo sInfo{};
};

/** How a record entry's value is laid out (for logs and for checks of the entry table). */
enum EQsConfigValueKind
{
    QS_CONFIG_VALUE_U8 = 1,  ///< a switch or a one-byte value
    QS_CONFIG_VALUE_U16 = 2,
    QS_CONFIG_VALUE_U32 = 3,
    QS_CONFIG_VALUE_I32 = 4, ///< signed words and enumerations
    QS_CONFIG_VALUE_F32 = 5,
    QS_CONFIG_VALUE_F64 = 6,
    QS_CONFIG_VALUE_RAW = 7, ///< a record of several fields (ROIs, ranges, angle pairs, ...)
};

/** One value entry of the settings record as the entry tables list it. */
struct SQsConfigEntryInfo
{
    uint32_t nTag;
    const char* pszName; ///< the getter the value comes from
    EQsConfigValueKind eKind;
    uint32_t nSize;      ///< bytes of the value
    bool bApplied;       ///< false for entries that only describe the sensor (supports, counts)
};

/**
 * Saves, lists, restores and removes named parameter configurations of one
 * laser sensor, keeps its default configuration and moves records to and
 * from host files.
 *
 * App-data flash (every area 0x20000 bytes): the default record at
 * 0x2000000, the name list at 0x2120000, the record of slot i at
 * 0x2200000 + i x 0x20000 (i = 0 to 199). A record is an envelope {leading
 * text, version 1, section length L, nine sections of tagged entries, the
 * section count and offsets, trailing text}, stored in whole 512-byte sectors
 * with zeros behind it; a host file holds the same bytes.
 *
 * An object serves one exported call: AttachDevice reads the name list and
 * holds the sensor's configuration lock until DetachDevice, so calls that
 * change one sensor's list do not overlap. Holds the device and the laser
 * tool with a reference each (the tool may be null). Not thread-safe itself.
 */
class CQsParameterConfig : public IQsUnknown
{
public:
    static constexpr uint32_t m_nUserSettingVer = 1;
    static constexpr uint32_t m_nUserProfileListVer = 1;
    // The areas, from the app-data flash map.
    static constexpr int s_nSlotCount = static_cast<int>(s_arrAppDataAreas[QS_APPDATA_CONFIG_RECORD].nCount);
    static constexpr uint32_t s_nAreaSize = s_arrAppDataAreas[QS_APPDATA_CONFIG_RECORD].nLength;
    static constexpr uint32_t s_nDefaultAddr = s_arrAppDataAreas[QS_APPDATA_DEFAULT_CONFIG].nFirst;
    static constexpr uint32_t s_nListAddr = s_arrAppDataAreas[QS_APPDATA_CONFIG_NAME_LIST].nFirst;
    static constexpr uint32_t s_nSlotBase = s_arrAppDataAreas[QS_APPDATA_CONFIG_RECORD].nFirst;
    static constexpr const char* s_pszRecordGuid = "{8864A0D8-E6ED-4110-9BCF-CD3E6EC0C074}";
    static constexpr const char* s_pszListGuid = "{E89282F3-07B8-48D1-B638-0E998BDC97DB}";
    static constexpr uint32_t s_nGuidSize = 38;
    /** Leading text, version and section length. */
    static constexpr uint32_t s_nHeadSize = 46;

    CQsParameterConfig() = default;
    ~CQsParameterConfig() override { DetachDevice(); }

    /** 0; -1 when device is not a laser sensor. A list that cannot be read counts as empty. */
    int AttachDevice(IQsDevice* pDevice, IQsDetectLaser* pLaser);
    void DetachDevice();
    int QueryUserProfileCount() const { return s_nSlotCount; }
    int QueryUserProfileMaxLength() const { return static_cast<int>(s_nAreaSize); }

    /** infos (200 records, cleared by the caller) in creation order; nCount = number of entries. 0. */
    int ReadProfileNameList(SQsUserConfigInfo* pInfos, int& nCount);
    /** 0; -59998 a name without a terminator or bad extra data; -79897 no free slot; device codes. */
    int SaveUserSetting(const SQsUserConfigInfo& info, const void* pExtData, unsigned int nExtSize);
    /** -89981 when the name is not listed. */
    int RestoreUserSetting(const char* pszName, void** ppExtData, unsigned int* pnExtSize);
    /** -79945 for a slot of 200 or above. */
    int RestoreUserSetting(unsigned int nSlot, void** ppExtData, unsigned int* pnExtSize);
    /** -89981 when the name is not listed, else the list write's result. */
    int RemoveUserSetting(const char* pszName);
    int RemoveAllUserSetting();
    /** Writes the current record to the host file pszPath (-79931 empty path; -1 no directory or write error). */
    int SaveUserSettingFromFile(const char* pszPath, const void* pExtData, unsigned int nExtSize);
    /** Applies the record of the host file (-79931 empty path; -1 absent; -89981 unreadable; -89997 damaged). */
    int RestoreUserSettingFromFile(const char* pszPath, void** ppExtData, unsigned int* pnExtSize);
    int SaveDefaultSetting(const void* pExtData, unsigned int nExtSize);
    int RestoreDefaultSetting(void** ppExtData, unsigned int* pnExtSize);

    /** Every value entry the record's sections can hold, in record order. */
    static const std::vector<SQsConfigEntryInfo>& QueryRecordEntries();
    /**
     * The layout check of a record of nSize bytes: envelope texts, a version
     * this reader lays out, the sections inside the record and every entry
     * inside its sections, every enumeration's value inside its range.
     * 0 or -89997; nothing is applied.
     */
    static int CheckRecord(const unsigned char* pData, uint32_t nSize);

private:
    /** False when the entry is an enumeration whose value lies outside its range. */
    static bool _IsEntryValueInRange(uint32_t nTag, const unsigned char* pValue, uint32_t nLength);
    friend struct SQsParameterConfigTestAccess;

    static uint32_t _SlotAddress(uint32_t nSlot) { return s_nSlotBase + nSlot * s_nAreaSize; }
    int _SaveUserSetting(uint32_t nAddress, const void* pExtData, unsigned int nExtSize);
    int _RestoreUserSetting(uint32_t nAddress, void** ppExtData, unsigned int* pnExtSize);
    /** Builds the record in pBuffer (s_nAreaSize zeroed bytes); nLength its stored length. 0 or -59998. */
    int _StoreUserSetting(unsigned char* pBuffer, uint32_t& nLength, const void* pExtData, unsigned int nExtSize);
    int _LoadUserSetting(const unsigned char* pData, uint32_t nSize, void** ppExtData, unsigned int* pnExtSize);
    int _WriteProfileNameList();
    void _ReadProfileNameList();
    /** Checks the caller's extra data: 0 or -59998. */
    static int _CheckExtData(const void* pExtData, unsigned int nExtSize);

    // The nine sections of the record (writers and readers).
    void _QuerySources(SQsConfigSources& sources);
    void _ReleaseSources(SQsConfigSources& sources);
    void _StoreDetectConfig(CQsMemFile& file, const SQsConfigSources& src);
    void _LoadDetectConfig(CQsMemFile& file, const SQsConfigSources& src);
    void _StoreWorkModeConfig(CQsMemFile& file, const SQsConfigSources& src);
    void _LoadWorkModeConfig(CQsMemFile& file, const SQsConfigSources& src);
    void _StoreSwingConfig(CQsMemFile& file, const SQsConfigSources& src);
    void _LoadSwingConfig(CQsMemFile& file, const SQsConfigSources& src);
    void _StoreRGBConfig(CQsMemFile& file, const SQsConfigSources& src);
    void _LoadRGBConfig(CQsMemFile& file, const SQsConfigSources& src);
    void _StorePeripheralConfig(CQsMemFile& file, const SQsConfigSources& src);
    void _LoadPeripheralConfig(CQsMemFile& file, const SQsConfigSources& src);
    void _StoreMultiConfig(CQsMemFile& file);
    void _LoadMultiConfig(CQsMemFile& file);
    void _StoreRegisterConfig(CQsMemFile& file, const SQsConfigSources& src);
    void _LoadRegisterConfig(CQsMemFile& file, const SQsConfigSources& src);
    void _StoreOtherConfig(CQsMemFile& file, const SQsConfigSources& src);
    void _LoadOtherConfig(CQsMemFile& file, const SQsConfigSources& src);
    void _StoreExtDataConfig(CQsMemFile& file, const void* pExtData, unsigned int nExtSize);
    void _LoadExtDataConfig(CQsMemFile& file, void** ppExtData, unsigned int* pnExtSize);

    IQsOrdaneDevice* m_pIDevice = nullptr;
    IQsDetectLaser* m_pIDetectLaser = nullptr;
    std::map<std::string, SQsUserConfigData> m_mapConfig;
    std::map<uint32_t, std::string> m_mapSlot;
    int m_nMaxOrder = -1;
    bool m_bListLoaded = false;
    /** A write of the record being built did not fit its buffer. */
    bool m_bWriteFailed = false;
    /** The sensor's configuration lock, held from attach to detach. */
    std::shared_ptr<std::mutex> m_spLock;
    std::unique_lock<std::mutex> m_lock;
};
