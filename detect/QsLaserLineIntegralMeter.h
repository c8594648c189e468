// The laser-line integral meter: the volume of material that passes under a
// laser line, profile by profile, above an empty-belt base.
#pragma once

#include "core/QsInternal.h"

#include <atomic>
#include <cstdint>
#include <vector>

#include "QsDxSDK.h"

/**
 * Implements the public IQsLaserLineIntegralMeter (its own reference count,
 * slots as the public header gives them). No locks: one caller thread at a
 * time. The scratch buffer of the profile copy is kept between profiles.
 */
class CQsLaserLineIntegralMeter : public IQsLaserLineIntegralMeter
{
public:
    /** One (Y, Z) pair of a profile copy. */
    struct SQsYZ
    {
        double y;
        double z;
    };

    CQsLaserLineIntegralMeter() = default;

    unsigned int AddRef() override { return m_nRefCount.fetch_add(1, std::memory_order_relaxed); }
    unsigned int Release() override;
    void SettingBasicHeight(double h) override { m_dBaseHeight = h; }
    void SettingRangeY(double ymin, double ymax) override
    {
        m_dYMin = ymin;
        m_dYMax = ymax;
    }
    void SettingBasicLine(SQsDx3DPosition* points, int count) override;
    void ResetStreamVolume(double volume) override;
    double UpdateLineData(SQsDx3DPosition* points, int count, double step) override;

    double GetStreamVolume() const { return m_dStreamVolume; }
    double GetBaseArea() const { return m_dBaseArea; }
    double GetNoiseThreshold() const { return m_dNoiseThreshold; }

    /** Buffers of one profile's copy, kept between profiles. */
    struct SQsScratch
    {
        std::vector<SQsYZ> vecPairs;
        std::vector<SQsYZ> vecSorted;
        std::vector<uint32_t> vecBucketStart;
        std::vector<uint32_t> vecBucketFill;
    };

    /**
     * The cross-section of the points over [dYMin, dYMax] (finite points only,
     * ordered by Y then Z). False when no point lies beyond dYMin: the area is
     * not defined then.
     */
    static bool CalculateIntegralArea(const SQsDx3DPosition* pPoints, int nCount, double dYMin, double dYMax,
                                      SQsScratch& scratch, double& dArea);

private:
    ~CQsLaserLineIntegralMeter() override = default;

    std::atomic<unsigned int> m_nRefCount{1};
    double m_dStreamVolume = 0.0;
    double m_dYMin = 0.0;
    double m_dYMax = 0.0;
    double m_dNoiseThreshold = 0.0; ///< 0 until the first reset
    bool m_bHeightMode = true;
    double m_dBaseHeight = 0.0;
    double m_dBaseArea = 0.0;
    std::vector<SQsDx3DPosition> m_vecBaseLine;
    SQsScratch m_scratch;
};

/** A new meter into *ppMeter with one reference; false for a null out pointer or no memory. */
bool QsCreateLaserLineIntegralMeter(IQsLaserLineIntegralMeter** ppMeter);
