#include "sim/QsSimServo.h"

#include "sim/QsSimSensor.h"

void CQsSimServo::Install(CQsSimSensor& sim, bool bIOControl)
{
    CQsSimRegisterMap& regs = sim.Registers();
    const uint32_t arrRecord[6] = {2, s_nClosedWidth, s_nOpenWidth, 2000000, 100, 10};
    regs.DefineU32(0x530000, 2000000);        // servo cycle
    regs.DefineU32(0x530004, s_nClosedWidth); // current pulse width
    regs.Define(0x530008, sizeof(arrRecord), arrRecord);
    regs.DefineU32(0x53000C, 0);      // polarity
    regs.DefineU32(0x530010, 125000); // default pulse width
    if (bIOControl) {
        regs.DefineU32(0x530018, 0);    // cover input switch
        regs.DefineU32(0x53001C, 1000); // debounce threshold
    }
    regs.DefineU32(0x220055, s_nSwingEncode);
}
