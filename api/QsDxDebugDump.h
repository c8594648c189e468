// Text forms of the device debug-data dump's map files.
#pragma once

#include "core/QsInternal.h"

#include <cstdint>
#include <string>

namespace QsDxDebugDump {

/**
 * One line of a forward or C-mode map file: the pixel's two values, each
 * "-1" when it is -1, else value / 1024 (single precision) as "%f", joined by
 * ", " and ended by a line feed.
 */
std::string FormatMapLine(int32_t nFirst, int32_t nSecond);

} // namespace QsDxDebugDump
