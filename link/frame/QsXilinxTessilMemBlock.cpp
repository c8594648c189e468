/*
 * Shows a byte range of a parent block and keeps that parent alive through one counted reference.
 * LockMemory reports the view's own range, taking the parent's lock first when lock-through is
 * set, and UnLockMemory undoes just that. Once ClearResource has dropped the parent, the stored
 * range is no longer handed out.
 */
#include "link/frame/QsXilinxTessilMemBlock.h"

#include <new>

bool CQsXilinxTessilMemBlock::CreateInstance(IQsMemBlock* pParent, unsigned char* pData, unsigned int nSize,
                                             bool bLockThrough, IQsMemBlock** ppBlock)
{
    if (ppBlock == nullptr) return false;
    *ppBlock = nullptr;
    if (pParent == nullptr || (pData == nullptr && nSize != 0)) return false;
    auto* pView = new (std::nothrow) CQsXilinxTessilMemBlock(pParent, pData, nSize, bLockThrough);
    if (pView == nullptr) return false;
    *ppBlock = pView;
    return true;
}

CQsXilinxTessilMemBlock::CQsXilinxTessilMemBlock(IQsMemBlock* pParent, unsigned char* pData, unsigned int nSize,
                                                 bool bLockThrough)
    : IQsMemBlock(nullptr), m_pParent(pParent), m_pData(pData), m_nSize(nSize), m_bLockThrough(bLockThrough)
{
    QsSafeAddRef(m_pParent);
}

CQsXilinxTessilMemBlock::~CQsXilinxTessilMemBlock()
{
    ClearResource();
}

unsigned int CQsXilinxTessilMemBlock::Release()
{
    // A view belongs to no pool: the parent goes back to its own pool when the view lets go of it.
    const unsigned int nOld = m_nRefCount.fetch_sub(1, std::memory_order_acq_rel);
    // fetch_sub returns the count before the decrement, so 1 means this call dropped the last
    // reference.
    if (nOld == 1) {
        delete this;
        return 0;
    }
    return nOld - 1;
}

bool CQsXilinxTessilMemBlock::LockMemory(SQsLockMemory& lock)
{
    if (m_bLockThrough) {
        if (m_pParent == nullptr || !m_pParent->LockMemory(lock)) return false;
    }
    // This overwrites what the parent's lock reported. Without a parent, a plain view still
    // returns true but with null and size 0, while a lock-through view has already failed above.
    lock.pData = m_pParent != nullptr ? m_pData : nullptr;
    lock.nSize = m_pParent != nullptr ? m_nSize : 0;
    return true;
}

void CQsXilinxTessilMemBlock::UnLockMemory()
{
    if (m_bLockThrough && m_pParent != nullptr) m_pParent->UnLockMemory();
}

std::chrono::system_clock::time_point CQsXilinxTessilMemBlock::GetRecoveryTime()
{
    return std::chrono::system_clock::now();
}

void CQsXilinxTessilMemBlock::ClearResource()
{
    // The destructor comes here too, so an earlier explicit call must leave the pointer null.
    QsSafeRelease(&m_pParent);
}

void CQsXilinxTessilMemBlock::Dump(char const* pszPath)
{
    (void)pszPath;
}
