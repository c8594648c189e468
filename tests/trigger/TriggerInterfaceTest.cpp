// The trigger interface of the laser sensor against the simulated sensor:
// which register each setter writes with which value, what each getter makes
// of a register value, the refusals, the older strobe-mode register, the
// software trigger message and the encoder record.
#include "tests/device/DeviceSimFixture.h"

namespace {

// Checks the device's trigger interface one level below the exported functions, against the
// register bank and request log of the simulated sensor. Table rows pair a call with a register
// address and value: setters are judged by the logged write, getters by what they make of a seeded
// register. Refuse builds faults that make chosen registers answer with this error code, which the
// tests expect back unchanged. The fixture opens the device and then empties the log, so request
// counts in a test cover its own traffic.
constexpr int QS_SENSOR_REFUSES = 0x121;

// Builds a fault that answers reads (command 1) and writes (command 2) of one register with
// QS_SENSOR_REFUSES. It matches the address a request starts at, so a block read is refused
// through its first register.
SQsSimFault Refuse(uint32_t nAddress)
{
    SQsSimFault fault;
    fault.eKind = QS_SIM_FAULT_ERROR_CODE;
    // With 0 the fault does not wear off after a hit: a test can call the same getter twice and be
    // refused both times.
    fault.nTimes = 0;
    fault.nParam = QS_SENSOR_REFUSES;
    // The address is captured by value because the matcher runs long after this function has
    // returned. The command is tested first, so the payload word is looked at only for register
    // requests.
    fault.fnMatch = [nAddress](const SQsSimRequest& r) {
        return (r.nCommand == 1 || r.nCommand == 2) && r.Word(0) == nAddress;
    };
    return fault;
}

/** The register writes the sensor saw: address and the 32-bit value. */
std::vector<std::pair<uint32_t, uint32_t>> Writes(const CQsSimSensor& sim)
{
    std::vector<std::pair<uint32_t, uint32_t>> vec;
    for (const SQsSimRequest& r : sim.GetRequests(2)) {
        // Word takes a byte offset: the address is at 0 and the value at 4. Requests of command 2
        // with another operation type are left out, so this list can be shorter than
        // GetRequests(2).
        if (r.nOperaType == 1) vec.emplace_back(r.Word(0), r.Word(4));
    }
    return vec;
}

using PQsTriggerCall = std::function<int(IQsTriggerInterface&)>;

// One setter row: the call is made through the interface, must return 0, and must cause a single
// write of nValue to nAddress.
struct SQsSetterCase
{
    const char* pszName;
    PQsTriggerCall fnCall;
    uint32_t nAddress;
    uint32_t nValue;
};

// One getter row. The interface has getters that return the value and getters that return the
// status; fnCall brings both into one shape so that a single loop can check them.
struct SQsGetterCase
{
    const char* pszName;
    uint32_t nAddress;
    uint32_t nRegister;                                         ///< value the sensor holds
    std::function<int(IQsTriggerInterface&, uint32_t&)> fnCall; ///< status; the value read into the out
    uint32_t nExpected;
};

class CQsTriggerTest : public CQsDeviceSimFixture
{
protected:
    void SetUp() override
    {
        CQsDeviceSimFixture::SetUp();
        SQsSimDeviceProfileParam param;
        // IsSupportBiphaseEncoder is expected to be true further down because of this bit.
        param.nCapability = 1u << 17; // two-phase encoder
        // A fatal assertion inside StartSensor leaves only that function; the wrapper makes SetUp
        // stop as well instead of opening a device without a sensor.
        ASSERT_NO_FATAL_FAILURE(StartSensor(param));
        ASSERT_EQ(OpenDevice(), 0);
        // Opening the device causes traffic of its own. Without this clear, the test that expects
        // a request count of 0 would count it.
        m_sim.ClearRequests();
    }
    // Returns the device as its trigger interface, so the calls and the member pointers in the
    // tables go through IQsTriggerInterface and not the concrete class.
    IQsTriggerInterface& Trigger() { return *m_pDevice; }
};

} // namespace

TEST_F(CQsTriggerTest, SettersWriteTheirRegisterWithTheValueOfTheirKind)
{
    // Delay kinds 2 and 3 share the register 0x400120, and kind 9 has 0x400124. The on/off setters
    // reduce a non-zero argument to 1, as with polarity 7 or ignore 5, while counts and delays
    // pass unchanged.
    const SQsSetterCase arrCases[] = {
        {"SetTriggerDelay(2)", [](IQsTriggerInterface& t) { return t.SetTriggerDelay(2, 500); }, 0x400120, 500},
        {"SetTriggerDelay(3)", [](IQsTriggerInterface& t) { return t.SetTriggerDelay(3, 500); }, 0x400120, 500},
        {"SetTriggerDelay(9)", [](IQsTriggerInterface& t) { return t.SetTriggerDelay(9, 500); }, 0x400124, 500},
        {"TriggerPolar(7)", [](IQsTriggerInterface& t) { return t.TriggerPolar(7); }, 0x100050, 1},
        {"TriggerPolar(0)", [](IQsTriggerInterface& t) { return t.TriggerPolar(0); }, 0x100050, 0},
        {"SetTriggerDivCoe", [](IQsTriggerInterface& t) { return t.SetTriggerDivCoe(12); }, 0x100064, 12},
        {"IgnoreExtSignal(5)", [](IQsTriggerInterface& t) { return t.IgnoreExtSignal(5); }, 0x100068, 1},
        {"EnableHwExtEn(2)", [](IQsTriggerInterface& t) { return t.EnableHwExtEn(2); }, 0x10006C, 1},
        {"GenSoftExtEn(9)", [](IQsTriggerInterface& t) { return t.GenSoftExtEn(9); }, 0x100070, 1},
        {"SwapTriggerSignal(3)", [](IQsTriggerInterface& t) { return t.SwapTriggerSignal(3); }, 0x100074, 1},
        {"SetEnInPointSignal", [](IQsTriggerInterface& t) { return t.SetEnInPointSignal(0x1234); }, 0x1000D8, 0x1234},
        {"SetStrobeTriggerMode(2)",
         [](IQsTriggerInterface& t) { return t.SetStrobeTriggerMode(QS_STROBE_TRIGGER_OUT_MODE_2); }, 0x1000F0, 2},
        // a switch passes the byte itself (zero-extended), unlike the 0/1 switches
        {"EnableStrobeTriggerOn(3)", [](IQsTriggerInterface& t) { return t.EnableStrobeTriggerOn(3); }, 0x1000F4, 3},
        {"SetTriggerDebounce", [](IQsTriggerInterface& t) { return t.SetTriggerDebounce(40); }, 0x100124, 40},
    };
    for (const SQsSetterCase& c : arrCases) {
        SCOPED_TRACE(c.pszName);
        // Cleared for each row, so that the size check below proves one write per call and no
        // extra traffic to another register.
        m_sim.ClearRequests();
        EXPECT_EQ(c.fnCall(Trigger()), 0);
        const auto vecWrites = Writes(m_sim);
        ASSERT_EQ(vecWrites.size(), 1u);
        EXPECT_EQ(vecWrites[0].first, c.nAddress);
        EXPECT_EQ(vecWrites[0].second, c.nValue);
        // The log shows what was sent; reading the bank shows that the sensor also took the value.
        EXPECT_EQ(m_sim.Registers().ReadU32(c.nAddress), c.nValue);
    }

    // The main interface's trigger registers.
    m_sim.ClearRequests();
    EXPECT_EQ(m_pDevice->SetTriggerMode(3), 0);
    EXPECT_EQ(m_pDevice->SetTrigDelay(77), 0);
    const auto vecWrites = Writes(m_sim);
    ASSERT_EQ(vecWrites.size(), 2u);
    // The log keeps the order of the calls, so the mode comes first and the delay second.
    EXPECT_EQ(vecWrites[0], std::make_pair(0x10001Cu, 3u));
    EXPECT_EQ(vecWrites[1], std::make_pair(0x12001Cu, 77u));
}

TEST_F(CQsTriggerTest, GettersTurnTheRegisterValueIntoTheirResult)
{
    // Adapts getters that return the value and report the status through a pointer. The status
    // starts at -1, so a getter that does not write it fails the row. The inner lambda copies pfn,
    // since the outer call is over by the time the row runs.
    auto viaStatus = [](int (IQsTriggerInterface::*pfn)(int*)) {
        return [pfn](IQsTriggerInterface& t, uint32_t& n) {
            int nStatus = -1;
            n = static_cast<uint32_t>((t.*pfn)(&nStatus));
            return nStatus;
        };
    };
    // Adapts getters that return the status and fill a reference. The start value 0xDEAD matches
    // no expected result, so an output left unwritten shows up.
    auto viaRef = [](int (IQsTriggerInterface::*pfn)(unsigned int&)) {
        return [pfn](IQsTriggerInterface& t, uint32_t& n) {
            unsigned int nValue = 0xDEAD;
            const int nRet = (t.*pfn)(nValue);
            n = nValue;
            return nRet;
        };
    };
    // Binds the delay kind, which selects the register, so that the delay getter fits the same row
    // shape.
    auto viaDelay = [](unsigned int nKind) {
        return [nKind](IQsTriggerInterface& t, uint32_t& n) {
            unsigned int nValue = 0;
            const int nRet = t.GetTriggerDelay(nKind, nValue);
            n = nValue;
            return nRet;
        };
    };
    // The rows pin down how much of a register counts. Polarity 3 reads as 0, although the setter
    // turns any non-zero argument into 1. The switches look at the low byte: 0x200 gives 0, and
    // 0x1FF gives 0xFF rather than 1. The divider 70000 does not fit in 16 bits and must come back
    // whole.
    const SQsGetterCase arrCases[] = {
        {"GetTriggerPolar of 1", 0x100050, 1, viaStatus(&IQsTriggerInterface::GetTriggerPolar), 1},
        {"GetTriggerPolar of 3", 0x100050, 3, viaStatus(&IQsTriggerInterface::GetTriggerPolar), 0},
        {"IsIgnoreExtSignal of 0x101", 0x100068, 0x101, viaStatus(&IQsTriggerInterface::IsIgnoreExtSignal), 1},
        {"IsEnableHwExtEn of 0x200", 0x10006C, 0x200, viaStatus(&IQsTriggerInterface::IsEnableHwExtEn), 0},
        {"IsSwapTriggerSignal of 0x1FF", 0x100074, 0x1FF, viaStatus(&IQsTriggerInterface::IsSwapTriggerSignal), 0xFF},
        {"GetTriggerDivCoe", 0x100064, 70000, viaRef(&IQsTriggerInterface::GetTriggerDivCoe), 70000},
        {"GetEnInPointSignal", 0x1000D8, 5, viaRef(&IQsTriggerInterface::GetEnInPointSignal), 5},
        {"GetTriggerDebounce", 0x100124, 33, viaRef(&IQsTriggerInterface::GetTriggerDebounce), 33},
        {"GetTriggerDelay(3)", 0x400120, 500, viaDelay(3), 500},
        {"GetTriggerDelay(9)", 0x400124, 900, viaDelay(9), 900},
        {"IsEnableStrobeTriggerOn of 0x103", 0x1000F4, 0x103,
         [](IQsTriggerInterface& t, uint32_t& n) {
             unsigned char by = 0;
             const int r = t.IsEnableStrobeTriggerOn(by);
             n = by;
             return r;
         },
         3},
        {"GetStrobeTriggerMode", 0x1000F0, 2,
         [](IQsTriggerInterface& t, uint32_t& n) {
             EQsStrobeTriggerOutMode e = QS_STROBE_TRIGGER_OUT_MODE_0;
             const int r = t.GetStrobeTriggerMode(e);
             n = static_cast<uint32_t>(e);
             return r;
         },
         2},
        {"HasTriggerSignal of 0x10000", 0x10021C, 0x10000,
         [](IQsTriggerInterface& t, uint32_t& n) {
             // Starts at 9 so that the 1 must have been written by the call. The register value
             // 0x10000 has an empty low half, which shows that a count in the high half alone is
             // enough.
             unsigned char by = 9;
             const int r = t.HasTriggerSignal(by);
             n = by;
             return r;
         },
         1},
    };
    for (const SQsGetterCase& c : arrCases) {
        SCOPED_TRACE(c.pszName);
        // The value is placed in the bank directly, so a row does not depend on the matching
        // setter.
        m_sim.Registers().WriteU32(c.nAddress, c.nRegister);
        uint32_t nGot = 0;
        EXPECT_EQ(c.fnCall(Trigger(), nGot), 0);
        EXPECT_EQ(nGot, c.nExpected);
    }

    m_sim.Registers().WriteU32(0x10001C, 4);
    m_sim.Registers().WriteU32(0x12001C, 250);
    unsigned int nMode = 0, nDelay = 0;
    EXPECT_EQ(m_pDevice->GetTriggerMode(nMode), 0);
    EXPECT_EQ(m_pDevice->GetTrigDelay(nDelay), 0);
    EXPECT_EQ(nMode, 4u);
    EXPECT_EQ(nDelay, 250u);
}

TEST_F(CQsTriggerTest, RefusalsAndFailuresLeaveOutputsAndSendNothing)
{
    // A trigger mode without a delay: nothing sent.
    unsigned int nValue = 0xABCD;
    // Kinds 4 and 5 have no delay register, so the device itself answers -80000; the empty log
    // below confirms that the sensor was not asked.
    EXPECT_EQ(Trigger().SetTriggerDelay(4, 500), -80000);
    EXPECT_EQ(Trigger().GetTriggerDelay(5, nValue), -80000);
    EXPECT_EQ(nValue, 0xABCDu);
    EXPECT_EQ(m_sim.GetRequestCount(), 0u);

    // A register the sensor refuses: its code, outputs untouched, status getters 0 with the code.
    m_sim.AddFault(Refuse(0x100064));
    m_sim.AddFault(Refuse(0x100068));
    EXPECT_EQ(Trigger().GetTriggerDivCoe(nValue), QS_SENSOR_REFUSES);
    EXPECT_EQ(nValue, 0xABCDu);
    // The register would read as 1, so the 0 returned below comes from the refusal and not from
    // its content.
    m_sim.Registers().WriteU32(0x100068, 1);
    int nStatus = 0;
    EXPECT_EQ(Trigger().IsIgnoreExtSignal(&nStatus), 0);
    EXPECT_EQ(nStatus, QS_SENSOR_REFUSES);
    // The status pointer is optional: with null the getter still returns its 0.
    EXPECT_EQ(Trigger().IsIgnoreExtSignal(nullptr), 0);

    // Mode 2 on a sensor that refuses the strobe-mode register: its refusal, no fallback.
    m_sim.ClearRequests();
    m_sim.AddFault(Refuse(0x1000F0));
    EXPECT_EQ(Trigger().SetStrobeTriggerMode(QS_STROBE_TRIGGER_OUT_MODE_2), QS_SENSOR_REFUSES);
    // A fallback to the older register would have shown up as a second write.
    EXPECT_EQ(m_sim.GetRequests(2).size(), 1u);

    EXPECT_EQ(Trigger().GetTriggerSignalEncodeNo(nullptr), -1);
    EXPECT_EQ(m_pDevice->EnableCheckTrigger(1), -80000);
    EXPECT_EQ(m_pDevice->SetTriggerN(1, 2), -80000);
}

TEST_F(CQsTriggerTest, OlderFirmwareTakesModesZeroAndOneInItsOwnRegister)
{
    // Switches the simulated sensor to its older trigger registers after the device was opened, so
    // the device meets the missing strobe-mode register during the call itself.
    m_profile.Trigger().Install(m_sim, true);
    EXPECT_EQ(Trigger().SetStrobeTriggerMode(QS_STROBE_TRIGGER_OUT_MODE_1), 0);
    // The write to 0x1000F0 is refused, and mode 1 ends up in 0x100058 with the same value.
    EXPECT_EQ(m_sim.Registers().ReadU32(0x100058), 1u);
    EQsStrobeTriggerOutMode eMode = QS_STROBE_TRIGGER_OUT_MODE_0;
    // Reading takes the same detour as writing. The variable starts at mode 0, so mode 1 can only
    // come from the older register.
    EXPECT_EQ(Trigger().GetStrobeTriggerMode(eMode), 0);
    EXPECT_EQ(eMode, QS_STROBE_TRIGGER_OUT_MODE_1);
    // Mode 2 has no older register: the first refusal stands.
    EXPECT_EQ(Trigger().SetStrobeTriggerMode(QS_STROBE_TRIGGER_OUT_MODE_2), CQsSimSensor::s_nErrNoRegister);
    // Still 1 from the earlier call: the refused mode 2 was not written to the older register.
    EXPECT_EQ(m_sim.Registers().ReadU32(0x100058), 1u);
}

TEST_F(CQsTriggerTest, SoftwareTriggerSupportAndEncoderRecord)
{
    EXPECT_EQ(Trigger().Trigger(), 0);
    EXPECT_EQ(Trigger().Trigger(), 0);
    EXPECT_EQ(m_profile.Trigger().GetTriggerCount(), 2u);
    // The software trigger is a message of its own, command 16 with no payload, and not a register
    // write. Two calls send two messages.
    const auto vecTriggers = m_sim.GetRequests(16);
    ASSERT_EQ(vecTriggers.size(), 2u);
    EXPECT_TRUE(vecTriggers[0].vecPayload.empty());

    EXPECT_TRUE(Trigger().IsSupportBiphaseEncoder());
    unsigned char bySupport = 0;
    EXPECT_EQ(m_pDevice->IsSupportTrigDelay(bySupport), 0);
    EXPECT_EQ(bySupport, 1);

    // Trigger-signal halves 2 (low) and 3 (high); encoder words with low halves 5 and 6, third word 7.
    m_sim.Registers().WriteU32(0x10021C, (3u << 16) | 2u);
    const uint32_t arrEncoder[3] = {0xAAAA0005u, 0x55550006u, 7u};
    // The three words are stored as one block from 0x1000E0. Their upper halves are filled with
    // 0xAAAA and 0x5555 so that a result of 5 and 6 proves the upper halves are cut off.
    m_sim.Registers().Write(0x1000E0, reinterpret_cast<const unsigned char*>(arrEncoder), sizeof(arrEncoder));
    SQsEncoderData data{};
    EXPECT_EQ(Trigger().GetTriggerSignalEncodeNo(&data), 0);
    EXPECT_EQ(data.nEncoder1, 5u);
    EXPECT_EQ(data.nEncoder2, 6u);
    EXPECT_EQ(data.nEncoderWord3, 7u);
    // The halves are scaled by ten: 2 becomes 20 and 3 becomes 30.
    EXPECT_EQ(data.nSignalLow, 20u);
    EXPECT_EQ(data.nSignalHigh, 30u);

    // The encoder read fails: the trigger-signal fields are written, the encoder fields stay.
    m_sim.AddFault(Refuse(0x1000E0));
    // The low half is now larger than the high one, 4 against 1, so the expected 40 and 10 cannot
    // be left over from the first read or come from swapped halves.
    m_sim.Registers().WriteU32(0x10021C, (1u << 16) | 4u);
    SQsEncoderData second{};
    second.nEncoder1 = 99;
    // An error code does not mean the record is untouched: the signal fields are already filled
    // when the encoder read fails, and the marker 99 stays in the encoder field.
    EXPECT_EQ(Trigger().GetTriggerSignalEncodeNo(&second), QS_SENSOR_REFUSES);
    EXPECT_EQ(second.nEncoder1, 99u);
    EXPECT_EQ(second.nSignalLow, 40u);
    EXPECT_EQ(second.nSignalHigh, 10u);
}

TEST_F(CQsTriggerTest, WithoutTheDelayRegisterTheSensorDoesNotOfferIt)
{
    // A second device object of the same sensor, opened after the register went away.
    m_sim.Registers().Remove(0x12001C);
    SQsDxEyeDeviceInfoEx info = QsSimDeviceRecord(m_sim.GetAddress(), "device-key-2");
    IQsEyeDevice* pEye = nullptr;
    ASSERT_TRUE(QsCreateXilinxTessilDevice(info, m_pSurfacePool, m_pBlockPool, &pEye));
    // Takes over the reference handed out by the create call and releases it at the end of the
    // scope. pDevice below is a plain view of the same object without a reference of its own.
    CQsAutoRelease<IQsEyeDevice> spEye(pEye);
    auto* pDevice = dynamic_cast<CQsXilinxTessilDevice*>(pEye);
    ASSERT_NE(pDevice, nullptr);
    SQsDeviceInstallParam param;
    ASSERT_EQ(pDevice->Open(&param), 0);
    unsigned char bySupport = 9;
    // A missing register is an answer and not an error: the call returns 0 and changes the 9 to 0.
    EXPECT_EQ(pDevice->IsSupportTrigDelay(bySupport), 0);
    EXPECT_EQ(bySupport, 0);
    // The device is shut down here by hand, before spEye drops its reference, because the fixture
    // knows only its own device.
    pDevice->Uninstall();
    pDevice->Close();
}
