// The guard around every exported body: no C++ exception crosses the C boundary.
#pragma once

#include "core/QsInternal.h"

#include <exception>
#include <utility>

#include "QsLogUtils.h"

/** The status kept for failures nobody expected (an exception inside the library). */
constexpr int QS_UNEXPECTED_FAILURE = -1;

/**
 * Runs fnBody and returns its result; an exception is logged with the
 * function name and turned into retFailure.
 */
template <class TRet, class TBody> TRet QsDxGuardRet(const char* pszFunc, TRet retFailure, TBody&& fnBody) noexcept
{
    try {
        return fnBody();
    } catch (const std::exception& ex) {
        QsLogUtils::PrintLog(QS_LOG_ERROR, "%s: exception: %s", pszFunc, ex.what());
    } catch (...) {
        QsLogUtils::PrintLog(QS_LOG_ERROR, "%s: unknown exception", pszFunc);
    }
    return retFailure;
}

/** The common form: 0 or a negative status. */
template <class TBody> int QsDxGuard(const char* pszFunc, TBody&& fnBody) noexcept
{
    return QsDxGuardRet<int>(pszFunc, QS_UNEXPECTED_FAILURE, std::forward<TBody>(fnBody));
}

/** For bodies without a result. */
template <class TBody> void QsDxGuardVoid(const char* pszFunc, TBody&& fnBody) noexcept
{
    try {
        fnBody();
    } catch (const std::exception& ex) {
        QsLogUtils::PrintLog(QS_LOG_ERROR, "%s: exception: %s", pszFunc, ex.what());
    } catch (...) {
        QsLogUtils::PrintLog(QS_LOG_ERROR, "%s: unknown exception", pszFunc);
    }
}
