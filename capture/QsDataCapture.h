// One capture object per device or data source, kept by the capture engine.
#pragma once

#include "core/QsInternal.h"
#include "core/QsObjectModel.h"

class IQsDetectResult;

/** Detect code of a capture start that asks for images only. */
constexpr unsigned int QS_DETECT_CODE_IMAGES = 0xFFFFFFFFu;
/** Detect code of infrared-mark results (single shots and runs of the infrared-mark tool). */
constexpr unsigned int QS_DETECT_CODE_INFRARED_MARK = 18;

class IQsDataCapture : public IQsUnknown
{
public:
    /** One set of current images, synchronously. */
    virtual int RequestSurface(IQsSurfaceCollection** ppSurfaces) = 0;
    /** One detect result for the code, synchronously. */
    virtual int RequestData(unsigned int nCode, IQsDetectResult** ppResult) = 0;
    /** Continuous detection into OnCaptureResultData; ppSignal (optional) gets a stop signal with a reference. */
    virtual int StartDetect(unsigned int nCode, IQsDataCaptureCallBack* pCallBack, IQsSignal** ppSignal) = 0;
    virtual int StopDetect() = 0;
    /** Continuous capture of image sets into OnCaptureSurface. */
    virtual int StartCapture(IQsDataCaptureCallBack* pCallBack) = 0;
    virtual int StopCapture() = 0;
};
