// Saver of laser results for tests and diagnostics.
// Minimal until the diagnostics objects are built.
#pragma once

#include "core/QsInternal.h"
#include "core/QsObjectModel.h"

class IQsDetectLaserResult;
struct SQsDxROIRect;

class IQsTestDataSaver : public IQsUnknown
{
public:
    /** Opens a run into pszFolder. */
    virtual int BeginSaveLaserData(const char* pszFolder, double dSpeed, double* pQMatrix, const SQsDxROIRect& left,
                                   const SQsDxROIRect& right, unsigned int nMaxTimeStamp, double dTimePerTimeStamp) = 0;
    /** Queues one laser result for saving. */
    virtual int SaveLaserData(IQsDetectLaserResult* pResult) = 0;
    virtual int EndSaveLaserData() = 0;
};
