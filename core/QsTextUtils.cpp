/*
 * Thin wrappers over the standard library for sleeping, fixed-width copying and bounded
 * formatting, with no state of their own.
 */
#include "core/QsTextUtils.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <thread>

void QsSleep(unsigned int nMs)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(nMs));
}

void QsUSleep(unsigned int nMs)
{
    // Widened to 64 bits before multiplying: in 32 bits the product would wrap above 4,294,967 ms.
    std::this_thread::sleep_for(std::chrono::microseconds(static_cast<uint64_t>(nMs) * 1000u));
}

char* _qsstrcpy(char* pszDst, unsigned int nSize, const char* pszSrc)
{
    if (pszDst == nullptr || nSize == 0 || pszSrc == nullptr) return nullptr;
    // strncpy is exactly the fixed-length semantics: copy, then zero-fill.
    std::strncpy(pszDst, pszSrc, nSize);
    return pszDst;
}

int _qssprintf(char* pszBuf, unsigned int nSize, const char* pszFormat, ...)
{
    if (pszBuf == nullptr || pszFormat == nullptr) return 0;
    va_list args;
    va_start(args, pszFormat);
    // A result of nSize or more means the text was cut; a negative one is a formatting error.
    const int n = std::vsnprintf(pszBuf, nSize, pszFormat, args);
    va_end(args);
    return n;
}
