// Reference-counted root of every object of the kernel and of the SDK.
#pragma once

#include <atomic>

/**
 * Root of every reference-counted object. A new object starts with one
 * reference (its creator's). AddRef returns the count before the increment,
 * Release the count after the decrement; the object deletes itself when the
 * count reaches 0. Both may be called from any thread.
 */
class IQsUnknown
{
public:
    IQsUnknown() : m_nRefCount(1) {}
    IQsUnknown(const IQsUnknown&) = delete;
    IQsUnknown& operator=(const IQsUnknown&) = delete;
    virtual ~IQsUnknown() = default;

    virtual unsigned int AddRef() { return m_nRefCount.fetch_add(1, std::memory_order_relaxed); }

    virtual unsigned int Release()
    {
        const unsigned int nOld = m_nRefCount.fetch_sub(1, std::memory_order_acq_rel);
        if (nOld == 1) {
            delete this;
            return 0;
        }
        return nOld - 1;
    }

    /** Current count; for diagnostics and tests only. */
    unsigned int GetRefCount() const { return m_nRefCount.load(std::memory_order_acquire); }

protected:
    std::atomic<unsigned int> m_nRefCount;
};
