// The calibration records of the simulated sensor, consistent with the moving
// scene of CQsSimLaserScene (install it after the scene, which defines the Q
// matrix: f = 1000 px, b = 100 mm, cx = -640, cy = -512).
//
// What it adds:
//   - map steps 4 x 4 (maps of 320 x 256 entries for the 1280 x 1024 sensor)
//     and the map-rotation register, so the host transposes the maps: they are
//     stored column by column, each entry two i32 in 1/1024 pixel;
//   - the stereo maps, served by message 204 {1, 1 | 2} and as the data areas
//     0x01000000 (left) and 0x03000000 (right): the left map takes the
//     rectified pixel (x, y) to the sensor pixel (x + 16, y + 8), the right one
//     to (x / 2 + 100, y + 8);
//   - the four ROI records 0x40006C taken whole (a sensor with calibrated
//     ROIs): the sensor records also set the ROI record 0x400214, the
//     calibrated ones are read back as written;
//   - the calibrated-ROI switch register and the calibration registers
//     (offsets, switches, C-mode Q matrix and parallax, sensor colour map,
//     laser filter tables, reference plane 0x300104 and its switch 0x300100);
//   - a colour calibration for the 64 x 48 colour camera of the profile:
//     fu = fv = 100, cu = 32, cv = 24, the unit 3 x 4 projection (colour
//     camera at the left camera), and a colour map that moves every projected
//     pixel one column right (u, v) -> (u + 1, v), served by message 204
//     {1, 3} and as area 0x0C000000. A scene point (x, 0, z) thus has the
//     colour pixel (trunc(100 x / z + 32) + 1, 24).
#pragma once

#include "core/QsInternal.h"

#include <cstdint>
#include <vector>

class CQsSimSensor;

namespace QsSimCalibration {

constexpr uint32_t s_nMapStep = 4;
constexpr uint32_t s_nColorWidth = 64;
constexpr uint32_t s_nColorHeight = 48;

/** A map of nMapW x nMapH entries, column by column, each entry the fixed-point source of a rectified pixel. */
std::vector<unsigned char> BuildStereoMap(bool bLeft, uint32_t nMapW, uint32_t nMapH, uint32_t nStep);
/** The colour map: entry u x height + v holds (u + 1, v). */
std::vector<unsigned char> BuildColorMap(uint32_t nWidth, uint32_t nHeight);

/** Defines the records on sim; nWidth x nHeight is the sensor size of its device record. */
void Install(CQsSimSensor& sim, uint32_t nWidth = 1280, uint32_t nHeight = 1024);

/** The "calibrated" profile: the laser profile with calibrated ROIs and a colour camera, and the records. */
void ApplyProfile(CQsSimSensor& sim);

} // namespace QsSimCalibration
