// A laser line of the simulated binocular device as a laser result: the
// scene's line, one point per kept image row, with its image pair.
#pragma once

#include <vector>

#include "detect/QsDetectLaserResultBase.h"

/**
 * Row r of an image h rows high gives the wall point x = offset, y = (r -
 * h/2) * 5 mm, z = 5000 mm, pixels (w/2, r) left and (w/2 - 20, r) right.
 * Rows 0, n, 2n, ... are kept for a point interval n. The x offset and step
 * are the last ProcessResult's (0 before one); the offset is added to every x.
 * Formats: QS_RESULT_3D_POSITION and QS_RESULT_3D_POSITIONF; others give no
 * points. Holds its surfaces (either may be null) with a reference each.
 */
class CQsSimBivaneLaserResult : public CQsDetectLaserResultBase
{
public:
    CQsSimBivaneLaserResult(int64_t nFrameIndex, int64_t nTimeStampUs, int nWidth, int nHeight,
                            unsigned int nPointInterval, IQsSurface* pLeft, IQsSurface* pRight);

    int GetType() override { return 0; }
    bool GetSurface(IQsSurface** ppLeft, IQsSurface** ppRight) override;
    int64_t GetTimeStamp() override { return m_nTimeStamp; }
    int64_t GetFrameIndex() override { return m_nFrameIndex; }
    void GetDesc(char* pszDesc) override;

    int ProcessResult(const SQsLaserResultAfterProcParam& param) override;
    void* Get3DResult(EQsResultDataType eType, int& nCount) override;
    void* Get2DResult(EQsResultDataType eType, int& nCount) override;
    void GetOffsetValue(double& dOffset, double& dStep) override
    {
        dOffset = m_dXOffset;
        dStep = m_dXStep;
    }

private:
    ~CQsSimBivaneLaserResult() override;
    /** The records of a format; false for a format without points. */
    bool _Build(EQsResultDataType eType);

    int64_t m_nFrameIndex;
    int64_t m_nTimeStamp;
    int m_nWidth;
    int m_nHeight;
    unsigned int m_nPointInterval;
    IQsSurface* m_pLeft;
    IQsSurface* m_pRight;
    double m_dXOffset = 0.0;
    double m_dXStep = 0.0;
    bool m_bBuilt = false;
    EQsResultDataType m_eBuilt = QS_RESULT_3D_POSITION;
    double m_dBuiltOffset = 0.0;
    int m_nCount = 0;
    std::vector<SQsDx3DPosition> m_vec3D;
    std::vector<unsigned char> m_vec2D;
};
