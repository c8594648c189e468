// The laser-line tools (single-device and multi-device).
// Minimal until the laser detectors are built.
#pragma once

#include "detect/QsDetect.h"

class IQsDetectLaser : public IQsDetect
{
};
