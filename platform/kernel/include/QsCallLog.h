// A hook that sees the kernel services the library calls, in call order.
// For diagnostics and tests: without a hook nothing is recorded.
#pragma once

#include <functional>

/** Sees each call; returning true asks a creator that honours it (the managers) to fail. */
using PQsCallLogHook = std::function<bool(const char* pszCall)>;

namespace QsCallLog {

/** Installs (or, with an empty hook, removes) the hook; returns the previous one. */
PQsCallLogHook SetHook(PQsCallLogHook fnHook);
/** Passes pszCall to the hook, if one is installed; true when the hook asks the call to fail. */
bool Record(const char* pszCall);

} // namespace QsCallLog
