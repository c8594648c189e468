// The result sink of a tool: set and dropped on the caller's thread while the
// delivering thread hands results to it.
#pragma once

#include "core/QsEyeDeviceSink.h"
#include "core/QsObjectModel.h"
#include "detect/QsLockedRef.h"

/**
 * The sink is swapped under a lock; a delivery takes its own reference first,
 * so a sink dropped meanwhile lives until that delivery is done, and after a
 * drop no further result reaches it.
 */
class CQsToolSinkSlot
{
public:
    /** Keeps pSink with a reference (null drops the one held); 0. */
    int Set(IQsEyeDeviceSink* pSink)
    {
        m_sink.Reset(pSink);
        return 0;
    }
    /** The sink held now with a reference for the caller, or null. */
    IQsEyeDeviceSink* Query() { return m_sink.Get(); }
    bool Has() { return m_sink.Holds(); }
    /** Hands the result to the sink held now, if any. */
    void Output(IQsDetectResult* pResult)
    {
        IQsEyeDeviceSink* pSink = m_sink.Get();
        if (pSink != nullptr) pSink->OutputResult(pResult);
        QsSafeRelease(&pSink);
    }

private:
    CQsLockedRef<IQsEyeDeviceSink> m_sink;
};
