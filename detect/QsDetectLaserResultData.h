// The pooled laser-line result of a binocular device: the device's raw
// result buffer, turned into points, pixel pairs and the two camera images
// only when a caller asks.
#pragma once

#include "core/QsInternal.h"

#include <vector>

#include "detect/QsDetectLaserResultBase.h"
#include "detect/QsBivaneResultDataMemBlock.h"
#include "detect/QsDetectLaserResult.h"
#include "detect/QsLaserBufferReader.h"
#include "link/frame/QsTessilResultBlock.h"

/**
 * The buffer is read by the bounded laser-buffer reader (an optional head,
 * a count K, K records of 32 bytes, a left and a right image). A parse runs
 * when points or images are asked for and the data type or the
 * after-processing parameters changed since the last one. Data type 0 hands
 * out SQsDx3DPosition / SQsDx2DPosition records, data type 1 SQsDx3DPointF /
 * SQsDx2DLRPoint; other types give no points. One caller at a time.
 */
class CQsDetectLaserResult : public CQsDetectLaserResultBase
{
public:
    CQsDetectLaserResult();

    /**
     * Keeps the buffer and the surface pool with a reference each (dropping
     * the earlier ones) and copies the ROIs, the 16 matrix doubles (zeros for
     * null), the stamps and the disparity offset; 0. Nothing is parsed yet.
     */
    int SetResultData(IQsBivaneResultDataMemBlock* pBlock, IQsSurfacePool* pPool, const SQsDxROIRect& left,
                      const SQsDxROIRect& right, const double* pMatrix, unsigned long long nTimeStamp,
                      unsigned long long nFrameIndex, int nDisparityOffset);

    // IQsDetectResult
    int GetType() override { return 0; }
    /** Parses as data type 0, then both images with a reference each; true when there is a left image. */
    bool GetSurface(IQsSurface** ppLeft, IQsSurface** ppRight) override;
    int64_t GetTimeStamp() override { return static_cast<int64_t>(m_source.nTimeStamp); }
    int64_t GetFrameIndex() override { return static_cast<int64_t>(m_source.nFrameIndex); }
    /** Writes "Laser". */
    void GetDesc(char* pszDesc) override;
    /** Empties the lists (their storage stays), drops the images, the buffer and the pool, zeroes the rest. */
    void ClearResource() override;

    // IQsDetectLaserResult
    /** Stores param when it differs from the stored one (the next request parses again); 0. */
    int ProcessResult(const SQsLaserResultAfterProcParam& param) override;
    /** The points of eType (0 or 1; nCount 0 and null for another type or a buffer that does not parse). */
    void* Get3DResult(EQsResultDataType eType, int& nCount) override;
    void* Get2DResult(EQsResultDataType eType, int& nCount) override;
    void GetOffsetValue(double& dOffset, double& dStep) override;

    void ValidResult(bool bValid) { (void)bValid; }
    bool IsValidResult() { return true; }
    int GetDValue(unsigned int& nValue)
    {
        (void)nValue;
        return -1;
    }
    unsigned int GetFrameIdx() { return 0xFFFFFFFFu; }
    void GetVolume(SQsCoalBlockData* pVolume, float* pExtra)
    {
        (void)pVolume;
        (void)pExtra;
    }

    /**
     * Status of the last parse: 0; -1 a data type other than 0 and 1; -59998
     * no buffer or 3 bytes or fewer; -79982 the points do not fit with
     * after-processing on; -59997 they do not fit without it.
     */
    int GetParseStatus() const { return m_nParseStatus; }

protected:
    ~CQsDetectLaserResult() override;

private:
    int _Parse(int nType);
    /** Reference-line calibration, a range filter or the Y mirror is set. */
    bool _AfterProcActive() const;

    std::vector<SQsDx3DPosition> m_vec3D;
    std::vector<SQsDx2DPosition> m_vec2D;
    std::vector<SQsDx3DPointF> m_vec3DF;
    std::vector<SQsDx2DLRPoint> m_vec2DF;
    int m_nKept = 0;
    int m_nLastType = -1;
    bool m_bDirty = true;
    int m_nParseStatus = 0;
    bool m_bImagesDecoded = false; ///< the images of the current buffer were looked at
    IQsSurface* m_pLeft = nullptr;
    IQsSurface* m_pRight = nullptr;
    SQsLaserBufferSource m_source;
    SQsLaserResultAfterProcParam m_param;
};
