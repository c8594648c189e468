#include "QsLogUtils.h"
#include "QsCallLog.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <mutex>

namespace {

std::mutex s_mutexLog;
PQsLogHook s_fnHook;
std::mutex s_mutexHookCall; ///< held while the hook runs and while it is replaced
std::atomic<int> s_nMaxLevel{QS_LOG_WARNING};
std::atomic<int> s_nTarget{0};
std::atomic<bool> s_bHooked{false}; ///< whether a hook is installed (read without the lock)

} // namespace

namespace QsLogUtils {

void Init()
{
    QsCallLog::Record("QsLogUtils::Init");
}

void Destroy()
{
    QsCallLog::Record("QsLogUtils::Destroy");
}

void SetLogParam(int nTarget, int nMaxLevel)
{
    QsCallLog::Record("QsLogUtils::SetLogParam");
    s_nTarget = nTarget;
    s_nMaxLevel = nMaxLevel;
}

void PrintLog(int nLevel, const char* pszFormat, ...)
{
    if (pszFormat == nullptr) return;
    // A line that nobody sees (no hook, above the print level) is not formatted: the hot paths
    // log at the detail level on every profile.
    const bool bPrinted = nLevel <= s_nMaxLevel.load(std::memory_order_relaxed) &&
                          s_nTarget.load(std::memory_order_relaxed) == 0;
    if (!bPrinted && !s_bHooked.load(std::memory_order_acquire)) return;
    char szText[1024];
    va_list args;
    va_start(args, pszFormat);
    std::vsnprintf(szText, sizeof(szText), pszFormat, args);
    va_end(args);

    {
        // The hook is called under its own lock, which SetLogHook takes too: once a hook is replaced, no call
        // into it is still running (its owner may go away right after).
        std::lock_guard<std::mutex> lock(s_mutexHookCall);
        if (s_fnHook) s_fnHook(nLevel, szText);
    }
    if (nLevel <= s_nMaxLevel && s_nTarget == 0) {
        std::fprintf(stderr, "[QsDx %d] %s\n", nLevel, szText);
    }
}

PQsLogHook SetLogHook(PQsLogHook fnHook)
{
    std::lock_guard<std::mutex> lockCall(s_mutexHookCall);
    std::lock_guard<std::mutex> lock(s_mutexLog);
    PQsLogHook fnOld = std::move(s_fnHook);
    s_fnHook = std::move(fnHook);
    s_bHooked.store(static_cast<bool>(s_fnHook), std::memory_order_release);
    return fnOld;
}

} // namespace QsLogUtils
