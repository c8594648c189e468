// Result of the infrared (circle) mark tool: the marks of one frame.
#pragma once

#include "detect/QsDetectResult.h"

#include "QsDxSDK.h"

/** Result type 18, from every way a mark frame reaches the host. */
class IQsDetectInfraredMarkResult : public IQsDetectResult
{
public:
    /** The marks (owned by the result, null when there are none) and their number. */
    virtual SQsCircleMarkPosInfo* GetMarkPos(int& nCount) = 0;
    /** Writes the frame's images; 0 when a file was written, -89997 when none was. */
    virtual int SaveFile(const char* pszPath) = 0;
};
