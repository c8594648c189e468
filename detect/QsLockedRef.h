// One reference-counted object that one thread replaces while others take it:
// a tool's result sink or its last result.
#pragma once

#include "core/QsInternal.h"
#include "core/QsObjectModel.h"

#include <mutex>

/**
 * Holds at most one T with a reference of its own. Get hands out the object
 * with a reference for the caller, so a Reset meanwhile never frees what a
 * delivery is using; the object let go is released outside the lock.
 */
template <class T> class CQsLockedRef
{
public:
    CQsLockedRef() = default;
    CQsLockedRef(const CQsLockedRef&) = delete;
    CQsLockedRef& operator=(const CQsLockedRef&) = delete;
    ~CQsLockedRef() { QsSafeRelease(&m_p); }

    /** Holds p (a reference of its own; null empties) in place of the object held so far. */
    void Reset(T* p)
    {
        QsSafeAddRef(p);
        Attach(p);
    }
    /** Holds p, taking over the caller's reference. */
    void Attach(T* p)
    {
        T* pOld = nullptr;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            pOld = m_p;
            m_p = p;
        }
        QsSafeRelease(&pOld);
    }
    /** The object with a reference for the caller, or null. */
    T* Get()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        QsSafeAddRef(m_p);
        return m_p;
    }
    /** Whether an object is held now. */
    bool Holds()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_p != nullptr;
    }

private:
    std::mutex m_mutex;
    T* m_p = nullptr;
};
