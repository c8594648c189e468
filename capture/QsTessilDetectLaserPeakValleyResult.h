// The peak/valley result of the laser detectors, made from a laser-line result.
#pragma once

#include "core/QsInternal.h"

#include <vector>

#include "capture/QsDetectLaserPeakValleyResult.h"
#include "detect/QsDetectLaserResult.h"
#include "detect/QsDetectResultBase.h"

class CQsTessilDetectLaserPeakValleyResult : public CQsDetectResultBase<IQsDetectLaserPeakValleyResult>
{
public:
    /** False for a null out; otherwise true with the result searched from pResult (which may be null). */
    static bool CreateInstance(IQsDetectLaserResult* pResult, double dMinSlotDeep,
                               IQsDetectLaserPeakValleyResult** ppOut);

    /** A null result changes nothing; otherwise replaces both lists. */
    void SetDetectLaserResult(IQsDetectLaserResult* pResult, double dMinSlotDeep);
    void ClearResource();

    int GetType() override { return QS_RESULT_LASER_PEAK_VALLEY; }
    bool GetSurface(IQsSurface** ppLeft, IQsSurface** ppRight) override;
    int64_t GetTimeStamp() override;
    int64_t GetFrameIndex() override { return 0; }

    SQsDx3DPosition* Get3DPeakResult(int& nCount) override;
    SQsDx3DPosition* Get3DValleyResult(int& nCount) override;
    SQsDx2DPosition* Get2DPeakResult(int& nCount) override
    {
        nCount = 0;
        return nullptr;
    }
    SQsDx2DPosition* Get2DValleyResult(int& nCount) override
    {
        nCount = 0;
        return nullptr;
    }

    void SetTimeStamp(unsigned int nTime) { (void)nTime; }
    void ValidResult(bool bValid) { m_bValid = bValid; }
    bool IsValidResult() const { return m_bValid; }

private:
    CQsTessilDetectLaserPeakValleyResult() = default;
    ~CQsTessilDetectLaserPeakValleyResult() override;

    IQsDetectLaserResult* m_pLaserResult = nullptr;
    std::vector<SQsDx3DPosition> m_vecPeak;
    std::vector<SQsDx3DPosition> m_vecValley;
    bool m_bValid = false;
};
