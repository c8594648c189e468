// The inverse of a sensor's calibration matrix, read from the simulated
// sensor: rigid and scaling transforms with inverses worked out by hand, and
// the identity for a matrix that cannot be read or has no inverse.
#include <gtest/gtest.h>

#include <cstring>

#include "QsDxSDK.h"
#include "common/QsSimDeviceRecord.h"
#include "sim/QsSimDeviceProfile.h"
#include "sim/QsSimSensor.h"

namespace {

constexpr uint32_t QS_CALIB_MATRIX_REG = 0x600088;

class CQsInverseRTTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_profile.Install(m_sim);
        ASSERT_TRUE(m_sim.StartOnLoopback());
        const int arrInit[1] = {0};
        ASSERT_EQ(QsDx_Init(arrInit), 0);
        SQsDxEyeDeviceInfoEx info = QsSimDeviceRecord(m_sim.GetAddress(), "inverse-rt-key");
        int nErr = 1;
        m_hDevice = QsDx_OpenDevice(reinterpret_cast<const SQsDxBivaneInfo*>(&info), nullptr, &nErr);
        ASSERT_NE(m_hDevice, nullptr) << nErr;
    }
    void TearDown() override
    {
        if (m_hDevice != nullptr) QsDx_CloseDevice(m_hDevice);
        QsDx_Destroy();
        m_sim.Stop();
    }
    void SetSensorMatrix(const double* pMatrix)
    {
        ASSERT_TRUE(m_sim.Registers().Write(QS_CALIB_MATRIX_REG, reinterpret_cast<const unsigned char*>(pMatrix),
                                            16 * sizeof(double)));
    }

    CQsSimSensor m_sim;
    CQsSimDeviceProfile m_profile;
    void* m_hDevice = nullptr;
};

const double c_arrIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

} // namespace

TEST_F(CQsInverseRTTest, TheInverseOfTheSensorsMatrix)
{
    struct SCase
    {
        const char* pszName;
        double arrMatrix[16];
        double arrInverse[16];
    };
    // By hand: for [R | t] the inverse is [R^T | -R^T t] when R is a rotation; for a
    // diagonal scale S it is [S^-1 | -S^-1 t].
    const SCase arrCases[] = {
        {"a quarter turn about z, moved by (10, 20, 30) mm",
         {0, -1, 0, 10, 1, 0, 0, 20, 0, 0, 1, 30, 0, 0, 0, 1},
         // R^T t = (20, -10, 30)
         {0, 1, 0, -20, -1, 0, 0, 10, 0, 0, 1, -30, 0, 0, 0, 1}},
        {"scales (2, 4, 0.5), moved by (1, -2, 8) mm",
         {2, 0, 0, 1, 0, 4, 0, -2, 0, 0, 0.5, 8, 0, 0, 0, 1},
         // S^-1 t = (0.5, -0.5, 16)
         {0.5, 0, 0, -0.5, 0, 0.25, 0, 0.5, 0, 0, 2, -16, 0, 0, 0, 1}},
        // The second row is twice the first: no inverse, so the identity.
        {"a matrix without inverse",
         {1, 2, 3, 4, 2, 4, 6, 8, 0, 0, 1, 0, 0, 0, 0, 1},
         {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}},
    };
    for (const SCase& c : arrCases) {
        SCOPED_TRACE(c.pszName);
        SetSensorMatrix(c.arrMatrix);
        double arrOut[16];
        std::memset(arrOut, 0x7F, sizeof(arrOut));
        ASSERT_EQ(QsDx_QueryInverseRT(m_hDevice, arrOut), 0);
        for (int i = 0; i < 16; ++i) EXPECT_NEAR(arrOut[i], c.arrInverse[i], 1e-12) << i;
    }
}

TEST_F(CQsInverseRTTest, AMatrixThatCannotBeReadGivesTheIdentity)
{
    m_sim.SetRegisterHook(QS_CALIB_MATRIX_REG, [](CQsSimSensor&, uint32_t, bool, const unsigned char*, uint32_t,
                                                  std::vector<unsigned char>&) { return CQsSimSensor::s_nErrNoRegister; });
    double arrOut[16] = {};
    ASSERT_EQ(QsDx_QueryInverseRT(m_hDevice, arrOut), 0);
    EXPECT_EQ(std::memcmp(arrOut, c_arrIdentity, sizeof(arrOut)), 0);
}

TEST_F(CQsInverseRTTest, Refusals)
{
    double arrOut[16] = {};
    EXPECT_EQ(QsDx_QueryInverseRT(nullptr, arrOut), QSDX_E_INVALID_HANDLE);
    EXPECT_EQ(QsDx_QueryInverseRT(m_hDevice, nullptr), QSDX_E_NULL_POINTER);
    int nNotAHandle = 0;
    EXPECT_EQ(QsDx_QueryInverseRT(&nNotAHandle, arrOut), QSDX_E_INVALID_HANDLE);
    QsDx_CloseDevice(m_hDevice);
    m_hDevice = nullptr;
    QsDx_Destroy();
    EXPECT_EQ(QsDx_QueryInverseRT(&nNotAHandle, arrOut), QSDX_E_NOT_INIT);
}
