#include "capture/QsDetectLaserCaptureCB.h"

#include "capture/QsTessilDetectLaser.h"

void CQsDetectLaserCaptureCB::OnCaptureResultData(IQsUnknown* pSource, IQsDetectResult* pResult)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_pDetector != nullptr) m_pDetector->OnCaptureResultData(pSource, pResult);
}

void CQsDetectLaserCaptureCB::Detach()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_pDetector = nullptr;
}
