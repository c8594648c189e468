// The image sensors of a laser sensor: clock phase, error status and reset.
#pragma once

#include "core/QsObjectModel.h"

#include <cstdint>

#include "QsDxSDK.h" // EQsSensorLenType

/** A range of two unsigned words (first, last), as the sensor defines them. */
struct SQsDxRangeU
{
    uint32_t nFirst = 0;
    uint32_t nLast = 0;
};


/**
 * Reference counted. Every operation blocks on the caller's thread; status
 * results are 0, a library code or the sensor's code. Out arguments are left
 * unchanged on failure; value getters return 0 then and give the status
 * through the trailing pointer (may be null).
 */
class IQsDeviceSensorInterface : public IQsUnknown
{
public:
    /** Most values a phase block read delivers. */
    static constexpr int s_nMaxPhaseValues = 256;

    /** Debug message {19}: the image sensors are opened again. */
    virtual int ReopenSensor() = 0;
    /** Four phase values of the left (bLeft) or the right image sensor. */
    virtual int GetSensorPhaseValue(bool bLeft, unsigned int* pValues) = 0;
    /** Low byte of the error status register. */
    virtual int GetSensorErrorStatus(int* pnStatus) = 0;
    virtual int SetOutOfPhaseArea(const SQsDxRangeU& range) = 0;
    virtual int GetOutOfPhaseArea(SQsDxRangeU& range) = 0;
    virtual int EnableFixedPhase(unsigned char byOn) = 0;
    virtual int IsEnableFixedPhase(unsigned char& byOn) = 0;
    virtual int SetSensorLenType(EQsSensorLenType eType) = 0;
    virtual int GetSensorLenType(EQsSensorLenType& eType) = 0;
    /** Eight fixed phase values. */
    virtual int SetFixedPhase(const unsigned int* pValues) = 0;
    virtual int GetFixedPhase(unsigned int* pValues) = 0;
    /** Debug message {35}: at most nLength (capacity in, bytes copied out) bytes of detection data. */
    virtual int GetAutoDetectPhaseData(unsigned char* pBuffer, unsigned int& nLength) = 0;
    virtual int EnableAutoResetPhase(unsigned char byOn) = 0;
    virtual int IsEnableAutoResetPhase(int* pnStatus) = 0;
    /** Register read with an empty reply: the sensor resets the phase. */
    virtual int ResetPhase() = 0;
    virtual int SetAutoResetPhaseThreshold(int nThreshold) = 0;
    /** Low byte of the threshold register. */
    virtual int GetAutoResetPhaseThreshold(int* pnStatus) = 0;
    /**
     * The number of values (the reply's size / 4, at most s_nMaxPhaseValues;
     * a longer reply is cut), 0 on failure; with pValues set, that many values
     * are copied there (ask with null first for the count).
     */
    virtual int GetAutoPhaseDeltaVal(int* pValues, int* pnStatus) = 0;
    virtual int GetErrorPhaseValue(int* pValues, int* pnStatus) = 0;
};
