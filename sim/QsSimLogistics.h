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
#include <string>
#include <thread>
#include <vector>

#include "sim/QsSimParcelCodes.h"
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
    uint32_t nResultDelayLines = 0; ///< a code result follows its closing line after this many lines
    /** Before each closing line a colour frame of this size (push 10); 0: none. */
    uint16_t nColorWidth = 0;
    uint16_t nColorHeight = 0;
    /** Top points of every code result (x, y, z); empty: nTopPoints points along the parcel. */
    std::vector<std::array<double, 3>> vecTopPoints;
    /**
     * Codes on the parcels: each colour frame gets its parcel's top and two code markers,
     * "P<k>-A" and "P<k>-B" (sim/QsSimParcelCodes.h), with modules of this many pixels (even:
     * a colour mosaic keeps them whole); 0: none. They lie where the sensor's calibration puts
     * the top points in the colour frame: the calibration result's matrix, the Q matrix
     * (0x300000) and Tu, Tv over Q[11] (0x4000AC); the belt moves nothing between a colour frame
     * and its closing line (the tool's colour offset at speed 0).
     */
    uint32_t nCodeModule = 0;
    bool bSecondKindB = false;     ///< the "-B" marker is a code of the second kind
    uint32_t nLongCodeOf = 0;      ///< this parcel's "-A" marker carries LongCodeText(k) (0: none)
    uint32_t nEmptyCodeOf = 0;     ///< this parcel's "-B" marker carries no text (0: none)
    uint32_t nDamagedCodeOf = 0;   ///< this parcel's "-A" marker has a wrong check byte (0: none)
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

    /** The top points of every code result. */
    static std::vector<std::array<double, 3>> TopPoints(const SQsSimLogisticsParam& param);
    /** The markers painted on parcel k. */
    static std::vector<SQsSimCodeMarker> ParcelMarkers(uint32_t nParcel, const SQsSimLogisticsParam& param);
    /** A 300-byte text: "P<k>-A", then the letters a to z over and over. */
    static std::string LongCodeText(uint32_t nParcel);

    /** One code result (push 2 data after its type word is included). */
    static std::vector<unsigned char> BuildCodeResult(uint32_t nParcel, const SQsSimLogisticsParam& param,
                                                      bool bFloat);

private:
    void _StartBelt(CQsSimSensor& sim);
    void _RunBelt(CQsSimSensor* pSim, SQsSimLogisticsParam param, bool bFloat);
    /** Where the parcels lie in a colour frame (left, top, right, bottom); false: no colour calibration. */
    bool _ColorFootprint(CQsSimSensor& sim, const SQsSimLogisticsParam& param, std::array<int, 4>& rect) const;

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
