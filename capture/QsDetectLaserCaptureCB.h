// The laser-line detector's capture callback.
#pragma once

#include "core/QsInternal.h"

#include "capture/QsToolCaptureCB.h"

class CQsTessilDetectLaser;

/**
 * Holds the detector without a reference (the detector owns it). A capture
 * object may keep it a little longer than the detector lives (a stop that
 * failed), so the detector detaches it when it goes: later frames are
 * dropped. Only results reach the detector.
 */
class CQsDetectLaserCaptureCB : public CQsToolCaptureCB<CQsTessilDetectLaser>
{
public:
    using CQsToolCaptureCB<CQsTessilDetectLaser>::CQsToolCaptureCB;
};
