#include "QsCallLog.h"

#include <mutex>

namespace {
std::mutex s_mutexHook;
PQsCallLogHook s_fnHook;
} // namespace

namespace QsCallLog {

PQsCallLogHook SetHook(PQsCallLogHook fnHook)
{
    std::lock_guard<std::mutex> lock(s_mutexHook);
    PQsCallLogHook fnOld = std::move(s_fnHook);
    s_fnHook = std::move(fnHook);
    return fnOld;
}

bool Record(const char* pszCall)
{
    // The hook runs under the mutex so that it is never called after SetHook removed it.
    std::lock_guard<std::mutex> lock(s_mutexHook);
    return s_fnHook ? s_fnHook(pszCall) : false;
}

} // namespace QsCallLog
