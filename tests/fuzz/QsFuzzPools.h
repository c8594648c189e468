// The memory and surface pools that fuzz targets of result buffers decode images into.
#pragma once

#include "QsKernel.h"

/** One surface pool for the whole run (made at the first call; null when it cannot be made). */
inline IQsSurfacePool* QsFuzzSurfacePool()
{
    static IQsRandomMemBlockPool* s_pPool = nullptr;
    static IQsSurfacePool* s_pSurfaces = nullptr;
    if (s_pPool == nullptr && !QsCreateRandomMemPool(1.0, &s_pPool)) return nullptr;
    if (s_pSurfaces == nullptr && !QsCreateSurfacePool(s_pPool, &s_pSurfaces)) return nullptr;
    return s_pSurfaces;
}
