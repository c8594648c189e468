// The software laser-scan data source over a laser sensor.
#pragma once

#include "core/QsInternal.h"

#include "capture/QsLaserScanAlgo.h"
#include "capture/QsSoftwareLaserScanDataSource.h"

class IQsEyeAlgoFactory;

/**
 * Single shots: the device's single-shot block through the algorithm.
 * Automatic runs: the device streams with picture transfer on and without a
 * data callback, and each GetDetectResult pulls at most one block. The
 * source keeps no run flag of its own; it asks the device.
 */
class CQsEyeSwScanLaserDataSource : public IQsSoftwareLaserScanDataSource
{
public:
    static bool CreateInstance(IQsEyeAlgoFactory* pFactory, IQsSurfacePool* pPool, IQsDevice* pDevice,
                               IQsDataSource** ppSource);

    int QuerySurface(IQsSurfaceCollection** ppOut, IQsEvent* pWait) override;
    int QueryDetectData(unsigned int nDetectType, IQsDetectResult** ppOut, IQsEvent* pWait) override;
    int BeginCapture() override { return -80000; }
    int GetCaptureSurface(IQsSurfaceCollection** ppOut, IQsEvent* pWait) override
    {
        (void)ppOut;
        (void)pWait;
        return -80000;
    }
    int EndCapture() override { return -80000; }
    int BeginDetect(unsigned int nDetectType) override;
    int GetDetectResult(IQsDetectResult** ppOut, IQsEvent* pWait) override;
    int EndDetect() override;
    int SetLaserThres(unsigned int nThreshold) override
    {
        (void)nThreshold;
        return -80000;
    }
    int GetLaserThres() override { return -80000; }
    int GetResolution(SQsVideoResolution& res) override
    {
        (void)res;
        return -80000;
    }
    bool IsAutoDetecting() override { return false; }
    int GetRefrenceLine(SQsReferenceLaserLine& line) override
    {
        (void)line;
        return -80000;
    }
    int SetLaserStandard(int nValue, const std::list<SQsDxROIRect>& lstLeft,
                         const std::list<SQsDxROIRect>& lstRight) override
    {
        (void)nValue;
        (void)lstLeft;
        (void)lstRight;
        return -80000;
    }
    int ClearLaserStandard() override { return -80000; }
    bool IsMasterDev(IQsDevice* pDevice) override
    {
        (void)pDevice;
        return false;
    }

    int SetDetectROI(const SQsDxROIRect& first, const SQsDxROIRect& second) override;
    int SetDetectThres(int nFirst, int nSecond) override;
    int SetLaserThres(int nThreshold) override;
    int SetPointInterval(int nInterval) override;

    CQsLaserScanAlgo* GetAlgo() const { return m_pAlgo; }

private:
    CQsEyeSwScanLaserDataSource() = default;
    ~CQsEyeSwScanLaserDataSource() override;
    bool _Init(IQsEyeAlgoFactory* pFactory, IQsSurfacePool* pPool, IQsDevice* pDevice);
    /** The device as a laser sensor, or null for other device types. */
    IQsTessilDevice* _LaserDevice() const;

    CQsLaserScanAlgo* m_pAlgo = nullptr;
    IQsDevice* m_pIDevice = nullptr;
    unsigned char m_bOldTransPic = 0;
};

/** The software laser-scan source of a laser sensor; true when *ppSource holds it with one reference. */
bool QsCreateSoftwareLaserDataSource(IQsEyeAlgoFactory* pFactory, IQsSurfacePool* pPool, IQsDevice* pDevice,
                                     IQsDataSource** ppSource);
