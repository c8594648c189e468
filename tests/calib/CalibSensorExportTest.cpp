// The sensor-property functions of the calibration family through the exported
// interface: lens type, calibration-tool capability, raw-data switch, laser
// contrast ratio, left/right sensor types and the camera-feature record,
// against the simulated sensor with its maintenance and product registers.
#include "road/QsRoadFixture.h"

#include <cstring>
#include <functional>
#include <string>

#include "sim/QsSimCalibration.h"
#include "sim/QsSimMaintenance.h"

namespace {

// Checks the sensor-property calls from two sides: what they return, and what the simulated
// registers at these addresses hold. BeforeOpen installs the calibration and maintenance handlers,
// the tests then call through m_hDevice, and Reg and Writes show what reached the sensor.
// Table-driven cases run their lambdas one after another on the same device, so state carries over
// from case to case. The closing test takes the device and the library down itself, which the
// fixture's TearDown has to tolerate.
constexpr uint32_t s_nRegLenType = 0x40014C;
constexpr uint32_t s_nRegFSBLCap = 0x700074;
constexpr uint32_t s_nRegContrast = 0x220054;
constexpr uint32_t s_nRegLRSensorType = 0x400218;
constexpr uint32_t s_nRegFeature = 0x120018;

class CQsCalibSensorExportTest : public CQsRoadFixture
{
protected:
    void BeforeOpen() override
    {
        QsSimCalibration::Install(m_sim);
        m_maintenance.Install(m_sim);
    }
    void TearDown() override
    {
        // The maintenance handlers go with this object: close before they do.
        if (m_hDevice != nullptr) QsDx_CloseDevice(m_hDevice);
        // Cleared so that the base TearDown does not meet a handle that is already closed. The
        // null test above serves the test that closes the device itself.
        m_hDevice = nullptr;
        CQsRoadFixture::TearDown();
    }
    // Reads the simulated register directly, so a check does not depend on the getter under test.
    uint32_t Reg(uint32_t nAddress) { return m_sim.Registers().ReadU32(nAddress); }

    // Belongs to the derived fixture and is therefore destroyed before the inherited m_sim, which
    // still refers to its handlers until the device is closed.
    CQsSimMaintenance m_maintenance;
};

/** A setter and its read-back: what the sensor holds after the set, and what the getter returns. */
struct SQsSetCase
{
    const char* pszName;
    uint32_t nRegister; ///< 0: a host setting, nothing is written
    uint32_t nExpectedRegister;
    std::function<int(void*)> fnSet;
    // Returns the value, widened so that enum, bool and int getters fit one signature; the status
    // comes back through the reference.
    std::function<long long(void*, int&)> fnGet; ///< null: no getter
    long long nExpectedValue;
};

// Runs each set, checks the sensor or the absence of traffic, then reads back. The order of the
// cases matters: grey follows colour left, so the register has to change from 1 to 0, and raw data
// off follows on. Switching raw data on with 7 reads back as 1, so the getter reports a state and
// not the number passed in.
TEST_F(CQsCalibSensorExportTest, SettersReachTheSensorAndAreReadBack)
{
    const SQsSetCase arrCases[] = {
        {"lens type", s_nRegLenType, 2, [](void* h) { return QsDx_SetSensorLenType(h, QS_SENSOR_LEN_TYPE_2); },
         [](void* h, int& n) { return static_cast<long long>(QsDx_GetSensorLenType(h, &n)); }, 2},
        {"left/right sensor type: colour left", s_nRegLRSensorType, 1,
         [](void* h) { return QsDx_SetLRSensorType(h, QSDX_LR_SENSOR_COLOR_LEFT); },
         [](void* h, int& n) { return static_cast<long long>(QsDx_GetLRSensorType(h, &n)); }, 1},
        {"left/right sensor type: grey", s_nRegLRSensorType, 0,
         [](void* h) { return QsDx_SetLRSensorType(h, QSDX_LR_SENSOR_GRAY); },
         [](void* h, int& n) { return static_cast<long long>(QsDx_GetLRSensorType(h, &n)); }, 0},
        {"raw data on", 0, 0, [](void* h) { return QsDx_EnableSaveOriData(h, 7); },
         [](void* h, int& n) { return static_cast<long long>(QsDx_IsEnableSaveOriData(h, &n)); }, 1},
        {"raw data off", 0, 0, [](void* h) { return QsDx_EnableSaveOriData(h, 0); },
         [](void* h, int& n) { return static_cast<long long>(QsDx_IsEnableSaveOriData(h, &n)); }, 0},
        {"left/right image types", 0, 0,
         [](void* h) { return QsDx_SetLRSensorImageType(h, QSDX_IMAGE_MOSAIC_3, QSDX_IMAGE_GRAY8); }, nullptr, 0},
    };
    for (const SQsSetCase& c : arrCases) {
        SCOPED_TRACE(c.pszName);
        // Done per case, so that the single write expected below is this case's own and not one
        // left by an earlier case on the same register.
        m_sim.ClearRequests();
        EXPECT_EQ(c.fnSet(m_hDevice), 0);
        if (c.nRegister != 0) {
            // ASSERT rather than EXPECT, because the next check indexes element 0 and must not run
            // on an empty list.
            ASSERT_EQ(Writes(c.nRegister).size(), 1u);
            EXPECT_EQ(Writes(c.nRegister)[0], U32(c.nExpectedRegister));
            EXPECT_EQ(Reg(c.nRegister), c.nExpectedRegister);
        } else {
            EXPECT_TRUE(m_sim.GetRequests(2).empty()) << "a host setting sends nothing";
        }
        if (c.fnGet) {
            int nStatus = 1;
            EXPECT_EQ(c.fnGet(m_hDevice, nStatus), c.nExpectedValue);
            EXPECT_EQ(nStatus, 0);
        }
    }
}

TEST_F(CQsCalibSensorExportTest, SensorValuesAreReadAsTheSensorHoldsThem)
{
    // The getters read the sensor, not a copy of the last set.
    m_sim.Registers().WriteU32(s_nRegLenType, 1);
    int nStatus = 1;
    EXPECT_EQ(QsDx_GetSensorLenType(m_hDevice, &nStatus), QS_SENSOR_LEN_TYPE_1);
    EXPECT_EQ(nStatus, 0);
    m_sim.Registers().WriteU32(s_nRegLRSensorType, 1);
    EXPECT_EQ(QsDx_GetLRSensorType(m_hDevice, &nStatus), QSDX_LR_SENSOR_COLOR_LEFT);

    // Two 32-bit values in a row, 8 bytes in all; the getter has to fill both elements in the same
    // order.
    const std::vector<unsigned char> vecRatio = U32s({11, 22});
    ASSERT_TRUE(m_sim.Registers().Write(s_nRegContrast, vecRatio.data(), static_cast<uint32_t>(vecRatio.size())));
    unsigned int arrRatio[2] = {};
    EXPECT_EQ(QsDx_GetLaserContrastRatio(m_hDevice, arrRatio), 0);
    EXPECT_EQ(arrRatio[0], 11u);
    EXPECT_EQ(arrRatio[1], 22u);

    // Only bit 0 of the boot loader's capability word is the calibration tool.
    const struct
    {
        // Values on both sides of the bit test: 3 has bit 0 set beside another bit and counts,
        // while 0xFFFFFFFE has every bit but that one and does not.
        uint32_t nCapability;
        bool bTool;
    } arrCaps[] = {{1, true}, {2, false}, {3, true}, {0xFFFFFFFEu, false}, {0, false}};
    for (const auto& c : arrCaps) {
        m_sim.Registers().WriteU32(s_nRegFSBLCap, c.nCapability);
        EXPECT_EQ(QsDx_HasCalibToolCap(m_hDevice), c.bTool) << std::hex << c.nCapability;
    }
}

TEST_F(CQsCalibSensorExportTest, CameraFeatureRecordIsWrittenAndReadBack)
{
    int nStatus = 1;
    EXPECT_EQ(QsDx_IsSupportCamFeatureData(m_hDevice, &nStatus), 1) << "the sensor holds a record";
    EXPECT_EQ(nStatus, 0);
    m_sim.ClearRequests();
    ASSERT_EQ(QsDx_SetCamFeatureData(m_hDevice, SQsFeatureData{0x08, 90}), 0);
    ASSERT_EQ(Writes(s_nRegFeature).size(), 1u);
    // 0xAA55, length, version 1, flags, pupil distance: little-endian 16-bit words.
    const std::vector<unsigned char> vecRecord = Writes(s_nRegFeature)[0];
    // Guards the copy of five words, 10 bytes, out of the record.
    ASSERT_GE(vecRecord.size(), 14u);
    uint16_t arrWords[5];
    // The copy takes the bytes in host order, which matches the record on a little-endian host:
    // the distance 90 is sent as 5A 00 at offset 8 and arrives in arrWords[4].
    std::memcpy(arrWords, vecRecord.data(), sizeof(arrWords));
    EXPECT_EQ(arrWords[0], 0xAA55u);
    EXPECT_EQ(arrWords[2], 1u);
    EXPECT_EQ(arrWords[3], 0x08u);
    EXPECT_EQ(arrWords[4], 90u);
    // Zeroed so that the 0x08 and 90 checked below can only come from the read.
    SQsFeatureData data{0, 0};
    EXPECT_EQ(QsDx_GetCamFeatureData(m_hDevice, &data), 0);
    EXPECT_EQ(data.nFlags, 0x08u);
    EXPECT_EQ(data.nPupilDistance, 90u);
}

TEST_F(CQsCalibSensorExportTest, RefusalsAndTheirCodes)
{
    int nNotADevice = 0;
    // A valid, non-null address that is no device handle, so the lookup of the handle is tested
    // apart from the null test.
    void* hUnknown = &nNotADevice;
    // The 5s here and the 3s in data are markers: if they survive the table, the refused getters
    // left the caller's buffers alone.
    unsigned int arrRatio[2] = {5, 5};
    SQsFeatureData data{3, 3};
    const struct
    {
        const char* pszName;
        // Yields the error code in one form. Calls that return a code pass it on; getters that
        // return a value check that fallback value inside the lambda and hand back their status
        // instead.
        std::function<int()> fnCall;
        int nExpected;
    } arrCases[] = {
        // The lens type checks nothing but the laser sensor and its image-sensor service.
        {"lens set, null handle", [] { return QsDx_SetSensorLenType(nullptr, QS_SENSOR_LEN_TYPE_1); }, -80000},
        {"lens set, unknown handle", [&] { return QsDx_SetSensorLenType(hUnknown, QS_SENSOR_LEN_TYPE_1); }, -80000},
        {"lens get, null handle",
         [] {
             int n = 0;
             EXPECT_EQ(QsDx_GetSensorLenType(nullptr, &n), QS_SENSOR_LEN_TYPE_0);
             return n;
         },
         -80000},
        {"raw data, null handle", [] { return QsDx_EnableSaveOriData(nullptr, 1); }, -79995},
        {"raw data, unknown handle", [&] { return QsDx_EnableSaveOriData(hUnknown, 1); }, -79995},
        {"raw data switch, null handle",
         [] {
             int n = 0;
             EXPECT_FALSE(QsDx_IsEnableSaveOriData(nullptr, &n));
             return n;
         },
         -79995},
        {"contrast ratio, null handle", [&] { return QsDx_GetLaserContrastRatio(nullptr, arrRatio); }, -79995},
        {"contrast ratio, null out", [&] { return QsDx_GetLaserContrastRatio(m_hDevice, nullptr); }, -59998},
        {"image types, null handle",
         [] { return QsDx_SetLRSensorImageType(nullptr, QSDX_IMAGE_GRAY8, QSDX_IMAGE_GRAY8); }, -79995},
        {"sensor type, null handle", [] { return QsDx_SetLRSensorType(nullptr, QSDX_LR_SENSOR_GRAY); }, -79995},
        {"sensor type get, unknown handle",
         [&] {
             int n = 0;
             EXPECT_EQ(QsDx_GetLRSensorType(hUnknown, &n), QSDX_LR_SENSOR_GRAY);
             return n;
         },
         -79995},
        {"feature support, null handle",
         [] {
             int n = 0;
             EXPECT_EQ(QsDx_IsSupportCamFeatureData(nullptr, &n), 0);
             return n;
         },
         -79995},
        {"feature set, null handle", [] { return QsDx_SetCamFeatureData(nullptr, SQsFeatureData{1, 1}); }, -79995},
        {"feature get, null handle", [&] { return QsDx_GetCamFeatureData(nullptr, &data); }, -79995},
        {"feature get, null out", [&] { return QsDx_GetCamFeatureData(m_hDevice, nullptr); }, -59998},
    };
    // The lambdas run only in the loop below, so clearing here makes the check after it cover the
    // whole table.
    m_sim.ClearRequests();
    for (const auto& c : arrCases) EXPECT_EQ(c.fnCall(), c.nExpected) << c.pszName;
    EXPECT_TRUE(m_sim.GetRequests(2).empty()) << "a refused call writes nothing";
    EXPECT_EQ(arrRatio[0], 5u);
    EXPECT_EQ(data.nFlags, 3u);
    // This call has no status argument, so a bad handle looks the same as a sensor without the
    // tool.
    EXPECT_FALSE(QsDx_HasCalibToolCap(nullptr));
    EXPECT_FALSE(QsDx_HasCalibToolCap(hUnknown));
    // Statuses may be left out.
    EXPECT_EQ(QsDx_GetSensorLenType(nullptr, nullptr), QS_SENSOR_LEN_TYPE_0);
    EXPECT_EQ(QsDx_GetLRSensorType(nullptr, nullptr), QSDX_LR_SENSOR_GRAY);
}

TEST_F(CQsCalibSensorExportTest, TheSensorsRefusalOfALensTypeIsPassedOn)
{
    // A sensor that refuses the value (its own code 260): the caller learns the lens type was not stored.
    m_sim.SetRegisterHook(s_nRegLenType, [](CQsSimSensor&, uint32_t, bool bWrite, const unsigned char*, uint32_t,
                                            std::vector<unsigned char>&) { return bWrite ? 260 : 0; });
    // The sensor's positive code comes back unchanged, not turned into one of the interface's
    // negative codes.
    EXPECT_EQ(QsDx_SetSensorLenType(m_hDevice, QS_SENSOR_LEN_TYPE_2), 260);
}

TEST_F(CQsCalibSensorExportTest, BeforeInitialisation)
{
    // The device is closed while the library is still up; the handle is then nulled so that
    // TearDown does not close it a second time.
    QsDx_CloseDevice(m_hDevice);
    m_hDevice = nullptr;
    QsDx_Destroy();
    int nStatus = 0;
    // The null-handle test of the sensor-type getter comes first.
    EXPECT_EQ(QsDx_GetLRSensorType(nullptr, &nStatus), QSDX_LR_SENSOR_GRAY);
    EXPECT_EQ(nStatus, -79995);
    // Its address is non-null and so passes the null test, which lets the missing initialisation
    // show as -60000.
    int nAny = 0;
    EXPECT_EQ(QsDx_GetLRSensorType(&nAny, &nStatus), QSDX_LR_SENSOR_GRAY);
    EXPECT_EQ(nStatus, -60000);
    EXPECT_EQ(QsDx_SetLRSensorType(&nAny, QSDX_LR_SENSOR_GRAY), -60000);
    EXPECT_EQ(QsDx_EnableSaveOriData(&nAny, 1), -60000);
    // The lens type gives the same -80000 here as for a null or unknown handle, so its code does
    // not tell these cases apart.
    EXPECT_EQ(QsDx_SetSensorLenType(&nAny, QS_SENSOR_LEN_TYPE_1), -80000);
    EXPECT_FALSE(QsDx_HasCalibToolCap(&nAny));
}

} // namespace
