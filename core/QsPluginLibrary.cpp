#include "core/QsPluginLibrary.h"

#include <cstring>
#include <dlfcn.h>
#include <link.h>

#include "QsLogUtils.h"

void* CQsPluginLibrary::Open(const char* pszName, bool bLazy)
{
    if (pszName == nullptr || pszName[0] == '\0') return nullptr;
    void* hLibrary = dlopen(pszName, (bLazy ? RTLD_LAZY : RTLD_NOW) | RTLD_LOCAL);
    if (hLibrary == nullptr) return nullptr;
    if (std::strchr(pszName, '/') == nullptr) {
        // A search path element such as "." or an empty one in the
        // environment would resolve a bare name in the current folder.
        struct link_map* pMap = nullptr;
        if (dlinfo(hLibrary, RTLD_DI_LINKMAP, &pMap) != 0 || pMap == nullptr || pMap->l_name == nullptr ||
            pMap->l_name[0] != '/') {
            QsLogUtils::PrintLog(QS_LOG_ERROR, "Refuse Plug-in %s Outside The Library Path", pszName);
            dlclose(hLibrary);
            return nullptr;
        }
    }
    return hLibrary;
}

void* CQsPluginLibrary::Symbol(void* hLibrary, const char* pszName)
{
    if (hLibrary == nullptr || pszName == nullptr) return nullptr;
    return dlsym(hLibrary, pszName);
}
