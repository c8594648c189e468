// Result of the infrared (circle) mark tool.
// Minimal: what the result sink reads, until the tool is built.
#pragma once

#include "detect/QsDetectResult.h"

#include "QsDxSDK.h"

class IQsDetectInfraredMarkResult : public IQsDetectResult
{
public:
    /** The marks found (owned by the result) and their number. */
    virtual SQsCircleMarkPosInfo* GetMarkPos(int& nCount) = 0;
};
