// Receiver of test and diagnostics data, implemented by the library's user.
// Minimal until the diagnostics objects are built.
#pragma once

#include "core/QsInternal.h"
#include "core/QsObjectModel.h"

#include <vector>

class IQsDetectResult;
class IQsTessilResultBlock;

/**
 * The device argument is the device object as its IQsUnknown pointer. The
 * defaults do nothing, so that a receiver implements what it watches.
 */
class IQsTestDataNotify : public IQsUnknown
{
public:
    /** One result of a detection run. */
    virtual void OnResultData(IQsUnknown* pDevice, IQsDetectResult* pResult) { (void)pDevice; (void)pResult; }
    /** Frames lost by frame-index gaps since the run began. */
    virtual void OnLostFrameCount(IQsUnknown* pDevice, unsigned long long nLost) { (void)pDevice; (void)nLost; }
    virtual void OnFrameRate(IQsUnknown* pDevice, double dFramesPerSecond) { (void)pDevice; (void)dFramesPerSecond; }
    virtual void OnStatisticPair(IQsUnknown* pDevice, double dFirst, double dSecond)
    {
        (void)pDevice; (void)dFirst; (void)dSecond;
    }
    virtual void OnStatisticValue(IQsUnknown* pDevice, double dValue) { (void)pDevice; (void)dValue; }
    /** Blocks that broke the frame order; lent for the call. */
    virtual void OnErrorBlocks(IQsUnknown* pDevice, const std::vector<IQsTessilResultBlock*>& vecBlocks)
    {
        (void)pDevice; (void)vecBlocks;
    }
    virtual void OnDeviceMessage(IQsUnknown* pDevice, int nKind, const void* pData, unsigned int nSize)
    {
        (void)pDevice; (void)nKind; (void)pData; (void)nSize;
    }
};
