// A laser-line result filled point by point from outside (the laser-data
// after-process); its points are final, so its own after-processing does nothing.
#pragma once

#include "core/QsInternal.h"

#include <vector>

#include "capture/QsDetectResultDebug.h"
#include "detect/QsDetectLaserResultBase.h"
#include "link/frame/QsTessilResultBlock.h"

/** Made with new, not pooled: the last Release deletes it. */
class CQsDetectLaserProcResult : public CQsDetectLaserResultBase, public IQsDetectResultDebug
{
public:
    CQsDetectLaserProcResult() = default;

    /**
     * Reserves room for nCount points, stores the frame data and replaces both
     * surfaces (one reference each; either may be null). The points already
     * pushed stay.
     */
    void BeginPushData(int nCount, uint64_t nTimeStamp, uint64_t nFrameIndex, double dOffsetA, double dOffsetB,
                       IQsSurface* pSurface1, IQsSurface* pSurface2);
    void PushData(const SQsDx3DPosition& point3D, const SQsDx2DPosition& point2D);
    void EndPushData() {}

    void ClearResource() override;
    int GetType() override { return 0; }
    /** Both surfaces with a reference each (the one set, when only one is); true only when both are set. */
    bool GetSurface(IQsSurface** ppSurface1, IQsSurface** ppSurface2) override;
    int64_t GetTimeStamp() override { return static_cast<int64_t>(m_nTimeStamp); }
    int64_t GetFrameIndex() override { return static_cast<int64_t>(m_nFrameIndex); }
    int ProcessResult(const SQsLaserResultAfterProcParam& param) override
    {
        (void)param;
        return 0;
    }
    /** The SQsDx3DPosition array whatever type is asked; null without points. */
    void* Get3DResult(EQsResultDataType eType, int& nCount) override;
    /** The SQsDx2DPosition array whatever type is asked. */
    void* Get2DResult(EQsResultDataType eType, int& nCount) override;
    void GetOffsetValue(double& dOffsetA, double& dOffsetB) override;

    void SetTimeStamp(unsigned int nTimeStamp) { m_nTimeStamp = nTimeStamp; }
    void SetEndOnceScan(unsigned char byEnd) { (void)byEnd; }
    void GetVolume(SQsCoalBlockData* pVolume, float* pExtra)
    {
        (void)pVolume;
        (void)pExtra;
    }

private:
    ~CQsDetectLaserProcResult() override;

    std::vector<SQsDx3DPosition> m_vec3D;
    std::vector<SQsDx2DPosition> m_vec2D;
    double m_dOffsetA = 0.0;
    double m_dOffsetB = 0.0;
    IQsSurface* m_pSurface1 = nullptr;
    IQsSurface* m_pSurface2 = nullptr;
    uint64_t m_nTimeStamp = 0;
    uint64_t m_nFrameIndex = 0;
};
