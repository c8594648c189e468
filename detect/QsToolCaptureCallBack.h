// The capture callback of a device-side tool that the capture engine drives:
// holds the tool without a reference, and is detached when the tool goes.
#pragma once

#include "core/QsInternal.h"
#include "core/QsObjectModel.h"

#include <mutex>

/**
 * Only OnCaptureResultData acts: it hands the result to TTool's
 * OnCaptureResultData. The tool owns the callback; a capture may keep it
 * after the tool ended (a detecting tool may be ended), so the tool detaches
 * it in its destructor, which waits for a delivery that runs on another
 * thread. The lock is recursive: a tool ended from inside its own delivery
 * detaches without waiting for itself.
 */
template <class TTool> class CQsToolCaptureCallBack : public IQsDataCaptureCallBack
{
public:
    explicit CQsToolCaptureCallBack(TTool* pTool) : m_pTool(pTool) {}

    void OnCaptureSurface(IQsUnknown* pSource, IQsSurfaceCollection* pSurfaces,
                          const SQsOutputFrameProps& props) override
    {
        (void)pSource;
        (void)pSurfaces;
        (void)props;
    }
    void OnCaptureResultData(IQsUnknown* pSource, IQsDetectResult* pResult) override
    {
        if (!_IsPassing()) return;
        std::lock_guard<std::recursive_mutex> lock(m_mutex);
        if (m_pTool != nullptr) m_pTool->OnCaptureResultData(pSource, pResult);
    }
    void OnOutputUnknownData(IQsUnknown* pSource, IQsDataBlock* pBlock) override
    {
        (void)pSource;
        (void)pBlock;
    }

    /** Called by the tool when it is destroyed: later results are dropped. */
    void Detach()
    {
        std::lock_guard<std::recursive_mutex> lock(m_mutex);
        m_pTool = nullptr;
    }

protected:
    /** Whether results pass to the tool now (a tool's callback may hold them back). */
    virtual bool _IsPassing() { return true; }

private:
    std::recursive_mutex m_mutex;
    TTool* m_pTool;
};
