// The device record an application would get from a search for a simulated
// sensor: a laser sensor at the simulated sensor's address, and the device
// opened from it through the exported functions.
#pragma once

#include <cstring>
#include <string>

#include "QsDxSDK.h"

inline SQsDxEyeDeviceInfoEx QsSimDeviceRecord(const std::string& strAddress, const char* pszKey)
{
    SQsDxEyeDeviceInfoEx info;
    std::memset(&info, 0, sizeof(info));
    info.nSize = QSDX_EYE_INFO_EX_SIZE;
    info.nDeviceType = QSDX_DEVICE_TYPE_LASER;
    info.bValid = 1;
    std::strncpy(info.szDeviceKey, pszKey, sizeof(info.szDeviceKey) - 1);
    std::strncpy(info.szDeviceIP, strAddress.c_str(), sizeof(info.szDeviceIP) - 1);
    std::strncpy(info.szEthDeviceIP, strAddress.c_str(), sizeof(info.szEthDeviceIP) - 1);
    info.nImageWidth = 1280;
    info.nImageHeight = 1024;
    return info;
}

/** Opens the simulated sensor at strAddress (resolution index 1); null with its code in *pErr on failure. */
inline void* QsSimOpenDevice(const std::string& strAddress, const char* pszKey, int* pErr)
{
    SQsDxEyeDeviceInfoEx info = QsSimDeviceRecord(strAddress, pszKey);
    SQsDxOpenDeviceParam param;
    param.nResolution = 1;
    *pErr = 1;
    return QsDx_OpenDevice(reinterpret_cast<const SQsDxBivaneInfo*>(&info), &param, pErr);
}
