// Result of the circle tool (result type 12): circle objects in space and
// the same objects in the two images.
#pragma once

#include "detect/QsDetectResult.h"

#include "QsDxSDK.h"

class IQsDetectCircleResult : public IQsDetectResult
{
public:
    /** The number of circle objects. */
    virtual int GetCircleResultCnt() = 0;
    /** The circles in space and in the images (owned by the result); both write the same count. */
    virtual SQsDx3DCircleObjectResult* GetCircle3DResult(int& nCount) = 0;
    virtual SQsDx2DCircleObjectResult* GetCircle2DResult(int& nCount) = 0;
};
