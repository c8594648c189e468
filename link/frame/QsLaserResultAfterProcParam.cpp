/*
 * Restores the after-processing parameters to their defaults and compares two sets of them. The
 * comparison goes field by field and stops at the first difference, mixing exact tests for
 * switches with tolerant ones for most doubles.
 */
#include "link/frame/QsLaserResultAfterProcParam.h"

#include <cmath>
#include <cstring>

namespace {

constexpr double s_dEpsilon = 1e-8;

// The tolerance is absolute: 5.0 and 5.000000001 count as equal, 5.0 and 5.0000001 do not. A NaN
// on either side gives false.
bool Near(double a, double b)
{
    return std::fabs(a - b) <= s_dEpsilon;
}

} // namespace

void SQsLaserResultAfterProcParam::Reset()
{
    m_bRefLineSwitch = 0;
    std::memset(&m_sRefLine, 0, sizeof(m_sRefLine));
    m_nRangeFlags = 0;
    m_dZRange[0] = m_dZRange[1] = 0.0;
    m_dYRange[0] = m_dYRange[1] = 0.0;
    m_dXOffsetStep = 0.0;
    m_dXOffset = 0.0;
    m_nYMirror = 0;
    m_nPointStep = 1;
    m_bFill = 0;
    m_nWindowStart = 0;
    m_nWindowEnd = 0;
    m_bKeepFront = 1;
}

bool SQsLaserResultAfterProcParam::operator==(const SQsLaserResultAfterProcParam& other) const
{
    if (m_bRefLineSwitch != other.m_bRefLineSwitch) return false;
    // The nine rotation values are compared by their bits, so even 0.0 against -0.0 counts as a
    // difference.
    if (std::memcmp(m_sRefLine.arrValue, other.m_sRefLine.arrValue, 9 * sizeof(double)) != 0) return false;
    for (int i = 9; i < 13; ++i) {
        if (!Near(m_sRefLine.arrValue[i], other.m_sRefLine.arrValue[i])) return false;
    }
    if (m_nRangeFlags != other.m_nRangeFlags) return false;
    // Bounds of a range group that no flag uses do not change a parse. Every
    // group in use is compared: with Y and Z both on, new Z bounds must parse again.
    const struct
    {
        uint32_t nMask;
        const double* pMine;
        const double* pOther;
    } arrGroups[] = {
        {QS_RANGE_Y_KEEP_INSIDE | QS_RANGE_Y_DROP_INSIDE, m_dYRange, other.m_dYRange},
        {QS_RANGE_Z_KEEP_INSIDE | QS_RANGE_Z_DROP_INSIDE, m_dZRange, other.m_dZRange},
        {QS_RANGE_X_KEEP_INSIDE | QS_RANGE_X_DROP_INSIDE, m_dXRange, other.m_dXRange},
    };
    for (const auto& group : arrGroups) {
        // The flags are known to be equal here, so one side's mask serves both: with 0x11 the Y
        // and Z bounds are compared and X is skipped.
        if ((m_nRangeFlags & group.nMask) == 0) continue;
        if (!Near(group.pMine[0], group.pOther[0]) || !Near(group.pMine[1], group.pOther[1])) return false;
    }
    if (!Near(m_dXOffsetStep, other.m_dXOffsetStep) || !Near(m_dXOffset, other.m_dXOffset)) return false;
    return m_nYMirror == other.m_nYMirror && m_nPointStep == other.m_nPointStep && m_bFill == other.m_bFill &&
           m_nWindowStart == other.m_nWindowStart && m_nWindowEnd == other.m_nWindowEnd;
}
