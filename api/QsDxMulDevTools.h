// The multi-device laser tools handed out to callers, for other families that take one.
#pragma once

#include "core/QsInternal.h"

class IQsDetectMultiDevLaser;

/** The handed-out multi-device tool behind a caller's pointer with a reference; null for one never handed out or ended. */
IQsDetectMultiDevLaser* QsDxQueryMulDevTool(void* hTool);
