#include "detect/QsDetectFactory.h"

#include <new>

#include "detect/QsBivaneDetectLaserBlock.h"
#include "detect/QsBivaneLaserBlockPool.h"

#include "QsCallLog.h"

bool QsCreateDetectFactory(IQsDetectFactory** ppFactory)
{
    QsCallLog::Record("QsCreateDetectFactory");
    return CQsDetectFactory::CreateInstance(ppFactory);
}

bool CQsDetectFactory::CreateInstance(IQsDetectFactory** ppFactory)
{
    if (ppFactory == nullptr) return false;
    auto* pFactory = new CQsDetectFactory;
    CQsBivaneLaserBlockPool::CreateInstance(&pFactory->m_pLaserBlockPool);
    _CreateInfraredMarkPool(&pFactory->m_pInfraredMarkPool);
    *ppFactory = pFactory;
    return true;
}

bool CQsDetectFactory::CreateDetectObj(unsigned int nType, IQsDevice* pDevice, IQsDetect** ppTool)
{
    (void)nType;
    (void)pDevice;
    if (ppTool != nullptr) *ppTool = nullptr;
    return false;
}

CQsDetectFactory::~CQsDetectFactory()
{
    QsCallLog::Record("~DetectFactory");
    QsSafeRelease(&m_pLaserBlockPool);
    QsSafeRelease(&m_pInfraredMarkPool);
}

bool CQsDetectFactory::CreateDetectResult(unsigned int nType, IQsBivaneResultDataMemBlock* pBlock,
                                          IQsSurfacePool* pPool, const SQsCreateDetectResultParam& param,
                                          IQsDetectResult** ppResult)
{
    if (ppResult == nullptr) return false;
    *ppResult = nullptr;
    switch (nType) {
    case QS_RESULT_INFRARED_MARK:
    case QS_RESULT_INFRARED_MARK_EX:
        return _CreateInfraredMarkResult(pBlock, pPool, param, ppResult);
    default:
        return false;
    }
}

bool CQsDetectFactory::CreateDetectLaserBlock(IQsBivaneResultDataMemBlock* pBlock, IQsRandomMemBlockPool* pMemPool,
                                              IQsSurfacePool* pPool, const SQsCreateDetectResultParam& param,
                                              IQsTessilResultBlock** ppBlock)
{
    if (ppBlock == nullptr) return false;
    *ppBlock = nullptr;
    if (pBlock == nullptr || pMemPool == nullptr || m_pLaserBlockPool == nullptr) return false;
    CQsBivaneDetectLaserBlock* pLaser = nullptr;
    if (!m_pLaserBlockPool->QueryBlock(&pLaser)) return false;
    pLaser->SetResultData(pMemPool, pBlock, pPool, param.roiLeft, param.roiRight, param.dQMatrix, param.nTimeStamp,
                          param.nFrameIndex, static_cast<unsigned int>(param.nDisparityOffset));
    *ppBlock = pLaser;
    return true;
}
