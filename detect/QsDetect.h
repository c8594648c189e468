// A detection tool bound to a device handle.
// Minimal: the operations the SDK core calls, until the detection tools are built.
#pragma once

#include "core/QsObjectModel.h"
#include "core/QsEyeDeviceSink.h"
#include "detect/QsDetectResult.h"

/** Tool types; a handle has one slot per type. */
constexpr unsigned int QS_TOOL_SLOT_COUNT = 24;

class IQsDetect : public IQsUnknown
{
public:
    /** With false, stops automatic detection (for laser tools this ends the device's stream). */
    virtual int EnableAutoDetect(bool bOn) = 0;
    /** Keeps the sink with a reference; results go to it from the tool's delivery thread. */
    virtual int RegisterResultSink(IQsEyeDeviceSink* pSink) = 0;
    /** Drops the sink: no further result reaches the caller. */
    virtual int UnRegisterResultSink() = 0;
    /** The current result with a reference, or *ppResult left null. */
    virtual bool GetDetectResult(IQsDetectResult** ppResult) = 0;
};
