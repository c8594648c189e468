// Loading of the platform's plug-in libraries (device plug-ins, algorithm
// plug-ins) by file name, and lookup of their entry points by name.
#pragma once

#include "core/QsInternal.h"

#include <string>

/**
 * The SDK's own plug-ins are loaded by their full path in the SDK's plug-in
 * folder ("QsDxSDK/plugins" beside the library that holds the SDK, found from
 * the library's own location), never by bare name: a library of the same name
 * on the library path of the environment or in the current folder is never
 * loaded. A library a caller names is the caller's: a bare name that the
 * plug-in folder holds is loaded from there; any other bare name is searched,
 * in the loader's order, along the library path of the environment, the run
 * path of the SDK and the system's folders, then in the loader's cache, never
 * in the current folder (relative search folders are skipped, and when the
 * environment names one the cache is not asked either). A name with a slash
 * is loaded from that path as it stands. Libraries are never unloaded; the
 * handle stays valid for the process.
 */
class CQsPluginLibrary
{
public:
    /** One of the SDK's own plug-ins, by file name in the plug-in folder; null when it cannot be loaded. */
    static void* OpenOwn(const char* pszFileName, bool bLazy);
    /** A library a caller names; null when it cannot be loaded. bLazy: lazy symbol binding. */
    static void* Open(const char* pszName, bool bLazy);
    /**
     * The SDK's plug-in folder: the test programs' own (QsSetPluginFolderForTest) when set, else
     * "<folder of the library that holds the SDK>/QsDxSDK/plugins"; empty when that cannot be found.
     */
    static std::string OwnFolder();
    /** The address of the named entry point, or null (also for a null handle or name). */
    static void* Symbol(void* hLibrary, const char* pszName);

    CQsPluginLibrary() = delete;
};
