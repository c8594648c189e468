// The detect factory's infrared-mark results (result types 18 and 19).
#include "detect/QsDetectFactory.h"

#include "detect/QsBivaneInfraredMarkResult.h"
#include "detect/QsBivaneResultDataMemBlock.h"
#include "detect/QsPool.h"

// Gives false when either the allocator or the pool cannot be made. Without an allocator *ppPool
// is not written.
bool CQsDetectFactory::_CreateInfraredMarkPool(IQsPool<IQsDetectInfraredMarkResult>** ppPool)
{
    IQsElementAlloc* pAlloc = nullptr;
    if (!CQsElementAllocOf<CQsDetectInfraredMarkResult>::CreateInstance(&pAlloc)) return false;
    const bool bMade = CQsPool<IQsDetectInfraredMarkResult>::CreateInstance(pAlloc, 0xFFFFFFFFu, ppPool);
    // This function's own allocator reference goes whether or not the pool was made, which is why
    // the outcome is kept in bMade first.
    QsSafeRelease(&pAlloc);
    return bMade;
}

bool CQsDetectFactory::_CreateInfraredMarkResult(IQsBivaneResultDataMemBlock* pBlock, IQsSurfacePool* pPool,
                                                 const SQsCreateDetectResultParam& param, IQsDetectResult** ppResult)
{
    // ppResult must not be null: it is written without a test, and only on success, so a caller
    // that needs null after false must clear it beforehand.
    if (pBlock == nullptr || m_pInfraredMarkPool == nullptr) return false;
    IQsDetectInfraredMarkResult* pElement = nullptr;
    if (!m_pInfraredMarkPool->QueryPoolElement(0, nullptr, &pElement) || pElement == nullptr) return false;
    // SetResultData belongs to the concrete class, while the pool hands out the interface.
    if (auto* pMarks = dynamic_cast<CQsDetectInfraredMarkResult*>(pElement)) {
        IQsMemBlock::SQsLockMemory mem;
        if (pBlock->LockMemory(mem)) {
            pMarks->SetResultData(mem.pData, mem.nSize, pPool, param.roiLeft, param.roiRight, param.nTimeStamp,
                                  param.nFrameIndex);
            pBlock->UnLockMemory();
        }
    }
    *ppResult = pElement;
    return true;
}
