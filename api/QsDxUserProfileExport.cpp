// User profiles of a laser sensor: the ten named settings profiles, the
// default settings, and the raw profile, head-block, default and runtime data
// areas. Each call builds a profile store on its stack for the one operation.
#include "api/QsDxConfigFamily.h"
#include "api/QsDxGuard.h"

#include <cstring>

#include "services/QsUserProfile.h"

#include "QsDxSDK.h"

using namespace QsDxConfig;

namespace {

/**
 * The checks, the argument test (-59998 when bArgMissing, before the device
 * is resolved), then fnBody(store) on a store attached to the handle's
 * sensor and laser tool.
 */
template <class TBody>
int WithProfile(const char* pszFunc, void* hDevice, TBody&& fnBody, bool bArgMissing = false) noexcept
{
    // bArgMissing is worked out by the caller before this call, and fnBody does not run when it is
    // set. Bodies may therefore dereference their pointer without a test, provided that the test
    // was passed as the last argument.
    return RunStatus(pszFunc, hDevice, [&]() -> int {
        if (bArgMissing) return QS_CONFIG_INVALID_PARAM;
        return WithStore<CQsUserProfile>(hDevice, [&](CQsUserProfile& store) { return fnBody(store); });
    });
}

} // namespace

// ---- settings profiles ----

QSDX_API int QsDx_ReadProfileNameList(void* hDevice, char (*pNames)[64])
{
    // Written out instead of using WithProfile because the buffer has to be cleared between the
    // argument test and the attaching of the store.
    return RunStatus("QsDx_ReadProfileNameList", hDevice, [&]() -> int {
        if (pNames == nullptr) return QS_CONFIG_INVALID_PARAM;
        // The function is not told the size of the array, so the caller must provide all
        // s_nProfileCount rows. Clearing comes before the device is resolved: when the store
        // cannot be attached, the caller finds empty names and not old content.
        std::memset(pNames, 0, CQsUserProfile::s_nProfileCount * CQsUserProfile::s_nNameSize);
        return WithStore<CQsUserProfile>(hDevice, [&](CQsUserProfile& store) {
            // The store needs somewhere to put the count; it is not passed on to the caller.
            int nCount = 0;
            return store.ReadProfileNameList(pNames, nCount);
        });
    });
}

QSDX_API int QsDx_SaveUserSetting(void* hDevice, unsigned int slot, const char* name)
{
    // A null name ends with -59998 before the device is touched. The slot number is not tested
    // here and goes to the store as given.
    return WithProfile("QsDx_SaveUserSetting", hDevice,
                          [&](CQsUserProfile& store) { return store.SaveUserSetting(slot, name); }, name == nullptr);
}

QSDX_API int QsDx_SaveUserSettingToFile(void* hDevice, const char* path)
{
    return WithProfile("QsDx_SaveUserSettingToFile", hDevice,
                          [&](CQsUserProfile& store) { return store.SaveUserSettingFromFile(path); }, path == nullptr);
}

QSDX_API int QsDx_RestoreUserSettingFromIndex(void* hDevice, unsigned int slot)
{
    // RestoreUserSetting is overloaded; the unsigned slot selects the version by index, and the
    // const char* in the next function the version by name.
    return WithProfile("QsDx_RestoreUserSettingFromIndex", hDevice,
                       [&](CQsUserProfile& store) { return store.RestoreUserSetting(slot); });
}

QSDX_API int QsDx_RestoreUserSettingFromName(void* hDevice, const char* name)
{
    // The null test is the last argument and not part of the lambda, so no store is built for a
    // missing name.
    return WithProfile("QsDx_RestoreUserSettingFromName", hDevice,
                          [&](CQsUserProfile& store) { return store.RestoreUserSetting(name); }, name == nullptr);
}

QSDX_API int QsDx_RestoreUserSettingFromFile(void* hDevice, const char* path)
{
    // As with the name, a null path is answered before the device is resolved.
    return WithProfile("QsDx_RestoreUserSettingFromFile", hDevice,
                          [&](CQsUserProfile& store) { return store.RestoreUserSettingFromFile(path); }, path == nullptr);
}

QSDX_API int QsDx_RestoreDefaultSetting(void* hDevice)
{
    return WithProfile("QsDx_RestoreDefaultSetting", hDevice,
                       [](CQsUserProfile& store) { return store.RestoreDefaultSetting(); });
}

QSDX_API int QsDx_SaveDefaultSetting(void* hDevice)
{
    return WithProfile("QsDx_SaveDefaultSetting", hDevice,
                       [](CQsUserProfile& store) { return store.SaveDefaultSetting(); });
}

// ---- raw data areas ----

#define QS_PROFILE_RAW(Name, Op)                                                                                       \
    QSDX_API int Name(void* hDevice, unsigned char* data, unsigned int length)                                         \
    {                                                                                                                  \
        return WithProfile(#Name, hDevice, [&](CQsUserProfile& store) { return store.Op(data, length); });             \
    }
// Each line makes one exported function that passes the buffer and its length to the named store
// operation and returns that operation's status.
QS_PROFILE_RAW(QsDx_WriteDefaultData, WriteDefaultData)
QS_PROFILE_RAW(QsDx_ReadDefaultData, ReadDefaultData)
QS_PROFILE_RAW(QsDx_WriteRuntimeData, WriteRuntimeData)
QS_PROFILE_RAW(QsDx_ReadRuntimeData, ReadRuntimeData)
QS_PROFILE_RAW(QsDx_WriteUseProfileHeadBlock, WriteUseProfileHeadBlock)
QS_PROFILE_RAW(QsDx_ReadUseProfileHeadBlock, ReadUseProfileHeadBlock)
#undef QS_PROFILE_RAW

QSDX_API int QsDx_ReadUserProfile(void* hDevice, unsigned int slot, unsigned char* data, unsigned int length)
{
    // Slot, buffer and length go to the store unchanged, and its status is the result.
    return WithProfile("QsDx_ReadUserProfile", hDevice,
                       [&](CQsUserProfile& store) { return store.ReadUserProfile(slot, data, length); });
}

QSDX_API int QsDx_WriteUserProfile(void* hDevice, unsigned int slot, unsigned char* data, unsigned int length)
{
    return WithProfile("QsDx_WriteUserProfile", hDevice,
                       [&](CQsUserProfile& store) { return store.WriteUserProfile(slot, data, length); });
}

QSDX_API int QsDx_QueryUserProfileCount(void* hDevice, int* count)
{
    // The body writes through count, which is why the null test must stay as the last argument.
    // After a failed check the body does not run and *count keeps the caller's value.
    return WithProfile("QsDx_QueryUserProfileCount", hDevice, [&](CQsUserProfile& store) {
        *count = store.QueryUserProfileCount();
        // The store returns the number itself and no status, so reaching this line counts as
        // success.
        return 0;
    }, count == nullptr);
}

QSDX_API int QsDx_QueryUserProfileMaxLength(void* hDevice, int* length)
{
    // Works like the count query: *length is written only once a store is attached, so callers
    // should test the result before using it.
    return WithProfile("QsDx_QueryUserProfileMaxLength", hDevice, [&](CQsUserProfile& store) {
        *length = store.QueryUserProfileMaxLength();
        return 0;
    }, length == nullptr);
}
