// An algorithm of an algorithm plug-in library, wrapped for the SDK.
#pragma once

#include "core/QsInternal.h"
#include "core/QsObjectModel.h"

class IQsEyeAlgo : public IQsUnknown
{
public:
    /** Writes the plug-in's version text (at most 64 bytes with its zero) or leaves pszText alone. */
    virtual void GetAlgoVersion(char* pszText) = 0;
    /** The plug-in's core object (owned by the wrapper), or null. */
    virtual void* QueryCoreAPI() = 0;
};
