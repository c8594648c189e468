// The texts of the library's status codes, put into the kernel's resource manager at start-up.
#pragma once

#include "core/QsInternal.h"

#include "QsManagers.h"

/** Sets the text of every status code the library returns. */
void QsFillErrorTexts(IQsResourceManager* pManager);
