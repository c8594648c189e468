// Images of the simulated sensor: laser result buffers that carry a left and a right
// sensor image, colour blocks, and the colour camera with its registers.
//
// Every pixel follows a pattern that a test can compute on its own:
//   sensor image pixel (x, y) of frame f: (f + x + 2 y) & 0xFF, plus 128 for the right
//   image; as 16 bits the same value shifted left by 4 with x & 0xF below it (a host
//   that keeps the byte at bit 4 gets the 8-bit pattern back);
//   colour pixel (x, y) of frame f: (3 f + 5 x + 11 y) & 0xFF.
#pragma once

#include "core/QsInternal.h"

#include <cstdint>
#include <vector>

class CQsSimSensor;

/** Shape of the sensor images of a laser result buffer. */
struct SQsSimImageParam
{
    uint16_t nWidth = 8;
    uint16_t nHeight = 4;
    uint16_t nRowOffset = 0;
    uint16_t nColOffset = 0;
    uint32_t nBitDepth = 8; ///< 8 or 16 bits per pixel
    bool bLeft = true;
    bool bRight = true;
    uint16_t nPoints = 0;   ///< laser points after the images (full records)
    uint32_t nKind = 1;     ///< image kind in both headers (1 or 2 are valid)
    int nFill = -1;         ///< 0..255: every 8-bit pixel has this value instead of the pattern
};

/** The simulated colour camera (installed by a profile with bColorCamera). */
struct SQsSimColorCameraParam
{
    uint32_t nWidth = 64;
    uint32_t nHeight = 48;
    uint32_t nImageType = 1; ///< register 0x40013C: 0..4 (pixel formats 5, 3, 4, 6, 10)
    bool bEnabled = true;
};

namespace QsSimImages {

uint8_t SensorPixel(uint32_t nFrame, bool bRight, uint32_t x, uint32_t y);
uint16_t SensorPixel16(uint32_t nFrame, bool bRight, uint32_t x, uint32_t y);
uint8_t ColorPixel(uint32_t nFrame, uint32_t x, uint32_t y);

/**
 * A laser result buffer of the profile's layout (sub-header at byte 132, image
 * headers at 172 and 204): the images of param, then nPoints laser points.
 */
std::vector<unsigned char> BuildImageFrame(uint32_t nFrameIndex, uint32_t nTimeStamp, const SQsSimImageParam& param);

/**
 * A colour block: the u32 push type (10 or 11), the pixel offset, the colour
 * trailer 128 bytes into the data (frame, kind, height, width, time stamp,
 * encoder, row and column offsets), then width x height pattern pixels.
 * nCut bytes are cut from its end (a frame cut short).
 */
std::vector<unsigned char> BuildColorBlock(uint32_t nPushType, uint32_t nFrameIndex, uint32_t nTimeStamp,
                                           uint16_t nWidth, uint16_t nHeight, uint32_t nKind = 8, uint32_t nCut = 0);

/** Pushes a colour block (command 17) to every host; returns how many got it. */
int PushColorBlock(CQsSimSensor& sim, uint32_t nPushType, uint32_t nFrameIndex, uint16_t nWidth, uint16_t nHeight,
                   uint32_t nKind = 8, uint32_t nCut = 0);

/**
 * Brightness of the simulated scene at an exposure (register 0x400018, microseconds):
 * exposure / 40, at most 255, so that an exposure of 5120 gives the mean 128.
 */
uint8_t ExposedPixel(uint32_t nExposure);

/** Pushes an image frame of param (8 bits) whose every pixel is ExposedPixel of the exposure set now. */
int PushExposedFrame(CQsSimSensor& sim, uint32_t nFrameIndex, SQsSimImageParam param);

/** The single shot (message 9) answers an image frame of param. */
void InstallImageShot(CQsSimSensor& sim, const SQsSimImageParam& param);

/**
 * The colour camera's registers (every one the host service uses), the
 * software trigger (message 16), one colour image (a read of item 0x100128,
 * a type-10 block of the camera's size) and the colour side of
 * message 207 (functions 4 and 5).
 */
void InstallColorCamera(CQsSimSensor& sim, const SQsSimColorCameraParam& param);

/** Functions 4 (colour coordinates: u = 10 x, v = 10 y per point) and 5 (max dx = x + z / 2) of message 207. */
int OnColorCalc(const std::vector<unsigned char>& vecPayload, std::vector<unsigned char>& vecReply);

} // namespace QsSimImages
