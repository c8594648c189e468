#include "sim/QsSimTrigger.h"

#include <cstring>

#include "sim/QsSimSensor.h"

namespace {

/** The plain 4-byte trigger registers. */
const uint32_t s_arrTriggerRegisters[] = {
    0x10001C, // trigger mode
    0x100050, // input polarity
    0x100064, // division coefficient
    0x100068, // ignore the external signal
    0x10006C, // hardware external enable
    0x100070, // software external enable
    0x100074, // swap the two inputs
    0x1000D8, // enable-input point signal
    0x1000F4, // strobe output manual level
    0x100124, // debounce
    0x10021C, // trigger signal to the camera
    0x400120, // delay of trigger modes 2 and 3
    0x400124, // delay of trigger mode 9
};

} // namespace

void CQsSimTrigger::Install(CQsSimSensor& sim, bool bOldFirmware)
{
    for (uint32_t nAddress : s_arrTriggerRegisters)
        sim.Registers().DefineU32(nAddress, 0);
    sim.Registers().Define(0x1000E0, 12);
    if (bOldFirmware) {
        sim.Registers().Remove(s_nStrobeModeRegister);
        sim.RemoveRegisterHook(s_nStrobeModeRegister);
        sim.Registers().DefineU32(s_nOldStrobeModeRegister, 0);
    } else {
        sim.Registers().DefineU32(s_nStrobeModeRegister, 0);
        sim.SetRegisterHook(s_nStrobeModeRegister,
                            [](CQsSimSensor& s, uint32_t nAddress, bool bWrite, const unsigned char* pData,
                               uint32_t nLength, std::vector<unsigned char>& vecValue) {
                                if (!bWrite)
                                    return s.Registers().Read(nAddress, vecValue) ? 0 : CQsSimSensor::s_nErrNoRegister;
                                if (nLength != 4) return CQsSimSensor::s_nErrBadLength;
                                uint32_t nMode = 0;
                                std::memcpy(&nMode, pData, 4);
                                if (nMode > 2) return s_nErrBadValue;
                                s.Registers().WriteU32(nAddress, nMode);
                                return 0;
                            });
    }
    // Message 16 without a payload is the software trigger; with one it is the colour
    // camera's soft signal, served by the handler installed before (when there is one).
    const PQsSimCommandHandler fnBefore = sim.GetCommandHandler(16);
    sim.SetCommandHandler(16, [this, fnBefore](CQsSimSensor& s, const SQsSimRequest& request,
                                               std::vector<unsigned char>& vecReply) {
        if (!request.vecPayload.empty()) return fnBefore ? fnBefore(s, request, vecReply) : CQsSimSensor::s_nErrBadRequest;
        ++m_nTriggers;
        return 0;
    });
}
