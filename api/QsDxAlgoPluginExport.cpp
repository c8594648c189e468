// Exported lookup of an algorithm library by its file name.
#include "api/QsDxGuard.h"
#include "core/QsApplication.h"
#include "core/QsSDKAppHelper.h"

#include <cstring>

namespace {

int QueryAIObject(void* hDevice, const char* pszName, void** ppOut, char* pszText)
{
    CQsApplication* pApp = QsSDKAppHelper::GetApp();
    if (pApp == nullptr) return -60000;
    if (hDevice == nullptr) return -79995;
    CQsAutoRelease<IQsDevice> spDevice;
    if (!QsSDKAppHelper::QueryDevice(hDevice, spDevice.Receive()) || !spDevice) return -80000;
    return pApp->QueryAlgo(spDevice.Get(), pszName, ppOut, pszText);
}

} // namespace

extern "C" {

QSDX_API int QsDx_QueryAIObject(void* handle, char* name, void** out)
{
    return QsDxGuard(__func__, [&]() -> int {
        char szText[64];
        std::memset(szText, 0, sizeof(szText));
        return QueryAIObject(handle, name, out, szText);
    });
}

QSDX_API int QsDx_QueryAIObjectEx(void* handle, char* name, void** out, char* text)
{
    return QsDxGuard(__func__, [&]() -> int { return QueryAIObject(handle, name, out, text); });
}

} // extern "C"
