// Producers of images and laser-line results that are not devices.
#pragma once

#include "core/QsDeviceInterface.h"
#include "core/QsInternal.h"

#include <list>

#include "link/frame/QsLaserResultAfterProcParam.h"

class IQsDetectResult;
struct SQsDxROIRect;

/**
 * Every operation returns 0 or a negative code unless stated. A wait event,
 * once set, asks a waiting operation to return at once; null means that only
 * the data ends a wait.
 */
class IQsDataSource : public IQsUnknown
{
public:
    /** One image pair now; on 0 *ppOut is a new collection {left, right}. */
    virtual int QuerySurface(IQsSurfaceCollection** ppOut, IQsEvent* pWait) = 0;
    /** One result now; only detect type 0 is served (-80000 otherwise). */
    virtual int QueryDetectData(unsigned int nDetectType, IQsDetectResult** ppOut, IQsEvent* pWait) = 0;
    virtual int BeginCapture() = 0;
    virtual int GetCaptureSurface(IQsSurfaceCollection** ppOut, IQsEvent* pWait) = 0;
    virtual int EndCapture() = 0;
    virtual int BeginDetect(unsigned int nDetectType) = 0;
    /** Next result of the running detection: 0 only with a result; returns promptly once pWait is set. */
    virtual int GetDetectResult(IQsDetectResult** ppOut, IQsEvent* pWait) = 0;
    virtual int EndDetect() = 0;
    virtual int SetLaserThres(unsigned int nThreshold) = 0;
    virtual int GetLaserThres() = 0;
    virtual int GetResolution(SQsVideoResolution& res) = 0;
    virtual bool IsAutoDetecting() = 0;
    virtual int GetRefrenceLine(SQsReferenceLaserLine& line) = 0;
    virtual int SetLaserStandard(int nValue, const std::list<SQsDxROIRect>& lstLeft,
                                 const std::list<SQsDxROIRect>& lstRight) = 0;
    virtual int ClearLaserStandard() = 0;
    virtual bool IsMasterDev(IQsDevice* pDevice) = 0;
};
