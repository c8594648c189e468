// The colour-camera settings exports reach a colour-camera device (kind 3)
// through the SDK's own handle registry: what each carries arrives at the
// stand-in camera, the camera's status comes back unchanged, and every other
// device kind is turned away before anything is asked of it.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "QsDeviceHandleFixture.h"
#include "QsStandInColourCamera.h"

namespace {

/** An image device of the other plug-ins: it has the common eye interface only. */
class CQsPlainEyeDevice : public IQsEyeDevice
{
public:
    explicit CQsPlainEyeDevice(int nKind) : m_nKind(nKind) {}
    int GetDeviceType() override { return m_nKind; }
    int m_nKind;
};

const SQsStandInAWBInfo c_awb = {{1.5, 1.0, 0.75}};
const SQsStandInColorMatrix c_matrix = {{1.2, -0.1, -0.1, -0.2, 1.3, -0.1, 0.0, -0.3, 1.3}};

/** One call of each colour-camera export, with valid arguments. */
struct SQsColourRow
{
    const char* pszName;
    std::function<int(void*)> fnCall;
};
std::vector<SQsColourRow> ColourRows()
{
    return {
        {"ConfigExposureValue", [](void* h) { return QsDx_ConfigExposureValue(h, 1234); }},
        {"DisableAWBInfo", [](void* h) { return QsDx_DisableAWBInfo(h, 0.5); }},
        {"EnableAWBInfo", [](void* h) { return QsDx_EnableAWBInfo(h, const_cast<SQsStandInAWBInfo*>(&c_awb)); }},
        {"EnableColorCortectMatrix", [](void* h) { return QsDx_EnableColorCortectMatrix(h, 1); }},
        {"ConfigColorCortectMatrix",
         [](void* h) { return QsDx_ConfigColorCortectMatrix(h, const_cast<SQsStandInColorMatrix*>(&c_matrix)); }},
    };
}

class ColourCameraSettingsTest : public CQsDeviceHandleTest
{
protected:
    void SetUp() override
    {
        CQsDeviceHandleTest::SetUp();
        m_hCamera = Add(m_pCamera);
    }
    CStandInCamera* m_pCamera = new CStandInCamera;
    void* m_hCamera = nullptr;
};

TEST_F(ColourCameraSettingsTest, EachSettingReachesTheCameraWithItsValue)
{
    using SQsSettings = CStandInCamera::SQsSettings;
    struct SQsCase
    {
        const char* pszName;
        std::function<int(void*)> fnCall;
        const char* pszCameraCall;
        std::function<void(const SQsSettings&)> fnCheck;
    };
    const SQsStandInAWBInfo awb = {{1.25, 1.0, 2.5}};
    SQsStandInColorMatrix matrix = c_matrix;
    const std::vector<SQsCase> vecCases = {
        {"exposure", [](void* h) { return QsDx_ConfigExposureValue(h, 1234); }, "ConfigExposureValue",
         [](const SQsSettings& s) { EXPECT_EQ(s.nExposure, 1234); }},
        {"exposure: only the low 16 bits", [](void* h) { return QsDx_ConfigExposureValue(h, 0x12345); },
         "ConfigExposureValue", [](const SQsSettings& s) { EXPECT_EQ(s.nExposure, 0x2345); }},
        {"exposure: a negative value's low 16 bits", [](void* h) { return QsDx_ConfigExposureValue(h, -2); },
         "ConfigExposureValue", [](const SQsSettings& s) { EXPECT_EQ(s.nExposure, 0xFFFE); }},
        {"white balance off with its value", [](void* h) { return QsDx_DisableAWBInfo(h, 0.8125); }, "DisableAWBInfo",
         [](const SQsSettings& s) { EXPECT_EQ(s.dAWBOffValue, 0.8125); }},
        {"white balance on with the record",
         [&](void* h) { return QsDx_EnableAWBInfo(h, const_cast<SQsStandInAWBInfo*>(&awb)); }, "EnableAWBInfo",
         [](const SQsSettings& s) {
             EXPECT_EQ(s.awb.arrGain[0], 1.25);
             EXPECT_EQ(s.awb.arrGain[1], 1.0);
             EXPECT_EQ(s.awb.arrGain[2], 2.5);
         }},
        {"colour correction on", [](void* h) { return QsDx_EnableColorCortectMatrix(h, 1); },
         "EnableColorCortectMatrix", [](const SQsSettings& s) { EXPECT_EQ(s.byColorCorrect, 1); }},
        {"colour correction off", [](void* h) { return QsDx_EnableColorCortectMatrix(h, 0); },
         "EnableColorCortectMatrix", [](const SQsSettings& s) { EXPECT_EQ(s.byColorCorrect, 0); }},
        {"colour-correction matrix", [&](void* h) { return QsDx_ConfigColorCortectMatrix(h, &matrix); },
         "ConfigColorCortectMatrix",
         [](const SQsSettings& s) {
             for (int i = 0; i < 9; ++i)
                 EXPECT_EQ(s.matrix.arrValue[i], c_matrix.arrValue[i]) << i;
         }},
    };
    for (const SQsCase& c : vecCases) {
        SCOPED_TRACE(c.pszName);
        const int nCalls = m_pCamera->Settings().nCalls;
        EXPECT_EQ(c.fnCall(m_hCamera), 0);
        const SQsSettings s = m_pCamera->Settings();
        EXPECT_EQ(s.nCalls, nCalls + 1);
        EXPECT_EQ(s.strLastCall, c.pszCameraCall);
        c.fnCheck(s);
    }
}

TEST_F(ColourCameraSettingsTest, TheCameraStatusComesBackUnchanged)
{
    for (int nStatus : {-7, 3}) {
        m_pCamera->m_nSettingStatus = nStatus;
        for (const SQsColourRow& row : ColourRows())
            EXPECT_EQ(row.fnCall(m_hCamera), nStatus) << row.pszName;
    }
}

TEST_F(ColourCameraSettingsTest, OtherDeviceKindsAreNotSupported)
{
    const std::vector<std::pair<const char*, void*>> vecOthers = {
        {"binocular device", Add(new CQsStandInBivane("colour-bivane"))},
        {"laser-eye camera device", Add(new CQsPlainEyeDevice(QS_DEVICE_TESSIL))},
        {"kind 3 without the colour-camera interface", Add(new CQsPlainEyeDevice(QS_DEVICE_CAMERA))},
        {"laser sensor", Add(new CQsStandInLaser("colour-laser"))},
        {"further camera kind", Add(new CQsPlainEyeDevice(QS_DEVICE_ORDANE_EX))},
    };
    // A colour camera that reports another kind is dispatched by its kind.
    auto* pOtherKind = new CStandInCamera(false, QS_DEVICE_ORDANE_EX);
    void* hOtherKind = Add(pOtherKind);
    for (const SQsColourRow& row : ColourRows()) {
        for (const auto& other : vecOthers)
            EXPECT_EQ(row.fnCall(other.second), -80000) << row.pszName << ", " << other.first;
        EXPECT_EQ(row.fnCall(hOtherKind), -80000) << row.pszName;
    }
    EXPECT_EQ(pOtherKind->Settings().nCalls, 0);
    EXPECT_EQ(m_pCamera->Settings().nCalls, 0);
}

TEST_F(ColourCameraSettingsTest, NullRecordsAndTheHandleChecksInOrder)
{
    // A null record is refused before the handle is resolved; the camera is never asked.
    EXPECT_EQ(QsDx_EnableAWBInfo(m_hCamera, nullptr), -79993);
    EXPECT_EQ(QsDx_ConfigColorCortectMatrix(m_hCamera, nullptr), -79993);
    void* hLaser = Add(new CQsStandInLaser("colour-null-laser"));
    EXPECT_EQ(QsDx_EnableAWBInfo(hLaser, nullptr), -79993);
    EXPECT_EQ(QsDx_ConfigColorCortectMatrix(hLaser, nullptr), -79993);
    // A null handle comes first.
    EXPECT_EQ(QsDx_EnableAWBInfo(nullptr, nullptr), -79995);
    EXPECT_EQ(QsDx_ConfigColorCortectMatrix(nullptr, nullptr), -79995);
    for (const SQsColourRow& row : ColourRows())
        EXPECT_EQ(row.fnCall(nullptr), -79995) << row.pszName;

    // A closed handle: the null record is still met first, a good record fails the conversion.
    auto* pClosed = new CStandInCamera;
    m_vecDevices.push_back(pClosed);
    void* hClosed = m_pCenter->CreateHandle(pClosed);
    m_pCenter->DestroyHandle(hClosed);
    EXPECT_EQ(QsDx_EnableAWBInfo(hClosed, nullptr), -79993);
    for (const SQsColourRow& row : ColourRows())
        EXPECT_EQ(row.fnCall(hClosed), -79995) << row.pszName;
    EXPECT_EQ(pClosed->Settings().nCalls, 0);
    EXPECT_EQ(m_pCamera->Settings().nCalls, 0);

    // Before initialisation nothing else is looked at.
    CloseAll();
    EXPECT_EQ(QsDx_EnableAWBInfo(m_hCamera, nullptr), -60000);
    EXPECT_EQ(QsDx_ConfigColorCortectMatrix(nullptr, nullptr), -60000);
    for (const SQsColourRow& row : ColourRows())
        EXPECT_EQ(row.fnCall(m_hCamera), -60000) << row.pszName;
}

} // namespace
