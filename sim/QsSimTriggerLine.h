// A trigger line shared by the simulated sensors of one multi-sensor set,
// as a hardware trigger cable joins real ones: the sensor on its own
// (internal) trigger counts the frames it has sent into a small shared
// file; the sensors on the external trigger send a frame only once the
// line has counted it, so the frame indices of a set stay aligned however
// fast each sensor's link is. A follower further behind the line than its
// buffer holds loses the frames in between, as a sensor whose buffer
// overflows does.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>

class CQsSimTriggerLine
{
public:
    CQsSimTriggerLine() = default;
    ~CQsSimTriggerLine();
    CQsSimTriggerLine(const CQsSimTriggerLine&) = delete;
    CQsSimTriggerLine& operator=(const CQsSimTriggerLine&) = delete;

    /** Opens (or makes) the shared file; false when it cannot be mapped. */
    bool Open(const std::string& strPath);
    bool IsOpen() const { return m_pCount != nullptr; }
    /** The leader: frames sent so far (from 0 at each start of its stream). */
    void Publish(uint64_t nFrames);
    /** Frames the line has counted. */
    uint64_t Count() const;
    /** Frames a follower may lag behind the line before it loses the ones in between. */
    static constexpr uint64_t s_nFollowerBuffer = 256;

private:
    std::atomic<uint64_t>* m_pCount = nullptr;
    void* m_pMap = nullptr;
};
