// A library loaded by name: "QsCreateAIObject" hands out a static object and
// function data 0, 1, ..., 63 (or fails with QS_TEST_CREATE_FAILS).
#include "QsAIObjectPluginAPI.h"

#define QS_PLUGIN_EXPORT extern "C" __attribute__((visibility("default")))

namespace {
int s_nObject = 4711;
}

QS_PLUGIN_EXPORT int QsCreateAIObject(SQsAICreateParam* pParam)
{
#ifdef QS_TEST_CREATE_FAILS
    pParam->pObject = &s_nObject;
    return 3;
#else
    pParam->pObject = &s_nObject;
    for (int i = 0; i < 64; ++i) pParam->arrFunctions[i] = static_cast<unsigned char>(i);
    return 0;
#endif
}
