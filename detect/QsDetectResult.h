// The result every detection tool delivers.
#pragma once

#include "core/QsObjectModel.h"
#include "detect/QsPoolElement.h"

#include <cstdint>

/**
 * Result type values of IQsDetectResult::GetType (the result-type table,
 * QsGetResultTypeInfo). 3 is the laser peak/valley analysis
 * (QS_RESULT_LASER_PEAK_VALLEY).
 */
enum EQsDetectResultType
{
    QS_RESULT_LASER_LINE = 0,
    QS_RESULT_LASER_OBJECT = 2,
    QS_RESULT_LINE = 4,
    QS_RESULT_RECT = 5,
    QS_RESULT_TRIANGLE = 6,
    QS_RESULT_WORKPIECE_SLOT = 7,
    QS_RESULT_COW_NIPPLE = 8,
    QS_RESULT_RED_DATES = 9,
    QS_RESULT_ASPARAGUS = 10,
    QS_RESULT_3D_OBJECT = 11,
    QS_RESULT_CIRCLE = 12,
    QS_RESULT_COLOR_MARK = 13,
    QS_RESULT_GRAIN = 14,
    QS_RESULT_AGGREGATE = 16,
    QS_RESULT_REBAR = 17,
    QS_RESULT_INFRARED_MARK = 18,
    QS_RESULT_INFRARED_MARK_EX = 19,
    QS_RESULT_DIV_REBAR = 23,
};

/**
 * A result is a pool element: a pooled result goes back to its pool when its
 * last outside holder releases it; one made without a pool is deleted.
 */
class IQsDetectResult : public IQsPoolElement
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
