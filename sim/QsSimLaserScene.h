// A moving test object under the simulated sensor's laser line, and the
// setting registers the exported configuration functions touch.
//
// Install it after CQsSimDeviceProfile::Install: it takes over stream start
// (5) and stop (6). While the stream runs, a thread of its own pushes one
// laser frame per 1/nFrameRate seconds, frame indexes 0, 1, 2, ..., each the
// profile of a box that slides sideways over a flat floor (full point
// records, project-type-1 layout). The setting registers are plain
// registers of the sensor's width, except where the sensor's own rules are
// simulated: the frame-rate register takes 8 bytes and reads 4, and the
// ROI read-back record 0x40006C follows the ROI written to 0x400214.
//
// The scene must be destroyed (or StopStream called) before its sensor.
#pragma once

#include "core/QsInternal.h"
#include "sim/QsSimHeapScene.h"
#include "sim/QsSimStreamThread.h"

#include <atomic>
#include <cstdint>
#include <vector>

class CQsSimRegisterMap;
class CQsSimSensor;

struct SQsSimLaserSceneParam
{
    uint32_t nFrameRate = 200;   ///< frames per second while streaming (also register 0x710010)
    uint16_t nPoints = 64;       ///< points per profile, 1 mm apart, centred on x = 0
    float fFloorZ = 400.0f;      ///< distance of the floor
    float fBoxHeight = 40.0f;    ///< the box stands this much above the floor
    float fBoxHalfWidth = 10.0f; ///< half its width across the line
    uint32_t nSweepFrames = 100; ///< frames of one side-to-side sweep of the box
    bool bStrobe = true;         ///< the strobe outputs are fitted (registers 0x521008 ... answer 1)
    /**
     * Frame of each stream that a swing motor reaches its end angle on (bit 16 of
     * the encoder word, which ends a swing scan); 0: none.
     */
    uint32_t nEndAngleFrame = 0;
    /**
     * One sensor of a side-by-side set: the profile runs along y (x = 0) and
     * this sensor sees the scene from fSceneOffset on, so that its point at
     * its own y lies at y + fSceneOffset in the set's frame.
     */
    float fSceneOffset = 0.0f;
    /** Heaps or grains on the floor instead of the box (sim/QsSimHeapScene.h). */
    SQsSimHeapParam heaps;
};

class CQsSimLaserScene
{
public:
    CQsSimLaserScene() = default;
    ~CQsSimLaserScene();
    CQsSimLaserScene(const CQsSimLaserScene&) = delete;
    CQsSimLaserScene& operator=(const CQsSimLaserScene&) = delete;

    /** Defines the setting registers and takes over stream start and stop on sim. */
    void Install(CQsSimSensor& sim, const SQsSimLaserSceneParam& param = SQsSimLaserSceneParam());
    /** Ends the push thread (also done by stream stop and by the destructor). */
    void StopStream();

    /** The scene's reprojection matrix (a real pair: focal length 1000 px, baseline 100 mm) into its register. */
    static void DefineReprojection(CQsSimRegisterMap& regs);
    /** The floor height under the box at column x for frame nFrame (the shape the frames carry). */
    static float DepthAt(const SQsSimLaserSceneParam& param, uint32_t nFrame, float fX);
    /** One laser frame of the scene. */
    static std::vector<unsigned char> BuildSceneFrame(const SQsSimLaserSceneParam& param, uint32_t nFrame,
                                                      uint32_t nTimeStamp);

    uint32_t GetFramesPushed() const { return m_nPushed.load(); }
    int GetStartCount() const { return m_nStarts.load(); }
    /** Frames per second of the stream running or last run (the host's frame-rate setting). */
    uint32_t GetStreamRate() const { return m_nStreamRate.load(); }
    int GetStopCount() const { return m_nStops.load(); }
    bool IsStreaming() const { return m_stream.IsRunning(); }

private:
    void _StartStream(CQsSimSensor& sim);
    void _PushLoop(CQsSimSensor* pSim);

    SQsSimLaserSceneParam m_param;
    CQsSimStreamThread m_stream;
    std::atomic<uint32_t> m_nPushed{0};
    std::atomic<int> m_nStarts{0};
    std::atomic<uint32_t> m_nStreamRate{0};
    std::atomic<int> m_nStops{0};
};
