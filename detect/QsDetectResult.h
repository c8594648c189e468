// The result every detection tool delivers.
// Minimal: the operations the SDK core and the result sink use, until the
// detection tools are built.
#pragma once

#include "core/QsObjectModel.h"

#include <cstdint>

/** Result type values of IQsDetectResult::GetType (they equal the tool types). */
enum EQsDetectResultType
{
    QS_RESULT_LASER_LINE = 0,
    QS_RESULT_3D_OBJECT = 11,
    QS_RESULT_CIRCLE = 12,
    QS_RESULT_COLOR_MARK = 13,
    QS_RESULT_GRAIN = 14,
    QS_RESULT_AGGREGATE = 16,
    QS_RESULT_INFRARED_MARK = 18,
    QS_RESULT_INFRARED_MARK_EX = 19,
    QS_RESULT_DIV_REBAR = 23,
};

class IQsDetectResult : public IQsUnknown
{
public:
    virtual int GetType() = 0;
    /** The left and right surfaces, each with a reference (either may stay null). */
    virtual bool GetSurface(IQsSurface** ppLeft, IQsSurface** ppRight) = 0;
    virtual int64_t GetTimeStamp() = 0;
    virtual int64_t GetFrameIndex() = 0;
    virtual void GetDesc(char* pszDesc) = 0;
    virtual bool IsFinish() = 0;
    /** Extra data of the result with a reference, or *ppData left null. */
    virtual bool QueryAdditionData(IQsUnknown** ppData) = 0;
};
