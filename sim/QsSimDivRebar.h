// The divided-rebar function of a simulated laser sensor (project type 4).
//
// Install it after CQsSimDeviceProfile and give it the sensor's special
// commands: it sets project type 4 and keeps the 11 division settings of
// message 100 (sub 1 to 22: the odd sub stores, the even one answers the
// value in its size: scan delay u32, scan max line u32, Z min / max, Y min /
// max floats, valid lines u32, block minimum lines u32, speed double,
// distance per encoder pulse float, processing mode u32), and takes over
// stream start (5) and stop (6) in capture mode 23.
//
// A start in mode 23 pushes one line per 1/nFrameRate s (as fast as the link
// takes them for 0) as push type 6: a laser result buffer behind the type
// word (project-type-4 layout: sub-header at byte 132 of the block, points at
// +112) with the profile of bars of diameter fDiameter standing on a floor at
// fFloorZ, one point per millimetre of y from -nHalfWidth to nHalfWidth - 1;
// points outside the Y and Z ranges the host set are not sent. Line n carries
// frame index n, time stamp n x nTimeStep and encoder count n x nEncoderStep;
// bit 16 of the encoder word marks every scan-max-line-th line (n % max ==
// max - 1) as the last line of a block.
#pragma once

#include "core/QsInternal.h"
#include "sim/QsSimStreamThread.h"

#include <atomic>
#include <cstdint>
#include <vector>

class CQsSimSensor;
class CQsSimSpecialCommands;

struct SQsSimDivRebarParam
{
    uint32_t nFrameRate = 200;       ///< lines per second; 0: as fast as the link takes them
    uint16_t nHalfWidth = 64;        ///< y runs from -nHalfWidth to nHalfWidth - 1 mm
    float fFloorZ = 500.0f;
    float fDiameter = 20.0f;
    std::vector<float> vecBarY{-30.0f, 0.0f, 30.0f}; ///< bar centres across the line
    uint32_t nTimeStep = 1000;       ///< raw time-stamp ticks per line
    uint32_t nEncoderStep = 2;       ///< encoder counts per line
    uint32_t nLines = 0;             ///< lines of a stream, then it stops sending; 0: until the stop
};

class CQsSimDivRebar
{
public:
    static constexpr uint32_t s_nProjectType = 4;

    CQsSimDivRebar() = default;
    ~CQsSimDivRebar();
    CQsSimDivRebar(const CQsSimDivRebar&) = delete;
    CQsSimDivRebar& operator=(const CQsSimDivRebar&) = delete;

    void Install(CQsSimSensor& sim, CQsSimSpecialCommands& special, const SQsSimDivRebarParam& param);
    void StopStream();

    /** The depth of the scene at y (a bar's top, or the floor). */
    static float DepthAt(const SQsSimDivRebarParam& param, float fY);
    /** The points (y, z) of a line inside the ranges, in sending order. */
    static std::vector<std::pair<float, float>> LinePoints(const SQsSimDivRebarParam& param, const float arrY[2],
                                                           const float arrZ[2]);
    /** Push type 6 data (after the type word) of line nLine. */
    std::vector<unsigned char> BuildLine(uint32_t nLine) const;

    uint32_t GetLinesPushed() const { return m_nPushed.load(); }
    bool IsStreaming() const { return m_stream.IsRunning(); }

private:
    void _PushLoop(CQsSimSensor* pSim);

    SQsSimDivRebarParam m_param;
    CQsSimSpecialCommands* m_pSpecial = nullptr;
    CQsSimStreamThread m_stream;
    std::atomic<uint32_t> m_nPushed{0};
};
