// The exported register switches against the simulated sensor: what each
// setter writes (register and bytes), what each getter makes of a register
// value, the codes of their frames, the refusals and the capability gates.
#include "road/QsRoadFixture.h"
#include "settings/QsSettingsTestUtils.h"

#include <cstddef>
#include <functional>
#include <string>

namespace {

constexpr int QS_SENSOR_REFUSES = 0x55;

class CQsSettingsExportTest : public CQsRoadFixture
{
protected:
    void RefuseRegister(uint32_t nAddress) { m_sim.AddFault(QsRefuseRegister(nAddress, QS_SENSOR_REFUSES)); }
};

struct SQsSetterCase
{
    const char* pszName;
    std::function<int(void*)> fnCall;
    int nResult;
    uint32_t nAddress;
    std::vector<unsigned char> vecBytes; ///< what the sensor saw; empty: no write may reach it
};

std::vector<unsigned char> F64(double d)
{
    std::vector<unsigned char> vec(8);
    std::memcpy(vec.data(), &d, 8);
    return vec;
}

TEST_F(CQsSettingsExportTest, SettersWriteTheirRegister)
{
    // Strobe support opens the anti-reflection registers.
    m_sim.Registers().WriteU32(0x521008, 1);
    const SQsSetterCase arrCases[] = {
        {"low power", [](void* h) { return QsDx_EnableLowPowerMode(h, 2); }, 0, 0x1000A0, U32(2)},
        {"low-power duration as a double", [](void* h) { return QsDx_EnterLowPowerDuration(h, 1.5); }, 0, 0x1000A4,
         F64(1.5)},
        {"Gauss 1, 0: second flag first", [](void* h) { return QsDx_EnableGauss(h, 1, 0); }, 0, 0x100054, U32s({0, 1})},
        {"Gauss 0, 3", [](void* h) { return QsDx_EnableGauss(h, 0, 3); }, 0, 0x100054, U32s({3, 0})},
        {"grey source", [](void* h) { return QsDx_SetGraySource(h, 3); }, 0, 0x1000DC, U32(3)},
        {"output interval", [](void* h) { return QsDx_SetOutputLaserInterval(h, 4); }, 0, 0x100200, U32(4)},
        {"only tear results", [](void* h) { return QsDx_EnableOnlyOutputTearResult(h, 1); }, 0, 0x100204, U32(1)},
        {"encoder reset: address only", [](void* h) { return QsDx_ResetEncoder(h); }, 0, 0x100220, {}},
        {"stream suspended", [](void* h) { return QsDx_DisableStreamData(h, 1); }, 0, 0x110000, U32(1)},
        {"pupil distance", [](void* h) { return QsDx_SetPupilDistance(h, 130); }, 0, 0x100224, U32(130)},
        {"Modbus baud rate", [](void* h) { return QsDx_SetModbusBaudRate(h, 115200); }, 0, 0x120000, U32(115200)},
        {"quick mode", [](void* h) { return QsDx_EnableQuickMode(h, 1); }, 0, 0x100228, U32(1)},
        {"RS-485", [](void* h) { return QsDx_Enable485Signal(h, 1); }, 0, 0x12000C, U32(1)},
        {"anti-reflection direction", [](void* h) { return QsDx_SetAntiReflectCmpsDirType(h, 2); }, 0, 0x521044,
         U32(2)},
        {"anti-reflection dots", [](void* h) { return QsDx_SetAntiReflectCmpsDot(h, 7); }, 0, 0x521048, U32(7)},
        {"anti-reflection debug", [](void* h) { return QsDx_EnableAntiReflectDebug(h, 1); }, 0, 0x52104C, U32(1)},
        {"write account",
         [](void* h) {
             unsigned char arrAccount[3] = {0xA1, 0xB2, 0xC3};
             return QsDx_AddWriteAccount(h, arrAccount, 3);
         },
         0,
         0x740010,
         {0xA1, 0xB2, 0xC3}},
        {"multi-rate HDR", [](void* h) { return QsDx_EnableMulRateHDR(h, 1); }, 0, 0x40031C, U32(1)},
        {"inter rate", [](void* h) { return QsDx_SetMulInterRate(h, 3); }, 0, 0x400320, U32(3)},
        {"rate cycle", [](void* h) { return QsDx_SetMulRateCycle(h, 12); }, 0, 0x400324, U32(12)},
        {"low exposures", [](void* h) { return QsDx_SetLowExpNum(h, 4); }, 0, 0x400328, U32(4)},
        {"HDR cycle 9 < 4 + 2 x 3", [](void* h) { return QsDx_SetHDRConfig(h, 9, 3, 4); }, -59998, 0x400324, {}},
        {"laser level 2 without a swing motor: raw 0", [](void* h) { return QsDx_SetLaserLightLevel(h, 2); }, 0,
         0x520004, U32(0)},
        {"laser light off", [](void* h) { return QsDx_TurnOffLaserLight(h, 1); }, 0, 0x520014, U32(0)},
        {"laser light on for 2", [](void* h) { return QsDx_TurnOffLaserLight(h, 2); }, 0, 0x520014, U32(1)},
        {"strobe installed", [](void* h) { return QsDx_SetInstallStrobeDevice(h, 1); }, 0, 0x521004, U32(1)},
        {"channel 3 installed", [](void* h) { return QsDx_SetInstallCh3Device(h, 1); }, 0, 0x521054, U32(1)},
        {"denoise of a laser sensor", [](void* h) { return QsDx_EnableDenoiseMode(h, 1); }, 0, 0x100054, U32(1)},
        {"accelerator: not for a laser sensor",
         [](void* h) { return QsDx_EnableLaserAccelerator(h, 1); },
         -80000,
         0x100028,
         {}},
        {"dynamic ROI: not for a laser sensor",
         [](void* h) { return QsDx_ConfigDynamicROI(h, 1); },
         -80000,
         0x100020,
         {}},
        {"image quality: nothing to do", [](void* h) { return QsDx_ConfigImageQuality(h, 5); }, 0, 0, {}},
        {"colour camera only", [](void* h) { return QsDx_ConfigExposureValue(h, 5); }, -80000, 0, {}},
        {"device id of a laser sensor, padded to 16",
         [](void* h) {
             char szID[] = "QS-7";
             return QsDx_SetDeviceID(h, szID);
         },
         0,
         0x100030,
         {'Q', 'S', '-', '7', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"device name of a laser sensor with its terminator",
         [](void* h) {
             char szName[] = "ab";
             return QsDx_RenameDeviceName(h, szName);
         },
         0,
         0x1000B4,
         {0x61, 0x62, 0x00}},
        {"device gap: a laser sensor has none", [](void* h) { return QsDx_SetDeviceGap(h, 70000); }, -80000, 0, {}},
    };
    for (const SQsSetterCase& c : arrCases) {
        SCOPED_TRACE(c.pszName);
        m_sim.ClearRequests();
        EXPECT_EQ(c.fnCall(m_hDevice), c.nResult);
        const std::vector<std::vector<unsigned char>> vecWrites = Writes(c.nAddress);
        if (c.nResult != 0) {
            EXPECT_TRUE(vecWrites.empty());
            continue;
        }
        if (c.nAddress == 0) {
            EXPECT_TRUE(m_sim.GetRequests(2).empty());
            continue;
        }
        ASSERT_EQ(vecWrites.size(), 1u);
        EXPECT_EQ(vecWrites[0], c.vecBytes);
    }
}

struct SQsGetterCase
{
    const char* pszName;
    uint32_t nAddress;
    std::vector<unsigned char> vecRegister;
    std::function<double(void*, int*)> fnCall;
    double dValue;
};

TEST_F(CQsSettingsExportTest, GettersReadTheirRegister)
{
    m_sim.Registers().WriteU32(0x521008, 1);
    const SQsGetterCase arrCases[] = {
        {"grey source", 0x1000DC, U32(2), [](void* h, int* p) { return double(QsDx_GetGraySource(h, p)); }, 2},
        {"tear results", 0x100204, U32(5),
         [](void* h, int* p) { return double(QsDx_IsEnableOnlyOutputTearResult(h, p)); }, 1},
        {"stream suspended", 0x110000, U32(1), [](void* h, int* p) { return double(QsDx_IsDisableStreamData(h, p)); },
         1},
        {"pupil distance", 0x100224, U32(90), [](void* h, int* p) { return double(QsDx_GetPupilDistance(h, p)); }, 90},
        {"baud rate", 0x120000, U32(19200), [](void* h, int* p) { return double(QsDx_GetModbusBaudRate(h, p)); },
         19200},
        {"quick mode: low byte", 0x100228, U32(0x102),
         [](void* h, int* p) { return double(QsDx_IsEnableQuickMode(h, p)); }, 2},
        {"RS-485", 0x12000C, U32(1), [](void* h, int* p) { return double(QsDx_IsEnable485Signal(h, p)); }, 1},
        {"run time", 0x700024, F64(3600.5), [](void* h, int* p) { return QsDx_GetSystemRuntime(h, p); }, 3600.5},
        {"direction", 0x521044, U32(3), [](void* h, int* p) { return double(QsDx_GetAntiReflectCmpsDirType(h, p)); },
         3},
        {"dots", 0x521048, U32(9), [](void* h, int* p) { return double(QsDx_GetAntiReflectCmpsDot(h, p)); }, 9},
        {"debug", 0x52104C, U32(1), [](void* h, int* p) { return double(QsDx_IsEnableAntiReflectDebug(h, p)); }, 1},
        {"inter rate", 0x400320, U32(6), [](void* h, int* p) { return double(QsDx_GetMulInterRate(h, p)); }, 6},
        {"rate cycle", 0x400324, U32(20), [](void* h, int* p) { return double(QsDx_GetMulRateCycle(h, p)); }, 20},
        {"low exposures", 0x400328, U32(2), [](void* h, int* p) { return double(QsDx_GetLowExpNum(h, p)); }, 2},
        {"raw level 0 reads as 2", 0x520004, U32(0),
         [](void* h, int* p) { return double(QsDx_GetLaserLightLevel(h, p)); }, 2},
        {"light on: not off", 0x520014, U32(1), [](void* h, int* p) { return double(QsDx_IsTurnOffLaserLight(h, p)); },
         0},
        {"light off", 0x520014, U32(0), [](void* h, int* p) { return double(QsDx_IsTurnOffLaserLight(h, p)); }, 1},
        {"can turn off", 0x52000C, U32(1),
         [](void* h, int* p) { return double(QsDx_IsSupportTurnOffLaserLight(h, p)); }, 1},
        {"strobe by logic", 0x521000, U32(1), [](void* h, int* p) { return double(QsDx_IsSupportStrobeByPl(h, p)); },
         1},
        {"PWM installed", 0x521020, U32(1), [](void* h, int* p) { return double(QsDx_IsInstallPwmDevice(h, p)); }, 1},
        {"channel 3 installed", 0x521054, U32(1), [](void* h, int* p) { return double(QsDx_IsInstallCh3Device(h, p)); },
         1},
    };
    for (const SQsGetterCase& c : arrCases) {
        SCOPED_TRACE(c.pszName);
        ASSERT_TRUE(
            m_sim.Registers().Write(c.nAddress, c.vecRegister.data(), static_cast<uint32_t>(c.vecRegister.size())));
        int nStatus = 1;
        EXPECT_DOUBLE_EQ(c.fnCall(m_hDevice, &nStatus), c.dValue);
        EXPECT_EQ(nStatus, 0);
    }
}

TEST_F(CQsSettingsExportTest, ImageConversionSettingsAreKeptOnTheHost)
{
    int nStatus = 1;
    EXPECT_EQ(QsDx_GetImageBitDepth(m_hDevice, &nStatus), 8u); // the default
    EXPECT_EQ(nStatus, 0);
    EXPECT_EQ(QsDx_GetImageConvertAlignPos(m_hDevice, &nStatus), 0u);
    m_sim.ClearRequests();
    EXPECT_EQ(QsDx_SetImageBitDepth(m_hDevice, 16), 0);
    EXPECT_EQ(QsDx_SetImageConvertAlignPos(m_hDevice, 4), 0);
    EXPECT_TRUE(m_sim.GetRequests(1).empty()); // nothing reaches the sensor
    EXPECT_TRUE(m_sim.GetRequests(2).empty());
    nStatus = 1;
    EXPECT_EQ(QsDx_GetImageBitDepth(m_hDevice, &nStatus), 16u);
    EXPECT_EQ(nStatus, 0);
    EXPECT_EQ(QsDx_GetImageConvertAlignPos(m_hDevice, &nStatus), 4u);

    // Code first: a null handle is the result itself, the status untouched.
    nStatus = 7;
    EXPECT_EQ(QsDx_GetImageBitDepth(nullptr, &nStatus), static_cast<unsigned int>(-79995));
    EXPECT_EQ(nStatus, 7);
    EXPECT_EQ(QsDx_SetImageBitDepth(nullptr, 16), -79995);
    // A closed handle gives the default with its status.
    void* hDevice = m_hDevice;
    QsDx_CloseDevice(m_hDevice);
    m_hDevice = nullptr;
    EXPECT_EQ(QsDx_GetImageBitDepth(hDevice, &nStatus), 8u);
    EXPECT_EQ(nStatus, -79995);
    EXPECT_EQ(QsDx_GetImageConvertAlignPos(hDevice, &nStatus), 0u);
    EXPECT_EQ(nStatus, -79995);
    EXPECT_EQ(QsDx_SetImageConvertAlignPos(hDevice, 2), -79995);
}

TEST_F(CQsSettingsExportTest, PairAndRecordSettings)
{
    unsigned char byA = 9;
    unsigned char byB = 9;
    m_sim.Registers().WriteU32(0x100054, 0x2);
    ASSERT_EQ(QsDx_IsEnableGauss(m_hDevice, &byA, &byB), 0);
    EXPECT_EQ(byA, 0);
    EXPECT_EQ(byB, 1);
    m_sim.Registers().WriteU32(0x100054, 0x5);
    ASSERT_EQ(QsDx_IsEnableGauss(m_hDevice, &byA, nullptr), 0);
    EXPECT_EQ(byA, 1);

    const uint32_t arrEncoder[3] = {7, 8, 9};
    m_sim.Registers().Write(0x1000E0, reinterpret_cast<const unsigned char*>(arrEncoder), 12);
    unsigned int arrRead[3] = {};
    ASSERT_EQ(QsDx_GetEncoderStatus(m_hDevice, arrRead), 0);
    EXPECT_EQ(arrRead[2], 9u);
    EXPECT_EQ(QsDx_GetEncoderStatus(m_hDevice, nullptr), -59998);

    ASSERT_EQ(QsDx_SetHDRConfig(m_hDevice, 10, 3, 4), 0);
    unsigned int nCycle = 0;
    unsigned int nInterval = 0;
    unsigned int nLow = 0;
    ASSERT_EQ(QsDx_GetHDRConfig(m_hDevice, &nCycle, &nInterval, &nLow), 0);
    EXPECT_EQ(nCycle, 10u);
    EXPECT_EQ(nInterval, 3u);
    EXPECT_EQ(nLow, 4u);
    EXPECT_EQ(QsDx_GetHDRConfig(m_hDevice, nullptr, nullptr, nullptr), 0);

    const int32_t arrRange[2] = {1, 5};
    m_sim.Registers().Write(0x520008, reinterpret_cast<const unsigned char*>(arrRange), 8);
    int nStatus = 1;
    const SQsDxRange range = QsDx_GetExtLaserLightRange(m_hDevice, &nStatus);
    EXPECT_EQ(nStatus, 0);
    EXPECT_EQ(range.nMin, 0); // a raw range from 1 is presented from 0
    EXPECT_EQ(range.nMax, 4);
    m_sim.ClearRequests();
    ASSERT_EQ(QsDx_SetLaserLightLevel(m_hDevice, 1), 0); // 1 + 1 = raw 2, exchanged with 0
    ASSERT_EQ(Writes(0x520004).size(), 1u);
    EXPECT_EQ(Writes(0x520004)[0], U32(0));

    unsigned int nMin = 0;
    unsigned int nMax = 0;
    ASSERT_EQ(QsDx_QueryParamRange(m_hDevice, keDeviceParam_LaserLevel, &nMin, &nMax), 0);
    EXPECT_EQ(nMin, 1u);
    EXPECT_EQ(nMax, 5u);
    ASSERT_EQ(QsDx_QueryParamRange(m_hDevice, keDeviceParam_Gain, &nMin, &nMax), 0);
    EXPECT_EQ(nMax, 255u);
    EXPECT_EQ(QsDx_QueryParamRange(m_hDevice, keDeviceParam_Gain, nullptr, &nMax), -59998);

    ASSERT_EQ(QsDx_SetMaxWorkRange(m_hDevice, 150.0, 900.0), 0);
    double dMin = 0.0;
    double dMax = 0.0;
    m_sim.ClearRequests();
    ASSERT_EQ(QsDx_GetMaxWorkRange(m_hDevice, &dMin, &dMax), 0);
    EXPECT_DOUBLE_EQ(dMin, 150.0);
    EXPECT_DOUBLE_EQ(dMax, 900.0);
    EXPECT_EQ(m_sim.GetRequestCount(), 0u); // the host copy answers

    unsigned int nSpeed = 0;
    ASSERT_EQ(QsDx_CheckNetworkSpeed(m_hDevice, &nSpeed), 0);
    EXPECT_EQ(QsDx_CheckNetworkSpeed(m_hDevice, nullptr), -59998);
}

TEST_F(CQsSettingsExportTest, TheSensorsRefusalIsReturnedAndGettersGiveTheirDefault)
{
    RefuseRegister(0x100224);
    EXPECT_EQ(QsDx_SetPupilDistance(m_hDevice, 5), QS_SENSOR_REFUSES);
    int nStatus = 0;
    EXPECT_EQ(QsDx_GetPupilDistance(m_hDevice, &nStatus), 0u);
    EXPECT_EQ(nStatus, QS_SENSOR_REFUSES);
    m_sim.ClearFaults();
    EXPECT_EQ(QsDx_SetCh3Freq(m_hDevice, 9), -59998); // refused on the host, nothing sent
    m_sim.ClearRequests();
    EXPECT_EQ(QsDx_SetCh3Freq(m_hDevice, 50000), 0);
    EXPECT_EQ(Writes(0x521060).size(), 1u);
    RefuseRegister(0x40031C);
    EXPECT_EQ(QsDx_EnableMulRateHDR(m_hDevice, 1), QS_SENSOR_REFUSES);
}

TEST_F(CQsSettingsExportTest, AntiReflectionNeedsASwingMotorOrAStrobe)
{
    m_sim.Registers().WriteU32(0x521008, 0); // no strobe support, no swing motor
    m_sim.ClearRequests();
    EXPECT_EQ(QsDx_SetAntiReflectCmpsDot(m_hDevice, 3), -80000);
    int nStatus = 0;
    EXPECT_EQ(QsDx_GetAntiReflectCmpsDirType(m_hDevice, &nStatus), 0);
    EXPECT_EQ(nStatus, -80000);
    EXPECT_TRUE(Writes(0x521048).empty());
    for (const SQsSimRequest& r : m_sim.GetRequests(1))
        EXPECT_NE(r.Word(0), 0x521044u);
}

TEST_F(CQsSettingsExportTest, FrameCodes)
{
    int nStatus = 0;
    // Null handle.
    EXPECT_EQ(QsDx_EnableLowPowerMode(nullptr, 1), -79995);
    EXPECT_EQ(QsDx_GetLowExpNum(nullptr, &nStatus), static_cast<unsigned int>(-79995)); // code first
    nStatus = 7;
    EXPECT_EQ(QsDx_GetMulInterRate(nullptr, &nStatus), static_cast<unsigned int>(-79995));
    EXPECT_EQ(nStatus, 7); // not written
    EXPECT_EQ(QsDx_IsEnableQuickMode(nullptr, &nStatus), 0);
    EXPECT_EQ(nStatus, -79995);
    nStatus = 7;
    EXPECT_EQ(QsDx_IsEnableOnlyOutputTearResult(nullptr, &nStatus), 0);
    EXPECT_EQ(nStatus, 7);
    EXPECT_EQ(QsDx_IsTurnOffLaserLight(nullptr, &nStatus), 1);
    EXPECT_EQ(nStatus, -79995);
    nStatus = 0;
    EXPECT_EQ(QsDx_IsInstallStrobeDevice(nullptr, &nStatus), 0);
    EXPECT_EQ(nStatus, -79995);
    EXPECT_EQ(QsDx_EnableAWBInfo(m_hDevice, nullptr), -79993);
    EXPECT_EQ(QsDx_IsEnableDenoiseMode(m_hDevice, &nStatus), 0);
    EXPECT_EQ(nStatus, -80000);
    EXPECT_EQ(QsDx_EnableOutputTearData(m_hDevice, 1), -89995); // no laser-line tool begun
    // Capability bits: the sensor's capability word (0 in this profile).
    nStatus = 1;
    EXPECT_EQ(QsDx_IsSupportIntensityData(m_hDevice, &nStatus), 0);
    EXPECT_EQ(nStatus, 0);
    EXPECT_EQ(QsDx_IsSupportHighFrequenceFallingEdge(m_hDevice, &nStatus), 0);

    void* hDevice = m_hDevice;
    QsDx_CloseDevice(m_hDevice);
    m_hDevice = nullptr;
    EXPECT_EQ(QsDx_SetGraySource(hDevice, 1), -79995); // a closed handle
    QsDx_Destroy();
    EXPECT_EQ(QsDx_SetGraySource(hDevice, 1), -60000);
    EXPECT_EQ(QsDx_EnableLaserAccelerator(hDevice, 1), -79995); // no initialisation test of its own
    nStatus = 0;
    EXPECT_EQ(QsDx_IsSupportMulRate(hDevice, &nStatus), 0);
    EXPECT_EQ(nStatus, -60000);
}

} // namespace

namespace {

class CQsSettingsSwingExportTest : public CQsRoadFixture
{
protected:
    SQsSimDeviceProfileParam ProfileParam() override
    {
        SQsSimDeviceProfileParam param;
        param.bSwingScanMode1 = true;
        return param;
    }
};

TEST_F(CQsSettingsSwingExportTest, TheLaserLightOfASensorWithASwingMotor)
{
    // The exported level is passed unmapped with a swing motor (the device operation maps it).
    ASSERT_EQ(QsDx_SetLaserLightLevel(m_hDevice, 2), 0);
    ASSERT_EQ(Writes(0x520004).size(), 1u);
    EXPECT_EQ(Writes(0x520004)[0], U32(2));
    // A light service that answers -80002 still supports switching through the motor.
    SQsSimFault fault;
    fault.eKind = QS_SIM_FAULT_ERROR_CODE;
    fault.nTimes = 0;
    fault.nParam = -80002;
    fault.fnMatch = [](const SQsSimRequest& r) { return r.vecPayload.size() >= 4 && r.Word(0) == 0x52000Cu; };
    m_sim.AddFault(fault);
    int nStatus = 1;
    EXPECT_EQ(QsDx_IsSupportTurnOffLaserLight(m_hDevice, &nStatus), 1);
    EXPECT_EQ(nStatus, 0);
    m_sim.ClearFaults();
}

} // namespace

namespace {

TEST(CQsSettingsRecordLayout, RecordsKeepTheirBytes)
{
    static_assert(sizeof(SQsDateTime) == 14, "the sensor's clock record");
    static_assert(offsetof(SQsDateTime, nMillisecond) == 12, "SQsDateTime layout");
    static_assert(sizeof(SQsFeatureData) == 4, "the camera-feature record");
    static_assert(offsetof(SQsFeatureData, nPupilDistance) == 2, "SQsFeatureData layout");
    static_assert(sizeof(EQsDeviceParamType) == 4, "a 32-bit parameter type");
    EXPECT_EQ(keDeviceParam_SideGain, 9);
}

} // namespace
