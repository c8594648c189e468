/*
 * Passes a captured result on to the tool, or drops it without one.
 */
#include "capture/QsDetectMultiDeviceCaptureCB.h"

#include "capture/QsTessilMultiDeviceDetectLaser.h"

void CQsDetectMultiDeviceCaptureCB::OnCaptureResultData(IQsUnknown* pSource, IQsDetectResult* pResult)
{
    if (m_pTool != nullptr) m_pTool->OnCaptureResultData(pSource, pResult);
}
