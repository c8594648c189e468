// Entry points of the binocular device plug-in's stand-in.
#include <cstring>
#include <new>

#include "QsSimBivaneDevice.h"
#include "QsSimBivaneEnumrator.h"

#define QS_PLUGIN_EXPORT extern "C" __attribute__((visibility("default")))

// Creates the device only for the bivane type, the key of the simulated device and a non-null
// surface pool. *ppDevice is cleared first, so a refusal leaves null there, not an old pointer.
QS_PLUGIN_EXPORT bool QsCreateBivaneDevice(const SQsDxBivaneDeviceInfoEx& info, IQsSurfacePool* pSurfacePool,
                                           IQsRandomMemBlockPool* pMemPool, IQsDevice** ppDevice)
{
    (void)pMemPool;
    if (ppDevice == nullptr) return false;
    *ppDevice = nullptr;
    const SQsDxBivaneDeviceInfoEx sim = CQsSimBivaneEnumrator::SimulatedDevice();
    // The comparison is bounded by the key field, so a key that fills it without a closing zero is
    // not read past its end.
    if (info.nDeviceType != QSDX_DEVICE_TYPE_BIVANE ||
        std::strncmp(info.szDeviceKey, sim.szDeviceKey, sizeof(info.szDeviceKey)) != 0 || pSurfacePool == nullptr) {
        return false;
    }
    *ppDevice = new (std::nothrow) CQsSimBivaneDevice(info, pSurfacePool);
    return *ppDevice != nullptr;
}

// Only the key is compared; the device type plays no part here.
QS_PLUGIN_EXPORT int QsResetBivaneDevice(const SQsDxBivaneDeviceInfoEx& info, IQsSurfacePool* pSurfacePool,
                                         IQsRandomMemBlockPool* pMemPool)
{
    (void)pSurfacePool;
    (void)pMemPool;
    const SQsDxBivaneDeviceInfoEx sim = CQsSimBivaneEnumrator::SimulatedDevice();
    if (std::strncmp(info.szDeviceKey, sim.szDeviceKey, sizeof(info.szDeviceKey)) != 0) return -79939;
    return 0; // the simulated device has nothing to reset
}

// Only null is refused; the text itself is not looked at.
QS_PLUGIN_EXPORT int QsTestLaserData(const char* pszText)
{
    return pszText != nullptr ? 0 : -59998;
}

QS_PLUGIN_EXPORT bool QsCreateBivaneEnumrator(IQsBivaneDeviceEnumrator** ppEnum)
{
    if (ppEnum == nullptr) return false;
    *ppEnum = new (std::nothrow) CQsSimBivaneEnumrator;
    return *ppEnum != nullptr;
}
