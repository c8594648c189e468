// The conveyor-angle calibrator of the logistics tool: finds the angle
// between the laser line and the conveyor from a parcel that passes, folds it
// into the sensor's calibration matrix and writes the matrix back.
#pragma once

#include "core/QsObjectModel.h"

#include <atomic>

#include "QsDxSDK.h"
#include "core/QsDeviceInterface.h"

class IQsDetectLaserResult;

class CQsLogisticsCalibrator : public IQsUnknown
{
public:
    /** More candidate angles than this are refused (a step too small for its range). */
    static constexpr double s_dMaxCandidates = 1000000.0;

    explicit CQsLogisticsCalibrator(IQsOrdaneDevice* pDevice);

    /** Clears, starts and reads back the sensor's calibration; the sensor's status (0 arms it). */
    virtual int BeginCalibObj();
    /** Process worker: a closing line's first parcel gives the angle (while armed). */
    virtual void CalibObj(IQsDetectLaserResult* pResult);
    /** Applies the found angle and writes the matrix (sub-command 40); false without an angle. */
    virtual bool EndCalibObj();
    virtual bool CanEndCalib() { return m_bAngleFound.load(); }
    virtual bool QueryCalibResult(SQsLogisticsCalibResult& result);
    /** -59998 (values kept) for a range that is not finite or holds more than a million steps. */
    virtual int SetCalibAngleRange(double dFrom, double dTo);
    /** -59998 (value kept) for a step that is not above 0, not finite or too small for the range. */
    virtual int SetCalibAngleStep(double dStep);

    /**
     * The angle (degrees) from dFrom, stepping by repeated addition while below
     * dTo, at which the four (x, y) points look most axis-aligned; the
     * earliest wins a tie; 0 for an empty range.
     */
    static double QueryAngle(double dFrom, double dTo, const double* pPoints4, double dStep);
    static bool IsSearchable(double dFrom, double dTo, double dStep);

    double GetFoundAngle() const { return m_dFoundAngle.load(); }

protected:
    ~CQsLogisticsCalibrator() override;

private:
    IQsOrdaneDevice* m_pDevice;
    SQsLogisticsCalibResult m_sResult{};
    std::atomic<double> m_dFrom{-20.0};
    std::atomic<double> m_dTo{20.0};
    std::atomic<double> m_dStep{0.2};
    std::atomic<double> m_dFoundAngle{0.0};
    std::atomic<bool> m_bCalibrating{false};
    std::atomic<bool> m_bAngleFound{false};
};
