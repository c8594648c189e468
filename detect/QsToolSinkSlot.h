// The result sink of a tool: set and dropped on the caller's thread while the
// delivering thread hands results to it.
#pragma once

#include "core/QsEyeDeviceSink.h"
#include "core/QsObjectModel.h"

#include <mutex>

/**
 * The sink is swapped under a lock; a delivery takes its own reference first,
 * so a sink dropped meanwhile lives until that delivery is done, and after a
 * drop no further result reaches it.
 */
class CQsToolSinkSlot
{
public:
    CQsToolSinkSlot() = default;
    CQsToolSinkSlot(const CQsToolSinkSlot&) = delete;
    CQsToolSinkSlot& operator=(const CQsToolSinkSlot&) = delete;
    ~CQsToolSinkSlot() { QsSafeRelease(&m_pSink); }

    /** Keeps pSink with a reference (null drops the one held); 0. */
    int Set(IQsEyeDeviceSink* pSink)
    {
        QsSafeAddRef(pSink);
        IQsEyeDeviceSink* pOld = nullptr;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            pOld = m_pSink;
            m_pSink = pSink;
        }
        QsSafeRelease(&pOld);
        return 0;
    }
    /** Hands the result to the sink held now, if any. */
    void Output(IQsDetectResult* pResult)
    {
        IQsEyeDeviceSink* pSink = nullptr;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            pSink = m_pSink;
            QsSafeAddRef(pSink);
        }
        if (pSink != nullptr) pSink->OutputResult(pResult);
        QsSafeRelease(&pSink);
    }

private:
    std::mutex m_mutex;
    IQsEyeDeviceSink* m_pSink = nullptr;
};
