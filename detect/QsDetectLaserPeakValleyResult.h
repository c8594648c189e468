// The pooled peak/valley result of a laser line, filled from a peak/valley
// buffer of the device.
#pragma once

#include "core/QsInternal.h"

#include <vector>

#include "detect/QsDetectResultBase.h"
#include "capture/QsDetectLaserPeakValleyResult.h"

class CQsDetectLaserPeakValleyResult : public CQsDetectResultBase<IQsDetectLaserPeakValleyResult>
{
public:
    // IQsDetectResult
    int GetType() override { return QS_RESULT_LASER_PEAK_VALLEY; }
    /** The stored surface as the left image with a reference (the right one is not touched); whether there was one. */
    bool GetSurface(IQsSurface** ppLeft, IQsSurface** ppRight) override;
    int64_t GetTimeStamp() override { return m_nTimeStamp; }
    int64_t GetFrameIndex() override { return 0; }
    /** Writes "Laser". */
    void GetDesc(char* pszDesc) override;
    /** Empties the four lists (their storage stays); the surface and the time stamp stay. */
    void ClearResource() override;

    // IQsDetectLaserPeakValleyResult: each list's first record (null when empty) and its size.
    SQsDx3DPosition* Get3DPeakResult(int& nCount) override { return Out(m_vec3DPeaks, nCount); }
    SQsDx3DPosition* Get3DValleyResult(int& nCount) override { return Out(m_vec3DValleys, nCount); }
    SQsDx2DPosition* Get2DPeakResult(int& nCount) override { return Out(m_vec2DPeaks, nCount); }
    SQsDx2DPosition* Get2DValleyResult(int& nCount) override { return Out(m_vec2DValleys, nCount); }

    /** Keeps pSurface with a reference (dropping the earlier one). */
    void SetSurface(IQsSurface* pSurface);
    void SetTimeStamp(unsigned int nTimeStamp) { m_nTimeStamp = nTimeStamp; }
    void ValidResult(bool bValid) { m_bValid = bValid; }
    bool IsValidResult() { return m_bValid; }

    /**
     * Fills the lists from a peak/valley buffer; each record's pixels are
     * truncated toward zero. 0; -59998 for a null buffer or a length of 0
     * (nothing changes); -59997 when a count or its records reach past
     * nLength (the lists are left empty).
     */
    int SetResultData(const unsigned char* pBuffer, unsigned int nLength);

protected:
    ~CQsDetectLaserPeakValleyResult() override;

private:
    template <class T> static T* Out(std::vector<T>& vec, int& nCount)
    {
        nCount = static_cast<int>(vec.size());
        return vec.empty() ? nullptr : vec.data();
    }

    std::vector<SQsDx3DPosition> m_vec3DPeaks;
    std::vector<SQsDx3DPosition> m_vec3DValleys;
    std::vector<SQsDx2DPosition> m_vec2DPeaks;
    std::vector<SQsDx2DPosition> m_vec2DValleys;
    IQsSurface* m_pSurface = nullptr;
    unsigned int m_nTimeStamp = 0;
    bool m_bValid = true;
};
