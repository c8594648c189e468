#include "detect/QsDetectFactory.h"

#include <new>

#include "detect/QsBivaneDetectLaserBlock.h"

#include "QsCallLog.h"

bool QsCreateDetectFactory(IQsDetectFactory** ppFactory)
{
    QsCallLog::Record("QsCreateDetectFactory");
    return CQsDetectFactory::CreateInstance(ppFactory);
}

bool CQsDetectFactory::CreateInstance(IQsDetectFactory** ppFactory)
{
    if (ppFactory == nullptr) return false;
    *ppFactory = new CQsDetectFactory;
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
}

bool CQsDetectFactory::CreateDetectLaserBlock(IQsBivaneResultDataMemBlock* pBlock, IQsRandomMemBlockPool* pMemPool,
                                              IQsSurfacePool* pPool, const SQsCreateDetectResultParam& param,
                                              IQsTessilResultBlock** ppBlock)
{
    if (ppBlock == nullptr) return false;
    *ppBlock = nullptr;
    if (pBlock == nullptr || pMemPool == nullptr) return false;
    CQsBivaneDetectLaserBlock* pLaser = new (std::nothrow) CQsBivaneDetectLaserBlock;
    if (pLaser == nullptr) return false;
    pLaser->SetResultData(pMemPool, pBlock, pPool, param.roiLeft, param.roiRight, param.dQMatrix, param.nTimeStamp,
                          param.nFrameIndex, static_cast<unsigned int>(param.nDisparityOffset));
    *ppBlock = pLaser;
    return true;
}
