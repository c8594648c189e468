// Numbers of the binocular device's commands and messages of the counting and
// gangue modes (SendCommand, QueryCommand, IQsBivaneDeviceCallBack).
#pragma once

namespace QsBivaneCmd {

constexpr int c_nSetPLC = 46;            ///< PLC address text, 16 bytes
constexpr int c_nGetPLC = 47;            ///< its four bytes
constexpr int c_nSetThres = 87;          ///< gangue threshold, int32
constexpr int c_nGetThres = 88;
constexpr int c_nCounterConfig = 96;     ///< counting configuration document (JSON text, no zero)
constexpr int c_nSetSpeed = 98;          ///< belt speed, double
constexpr int c_nGetSpeed = 99;
constexpr int c_nMarkSize = 100;         ///< mark size, two int32
constexpr int c_nDirection = 108;        ///< run direction of the count, int32
constexpr int c_nResultImage = 109;      ///< result image on (1) or off, int32
constexpr int c_nSetParam = 123;         ///< gangue parameters, 24 bytes
constexpr int c_nGetParam = 124;
constexpr int c_nIsCalibrated = 125;     ///< reply byte 0: calibrated
constexpr int c_nCalibrate = 126;
constexpr int c_nSetInterval = 128;      ///< point interval, int32
constexpr int c_nGetInterval = 129;
constexpr int c_nMsgStreamBegin = 136;   ///< message: an object stream begins
constexpr int c_nMsgStreamObjects = 137; ///< message: int32 count, then 200-byte objects
constexpr int c_nSetFilter = 147;        ///< base-height filter, int32
constexpr int c_nGetFilter = 148;        ///< reply byte 0

} // namespace QsBivaneCmd
