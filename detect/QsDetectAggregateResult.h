// Result of the aggregate tool: one laser line.
// Minimal: what the result sink reads, until the tool is built.
#pragma once

#include "detect/QsDetectResult.h"

#include "QsDxSDK.h"

class IQsDetectAggregateResult : public IQsDetectResult
{
public:
    virtual EQsAggerateLaserStatus GetStatus() = 0;
    /** The line's points (owned by the result) and their number. */
    virtual SQsDx3DPosition* GetLaser3DResult(int& nCount) = 0;
};
