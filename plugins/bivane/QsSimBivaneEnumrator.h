// The binocular enumerator of the binocular device plug-in's stand-in.
#pragma once

#include "core/QsBivaneDeviceEnumrator.h"

#include <mutex>

/** Finds the one simulated binocular device; it lives in the plug-in, so a search never touches the network. */
class CQsSimBivaneEnumrator : public IQsBivaneDeviceEnumrator
{
public:
    int SearchDevice() override;
    int GetDeviceCount() override;
    bool GetDeviceInfo(int nIndex, SQsDxBivaneDeviceInfoEx* pInfo) override;

    /** The record of the simulated device. */
    static SQsDxBivaneDeviceInfoEx SimulatedDevice();

private:
    ~CQsSimBivaneEnumrator() override = default;
    std::mutex m_mutex;
    int m_nCount = 0;
};
