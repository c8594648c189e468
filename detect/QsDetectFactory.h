// The detect factory with its result pools.
// Minimal until the detection tools are built: the application only creates
// and releases it, and it makes no detector yet.
#pragma once

#include "core/QsDeviceInterface.h"
#include "core/QsInternal.h"
#include "detect/QsDetect.h"
#include "detect/QsDetectTypes.h"

class CQsBivaneLaserBlockPool;
class IQsDetectInfraredMarkResult;
template <class T> class IQsPool;
class IQsBivaneResultDataMemBlock;
class IQsTessilResultBlock;

class IQsDetectFactory : public IQsUnknown
{
public:
    /** A device-side detector of type nType (4 line, 5 rectangle, 6 triangle, ...); true when made. */
    virtual bool CreateDetectObj(unsigned int nType, IQsDevice* pDevice, IQsDetect** ppTool) = 0;
    /**
     * A result of result type nType over a binocular result buffer, from the
     * pool of that type, with a reference for the caller; false (out cleared)
     * when none can be made.
     */
    virtual bool CreateDetectResult(unsigned int nType, IQsBivaneResultDataMemBlock* pBlock, IQsSurfacePool* pPool,
                                    const SQsCreateDetectResultParam& param, IQsDetectResult** ppResult)
    {
        (void)nType;
        (void)pBlock;
        (void)pPool;
        (void)param;
        if (ppResult != nullptr) *ppResult = nullptr;
        return false;
    }
    /** A laser result block over a binocular laser-line buffer, with a reference; false (out cleared) otherwise. */
    virtual bool CreateDetectLaserBlock(IQsBivaneResultDataMemBlock* pBlock, IQsRandomMemBlockPool* pMemPool,
                                        IQsSurfacePool* pPool, const SQsCreateDetectResultParam& param,
                                        IQsTessilResultBlock** ppBlock)
    {
        (void)pBlock;
        (void)pMemPool;
        (void)pPool;
        (void)param;
        if (ppBlock != nullptr) *ppBlock = nullptr;
        return false;
    }
};

class CQsDetectFactory : public IQsDetectFactory
{
public:
    static bool CreateInstance(IQsDetectFactory** ppFactory);
    bool CreateDetectObj(unsigned int nType, IQsDevice* pDevice, IQsDetect** ppTool) override;
    /**
     * A binocular laser block from the factory's pool (a free one, else a new
     * one) filled from the buffer and the parameters; it returns to the pool,
     * cleared, when the caller's last reference goes.
     */
    bool CreateDetectLaserBlock(IQsBivaneResultDataMemBlock* pBlock, IQsRandomMemBlockPool* pMemPool,
                                IQsSurfacePool* pPool, const SQsCreateDetectResultParam& param,
                                IQsTessilResultBlock** ppBlock) override;

    /**
     * Result types 18 and 19 (infrared marks): a pooled mark result parsed from
     * the buffer; false without a block or pool. Other types: false.
     */
    bool CreateDetectResult(unsigned int nType, IQsBivaneResultDataMemBlock* pBlock, IQsSurfacePool* pPool,
                            const SQsCreateDetectResultParam& param, IQsDetectResult** ppResult) override;

protected:
    CQsDetectFactory() = default;
    ~CQsDetectFactory() override;

private:
    /** Types 18 and 19 (QsDetectFactoryMarks.cpp). */
    bool _CreateInfraredMarkResult(IQsBivaneResultDataMemBlock* pBlock, IQsSurfacePool* pPool,
                                   const SQsCreateDetectResultParam& param, IQsDetectResult** ppResult);
    static bool _CreateInfraredMarkPool(IQsPool<IQsDetectInfraredMarkResult>** ppPool);

    CQsBivaneLaserBlockPool* m_pLaserBlockPool = nullptr; ///< made with the factory, one reference
    IQsPool<IQsDetectInfraredMarkResult>* m_pInfraredMarkPool = nullptr; ///< slot 13
};

/** Creates the detect factory; true when *ppFactory holds it with one reference. */
bool QsCreateDetectFactory(IQsDetectFactory** ppFactory);
