// Debug saving of a detection result (second base of the laser results).
#pragma once

#include "core/QsInternal.h"

class IQsDebugSaveProgress;

/** Not reference-counted; reached by run-time cast from a result. */
class IQsDetectResultDebug
{
public:
    virtual ~IQsDetectResultDebug() = default;
    virtual unsigned int QuerySaveDataTotleSize() { return 0; }
    /** Writes the result's debug files named after the folder and name of pszPath. */
    virtual int SaveData(const char* pszPath, double dIntervalMs, IQsDebugSaveProgress* pProgress)
    {
        (void)pszPath;
        (void)dIntervalMs;
        (void)pProgress;
        return 0;
    }
};
