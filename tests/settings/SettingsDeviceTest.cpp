// The device object's settings against the simulated sensor: the register
// rows that have no export, the host copies loaded at open, refusals that
// leave them, the user-data window, custom messages, the laser-light and
// status services and the strobe laser's automatic turn-off.
#include "settings/QsSettingsTestUtils.h"
#include "tests/device/DeviceSimFixture.h"

#include <functional>
#include <string>

#include "core/QsTimeouts.h"
#include "services/QsDeviceAppDataStore.h"
#include "services/QsHardwareLaserLight.h"
#include "services/QsHardwareStatusInfo.h"
#include "services/QsHardwareStrobeLaser.h"
#include "sim/QsSimSettingRegisters.h"

namespace {

// The code the simulated sensor gives for a refused register. It is positive, unlike the negative
// codes expected elsewhere in these tests, so finding it in a result shows that the sensor's own
// answer came through unchanged.
constexpr int QS_SENSOR_REFUSES = 0x121;

// Lays the words out one after another in the host's byte order. On a little-endian host {5, 6}
// becomes 05 00 00 00 06 00 00 00.
std::vector<unsigned char> U32s(std::initializer_list<uint32_t> lst)
{
    std::vector<unsigned char> vec;
    for (uint32_t n : lst) {
        // The old size is the offset of the new word, so it is taken before the vector grows.
        const size_t nAt = vec.size();
        vec.resize(nAt + 4);
        std::memcpy(vec.data() + nAt, &n, 4);
    }
    return vec;
}

// Copies the object's memory as it stands, so T must be trivially copyable and free of padding for
// the comparison to be exact.
template <class T> std::vector<unsigned char> Bytes(const T& t)
{
    std::vector<unsigned char> vec(sizeof(T));
    std::memcpy(vec.data(), &t, sizeof(T));
    return vec;
}

class CQsSettingsDeviceTest : public CQsDeviceSimFixture
{
protected:
    // Opens with the given profile and then forgets the requests that opening made, so a test
    // counts just its own. Tests that must prepare registers before the open call StartSensor and
    // OpenDevice themselves.
    void OpenSensor(const SQsSimDeviceProfileParam& param = SQsSimDeviceProfileParam())
    {
        StartSensor(param);
        ASSERT_EQ(OpenDevice(), 0);
        m_sim.ClearRequests();
    }
    /** The value bytes of every register write to nAddress. */
    std::vector<std::vector<unsigned char>> Writes(uint32_t nAddress) const
    {
        std::vector<std::vector<unsigned char>> vec;
        // Command 2 is a register write: the payload is the address word followed by the value
        // bytes.
        for (const SQsSimRequest& r : m_sim.GetRequests(2)) {
            // The size is checked before Word(0) reads the address. A payload of exactly four
            // bytes still counts as a write and yields an empty value.
            if (r.vecPayload.size() >= 4 && r.Word(0) == nAddress)
                vec.emplace_back(r.vecPayload.begin() + 4, r.vecPayload.end());
        }
        return vec;
    }
    // Reads and writes of the address both fail from here on, until the test calls ClearFaults.
    void Refuse(uint32_t nAddress) { m_sim.AddFault(QsRefuseRegister(nAddress, QS_SENSOR_REFUSES)); }
};

// One call and the write it must cause. With result 0 the address and bytes are compared, and
// empty bytes then mean a write that carries the address alone. With another result no write may
// go out and the address is not looked at.
struct SQsWriteCase
{
    const char* pszName;
    std::function<int(CQsXilinxTessilDevice&)> fnCall;
    int nResult;
    uint32_t nAddress;
    std::vector<unsigned char> vecBytes; ///< empty with a non-zero result: nothing sent
};

TEST_F(CQsSettingsDeviceTest, RegisterRowsWriteTheirBytes)
{
    OpenSensor();
    // Seven fields from year to millisecond, 14 bytes in all, the same size as the record read
    // back in RegisterRowsReadTheirValue.
    const SQsDateTime when{2026, 12, 29, 1, 2, 3, 4};
    // The HDR rows need a cycle of at least the third argument plus twice the second: 4 + 2 x 3 =
    // 10, so 9 is refused. With 0x80000000 the double is 2^32, which is 0 in 32 bits; the sum
    // would then be 4 and a cycle of 10 would pass, so the check has to be made in a wider type.
    const SQsWriteCase arrCases[] = {
        {"low-power level", [](CQsXilinxTessilDevice& d) { return d.SetLowPowerLevel(-2); }, 0, 0x100210,
         U32s({0xFFFFFFFEu})},
        {"frame-rate limit", [](CQsXilinxTessilDevice& d) { return d.SetLimitFPS(250); }, 0, 0x710014, U32s({250})},
        {"fine tune as a float", [](CQsXilinxTessilDevice& d) { return d.SetFineTune(0.25f); }, 0, 0x100104,
         Bytes(0.25f)},
        {"colour-to-depth offset", [](CQsXilinxTessilDevice& d) { return d.SetRGBDOffsetDistance(2.5f); }, 0, 0x100118,
         Bytes(2.5f)},
        {"switch byte passed unchanged", [](CQsXilinxTessilDevice& d) { return d.EnableTrans3DRGBImage(7); }, 0,
         0x1000F8, U32s({7})},
        {"raw points", [](CQsXilinxTessilDevice& d) { return d.EnableOriPoint(1); }, 0, 0x600108, U32s({1})},
        {"laser-line output", [](CQsXilinxTessilDevice& d) { return d.EnableOutputLaserLine(1); }, 0, 0x1000AC,
         U32s({1})},
        {"resync sample", [](CQsXilinxTessilDevice& d) { return d.ReSyncSample(1); }, 0, 0x10020C, U32s({1})},
        {"date and time: 14 bytes to the write register",
         [when](CQsXilinxTessilDevice& d) { return d.SetDateTime(when); }, 0, 0x730000, Bytes(when)},
        {"serial number",
         [](CQsXilinxTessilDevice& d) {
             unsigned char arrSerial[8] = {1, 2, 3, 4, 5, 6, 7, 8};
             return d.WriteSerialNum(arrSerial);
         },
         0,
         0x100004,
         {1, 2, 3, 4, 5, 6, 7, 8}},
        {"device id: a short text padded to 16 bytes",
         [](CQsXilinxTessilDevice& d) {
             // Four letters and a terminator; the expected value has 12 zero bytes after the
             // letters, so the field is filled to its full 16 bytes.
             char szID[] = "QS-7";
             return d.WriteDeviceID(szID);
         },
         0,
         0x100030,
         {'Q', 'S', '-', '7', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"production capability", [](CQsXilinxTessilDevice& d) { return d.WriteCapability(0x8000); }, 0, 0x710000,
         U32s({0x8000})},
        {"name with its terminator",
         [](CQsXilinxTessilDevice& d) {
             // Unlike the device id, the name is sent at its own length: two letters and the
             // terminator, three bytes without padding.
             char szName[] = "ab";
             return d.RenameDeviceName(szName);
         },
         0,
         0x1000B4,
         {0x61, 0x62, 0x00}},
        {"debug register pair in order", [](CQsXilinxTessilDevice& d) { return d.WriteDebugRegister(5, 6); }, 0,
         0x120004, U32s({5, 6})},
        {"account cleared: address only",
         [](CQsXilinxTessilDevice& d) { return d.ClearWriteAccount(); },
         0,
         0x740014,
         {}},
        {"post frames also set the colour search range", [](CQsXilinxTessilDevice& d) { return d.SetPostFrameNum(3); },
         0, 0x100100, U32s({3})},
        {"denoise", [](CQsXilinxTessilDevice& d) { return d.EnableDenoise(1); }, 0, 0x100054, U32s({1})},
        {"anti-reflection without swing motor or strobe",
         [](CQsXilinxTessilDevice& d) { return d.EnableAntiReflectDebug(1); },
         -80000,
         0x52104C,
         {}},
        {"HDR cycle 9 < 4 + 2 x 3",
         [](CQsXilinxTessilDevice& d) { return d.SetHDRConfig(9, 3, 4); },
         -59998,
         0x400324,
         {}},
        {"HDR interval whose double wraps 32 bits",
         [](CQsXilinxTessilDevice& d) { return d.SetHDRConfig(10, 0x80000000u, 4); },
         -59998,
         0x400324,
         {}},
        {"no detect interval", [](CQsXilinxTessilDevice& d) { return d.SetDetectInterval(5); }, -80000, 0, {}},
        {"no stream listener", [](CQsXilinxTessilDevice& d) { return d.EnableStreamListener(1, 2); }, -80000, 0, {}},
    };
    for (const SQsWriteCase& c : arrCases) {
        SCOPED_TRACE(c.pszName);
        // Cleared for each row, so that the writes found below belong to this call.
        m_sim.ClearRequests();
        EXPECT_EQ(c.fnCall(*m_pDevice), c.nResult);
        if (c.nResult != 0) {
            // Looks at writes to every address, not just the row's, because a refused call must
            // not change the sensor at all. Reads are not restricted.
            EXPECT_TRUE(m_sim.GetRequests(2).empty());
            continue;
        }
        const auto vecWrites = Writes(c.nAddress);
        // Exactly one write to the row's address. Writes to other addresses are allowed, which the
        // post-frame row relies on.
        ASSERT_EQ(vecWrites.size(), 1u);
        EXPECT_EQ(vecWrites[0], c.vecBytes);
    }
    // The post-frame count went to the colour search range first.
    EXPECT_EQ(m_sim.Registers().ReadU32(0x100114), 3u);
}

// One register content and the value the getter must make of it. Results are carried as double
// because it holds 32-bit integers and floats exactly, so one comparison serves every type. The
// int reference receives the call's status.
struct SQsReadCase
{
    const char* pszName;
    uint32_t nAddress;
    std::vector<unsigned char> vecRegister;
    std::function<double(CQsXilinxTessilDevice&, int&)> fnCall;
    double dValue;
};

TEST_F(CQsSettingsDeviceTest, RegisterRowsReadTheirValue)
{
    OpenSensor();
    // Several rows fill more of the register than the getter may use: (1 << 16) | 30 must read as
    // 30, 0x201 as its low byte 1, and the non-zero 4 as a plain 1.
    const SQsReadCase arrCases[] = {
        {"running rate: low 16 bits", 0x710010, U32s({(1u << 16) | 30u}),
         [](CQsXilinxTessilDevice& d, int& n) { return double(d.GetRunningFPS(&n)); }, 30},
        {"limit", 0x710014, U32s({120}), [](CQsXilinxTessilDevice& d, int& n) { return double(d.GetLimitFPS(&n)); },
         120},
        {"chip type", 0x70002C, U32s({3}),
         [](CQsXilinxTessilDevice& d, int& n) { return double(d.GetSensorChipType(&n)); }, 3},
        {"only results: non-zero", 0x220040, U32s({4}),
         [](CQsXilinxTessilDevice& d, int& n) { return double(d.IsOnlyResult(&n)); }, 1},
        {"streaming", 0x200018, U32s({1}),
         [](CQsXilinxTessilDevice& d, int& n) { return double(d.QueryStreamStatus(&n)); }, 1},
        {"coal output", 0x1000B0, U32s({0}),
         [](CQsXilinxTessilDevice& d, int& n) { return double(d.IsEnableOutputCoalData(&n)); }, 0},
        {"low-power interval as a double", 0x1000A4, Bytes(2.75),
         [](CQsXilinxTessilDevice& d, int& n) {
             // Starts away from the expected value, so a getter that reports success without
             // storing anything is noticed.
             double dValue = -1.0;
             n = d.GetLowPowerIntervalDurataion(dValue);
             return dValue;
         },
         2.75},
        {"low power: low byte", 0x1000A0, U32s({0x201}),
         [](CQsXilinxTessilDevice& d, int& n) {
             // 9 is neither on nor off, so the 1 expected must come from the call.
             unsigned char by = 9;
             n = d.IsEnableLowPowerMode(by);
             return double(by);
         },
         1},
        {"fine tune", 0x100104, Bytes(-1.5f),
         [](CQsXilinxTessilDevice& d, int& n) {
             float f = 0.0f;
             n = d.GetFineTune(f);
             return double(f);
         },
         -1.5},
        {"production capability", 0x710000, U32s({0x44}),
         [](CQsXilinxTessilDevice& d, int& n) {
             unsigned int nCap = 0;
             n = d.ReadCapability(nCap);
             return double(nCap);
         },
         0x44},
        {"contrast ratio: two words", 0x220054, U32s({11, 22}),
         [](CQsXilinxTessilDevice& d, int& n) {
             unsigned int arr[2] = {};
             n = d.GetLaserContrastRatio(arr);
             // Packs both words into one number that also shows their order: 11 and 22 give 1122,
             // exchanged they would give 2211.
             return double(arr[0] * 100 + arr[1]);
         },
         1122},
        {"run time", 0x700024, Bytes(12.5), [](CQsXilinxTessilDevice& d, int& n) { return d.GetRuntime(&n); }, 12.5},
    };
    for (const SQsReadCase& c : arrCases) {
        SCOPED_TRACE(c.pszName);
        // The value is put straight into the simulated register, so the getter is tested without
        // relying on the matching setter.
        ASSERT_TRUE(
            m_sim.Registers().Write(c.nAddress, c.vecRegister.data(), static_cast<uint32_t>(c.vecRegister.size())));
        // Starts at 1, so that the 0 checked below must have been stored by the call.
        int nStatus = 1;
        EXPECT_DOUBLE_EQ(c.fnCall(*m_pDevice, nStatus), c.dValue);
        EXPECT_EQ(nStatus, 0);
    }
    // Texts and records come back whole.
    char szPL[32] = {};
    // The rest of the array is zero-filled, so all 32 bytes can be written and the text read back
    // is terminated.
    const char szVersion[32] = "PL 2.4";
    m_sim.Registers().Write(0x100094, reinterpret_cast<const unsigned char*>(szVersion), 32);
    ASSERT_EQ(m_pDevice->GetPLVersion(szPL), 0);
    EXPECT_STREQ(szPL, "PL 2.4");
    const SQsDateTime when{2025, 1, 2, 3, 4, 5, 6};
    m_sim.Registers().Write(0x700034, reinterpret_cast<const unsigned char*>(&when), 14);
    SQsDateTime read{};
    ASSERT_EQ(m_pDevice->GetDateTime(read), 0);
    // The first and the last field together show that the record arrived in full and in step.
    EXPECT_EQ(read.nYear, 2025);
    EXPECT_EQ(read.nMillisecond, 6);
    EXPECT_EQ(m_pDevice->GetPLVersion(nullptr), -59998);
}

TEST_F(CQsSettingsDeviceTest, ARefusedOrShortReadLeavesTheCallersValue)
{
    OpenSensor();
    Refuse(0x100118);
    // 7 is the caller's own value; it has to survive the refusal.
    float fOffset = 7.0f;
    EXPECT_EQ(m_pDevice->GetRGBDOffsetDistance(fOffset), QS_SENSOR_REFUSES);
    EXPECT_EQ(fOffset, 7.0f);
    int nStatus = 0;
    // The refusal is removed first, so that the next result comes from the wrong-sized reply
    // alone.
    m_sim.ClearFaults();
    // Applies to command 1, the register read, and makes the reply two bytes shorter than it
    // should be.
    SQsSimFault shortReply;
    shortReply.eKind = QS_SIM_FAULT_WRONG_SIZE;
    shortReply.nCommand = 1;
    shortReply.nParam = -2;
    m_sim.AddFault(shortReply);
    // This getter returns the value itself, so the failure is visible only in the status, with 0
    // as the value.
    EXPECT_EQ(m_pDevice->GetLimitFPS(&nStatus), 0);
    EXPECT_EQ(nStatus, -79929);
    // Read-only and write-only registers: the sensor refuses.
    const unsigned char arrWrite[8] = {0x40, 0x00, 0x22, 0x00, 1, 0, 0, 0}; // register 0x220040 := 1
    EXPECT_EQ(m_pDevice->SendEyeCmd(2, arrWrite, 8, nullptr, 0), CQsSimSettingRegisters::s_nErrReadOnly);
    unsigned char arrOut[4] = {};
    // A read carries the address alone. 0x730000 is where SetDateTime writes; the clock is read at
    // 0x700034 instead.
    const unsigned char arrRead[4] = {0x00, 0x00, 0x73, 0x00}; // register 0x730000
    EXPECT_EQ(m_pDevice->SendEyeCmd(1, arrRead, 4, arrOut, 4), CQsSimSettingRegisters::s_nErrWriteOnly);
}

// Follows the host copies through their whole life: loaded at open, answered without a request,
// kept on a refused write, replaced on an accepted one and loaded again at the next open.
TEST_F(CQsSettingsDeviceTest, HostCopiesAreLoadedAtOpenAndChangeOnlyAfterASuccessfulWrite)
{
    // The sensor is started but not yet opened, because the registers below must be in place when
    // the open copies them.
    StartSensor();
    m_sim.Registers().DefineU32(0x40030C, 640); // side-capture exposure
    m_sim.Registers().DefineU32(0x400314, 1);   // low exposure supported
    m_sim.Registers().DefineU32(0x400318, 1);   // and on
    m_sim.Registers().Remove(0x40031C);         // no multi-rate HDR
    ASSERT_EQ(OpenDevice(), 0);
    // Drops the requests of the open, so that the count of 0 further down proves the getters asked
    // the sensor nothing.
    m_sim.ClearRequests();
    unsigned char by = 9;
    EXPECT_EQ(m_pDevice->IsSupportLowExp(by), 0);
    EXPECT_EQ(by, 1);
    EXPECT_EQ(m_pDevice->IsEnableLowExp(by), 0);
    EXPECT_EQ(by, 1);
    EXPECT_EQ(m_pDevice->IsEnableISPAWB(by), 0);
    EXPECT_EQ(by, 1); // not stored: the defaults
    EXPECT_EQ(m_pDevice->IsEnableISPBeautify(by), 0);
    EXPECT_EQ(by, 0);
    unsigned int nExpose = 0;
    EXPECT_EQ(m_pDevice->GetLRRGBExpose(nExpose), 0);
    // Nothing has been stored yet, so this is the default; the 1234 set later must replace it.
    EXPECT_EQ(nExpose, 5000u);
    EQsDxExposeMode eMode = keExposeMode_Auto;
    EXPECT_EQ(m_pDevice->GetSideCaptureExpose(eMode, nExpose), 0);
    EXPECT_EQ(nExpose, 640u);
    SQsEnvLevel level{};
    EXPECT_EQ(m_pDevice->GetConfigDetectEnvLevel(level), 0);
    // -1 stands for no environment configured yet.
    EXPECT_EQ(level.eEnvType, -1);
    // Both start at 1, so the 0 expected for the maximum has to be written by the call.
    double dMin = 1.0;
    double dMax = 1.0;
    EXPECT_EQ(m_pDevice->GetMaxWorkRange(dMin, dMax), 0);
    EXPECT_EQ(dMax, 0.0);
    EXPECT_EQ(m_sim.GetRequestCount(), 0u); // every one answered by the host

    // A refused write leaves the copy.
    Refuse(0x400318);
    EXPECT_EQ(m_pDevice->EnableLowExp(0), QS_SENSOR_REFUSES);
    EXPECT_EQ(m_pDevice->IsEnableLowExp(by), 0);
    EXPECT_EQ(by, 1);
    m_sim.ClearFaults();
    // The same call as the refused one, now without the fault: the copy changes only this time.
    ASSERT_EQ(m_pDevice->EnableLowExp(0), 0);
    EXPECT_EQ(m_pDevice->IsEnableLowExp(by), 0);
    EXPECT_EQ(by, 0);
    // Multi-rate HDR: the sensor of this profile has none (the probe write at open failed).
    EXPECT_EQ(m_pDevice->IsSupportMulRate(by), 0);
    EXPECT_EQ(by, 0);
    // The result is the simulated sensor's code for a missing register, not one of the host's
    // negative codes, and the copy stays off as after any failed write.
    EXPECT_EQ(m_pDevice->EnableMulRateHDR(1), CQsSimSensor::s_nErrNoRegister);
    EXPECT_EQ(m_pDevice->IsEnableMulRateHDR(by), 0);
    EXPECT_EQ(by, 0);
    // The app-data switches and values: stored, then answered from the host.
    ASSERT_EQ(m_pDevice->EnableISPBeautify(1), 0);
    ASSERT_EQ(m_pDevice->SetLRRGBExpose(1234), 0);
    ASSERT_EQ(m_pDevice->ConfigDetectEnvLevel(1, 4), 0);
    // The setters above did talk to the sensor; from here only the getters are counted.
    m_sim.ClearRequests();
    EXPECT_EQ(m_pDevice->IsEnableISPBeautify(by), 0);
    EXPECT_EQ(by, 1);
    EXPECT_EQ(m_pDevice->GetLRRGBExpose(nExpose), 0);
    EXPECT_EQ(nExpose, 1234u);
    EXPECT_EQ(m_pDevice->GetConfigDetectEnvLevel(level), 0);
    EXPECT_EQ(level.eEnvType, 1);
    EXPECT_EQ(level.nLevel, 4u);
    EXPECT_EQ(m_sim.GetRequestCount(), 0u);
    // Environment 1, level 4: exposure 80, both gains 1.
    EXPECT_EQ(m_sim.Registers().ReadU32(0x400018), 80u);
    EXPECT_EQ(m_sim.Registers().ReadU32(0x40001C), 1u);
    EXPECT_EQ(m_sim.Registers().ReadU32(0x600004), 3u); // the line algorithm's value
    m_sim.ClearRequests();
    // Environment 2 and level 5 are each just past what is accepted, and both are turned away
    // before anything is sent.
    EXPECT_EQ(m_pDevice->ConfigDetectEnvLevel(2, 0), -59998);
    EXPECT_EQ(m_pDevice->ConfigDetectEnvLevel(0, 5), -59998);
    EXPECT_EQ(m_sim.GetRequestCount(), 0u);

    // The stored values come back at the next open.
    m_pDevice->Close();
    ASSERT_EQ(OpenDevice(), 0);
    EXPECT_EQ(m_pDevice->GetLRRGBExpose(nExpose), 0);
    EXPECT_EQ(nExpose, 1234u);
    EXPECT_EQ(m_pDevice->IsEnableISPBeautify(by), 0);
    EXPECT_EQ(by, 1);
    EXPECT_EQ(m_pDevice->GetConfigDetectEnvLevel(level), 0);
    EXPECT_EQ(level.nLevel, 4u);
}

TEST_F(CQsSettingsDeviceTest, CapabilityGates)
{
    SQsSimDeviceProfileParam param;
    // The three bits make 0x10044000; each other capability bit is clear, which the two
    // EXPECT_FALSE lines depend on.
    param.nCapability = (1u << 14) | (1u << 18) | (1u << 28); // low power, intensity, falling edge
    OpenSensor(param);
    EXPECT_TRUE(m_pDevice->IsSupportLowPower());
    EXPECT_TRUE(m_pDevice->IsSupportIntensityData());
    EXPECT_TRUE(m_pDevice->IsSupportHighFrequenceFallingEdge());
    EXPECT_FALSE(m_pDevice->IsSupportBin());
    EXPECT_FALSE(m_pDevice->IsSupportAsyncRGBD());
    int nStatus = 0;
    // Without the capability the answer is false with a status of its own, so a caller can tell
    // unsupported from switched off. The sensor is not asked.
    EXPECT_FALSE(m_pDevice->IsEnableBinMode(&nStatus));
    EXPECT_EQ(nStatus, -80002);
    EXPECT_EQ(m_sim.GetRequestCount(), 0u);
    // Binning on without bit 16: the Q matrix comes from the first geometry page.
    ASSERT_EQ(m_pDevice->EnableBinMode(1), 0);
    bool bPage0 = false;
    // Command 1 is a register read; any read that starts at the first page is enough.
    for (const SQsSimRequest& r : m_sim.GetRequests(1))
        bPage0 = bPage0 || r.Word(0) == 0x300000u;
    EXPECT_TRUE(bPage0);
}

TEST_F(CQsSettingsDeviceTest, UserDataWindowAndCustomMessages)
{
    OpenSensor();
    unsigned char arrData[16];
    for (int i = 0; i < 16; ++i)
        arrData[i] = static_cast<unsigned char>(i + 1);
    // The last 16 bytes of the window: 0x1FFF0 + 16 = 0x20000, exactly its end. One byte further,
    // 0x1FFF1 + 16 = 0x20001, is refused.
    EXPECT_EQ(m_pDevice->WriteUserData(0x1FFF0, arrData, 16), 0);
    m_sim.ClearRequests();
    EXPECT_EQ(m_pDevice->WriteUserData(0x1FFF1, arrData, 16), -79945);
    // In 32 bits 0xFFFFFFF0 + 32 comes to 0x10, which would look like a place inside the window,
    // so the bounds check must not add the two in that width.
    EXPECT_EQ(m_pDevice->ReadUserData(0xFFFFFFF0u, arrData, 32), -79945); // no wrap-around
    EXPECT_EQ(m_sim.GetRequestCount(), 0u);
    unsigned char arrRead[16] = {};
    ASSERT_EQ(m_pDevice->ReadUserData(0x1FFF0, arrRead, 16), 0);
    EXPECT_EQ(std::memcmp(arrRead, arrData, 16), 0);
    // Holds whether the store keeps the bytes in an area of their own at the offset or in one that
    // begins at 0x40041C00.
    EXPECT_EQ(m_sim.Store().GetArea(0x40041C00u + 0x1FFF0u).size() >= 16 || !m_sim.Store().GetArea(0x40041C00u).empty(),
              true);

    // A reply that does not fit is dropped: success, buffer untouched.
    m_sim.SetCommandHandler(77, [](CQsSimSensor&, const SQsSimRequest& r, std::vector<unsigned char>& vec) {
        vec.assign(12, 0xAB);
        vec[0] = r.vecPayload.empty() ? 0 : r.vecPayload[0];
        return 0;
    });
    unsigned char arrOut[12];
    std::memset(arrOut, 0x11, sizeof(arrOut));
    const unsigned char byArg = 5;
    // Room for 10 bytes against a reply of 12. Since the result is 0 all the same, a caller has to
    // notice the untouched buffer.
    EXPECT_EQ(m_pDevice->SendEyeCmd(77, &byArg, 1, arrOut, 10), 0);
    EXPECT_EQ(arrOut[0], 0x11);
    EXPECT_EQ(m_pDevice->SendEyeCmd(77, &byArg, 1, arrOut, 12), 0);
    EXPECT_EQ(arrOut[0], 5);
    EXPECT_EQ(arrOut[11], 0xAB);
    // A null argument with a length of 4 is a bad parameter and does not reach the handler's echo.
    EXPECT_EQ(m_pDevice->SendEyeCmd(77, nullptr, 4, arrOut, 12), -59998);
}

TEST_F(CQsSettingsDeviceTest, LaserLightAndStatusServices)
{
    OpenSensor();
    CQsAutoRelease<IQsHardwareLaserLight> spLight;
    ASSERT_TRUE(m_pDevice->QueryHardwareLaserLight(spLight.Receive()));
    // Two signed words, lowest level first; the exchange of levels tested below assumes this range
    // from 0.
    const int32_t arrRange[2] = {0, 5};
    m_sim.Registers().Write(0x520008, reinterpret_cast<const unsigned char*>(arrRange), 8);
    int nMin = -1;
    int nMax = -1;
    ASSERT_EQ(spLight->GetExtLaserLightRange(nMin, nMax), 0);
    EXPECT_EQ(nMax, 5);
    // Range from 0: 2 and 0 exchange, the rest pass; unmapped levels pass as they are.
    const int arrCases[][3] = {{1, 2, 0}, {1, 0, 2}, {1, 3, 3}, {0, 2, 2}};
    for (const auto& c : arrCases) {
        m_sim.ClearRequests();
        ASSERT_EQ(spLight->SetLaserLightLevel(static_cast<unsigned char>(c[0]), c[1]), 0);
        EXPECT_EQ(m_sim.Registers().ReadU32(0x520004), static_cast<uint32_t>(c[2]));
        int nLevel = -1;
        // Read with the same flag as written. The exchange is its own inverse, so a stored 0 comes
        // back as 2; reading with the other flag would give a different level.
        ASSERT_EQ(spLight->GetLaserLightLevel(static_cast<unsigned char>(c[0]), nLevel), 0);
        EXPECT_EQ(nLevel, c[1]);
    }
    // The device maps levels only with a swing motor: without one the level goes raw.
    ASSERT_EQ(m_pDevice->SetLaserLightLevel(2), 0);
    EXPECT_EQ(m_sim.Registers().ReadU32(0x520004), 2u);
    int nStatus = 1;
    const SQsDxRange range = m_pDevice->GetLaserLightLevelRange(nStatus);
    EXPECT_EQ(nStatus, 0);
    EXPECT_EQ(range.nMax, 5);
    Refuse(0x52000C);
    // 7 is no valid answer, so it shows that the refused read stored nothing.
    unsigned char bySupport = 7;
    EXPECT_EQ(spLight->IsSupportTurnOffLaserLight(bySupport), QS_SENSOR_REFUSES);
    EXPECT_EQ(bySupport, 7);
    m_sim.ClearFaults();

    CQsAutoRelease<IQsHardwareStatusInfo> spInfo;
    ASSERT_TRUE(m_pDevice->QueryHardwareStatusInfo(spInfo.Receive()));
    const float arrChip[3] = {1.5f, 2.5f, 3.5f};
    m_sim.Registers().Write(0x220020, reinterpret_cast<const unsigned char*>(arrChip), 12);
    float fA = 0.0f;
    float fB = 0.0f;
    float fC = 0.0f;
    // Starts two counts: none for the refused chip numbers, and later the single read of the
    // version register.
    m_sim.ClearRequests();
    // 0 and 5 lie outside the chip numbers the service answers, and it decides that without asking
    // the sensor.
    EXPECT_EQ(spInfo->QueryChipInfo(0, fA, fB, fC), -80000);
    EXPECT_EQ(spInfo->QueryChipInfo(5, fA, fB, fC), -80000);
    EXPECT_EQ(m_sim.GetRequestCount(), 0u);
    ASSERT_EQ(spInfo->QueryChipInfo(3, fA, fB, fC), 0);
    EXPECT_EQ(fA, 1.5f);
    EXPECT_EQ(fC, 3.5f);
    const char szVersion[32] = "logic 7";
    // Written before the first query, because the service keeps the text it reads then and would
    // not see a later change.
    m_sim.Registers().Write(0x100094, reinterpret_cast<const unsigned char*>(szVersion), 32);
    ASSERT_NE(spInfo->QueryPLVersion(), nullptr);
    EXPECT_STREQ(spInfo->QueryPLVersion(), "logic 7");
    size_t nReads = 0;
    // QueryPLVersion was called twice above, so one read means the second call was answered from
    // the kept text.
    for (const SQsSimRequest& r : m_sim.GetRequests(1))
        nReads += r.Word(0) == 0x100094u ? 1 : 0;
    EXPECT_EQ(nReads, 1u); // read once, then kept
    ASSERT_EQ(spInfo->EnableChipInfo(1), 0);
    EXPECT_EQ(m_sim.Registers().ReadU32(0x100098), 1u);
}

TEST_F(CQsSettingsDeviceTest, TheStrobeLaserSwitchesItselfOffAfterItsTime)
{
    OpenSensor();
    CQsAutoRelease<IQsHardwareStrobeLaser> spStrobe;
    ASSERT_TRUE(m_pDevice->QueryHardwareStrobeLaser(spStrobe.Receive()));
    // The timeouts are shared by the whole process; shortening the minute lets the turn-off happen
    // within the test, and the end of the test puts them back.
    QsGetTimeouts().nStrobeMinuteMs = 40; // one "minute" of the turn-off
    ASSERT_EQ(spStrobe->TurnOnStrobeLaser(1), 0);
    EXPECT_EQ(m_sim.Registers().ReadU32(0x52100C), 1u);
    // The turn-off is carried out by OnCheckTask, which the test calls by hand. This first call
    // comes before the 40 ms are over and must leave the laser on.
    m_pDevice->OnCheckTask();
    EXPECT_EQ(m_sim.Registers().ReadU32(0x52100C), 1u); // not yet
    // The check is repeated inside the wait, since waiting alone would not switch anything off.
    ASSERT_TRUE(QsWaitFor([&] {
        m_pDevice->OnCheckTask();
        return m_sim.Registers().ReadU32(0x52100C) == 0u;
    }));
    // Armed again: the turn-off repeats while nobody switches the laser.
    m_sim.Registers().WriteU32(0x52100C, 1);
    ASSERT_TRUE(QsWaitFor([&] {
        m_pDevice->OnCheckTask();
        return m_sim.Registers().ReadU32(0x52100C) == 0u;
    }));
    // Switched off by the caller: disarmed, nothing more is sent.
    ASSERT_EQ(spStrobe->TurnOnStrobeLaser(0), 0);
    m_sim.ClearRequests();
    // 60 ms is longer than the 40 ms period, so a turn-off that was still armed would be due at
    // the next check.
    std::this_thread::sleep_for(std::chrono::milliseconds(60));
    m_pDevice->OnCheckTask();
    EXPECT_TRUE(Writes(0x52100C).empty());
    // The turn-off time in minutes: 0 is refused and the old time stays.
    EXPECT_EQ(spStrobe->SetAutoTurnOffStrobeLaserTime(0), -59998);
    unsigned int nMinutes = 0;
    EXPECT_EQ(spStrobe->GetAutoTurnOffStrobeLaserTime(nMinutes), 0);
    // Still the default of one minute, because the refused 0 was not taken over.
    EXPECT_EQ(nMinutes, 1u);
    // Resets the shared values and then applies the test settings again, so that later tests do
    // not run with the 40 ms minute.
    QsResetTimeouts();
    QsTimeoutsForTest();
}

TEST_F(CQsSettingsDeviceTest, AStrobeAlreadyOnAtOpenIsSwitchedOffOnePeriodLater)
{
    StartSensor();
    // The laser is on before the device opens and nobody calls TurnOnStrobeLaser, so the open
    // itself has to find it on and arm the turn-off.
    m_sim.Registers().WriteU32(0x52100C, 1);
    // Shortened before the open, because the period starts there.
    QsGetTimeouts().nStrobeMinuteMs = 40;
    ASSERT_EQ(OpenDevice(), 0);
    ASSERT_TRUE(QsWaitFor([&] {
        m_pDevice->OnCheckTask();
        return m_sim.Registers().ReadU32(0x52100C) == 0u;
    }));
    QsResetTimeouts();
    QsTimeoutsForTest();
}

TEST_F(CQsSettingsDeviceTest, CameraFeatureRecord)
{
    OpenSensor();
    unsigned char bySupport = 0;
    EXPECT_EQ(m_pDevice->IsSupportCamFeatureData(bySupport), 0);
    EXPECT_EQ(bySupport, 1);
    // 0x18 is 0x10 and 0x08 together; the 0x10 part is what sets the exposure and gains checked
    // further down.
    ASSERT_EQ(m_pDevice->SetCamFeatureData(SQsFeatureData{0x18, 130}), 0);
    std::vector<unsigned char> vecFeature;
    ASSERT_TRUE(m_sim.Registers().Read(0x120018, vecFeature));
    // The register holds 255 bytes although the record fills only the first 14.
    ASSERT_EQ(vecFeature.size(), 255u);
    // 0xAA55, length 6, version 1, flags 0x18, pupil 130, CRC, 0x55AA; zeros after.
    uint16_t arrWords[7];
    // Seven 16-bit words make the 14 bytes of the record. Copying them avoids reading words from a
    // byte buffer that may not be aligned for them.
    std::memcpy(arrWords, vecFeature.data(), 14);
    EXPECT_EQ(arrWords[0], 0xAA55u);
    EXPECT_EQ(arrWords[2], 1u);
    EXPECT_EQ(arrWords[3], 0x18u);
    EXPECT_EQ(arrWords[4], 130u);
    EXPECT_EQ(arrWords[6], 0x55AAu);
    // The six bytes summed are the version, flags and pupil words, each low byte first: 1, 0x18
    // and 130 = 0x82. The start mark and the length are not part of the sum.
    EXPECT_EQ(arrWords[5], 0xCA67u); // CRC-16/MODBUS of 01 00 18 00 82 00: start 0xFFFF, reflected 0xA001
    EXPECT_EQ(vecFeature[14], 0);
    // Flag 0x10: exposure 100 and both gains 1.
    EXPECT_EQ(m_sim.Registers().ReadU32(0x400018), 100u);
    EXPECT_EQ(m_sim.Registers().ReadU32(0x400020), 1u);
    SQsFeatureData data{};
    ASSERT_EQ(m_pDevice->GetCamFeatureData(&data), 0);
    EXPECT_EQ(data.nPupilDistance, 130u);
    // Read back at the next open.
    m_pDevice->Close();
    ASSERT_EQ(OpenDevice(), 0);
    ASSERT_EQ(m_pDevice->GetCamFeatureData(&data), 0);
    EXPECT_EQ(data.nFlags, 0x18u);
}

} // namespace

namespace {

TEST_F(CQsSettingsDeviceTest, ImageModeSwitchAndTheSingleShotsColourSwitches)
{
    OpenSensor();
    // Image mode writes 5, or 2 with only raw images; laser mode 1; the mode in force follows the switch.
    ASSERT_EQ(m_pDevice->EnableAutoSwitchMode(nullptr, 1, QS_EYE_WORK_IMAGE), 0);
    // 0x10 is the raw-picture bit and 5 the image mode; once only raw images are wanted, the same
    // bit with 2 gives the 0x12 below.
    EXPECT_EQ(m_sim.Registers().ReadU32(0x10002C), 0x15u); // with the raw-picture bit
    EXPECT_EQ(m_pDevice->GetImageDataMode(), static_cast<int>(QS_EYE_WORK_IMAGE));
    ASSERT_EQ(m_pDevice->OnlyTransOriImage(1), 0);
    // The mode is switched again after OnlyTransOriImage, and the register is compared after that
    // switch.
    ASSERT_EQ(m_pDevice->SwitchImageDataMode(QS_EYE_WORK_IMAGE), 0);
    EXPECT_EQ(m_sim.Registers().ReadU32(0x10002C), 0x12u);
    m_sim.ClearRequests();
    // Laser mode is passed, but with the switch off it must not be written to the sensor.
    ASSERT_EQ(m_pDevice->EnableAutoSwitchMode(nullptr, 0, QS_EYE_WORK_LASER), 0);
    EXPECT_TRUE(m_sim.GetRequests(2).empty()); // off: nothing switched now

    // The single shot clears the colour switches for its own output and restores them.
    IQsTessilResultBlock* pBlock = nullptr;
    // The result is not checked, since the switches must be restored whether or not the shot finds
    // anything. The block starts as null because the shot may deliver none.
    m_pDevice->Detect(&pBlock);
    QsSafeRelease(&pBlock);
    unsigned char by = 0;
    EXPECT_EQ(m_pDevice->IsEnableISPAWB(by), 0);
    EXPECT_EQ(by, 1);
    EXPECT_EQ(m_pDevice->IsEnableISPCCM(by), 0);
    EXPECT_EQ(by, 1);
}

} // namespace

namespace {

TEST_F(CQsSettingsDeviceTest, WithASwingMotorTheLaserGoesThroughItsController)
{
    SQsSimDeviceProfileParam param;
    // The one difference from the default profile, where the same SetLaserLightLevel(2) stores a
    // plain 2.
    param.bSwingScanMode1 = true;
    OpenSensor(param);
    EXPECT_TRUE(m_pDevice->IsSupportLaserLightOnOffCtl());
    EXPECT_EQ(m_sim.GetRequestCount(), 0u); // known without asking
    // Levels are mapped with a swing motor: 2 and 0 exchange.
    ASSERT_EQ(m_pDevice->SetLaserLightLevel(2), 0);
    EXPECT_EQ(m_sim.Registers().ReadU32(0x520004), 0u);
    int nStatus = 1;
    // The stored 0 is mapped back, so the caller sees the level it set.
    EXPECT_EQ(m_pDevice->GetLaserLightLevel(nStatus), 2);
    EXPECT_EQ(nStatus, 0);
    // Switching goes to the motor board (message 18), not to the laser-light register.
    m_sim.ClearRequests();
    // Both sides are checked: no write to the laser-light register, and at least one message to
    // the motor board.
    m_pDevice->TurnOnLaserLight(1);
    EXPECT_TRUE(Writes(0x520014).empty());
    EXPECT_FALSE(m_sim.GetRequests(18).empty());
}

} // namespace

namespace {

TEST_F(CQsSettingsDeviceTest, ParameterRanges)
{
    SQsSimDeviceProfileParam param;
    // This ROI is not used by the rows below; it decides the frame-rate range when the range
    // register cannot be read.
    param.nROIWidth = 128;
    param.nROIHeight = 1024;
    StartSensor(param);
    // The registers are defined before the open, with a lowest value of 5 and a highest of 0,
    // which the device has to replace with 10.
    const uint32_t arrBase[2] = {5, 0};
    m_sim.Registers().Define(0x70000C, 8, arrBase);
    m_sim.Registers().DefineU32(0x400314, 1); // low exposure supported
    ASSERT_EQ(OpenDevice(), 0);
    struct SQsRangeCase
    {
        unsigned int nType;
        unsigned int nMin;
        unsigned int nMax;
    };
    // Type 6: the second word 0 reads as 10; types 1 and 5 read the same register without bit 22.
    const SQsRangeCase arrCases[] = {{1, 5, 10},  {2, 20, 1000000}, {3, 1, 255}, {6, 5, 10},
                                     {7, 0, 100}, {8, 4, 1000000},  {9, 1, 255}};
    for (const SQsRangeCase& c : arrCases) {
        SCOPED_TRACE(c.nType);
        unsigned int nMin = 0;
        unsigned int nMax = 0;
        ASSERT_EQ(m_pDevice->QueryParamRange(static_cast<IQsOrdaneDevice::EQsDeviceParamType>(c.nType), nMin, nMax), 0);
        EXPECT_EQ(nMin, c.nMin);
        EXPECT_EQ(nMax, c.nMax);
    }
    // 77 is the caller's own value. An unknown type still returns 0, so a caller can notice it
    // only by values that did not change.
    unsigned int nMin = 77;
    unsigned int nMax = 77;
    EXPECT_EQ(m_pDevice->QueryParamRange(static_cast<IQsOrdaneDevice::EQsDeviceParamType>(12), nMin, nMax), 0);
    EXPECT_EQ(nMin, 77u); // an unknown type leaves both
    // Without the range register the frame rate follows the 128 x 1024 ROI, with the read's code.
    m_sim.AddFault(QsRefuseRegister(0x70000C, QS_SENSOR_REFUSES));
    // The call reports the refusal and yet fills in the range, so a non-zero result does not mean
    // that the two values were left alone.
    EXPECT_EQ(m_pDevice->QueryParamRange(IQsOrdaneDevice::QS_PARAM_FRAME_RATE, nMin, nMax), QS_SENSOR_REFUSES);
    EXPECT_EQ(nMin, 1u);
    EXPECT_EQ(nMax, 2000u);
}

} // namespace

namespace {

TEST_F(CQsSettingsDeviceTest, TheTurnOffTimeComesFromTheStoreAtOpen)
{
    OpenSensor();
    // A new device object for the same sensor creates its strobe service afresh.
    auto fnTimeAfterReopen = [this]() {
        // The old object is uninstalled, closed and released before the new one is made, so two
        // objects do not hold the sensor at once.
        m_pDevice->Uninstall();
        m_pDevice->Close();
        QsSafeRelease(&m_pDevice);
        // The same sensor address, so the new object finds the settings that the old one stored.
        SQsDxEyeDeviceInfoEx info = QsSimDeviceRecord(m_sim.GetAddress(), "device-key");
        IQsEyeDevice* pEye = nullptr;
        EXPECT_TRUE(QsCreateXilinxTessilDevice(info, m_pSurfacePool, m_pBlockPool, &pEye));
        m_pDevice = dynamic_cast<CQsXilinxTessilDevice*>(pEye);
        if (m_pDevice == nullptr) return 0u;
        EXPECT_EQ(OpenDevice(), 0);
        CQsAutoRelease<IQsHardwareStrobeLaser> spStrobe;
        EXPECT_TRUE(m_pDevice->QueryHardwareStrobeLaser(spStrobe.Receive()));
        unsigned int nMinutes = 0;
        // If the service is missing the time stays 0 and the comparison in the caller fails.
        if (spStrobe) spStrobe->GetAutoTurnOffStrobeLaserTime(nMinutes);
        return nMinutes;
    };
    {
        // The block ends the use of this service before the device object it came from is
        // released.
        CQsAutoRelease<IQsHardwareStrobeLaser> spStrobe;
        ASSERT_TRUE(m_pDevice->QueryHardwareStrobeLaser(spStrobe.Receive()));
        ASSERT_EQ(spStrobe->SetAutoTurnOffStrobeLaserTime(3), 0);
    }
    EXPECT_EQ(fnTimeAfterReopen(), 3u);
    // A stored 0 (never accepted by the setter) keeps the default of one minute.
    {
        CQsAutoRelease<IQsDeviceAppDataStore> spStore;
        ASSERT_EQ(m_pDevice->QueryAppDataStore(spStore.Receive()), 0);
        // Written straight to parameter 51 of the store, because the setter refuses 0 and could
        // not put it there.
        const uint32_t nZero = 0;
        ASSERT_EQ(spStore->WriteAppParam(static_cast<EQsDeviceAppDataParam>(51),
                                         reinterpret_cast<const unsigned char*>(&nZero), 4),
                  0);
    }
    // The 3 stored earlier has been overwritten by the 0, so the 1 can come only from the default.
    EXPECT_EQ(fnTimeAfterReopen(), 1u);
}

} // namespace
