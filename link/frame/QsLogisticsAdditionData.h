// The work status and object results that a logistics line carries.
// Minimal: what the result sink reads, until the logistics data blocks are built.
#pragma once

#include "core/QsObjectModel.h"

#include "QsDxSDK.h"

class IQsLogisticsAdditionData : public IQsUnknown
{
public:
    /** The values of EQsLogisticsResultStatus. */
    enum EQsLogisticsStatus
    {
        QS_LOGISTICS_STATUS_BEGIN = 1, ///< an object begins
        QS_LOGISTICS_STATUS_LINE = 2,  ///< a line inside an object
        QS_LOGISTICS_STATUS_END = 3,   ///< an object ends; its results come with it
    };

    virtual EQsLogisticsStatus GetWorkStatus() = 0;
    virtual bool IsResetOffset() = 0;
    virtual void ResetOffset() = 0;
    virtual void SetXOffset(double dOffset) = 0;
    /** The object results (owned by the addition data) and their number in *pnCount; null when none. */
    virtual SQsLogisticsObjInfo* GetLogisticsResult(int* pnCount) = 0;
};
