/*
 * Serves each request by cutting a view out of the current chunk at a moving pointer. QueryBlock
 * takes a new chunk from the parent pool when the rest is too small, then moves the pointer and
 * the remaining count together. The pool holds one reference to its current chunk, and each view
 * holds another.
 */
#include "link/frame/QsXilinxRandomMemPool.h"

#include <new>

#include "link/frame/QsXilinxTessilMemBlock.h"

bool CQsXilinxRandomMemPool::CreateInstance(IQsRandomMemBlockPool* pParent, IQsRandomMemBlockPool** ppPool)
{
    if (ppPool == nullptr) return false;
    *ppPool = nullptr;
    if (pParent == nullptr) return false;
    auto* pPool = new (std::nothrow) CQsXilinxRandomMemPool(pParent);
    if (pPool == nullptr) return false;
    *ppPool = pPool;
    return true;
}

CQsXilinxRandomMemPool::CQsXilinxRandomMemPool(IQsRandomMemBlockPool* pParent) : m_pParent(pParent)
{
    QsSafeAddRef(m_pParent);
}

CQsXilinxRandomMemPool::~CQsXilinxRandomMemPool()
{
    // The chunk goes first, while the pool's own reference still keeps the parent there to take it
    // back.
    QsSafeRelease(&m_pChunk);
    QsSafeRelease(&m_pParent);
}

bool CQsXilinxRandomMemPool::QueryBlock(unsigned int nSize, IQsMemBlock** ppBlock)
{
    if (ppBlock == nullptr) return false;
    *ppBlock = nullptr;
    if (nSize == 0) {
        QsLogUtils::PrintLog(QS_LOG_ERROR, "Query Block Size 0??");
        return false;
    }
    // With 12 MiB chunks, two requests of 5 MiB leave 2 MiB. A third does not fit, so a new chunk
    // is taken and those 2 MiB stay unused.
    if (nSize > m_nLeft) {
        const uint32_t nRequest = nSize > m_nChunkSize ? nSize : m_nChunkSize;
        // Views already cut from the old chunk keep it alive until they go.
        QsSafeRelease(&m_pChunk);
        m_pNext = nullptr;
        m_nLeft = 0;
        if (m_pParent == nullptr || !m_pParent->QueryBlock(nRequest, &m_pChunk) || m_pChunk == nullptr) {
            m_pChunk = nullptr;
            QsLogUtils::PrintLog(QS_LOG_ERROR, "Req Mem Block Failed %d", static_cast<int>(nRequest));
            return false;
        }
        IQsMemBlock::SQsLockMemory lock;
        const bool bLocked = m_pChunk->LockMemory(lock);
        if (bLocked) m_pChunk->UnLockMemory();
        // Nothing is carved from a chunk whose address is unknown or that is smaller than asked.
        if (!bLocked || lock.pData == nullptr || lock.nSize < nSize) {
            QsSafeRelease(&m_pChunk);
            QsLogUtils::PrintLog(QS_LOG_ERROR, "Req Mem Block Failed %d", static_cast<int>(nRequest));
            return false;
        }
        // The address is used after the unlock, so parent blocks must not move their memory while
        // referenced.
        m_pNext = lock.pData;
        m_nLeft = lock.nSize;
    }
    // Pointer and count change only once the view exists, so a failed creation uses up no bytes.
    if (!CQsXilinxTessilMemBlock::CreateInstance(m_pChunk, m_pNext, nSize, false, ppBlock)) return false;
    m_pNext += nSize;
    m_nLeft -= nSize;
    return true;
}

bool CQsXilinxRandomMemPool::RecoveryResource(IQsMemBlock* pBlock)
{
    (void)pBlock;
    return true;
}

void CQsXilinxRandomMemPool::FreeUnuseMemory() {}

uint64_t CQsXilinxRandomMemPool::GetMemorySize()
{
    return m_pParent != nullptr ? m_pParent->GetMemorySize() : 0;
}
