/*
 * QsDxSDK: algorithm plug-ins.
 *
 * Objects of the algorithm plug-ins in the SDK's own plug-in folder.
 *
 * Life cycle: an algorithm library is loaded on first use and stays loaded
 * for the process; the objects it makes belong to it.
 * Part of the public header QsDxSDK.h; compiles on its own as C and as C++.
 */
#ifndef QSDX_ALGO_PLUGINS_H
#define QSDX_ALGO_PLUGINS_H

#include "QsDxCore.h"

#ifdef __cplusplus
extern "C" {
#endif

/* ---- algorithm plug-ins ---- */

/** An algorithm library could not be loaded, lacks its entry point, or its creation failed. */
#define QSDX_E_ALGO_LIBRARY (-89991)

/**
 * Loads the algorithm library file `name` (a bare file name is searched along
 * the SDK's run path and the system's library path, never in the current
 * folder; a name with a slash is taken as that path) and calls its creation
 * entry point "QsCreateAIObject" ("QsCreateLogisticsSWProc" for
 * "libQsLogisticsSegment.so"). The library stays loaded for the process.
 * Thread-safe.
 * @param out gets the object the library made; it belongs to the library
 *        (the library's own functions free it), the SDK keeps no reference.
 * @return 0; -60000 not initialised; -79995 null handle; -80000 the handle has
 *         no device; -79993 null name or out; -89991 the library cannot be
 *         loaded, lacks the entry point or its creation failed (out untouched).
 */
QSDX_API int QsDx_QueryAIObject(void* handle, char* name, void** out);

/**
 * QsDx_QueryAIObject that also copies the library's 64 bytes of function
 * data into `text` (room for 64 bytes; may be null).
 */
QSDX_API int QsDx_QueryAIObjectEx(void* handle, char* name, void** out, char* text);

/* ---- end algorithm plug-ins ---- */

#ifdef __cplusplus
}
#endif

#endif /* QSDX_ALGO_PLUGINS_H */
