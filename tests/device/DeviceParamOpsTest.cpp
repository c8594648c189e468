// Parameter operations of the laser sensor that the laser-line detector and
// the exported functions call: speed mode and coefficient, laser threshold,
// version slots, the picture-transfer and rotate-angle switches, and the ones
// this sensor does not offer; each against the simulated sensor.
#include "tests/device/DeviceSimFixture.h"

#include <ostream>

#include "common/QsLogCapture.h"
#include "common/QsSimDeviceRecord.h"
#include "sim/QsSimLaserScene.h"

namespace {

constexpr int QS_SENSOR_REFUSES = 0x121; // a device error the simulated sensor is told to answer

std::vector<unsigned char> U32(uint32_t n)
{
    std::vector<unsigned char> vec(4);
    std::memcpy(vec.data(), &n, 4);
    return vec;
}

std::vector<unsigned char> F32(float f)
{
    std::vector<unsigned char> vec(4);
    std::memcpy(vec.data(), &f, 4);
    return vec;
}

SQsSimFault RefuseRegister(uint32_t nAddress)
{
    SQsSimFault fault;
    fault.eKind = QS_SIM_FAULT_ERROR_CODE;
    fault.nTimes = 0;
    fault.nParam = QS_SENSOR_REFUSES;
    fault.fnMatch = [nAddress](const SQsSimRequest& r) {
        return (r.nCommand == 1 || r.nCommand == 2) && r.Word(0) == nAddress;
    };
    return fault;
}

/** Every register write the sensor saw: address and value bytes. */
std::vector<std::pair<uint32_t, std::vector<unsigned char>>> Writes(const CQsSimSensor& sim)
{
    std::vector<std::pair<uint32_t, std::vector<unsigned char>>> vec;
    for (const SQsSimRequest& r : sim.GetRequests(2)) {
        if (r.nOperaType != 1 || r.vecPayload.size() < 4) continue;
        vec.emplace_back(r.Word(0), std::vector<unsigned char>(r.vecPayload.begin() + 4, r.vecPayload.end()));
    }
    return vec;
}

using PQsDeviceCall = std::function<int(CQsXilinxTessilDevice&)>;

class CQsDeviceParamOpsTest : public CQsDeviceSimFixture
{
};

// ---- setters: what reaches the sensor ----

struct SQsSetterCase
{
    const char* pszName;
    PQsDeviceCall fnCall;
    int nStatus;
    uint32_t nAddress; ///< 0: nothing may reach the sensor
    std::vector<unsigned char> vecValue;
};

std::ostream& operator<<(std::ostream& os, const SQsSetterCase& c)
{
    return os << c.pszName;
}

class CQsDeviceSetterTest : public CQsDeviceSimFixture, public ::testing::WithParamInterface<SQsSetterCase>
{
};

TEST_P(CQsDeviceSetterTest, SendsItsRegisterValue)
{
    const SQsSetterCase& c = GetParam();
    StartSensor();
    ASSERT_EQ(OpenDevice(), 0);
    m_sim.ClearRequests();
    EXPECT_EQ(c.fnCall(*m_pDevice), c.nStatus);
    if (c.nAddress == 0) {
        EXPECT_EQ(m_sim.GetRequestCount(), 0u);
        return;
    }
    const auto vecWrites = Writes(m_sim);
    ASSERT_EQ(vecWrites.size(), 1u);
    EXPECT_EQ(vecWrites[0].first, c.nAddress);
    EXPECT_EQ(vecWrites[0].second, c.vecValue);
    std::vector<unsigned char> vecStored;
    ASSERT_TRUE(m_sim.Registers().Read(c.nAddress, vecStored));
    EXPECT_EQ(vecStored, c.vecValue);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CQsDeviceSetterTest,
    ::testing::Values(
        SQsSetterCase{"SpeedModeEncoder", [](CQsXilinxTessilDevice& d) { return d.SetSpeedMode(1); }, 0, 0x100108,
                      U32(1)},
        SQsSetterCase{"SpeedModeTime", [](CQsXilinxTessilDevice& d) { return d.SetSpeedMode(0); }, 0, 0x100108, U32(0)},
        SQsSetterCase{"SpeedCoe", [](CQsXilinxTessilDevice& d) { return d.SetSpeedCoe(2.5f); }, 0, 0x10010C,
                      F32(2.5f)},
        SQsSetterCase{"NegativeSpeedCoe", [](CQsXilinxTessilDevice& d) { return d.SetSpeedCoe(-0.125f); }, 0,
                      0x10010C, F32(-0.125f)},
        // The laser threshold is the line algorithm's peak-detection minimum gap.
        SQsSetterCase{"LaserThreshold", [](CQsXilinxTessilDevice& d) { return d.SetLaserParam(40); }, 0, 0x600010,
                      U32(40)},
        SQsSetterCase{"DetectIntervalIsNotOffered", [](CQsXilinxTessilDevice& d) { return d.SetDetectInterval(5); },
                      -80000, 0, {}},
        SQsSetterCase{"DetectIntervalQuery", [](CQsXilinxTessilDevice& d) { return d.GetDetectInterval(); }, -80000,
                      0, {}},
        SQsSetterCase{"PictureTransferIsAHostSwitch",
                      [](CQsXilinxTessilDevice& d) { return d.EnableTransPicMode(1); }, 0, 0, {}},
        SQsSetterCase{"RotateAngleIsAHostSwitch",
                      [](CQsXilinxTessilDevice& d) { return d.EnableAutoRotateAngle(0); }, 0, 0, {}}),
    [](const ::testing::TestParamInfo<SQsSetterCase>& info) { return std::string(info.param.pszName); });

// ---- getters: what the sensor holds comes back ----

struct SQsGetterCase
{
    const char* pszName;
    uint32_t nAddress;
    std::vector<unsigned char> vecSensor;
    std::function<int(CQsXilinxTessilDevice&, double&)> fnGet; ///< the value as a double; left alone on failure
    double dExpected;
    double dOnRefusal; ///< what the output holds when the sensor refuses (it starts at -1)
};

std::ostream& operator<<(std::ostream& os, const SQsGetterCase& c)
{
    return os << c.pszName;
}

class CQsDeviceGetterTest : public CQsDeviceSimFixture, public ::testing::WithParamInterface<SQsGetterCase>
{
};

TEST_P(CQsDeviceGetterTest, ReturnsTheSensorValueAndTheRefusal)
{
    const SQsGetterCase& c = GetParam();
    StartSensor();
    ASSERT_EQ(OpenDevice(), 0);
    ASSERT_TRUE(m_sim.Registers().Write(c.nAddress, c.vecSensor.data(), static_cast<uint32_t>(c.vecSensor.size())));
    double dValue = -1.0;
    EXPECT_EQ(c.fnGet(*m_pDevice, dValue), 0);
    EXPECT_EQ(dValue, c.dExpected);

    m_sim.AddFault(RefuseRegister(c.nAddress));
    dValue = -1.0;
    EXPECT_EQ(c.fnGet(*m_pDevice, dValue), QS_SENSOR_REFUSES);
    EXPECT_EQ(dValue, c.dOnRefusal);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CQsDeviceGetterTest,
    ::testing::Values(
        SQsGetterCase{"SpeedMode", 0x100108, U32(1),
                      [](CQsXilinxTessilDevice& d, double& v) {
                          // -1 (untouched) as the word it stands for: converting a negative double to
                          // unsigned is undefined (0 on 64-bit Arm, all ones on x86-64).
                          unsigned int n = v < 0.0 ? 0xFFFFFFFFu : static_cast<unsigned int>(v);
                          const int nRet = d.GetSpeedMode(n);
                          v = static_cast<int>(n);
                          return nRet;
                      },
                      1.0, -1.0},
        SQsGetterCase{"SpeedCoe", 0x10010C, F32(0.75f),
                      [](CQsXilinxTessilDevice& d, double& v) {
                          float f = static_cast<float>(v);
                          const int nRet = d.GetSpeedCoe(f);
                          v = f;
                          return nRet;
                      },
                      0.75, -1.0},
        // The threshold getter reports 0 with the failure, as the algorithm's getter does.
        SQsGetterCase{"LaserThreshold", 0x600010, U32(33),
                      [](CQsXilinxTessilDevice& d, double& v) {
                          unsigned int n = 12345;
                          const int nRet = d.GetLaserParam(n);
                          v = n;
                          return nRet;
                      },
                      33.0, 0.0}),
    [](const ::testing::TestParamInfo<SQsGetterCase>& info) { return std::string(info.param.pszName); });

TEST_F(CQsDeviceParamOpsTest, SettersRefusedByTheSensorReportItsCode)
{
    StartSensor();
    ASSERT_EQ(OpenDevice(), 0);
    for (uint32_t nAddress : {0x100108u, 0x10010Cu, 0x600010u}) m_sim.AddFault(RefuseRegister(nAddress));
    EXPECT_EQ(m_pDevice->SetSpeedMode(1), QS_SENSOR_REFUSES);
    EXPECT_EQ(m_pDevice->SetSpeedCoe(1.0f), QS_SENSOR_REFUSES);
    EXPECT_EQ(m_pDevice->SetLaserParam(7), QS_SENSOR_REFUSES);
}

TEST_F(CQsDeviceParamOpsTest, BeforeOpenNothingIsSent)
{
    StartSensor();
    unsigned int nValue = 5;
    float fValue = 5.0f;
    SQsDxVersionInfo info{};
    const struct
    {
        const char* pszName;
        std::function<int()> fnCall;
        int nStatus;
    } arrCases[] = {
        {"SetSpeedMode", [&] { return m_pDevice->SetSpeedMode(1); }, -79988},
        {"GetSpeedMode", [&] { return m_pDevice->GetSpeedMode(nValue); }, -79988},
        {"SetSpeedCoe", [&] { return m_pDevice->SetSpeedCoe(1.0f); }, -79988},
        {"GetSpeedCoe", [&] { return m_pDevice->GetSpeedCoe(fValue); }, -79988},
        // Without the line-algorithm service there is no threshold.
        {"SetLaserParam", [&] { return m_pDevice->SetLaserParam(3); }, -80000},
        {"GetLaserParam", [&] { return m_pDevice->GetLaserParam(nValue); }, -80000},
        {"GetVersion", [&] { return m_pDevice->GetVersion(info); }, -79988},
    };
    for (const auto& c : arrCases) EXPECT_EQ(c.fnCall(), c.nStatus) << c.pszName;
    EXPECT_EQ(nValue, 5u);
    EXPECT_EQ(fValue, 5.0f);
    EXPECT_EQ(info.nValidFlags, 0u);
    EXPECT_EQ(m_sim.GetRequestCount(), 0u);
}

TEST_F(CQsDeviceParamOpsTest, HostSwitchesStartAsBuiltAndStoreOnOrOff)
{
    StartSensor();
    EXPECT_EQ(m_pDevice->IsEnableTransPicMode(), 0);
    EXPECT_EQ(m_pDevice->IsEnableAutoRoateAngle(), 1);
    const struct
    {
        unsigned char byArg;
        unsigned char byStored;
    } arrCases[] = {{2, 1}, {0, 0}, {1, 1}, {0xFF, 1}};
    for (const auto& c : arrCases) {
        EXPECT_EQ(m_pDevice->EnableTransPicMode(c.byArg), 0);
        EXPECT_EQ(m_pDevice->IsEnableTransPicMode(), c.byStored) << int(c.byArg);
        EXPECT_EQ(m_pDevice->EnableAutoRotateAngle(c.byArg), 0);
        EXPECT_EQ(m_pDevice->IsEnableAutoRoateAngle(), c.byStored) << int(c.byArg);
    }
}

// The picture-transfer switch decides the work mode the stream starts in.
class CQsDeviceTransPicStartTest : public CQsDeviceSimFixture, public ::testing::WithParamInterface<int>
{
};

TEST_P(CQsDeviceTransPicStartTest, StartsInTheModeTheSwitchAsks)
{
    const bool bOn = GetParam() != 0;
    StartSensor();
    ASSERT_EQ(OpenDevice(), 0);
    ASSERT_EQ(m_pDevice->EnableTransPicMode(bOn ? 1 : 0), 0);
    m_sim.ClearRequests();
    ASSERT_EQ(m_pDevice->BeginGetAutoDetect(0, &m_callback, &m_pStopSignal), 0);
    std::vector<std::vector<unsigned char>> vecModes;
    for (const auto& w : Writes(m_sim)) {
        if (w.first == 0x10002C) vecModes.push_back(w.second);
    }
    ASSERT_FALSE(vecModes.empty());
    // Image mode, else laser data; the debug service's raw-picture switch starts on and adds 0x10.
    EXPECT_EQ(vecModes.front(), U32((bOn ? 5u : 1u) | 0x10u));
    EXPECT_EQ(m_pDevice->GetImageDataMode(), bOn ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Switch, CQsDeviceTransPicStartTest, ::testing::Values(0, 1));

// ---- version slots ----

class CQsDeviceVersionTest : public CQsDeviceSimFixture
{
protected:
    void TearDown() override
    {
        if (m_pOther != nullptr) {
            m_pOther->Uninstall();
            m_pOther->Close();
        }
        QsSafeRelease(&m_pOther);
        CQsDeviceSimFixture::TearDown();
    }

    /** A device object of the simulated sensor with its own id and firmware texts. */
    CQsXilinxTessilDevice* OpenWithTexts(const std::string& strId, const std::string& strVersion)
    {
        SQsDxEyeDeviceInfoEx info = QsSimDeviceRecord(m_sim.GetAddress(), "texts-key");
        // Sensor texts fill their fields without a terminator when they are that long.
        std::memcpy(info.szDeviceID, strId.data(), std::min(strId.size(), sizeof(info.szDeviceID)));
        std::memcpy(info.szVersion, strVersion.data(), std::min(strVersion.size(), sizeof(info.szVersion)));
        IQsEyeDevice* pEye = nullptr;
        EXPECT_TRUE(QsCreateXilinxTessilDevice(info, m_pSurfacePool, m_pBlockPool, &pEye));
        m_pOther = dynamic_cast<CQsXilinxTessilDevice*>(pEye);
        SQsDeviceInstallParam param;
        EXPECT_NE(m_pOther, nullptr);
        if (m_pOther != nullptr) {
            EXPECT_EQ(m_pOther->Open(&param), 0);
        }
        return m_pOther;
    }

    CQsXilinxTessilDevice* m_pOther = nullptr;
};

TEST_F(CQsDeviceVersionTest, FillsTheIdAndFirmwareSlotsOnly)
{
    StartSensor();
    const struct
    {
        std::string strId;
        std::string strVersion;
        std::string strIdSlot;
        std::string strVersionSlot;
    } arrCases[] = {
        {"QS-7781", "fw 2.4.1", "QS-7781", "fw 2.4.1"},
        {"", "", "", ""},
        // 64 characters without a terminator: the slot keeps 63 and its own terminator.
        {std::string(64, 'i'), std::string(64, 'v'), std::string(63, 'i'), std::string(63, 'v')},
    };
    for (const auto& c : arrCases) {
        SCOPED_TRACE(c.strIdSlot.size());
        if (m_pOther != nullptr) {
            m_pOther->Uninstall();
            m_pOther->Close();
        }
        QsSafeRelease(&m_pOther);
        CQsXilinxTessilDevice* pDevice = OpenWithTexts(c.strId, c.strVersion);
        ASSERT_NE(pDevice, nullptr);
        SQsDxVersionInfo info;
        std::memset(&info, 0x7A, sizeof(info));
        info.nValidFlags = 0x1; // the caller's slot 0 stays as given
        std::strcpy(info.szVersion[0], "sdk text");
        m_sim.ClearRequests();
        ASSERT_EQ(pDevice->GetVersion(info), 0);
        EXPECT_EQ(info.nValidFlags, 0x1u | 0x20u | 0x100u);
        EXPECT_STREQ(info.szVersion[0], "sdk text");
        EXPECT_EQ(std::string(info.szVersion[5]), c.strIdSlot);
        EXPECT_EQ(std::string(info.szVersion[8]), c.strVersionSlot);
        EXPECT_EQ(static_cast<unsigned char>(info.szVersion[6][0]), 0x7A); // other slots untouched
        EXPECT_EQ(m_sim.GetRequestCount(), 0u);
    }
}

// ---- the simulated sensor answers what a scan asks ----

// The demo and the road tests run on the profile with the moving scene: every register the device reads or
// writes while it opens and runs a scan the way the laser-line detector does must be there, or each refusal
// lands in the caller's error log (the reference-point message of the debug service included).
class CQsDeviceScanRegistersTest : public CQsDeviceSimFixture, public ::testing::WithParamInterface<bool>
{
protected:
    void TearDown() override
    {
        if (m_pDevice != nullptr && m_pDevice->IsAutoDetecting()) m_pDevice->EndGetAutoDetect();
        m_scene.StopStream();
        CQsDeviceSimFixture::TearDown();
    }
    CQsSimLaserScene m_scene;
};

TEST_P(CQsDeviceScanRegistersTest, NothingTheScanAsksForIsRefused)
{
    SQsSimDeviceProfileParam param;
    param.bCalibratedROI = GetParam();
    StartSensor(param);
    m_scene.Install(m_sim, SQsSimLaserSceneParam());
    CQsLogCapture log;
    ASSERT_EQ(OpenDevice(), 0);
    SQsDxROIRect left{}, right{};
    EXPECT_EQ(m_pDevice->GetDetectROI(left, right), 0);
    EXPECT_EQ(m_pDevice->GetCalibROI(left, right), 0);
    EXPECT_EQ(m_pDevice->SetLaserParam(20), 0);
    unsigned int nThreshold = 0;
    EXPECT_EQ(m_pDevice->GetLaserParam(nThreshold), 0);
    EXPECT_EQ(nThreshold, 20u);
    EXPECT_EQ(m_pDevice->SetSpeedMode(0), 0);
    EXPECT_EQ(m_pDevice->SetSpeedCoe(12.5f), 0);
    ASSERT_EQ(m_pDevice->BeginGetAutoDetect(0, &m_callback, &m_pStopSignal), 0);
    EXPECT_TRUE(QsWaitFor([&] { return m_callback.Count() >= 3; }));
    EXPECT_EQ(m_pDevice->EndGetAutoDetect(), 0);
    for (const std::string& strLine : log.Lines())
        EXPECT_EQ(strLine.find("ErrorCode"), std::string::npos) << strLine;
}

// The sensor's own profile, without the moving scene, opens just as cleanly: every register a device object
// reads at open is there (a refused one is named with its address).
TEST_P(CQsDeviceScanRegistersTest, TheBareProfileOpensWithoutARefusal)
{
    SQsSimDeviceProfileParam param;
    param.bCalibratedROI = GetParam();
    StartSensor(param);
    CQsLogCapture log;
    ASSERT_EQ(OpenDevice(), 0);
    for (const std::string& strLine : log.Lines())
        EXPECT_EQ(strLine.find("ErrorCode"), std::string::npos) << strLine;
    for (const SQsSimRequest& request : m_sim.GetRequests(1))
        EXPECT_TRUE(m_sim.Registers().Has(request.Word(0))) << std::hex << "0x" << request.Word(0);
}

INSTANTIATE_TEST_SUITE_P(CalibratedROI, CQsDeviceScanRegistersTest, ::testing::Values(false, true));

} // namespace
