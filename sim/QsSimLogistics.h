// The simulated sensor with the parcel-measuring (logistics) function.
//
// Install it after CQsSimDeviceProfile: it makes the sensor a logistics one
// (project type 2, frame-index format 2, capability bit 7 with segmentation),
// serves the logistics sub-commands of message 100 (each value kept and
// answered; 22 answers a known calibration result; 1 and 3 set and clear the
// calibrated flag of 2; 41 switches the code results to float points) and,
// on a stream start {u32 22}, runs a belt: lines at a set rate, parcels of a
// set length and gap. Line n of parcel k (k = 1, 2, ...) carries k in the high
// half of its frame word; the parcel's closing line has bit 16 of its encoder
// word set and is followed by the parcel's code result, push 2 {2, k, 1,
// length, width, height, volume, eight corners, top points}. With
// segmentation every line also goes out as push 4 (points as i32 in 1/1024)
// and each closing line is followed by push 3 (the object map, part k).
// Time stamps count the sensor's default 5 ns ticks, one line period apart.
#pragma once

#include "core/QsInternal.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

#include "sim/QsSimSpecialCommands.h"

class CQsSimSensor;

struct SQsSimLogisticsParam
{
    uint32_t nLineRate = 1000;   ///< lines per second; 0: as fast as the link takes them
    uint32_t nParcelLines = 20;  ///< lines of one parcel, its closing line included
    uint32_t nGapLines = 10;     ///< lines between two parcels
    uint32_t nParcels = 3;       ///< parcels, then the belt stops pushing; 0: until the stream stops
    uint16_t nPoints = 16;       ///< points per line
    uint32_t nTopPoints = 4;     ///< top points in each code result
    float fLength = 200.0f;      ///< parcel size (mm)
    float fWidth = 150.0f;
    float fHeight = 100.0f;
    bool bSegmentation = false;  ///< capability bit 7: pushes 4 and 3 as well
    uint32_t nSkipResultOf = 0;  ///< this parcel's code result is not sent (0: none)
    /** Before each closing line a colour frame of this size (push 10); 0: none. */
    uint16_t nColorWidth = 0;
    uint16_t nColorHeight = 0;
    /** Top points of every code result (x, y, z); empty: nTopPoints points along the parcel. */
    std::vector<std::array<double, 3>> vecTopPoints;
};

class CQsSimLogistics
{
public:
    /** The calibration result the sensor answers to sub-command 22. */
    static std::vector<unsigned char> KnownCalibResult();

    CQsSimLogistics() = default;
    ~CQsSimLogistics();
    CQsSimLogistics(const CQsSimLogistics&) = delete;
    CQsSimLogistics& operator=(const CQsSimLogistics&) = delete;

    void Install(CQsSimSensor& sim, const SQsSimLogisticsParam& param = SQsSimLogisticsParam());
    /** Changes the belt for the next start. */
    void SetParam(const SQsSimLogisticsParam& param);
    /** Ends the belt thread (also the stop message and the destructor). */
    void StopBelt();

    CQsSimSpecialCommands& Special() { return m_special; }
    uint64_t GetLinesSent() const { return m_nLines.load(); }
    uint64_t GetParcelsClosed() const { return m_nParcels.load(); }
    /** The belt pushed all its parcels (or was stopped). */
    bool IsBeltDone() const { return m_bDone.load(); }

    /** Bytes of one laser line on the wire (head to tail). */
    static uint32_t WireLineSize(const SQsSimLogisticsParam& param);
    uint64_t GetStarts() const { return m_nStarts.load(); }

    /** One code result (push 2 data after its type word is included). */
    static std::vector<unsigned char> BuildCodeResult(uint32_t nParcel, const SQsSimLogisticsParam& param,
                                                      bool bFloat);

private:
    void _StartBelt(CQsSimSensor& sim);
    void _RunBelt(CQsSimSensor* pSim, SQsSimLogisticsParam param, bool bFloat);

    CQsSimSpecialCommands m_special;
    std::mutex m_mutex;
    SQsSimLogisticsParam m_param;
    std::thread m_thread;
    std::atomic<bool> m_bStop{false};
    std::atomic<bool> m_bDone{false};
    std::atomic<bool> m_bFloat{false};
    std::atomic<uint64_t> m_nLines{0};
    std::atomic<uint64_t> m_nParcels{0};
    std::atomic<uint64_t> m_nStarts{0};
};
