// Keeps the request worker from asking for the same lost-frame range more than once per gate time.
#pragma once

#include "device/QsXilinxDeviceRecords.h"

/**
 * Remembers the last range asked for and when. "Nothing remembered" is its
 * own state and not a range value, so a real gap of frame 0 alone ({0, 0})
 * is asked for like any other.
 */
class CQsLaserReRequestGate
{
public:
    /** Whether range should be asked for at dNowMs with a gate of nGateMs. */
    bool ShouldRequest(const SQsXilinxGetLaserData& range, double dNowMs, unsigned int nGateMs);
    /** The range was asked for successfully at dNowMs. */
    void OnRequested(const SQsXilinxGetLaserData& range, double dNowMs);
    /** Forgets the remembered range (the stream went idle). */
    void Forget() { m_bHasRange = false; }
    /** Starts the clock of the gate (the worker starts). */
    void SetLastRequestTime(double dNowMs) { m_dLastRequestMs = dNowMs; }

private:
    bool m_bHasRange = false;
    SQsXilinxGetLaserData m_range;
    double m_dLastRequestMs = 0.0;
};
