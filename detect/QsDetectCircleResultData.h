// The pooled circle result, filled from the binocular device's result buffer
// with the stereo pair's projection.
#pragma once

#include "core/QsInternal.h"

#include <vector>

#include "detect/QsDetectCircleResult.h"
#include "detect/QsDetectResultBase.h"

/**
 * Device result buffer (host byte order): an optional header (when the top
 * byte of the first word is not 0: 4 bytes, or 12 when its low 24 bits are
 * 0), the circle section, then a left and a right image, each a uint32
 * length and that many bytes of compressed image (read when more than 4
 * bytes are left). Circle section: an int32 object count; per object its
 * type, two ROIs and an int32 circle count; per circle a float value, three
 * points (three floats each) and a uint32 point count; per point one point
 * of the first and one of the second list.
 */
class CQsDetectCircleResult : public CQsDetectResultBase<IQsDetectCircleResult>
{
public:
    int GetType() override { return 12; }
    /** False for a null left pointer; else both images with a reference each (right only when asked for). */
    bool GetSurface(IQsSurface** ppLeft, IQsSurface** ppRight) override;
    int64_t GetTimeStamp() override { return static_cast<int64_t>(m_nTimeStamp); }
    int64_t GetFrameIndex() override { return static_cast<int64_t>(m_nFrameIndex); }
    void ClearResource() override;

    int GetCircleResultCnt() override { return static_cast<int>(m_vec3D.size()); }
    SQsDx3DCircleObjectResult* GetCircle3DResult(int& nCount) override;
    SQsDx2DCircleObjectResult* GetCircle2DResult(int& nCount) override;

    virtual void SetTimeStamp(unsigned int nTimeStamp) { m_nTimeStamp = nTimeStamp; }
    virtual void ValidResult(bool bValid) { m_bValid = bValid; }
    virtual bool IsValidResult() { return m_bValid; }

    /**
     * Fills the result; each pixel is the point projected with pMatrix (the
     * 4 x 4 reprojection matrix, row by row; a point without depth gets
     * (-1, -1)). 0; -59998 for a null or empty buffer; -59997 when a count
     * or an image length asks for more bytes than there are (the result is
     * left empty then). Images are decoded at their ROI's top-left corner.
     */
    int SetResultData(const unsigned char* pBuffer, unsigned int nSize, IQsSurfacePool* pPool,
                      const SQsDxROIRect& leftROI, const SQsDxROIRect& rightROI, unsigned long long nTimeStamp,
                      unsigned long long nFrameIndex, const double* pMatrix);

protected:
    ~CQsDetectCircleResult() override;

private:
    /** The storage of one object's circles and their lists. */
    struct SObjectData
    {
        std::vector<SQsDx3DCircleResult> vecCircles3D;
        std::vector<SQsDx2DCircleResult> vecCircles2D;
        std::vector<std::vector<SQsDx3DPointF>> vecFirst;
        std::vector<std::vector<SQsDx3DPointF>> vecSecond;
        std::vector<std::vector<SQsDx2DPoint>> vecLeft;
        std::vector<std::vector<SQsDx2DPoint>> vecRight;
    };
    /** The circle section; false when a count does not fit. nConsumed gets the bytes read. */
    bool _ParseDetectParam(const unsigned char* pBytes, unsigned int nLength, unsigned int& nConsumed);
    /** Points the records at their storage (after every list has its final size). */
    void _Link();

    std::vector<SQsDx3DCircleObjectResult> m_vec3D;
    std::vector<SQsDx2DCircleObjectResult> m_vec2D;
    std::vector<SObjectData> m_vecData;
    IQsSurface* m_pLeft = nullptr;
    IQsSurface* m_pRight = nullptr;
    uint64_t m_nTimeStamp = 0;
    uint64_t m_nFrameIndex = 0;
    bool m_bValid = true;
    double m_dMatrix[16] = {};
};
