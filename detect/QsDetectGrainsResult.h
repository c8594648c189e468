// Result of the grain tool: one laser line with its grains.
// Minimal: what the result sink reads, until the tool is built.
#pragma once

#include "detect/QsDetectResult.h"

#include "QsDxSDK.h"

class IQsDetectGrainsResult : public IQsDetectResult
{
public:
    virtual EQsGrainLaserStatus GetStatus() = 0;
    /** Each returns an array owned by the result and writes its element count. */
    virtual SQsLaserGrainsData* GetGrainsResult(int& nCount) = 0;
    virtual SQsDx3DPosition* GetLaser3DResult(int& nCount) = 0;
    virtual SQsDx3DPosition* GetProcess3DResult(int& nCount) = 0;
};
