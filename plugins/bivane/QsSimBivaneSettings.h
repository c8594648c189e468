// The read-back of the simulated binocular device's image-pipeline and
// identity settings: the reply of its settings query command.
#pragma once

#include <cstdint>

namespace QsSimBivaneSettings {

/** QueryCommand code whose reply is one SQsSimBivaneSettings (no payload). */
constexpr int c_nQuerySettings = 9001;

} // namespace QsSimBivaneSettings

/** The settings as the device keeps them (host byte order). */
struct SQsSimBivaneSettings
{
    int32_t nImageQuality;
    uint8_t byAccelerator;
    uint8_t byDynamicROI;
    uint8_t byDenoise;
    uint8_t byReserved;
    uint32_t nDeviceGap;  ///< as the last SetDeviceGap gave it
    char szDeviceID[64];  ///< the last id written (also in the info record)
    // Counting (commands 96 to 109, QsSimBivaneModeCounter.cpp).
    int32_t nCounterFront;    ///< window before the line, mm; -1 unset
    int32_t nCounterBack;     ///< window behind the line, mm; -1 unset
    uint32_t nCountTimeOutMs; ///< count time-out of command 96
    int32_t nMarkWidth;       ///< command 100
    int32_t nMarkHeight;
    int32_t nDirection;       ///< command 108
    int32_t nResultImage;     ///< command 109: 1 with the result image
    double dRunSpeed;         ///< command 98
};
