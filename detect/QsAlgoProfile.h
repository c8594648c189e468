// What the host-tool algorithm wrappers share: the profile files of the
// current folder ("Key:value" per line) and the creation and deletion entry
// points of a plug-in's core object, resolved once per process.
#pragma once

#include "core/QsInternal.h"

#include <cstdio>
#include <cstring>
#include <mutex>

#include "detect/QsEyeAlgoLibUtils.h"

/** Calls fnLine(text) for each line of the file (up to 256 characters each); nothing when it does not open. */
template <class TLine> void QsReadProfileLines(const char* pszPath, TLine&& fnLine)
{
    FILE* pFile = pszPath != nullptr ? std::fopen(pszPath, "r") : nullptr;
    if (pFile == nullptr) return;
    char szLine[257];
    while (std::fgets(szLine, sizeof(szLine), pFile) != nullptr)
        fnLine(static_cast<const char*>(szLine));
    std::fclose(pFile);
}

/** A line holding pszKey scanned with "<key>:%d" into nValue; true when it was. */
inline bool QsScanProfileInt(const char* pszLine, const char* pszKey, int& nValue)
{
    if (std::strstr(pszLine, pszKey) == nullptr) return false;
    const size_t nKey = std::strlen(pszKey);
    if (std::strncmp(pszLine, pszKey, nKey) != 0 || pszLine[nKey] != ':') return false;
    return std::sscanf(pszLine + nKey + 1, "%d", &nValue) == 1;
}

/**
 * The entry points pszCreate and pszDelete of the library of slot nSlot into
 * the caller's process-wide pointers, each looked up until found (the
 * deletion only once the creation is there); true with both.
 */
template <class TCreate, class TDelete>
bool QsResolveCoreEntries(int nSlot, const char* pszCreate, const char* pszDelete, TCreate& pCreate, TDelete& pDelete)
{
    static std::mutex s_mutex;
    std::lock_guard<std::mutex> lock(s_mutex);
    if (pCreate == nullptr) pCreate = reinterpret_cast<TCreate>(QsEyeAlgoLibUtils::QueryLibFunction(nSlot, pszCreate));
    if (pCreate != nullptr && pDelete == nullptr) {
        pDelete = reinterpret_cast<TDelete>(QsEyeAlgoLibUtils::QueryLibFunction(nSlot, pszDelete));
    }
    return pCreate != nullptr && pDelete != nullptr;
}
