/*
 * Holds the process-wide settings record and the functions that change it. GetSetting hands out
 * the live record, so later changes show through the same pointer. The device list path and the IP
 * list are copied into storage owned here, and the record points into those copies; their setters
 * replace copy and pointer together under s_mutex.
 */
#include "QsGlobalSetting.h"
#include "QsCallLog.h"

#include <array>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

// These checks pin the byte offsets of the record, so a field that moves stops the build.
static_assert(offsetof(SQsGlobalSetting, nOutputImageFormat) == 0, "settings layout");
static_assert(offsetof(SQsGlobalSetting, bKeepOwnSize) == 4, "settings layout");
static_assert(offsetof(SQsGlobalSetting, bAppAlgoMode) == 6, "settings layout");
static_assert(offsetof(SQsGlobalSetting, bStopStreamOnOpen) == 7, "settings layout");
static_assert(offsetof(SQsGlobalSetting, bAutoChangeSwingROI) == 8, "settings layout");
static_assert(offsetof(SQsGlobalSetting, bRebuildCalibMap) == 9, "settings layout");
static_assert(offsetof(SQsGlobalSetting, bOnlineCheck) == 10, "settings layout");
static_assert(offsetof(SQsGlobalSetting, bChannelOnly) == 11, "settings layout");
static_assert(offsetof(SQsGlobalSetting, pTestFactory) == 24, "settings layout");

namespace {

// The record as the library starts: every switch off except the online check,
// without which a sensor that freezes would never be reported offline and one
// that comes back would never be reconnected.
SQsGlobalSetting DefaultSetting()
{
    SQsGlobalSetting setting{};
    setting.bOnlineCheck = 1;
    return setting;
}

SQsGlobalSetting s_setting = DefaultSetting();
std::mutex s_mutex; // guards the owned copies; readers of the record take no lock
std::string s_strDeviceList;
std::vector<std::array<char, 16>> s_vecIps;

} // namespace

namespace QsGlobalSetting {

SQsGlobalSetting* GetSetting()
{
    return &s_setting;
}

void SetTestFactory(void* pFactory)
{
    QsCallLog::Record(pFactory != nullptr ? "QsGlobalSetting::SetTestFactory" : "QsGlobalSetting::SetTestFactory(null)");
    // Only the pointer is stored; nothing here takes ownership of the factory.
    s_setting.pTestFactory = pFactory;
}

void SetDeviceList(const char* pszPath)
{
    QsCallLog::Record("QsGlobalSetting::SetDeviceList");
    std::lock_guard<std::mutex> lock(s_mutex);
    if (pszPath == nullptr) {
        s_setting.pszDeviceList = nullptr;
        s_strDeviceList.clear();
        return;
    }
    s_strDeviceList = pszPath;
    // Taken again after each assignment, because the string may have moved to a new buffer; a
    // pointer read from the record earlier may then be stale.
    s_setting.pszDeviceList = s_strDeviceList.c_str();
}

void SetDeviceIpList(int nCount, const char (*pList)[16])
{
    std::lock_guard<std::mutex> lock(s_mutex);
    // The record is emptied before the vector changes, so a null or empty list simply leaves it
    // without addresses.
    s_setting.pDeviceIpList = nullptr;
    s_setting.nDeviceIpCount = 0;
    s_vecIps.clear();
    if (nCount <= 0 || pList == nullptr) return;
    s_vecIps.resize(static_cast<size_t>(nCount));
    for (int i = 0; i < nCount; ++i) {
        std::memcpy(s_vecIps[static_cast<size_t>(i)].data(), pList[i], 16);
        // Forces an end into each 16-byte entry; the longest dotted IPv4 address has 15 characters
        // and still fits.
        s_vecIps[static_cast<size_t>(i)][15] = '\0';
    }
    s_setting.pDeviceIpList = reinterpret_cast<const char(*)[16]>(s_vecIps.data());
    s_setting.nDeviceIpCount = nCount;
}

int SetOutputImageFormat(uint32_t nFormat)
{
    s_setting.nOutputImageFormat = nFormat;
    return 0;
}

void SetOutputROIPicMode(bool bEnable)
{
    s_setting.bKeepOwnSize = bEnable ? 1 : 0;
}

void EnableEveryNetSearch(bool bEnable)
{
    s_setting.bEveryNetSearch = bEnable ? 1 : 0;
}

void ResetSetting()
{
    // Both setters lock s_mutex themselves, and it is not recursive, so they must run before the
    // lock below is taken. They free the owned copies, which assigning the default record alone
    // would leave in place.
    SetDeviceList(nullptr);
    SetDeviceIpList(0, nullptr);
    std::lock_guard<std::mutex> lock(s_mutex);
    s_setting = DefaultSetting();
}

} // namespace QsGlobalSetting
