// Loading of the platform's plug-in libraries (device plug-ins, algorithm
// plug-ins) by file name, and lookup of their entry points by name.
#pragma once

#include "core/QsInternal.h"

/**
 * A bare file name is searched, in the loader's order, along the library
 * path of the environment, the run path of the SDK (the plug-in folder beside
 * it) and the system's folders, then in the loader's cache; never in the
 * current folder: relative search folders are skipped, and a library that the
 * loader resolves to a relative location is refused. A name with a slash is
 * loaded from that path as it stands. Libraries are never unloaded; the
 * handle stays valid for the process.
 */
class CQsPluginLibrary
{
public:
    /** The library handle, or null when it cannot be loaded. bLazy: lazy symbol binding. */
    static void* Open(const char* pszName, bool bLazy);
    /** The address of the named entry point, or null (also for a null handle or name). */
    static void* Symbol(void* hLibrary, const char* pszName);

    CQsPluginLibrary() = delete;
};
