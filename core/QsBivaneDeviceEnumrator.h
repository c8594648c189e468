// The enumerator of binocular devices that the binocular device plug-in makes.
#pragma once

#include "core/QsInternal.h"
#include "core/QsObjectModel.h"

#include "QsDxSDK.h"

/**
 * Made by the plug-in's "QsCreateBivaneEnumrator" entry point. The library
 * only drives it: search, then read the records one by one.
 */
class IQsBivaneDeviceEnumrator : public IQsUnknown
{
public:
    /** Searches again; the result is the plug-in's own. */
    virtual int SearchDevice() = 0;
    /** Devices found by the last search. */
    virtual int GetDeviceCount() = 0;
    /** Copies the extended record (736 bytes) of device nIndex; false for an index out of range. */
    virtual bool GetDeviceInfo(int nIndex, SQsDxBivaneDeviceInfoEx* pInfo) = 0;
};
