// The registry of device handles.
#pragma once

#include "core/QsDeviceInterface.h"
#include "core/QsInternal.h"
#include "core/QsObjectModel.h"

#include <mutex>
#include <set>

class IQsDetect;

/** Slots of a handle: one per tool type 0..23. */
constexpr unsigned int QS_HANDLE_TOOL_SLOTS = 24;

/**
 * A device handle is the address of a _SQsDevicePairInfo record that this
 * registry holds. Every operation takes the registry mutex for its whole run
 * and first looks the handle up: a handle the registry does not hold (null,
 * destroyed, or never made) is refused, never dereferenced. Under the mutex
 * only GetDeviceType of a device being registered runs, besides adding and
 * releasing references.
 */
class CQsSDKDeviceCenter : public IQsUnknown
{
public:
    struct _SQsDevicePairInfo
    {
        IQsDetect* pTools[QS_HANDLE_TOOL_SLOTS] = {}; ///< slot i: the tool of tool type i
        IQsDevice* pDevice = nullptr;
    };

    CQsSDKDeviceCenter();

    /** A new handle holding the device (reference added); null for a null device or type 0. */
    void* CreateHandle(IQsDevice* pDevice);
    /** Binds pTool (reference added) to slot nType, releasing the slot's earlier tool; 0 or -80000. */
    int LinkDevice(void* hDevice, unsigned int nType, IQsDetect* pTool);
    /** Releases and clears slot nType; 0 or -80000. */
    int UnLinkDetect(void* hDevice, unsigned int nType);
    /** The handle's device with a reference; 0 or -80000. */
    int QueryLinkDevice(void* hDevice, IQsDevice** ppDevice);
    /** The slot's tool with a reference (null for an empty slot, still 0); 0 or -80000. */
    int QueryLinkDetect(void* hDevice, unsigned int nType, IQsDetect** ppTool);
    /** The same on the first handle (in address order) that holds the device; 0 or -79964. */
    int QueryLinkDetect(IQsDevice* pDevice, unsigned int nType, IQsDetect** ppTool);
    /** All 24 slots of that first handle, each with a reference when set; 0 or -79964. */
    int QueryAllLinkDetect(IQsDevice* pDevice, IQsDetect* ppTools[QS_HANDLE_TOOL_SLOTS]);
    /** Releases the handle's tools and device and forgets it; nothing for an unknown handle. */
    void DestroyHandle(void* hDevice);
    /** Whether the registry holds the handle. */
    bool IsValidHandle(void* hDevice);
    size_t GetHandleCount();

protected:
    ~CQsSDKDeviceCenter() override;

private:
    _SQsDevicePairInfo* _Find(void* hDevice);
    _SQsDevicePairInfo* _FindByDevice(IQsDevice* pDevice);
    static void _ReleaseRecord(_SQsDevicePairInfo* pInfo);

    std::mutex m_mutex;
    std::set<_SQsDevicePairInfo*> m_setHandle;
};
