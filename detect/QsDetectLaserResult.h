// One laser-line result.
// Minimal: the operations that the result sink and the laser tools use, until
// the laser-line result is built.
#pragma once

#include "detect/QsDetectResult.h"

#include <cstdint>

#include "QsDxSDK.h"
#include "link/frame/QsLaserResultAfterProcParam.h"

class IQsDetectLaserResult : public IQsDetectResult
{
public:
    /** Parameters for the next point request; points are parsed again only when they differ. */
    virtual int ProcessResult(const SQsLaserResultAfterProcParam& param) = 0;
    /** The line's colour image with a reference, or *ppSurface left null. */
    virtual bool QueryColorSurface(IQsSurface** ppSurface) = 0;
    /** The line's 3D records in the layout of eType; nCount gets their number; owned by the result. */
    virtual void* Get3DResult(EQsResultDataType eType, int& nCount) = 0;
    /** The matching 2D (pixel) records, same count. */
    virtual void* Get2DResult(EQsResultDataType eType, int& nCount) = 0;
    /** dOffset: added to every point's x; dStep: the scan distance added for this line. */
    virtual void GetOffsetValue(double& dOffset, double& dStep) = 0;
    virtual uint32_t GetEncodeNo() = 0;
    virtual float GetSwingAngle(bool& bValid) = 0;
    virtual bool IsEndOnceScan() = 0;
    virtual void ClearSourceData() = 0;
    virtual void Dump(const char* pszPath) = 0;
    /** The number of points the line holds, without parsing them where the result knows it. */
    virtual int GetOriPointCount()
    {
        int nCount = 0;
        Get3DResult(QS_RESULT_3D_POSITION, nCount);
        return nCount;
    }
};
