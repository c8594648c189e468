// The lines an algorithm wrapper holds for one object, with a bound on the
// bytes of their points: lines past the bound are not held (the tool still
// hands them to its receiver); they are counted and the first is logged.
#pragma once

#include "core/QsInternal.h"

#include <cstddef>
#include <cstdint>
#include <vector>

#include "QsLogUtils.h"
#include "core/QsObjectModel.h"

template <class T> class CQsObjectLines
{
public:
    /** 1 GiB of points per object. */
    static constexpr size_t s_nDefaultLimit = size_t(1) << 30;

    explicit CQsObjectLines(const char* pszOwner) : m_pszOwner(pszOwner) {}
    ~CQsObjectLines() { Clear(); }
    CQsObjectLines(const CQsObjectLines&) = delete;
    CQsObjectLines& operator=(const CQsObjectLines&) = delete;

    /** Holds pLine (a reference) unless its nBytes pass the bound; false when it was not held. */
    bool Add(T* pLine, size_t nBytes)
    {
        if (pLine == nullptr) return false;
        if (nBytes > m_nLimit || m_nBytes > m_nLimit - nBytes) {
            if (m_nRefused++ == 0) {
                QsLogUtils::PrintLog(QS_LOG_WARNING, "%s: an object holds %zu bytes of points; later lines are not held",
                                     m_pszOwner, m_nBytes);
            }
            return false;
        }
        pLine->AddRef();
        m_vecLines.push_back(pLine);
        m_nBytes += nBytes;
        return true;
    }
    /** Releases every line (a new object). */
    void Clear()
    {
        if (m_nRefused != 0) {
            QsLogUtils::PrintLog(QS_LOG_WARNING, "%s: %llu lines of the object were not held", m_pszOwner,
                                 static_cast<unsigned long long>(m_nRefused));
        }
        QsSafeRelease(m_vecLines);
        m_vecLines.clear();
        m_nBytes = 0;
        m_nTotalRefused += m_nRefused;
        m_nRefused = 0;
    }
    const std::vector<T*>& Lines() const { return m_vecLines; }
    size_t GetBytes() const { return m_nBytes; }
    /** Lines not held, over the wrapper's life. */
    uint64_t GetRefusedCount() const { return m_nTotalRefused + m_nRefused; }
    void SetLimit(size_t nBytes) { m_nLimit = nBytes; }

private:
    const char* m_pszOwner;
    std::vector<T*> m_vecLines;
    size_t m_nBytes = 0;
    size_t m_nLimit = s_nDefaultLimit;
    uint64_t m_nRefused = 0;
    uint64_t m_nTotalRefused = 0;
};
