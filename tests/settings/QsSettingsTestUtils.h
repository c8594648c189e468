// What the settings tests ask of the simulated sensor: a register it refuses.
#pragma once

#include "sim/QsSimSensor.h"

/** A fault that answers every read and write of nAddress with device error nCode. */
inline SQsSimFault QsRefuseRegister(uint32_t nAddress, int nCode)
{
    SQsSimFault fault;
    fault.eKind = QS_SIM_FAULT_ERROR_CODE;
    fault.nTimes = 0;
    fault.nParam = nCode;
    fault.fnMatch = [nAddress](const SQsSimRequest& r) { return r.vecPayload.size() >= 4 && r.Word(0) == nAddress; };
    return fault;
}
