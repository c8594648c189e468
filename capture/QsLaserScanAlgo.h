// The software laser-scan algorithm over the algorithm plug-in of slot 7.
#pragma once

#include "core/QsInternal.h"
#include "core/QsObjectModel.h"

#include <mutex>

#include "QsDxSDK.h"
#include "capture/QsLaserScanPlugin.h"
#include "detect/QsDetectLaserResult.h"
#include "link/frame/QsTessilResultBlock.h"

/**
 * Runs the plug-in on the left and right image of a result block and makes a
 * software laser-scan result of what it finds. Serves the single-shot path
 * and the capture worker alike, so its settings are guarded.
 */
class CQsLaserScanAlgo : public IQsUnknown
{
public:
    /** Copies the 16 doubles of pQMatrix; false (and null) without the plug-in's entry points or a pool. */
    static bool CreateInstance(IQsSurfacePool* pPool, const double* pQMatrix, CQsLaserScanAlgo** ppAlgo,
                               const SQsLaserScanPluginEntry* pEntry);

    int SetDetectROI(const SQsDxROIRect& first, const SQsDxROIRect& second);
    int SetDetectThres(int nFirst, int nSecond);
    int SetLaserThres(int nThreshold);
    /** -1 for 0 or less (nothing stored). */
    int SetPointInterval(int nInterval);

    /**
     * Runs the plug-in on the block's images; *ppResult always gets a result
     * (empty when the images are missing or nothing was found). 0, or -79993
     * for a null block or out pointer.
     */
    int DetectLaser(IQsTessilResultBlock* pBlock, const SQsLaserResultAfterProcParam* pParam,
                    IQsDetectLaserResult** ppResult);

    SQsLaserScanParam GetParam();

private:
    CQsLaserScanAlgo() = default;
    ~CQsLaserScanAlgo() override;

    IQsSurfacePool* m_pPool = nullptr;
    const SQsLaserScanPluginEntry* m_pEntry = nullptr;
    std::mutex m_mutex;
    SQsLaserScanParam m_param;
};
