// The user profiles of a laser sensor: ten numbered settings records kept
// under names, a default settings record, and the raw data areas that
// applications fill as they please, all in the sensor's app-data flash.
#pragma once

#include "core/QsInternal.h"

#include <cstdint>
#include <map>
#include <string>

#include "core/QsDeviceInterface.h"
#include "services/QsAppDataFlashMap.h"
#include "services/QsConfigSources.h"

class IQsDetectLaser;
class IQsSwingMotorDevice;
class IQsRGBCamera;
class IQsHardwareLaserAlgo;
class IQsHardwareStrobeLaser;

/**
 * The profile store of one attached sensor. An exported call builds it on
 * its stack, attaches it to the handle's device (and laser-line tool, when
 * one is begun), calls one operation and drops it; it holds a reference to
 * each while attached. No lock and no thread: saves on one sensor must not
 * overlap (each rewrites the whole name list).
 *
 * App-data flash (every area 0x80000 bytes, i = slot 0 to 9):
 *   0x400200 + i * 0x100000  raw profile area i
 *   0x480200 + i * 0x100000  settings record of slot i
 *   0xE00200 profile head block, 0xE80200 name list, 0xF00200 default
 *   settings record, 0xF80200 default data, 0x1080200 runtime data.
 * The app-parameter store's primary slots lie at 0x1000200, between the
 * default data and the runtime data.
 */
class CQsUserProfile : public IQsUnknown
{
public:
    // The areas, from the app-data flash map.
    static constexpr int s_nProfileCount = static_cast<int>(s_arrAppDataAreas[QS_APPDATA_PROFILE_RECORD].nCount);
    static constexpr uint32_t s_nAreaSize = s_arrAppDataAreas[QS_APPDATA_PROFILE_RECORD].nLength;
    /** A stored name field: at most 63 characters and a terminator. */
    static constexpr uint32_t s_nNameSize = 64;
    static constexpr uint32_t s_nRawProfileBase = s_arrAppDataAreas[QS_APPDATA_RAW_PROFILE].nFirst;
    static constexpr uint32_t s_nRecordBase = s_arrAppDataAreas[QS_APPDATA_PROFILE_RECORD].nFirst;
    static constexpr uint32_t s_nSlotStride = s_arrAppDataAreas[QS_APPDATA_PROFILE_RECORD].nStride;
    static constexpr uint32_t s_nHeadBlockAddress = s_arrAppDataAreas[QS_APPDATA_PROFILE_HEAD].nFirst;
    static constexpr uint32_t s_nNameListAddress = s_arrAppDataAreas[QS_APPDATA_PROFILE_NAME_LIST].nFirst;
    static constexpr uint32_t s_nDefaultSettingAddress = s_arrAppDataAreas[QS_APPDATA_DEFAULT_PROFILE].nFirst;
    static constexpr uint32_t s_nDefaultDataAddress = s_arrAppDataAreas[QS_APPDATA_DEFAULT_DATA].nFirst;
    static constexpr uint32_t s_nRuntimeDataAddress = s_arrAppDataAreas[QS_APPDATA_RUNTIME_DATA].nFirst;
    static constexpr uint32_t m_nUserProfileListVer = 1;
    static constexpr uint32_t m_nUserSettingVer = 1;

    static constexpr int QS_PROFILE_NOT_LASER = -1;
    static constexpr int QS_PROFILE_NULL_DATA = -59985;
    static constexpr int QS_PROFILE_NULL_VALUE = -79931;
    static constexpr int QS_PROFILE_BEYOND_LIMIT = -79945;
    static constexpr int QS_PROFILE_NAME_NOT_LISTED = -89981;
    static constexpr int QS_PROFILE_DAMAGED = -89997;
    /** A host file that cannot be found, opened, read or written (the kernel file utilities' code). */
    static constexpr int QS_PROFILE_FILE_FAILED = -1;

    CQsUserProfile() = default;
    ~CQsUserProfile() override;

    /** Keeps the sensor and the tool (may be null) with a reference and reads the name list; -1 for a device that is not a laser sensor. */
    int AttachDevice(IQsDevice* pDevice, IQsDetectLaser* pLaser);
    void DetachDevice();

    int QueryUserProfileCount() const { return s_nProfileCount; }
    int QueryUserProfileMaxLength() const { return static_cast<int>(s_nAreaSize); }

    // Raw areas: the store neither frames nor checks their bytes. A slot of
    // 10 or more or a length above 0x80000 gives -79945.
    /** -79931 for a null buffer. */
    int ReadUserProfile(unsigned int nSlot, unsigned char* pData, unsigned int nLength);
    int WriteUserProfile(unsigned int nSlot, unsigned char* pData, unsigned int nLength);
    /** The buffer goes to the device unchecked (a null one with a length is refused there). */
    int WriteUseProfileHeadBlock(unsigned char* pData, unsigned int nLength);
    int ReadUseProfileHeadBlock(unsigned char* pData, unsigned int nLength);
    /** -59985 for a null buffer, checked before the length. */
    int WriteDefaultData(unsigned char* pData, unsigned int nLength);
    int ReadDefaultData(unsigned char* pData, unsigned int nLength);
    int WriteRuntimeData(unsigned char* pData, unsigned int nLength);
    int ReadRuntimeData(unsigned char* pData, unsigned int nLength);

    /**
     * Copies the name of every listed slot 0-9 into pNames[slot] (terminated;
     * the caller cleared the ten names); nCount = the list's entry count. 0.
     */
    int ReadProfileNameList(char (*pNames)[64], int& nCount);
    /**
     * Saves the current settings as profile nSlot under pszName (cut to 63
     * characters). The slot's old name is dropped; a name that another slot
     * held moves to this slot. -79945 for a slot above 9; a failed record
     * write is returned and the list stays as it was.
     */
    int SaveUserSetting(unsigned int nSlot, const char* pszName);
    /** Applies the record of profile nSlot; -79945 for a slot of 10 or more, -89997 for a damaged record. */
    int RestoreUserSetting(unsigned int nSlot);
    /** Applies the profile of that name (compared as stored, cut to 63 characters); -89981 when not listed. */
    int RestoreUserSetting(const char* pszName);
    /**
     * Writes the current settings record to a host file (created or
     * replaced; a symbolic link is not followed). -79931 null or empty path;
     * -1 the directory does not exist or the file cannot be written.
     */
    int SaveUserSettingFromFile(const char* pszPath);
    /** Reads a record from a host file and applies it; -79931, -1 (no such regular file, unreadable), -89997 damaged. */
    int RestoreUserSettingFromFile(const char* pszPath);
    int SaveDefaultSetting();
    int RestoreDefaultSetting();

    // ---- the settings record (QsUserProfileRecord.cpp) ----
    /** One tagged entry of the record, in the order it is written. */
    struct SQsSettingEntry
    {
        uint32_t nTag;
        uint32_t nSize;      ///< value bytes written
        uint32_t nMinSize;   ///< shortest value that is applied (shorter ones are skipped)
        const char* pszName; ///< the setter, for log lines
        /** Fills nSize bytes; false when the entry is not written (object absent, getter failed). */
        bool (*fnRead)(const SQsConfigSources& objects, unsigned char* pValue);
        /** Applies the value (zero-filled to 1024 bytes); the setter's status. Null: never applied. */
        int (*fnApply)(const SQsConfigSources& objects, const unsigned char* pValue, uint32_t nLength);
        /** Whether the applied value is logged (printf kind 'b', 'd' or 'f'; 0: only a refusal is). */
        char cLogKind;
    };
    /**
     * The objects of pDevice (may be null) and the tool pLaser (no reference
     * taken); the four services come with a reference that ReleaseObjects drops.
     */
    static void QueryObjects(IQsOrdaneDevice* pDevice, IQsDetectLaser* pLaser, SQsConfigSources& objects);
    static void ReleaseObjects(SQsConfigSources& objects);
    /** The entry table (nCount entries). */
    static const SQsSettingEntry* SettingEntries(size_t& nCount);

private:
    /** The length a record or list of nBytes is stored with: past the next 512-byte boundary (an aligned one gains 512), within the area. */
    static uint32_t _StoredLength(uint32_t nBytes);
    int _SaveUserSetting(uint32_t nAddress);
    int _RestoreUserSetting(uint32_t nAddress);
    /** Writes the record into pBuffer (s_nAreaSize bytes, zero-filled); nLength = the stored length. */
    int _StoreUserSetting(unsigned char* pBuffer, uint32_t& nLength);
    /** Checks the whole layout first (-89997, nothing applied), then applies the entries; 0. */
    int _LoadUserSetting(const unsigned char* pData, uint32_t nSize);
    int _WriteProfileNameList();
    void _ReadProfileNameList();
    /** Slot and length checks of a raw area, then the device read or write. */
    int _RawAccess(uint32_t nAddress, unsigned char* pData, unsigned int nLength, bool bWrite);

    IQsOrdaneDevice* m_pIDevice = nullptr;
    IQsDetectLaser* m_pIDetectLaser = nullptr;
    std::map<std::string, uint32_t> m_mapProfile;
    bool m_bListLoaded = false;
};
