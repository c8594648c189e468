// Hands the fused results of the data-source capture to the multi-device laser tool.
#pragma once

#include "core/QsInternal.h"
#include "core/QsObjectModel.h"

class CQsTessilMultiDeviceDetectLaser;

/** Holds the tool without a reference (the tool owns this object). */
class CQsDetectMultiDeviceCaptureCB : public IQsDataCaptureCallBack
{
public:
    explicit CQsDetectMultiDeviceCaptureCB(CQsTessilMultiDeviceDetectLaser* pTool) : m_pTool(pTool) {}
    void OnCaptureSurface(IQsUnknown*, IQsSurfaceCollection*, const SQsOutputFrameProps&) override {}
    void OnCaptureResultData(IQsUnknown* pSource, IQsDetectResult* pResult) override;
    void OnOutputUnknownData(IQsUnknown*, IQsDataBlock*) override {}

private:
    CQsTessilMultiDeviceDetectLaser* m_pTool;
};
