// A fast laser-frame source for throughput runs of the simulated sensor.
//
// Install it after CQsSimDeviceProfile (and the scene, whose registers let a
// device object open): it takes over stream start (5), stop (6) and the
// lost-frame re-request (209). The frames are built once (the scene's box
// profile of nPoints points) and only their frame index and time stamp are
// patched before each send, so the sender costs little more than the socket
// writes. With nFrameRate 0 the sender writes as fast as the link takes them
// (TCP back-pressure is the only limit). With nSkipEvery N, frames N-1,
// 2N-1, ... are not sent; a 209 for them pushes them (before the reply), as a
// sensor that still holds them would. While the sender runs, it sends those
// frames and the reply itself, between two of its batches: a handler that
// pushed them from the connection's thread would wait for the sender's
// socket writes, and at the link's full rate the sender nearly always
// holds the socket. With nSeconds set, the stream ends
// after that time and, with bSweepEnd, the sensor then reports the end of its
// sweep (push 10002) every 50 ms until the host stops the stream.
//
// With nImageWidth set, every frame also carries a left and a right sensor image
// of nImageWidth x nImageHeight (the pattern of QsSimImages). When the colour
// image with the 3D data is switched on (register 0x1000F8 not 0) as the stream
// starts and the sensor has a colour camera (its size in registers 0x740000 and
// 0x740004), a colour block (push 10) of the camera's size goes out before each
// laser frame, its colour frame index counting 1, 2, ... (low 16 bits, never the
// HDR cycle marker).
#pragma once

#include "core/QsInternal.h"
#include "sim/QsSimStreamThread.h"
#include "sim/QsSimTriggerLine.h"

#include <atomic>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <vector>

class CQsSimSensor;
struct SQsSimRequest;

struct SQsSimStreamParam
{
    uint16_t nPoints = 2048;   ///< points per profile
    uint32_t nFrameRate = 0;   ///< frames per second; 0: as fast as the link takes them
    uint32_t nSkipEvery = 0;   ///< every Nth frame is held back until re-requested; 0: none
    uint32_t nSeconds = 0;     ///< the stream ends after this long; 0: at the stop
    bool bSweepEnd = false;    ///< after nSeconds, report the end of the sweep (swing scan mode 1)
    uint32_t nBatchFrames = 8; ///< frames written in one send when the rate is unlimited
    uint16_t nImageWidth = 0;  ///< not 0: a left and a right sensor image in every frame
    uint16_t nImageHeight = 0;
    std::string strTriggerLine; ///< not empty: the file of a trigger line shared with the other sensors of a set
    bool bStampIndex = false;   ///< every point's x is the frame index modulo 65536 (to check a fused set)
};

/** What the source did (for the summary line of qsdx-sim). */
struct SQsSimStreamStats
{
    uint64_t nSent = 0;          ///< frames sent in the stream (not counting re-sends)
    uint64_t nSkipped = 0;       ///< frames held back
    uint64_t nRefetches = 0;     ///< 209 requests
    uint64_t nServedSkipped = 0; ///< held-back frames sent on a 209
    uint64_t nServedAgain = 0;   ///< frames already sent, sent again on a 209
    uint64_t nUnknown = 0;       ///< asked for but never produced (listed as lost in the reply)
    uint64_t nBytes = 0;         ///< frame bytes written, re-sends included
    uint64_t nStarts = 0;
    uint64_t nLineLost = 0; ///< frames a follower of a trigger line lost for being too far behind it
};

class CQsSimStreamSource
{
public:
    CQsSimStreamSource() = default;
    ~CQsSimStreamSource();
    CQsSimStreamSource(const CQsSimStreamSource&) = delete;
    CQsSimStreamSource& operator=(const CQsSimStreamSource&) = delete;

    void Install(CQsSimSensor& sim, const SQsSimStreamParam& param);
    /** Ends the sender (also the stop message and the destructor). */
    void StopStream();

    /** Bytes of one whole frame on the wire (head to tail). */
    uint32_t GetWireFrameSize() const { return static_cast<uint32_t>(m_vecFrame.size()); }
    SQsSimStreamStats GetStats() const;
    /**
     * Sensor rows a device needs to take profiles of nPoints points (a device
     * parses at most 1.5 points per row of its working height): at least the
     * usual 1024, rounded up to a multiple of 8. Install sets the output
     * height register to it; the discovery identity must report the same.
     */
    static uint16_t SensorRowsFor(uint16_t nPoints);
    bool IsSkipped(uint32_t nFrame) const
    {
        return m_param.nSkipEvery != 0 && nFrame % m_param.nSkipEvery == m_param.nSkipEvery - 1;
    }

private:
    void _Start(CQsSimSensor& sim);
    /** One re-request (209) that the sender answers. */
    struct SQsRefetchJob
    {
        uint32_t nFirst = 0;
        uint32_t nLast = 0;
        uint32_t nSequence = 0;
    };

    void _SendLoop(CQsSimSensor* pSim);
    void _SendFrames(CQsSimSensor* pSim);
    /** Writes frame nFrame's index and time stamp into the wire frame at pFrame. */
    void _Patch(unsigned char* pFrame, uint32_t nFrame) const;
    /** The wire frame of the colour block sent before each laser frame; empty when none goes out. */
    static std::vector<unsigned char> _BuildColorFrame(CQsSimSensor& sim);
    int _OnRefetch(CQsSimSensor& sim, const SQsSimRequest& request, std::vector<unsigned char>& vecReply);
    /** Pushes the frames of job that were produced; the others go to vecLost. */
    void _Refetch(CQsSimSensor& sim, const SQsRefetchJob& job, std::vector<uint32_t>& vecLost);
    /** Answers the queued re-requests (frames, then reply); on the sender's thread. */
    void _ServeRefetches(CQsSimSensor& sim);
    /** The sender ends: later re-requests are answered by their handler, queued ones now. */
    void _EndServing(CQsSimSensor& sim);
    void _SendSweepEnd(CQsSimSensor& sim);

    SQsSimStreamParam m_param;
    std::vector<unsigned char> m_vecFrame;
    CQsSimTriggerLine m_triggerLine; ///< one wire frame, built once
    uint32_t m_nTicksPerFrame = 1;

    std::mutex m_mutex; ///< the start's bookkeeping and the refetches
    CQsSimStreamThread m_stream;
    std::atomic<uint32_t> m_nNext{0}; ///< frames produced so far in this stream (sent or held back)

    std::mutex m_mutexRefetch; ///< the queued re-requests and whether the sender serves them
    std::deque<SQsRefetchJob> m_dequeRefetch;
    bool m_bServing = false;
    std::atomic<size_t> m_nRefetchQueued{0};

    std::atomic<uint64_t> m_nSent{0};
    std::atomic<uint64_t> m_nSkipped{0};
    std::atomic<uint64_t> m_nLineLost{0};
    std::atomic<uint64_t> m_nRefetches{0};
    std::atomic<uint64_t> m_nServedSkipped{0};
    std::atomic<uint64_t> m_nServedAgain{0};
    std::atomic<uint64_t> m_nUnknown{0};
    std::atomic<uint64_t> m_nBytes{0};
    std::atomic<uint64_t> m_nStarts{0};
};
