// Position of each laser line along the scan: by time and run speed, by
// encoder, or by a fixed step per frame; and the capture-distance rule.
#pragma once

#include "core/QsInternal.h"

#include <cstdint>

#include "capture/QsEncoderSuite.h"

/** How the scan offset of each line is found. */
enum EQsPointCloudProcMode : int32_t
{
    kePointCloudProc_None = 0,
    kePointCloudProc_Time = 1,      ///< time stamp difference x run speed
    kePointCloudProc_Encoder = 2,   ///< encoder distance difference
    kePointCloudProc_FixedStep = 3, ///< a fixed step per frame
};

/**
 * The offset state of one scan. Owned by the frame path of a detector: no
 * lock. Speed and fixed step carry the sign of the run direction, and the
 * encoder suite negates its distances for a reverse run, so a reverse scan
 * runs to negative offsets.
 */
class CQsScanOffset
{
public:
    /** Starts a scan at dBeginOffset: no previous frame, step 0. */
    void Reset(double dBeginOffset);

    /**
     * Advances by one frame. nTimeStamp in microseconds, dRunSpeed in length
     * units per second. The first frame after a reset only records its time
     * stamp or encoder distance. pSuite is used in encoder mode only.
     */
    void Process(EQsPointCloudProcMode eMode, int64_t nTimeStamp, uint32_t nEncodeNo, double dRunSpeed,
                 double dFixedStep, IQsEncoderSuite* pSuite);

    /**
     * Time mode checks each step against the last one instead of the time
     * stamps: a step more than half again as large as a last step of at
     * least 1e-6 logs "Error Step" (the divided-rebar and logistics lines).
     */
    void EnableStepCheck(bool bOn) { m_bStepCheck = bOn; }

    double GetOffset() const { return m_dOffset; }
    double GetStep() const { return m_dStep; }
    int64_t GetLastTimeDelta() const { return m_nLastTimeDelta; }

    /**
     * True when a scan at dOffset has travelled dDistance (active above 1e-7).
     * The offset is compared in the direction of travel, so that a reverse
     * scan, whose offsets fall, stops as well.
     */
    static bool IsCaptureDistanceReached(double dOffset, double dDistance, EQsObjRunDirect eDirect);

private:
    double m_dOffset = 0.0;
    double m_dStep = 0.0;
    int64_t m_nLastTimeStamp = -1;
    int64_t m_nLastTimeDelta = -1;
    double m_dLastEncodeDistance = 0.0;
    bool m_bEncodeDistanceValid = false;
    bool m_bStepCheck = false;
    double m_dLastStep = 0.0;
};
