/*
 * Reports one fixed simulated device to an enumerating caller. A search does nothing but set the
 * count to one, and that count, shared under the mutex, gates the record: until the first search
 * GetDeviceCount gives 0 and GetDeviceInfo refuses even index 0.
 */
#include "QsSimBivaneEnumrator.h"

#include <cstdio>
#include <cstring>

SQsDxBivaneDeviceInfoEx CQsSimBivaneEnumrator::SimulatedDevice()
{
    SQsDxBivaneDeviceInfoEx info;
    // Cleared first, so every field not set below reads as zero.
    std::memset(&info, 0, sizeof(info));
    info.nSize = QSDX_BIVANE_INFO_EX_SIZE;
    info.nDeviceType = QSDX_DEVICE_TYPE_BIVANE;
    std::snprintf(info.szDeviceName, sizeof(info.szDeviceName), "%s", "QsSimBivane");
    std::snprintf(info.szDeviceKey, sizeof(info.szDeviceKey), "%s", "QsSimBivane-0001");
    std::snprintf(info.szDeviceID, sizeof(info.szDeviceID), "%s", "SIMBV0001");
    std::snprintf(info.szMaker, sizeof(info.szMaker), "%s", "QsDxSDK stand-in");
    info.bValid = 1;
    return info;
}

int CQsSimBivaneEnumrator::SearchDevice()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_nCount = 1;
    return 0;
}

int CQsSimBivaneEnumrator::GetDeviceCount()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_nCount;
}

bool CQsSimBivaneEnumrator::GetDeviceInfo(int nIndex, SQsDxBivaneDeviceInfoEx* pInfo)
{
    if (pInfo == nullptr) return false;
    std::lock_guard<std::mutex> lock(m_mutex);
    if (nIndex < 0 || nIndex >= m_nCount) return false;
    *pInfo = SimulatedDevice();
    return true;
}
