// The swing-panel calibration table of a laser sensor with a swing motor: the
// laser plane at each calibrated motor angle, as the sensor keeps it.
#pragma once

#include <cstdint>

/** One calibrated motor angle and the laser plane there: a x + b y + c z + d = 0 (mm). */
struct SQsPanelCalibData
{
    float fAngle;       ///< motor angle, degrees
    float arrPlane[4];  ///< a, b, c, d
};

namespace QsCalibrationUtils {

/** Bytes before the entries: the entry count (u32) and the table's value (f32). */
constexpr uint32_t s_nPanelHeaderSize = 8;
/** Bytes of one packed entry: the angle and the four plane terms (f32 each, little-endian). */
constexpr uint32_t s_nPanelEntrySize = 20;
/** A status of the parse: the payload is shorter than its count needs (or shorter than its header). */
constexpr int s_nPanelWrongSize = -79929;

/**
 * Packs nCount entries and fValue. With a null pOut only nSize (the bytes
 * needed) is set; with a buffer nSize is its capacity on entry and the bytes
 * written on return. 0; -1 for a null pEntries with a count, a buffer smaller
 * than needed, or a table too large for a 32-bit size.
 */
int PackageSwingPanelCalibData(const SQsPanelCalibData* pEntries, uint32_t nCount, float fValue, unsigned char* pOut,
                               uint32_t& nSize);

/**
 * Parses a packed table of nSize bytes: fValue and the entry count. With a
 * null pEntries only nCount is set; with an array nCount is its capacity on
 * entry and the entries copied on return. 0; s_nPanelWrongSize when the
 * bytes do not hold the entries their count announces; -1 for a null pData or
 * an array smaller than the count.
 */
int ParseSwingPanelCalibData(const unsigned char* pData, uint32_t nSize, float& fValue, SQsPanelCalibData* pEntries,
                             uint32_t& nCount);

} // namespace QsCalibrationUtils
