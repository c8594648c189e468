// The command side of the binocular device plug-in, as the device-side
// detection tools drive it: numbered commands with payloads, replies and
// device messages to a registered receiver (IQsBivaneDetectDevice and
// IQsBivaneDeviceCallBack, declared with the other device interfaces).
#pragma once

#include "core/QsDeviceInterface.h"
#include "core/QsInternal.h"
