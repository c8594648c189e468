// A data source whose laser lines are computed on the host from a sensor's image pairs.
#pragma once

#include "core/QsInternal.h"

#include "QsDxSDK.h"
#include "capture/QsDataSource.h"

class IQsSoftwareLaserScanDataSource : public IQsDataSource
{
public:
    using IQsDataSource::SetLaserThres;
    /** The two detect ROIs in the order the detector reads them from the device. */
    virtual int SetDetectROI(const SQsDxROIRect& first, const SQsDxROIRect& second) = 0;
    virtual int SetDetectThres(int nFirst, int nSecond) = 0;
    virtual int SetLaserThres(int nThreshold) = 0;
    /** -1 for 0 or less. */
    virtual int SetPointInterval(int nInterval) = 0;
};
