// Swing-panel calibration table of a laser sensor with a swing motor: the
// plane of the laser at each calibrated motor angle, and its packed form in
// the sensor's register.
#pragma once

#include <cstdint>

/** The laser plane a x + b y + c z + d = 0 (mm) at a motor angle (degrees). */
struct SQsPanelCalibData
{
    float fAngle;
    float arrPlane[4];
};

namespace QsCalibrationUtils {

/**
 * The packed table: u32 entry count, the float value, then the entries (20
 * bytes each, in the order of the record). With pOut null only nSize is set;
 * else nSize must hold the room at pOut. 0; -59998 a null entry list with a
 * count, or too little room.
 */
int PackageSwingPanelCalibData(const SQsPanelCalibData* pEntries, uint32_t nCount, float fValue, unsigned char* pOut,
                               uint32_t& nSize);
/**
 * Reads a packed table: the value and a pointer to the entries inside pData
 * (valid while pData is), with their count. 0; -89997 a payload shorter than
 * its head or whose count does not match its size (outputs untouched).
 */
int ParseSwingPanelCalibData(const unsigned char* pData, uint32_t nSize, float& fValue,
                             const SQsPanelCalibData*& pEntries, uint32_t& nCount);

} // namespace QsCalibrationUtils
