// An algorithm of an algorithm plug-in library, wrapped for one device.
// Minimal until the algorithm wrappers are built.
#pragma once

#include "core/QsInternal.h"
#include "core/QsObjectModel.h"

class IQsEyeAlgo : public IQsUnknown
{
};
