// The laser-line result of the software laser-scan algorithm.
#pragma once

#include "core/QsInternal.h"

#include <vector>

#include "capture/QsDetectResultDebug.h"
#include "QsLaserScanPluginAPI.h"
#include "detect/QsDetectLaserResultBase.h"

/**
 * Holds the points in the 3D-position format, already after-processed with
 * the detector's parameters when it was filled, with the two images and the
 * frame's time stamp. Not pooled: the last Release deletes it.
 */
class CQsTessilDetectLaserAlgoResult : public CQsDetectLaserResultBase, public IQsDetectResultDebug
{
public:
    CQsTessilDetectLaserAlgoResult() = default;

    /** Fills the result from the plug-in's chain (copied; no pointer into it is kept); 0. */
    int SetResultData(const qs3D_Object* pChain, IQsSurface* pLeft, IQsSurface* pRight, unsigned long long nTimeStamp,
                      const SQsLaserResultAfterProcParam* pParam);
    void ClearResource();

    int GetType() override { return 0; }
    bool GetSurface(IQsSurface** ppLeft, IQsSurface** ppRight) override;
    int64_t GetTimeStamp() override { return static_cast<int64_t>(m_nTimeStamp); }
    int64_t GetFrameIndex() override { return 0; }

    int ProcessResult(const SQsLaserResultAfterProcParam& param) override
    {
        (void)param;
        return 0;
    }
    void* Get3DResult(EQsResultDataType eType, int& nCount) override;
    void* Get2DResult(EQsResultDataType eType, int& nCount) override;
    void GetOffsetValue(double& dOffset, double& dStep) override;
    float GetSwingAngle(bool& bValid) override;

    bool IsValidResult() const { return true; }
    uint64_t GetFrameIdx() const { return m_nFrameIndex; }
    int GetDValue() const { return m_nDValue; }

private:
    ~CQsTessilDetectLaserAlgoResult() override;

    std::vector<SQsDx2DPosition> m_vec2D;
    std::vector<SQsDx3DPosition> m_vec3D;
    int m_nPointCount = 0;
    uint64_t m_nTimeStamp = 0;
    uint64_t m_nFrameIndex = 0;
    IQsSurface* m_pLeft = nullptr;
    IQsSurface* m_pRight = nullptr;
    double m_dOffset = 0.0;
    double m_dOffsetStep = 0.0;
    int m_nDValue = 0;
};
