// A sensor function that streams in a capture mode of its own: stream start
// (5) and stop (6) of that mode, chained to the handlers installed before.
#pragma once

#include "core/QsInternal.h"

#include <functional>
#include <vector>

#include "sim/QsSimSensor.h"

namespace QsSimModeStream {

/**
 * A start (5) whose first word is nMode runs the handler installed before,
 * sets the stream-state register and calls fnStart; every stop (6) calls
 * fnStop before the handler installed before. Other starts go to the
 * handler installed before alone.
 */
inline void Install(CQsSimSensor& sim, uint32_t nMode, std::function<void(CQsSimSensor&)> fnStart,
                    std::function<void()> fnStop)
{
    const PQsSimCommandHandler fnOldStart = sim.GetCommandHandler(5);
    const PQsSimCommandHandler fnOldStop = sim.GetCommandHandler(6);
    sim.SetCommandHandler(5, [nMode, fnOldStart, fnStart](CQsSimSensor& s, const SQsSimRequest& request,
                                                          std::vector<unsigned char>& vecReply) {
        const int nRet = fnOldStart ? fnOldStart(s, request, vecReply) : 0;
        if (nRet == 0 && request.vecPayload.size() >= 4 && request.Word(0) == nMode) {
            s.Registers().WriteU32(0x200018, 1);
            fnStart(s);
        }
        return nRet;
    });
    sim.SetCommandHandler(6, [fnOldStop, fnStop](CQsSimSensor& s, const SQsSimRequest& request,
                                                std::vector<unsigned char>& vecReply) {
        fnStop();
        return fnOldStop ? fnOldStop(s, request, vecReply) : 0;
    });
}

} // namespace QsSimModeStream
