// Adapter from a raw capture's surfaces to the QsDx_StartCapture callback.
#pragma once

#include "core/QsDeviceInterface.h"
#include "core/QsInternal.h"
#include "core/QsObjectModel.h"

#include "QsDxSDK.h"

/**
 * Held by the capture engine's capture object while raw capture runs; called
 * on the thread on which that capture delivers surfaces. Its members are set
 * at construction and never changed, so it takes no lock. The image records
 * handed to the callback are the adapter's own, point into the converted
 * surfaces (no copy) and are valid only during the call.
 */
class CQsDeviceDataCaptureCB : public IQsDataCaptureCallBack
{
public:
    CQsDeviceDataCaptureCB(const SQsVideoResolution& resWork, const SQsVideoResolution& resColor,
                           QsDxCaptureCallBack pfnCallBack, void* pUser);

    void OnCaptureSurface(IQsUnknown* pSource, IQsSurfaceCollection* pSurfaces,
                          const SQsOutputFrameProps& props) override;
    void OnCaptureResultData(IQsUnknown* pSource, IQsDetectResult* pResult) override;
    void OnOutputUnknownData(IQsUnknown* pSource, IQsDataBlock* pBlock) override;

private:
    /** Converts *ppSurface to the output format at the target size (its own size with the ROI switch). */
    static void _Convert(IQsSurfacePool* pPool, const SQsVideoResolution& resTarget, IQsSurface** ppSurface);

    QsDxCaptureCallBack m_pfnCallBack = nullptr;
    void* m_pUser = nullptr;
    SQsVideoResolution m_resWork;  ///< target size of the left and right images
    SQsVideoResolution m_resColor; ///< target size of the colour image
};
