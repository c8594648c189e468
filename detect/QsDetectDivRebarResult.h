// Result of the divided-rebar tool: a block of laser lines.
// Minimal: what the result sink reads, until the tool is built.
#pragma once

#include "detect/QsDetectResult.h"

#include "QsDxSDK.h"

class IQsDetectDivRebarResult : public IQsDetectResult
{
public:
    /** The lines (owned by the result) and their number. */
    virtual SQsLaserLineData* QueryLaserLine(unsigned int& nCount) = 0;
};
