#include "core/QsPluginLibrary.h"

#include <cstdlib>
#include <cstring>
#include <unistd.h>
#include <dlfcn.h>
#include <link.h>
#include <string>
#include <vector>

#include "QsLogUtils.h"
#include "core/QsTimeouts.h"

#ifndef QSDX_PLUGIN_SUBDIR
#error "QSDX_PLUGIN_SUBDIR names the plug-in folder below the SDK's own folder"
#endif

namespace {

/**
 * The folders that a load by bare name from this code searches: the run path
 * of the object that holds the SDK (libQsDxSDK.so, or a program that links
 * its objects), the library path of the environment and the system's
 * folders, in the loader's order, with $ORIGIN expanded. Read once per call:
 * the search is made here and not left to dlopen, whose caller an
 * instrumented runtime may replace by one with another run path.
 */
std::vector<std::string> SearchFolders()
{
    std::vector<std::string> vecFolders;
    Dl_info info{};
    struct link_map* pMap = nullptr;
    if (dladdr1(reinterpret_cast<void*>(&SearchFolders), &info, reinterpret_cast<void**>(&pMap), RTLD_DL_LINKMAP) ==
            0 ||
        pMap == nullptr) {
        return vecFolders;
    }
    Dl_serinfo size{};
    if (dlinfo(pMap, RTLD_DI_SERINFOSIZE, &size) != 0 || size.dls_size < sizeof(Dl_serinfo)) return vecFolders;
    std::vector<unsigned char> vecBuffer(size.dls_size);
    auto* pInfo = reinterpret_cast<Dl_serinfo*>(vecBuffer.data());
    pInfo->dls_size = size.dls_size;
    pInfo->dls_cnt = size.dls_cnt;
    if (dlinfo(pMap, RTLD_DI_SERINFOSIZE, pInfo) != 0 || dlinfo(pMap, RTLD_DI_SERINFO, pInfo) != 0) return vecFolders;
    for (unsigned int i = 0; i < pInfo->dls_cnt; ++i) {
        const char* pszName = pInfo->dls_serpath[i].dls_name;
        if (pszName != nullptr) vecFolders.emplace_back(pszName);
    }
    return vecFolders;
}

/** True when the loaded library lies at an absolute location (not found through a relative search folder). */
bool IsAbsolutelyPlaced(void* hLibrary)
{
    struct link_map* pMap = nullptr;
    return dlinfo(hLibrary, RTLD_DI_LINKMAP, &pMap) == 0 && pMap != nullptr && pMap->l_name != nullptr &&
           pMap->l_name[0] == '/';
}

/** The folder of the object (the SDK's library, or a program that links its objects) that holds this code. */
std::string OwnObjectFolder()
{
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(&OwnObjectFolder), &info) == 0 || info.dli_fname == nullptr) return std::string();
    char* pszReal = ::realpath(info.dli_fname, nullptr);
    if (pszReal == nullptr) return std::string();
    std::string strPath(pszReal);
    std::free(pszReal);
    const size_t nSlash = strPath.find_last_of('/');
    return nSlash == std::string::npos ? std::string() : strPath.substr(0, nSlash);
}

} // namespace

std::string CQsPluginLibrary::OwnFolder()
{
    const std::string strForTest = QsPluginFolderForTest();
    if (!strForTest.empty()) return strForTest;
    static const std::string s_strOwn = OwnObjectFolder();
    return s_strOwn.empty() ? std::string() : s_strOwn + "/" QSDX_PLUGIN_SUBDIR;
}

void* CQsPluginLibrary::OpenOwn(const char* pszFileName, bool bLazy)
{
    if (pszFileName == nullptr || pszFileName[0] == '\0') return nullptr;
    const int nFlags = (bLazy ? RTLD_LAZY : RTLD_NOW) | RTLD_LOCAL;
    if (std::strchr(pszFileName, '/') != nullptr) return dlopen(pszFileName, nFlags);
    const std::string strFolder = OwnFolder();
    if (strFolder.empty() || strFolder[0] != '/') {
        QsLogUtils::PrintLog(QS_LOG_ERROR, "No plug-in folder for %s", pszFileName);
        return nullptr;
    }
    return dlopen((strFolder + "/" + pszFileName).c_str(), nFlags);
}

void* CQsPluginLibrary::Open(const char* pszName, bool bLazy)
{
    if (pszName == nullptr || pszName[0] == '\0') return nullptr;
    const int nFlags = (bLazy ? RTLD_LAZY : RTLD_NOW) | RTLD_LOCAL;
    if (std::strchr(pszName, '/') != nullptr) return dlopen(pszName, nFlags);
    // A name of the plug-in folder is the SDK's own library.
    const std::string strOwn = OwnFolder();
    if (!strOwn.empty() && strOwn[0] == '/') {
        const std::string strPath = strOwn + "/" + pszName;
        if (::access(strPath.c_str(), F_OK) == 0) return dlopen(strPath.c_str(), nFlags);
    }
    // A relative search folder ("." or an empty element) would be the current folder: skipped.
    bool bRelative = false;
    for (const std::string& strFolder : SearchFolders()) {
        if (strFolder.empty() || strFolder[0] != '/') {
            bRelative = true;
            continue;
        }
        const std::string strPath = strFolder + (strFolder.back() == '/' ? "" : "/") + pszName;
        void* hLibrary = dlopen(strPath.c_str(), nFlags);
        if (hLibrary != nullptr) return hLibrary;
    }
    // The loader's own cache of system libraries; not while the environment names a relative folder,
    // which the loader would search first (and run a found library's constructors before any check).
    if (bRelative) return nullptr;
    void* hLibrary = dlopen(pszName, nFlags);
    if (hLibrary != nullptr && !IsAbsolutelyPlaced(hLibrary)) {
        QsLogUtils::PrintLog(QS_LOG_ERROR, "Refuse Plug-in %s Outside The Library Path", pszName);
        dlclose(hLibrary);
        return nullptr;
    }
    return hLibrary;
}

void* CQsPluginLibrary::Symbol(void* hLibrary, const char* pszName)
{
    if (hLibrary == nullptr || pszName == nullptr) return nullptr;
    return dlsym(hLibrary, pszName);
}
