// Kernel logging.
#pragma once

#include <functional>

/** Log levels. */
enum EQsLogLevel
{
    QS_LOG_ERROR = 1,
    QS_LOG_WARNING = 2,
    QS_LOG_INFO = 3,
    QS_LOG_DETAIL = 4,
};

/** Receives every formatted log line (level, text), whatever the print level. */
using PQsLogHook = std::function<void(int nLevel, const char* pszText)>;

namespace QsLogUtils {

void Init();
void Destroy();
/** nTarget 0 writes to standard error; lines with a level above nMaxLevel are not printed. */
void SetLogParam(int nTarget, int nMaxLevel);
/** printf-style; lines longer than 1023 characters are cut. */
void PrintLog(int nLevel, const char* pszFormat, ...) __attribute__((format(printf, 2, 3)));
/** Installs (or, with an empty hook, removes) a hook that sees every line; returns the previous one. */
PQsLogHook SetLogHook(PQsLogHook fnHook);

} // namespace QsLogUtils
