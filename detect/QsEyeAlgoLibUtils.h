// The process-wide table of the nine algorithm plug-in slots: the library
// file name and the library handle of each, loading a slot and looking up a
// named entry point in it.
#pragma once

#include "core/QsInternal.h"

/** One slot: 64-byte zero-terminated library file name and the library handle (null until loaded). */
struct SQsAlgoLibSlot
{
    char szName[64];
    void* hLibrary;
};

/**
 * Slots: 0 none, 1 colour mark, 2 object centre, 3 logistics, 4 grain count,
 * 5 data fusion, 6 multi-device calibration, 7 software laser scan,
 * 8 aggregate. Slots 5 and 6 are served by the SDK's own code and have no
 * library; loading them always succeeds. A slot, once loaded, stays loaded
 * for the process: nothing unloads it. Slot numbers must be 0 to 8 (the
 * functions do not test them). Loading is serialised.
 */
namespace QsEyeAlgoLibUtils {

constexpr int QS_ALGO_SLOT_COUNT = 9;

/** Copies the slot's 64 name bytes into pszName (room for 64). */
void QueryLibName(int nSlot, char* pszName);
/** The slot's library handle, null when not loaded (and always for slots 0, 5 and 6). */
void* QueryLibHandle(int nSlot);
/**
 * The named entry point of the slot's library: null without a log line when
 * the slot is not loaded, null with "Query %s Function Failed" (level 1)
 * when the library lacks it.
 */
void* QueryLibFunction(int nSlot, const char* pszName);
/** The slot that serves algorithm kind nKind (1 to 7), or -1 for a kind without a slot. */
int SlotOfKind(int nKind);
/** Loads the slot's library unless it is loaded; true when the slot is loaded afterwards. */
bool LoadLib(int nSlot);
/**
 * For tests: gives the slot another library file name and forgets its handle
 * (the library already loaded stays mapped). Null restores the built-in name.
 */
void SetLibName(int nSlot, const char* pszName);

} // namespace QsEyeAlgoLibUtils
