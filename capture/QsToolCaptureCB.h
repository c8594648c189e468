// The capture callback of a host-side tool: forwards laser results or image
// pairs to its tool until the tool detaches it. The capture engine may keep
// the callback after the tool is gone; a detached callback forwards nothing,
// and Detach waits for a delivery that is running.
#pragma once

#include "core/QsInternal.h"

#include <mutex>

#include "core/QsObjectModel.h"

/**
 * TTool provides OnCaptureResultData(source, result) and
 * OnCaptureData(left, right) (either may do nothing).
 */
template <class TTool> class CQsToolCaptureCB : public IQsDataCaptureCallBack
{
public:
    explicit CQsToolCaptureCB(TTool* pTool) : m_pTool(pTool) {}

    void Detach()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_pTool = nullptr;
    }

    void OnCaptureSurface(IQsUnknown* pSource, IQsSurfaceCollection* pSurfaces, const SQsOutputFrameProps& props) override
    {
        (void)pSource;
        (void)props;
        IQsSurface* pLeft = nullptr;
        IQsSurface* pRight = nullptr;
        if (pSurfaces != nullptr && pSurfaces->GetCount() > 1) {
            pSurfaces->GetSurface(0, &pLeft);
            pSurfaces->GetSurface(1, &pRight);
        }
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            if (m_pTool != nullptr) m_pTool->OnCaptureData(pLeft, pRight);
        }
        QsSafeRelease(&pLeft);
        QsSafeRelease(&pRight);
    }
    void OnCaptureResultData(IQsUnknown* pSource, IQsDetectResult* pResult) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_pTool != nullptr) m_pTool->OnCaptureResultData(pSource, pResult);
    }
    void OnOutputUnknownData(IQsUnknown* pSource, IQsDataBlock* pBlock) override
    {
        (void)pSource;
        (void)pBlock;
    }

private:
    std::mutex m_mutex;
    TTool* m_pTool;
};
