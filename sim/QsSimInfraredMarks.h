// The infrared-mark function of a simulated laser sensor (project type 3).
//
// Install it after CQsSimDeviceProfile and give it the sensor's special
// commands (CQsSimSpecialCommands): it sets project type 3, keeps the mark
// settings of message 100 (1 start, 2 / 3 diameter, 4 capture mode, 5 / 6
// tracing, 7 / 8 trace distance, 9 identifiers, 10 their count, 11 count + 1
// words with the count first), the saturation register 0x610000, and takes
// over stream start (5) and stop (6) in capture mode 18 (other modes go to
// the handlers installed before) and the single shot (9).
//
// A frame of marks (push type 5, and the single shot's reply) carries after
// its type word the offset words (left, right, laser 0, marks; counted from
// the sub-header at byte 132), the sub-header (kind 4, the mark count at +28),
// the two image headers at +40 and +72, the marks (float x, y, z, u32 word)
// and two grey images of nWidth x nHeight with bright discs (200 on 10) at
// the marks' pixels: left at (column, row), right nDisparity columns to the
// left. With tracing on (sub 5 with a non-zero value), a start pushes trace
// frames instead (push type 10005: 8 bytes, u32 count, {u32 id, float x, y,
// z}), the ids the host gave with sub 9, in the sensor's order. A pushed frame
// n carries n in the first mark's word.
#pragma once

#include "core/QsInternal.h"
#include "sim/QsSimStreamThread.h"

#include <atomic>
#include <cstdint>
#include <mutex>
#include <vector>

class CQsSimSensor;
class CQsSimSpecialCommands;

/** One mark the sensor sees: its 3D position, mark word and its disc in the left image. */
struct SQsSimInfraredMark
{
    float fX = 0.0f;
    float fY = 0.0f;
    float fZ = 0.0f;
    uint32_t nWord = 0;
    uint16_t nColumn = 0; ///< disc centre in the left image
    uint16_t nRow = 0;
};

struct SQsSimInfraredMarksParam
{
    uint16_t nWidth = 64;     ///< image size
    uint16_t nHeight = 48;
    uint16_t nDiscRadius = 3; ///< pixels
    uint16_t nDisparity = 8;  ///< the right image's discs lie this many columns to the left
    uint32_t nFrameRate = 120;
    std::vector<SQsSimInfraredMark> vecMarks;
};

class CQsSimInfraredMarks
{
public:
    static constexpr uint32_t s_nProjectType = 3;
    static constexpr uint32_t s_nSubHeaderPos = 132; ///< in the block, type word included
    static constexpr uint32_t s_nSaturationRegister = 0x610000;

    CQsSimInfraredMarks() = default;
    ~CQsSimInfraredMarks();
    CQsSimInfraredMarks(const CQsSimInfraredMarks&) = delete;
    CQsSimInfraredMarks& operator=(const CQsSimInfraredMarks&) = delete;

    void Install(CQsSimSensor& sim, CQsSimSpecialCommands& special, const SQsSimInfraredMarksParam& param);
    void StopStream();

    /** A frame of marks with its type word (5): the single shot's reply, or a push after the word. */
    static std::vector<unsigned char> BuildMarkFrame(const SQsSimInfraredMarksParam& param, uint32_t nFrame);
    /** The data of a trace push (after its type word). */
    static std::vector<unsigned char> BuildTraceData(const SQsSimInfraredMarksParam& param,
                                                     const std::vector<uint32_t>& vecIds);
    /** The grey value of pixel (column, row) of the left (0) or right (1) image. */
    static unsigned char PixelAt(const SQsSimInfraredMarksParam& param, int nSide, int nColumn, int nRow);

    uint32_t GetFramesPushed() const { return m_nPushed.load(); }
    bool IsTracing() const;

private:
    void _PushLoop(CQsSimSensor* pSim);

    SQsSimInfraredMarksParam m_param;
    CQsSimSpecialCommands* m_pSpecial = nullptr;
    CQsSimStreamThread m_stream;
    std::atomic<uint32_t> m_nPushed{0};
    mutable std::mutex m_mutex;
    std::vector<uint32_t> m_vecIds{7, 3, 5};
};
