// Peaks and valleys along the profile of one laser line.
#pragma once

#include "core/QsInternal.h"

#include "QsDxSDK.h"
#include "detect/QsDetectResult.h"

/** GetType of a peak/valley result. */
constexpr int QS_RESULT_LASER_PEAK_VALLEY = 3;

class IQsDetectLaserPeakValleyResult : public IQsDetectResult
{
public:
    /** The peak points (nCount of them), owned by the result. */
    virtual SQsDx3DPosition* Get3DPeakResult(int& nCount) = 0;
    virtual SQsDx3DPosition* Get3DValleyResult(int& nCount) = 0;
    /** The peaks' and valleys' pixel pairs where the result holds them, else 0 and null. */
    virtual SQsDx2DPosition* Get2DPeakResult(int& nCount) = 0;
    virtual SQsDx2DPosition* Get2DValleyResult(int& nCount) = 0;
};
