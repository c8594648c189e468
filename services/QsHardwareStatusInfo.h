// The status-information service of a laser sensor.
// Minimal: the device object only creates and hands it out, until the device services are built.
#pragma once

#include "core/QsDeviceInterface.h"

class IQsHardwareStatusInfo : public IQsUnknown
{
};
