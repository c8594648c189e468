// Result of the circle tool.
// Minimal: what the result sink reads, until the tool is built.
#pragma once

#include "detect/QsDetectResult.h"

#include "QsDxSDK.h"

class IQsDetectCircleResult : public IQsDetectResult
{
public:
    /** The circles in space and in the images (owned by the result); both write the same count. */
    virtual SQsDx3DCircleObjectResult* GetCircle3DResult(int& nCount) = 0;
    virtual SQsDx2DCircleObjectResult* GetCircle2DResult(int& nCount) = 0;
};
