// Debug switches of the diagnostics objects.
// Minimal until the diagnostics objects are built.
#pragma once

#include "core/QsInternal.h"

/** Owned by the test factory; not reference-counted. */
class IQsDebugProfile
{
public:
    virtual ~IQsDebugProfile() = default;
    /** Laser detectors hand their results to the test-data saver. */
    virtual bool IsEnableSaveLaserData() { return false; }
    /** The laser capture dumps frames without laser points. */
    virtual bool IsCheckLaserDataEmpty() { return false; }
    /** The laser capture switches the device to picture-transfer mode. */
    virtual bool IsEnableTransPic() { return false; }
};
