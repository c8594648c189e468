// A simulated laser sensor that a device object opens, streams from and keeps alive.
//
// What it adds to CQsSimSensor (in-process, for tests and the demo program):
//   - the register profile that opens cleanly (project type 1, header lengths
//     256/104, frame index at byte 132 of a laser buffer), optionally with a
//     swing motor enabled in scan mode 1 (its motor board, and the columns the
//     swinging line crosses at an angle, item 0x500044: left image 4 columns
//     per degree, right image 64 columns further) or with the calibrated ROI
//     records;
//   - the ROI record 0x400214 with its read-back 0x40006C, the speed mode and
//     coefficient, the laser threshold and the camera-feature record;
//   - stream start (5) and stop (6) that track the stream-state register
//     0x200018, the single shot (9), the debug messages (200), the common
//     function flags (207), device information (12) and the lost-frame
//     re-request (209): frames the sensor still has are pushed again before the
//     reply, the others are listed as lost;
//   - the laser-line algorithm registers (QsSimLaserAlgo);
//   - a builder of laser result buffers (offset words, sub-header, points).
#pragma once

#include "core/QsInternal.h"
#include "sim/QsSimSwingMotor.h"
#include "sim/QsSimTrigger.h"

#include <cstdint>
#include <map>
#include <mutex>
#include <set>
#include <vector>

class CQsSimRegisterMap;
class CQsSimSensor;

/** Settings of a profile. */
struct SQsSimDeviceProfileParam
{
    uint32_t nCapability = 0;     ///< register 0x100034
    bool bSwingScanMode1 = false; ///< a swing motor (capability bit 9) enabled in scan mode 1
    uint32_t nFrameIndexFormat = 0; ///< register 0x100078
    uint32_t nROIWidth = 256;     ///< detect ROI of 0x400214
    uint32_t nROIHeight = 512;
    uint32_t nFrameRate = 100;
    bool bColorCamera = false;    ///< a colour camera (capability bit 1), switched on, 64 x 48
    int nCaptureMode = 0;         ///< register 0x120014 (-1: the sensor has none)
    /**
     * With bColorCamera: the colour camera captures from the side. The side-capture exposure
     * register (0x40030C) answers and the camera-feature flags carry bit 2; the host then takes
     * each colour frame as a line of its own, whatever the capture mode.
     */
    bool bSideCapture = false;
    /**
     * Capability bit 8: the host reads the four ROI records of 0x40006C at open
     * (sensor left, right, calibrated left, right). Every profile serves that
     * register as the ROI read-back; without a calibration map the calibrated
     * records follow the sensor ones on each ROI write.
     */
    bool bCalibratedROI = false;
    uint32_t nLaserThreshold = 10; ///< line algorithm's peak-detection minimum gap (0x600010)
};

/** One 209 request the sensor received. */
struct SQsSimRefetch
{
    uint32_t nFirst = 0;
    uint32_t nLast = 0;
};

class CQsSimDeviceProfile
{
public:
    /** Laser result buffer layout of the profile (project type 1, default header lengths). */
    static constexpr uint32_t s_nSubHeaderPos = 132;
    static constexpr uint32_t s_nPointOffset = 48; ///< points after the sub-header and two image headers slots

    /** Loads the registers and installs the handlers on sim (before or after Start). */
    void Install(CQsSimSensor& sim, const SQsSimDeviceProfileParam& param = SQsSimDeviceProfileParam());

    /** A laser result buffer: frame index, time stamp, encoder word and nPoints full records. */
    static std::vector<unsigned char> BuildLaserFrame(uint32_t nFrameIndex, uint32_t nTimeStamp,
                                                      uint32_t nEncoderWord = 0, uint16_t nPoints = 4);
    /**
     * The data of a colour push (type 10 or 11) after its type word: the pixel
     * offset, the colour trailer at 128 (frame, kind, height, width, time stamp,
     * encoder, row and column offsets), then width x height pixels.
     */
    static std::vector<unsigned char> BuildColorData(uint32_t nFrameIndex, uint32_t nTimeStamp, uint16_t nWidth = 8,
                                                     uint16_t nHeight = 4, uint32_t nKind = 8);
    /** Pushes frame nFrameIndex (and keeps it for a later 209). */
    int PushFrame(CQsSimSensor& sim, uint32_t nFrameIndex, uint32_t nTimeStamp = 0);
    /** Keeps a frame for 209 without pushing it (the sensor has it, the link lost it). */
    void KeepFrame(uint32_t nFrameIndex, uint32_t nTimeStamp = 0);
    /** Forgets a kept frame: a 209 then lists it as lost. */
    void ForgetFrame(uint32_t nFrameIndex);

    std::vector<SQsSimRefetch> GetRefetches() const;
    void ClearRefetches();
    /** How many 5 and 6 messages arrived. */
    int GetStartCount() const;
    int GetStopCount() const;
    /** The motor board of a swing profile (answers message 18 once installed). */
    CQsSimSwingMotor& SwingMotor() { return m_swingMotor; }
    /** The trigger registers and the software trigger message (always installed). */
    CQsSimTrigger& Trigger() { return m_trigger; }

private:
    /** The setting registers a device object reads at open and the settings functions touch. */
    static void _DefineSettingRegisters(CQsSimRegisterMap& regs, const SQsSimDeviceProfileParam& param);
    int _OnRefetch(CQsSimSensor& sim, const std::vector<unsigned char>& vecPayload, std::vector<unsigned char>& vecReply);

    mutable std::mutex m_mutex;
    std::map<uint32_t, uint32_t> m_mapKept; ///< frame index -> time stamp
    std::vector<SQsSimRefetch> m_vecRefetches;
    int m_nStarts = 0;
    int m_nStops = 0;
    CQsSimSwingMotor m_swingMotor;
    CQsSimTrigger m_trigger;
};
