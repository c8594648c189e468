// A detection tool bound to a device handle.
#pragma once

#include "core/QsDeviceInterface.h"
#include "core/QsEyeDeviceSink.h"
#include "core/QsObjectModel.h"
#include "detect/QsDetectResult.h"

class IQsEyeAlgo;

/** Tool types; a handle has one slot per type. */
constexpr unsigned int QS_TOOL_SLOT_COUNT = 24;

/**
 * Every tool, device-side or host-side, behind one interface; each tool
 * interface (IQsDetectLaser and its kin) adds its own operations. The owner's
 * order of use: create → configure → RegisterResultSink → EnableAutoDetect(true)
 * → results reach the sink on the tool's delivery thread → EnableAutoDetect(false)
 * → UnRegisterResultSink → release. Detect and GetDetectResult may come at any
 * time. The defaults answer for a tool that lacks the operation.
 */
class IQsDetect : public IQsUnknown
{
public:
    /** The tool's detect type (the detect-type table); a constant of the tool. */
    virtual int GetDetectType() { return -1; }
    /** The working image size of the tool's device; untouched when the device gives none. */
    virtual int GetResolution(SQsVideoResolution& res)
    {
        (void)res;
        return -80000;
    }
    /** One detection now; its result becomes the tool's current result. */
    virtual int Detect() { return -80000; }
    virtual bool IsAutoDetecting() { return false; }
    /** The tool's algorithm wrapper with a reference; -59998 for a null out, -59994 for a tool without one. */
    virtual int QueryAlgo(IQsEyeAlgo** ppAlgo) { return ppAlgo == nullptr ? -59998 : -59994; }
    /**
     * Switches automatic detection; asking for the state the tool is in
     * returns 0 and changes nothing (for laser tools false ends the device's
     * stream). -80000 for a tool that cannot run automatically, -79993 for one
     * without its device or capture engine.
     */
    virtual int EnableAutoDetect(bool bOn) = 0;
    /** Keeps the sink with a reference, releasing the one held so far; results reach it on the delivery thread. */
    virtual int RegisterResultSink(IQsEyeDeviceSink* pSink) = 0;
    /** Drops the sink: no further result reaches the caller. */
    virtual int UnRegisterResultSink() = 0;
    /** The current result with a reference, or *ppResult left null. */
    virtual bool GetDetectResult(IQsDetectResult** ppResult) = 0;
};
