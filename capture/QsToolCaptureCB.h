// The capture callback of a tool: forwards what the capture engine delivers
// (results, and image pairs or blocks where the tool takes them) to its tool
// until the tool detaches it. The capture engine may keep the callback after
// the tool is gone (a detecting tool may be ended, a stop may fail); a
// detached callback forwards nothing, and Detach waits for a delivery that
// runs on another thread.
#pragma once

#include "core/QsInternal.h"

#include <mutex>

#include "core/QsObjectModel.h"

/** What a tool's capture callback hands to its tool besides results. */
enum EQsToolCaptureFeed : unsigned int
{
    QS_TOOL_FEED_RESULTS = 0x0,    ///< results only
    QS_TOOL_FEED_SURFACES = 0x1,   ///< image pairs: TTool::OnCaptureData(left, right)
    QS_TOOL_FEED_BLOCKS = 0x2,     ///< blocks: TTool::OnOutputBlockData(source, block)
    QS_TOOL_FEED_ORI_BLOCKS = 0x6, ///< blocks, with the sensor's raw result blocks asked of the engine
};

/**
 * Holds the tool without a reference (the tool owns the callback). TTool has
 * OnCaptureResultData(source, result), and the operations nFeed names. The
 * lock is recursive: a tool ended from inside its own delivery detaches
 * without waiting for itself.
 */
template <class TTool, unsigned int nFeed = QS_TOOL_FEED_RESULTS> class CQsToolCaptureCB : public IQsDataCaptureCallBack
{
public:
    explicit CQsToolCaptureCB(TTool* pTool) : m_pTool(pTool) {}

    void OnCaptureSurface(IQsUnknown* pSource, IQsSurfaceCollection* pSurfaces, const SQsOutputFrameProps& props) override
    {
        (void)pSource;
        (void)props;
        if constexpr ((nFeed & QS_TOOL_FEED_SURFACES) != 0) {
            IQsSurface* pLeft = nullptr;
            IQsSurface* pRight = nullptr;
            if (pSurfaces != nullptr && pSurfaces->GetCount() > 1) {
                pSurfaces->GetSurface(0, &pLeft);
                pSurfaces->GetSurface(1, &pRight);
            }
            {
                std::lock_guard<std::recursive_mutex> lock(m_mutex);
                if (m_pTool != nullptr) m_pTool->OnCaptureData(pLeft, pRight);
            }
            QsSafeRelease(&pLeft);
            QsSafeRelease(&pRight);
        } else {
            (void)pSurfaces;
        }
    }
    void OnCaptureResultData(IQsUnknown* pSource, IQsDetectResult* pResult) override
    {
        if (!_IsPassing()) return;
        std::lock_guard<std::recursive_mutex> lock(m_mutex);
        if (m_pTool != nullptr) m_pTool->OnCaptureResultData(pSource, pResult);
    }
    void OnOutputUnknownData(IQsUnknown* pSource, IQsDataBlock* pBlock) override
    {
        if constexpr ((nFeed & QS_TOOL_FEED_BLOCKS) != 0) {
            std::lock_guard<std::recursive_mutex> lock(m_mutex);
            if (m_pTool != nullptr) m_pTool->OnOutputBlockData(pSource, pBlock);
        } else {
            (void)pSource;
            (void)pBlock;
        }
    }
    bool NeedOriBlockInfo() override { return (nFeed & QS_TOOL_FEED_ORI_BLOCKS) == QS_TOOL_FEED_ORI_BLOCKS; }

    /** Called by the tool when it goes: no delivery reaches it after this returns. */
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
