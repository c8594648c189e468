// The settle wait of the colour camera's automatic exposure after the dust
// cover opened, apart from any device so that the rule can be tested alone.
#pragma once

#include "core/QsInternal.h"

#include "core/QsDeviceInterface.h"

namespace QsDxLaserAuto {

/**
 * Polls until two exposures in a row differ by less than the tolerance (in
 * percent of the earlier one) or the total waiting time is used up.
 * fnSleep(ms) waits one poll interval; fnPoll() refreshes and returns the
 * current exposure. A stored poll interval of 0 counts as 1 ms, so the wait
 * still ends after the total time (it would otherwise never advance).
 * Returns the number of polls made.
 */
template <class TSleep, class TPoll>
unsigned int WaitExposureSettled(const SQsAutoCoverControlParam& param, TSleep&& fnSleep, TPoll&& fnPoll)
{
    const unsigned int nStepMs = param.nStepTimeMs != 0 ? param.nStepTimeMs : 1u;
    unsigned int nElapsedMs = 0;
    unsigned int nPrevious = 0;
    unsigned int nPolls = 0;
    while (nElapsedMs < param.nTimeLimitMs) {
        fnSleep(nStepMs);
        nElapsedMs += nStepMs;
        if (nElapsedMs < nStepMs) break; // the sum wrapped: the limit is as good as reached
        const unsigned int nCurrent = fnPoll();
        ++nPolls;
        if (nPrevious > 0) {
            const unsigned int nDiff = nCurrent > nPrevious ? nCurrent - nPrevious : nPrevious - nCurrent;
            if (static_cast<unsigned long long>(nDiff) * 100u <
                static_cast<unsigned long long>(param.nStablePercent) * nPrevious) {
                break;
            }
        }
        nPrevious = nCurrent;
    }
    return nPolls;
}

} // namespace QsDxLaserAuto
