// The settings that a laser-line detector and the multi-device laser tool
// share: the point filters, the reference-line switches, the scan direction
// with its signed speed and step, and the begin offset; the fields, their
// lock and the accessors that are the same for both.
#pragma once

#include "core/QsInternal.h"

#include <atomic>
#include <mutex>

#include "capture/QsEncoderSuite.h"
#include "capture/QsScanOffset.h"
#include "detect/QsDetectLaser.h"
#include "link/frame/QsLaserResultAfterProcParam.h"

/**
 * The base of a laser tool over its interface TDetect (IQsDetectLaser or
 * IQsDetectMultiDevLaser). It implements the accessors that do the same in
 * every laser tool; a tool overrides them where it also keeps a setting in
 * the sensor, and implements the rest itself.
 *
 * Threads: the accessors run on the caller's thread; the tool's result path
 * runs on its delivering thread and reads what the setters change under
 * m_mutexSettings, so every setter of a field that path reads takes it.
 * The direction, speed, step, capture distance and mode change only on the
 * caller's threads, which may read them without the lock.
 *
 * Ownership: m_pEncoderSuite and m_pPeakValleyResult are made and released
 * by the tool; the base only uses them (and drops the analysis).
 */
template <class TDetect> class CQsDetectLaserSettings : public TDetect
{
public:
    // ---- point filters ----
    /** Sets the range of every group of nMask (Y 0x00F, Z 0x0F0, X 0xF00), then enables nMask; -79993 for null. */
    int SetFilterRange(unsigned int nMask, double* pRange) override;
    /** The range of the last group of nMask (X before Z before Y); -79993 for null, -79930 when not enabled. */
    int GetFilterRange(unsigned int nMask, double* pRange) override;
    bool IsEnableFilter(unsigned int nMask) override;
    /** Sets the flags and the three ranges at once; -79993 for a null range. */
    int SetFilterInfo(double* pXRange, double* pYRange, double* pZRange, unsigned int nFlags) override;
    /** Copies what is asked for (null skipped); 0. */
    int GetFilterInfo(double* pXRange, double* pYRange, double* pZRange, unsigned int& nFlags) override;

    // ---- peak-valley analysis ----
    /** The least slot depth the analysis reports, in mm; a change drops the analysis of the last result. 0. */
    int SetMinSlotDeep(double dDeep) override;
    double GetMinSlotDeep() override { return m_dMinSlotDeep; }

    // ---- reference line and output shape ----
    /** The largest distance from the reference line, in mm; 0. */
    int SetMaxDeviation(double dDeviation) override;
    bool IsCalibration() override;
    void SetFlip(unsigned int nFlip) override;
    unsigned int GetCaptureInterval() override;

    // ---- scan direction and offset ----
    /** Turns the run speed and the fixed step to the sign of the direction, and the encoder suite with them. */
    void SetRunDirection(EQsObjRunDirect eDirect) override { _ChangeRunDirection(eDirect); }
    EQsObjRunDirect GetRunDirection() override { return m_eRunDirection; }
    EQsPointCloudProcMode GetPointCloudProcMode() override { return m_ePointCloudProcMode; }
    /** The distance after which a scan stops, in mm (0: none); *pStatus 0. */
    double GetCaptureDistance(int* pStatus) override;
    /** The offset of the next scan's first line, in mm, taken at the next result; 0. */
    int SetOffsetValue(double dOffset) override;

    // ---- encoder ----
    double GetRollerRadius() override { return m_pEncoderSuite->GetRollerRadius(); }
    EQsEncodeParamType GetEncodeParamType() override { return m_pEncoderSuite->GetEncodeParamType(); }
    unsigned int GetEncoderResolution() override { return m_pEncoderSuite->GetResolution(); }
    double GetEncoderDistancePerPulse() override { return m_pEncoderSuite->GetEncodeDistancePerPulse(); }

    int GetLaserResultDataType() override { return m_eLaserResultDataType; }

protected:
    CQsDetectLaserSettings() = default;
    ~CQsDetectLaserSettings() override = default;

    /** dValue with the sign of the direction: negative unless forward. */
    static double _Signed(double dValue, EQsObjRunDirect eDirect);
    /** Changes the direction under the lock; false when it already was eDirect. */
    bool _ChangeRunDirection(EQsObjRunDirect eDirect);

    /** Guards what the result path reads (settings, sink, stop signal, output group). */
    std::mutex m_mutexSettings;
    SQsLaserResultAfterProcParam m_afterProcParam;
    EQsObjRunDirect m_eRunDirection = keObjRunDirect_Forward;
    EQsPointCloudProcMode m_ePointCloudProcMode = kePointCloudProc_Time;
    double m_dRunSpeed = 0.0;  ///< mm/s, signed by the direction
    double m_dFixedStep = 0.0; ///< mm per frame, signed by the direction
    double m_dCaptureDistance = 0.0;
    std::atomic<bool> m_bResetOffset{true};
    std::atomic<double> m_dBeginOffset{0.0};
    IQsEncoderSuite* m_pEncoderSuite = nullptr;
    int m_eLaserResultDataType = -1;
    double m_dMinSlotDeep = 2.0;
    /** The analysis of the last single detection at m_dMinSlotDeep, made on request; released by the tool. */
    IQsDetectLaserPeakValleyResult* m_pPeakValleyResult = nullptr;
};
