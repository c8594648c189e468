/*
 * Shows part of a memory block as a buffer of its own: CreateInstance takes a reference on the
 * block, LockMemory locks it and narrows the lock to the window, and the destructor gives the
 * reference back.
 */
#include "detect/QsBivaneResultDataMemBlock.h"

#include <new>

bool CQsBivaneResultDataMemBlock::CreateInstance(IQsMemBlock* pBlock, unsigned int nOffset, unsigned int nLength,
                                                 IQsBivaneResultDataMemBlock** ppView)
{
    if (ppView == nullptr) return false;
    *ppView = nullptr;
    if (pBlock == nullptr) return false;
    CQsBivaneResultDataMemBlock* pView = new (std::nothrow) CQsBivaneResultDataMemBlock;
    if (pView == nullptr) return false;
    pBlock->AddRef();
    pView->m_pBlock = pBlock;
    pView->m_nOffset = nOffset;
    pView->m_nLength = nLength;
    *ppView = pView;
    return true;
}

CQsBivaneResultDataMemBlock::~CQsBivaneResultDataMemBlock()
{
    QsSafeRelease(&m_pBlock);
}

bool CQsBivaneResultDataMemBlock::LockMemory(IQsMemBlock::SQsLockMemory& lock)
{
    if (m_pBlock == nullptr || !m_pBlock->LockMemory(lock)) return false;
    // The window is the device's word; it never reaches past the block.
    if (m_nOffset >= lock.nSize) {
        // Still returns true: the block is locked, so the caller must call UnLockMemory for an
        // empty window as well.
        lock.pData = nullptr;
        lock.nSize = 0;
        return true;
    }
    // Cannot wrap, as the offset is below the size. With 100 bytes, offset 80 and length 50, the
    // room is 20 and the size becomes 20.
    const uint32_t nRoom = lock.nSize - m_nOffset;
    lock.pData += m_nOffset;
    lock.nSize = m_nLength < nRoom ? m_nLength : nRoom;
    return true;
}

void CQsBivaneResultDataMemBlock::UnLockMemory()
{
    if (m_pBlock != nullptr) m_pBlock->UnLockMemory();
}
