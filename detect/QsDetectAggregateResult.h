// Result of the aggregate tool: one laser line of an object, made with new
// (no pool serves it) and deleted with its last reference.
#pragma once

#include "detect/QsDetectResult.h"
#include "detect/QsDetectResultBase.h"

#include <cstdint>
#include <vector>

#include "QsDxSDK.h"

class IQsDetectAggregateResult : public IQsDetectResult
{
public:
    virtual EQsAggerateLaserStatus GetStatus() = 0;
    /** The line's points (owned by the result) and their number. */
    virtual SQsDx3DPosition* GetLaser3DResult(int& nCount) = 0;
    /** The line's pixels (owned by the result) and their number; none for the tool's lines. */
    virtual SQsDx2DPosition* Get2DResult(int& nCount) { nCount = 0; return nullptr; }
    /** dOffset: accumulated scan offset of the line; dStep: the step added for it. */
    virtual void GetOffsetValue(double& dOffset, double& dStep) { dOffset = dStep = 0.0; }
};

class CQsDetectAggregateResult : public CQsDetectResultBase<IQsDetectAggregateResult>
{
public:
    CQsDetectAggregateResult() = default;

    /** Copies nCount points (and nCount pixels when given); keeps the rest. */
    void SetResult(const SQsDx3DPosition* pPoints, const SQsDx2DPosition* pPixels, int nCount, uint64_t nTimeStamp,
                   uint64_t nFrameIndex, double dOffset, double dStep);
    void SetBeginStatus(EQsAggerateLaserStatus eStatus) { m_eStatus = eStatus; }
    void SetTimeStamp(unsigned int nTimeStamp) { m_nTimeStamp = nTimeStamp; }
    /** Bytes of points the result holds. */
    size_t GetHeldBytes() const
    {
        return m_vecPoints.size() * sizeof(SQsDx3DPosition) + m_vecPixels.size() * sizeof(SQsDx2DPosition);
    }

    EQsAggerateLaserStatus GetStatus() override { return m_eStatus; }
    SQsDx3DPosition* GetLaser3DResult(int& nCount) override;
    SQsDx2DPosition* Get2DResult(int& nCount) override;
    void GetOffsetValue(double& dOffset, double& dStep) override
    {
        dOffset = m_dOffset;
        dStep = m_dStep;
    }
    int GetType() override { return QS_RESULT_AGGREGATE; }
    int64_t GetTimeStamp() override { return static_cast<int64_t>(m_nTimeStamp); }
    int64_t GetFrameIndex() override { return static_cast<int64_t>(m_nFrameIndex); }
    /** Empties both point lists and zeroes time stamp, frame index and offsets; the status stays. */
    void ClearResource() override;

private:
    std::vector<SQsDx3DPosition> m_vecPoints;
    std::vector<SQsDx2DPosition> m_vecPixels;
    uint64_t m_nTimeStamp = 0;
    uint64_t m_nFrameIndex = 0;
    double m_dOffset = 0.0;
    double m_dStep = 0.0;
    EQsAggerateLaserStatus m_eStatus = QS_AGGREGATE_LASER_NONE;
};
