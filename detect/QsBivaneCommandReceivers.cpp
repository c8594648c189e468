/*
 * Maps each device to its current receiver for the whole process and passes changes on to the
 * device. One mutex covers both the map and the device call, so the two stay in step. The keys are
 * plain pointers without a reference, so a device's entry has to be removed before the device goes
 * away.
 */
#include "detect/QsBivaneCommandReceivers.h"

#include <map>
#include <mutex>

namespace {

std::mutex& ReceiverMutex()
{
    static std::mutex s_mutex;
    return s_mutex;
}

std::map<IQsBivaneDevice*, IQsBivaneDeviceCallBack*>& Receivers()
{
    static std::map<IQsBivaneDevice*, IQsBivaneDeviceCallBack*> s_map;
    return s_map;
}

} // namespace

namespace QsBivaneCommandReceivers {

void Register(IQsBivaneDevice* pDevice, IQsBivaneDeviceCallBack* pReceiver)
{
    if (pDevice == nullptr) return;
    // The device call stays under the lock: a register and an unregister of two tools never cross.
    std::lock_guard<std::mutex> lock(ReceiverMutex());
    if (pReceiver != nullptr) {
        Receivers()[pDevice] = pReceiver;
    } else {
        // Null clears the entry whoever holds it, whereas Unregister checks the holder first.
        Receivers().erase(pDevice);
    }
    pDevice->RegisterCommandCallBack(pReceiver);
}

void Unregister(IQsBivaneDevice* pDevice, IQsBivaneDeviceCallBack* pReceiver)
{
    if (pDevice == nullptr || pReceiver == nullptr) return;
    std::lock_guard<std::mutex> lock(ReceiverMutex());
    auto it = Receivers().find(pDevice);
    if (it == Receivers().end() || it->second != pReceiver) return;
    Receivers().erase(it);
    // The mutex is not recursive, so nothing on this thread may re-enter these functions during
    // the call.
    pDevice->RegisterCommandCallBack(nullptr);
}

bool IsReceiver(IQsBivaneDevice* pDevice, IQsBivaneDeviceCallBack* pReceiver)
{
    std::lock_guard<std::mutex> lock(ReceiverMutex());
    auto it = Receivers().find(pDevice);
    return it != Receivers().end() && it->second == pReceiver;
}

} // namespace QsBivaneCommandReceivers
