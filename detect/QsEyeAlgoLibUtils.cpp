/*
 * Keeps one process-wide table of plug-in slots, filled from the built-in file names on first use,
 * and loads and queries libraries through it. A kind is first turned into a slot number, the slot
 * is loaded, and only then can its entry points be looked up. One mutex guards the names and
 * handles; it isn't recursive, so no function here may call another locking one while holding it.
 */
#include "detect/QsEyeAlgoLibUtils.h"

#include <cstring>
#include <mutex>

#include "QsLogUtils.h"
#include "core/QsPluginLibrary.h"

namespace {

/** The file names of the slots, as installed in the SDK's plug-in folder. */
const char* const c_arrLibNames[QsEyeAlgoLibUtils::QS_ALGO_SLOT_COUNT] = {
    "None",
    "libQsColorMarkAlgo.so",
    "libQsObjCenterAlgo.so",
    "libQsLogisticsAlgo.so",
    "libQsGrainCountAlgo.so",
    "",
    "",
    "libQsLaserScanAlgo.so",
    "libQsAggregateAlgo.so",
};

/** Slots whose work the SDK does itself. */
bool IsBuiltIn(int nSlot)
{
    // These slots count as loaded without ever getting a handle, so QueryLibFunction still returns
    // null for them after a successful LoadLib.
    return nSlot == 5 || nSlot == 6;
}

struct STable
{
    SQsAlgoLibSlot arrSlots[QsEyeAlgoLibUtils::QS_ALGO_SLOT_COUNT];
    std::mutex mutex;
    STable()
    {
        for (int i = 0; i < QsEyeAlgoLibUtils::QS_ALGO_SLOT_COUNT; ++i) {
            std::memset(arrSlots[i].szName, 0, sizeof(arrSlots[i].szName));
            // Copying at most 63 characters into the zeroed 64-byte field guarantees the
            // terminating zero, which the strcmp in LoadLib and the log output rely on.
            std::strncpy(arrSlots[i].szName, c_arrLibNames[i], sizeof(arrSlots[i].szName) - 1);
            arrSlots[i].hLibrary = nullptr;
        }
    }
};

STable& Table()
{
    // A function-local static is built on the first call, and the language makes that construction
    // thread-safe, so callers need no initialisation step.
    static STable s_table; // c_sEyeAlgoLibInfo
    return s_table;
}

} // namespace

namespace QsEyeAlgoLibUtils {

void QueryLibName(int nSlot, char* pszName)
{
    if (pszName == nullptr) return;
    STable& table = Table();
    std::lock_guard<std::mutex> lock(table.mutex);
    std::memcpy(pszName, table.arrSlots[nSlot].szName, sizeof(table.arrSlots[nSlot].szName));
}

void* QueryLibHandle(int nSlot)
{
    STable& table = Table();
    std::lock_guard<std::mutex> lock(table.mutex);
    return table.arrSlots[nSlot].hLibrary;
}

void* QueryLibFunction(int nSlot, const char* pszName)
{
    // Takes the lock only while fetching the handle; the symbol lookup runs unlocked. That works
    // because LoadLib never closes or replaces a handle it has set.
    void* hLibrary = QueryLibHandle(nSlot);
    if (hLibrary == nullptr || pszName == nullptr) return nullptr;
    void* pfn = CQsPluginLibrary::Symbol(hLibrary, pszName);
    if (pfn == nullptr) QsLogUtils::PrintLog(QS_LOG_ERROR, "Query %s Function Failed", pszName);
    return pfn;
}

int SlotOfKind(int nKind)
{
    switch (nKind) {
    case 1: return 1;
    case 2: return 2;
    case 3: return 3;
    case 4: return 4;
    // From here the numbers part: kind 5 uses slot 6 and kind 6 uses slot 8, while kind 7 is its
    // own slot again. No kind leads to slot 5.
    case 5: return 6;
    case 6: return 8;
    case 7: return 7;
    default: return -1;
    }
}

bool LoadLib(int nSlot)
{
    if (nSlot <= 0 || nSlot >= QS_ALGO_SLOT_COUNT) return false;
    if (IsBuiltIn(nSlot)) return true;
    STable& table = Table();
    // Held across the load itself, so two threads asking for the same slot open its library once;
    // the second finds the handle set. Loads of different slots wait for each other too.
    std::lock_guard<std::mutex> lock(table.mutex);
    SQsAlgoLibSlot& slot = table.arrSlots[nSlot];
    // The slot's own library comes from the SDK's plug-in folder only; a name set in its place is searched.
    if (slot.hLibrary == nullptr) {
        slot.hLibrary = std::strcmp(slot.szName, c_arrLibNames[nSlot]) == 0 ? CQsPluginLibrary::OpenOwn(slot.szName, false)
                                                                           : CQsPluginLibrary::Open(slot.szName, false);
    }
    // A failed load leaves the handle null, so nothing is remembered and the next call tries
    // again.
    if (slot.hLibrary == nullptr) QsLogUtils::PrintLog(QS_LOG_ERROR, "Load Algo Library %s Failed", slot.szName);
    return slot.hLibrary != nullptr;
}

void SetLibName(int nSlot, const char* pszName)
{
    STable& table = Table();
    std::lock_guard<std::mutex> lock(table.mutex);
    SQsAlgoLibSlot& slot = table.arrSlots[nSlot];
    std::memset(slot.szName, 0, sizeof(slot.szName));
    std::strncpy(slot.szName, pszName != nullptr ? pszName : c_arrLibNames[nSlot], sizeof(slot.szName) - 1);
    // Forgetting the handle makes the next LoadLib open the new name; otherwise it would see a
    // loaded slot and keep the old library.
    slot.hLibrary = nullptr;
}

} // namespace QsEyeAlgoLibUtils
