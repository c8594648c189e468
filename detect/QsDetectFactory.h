// The detect factory with its result pools: it makes the device-side shape
// detectors (types 4 to 10) and turns binocular result buffers into pooled
// results.
#pragma once

#include "core/QsDeviceInterface.h"
#include "core/QsInternal.h"
#include "detect/QsDetect.h"
#include "detect/QsDetectTypes.h"

class CQsBivaneLaserBlockPool;
template <class T> class IQsPool;
class IQsDetectLineResult;
class IQsDetectRectResult;
class IQsDetectTriangleResult;
class IQsDetectWorkPieceSlotResult;
class IQsDetectCowNippleResult;
class IQsDetectRedResult;
class IQsDetectAsparagusResult;
class IQsDetect3DObjectResult;
class IQsDetectCircleResult;
class IQsDetectInfraredMarkResult;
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
    /**
     * A new, unattached device-side detector of type 4 to 10 with one
     * reference (the device is not used: the detector's AttachDevice binds
     * it); false, *ppTool untouched, for another type.
     */
    bool CreateDetectObj(unsigned int nType, IQsDevice* pDevice, IQsDetect** ppTool) override;
    /**
     * Result types 11 (3D model object) and 12 (circle): a result from its
     * pool filled from the locked buffer (12 with the parameters' ROIs, time
     * stamp, frame index and matrix). A buffer that does not parse gives no
     * result (the element goes back to its pool); false for a null block and
     * for every other type. Types 18 and 19 (infrared marks): a mark result
     * parsed from the buffer (an empty buffer gives none).
     */
    bool CreateDetectResult(unsigned int nType, IQsBivaneResultDataMemBlock* pBlock, IQsSurfacePool* pPool,
                            const SQsCreateDetectResultParam& param, IQsDetectResult** ppResult) override;
    /**
     * A binocular laser block from the factory's pool (a free one, else a new
     * one) filled from the buffer and the parameters; it returns to the pool,
     * cleared, when the caller's last reference goes.
     */
    bool CreateDetectLaserBlock(IQsBivaneResultDataMemBlock* pBlock, IQsRandomMemBlockPool* pMemPool,
                                IQsSurfacePool* pPool, const SQsCreateDetectResultParam& param,
                                IQsTessilResultBlock** ppBlock) override;

protected:
    CQsDetectFactory() = default;
    ~CQsDetectFactory() override;

    /** The pools of the shape results (result types 4 to 10), for the producers of their buffers. */
    IQsPool<IQsDetectLineResult>* GetLinePool() const { return m_pLinePool; }
    IQsPool<IQsDetectRectResult>* GetRectPool() const { return m_pRectPool; }
    IQsPool<IQsDetectTriangleResult>* GetTrianglePool() const { return m_pTrianglePool; }
    IQsPool<IQsDetectWorkPieceSlotResult>* GetWpSlotPool() const { return m_pWpSlotPool; }
    IQsPool<IQsDetectCowNippleResult>* GetCowNipplePool() const { return m_pCowNipplePool; }
    IQsPool<IQsDetectRedResult>* GetRedDatesPool() const { return m_pRedDatesPool; }
    IQsPool<IQsDetectAsparagusResult>* GetAsparagusPool() const { return m_pAsparagusPool; }

private:
    void _Init();
    CQsBivaneLaserBlockPool* m_pLaserBlockPool = nullptr; ///< made with the factory, one reference
    // The result pools, each made with the factory (null only without memory).
    IQsPool<IQsDetectLineResult>* m_pLinePool = nullptr;
    IQsPool<IQsDetectRectResult>* m_pRectPool = nullptr;
    IQsPool<IQsDetectTriangleResult>* m_pTrianglePool = nullptr;
    IQsPool<IQsDetectWorkPieceSlotResult>* m_pWpSlotPool = nullptr;
    IQsPool<IQsDetectCowNippleResult>* m_pCowNipplePool = nullptr;
    IQsPool<IQsDetectRedResult>* m_pRedDatesPool = nullptr;
    IQsPool<IQsDetectAsparagusResult>* m_pAsparagusPool = nullptr;
    IQsPool<IQsDetect3DObjectResult>* m_p3DObjectPool = nullptr;
    IQsPool<IQsDetectCircleResult>* m_pCirclePool = nullptr;
    IQsPool<IQsDetectInfraredMarkResult>* m_pInfraredMarkPool = nullptr;
};

/** Creates the detect factory; true when *ppFactory holds it with one reference. */
bool QsCreateDetectFactory(IQsDetectFactory** ppFactory);
