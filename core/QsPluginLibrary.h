// Loading of the platform's plug-in libraries (device plug-ins, algorithm
// plug-ins) by file name, and lookup of their entry points by name.
#pragma once

#include "core/QsInternal.h"

/**
 * A bare file name is searched only along the run path of the library (the
 * SDK's plug-in folder beside it) and the system's library path, never in the
 * current folder: a library that the search resolves to a relative location
 * is refused. A name with a slash is loaded from that path as it stands.
 * Libraries are never unloaded; the handle stays valid for the process.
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
