// Pooled objects: an element goes back to its pool, instead of being
// deleted, when the last holder outside the pool releases it.
#pragma once

#include "core/QsObjectModel.h"

#include <atomic>

class IQsPoolUnknown;

/**
 * An object a pool can hand out again. A pool keeps one reference of each
 * element it owns, so an element handed out carries two (the pool's and the
 * holder's); when the count falls from 2 to 1 the element is handed to its
 * parent pool, which clears and keeps it. An element without a parent is
 * deleted at count 0 like any object. The count is atomic, so holders may
 * release from any thread; the pool guards its own recovery.
 */
class IQsPoolElement : public IQsUnknown
{
public:
    /** Drops the element's content so that it can be reused (elements without content need nothing). */
    virtual void ClearResource() {}
    /** The pool the element returns to; no reference is taken (the pool outlives its elements). */
    virtual void SetParent(IQsPoolUnknown* pParent) { m_pParent.store(pParent, std::memory_order_release); }
    IQsPoolUnknown* GetParent() const { return m_pParent.load(std::memory_order_acquire); }

    /** Count after the decrement; at 1 with a parent the element is back in its pool, at 0 it is gone. */
    unsigned int Release() override;

protected:
    std::atomic<IQsPoolUnknown*> m_pParent{nullptr};
};

/** A pool as its elements see it. */
class IQsPoolUnknown : public IQsUnknown
{
public:
    /** Takes an element back (it keeps the element's last reference); false when it is not one of its own. */
    virtual bool RecoveryResource(IQsPoolElement* pElement) = 0;
};

/** A pool of elements of the result interface T. */
template <class T> class IQsPool : public IQsPoolUnknown
{
public:
    /**
     * An element as a T with a reference for the caller; false when none can
     * be made. nReserved is not used (callers pass 0); pParam prepares the element.
     */
    virtual bool QueryPoolElement(unsigned int nReserved, void* pParam, T** ppOut) = 0;
};

/** Makes the elements of a pool. */
class IQsElementAlloc : public IQsUnknown
{
public:
    /** A new element with one reference; false when it cannot be made. */
    virtual bool AllocElement(void* pParam, IQsPoolElement** ppOut) = 0;
    /** Prepares a recycled element for its next use. */
    virtual void SetElementParam(IQsPoolElement* pElement, void* pParam)
    {
        (void)pElement;
        (void)pParam;
    }
};

/**
 * The release rule of pooled objects: drops one reference of nRefCount and,
 * when the count falls from 2 to 1, hands pElement to pParent (when set).
 * The count after the decrement; at 0 the caller deletes the object. The
 * parent must be read before the call: once the count has fallen, another
 * holder may drop the last reference and free the object at any moment.
 */
template <class TParent, class TElement>
unsigned int QsReleasePooled(std::atomic<unsigned int>& nRefCount, TParent* pParent, TElement* pElement)
{
    const unsigned int nOld = nRefCount.fetch_sub(1, std::memory_order_acq_rel);
    if (nOld == 2 && pParent != nullptr) pParent->RecoveryResource(pElement);
    return nOld - 1;
}

inline unsigned int IQsPoolElement::Release()
{
    const unsigned int nCount = QsReleasePooled(m_nRefCount, GetParent(), this);
    if (nCount == 0) delete this;
    return nCount;
}
