// The exported trigger functions on a laser sensor opened through the library,
// against the simulated sensor: what reaches the sensor, the values read back,
// and the checks before any device traffic.
#include "tests/road/QsRoadFixture.h"

#include <functional>

namespace {

// Drives the exported trigger functions through the handle m_hDevice and compares them with the
// simulated sensor behind it. Setters are checked by the last write logged for their register;
// getters are checked by seeding a register directly and comparing the returned value and the
// status. The handle checks run against null, an address that is no handle, and finally a library
// that has been shut down. Results differ per function: some return a value with a separate
// status, others return the code itself.
class CQsTriggerExportTest : public CQsRoadFixture
{
};

// One row of the setter table: fnCall gets the open handle and returns the function's code, nValue
// is what must arrive at nAddress, and pszName labels a failure.
struct SQsExportSetter
{
    const char* pszName;
    std::function<int(void*)> fnCall;
    uint32_t nAddress;
    uint32_t nValue;
};

} // namespace

TEST_F(CQsTriggerExportTest, SettersReachTheirRegister)
{
    // Arguments and expected values differ where a conversion takes place: polarity 0x102 has the
    // low byte 2, which is non-zero and is written as 1, while 0x100 has the low byte 0 and is
    // written as 0. Delay 321 goes to 0x400124 because the mode is 9.
    const SQsExportSetter arrCases[] = {
        {"QsDx_SetTriggerMode", [](void* h) { return QsDx_SetTriggerMode(h, 2); }, 0x10001C, 2},
        {"QsDx_SetTriggerPolar", [](void* h) { return QsDx_SetTriggerPolar(h, 0x102); }, 0x100050, 1},
        {"QsDx_SetTriggerDivCoe", [](void* h) { return QsDx_SetTriggerDivCoe(h, 8); }, 0x100064, 8},
        {"QsDx_IgnoreTriggerExtSignal", [](void* h) { return QsDx_IgnoreTriggerExtSignal(h, 1); }, 0x100068, 1},
        {"QsDx_EnableTriggerHwExtEn", [](void* h) { return QsDx_EnableTriggerHwExtEn(h, 1); }, 0x10006C, 1},
        // only the low 8 bits of a flag pass: 0x100 is off
        {"QsDx_GenerateTriggerSoftExtEn", [](void* h) { return QsDx_GenerateTriggerSoftExtEn(h, 0x100); }, 0x100070, 0},
        {"QsDx_SetStrobeTriggerOutMode",
         [](void* h) { return QsDx_SetStrobeTriggerOutMode(h, QS_STROBE_TRIGGER_OUT_MODE_1); }, 0x1000F0, 1},
        {"QsDx_GenerateTriggerOutSignal", [](void* h) { return QsDx_GenerateTriggerOutSignal(h, 1); }, 0x1000F4, 1},
        {"QsDx_SetTriggerDelay", [](void* h) { return QsDx_SetTriggerDelay(h, 9, 321); }, 0x400124, 321},
        {"QsDx_SetTriggerDebounce", [](void* h) { return QsDx_SetTriggerDebounce(h, 6); }, 0x100124, 6},
        {"QsDx_SwapTriggerSignal", [](void* h) { return QsDx_SwapTriggerSignal(h, 1); }, 0x100074, 1},
        {"QsDx_SetEnInPointSignal", [](void* h) { return QsDx_SetEnInPointSignal(h, 44); }, 0x1000D8, 44},
        {"QsDx_SetTrigDelay", [](void* h) { return QsDx_SetTrigDelay(h, 1500); }, 0x12001C, 1500},
    };
    for (const SQsExportSetter& c : arrCases) {
        SCOPED_TRACE(c.pszName);
        EXPECT_EQ(c.fnCall(m_hDevice), 0);
        // The request log is not cleared between rows, so the newest write to the address is the
        // one compared.
        EXPECT_EQ(Writes(c.nAddress).back(), U32(c.nValue));
    }
    EXPECT_EQ(QsDx_GenerateTriggerSignal(m_hDevice), 0);
    // A count of exactly 1 also shows that none of the setters above, the software enable
    // included, fired a trigger.
    EXPECT_EQ(m_profile.Trigger().GetTriggerCount(), 1u);
    // A trigger mode without a delay is refused by the device, and nothing is written.
    m_sim.ClearRequests();
    EXPECT_EQ(QsDx_SetTriggerDelay(m_hDevice, 5, 1), -80000);
    EXPECT_TRUE(m_sim.GetRequests(2).empty());
}

TEST_F(CQsTriggerExportTest, GettersReturnTheValueAndReportTheStatus)
{
    // Seeding the register bank directly sends no request to the sensor, so the getters below are
    // the first to read these values through the device.
    m_sim.Registers().WriteU32(0x10001C, 3);
    m_sim.Registers().WriteU32(0x100050, 1);
    m_sim.Registers().WriteU32(0x100064, 12);
    m_sim.Registers().WriteU32(0x100068, 0x101);
    m_sim.Registers().WriteU32(0x100074, 1);
    m_sim.Registers().WriteU32(0x1000D8, 0);
    m_sim.Registers().WriteU32(0x1000F0, 2);
    m_sim.Registers().WriteU32(0x100124, 70);
    m_sim.Registers().WriteU32(0x10021C, 0x00030002);
    m_sim.Registers().WriteU32(0x12001C, 900);
    m_sim.Registers().WriteU32(0x400120, 17);
    int nStatus = 1;
    EXPECT_EQ(QsDx_GetTriggerMode(m_hDevice, &nStatus), 3);
    EXPECT_EQ(nStatus, 0);
    EXPECT_EQ(QsDx_GetTriggerPolar(m_hDevice, &nStatus), 1);
    EXPECT_EQ(QsDx_GetTriggerDivCoe(m_hDevice, &nStatus), 12u);
    // The register holds 0x101, and its low byte 1 is the result.
    EXPECT_EQ(QsDx_IsIgnoreTriggerExtSignal(m_hDevice, &nStatus), 1);
    EXPECT_EQ(QsDx_IsEnableTriggerHwExtEn(m_hDevice, &nStatus), 0);
    EXPECT_EQ(QsDx_GetStrobeTriggerOutMode(m_hDevice, &nStatus), QS_STROBE_TRIGGER_OUT_MODE_2);
    EXPECT_EQ(QsDx_GetTriggerDebounce(m_hDevice, &nStatus), 70u);
    EXPECT_TRUE(QsDx_IsSwapTriggerSignal(m_hDevice, &nStatus));
    EXPECT_EQ(nStatus, 0);
    // Zero is a real reading here: the same function returns 1 when its handle check fails, so
    // value and status must be read together.
    EXPECT_EQ(QsDx_GetEnInPointSignal(m_hDevice, &nStatus), 0u);
    EXPECT_EQ(nStatus, 0);
    EXPECT_EQ(QsDx_HasTriggerSignalToCamera(m_hDevice, &nStatus), 1);
    EXPECT_EQ(QsDx_GetTrigDelay(m_hDevice, &nStatus), 900);
    EXPECT_EQ(QsDx_IsSupportTrigDelay(m_hDevice, &nStatus), 1);
    unsigned int nDelay = 0;
    EXPECT_EQ(QsDx_GetTriggerDelay(m_hDevice, 2, &nDelay), 0);
    EXPECT_EQ(nDelay, 17u);
    EXPECT_EQ(QsDx_GetTriggerDelay(m_hDevice, 2, nullptr), -59998);
    SQsEncoderData data{};
    EXPECT_EQ(QsDx_GetCameraTriggerEncoderData(m_hDevice, &data), 0);
    // The register at 0x10021C holds 0x00030002. Its low half 2 is reported as 20 and its high
    // half 3 as 30, ten times the raw count.
    EXPECT_EQ(data.nSignalLow, 20u);
    EXPECT_EQ(data.nSignalHigh, 30u);
    EXPECT_EQ(QsDx_GetCameraTriggerEncoderData(m_hDevice, nullptr), -1);
    // The profile's capability word has no two-phase encoder.
    nStatus = 1;
    EXPECT_FALSE(QsDx_IsSupportBiPhaseEncoder(m_hDevice, &nStatus));
    EXPECT_EQ(nStatus, 0);

    // A laser sensor cannot report its output level: asked nothing.
    m_sim.ClearRequests();
    // The register is set to 1 so that the expected 0 cannot have come from reading it.
    m_sim.Registers().WriteU32(0x1000F4, 1);
    EXPECT_EQ(QsDx_IsTriggerOutOnSignal(m_hDevice, &nStatus), 0);
    EXPECT_EQ(nStatus, -80000);
    EXPECT_EQ(m_sim.GetRequestCount(), 0u);
}

TEST_F(CQsTriggerExportTest, HandleChecksComeFirst)
{
    int nStatus = 1;
    EXPECT_EQ(QsDx_SetTriggerPolar(nullptr, 1), -79995);
    EXPECT_EQ(QsDx_GetTriggerDebounce(nullptr, &nStatus), 0u);
    EXPECT_EQ(nStatus, -79995);
    EXPECT_EQ(QsDx_GetTriggerMode(nullptr, &nStatus), -1);
    EXPECT_EQ(nStatus, -79995);
    // The value on failure differs by function: 1 here, 0 for the debounce and -1 for the mode.
    // Callers must go by the status.
    EXPECT_EQ(QsDx_GetEnInPointSignal(nullptr, &nStatus), 1u);
    EXPECT_EQ(nStatus, -79995);
    int nUnknown = 0;
    EXPECT_EQ(QsDx_GetEnInPointSignal(&nUnknown, &nStatus), 1u);
    // An unknown handle gives this getter the status -80000, whereas null gives -79995; the swap
    // setter below returns -79995 for an unknown handle.
    EXPECT_EQ(nStatus, -80000);
    EXPECT_EQ(QsDx_SwapTriggerSignal(&nUnknown, 1), -79995);
    // The code-first getter: the code is the result, the status untouched.
    nStatus = 5;
    EXPECT_EQ(QsDx_GetTrigDelay(nullptr, &nStatus), -79995);
    EXPECT_EQ(nStatus, 5);

    QsDx_CloseDevice(m_hDevice);
    // The closed handle is cleared so that nothing after this point, teardown included, uses it
    // again.
    m_hDevice = nullptr;
    QsDx_Destroy();
    // Once the library is destroyed its state is checked ahead of the handle, so an unknown handle
    // now yields -60000.
    EXPECT_EQ(QsDx_GetTriggerDebounce(&nUnknown, &nStatus), 0u);
    EXPECT_EQ(nStatus, -60000);
    EXPECT_EQ(QsDx_GenerateTriggerSignal(&nUnknown), -60000);
    nStatus = 5;
    EXPECT_EQ(QsDx_GetTrigDelay(&nUnknown, &nStatus), -60000);
    EXPECT_EQ(nStatus, 5);
}
