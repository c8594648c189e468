// Text and sleep helpers shared by every part of the SDK.
#pragma once

#include "core/QsInternal.h"

/** Sleeps nMs milliseconds. */
void QsSleep(unsigned int nMs);
/** Sleeps nMs milliseconds too (a microsecond sleep of nMs x 1000). */
void QsUSleep(unsigned int nMs);

/**
 * Fixed-length copy: at most nSize bytes of pszSrc, the rest of the nSize bytes
 * zero; no terminator when pszSrc has nSize or more characters. Returns pszDst,
 * or null (doing nothing) for a null pszDst or pszSrc or a size of 0.
 */
char* _qsstrcpy(char* pszDst, unsigned int nSize, const char* pszSrc);

/** printf-style into pszBuf, at most nSize bytes with the terminator; returns the characters formatted. */
int _qssprintf(char* pszBuf, unsigned int nSize, const char* pszFormat, ...) __attribute__((format(printf, 3, 4)));
