// A hook that sees the kernel services the library calls, in call order.
// For diagnostics and tests: without a hook nothing is recorded.
#pragma once

#include <functional>

using PQsCallLogHook = std::function<void(const char* pszCall)>;

namespace QsCallLog {

/** Installs (or, with an empty hook, removes) the hook; returns the previous one. */
PQsCallLogHook SetHook(PQsCallLogHook fnHook);
/** Passes pszCall to the hook, if one is installed. */
void Record(const char* pszCall);

} // namespace QsCallLog
