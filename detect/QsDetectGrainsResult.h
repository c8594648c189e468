// Result of the grain tool: one laser line split into all its points and the
// points below the filter height; the line that ends a pass carries the
// grains. Made with new (no pool) and deleted with its last reference.
#pragma once

#include "detect/QsDetectResult.h"
#include "detect/QsDetectResultBase.h"

#include <cstdint>
#include <vector>

#include "QsDxSDK.h"

class IQsDetectLaserResult;

class IQsDetectGrainsResult : public IQsDetectResult
{
public:
    virtual EQsGrainLaserStatus GetStatus() = 0;
    /** Each returns an array owned by the result and writes its element count. */
    virtual SQsLaserGrainsData* GetGrainsResult(int& nCount) = 0;
    virtual SQsDx3DPosition* GetLaser3DResult(int& nCount) = 0;
    virtual SQsDx3DPosition* GetProcess3DResult(int& nCount) = 0;
};

class CQsTessilDetectGrainsResult : public CQsDetectResultBase<IQsDetectGrainsResult>
{
public:
    /**
     * Laser points: every point of the line, its x without the line's scan
     * offset (the offset the after-processing added to x). Processed points:
     * the points whose z is below dHeight as delivered, numbered 0, 1, ...
     * The line can be used when its mean z is below dHeight. 0.
     */
    int SetResultData(IQsDetectLaserResult* pLine, double dHeight);
    bool CanUse() const { return m_bCanUse; }
    void SetBeginStatus(EQsGrainLaserStatus eStatus) { m_eStatus = eStatus; }
    void SetCaliResult(const std::vector<SQsLaserGrainsData>& vecGrains) { m_vecGrains = vecGrains; }
    void SetTimeStamp(unsigned int nTimeStamp) { m_nTimeStamp = nTimeStamp; }
    /**
     * Frees the line's laser points once the receiver had them: a pass keeps
     * only what its count needs (the material points) for its lines.
     */
    void DropLaserPoints()
    {
        m_vecLaser.clear();
        m_vecLaser.shrink_to_fit();
    }

    EQsGrainLaserStatus GetStatus() override { return m_eStatus; }
    SQsLaserGrainsData* GetGrainsResult(int& nCount) override;
    SQsDx3DPosition* GetLaser3DResult(int& nCount) override;
    SQsDx3DPosition* GetProcess3DResult(int& nCount) override;
    int GetType() override { return QS_RESULT_GRAIN; }
    int64_t GetTimeStamp() override { return m_nTimeStamp; }
    int64_t GetFrameIndex() override { return 0; }
    /** Empties the three lists; status 0 and usable. */
    void ClearResource() override;

private:
    std::vector<SQsDx3DPosition> m_vecProcessed;
    std::vector<SQsDx3DPosition> m_vecLaser;
    std::vector<SQsLaserGrainsData> m_vecGrains;
    uint32_t m_nTimeStamp = 0;
    EQsGrainLaserStatus m_eStatus = QS_GRAIN_LASER_NONE;
    bool m_bCanUse = false;
};
