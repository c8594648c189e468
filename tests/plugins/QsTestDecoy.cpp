// A library with a plug-in's file name (the laser-scan plug-in's entry points)
// that must never be loaded: it carries a marker entry point of its own, and
// its constructor, which runs at load before any check could refuse it, adds
// a line to the file that QSDX_TEST_DECOY_MARKER names.
#include "QsLaserScanPluginAPI.h"

#include <cstdio>
#include <cstdlib>

#define QS_PLUGIN_EXPORT extern "C" __attribute__((visibility("default")))

__attribute__((constructor)) static void QsTestDecoyLoaded()
{
    const char* pszMarker = std::getenv("QSDX_TEST_DECOY_MARKER");
    if (pszMarker == nullptr) return;
    if (std::FILE* pFile = std::fopen(pszMarker, "a")) {
        std::fputs(QS_TEST_DECOY_NAME "\n", pFile);
        std::fclose(pFile);
    }
}

QS_PLUGIN_EXPORT int qsTestDecoyMarker()
{
    return 1;
}
QS_PLUGIN_EXPORT qs3D_Object* qsLaserScanAG5(const SQsPlugInImage*, const SQsPlugInImage*, const unsigned char*, int,
                                             int, void*, int* pnCount, int, const double*, int)
{
    *pnCount = 0;
    return nullptr;
}
QS_PLUGIN_EXPORT void qsDestroyQs3DObjList(qs3D_Object*) {}
QS_PLUGIN_EXPORT void qsGetSdkVer(uint32_t* a, uint32_t* b, uint32_t* c, int64_t* d)
{
    *a = *b = *c = 9;
    *d = 9;
}
QS_PLUGIN_EXPORT void* qsInitializeSysReuseInfo(void*, int* pnStatus)
{
    static int s_n = 0;
    *pnStatus = 0;
    return &s_n;
}
QS_PLUGIN_EXPORT void qsDestroySysReuseInfo(void*) {}
