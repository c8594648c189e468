// The result sink a detection tool hands its results to.
#pragma once

#include "core/QsInternal.h"

#include "QsKernel.h"

class IQsDetectResult;

/**
 * Receiver of a tool's results. A tool holds at most one sink and calls it on
 * the thread that delivers its results (the device's process worker for laser
 * lines, the tool's own worker for host-side tools). The sink converts each
 * result for its caller before it returns and keeps no reference to it.
 */
class IQsEyeDeviceSink : public IQsUnknown
{
public:
    IQsEyeDeviceSink() = default;
    ~IQsEyeDeviceSink() override = default;

    /** An image pair; the sinks of the exported families ignore it. */
    virtual void OutputSurface(IQsSurface* pLeft, IQsSurface* pRight) = 0;
    /** One finished result, delivered at once. */
    virtual void OutputResult(IQsDetectResult* pResult) = 0;
    /**
     * One laser line for a batch; with bDeliver the lines gathered so far go
     * out in one call. A null result only delivers what is pending.
     */
    virtual void OutputResultEx(IQsDetectResult* pResult, bool bDeliver) = 0;
};
