// A laser-scan library that lacks "qsLaserScanAG5".
#include "QsLaserScanPluginAPI.h"

// Exports a list destroyer that does nothing and a reuse-info pair whose handle is the address of
// a static int, so nothing is allocated.
#define QS_PLUGIN_EXPORT extern "C" __attribute__((visibility("default")))

QS_PLUGIN_EXPORT void qsDestroyQs3DObjList(qs3D_Object* pList)
{
    (void)pList;
}
QS_PLUGIN_EXPORT void* qsInitializeSysReuseInfo(void* pReserved, int* pnStatus)
{
    (void)pReserved;
    *pnStatus = 0;
    static int s_nResource = 0;
    return &s_nResource;
}
QS_PLUGIN_EXPORT void qsDestroySysReuseInfo(void* pResource)
{
    (void)pResource;
}
