// Receiver of test and diagnostics data, implemented by the library's user.
// Minimal until the diagnostics objects are built.
#pragma once

#include "core/QsInternal.h"
#include "core/QsObjectModel.h"

class IQsTestDataNotify : public IQsUnknown
{
};
