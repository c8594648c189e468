// Volume data of a laser result (sensor application-algorithm mode).
#pragma once

#include "core/QsInternal.h"

#include <cstdint>

#include "link/frame/QsTessilResultBlock.h"

/** Not reference-counted; reached by run-time cast from a result. */
class IQsCoalResultData
{
public:
    virtual ~IQsCoalResultData() = default;
    virtual void GetVolume(SQsCoalBlockData* pVolume, float* pExtra) = 0;
    virtual uint16_t GetBlockID() = 0;
};
