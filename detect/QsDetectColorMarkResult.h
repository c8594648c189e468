// Result of the colour-mark tool.
// Minimal: what the result sink reads, until the tool is built.
#pragma once

#include "detect/QsDetectResult.h"

#include "QsDxSDK.h"

class IQsDetectColorMarkResult : public IQsDetectResult
{
public:
    /** The marks found (owned by the result) and their number. */
    virtual SQsDxColorMarkResult* GetResult(int& nCount) = 0;
};
