// An algorithm of an algorithm plug-in library, wrapped for one device.
// Minimal until the algorithm wrappers are built.
#pragma once

#include "core/QsInternal.h"
#include "core/QsObjectModel.h"

class IQsEyeAlgo : public IQsUnknown
{
public:
    /** The plug-in's own core object (no reference), or null for a wrapper without one. */
    virtual void* QueryCoreAPI() { return nullptr; }
};
