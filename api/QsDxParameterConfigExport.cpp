// Named parameter configurations: each function builds the configuration
// store of the handle's laser sensor for one call.
#include "api/QsDxConfigFamily.h"
#include "services/QsParameterConfig.h"

#include <cstring>

#include "QsDxSDK.h"

using namespace QsDxConfig;

namespace {

/** Null data with a size, or a negative size, is refused before the sensor is asked. */
bool IsValidExtData(const void* pData, int nSize)
{
    // A null pointer with size 0 passes as no extra data; null with 16, or any pointer with -1,
    // does not. Refusing negatives also keeps the later casts to unsigned int exact, where -1
    // would turn into 4294967295.
    return nSize >= 0 && (pData != nullptr || nSize == 0);
}

bool IsEmpty(const char* psz)
{
    return psz == nullptr || *psz == '\0';
}

/** The store frame of every function here: checks, the store attached, fnBody(store). */
template <class TBody> int WithConfig(const char* pszFunc, void* hDevice, TBody&& fnBody) noexcept
{
    // The argument checks sit inside fnBody, so they run only when WithStore calls it. As the
    // function is noexcept, an exception that got past RunStatus would end the process.
    return RunStatus(pszFunc, hDevice, [&]() -> int {
        return WithStore<CQsParameterConfig>(hDevice, std::forward<TBody>(fnBody));
    });
}

} // namespace

extern "C" {

// Does not go through WithConfig because the caller's array is checked and cleared before a store
// is attached. The array must have room for CQsParameterConfig::s_nSlotCount records, since no
// length is passed in.
QSDX_API int QsDx_ReadConfigNameList(void* handle, SQsUserConfigInfo* infos, int* count)
{
    return RunStatus(__func__, handle, [&]() -> int {
        if (infos == nullptr) return QS_CONFIG_INVALID_PARAM;
        // Cleared ahead of the store, so a call that fails to attach one leaves zeroed records and
        // not old names.
        std::memset(infos, 0, sizeof(SQsUserConfigInfo) * CQsParameterConfig::s_nSlotCount);
        return WithStore<CQsParameterConfig>(handle, [&](CQsParameterConfig& store) {
            int nCount = 0;
            const int nRet = store.ReadProfileNameList(infos, nCount);
            // The count is optional and written only on success; after a failure the caller's
            // variable keeps its old value.
            if (nRet == 0 && count != nullptr) *count = nCount;
            return nRet;
        });
    });
}

QSDX_API int QsDx_SaveUserConfig(void* handle, const SQsUserConfigInfo* info, const void* extraData, int extraSize)
{
    return WithConfig(__func__, handle, [&](CQsParameterConfig& store) -> int {
        if (info == nullptr || info->szName[0] == '\0' || !IsValidExtData(extraData, extraSize)) {
            return QS_CONFIG_INVALID_PARAM;
        }
        const SQsUserConfigInfo record = *info;
        return store.SaveUserSetting(record, extraData, static_cast<unsigned int>(extraSize));
    });
}

QSDX_API int QsDx_SaveUserConfigToFile(void* handle, const char* path, const void* extraData, int extraSize)
{
    return WithConfig(__func__, handle, [&](CQsParameterConfig& store) -> int {
        // Only a null path is refused here; an empty one is passed on to the store, unlike the
        // names below, where IsEmpty refuses both.
        if (path == nullptr || !IsValidExtData(extraData, extraSize)) return QS_CONFIG_INVALID_PARAM;
        return store.SaveUserSettingFromFile(path, extraData, static_cast<unsigned int>(extraSize));
    });
}

QSDX_API int QsDx_RestoreUserConfigFromName(void* handle, const char* name, void** extraData, unsigned int* extraSize)
{
    return WithConfig(__func__, handle, [&](CQsParameterConfig& store) -> int {
        if (IsEmpty(name)) return QS_CONFIG_INVALID_PARAM;
        // Extra data handed out here goes back through QsDx_ReleaseUserConfigExtData.
        return store.RestoreUserSetting(name, extraData, extraSize);
    });
}

QSDX_API int QsDx_RemoveUserConfigFromName(void* handle, const char* name)
{
    return WithConfig(__func__, handle, [&](CQsParameterConfig& store) -> int {
        if (IsEmpty(name)) return QS_CONFIG_INVALID_PARAM;
        return store.RemoveUserSetting(name);
    });
}

QSDX_API int QsDx_RemoveAllUserConfig(void* handle)
{
    return WithConfig(__func__, handle, [&](CQsParameterConfig& store) { return store.RemoveAllUserSetting(); });
}

QSDX_API int QsDx_RestoreUserConfigFromFile(void* handle, const char* path, void** extraData, unsigned int* extraSize)
{
    return WithConfig(__func__, handle, [&](CQsParameterConfig& store) -> int {
        if (path == nullptr) return QS_CONFIG_INVALID_PARAM;
        return store.RestoreUserSettingFromFile(path, extraData, extraSize);
    });
}

QSDX_API int QsDx_RestoreDefaultConfig(void* handle, void** extraData, unsigned int* extraSize)
{
    return WithConfig(__func__, handle,
                      [&](CQsParameterConfig& store) { return store.RestoreDefaultSetting(extraData, extraSize); });
}

QSDX_API int QsDx_SaveDefaultConfig(void* handle, const void* extraData, int extraSize)
{
    return WithConfig(__func__, handle, [&](CQsParameterConfig& store) -> int {
        if (!IsValidExtData(extraData, extraSize)) return QS_CONFIG_INVALID_PARAM;
        return store.SaveDefaultSetting(extraData, static_cast<unsigned int>(extraSize));
    });
}

// Needs no handle, but does need the application object: without one it frees nothing, so blocks
// have to be released while the SDK is still initialised. The pointer is set to null after the
// delete, so a second call with the same variable does nothing and returns 0.
QSDX_API int QsDx_ReleaseUserConfigExtData(void** extraData)
{
    return QsDxGuard(__func__, [&]() -> int {
        if (QsSDKAppHelper::GetApp() == nullptr) return QS_CONFIG_NOT_INIT;
        if (extraData != nullptr && *extraData != nullptr) {
            // The cast is needed because delete[] on a void pointer is undefined.
            unsigned char* pBlock = static_cast<unsigned char*>(*extraData);
            delete[] pBlock; // a restore allocated it as bytes
            *extraData = nullptr;
        }
        return 0;
    });
}

} // extern "C"
