// The software laser-scan algorithm over the plug-in of algorithm slot 7.
#pragma once

#include "core/QsInternal.h"
#include "core/QsObjectModel.h"

#include <mutex>

#include "QsDxSDK.h"
#include "QsLaserScanPluginAPI.h"
#include "detect/QsDetectLaserResult.h"
#include "detect/QsEyeAlgo.h"
#include "link/frame/QsTessilResultBlock.h"

class IQsLaserScanAlgo : public IQsEyeAlgo
{
public:
    virtual int SetDetectROI(const SQsDxROIRect& left, const SQsDxROIRect& right) = 0;
    virtual int SetDetectThres(int nFirst, int nSecond) = 0;
    virtual int SetLaserThres(int nThreshold) = 0;
    virtual int SetPointInterval(int nInterval) = 0;
    virtual int DetectLaser(IQsTessilResultBlock* pBlock, const SQsLaserResultAfterProcParam* pParam,
                            IQsDetectLaserResult** ppResult) = 0;
};

/**
 * Runs the plug-in on the left and right image of a result block and makes a
 * software laser-scan result of what it finds. The slot must be loaded
 * (IQsEyeAlgoFactory::LoadAlgoLibrary, kind 7) before it is created. Serves
 * the single-shot path and the capture worker alike, so its settings are
 * guarded.
 */
class CQsLaserScanAlgo : public IQsLaserScanAlgo
{
public:
    /**
     * Copies the 16 doubles of pMatrix (the reprojection matrix), keeps the
     * pool with a reference and makes the plug-in's system resource. False
     * (and *ppAlgo null) when one of the four required entry points is
     * missing ("Create LaserScan Function Failed"), the resource cannot be
     * made ("Create LaserScan Sys Resource Failed") or an argument is null.
     */
    static bool CreateInstance(IQsSurfacePool* pPool, const double* pMatrix, CQsLaserScanAlgo** ppAlgo);

    /** Both rectangles into the parameter block; 0. */
    int SetDetectROI(const SQsDxROIRect& left, const SQsDxROIRect& right) override;
    int SetDetectThres(int nFirst, int nSecond) override;
    /** Keeps the low byte of nThreshold; 0. */
    int SetLaserThres(int nThreshold) override;
    /** -1 for 0 or less (nothing stored). */
    int SetPointInterval(int nInterval) override;
    /**
     * Runs the plug-in on the block's images; *ppResult always gets a result
     * with one reference (empty when the images are missing, of a format the
     * plug-in cannot read, or nothing was found). 0, or -79993 for a null
     * block or out pointer.
     */
    int DetectLaser(IQsTessilResultBlock* pBlock, const SQsLaserResultAfterProcParam* pParam,
                    IQsDetectLaserResult** ppResult) override;
    /** "major.minor.patch.build" of the plug-in (64 bytes), or pszText untouched without "qsGetSdkVer". */
    void GetAlgoVersion(char* pszText) override;
    void* QueryCoreAPI() override { return nullptr; }

    /** Copies the 112-byte parameter block as the plug-in gets it. */
    void GetParamBlock(unsigned char (&arrBlock)[QS_LASERSCAN_PARAM_SIZE]);
    int GetPointInterval();

private:
    CQsLaserScanAlgo();
    ~CQsLaserScanAlgo() override;
    bool _Init(IQsSurfacePool* pPool, const double* pMatrix);

    IQsSurfacePool* m_pPool = nullptr;
    void* m_pResource = nullptr;
    std::mutex m_mutex;
    unsigned char m_arrParam[QS_LASERSCAN_PARAM_SIZE];
    double m_arrMatrix[16] = {};
    int m_nPointInterval = 1;
    int m_nThresA = 20;
    int m_nThresB = 20;
};
