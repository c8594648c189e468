// What a consumer asks of a laser line besides its point format: reference
// line, ranges, offset, mirror, sampling and the row window.
#pragma once

#include "core/QsInternal.h"

#include <cstdint>

/** Reference laser line: rotation R (0..8, row-major), plane offset h0 (9),
 *  reference height (10), scale (11), fake-point limit (12). 104 bytes. */
struct SQsReferenceLaserLine
{
    double arrValue[13];
};
static_assert(sizeof(SQsReferenceLaserLine) == 104, "the detector stores the 104 bytes in the sensor");

/** One Z-compensation row: z in [from, to) gets the offset added. */
struct SQsTessilZCompensateData
{
    float fZFrom;
    float fZTo;
    float fOffset;
};
static_assert(sizeof(SQsTessilZCompensateData) == 12, "Z-compensation row layout");

/** Range flags (QsTessilInnerUtils::IsFilter3DPoint). */
enum EQsLaserRangeFlag : uint32_t
{
    QS_RANGE_Y_KEEP_INSIDE = 0x1, ///< keep only low < y < high
    QS_RANGE_Y_DROP_INSIDE = 0x2, ///< drop low <= y <= high (wins over 0x1)
    QS_RANGE_Z_KEEP_INSIDE = 0x10,
    QS_RANGE_Z_DROP_INSIDE = 0x20,
    QS_RANGE_X_KEEP_INSIDE = 0x100,
    QS_RANGE_X_DROP_INSIDE = 0x200,
};

/**
 * After-processing parameters of a laser result. Equality decides whether a
 * result block parses its points again, so it ignores what no parse reads
 * (the keep-front switch; bounds of range groups that no flag uses).
 */
class SQsLaserResultAfterProcParam
{
public:
    SQsLaserResultAfterProcParam()
    {
        m_dXRange[0] = 0.0;
        m_dXRange[1] = 0.0;
        Reset();
    }

    virtual bool operator==(const SQsLaserResultAfterProcParam& other) const;
    bool operator!=(const SQsLaserResultAfterProcParam& other) const { return !(*this == other); }

    /** Back to the defaults; the X range is left as it is. */
    void Reset();

    uint8_t m_bRefLineSwitch; ///< reference-line transform and fake-point test
    SQsReferenceLaserLine m_sRefLine;
    uint32_t m_nRangeFlags; ///< EQsLaserRangeFlag bits
    double m_dZRange[2];    ///< low, high
    double m_dYRange[2];
    double m_dXRange[2];
    double m_dXOffsetStep; ///< carried for GetXOffset, not applied
    double m_dXOffset;     ///< added to every x
    uint32_t m_nYMirror;   ///< 1: y = -y
    uint32_t m_nPointStep; ///< keep every n-th record (16 bits used; 0 counts as 1)
    uint8_t m_bFill;       ///< one output slot per left-image row of the window
    int32_t m_nWindowStart;
    int32_t m_nWindowEnd; ///< row after the last
    uint8_t m_bKeepFront; ///< two points on one row: not 0 keeps the smaller z
};
