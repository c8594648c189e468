// The calibration and sensor data functions through the exported interface,
// against the simulated sensor with its calibration records.
#include "road/QsRoadFixture.h"

#include <cmath>
#include <limits>

#include "sim/QsSimCalibration.h"

namespace {

// Opens the simulated sensor with its calibration records and drives the exported functions
// through m_hDevice. Most checks set a value, read it back through the matching getter and
// compare; some also look into m_sim for the write or the stored bytes. The derived fixture
// repeats the setup with a capability bit that lets the sparse map calls through, while the plain
// one keeps 0 to show their refusal.
class CQsCalibExportTest : public CQsRoadFixture
{
protected:
    SQsSimDeviceProfileParam ProfileParam() override
    {
        SQsSimDeviceProfileParam param;
        param.nCapability = m_nCapability;
        return param;
    }
    void BeforeOpen() override { QsSimCalibration::Install(m_sim); }

    uint32_t m_nCapability = 0;
};

class CQsCalibExportSparseTest : public CQsCalibExportTest
{
protected:
    void SetUp() override
    {
        // Must precede the base SetUp, because ProfileParam copies this field into the profile;
        // set afterwards, the device would open with capability 0 and the sparse map calls would
        // return -89995.
        m_nCapability = 1u << 23; // sparse maps
        CQsCalibExportTest::SetUp();
    }
};

TEST_F(CQsCalibExportTest, SettersAreReadBack)
{
    EXPECT_EQ(QsDx_EnableLeftEyeOrigin(m_hDevice, 1), 0);
    // Starts at 1 so that the 0 expected below proves the getter wrote its status.
    int nStatus = 1;
    EXPECT_EQ(QsDx_IsEnableLeftEyeOrigin(m_hDevice, &nStatus), 1);
    EXPECT_EQ(nStatus, 0);
    EXPECT_EQ(QsDx_EnableLocalMapDataLoad(m_hDevice, 1), 0);
    EXPECT_EQ(QsDx_IsEnableLocalMapDataLoad(m_hDevice, &nStatus), 1);

    EXPECT_EQ(QsDx_SetROIOffsetAngle(m_hDevice, 1.5f, -2.25f), 0);
    float fLeft = 0.0f;
    float fRight = 0.0f;
    EXPECT_EQ(QsDx_GetROIOffsetAngle(m_hDevice, &fLeft, &fRight), 0);
    // Exact comparison works because 1.5 and -2.25 have exact binary forms.
    EXPECT_EQ(fLeft, 1.5f);
    EXPECT_EQ(fRight, -2.25f);
    EXPECT_EQ(QsDx_SetROIOffsetAngle(m_hDevice, std::numeric_limits<float>::quiet_NaN(), 0.0f), -59998);

    double arrY[2] = {0.5, 12.0};
    EXPECT_EQ(QsDx_SetLaserFilterYData(m_hDevice, arrY), 0);
    double arrBack[2] = {};
    EXPECT_EQ(QsDx_GetLaserFilterYData(m_hDevice, arrBack), 0);
    EXPECT_EQ(arrBack[1], 12.0);
    EXPECT_EQ(Writes(0x600164).size(), 1u);

    double arrM[16];
    for (int i = 0; i < 16; ++i) arrM[i] = i;
    EXPECT_EQ(QsDx_SaveLeftEye2StereoMatrix(m_hDevice, arrM), 0);
    double arrMBack[16] = {};
    EXPECT_EQ(QsDx_QueryLeftEye2StereoMatrix(m_hDevice, arrMBack), 0);
    EXPECT_EQ(arrMBack[15], 15.0);

    std::vector<unsigned char> vecMap(4096);
    // The product is cut to a byte, so entry 37 holds 259 - 256 = 3.
    for (size_t i = 0; i < vecMap.size(); ++i) vecMap[i] = static_cast<unsigned char>(i * 7);
    EXPECT_EQ(QsDx_SetSensorColorMapData(m_hDevice, vecMap.data()), 0);
    std::vector<unsigned char> vecBack(4096, 0);
    EXPECT_EQ(QsDx_GetSensorColorMapData(m_hDevice, vecBack.data()), 0);
    EXPECT_EQ(vecBack, vecMap);
}

TEST_F(CQsCalibExportTest, RefusalsAndTheirCodes)
{
    int nStatus = 0;
    EXPECT_EQ(QsDx_IsEnableLeftEyeOrigin(nullptr, &nStatus), 0);
    EXPECT_EQ(nStatus, -79995);
    EXPECT_EQ(QsDx_EnableLocalMapDataLoad(nullptr, 1), -79995);
    // Both arguments are null, and the code returned is the one for the handle.
    EXPECT_EQ(QsDx_SetLaserFilterZData(nullptr, nullptr), -79995);
    unsigned char arrData[8] = {};
    // Clears the traffic of opening, so the count of 0 below covers the refused write alone.
    m_sim.ClearRequests();
    EXPECT_EQ(QsDx_WriteSparseMapData(m_hDevice, 0, 1, arrData, sizeof(arrData)), -89995) << "no sparse maps";
    EXPECT_EQ(m_sim.GetRequestCount(), 0u);
    unsigned int nSize = 0;
    EXPECT_EQ(QsDx_GetROITraceTableSize(m_hDevice, &nSize), -1) << "no swing motor";
    // The same sensor without a motor now gives -59998 instead of -1: the null pointer is tested
    // before the motor.
    EXPECT_EQ(QsDx_GetROITraceTableSize(m_hDevice, nullptr), -59998);
    EXPECT_EQ(QsDx_QueryLeftEyeCalibData(m_hDevice, nullptr), -59998);
    EXPECT_EQ(QsDx_GetROIOffsetAngle(m_hDevice, nullptr, nullptr), -59998);
    EXPECT_EQ(QsDx_GetLaserFilterYData(m_hDevice, nullptr), -59998);
}

TEST_F(CQsCalibExportSparseTest, SparseMapsAreWrittenAndReadBack)
{
    unsigned char arrData[64];
    // Values 1 to 64 differ from the zeros in arrBack, so a byte that is not read back shows up.
    for (int i = 0; i < 64; ++i) arrData[i] = static_cast<unsigned char>(i + 1);
    EXPECT_EQ(QsDx_WriteSparseMapData(m_hDevice, 1, 0, arrData, sizeof(arrData)), 0);
    EXPECT_EQ(m_sim.Store().GetArea(0x16100000).size(), 64u) << "the right C-mode sparse map";
    unsigned char arrBack[64] = {};
    EXPECT_EQ(QsDx_ReadSparseMapData(m_hDevice, 1, 0, arrBack, sizeof(arrBack)), 0);
    EXPECT_EQ(std::memcmp(arrBack, arrData, sizeof(arrData)), 0);
    EXPECT_EQ(QsDx_ReadSparseMapData(m_hDevice, 1, 0, nullptr, 8), -59998);
}

} // namespace
