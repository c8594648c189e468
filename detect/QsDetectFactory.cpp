/*
 * Raw result buffers of a binocular device become reusable result objects here, and device-side
 * detectors are made by type number. _Init builds the pools once, through MakePool, and the
 * factory holds them until its destructor. CreateDetectResult picks a pool and a parser by result
 * type and leaves the common steps to FillFromPool: take an element, lock the buffer, parse,
 * unlock, then hand out or give back. Laser lines take a separate path through their own block
 * pool in CreateDetectLaserBlock.
 */
#include "detect/QsDetectFactory.h"

#include <new>

#include "detect/QsBivaneDetectLaserBlock.h"
#include "detect/QsBivaneInfraredMarkResult.h"
#include "detect/QsBivaneLaserBlockPool.h"
#include "detect/QsBivaneResultDataMemBlock.h"
#include "detect/QsDetect3DModelObjectResult.h"
#include "detect/QsDetectCircleResultData.h"
#include "detect/QsDetectProduceResult.h"
#include "detect/QsDetectShapeResult.h"
#include "detect/QsDetectShapeTools.h"
#include "detect/QsPool.h"

#include "QsCallLog.h"

bool QsCreateDetectFactory(IQsDetectFactory** ppFactory)
{
    QsCallLog::Record("QsCreateDetectFactory");
    return CQsDetectFactory::CreateInstance(ppFactory);
}

bool CQsDetectFactory::CreateInstance(IQsDetectFactory** ppFactory)
{
    // On a null pointer nothing is made. Otherwise plain new throws when memory runs out, so there
    // is no null result to test, and _Init must run before the factory is handed out because the
    // pool pointers start as null.
    if (ppFactory == nullptr) return false;
    auto* pFactory = new CQsDetectFactory;
    pFactory->_Init();
    *ppFactory = pFactory;
    return true;
}

namespace {

/** The result allocators: one per pooled result class. */
using CQsLineResultAlloc = CQsElementAllocOf<CQsDetectLineResult>;
using CQsRectResultAlloc = CQsElementAllocOf<CQsDetectRectResult>;
using CQsTriangleAlloc = CQsElementAllocOf<CQsDetectTriangleResult>;
using CQsWpSlotResultAlloc = CQsElementAllocOf<CQsDetectWorkPieceSlotResult>;
using CQsCowNippleResultAlloc = CQsElementAllocOf<CQsDetectCowNippleResult>;
using CQsRedDatesResultAlloc = CQsElementAllocOf<CQsDetectRedDatesResult>;
using CQsAspargusResultAlloc = CQsElementAllocOf<CQsDetectAsparagusResult>;
using CQs3DModelObjectResultAlloc = CQsElementAllocOf<CQsDetect3DModelObjectResult>;
using CQsCircleResultAlloc = CQsElementAllocOf<CQsDetectCircleResult>;
using CQsInfraredMarkResultAlloc = CQsElementAllocOf<CQsDetectInfraredMarkResult>;

/** A pool over a fresh allocator of TAlloc, without a limit. */
template <class TAlloc, class T> void MakePool(IQsPool<T>** ppPool)
{
    // If the allocator cannot be made, *ppPool is not written: the factory's member keeps its
    // null, and FillFromPool later answers false for that pool.
    IQsElementAlloc* pAlloc = nullptr;
    if (!TAlloc::CreateInstance(&pAlloc)) return;
    CQsPool<T>::CreateInstance(pAlloc, 0xFFFFFFFFu, ppPool);
    pAlloc->Release(); // the pool keeps its own reference
}

/**
 * An element of pPool as the class TResult, filled by fnFill over the locked
 * block; a fill that fails sends the element back to its pool.
 */
template <class TResult, class T, class TFill>
bool FillFromPool(IQsPool<T>* pPool, IQsBivaneResultDataMemBlock* pBlock, IQsDetectResult** ppResult, TFill&& fnFill)
{
    // ppResult is neither tested nor cleared here; CreateDetectResult has done both, so each early
    // return leaves the caller with null.
    if (pPool == nullptr || pBlock == nullptr) return false;
    T* pElement = nullptr;
    if (!pPool->QueryPoolElement(0, nullptr, &pElement) || pElement == nullptr) return false;
    // The pool hands out the interface T, while the parser belongs to the concrete class, hence
    // the cast. pElement stays the pointer that is released or handed out.
    auto* pResult = dynamic_cast<TResult*>(pElement);
    // Any non-zero start value serves: it stands when the cast or the lock fails, so both cases
    // take the same give-back path as a parser that reports an error.
    int nStatus = -59998;
    IQsMemBlock::SQsLockMemory lock;
    if (pResult != nullptr && pBlock->LockMemory(lock)) {
        nStatus = fnFill(pResult, lock.pData, lock.nSize);
        // Unlocked before the status is looked at, so a failed parse does not leave the caller's
        // buffer locked.
        pBlock->UnLockMemory();
    }
    if (nStatus != 0) {
        pElement->Release(); // back to its pool, cleared: no half-parsed result goes out
        return false;
    }
    *ppResult = pElement;
    return true;
}

} // namespace

// Reports no failure: a pool that could not be made stays null, and only the requests that need it
// are refused. The pools do not depend on each other, so their order here is free.
void CQsDetectFactory::_Init()
{
    CQsBivaneLaserBlockPool::CreateInstance(&m_pLaserBlockPool);
    MakePool<CQsLineResultAlloc>(&m_pLinePool);
    MakePool<CQsRectResultAlloc>(&m_pRectPool);
    MakePool<CQsTriangleAlloc>(&m_pTrianglePool);
    MakePool<CQsWpSlotResultAlloc>(&m_pWpSlotPool);
    MakePool<CQsCowNippleResultAlloc>(&m_pCowNipplePool);
    MakePool<CQsRedDatesResultAlloc>(&m_pRedDatesPool);
    MakePool<CQsAspargusResultAlloc>(&m_pAsparagusPool);
    MakePool<CQsCircleResultAlloc>(&m_pCirclePool);
    MakePool<CQsInfraredMarkResultAlloc>(&m_pInfraredMarkPool);
    MakePool<CQs3DModelObjectResultAlloc>(&m_p3DObjectPool);
}

bool CQsDetectFactory::CreateDetectObj(unsigned int nType, IQsDevice* pDevice, IQsDetect** ppTool)
{
    (void)pDevice; // the detector's own AttachDevice binds it
    if (ppTool == nullptr) return false;
    // The type number is judged by QsCreateDeviceSideDetect alone; null from it means no detector
    // for that number, and *ppTool is then left as the caller had it.
    IQsDetect* pTool = QsCreateDeviceSideDetect(nType);
    if (pTool == nullptr) return false;
    *ppTool = pTool;
    return true;
}

bool CQsDetectFactory::CreateDetectResult(unsigned int nType, IQsBivaneResultDataMemBlock* pBlock, IQsSurfacePool* pPool,
                                          const SQsCreateDetectResultParam& param, IQsDetectResult** ppResult)
{
    if (ppResult == nullptr) return false;
    *ppResult = nullptr;
    // Each case supplies its pool, its concrete class and a lambda with the parser's arguments.
    // The lambdas may hold param by reference because FillFromPool calls them before it returns. A
    // new result type needs a pool in _Init, a release in the destructor and a case here.
    switch (nType) {
    case QS_RESULT_3D_OBJECT:
        return FillFromPool<CQsDetect3DModelObjectResult>(
            m_p3DObjectPool, pBlock, ppResult,
            [pPool](CQsDetect3DModelObjectResult* pResult, const unsigned char* pData, uint32_t nSize) {
                return pResult->SetResultData(pData, nSize, pPool);
            });
    case QS_RESULT_CIRCLE:
        return FillFromPool<CQsDetectCircleResult>(
            m_pCirclePool, pBlock, ppResult,
            [pPool, &param](CQsDetectCircleResult* pResult, const unsigned char* pData, uint32_t nSize) {
                return pResult->SetResultData(pData, nSize, pPool, param.roiLeft, param.roiRight, param.nTimeStamp,
                                              param.nFrameIndex, param.dQMatrix);
            });
    // Both mark types share one pool and one parser; the type number itself is not passed on.
    case QS_RESULT_INFRARED_MARK:
    case QS_RESULT_INFRARED_MARK_EX:
        return FillFromPool<CQsDetectInfraredMarkResult>(
            m_pInfraredMarkPool, pBlock, ppResult,
            [pPool, &param](CQsDetectInfraredMarkResult* pResult, const unsigned char* pData, uint32_t nSize) {
                return pResult->SetResultData(pData, nSize, pPool, param.roiLeft, param.roiRight, param.nTimeStamp,
                                              param.nFrameIndex);
            });
    // The line, rectangle and other shape pools have no case here, so asking for their types ends
    // with false and a null *ppResult. Those pools are reached through the protected getters.
    default:
        return false;
    }
}

CQsDetectFactory::~CQsDetectFactory()
{
    QsCallLog::Record("~DetectFactory");
    // Gives up the one reference the factory holds on each pool; each pool made in _Init needs its
    // line here.
    QsSafeRelease(&m_pLaserBlockPool);
    QsSafeRelease(&m_pLinePool);
    QsSafeRelease(&m_pRectPool);
    QsSafeRelease(&m_pTrianglePool);
    QsSafeRelease(&m_pWpSlotPool);
    QsSafeRelease(&m_pCowNipplePool);
    QsSafeRelease(&m_pRedDatesPool);
    QsSafeRelease(&m_pAsparagusPool);
    QsSafeRelease(&m_p3DObjectPool);
    QsSafeRelease(&m_pCirclePool);
    QsSafeRelease(&m_pInfraredMarkPool);
}

bool CQsDetectFactory::CreateDetectLaserBlock(IQsBivaneResultDataMemBlock* pBlock, IQsRandomMemBlockPool* pMemPool,
                                              IQsSurfacePool* pPool, const SQsCreateDetectResultParam& param,
                                              IQsTessilResultBlock** ppBlock)
{
    if (ppBlock == nullptr) return false;
    *ppBlock = nullptr;
    // Unlike the two buffers' owners, pPool is not tested: it is passed on to the block as it
    // came.
    if (pBlock == nullptr || pMemPool == nullptr || m_pLaserBlockPool == nullptr) return false;
    CQsBivaneDetectLaserBlock* pLaser = nullptr;
    // The block arrives with the reference that passes to the caller, so no AddRef follows.
    if (!m_pLaserBlockPool->QueryBlock(&pLaser)) return false;
    pLaser->SetResultData(pMemPool, pBlock, pPool, param.roiLeft, param.roiRight, param.dQMatrix, param.nTimeStamp,
                          param.nFrameIndex, static_cast<unsigned int>(param.nDisparityOffset));
    *ppBlock = pLaser;
    return true;
}
