// Which tool receives a binocular device's command replies and messages.
#pragma once

#include "core/QsDeviceInterface.h"

/**
 * A device has one receiver. Tools register through here, so that a tool
 * that goes unregisters only while it is still the device's receiver: a tool
 * made later on the same device (a second begin) keeps hearing it.
 */
namespace QsBivaneCommandReceivers {

/** Makes pReceiver the device's receiver. */
void Register(IQsBivaneDevice* pDevice, IQsBivaneDeviceCallBack* pReceiver);
/** Unregisters pReceiver when it is still the device's receiver; returns when no call into it runs. */
void Unregister(IQsBivaneDevice* pDevice, IQsBivaneDeviceCallBack* pReceiver);
/** Whether pReceiver is the device's receiver now. */
bool IsReceiver(IQsBivaneDevice* pDevice, IQsBivaneDeviceCallBack* pReceiver);

} // namespace QsBivaneCommandReceivers
