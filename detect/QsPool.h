// The generic pool of reusable results: hands out free elements, makes new
// ones through its allocator while under its capacity, and takes elements
// back when their last outside holder releases them (see IQsPoolElement).
#pragma once

#include "core/QsInternal.h"

#include <cstddef>
#include <deque>
#include <mutex>
#include <new>
#include <vector>

#include "detect/QsPoolElement.h"

/**
 * The allocator of a pool of TElement objects (each an IQsPoolElement): every
 * AllocElement makes one new object with one reference and ignores its
 * parameter; recycled elements need no preparation. The named allocators of
 * the result kinds (CQsLineResultAlloc, ...) are this template over their
 * result class.
 */
template <class TElement> class CQsElementAllocOf : public IQsElementAlloc
{
public:
    /** A new allocator with one reference; false for a null out or without memory. */
    static bool CreateInstance(IQsElementAlloc** ppAlloc)
    {
        if (ppAlloc == nullptr) return false;
        *ppAlloc = new (std::nothrow) CQsElementAllocOf;
        return *ppAlloc != nullptr;
    }
    bool AllocElement(void* pParam, IQsPoolElement** ppOut) override
    {
        (void)pParam;
        if (ppOut == nullptr) return false;
        *ppOut = new (std::nothrow) TElement;
        return *ppOut != nullptr;
    }

protected:
    CQsElementAllocOf() = default;
    ~CQsElementAllocOf() override = default;
};

/**
 * A pool of elements handed out as the interface T. The pool keeps one
 * reference of every element it made (the all-elements list) and the
 * elements that came back, oldest first (the free queue); it makes at most
 * its capacity of elements and never shrinks. An element handed out carries
 * the pool's reference and the holder's; when the holder's last release
 * brings it back, it is cleared (ClearResource), detached and queued for
 * reuse. Thread-safe: elements may be queried and come back on any thread;
 * the lock covers the two lists and the allocation, never the clearing.
 *
 * Teardown detaches every element before it drops the pool's reference: an
 * idle element is deleted, one still held keeps its content for its holder
 * and is deleted by that holder's last release, which finds no parent. The
 * holders must not be releasing while the pool is torn down (the owner of the
 * pool outlives its users' results, or waits for them).
 */
template <class T> class CQsPool : public IQsPool<T>
{
public:
    /**
     * A pool over pAlloc (the pool takes its own reference) that makes at most
     * nCapacity elements; false (and *ppPool null) for a null out, a null
     * allocator, a capacity of 0 or without memory.
     */
    static bool CreateInstance(IQsElementAlloc* pAlloc, unsigned int nCapacity, IQsPool<T>** ppPool)
    {
        if (ppPool == nullptr) return false;
        *ppPool = nullptr;
        auto* pPool = new (std::nothrow) CQsPool;
        if (pPool == nullptr) return false;
        if (!pPool->_Init(pAlloc, nCapacity)) {
            pPool->Release();
            return false;
        }
        *ppPool = pPool;
        return true;
    }

    /**
     * A free element (the oldest that came back) or, when none is free and
     * the capacity allows, a new one, attached to this pool and handed out as
     * a T with a reference for the caller. False (nothing stored) for a null
     * out, at the capacity, when the allocator fails, or when the element is
     * not a T (it then stays free). nReserved is not used.
     */
    bool QueryPoolElement(unsigned int nReserved, void* pParam, T** ppOut) override
    {
        (void)nReserved;
        if (ppOut == nullptr || m_pAlloc == nullptr) return false;
        std::lock_guard<std::mutex> lock(m_mutex);
        IQsPoolElement* pElement = nullptr;
        if (m_dqFree.empty()) {
            if (m_vecAll.size() >= m_nCapacity) return false;
            try {
                m_vecAll.reserve(m_vecAll.size() + 1);
            } catch (const std::bad_alloc&) {
                return false;
            }
            if (!m_pAlloc->AllocElement(pParam, &pElement) || pElement == nullptr) return false;
            m_vecAll.push_back(pElement);
        } else {
            pElement = m_dqFree.front();
            m_dqFree.pop_front();
            m_pAlloc->SetElementParam(pElement, pParam);
        }
        T* pOut = dynamic_cast<T*>(pElement);
        if (pOut == nullptr) {
            // Not of this pool's kind: it waits in the free queue, like any idle element.
            _PushFree(pElement);
            return false;
        }
        pElement->SetParent(this);
        pOut->AddRef();
        *ppOut = pOut;
        return true;
    }

    /**
     * Takes an element back (its holder's last release): clears it, detaches
     * it and queues it, keeping the pool's reference. False for a null element
     * or one this pool did not make (it is left as it is).
     */
    bool RecoveryResource(IQsPoolElement* pElement) override
    {
        if (pElement == nullptr) return false;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            bool bOwn = false;
            for (IQsPoolElement* p : m_vecAll) bOwn = bOwn || p == pElement;
            if (!bOwn) return false;
        }
        pElement->ClearResource();
        pElement->SetParent(nullptr);
        std::lock_guard<std::mutex> lock(m_mutex);
        _PushFree(pElement);
        return true;
    }

    /** Elements made so far (handed out or free). */
    size_t GetElementCount()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_vecAll.size();
    }
    /** Elements waiting for reuse. */
    size_t GetFreeCount()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_dqFree.size();
    }

protected:
    CQsPool() = default;
    ~CQsPool() override
    {
        std::vector<IQsPoolElement*> vecAll;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            vecAll.swap(m_vecAll);
            m_dqFree.clear();
        }
        // Detached first: a held element must not be cleared under its holder.
        for (IQsPoolElement* pElement : vecAll) {
            pElement->SetParent(nullptr);
            pElement->Release();
        }
        QsSafeRelease(&m_pAlloc);
    }

private:
    bool _Init(IQsElementAlloc* pAlloc, unsigned int nCapacity)
    {
        if (pAlloc == nullptr || nCapacity == 0) return false;
        pAlloc->AddRef();
        QsSafeRelease(&m_pAlloc);
        m_pAlloc = pAlloc;
        m_nCapacity = nCapacity;
        return true;
    }
    /** Under the lock. The free queue never holds more than the elements made, so its growth is bounded. */
    void _PushFree(IQsPoolElement* pElement)
    {
        try {
            m_dqFree.push_back(pElement);
        } catch (const std::bad_alloc&) {
            // Without room to queue it the element stays made but idle; the pool's reference still frees it.
        }
    }

    std::mutex m_mutex;
    std::vector<IQsPoolElement*> m_vecAll; ///< every element made, one pool reference each
    std::deque<IQsPoolElement*> m_dqFree;  ///< elements back from their holders, oldest first
    unsigned int m_nCapacity = 0xFFFFFFFFu;
    IQsElementAlloc* m_pAlloc = nullptr;
};
