// Keeps the request worker from asking for the same lost frames more than once per gate time.
#pragma once

#include "device/QsXilinxDeviceRecords.h"

#include <deque>

/**
 * Remembers the ranges asked for recently and when. A range that lies
 * within one asked for less than the gate time ago is not asked for again:
 * the sensor is still sending those frames. Several gaps can be open at once
 * (a fast stream with scattered losses), so each is remembered on its own.
 * "Nothing remembered" is its own state and not a range value, so a real gap
 * of frame 0 alone ({0, 0}) is asked for like any other.
 */
class CQsLaserReRequestGate
{
public:
    /** Whether range should be asked for at dNowMs with a gate of nGateMs. */
    bool ShouldRequest(const SQsXilinxGetLaserData& range, double dNowMs, unsigned int nGateMs);
    /** The range was asked for successfully at dNowMs. */
    void OnRequested(const SQsXilinxGetLaserData& range, double dNowMs);
    /** inner lies within outer; a range that wraps (16-bit indices) only matches itself. */
    static bool IsWithin(const SQsXilinxGetLaserData& inner, const SQsXilinxGetLaserData& outer);
    /** Forgets every remembered range (the stream went idle). */
    void Forget() { m_dequeAsked.clear(); }

private:
    struct SQsAsked
    {
        SQsXilinxGetLaserData range;
        double dAtMs = 0.0;
    };
    /** Enough for every gap that a full frame cache can hold open. */
    static constexpr size_t s_nMaxRemembered = 1024;

    std::deque<SQsAsked> m_dequeAsked; ///< oldest first
};
