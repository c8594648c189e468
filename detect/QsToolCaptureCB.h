// A tool's capture callback: forwards what the capture engine delivers to
// the tool, until the tool detaches it.
#pragma once

#include "core/QsInternal.h"
#include "core/QsObjectModel.h"

#include <mutex>

/**
 * Holds the tool without a reference (the tool owns the callback). A capture
 * object may keep the callback a little longer than the tool lives (a stop
 * that failed), so the tool detaches it when it goes: later deliveries are
 * dropped. TTool has OnCaptureResultData(source, result) and
 * OnOutputBlockData(source, block); bOriBlocks asks the engine for the
 * sensor's raw result blocks.
 */
template <class TTool, bool bOriBlocks> class CQsToolCaptureCB : public IQsDataCaptureCallBack
{
public:
    explicit CQsToolCaptureCB(TTool* pTool) : m_pTool(pTool) {}

    void OnCaptureSurface(IQsUnknown* pSource, IQsSurfaceCollection* pSurfaces,
                          const SQsOutputFrameProps& props) override
    {
        (void)pSource;
        (void)pSurfaces;
        (void)props;
    }
    void OnCaptureResultData(IQsUnknown* pSource, IQsDetectResult* pResult) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_pTool != nullptr) m_pTool->OnCaptureResultData(pSource, pResult);
    }
    void OnOutputUnknownData(IQsUnknown* pSource, IQsDataBlock* pBlock) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_pTool != nullptr) m_pTool->OnOutputBlockData(pSource, pBlock);
    }
    bool NeedOriBlockInfo() override { return bOriBlocks; }

    /** Called by the tool when it is destroyed. */
    void Detach()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_pTool = nullptr;
    }

private:
    std::mutex m_mutex;
    TTool* m_pTool;
};
