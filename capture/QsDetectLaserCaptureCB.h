// The laser-line detector's capture callback.
#pragma once

#include "core/QsInternal.h"
#include "core/QsObjectModel.h"

#include <mutex>

class CQsTessilDetectLaser;

/**
 * Holds the detector without a reference (the detector owns it). A capture
 * object may keep it a little longer than the detector lives (a stop that
 * failed), so the detector detaches it when it goes: later frames are dropped.
 */
class CQsDetectLaserCaptureCB : public IQsDataCaptureCallBack
{
public:
    explicit CQsDetectLaserCaptureCB(CQsTessilDetectLaser* pDetector) : m_pDetector(pDetector) {}

    void OnCaptureSurface(IQsUnknown* pSource, IQsSurfaceCollection* pSurfaces,
                          const SQsOutputFrameProps& props) override
    {
        (void)pSource;
        (void)pSurfaces;
        (void)props;
    }
    void OnCaptureResultData(IQsUnknown* pSource, IQsDetectResult* pResult) override;
    void OnOutputUnknownData(IQsUnknown* pSource, IQsDataBlock* pBlock) override
    {
        (void)pSource;
        (void)pBlock;
    }

    /** Called by the detector when it is destroyed. */
    void Detach();

private:
    std::mutex m_mutex;
    CQsTessilDetectLaser* m_pDetector;
};
