// The colour calibration, colour/depth pairing and colour-coordinate exports on a laser
// sensor of the simulated sensor, through the library's handles.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "common/QsSimDeviceRecord.h"
#include "sim/QsSimCalibration.h"
#include "sim/QsSimDeviceProfile.h"
#include "sim/QsSimSensor.h"

#include "QsDxSDK.h"

namespace {

// The bytes are copied because a byte vector promises no float alignment, so a cast pointer would
// not be a valid read. nIndex counts floats, not bytes: index 2 reads bytes 8 to 11. Nothing
// checks the range here, so the caller asserts the size first.
float FloatAt(const std::vector<unsigned char>& vec, size_t nIndex)
{
    float f = 0.0f;
    std::memcpy(&f, vec.data() + nIndex * 4, 4);
    return f;
}

// SetUp prepares only the directory. Each test calls Start itself, because the capability word has
// to be in the sensor's profile before the device is opened.
class CQsColorCalibExportTest : public ::testing::Test
{
protected:
    /** In a directory of its own: the calibration maps may be cached in the working directory. */
    void SetUp() override
    {
        // mkdtemp writes the final name over the X characters, so this has to be a writable array
        // and not a pointer to a literal.
        char szDir[] = "/tmp/qsdx-colour-calib-XXXXXX";
        ASSERT_NE(mkdtemp(szDir), nullptr);
        m_strDir = szDir;
        char szOld[4096];
        ASSERT_NE(getcwd(szOld, sizeof(szOld)), nullptr);
        // Recorded only once the old directory is known. TearDown takes an empty string as "not
        // reached" and skips that step, so a SetUp that stops halfway is still cleaned up
        // correctly.
        m_strOldDir = szOld;
        ASSERT_EQ(chdir(m_strDir.c_str()), 0);
    }
    void Start(uint32_t nCapability)
    {
        SQsSimDeviceProfileParam param;
        param.bColorCamera = true;
        param.nCapability = nCapability;
        // Profile and calibration are installed before the sensor starts, so the open already
        // finds the colour camera and its maps.
        m_profile.Install(m_sim, param);
        QsSimCalibration::Install(m_sim);
        ASSERT_TRUE(m_sim.StartOnLoopback());
        SQsDxEyeDeviceInfoEx info = QsSimDeviceRecord(m_sim.GetAddress(), "sim-colour-calib-key");
        const int arrInit[1] = {0};
        ASSERT_EQ(QsDx_Init(arrInit), 0);
        SQsDxOpenDeviceParam open;
        open.nResolution = 1;
        int nErr = 1;
        m_hDevice = QsDx_OpenDevice(reinterpret_cast<const SQsDxBivaneInfo*>(&info), &open, &nErr);
        ASSERT_NE(m_hDevice, nullptr) << nErr;
    }
    // The order matters: the handle is closed while the library and the sensor still run, then the
    // library goes, then the sensor. The working directory is changed back before the temporary
    // one is deleted, so the process never sits in a removed directory.
    void TearDown() override
    {
        if (m_hDevice != nullptr) QsDx_CloseDevice(m_hDevice);
        QsDx_Destroy();
        m_sim.Stop();
        if (!m_strOldDir.empty()) {
            EXPECT_EQ(chdir(m_strOldDir.c_str()), 0);
        }
        if (!m_strDir.empty()) {
            EXPECT_EQ(std::system(("rm -rf '" + m_strDir + "'").c_str()), 0);
        }
    }

    CQsSimSensor m_sim;
    CQsSimDeviceProfile m_profile;
    void* m_hDevice = nullptr;
    std::string m_strDir;
    std::string m_strOldDir;
};

TEST_F(CQsColorCalibExportTest, ColourPixelsAndTheCalibrationOfTheColourCamera)
{
    Start(1u << 24); // colour coordinates from the open on
    // The simulated colour camera: fu = fv = 100, cu = 32, cv = 24, unit projection, and a
    // colour map that moves every pixel one column right in a 64 x 48 image.
    // u = trunc(100 x / z + 32) + 1, v = trunc(100 y / z + 24):
    // (0, 0, 400) -> (33, 24); (10, 20, 400) -> (35, 29); (-32, 0, 400) -> (25, 24);
    // (124, 0, 400) -> u 64, outside the image -> (-1, -1).
    struct SQsCase
    {
        double x, y, z;
        int32_t u, v;
    };
    // The second case shows the truncation: 100 x 10 / 400 + 32 = 34.5 is cut to 34 and moved to
    // 35, where rounding up would end at 36. In the last case 63 is still inside the image, and
    // only the move to 64 takes it out.
    for (const SQsCase& c : {SQsCase{0, 0, 400, 33, 24}, SQsCase{10, 20, 400, 35, 29},
                             SQsCase{-32, 0, 400, 25, 24}, SQsCase{124, 0, 400, -1, -1}}) {
        // No case expects a 7, so an output the call leaves untouched fails the check.
        SQsDx2DPoint pixel{7, 7};
        ASSERT_EQ(QsDx_CalcColor2DFrom3D(m_hDevice, &pixel, c.x, c.y, c.z), 0);
        EXPECT_EQ(pixel.x, c.u) << c.x << " " << c.y;
        EXPECT_EQ(pixel.y, c.v) << c.x << " " << c.y;
    }

    float arrK[9] = {};
    float arrRT[16] = {};
    SQsDxVideoResolution size{0, 0};
    // The library supplies this map and the caller gives it back through QSDX_ReleaseRGBMapData,
    // which takes the pointer's address so that it can null it.
    SQsDx2DPointShortU* pMap = nullptr;
    ASSERT_EQ(QSDX_GetRGBCalibParam(m_hDevice, arrK, arrRT, &size, &pMap), 0);
    const float arrKExpected[9] = {100, 0, 32, 0, 100, 24, 0, 0, 1};
    const float arrRTExpected[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    for (int i = 0; i < 9; ++i) EXPECT_EQ(arrK[i], arrKExpected[i]) << i;
    for (int i = 0; i < 16; ++i) EXPECT_EQ(arrRT[i], arrRTExpected[i]) << i;
    EXPECT_EQ(size.nWidth, 64);
    EXPECT_EQ(size.nHeight, 48);
    ASSERT_NE(pMap, nullptr);
    // Column by column: the entry of pixel (32, 24) is 32 x 48 + 24 and points one column right.
    EXPECT_EQ(pMap[32 * 48 + 24].x, 33);
    // The index also settles the layout: 32 x 48 + 24 = 1560. Read row by row, entry 1560 would be
    // pixel (24, 24), since 24 x 64 + 24 = 1560, and its x would be 25 instead of 33.
    EXPECT_EQ(pMap[32 * 48 + 24].y, 24);
    EXPECT_EQ(QSDX_ReleaseRGBMapData(m_hDevice, &pMap), 0);
    EXPECT_EQ(pMap, nullptr);

    // Switched off and on again: a map copy the caller holds is freed all the same, and the
    // calibration is read anew.
    ASSERT_EQ(QSDX_GetRGBCalibParam(m_hDevice, arrK, arrRT, &size, &pMap), 0);
    ASSERT_EQ(QsDx_EnableOutputColor2D(m_hDevice, 0), 0);
    EXPECT_EQ(QSDX_ReleaseRGBMapData(m_hDevice, &pMap), 0);
    EXPECT_EQ(pMap, nullptr);
    ASSERT_EQ(QsDx_EnableOutputColor2D(m_hDevice, 1), 0);
    SQsDx2DPoint pixel{7, 7};
    EXPECT_EQ(QsDx_CalcColor2DFrom3D(m_hDevice, &pixel, 0, 0, 400), 0);
    // 33 and not 32 shows that the colour map is in use again, not just the projection.
    EXPECT_EQ(pixel.x, 33);
}

TEST_F(CQsColorCalibExportTest, BadArgumentsAndHandlesGiveTheirCodes)
{
    // Without capability bits the colour coordinates stay off after the open, which the -80000
    // check below depends on.
    Start(0);
    SQsDx2DPoint pixel{7, 7};
    float arrK[9];
    float arrRT[16];
    SQsDxVideoResolution size{0, 0};
    SQsDx2DPointShortU* pMap = nullptr;
    int nStatus = 1;
    // Colour-coordinate functions: 0 for a handle that is not a laser sensor, -79995 for null arguments.
    EXPECT_EQ(QsDx_EnableOutputColor2D(nullptr, 1), 0);
    // The address of a local variable serves as a handle that is not null but was never given out
    // by the library.
    int nNotADevice = 0;
    EXPECT_EQ(QsDx_EnableOutputColor2D(&nNotADevice, 1), 0);
    EXPECT_EQ(QsDx_CalcColor2DFrom3D(nullptr, &pixel, 0, 0, 1), -79995);
    EXPECT_EQ(QsDx_CalcColor2DFrom3D(m_hDevice, nullptr, 0, 0, 1), -79995);
    EXPECT_EQ(QsDx_CalcColor2DFrom3D(&nNotADevice, &pixel, 0, 0, 1), 0);
    // The call above returned 0 without writing a pixel, so a 0 alone does not tell the caller
    // that a position was calculated.
    EXPECT_EQ(pixel.x, 7);
    EXPECT_EQ(QSDX_GetRGBCalibParam(m_hDevice, arrK, arrRT, nullptr, &pMap), -79995);
    EXPECT_EQ(QSDX_GetRGBCalibParam(m_hDevice, arrK, arrRT, &size, nullptr), -79995);
    EXPECT_EQ(QSDX_GetRGBCalibParam(m_hDevice, arrK, arrRT, &size, &pMap), -80000) << "not switched on";
    EXPECT_EQ(QSDX_ReleaseRGBMapData(nullptr, &pMap), -79995);
    EXPECT_EQ(QSDX_ReleaseRGBMapData(m_hDevice, nullptr), -79995);

    // Calibration-store functions.
    EXPECT_EQ(QsDx_GetRGBCalibCamInfo(nullptr, arrK), -79995);
    // Null arguments do not share one code: the missing handle gives -79995, the missing output
    // -59998 here and -79993 in the next call.
    EXPECT_EQ(QsDx_GetRGBCalibCamInfo(m_hDevice, nullptr), -59998);
    EXPECT_EQ(QsDx_ReadColorCalibInfo(m_hDevice, nullptr, 4), -79993);
    EXPECT_FALSE(QsDx_IsDownloadMap(nullptr, &nStatus));
    EXPECT_EQ(nStatus, -79995);

    // Pairing settings.
    EXPECT_EQ(QsDx_GetRGBDPostFrameNum(nullptr, &nStatus), 0xFFFFFFFFu);
    EXPECT_EQ(nStatus, -79995);
    EXPECT_EQ(QsDx_GetRGBDFineTune(nullptr, &nStatus), 0.0f);
    EXPECT_EQ(nStatus, -79995);
    EXPECT_EQ(QsDx_SetRGBDPostFrameNum(nullptr, 1), -79995);
    EXPECT_FALSE(QsDx_IsSupportAsyncRGB(nullptr));
    EXPECT_FALSE(QsDx_IsSupportAsyncRGB(m_hDevice)) << "capability bit 20 is not set";
    EXPECT_EQ(QsDx_GetLRRGBExpose(nullptr, &nStatus), 0u);
    EXPECT_EQ(nStatus, -79995);
}

TEST_F(CQsColorCalibExportTest, CalibrationAndPairingValuesReachTheSensor)
{
    Start(1u << 20); // asynchronous colour
    float arrCam[4] = {};
    ASSERT_EQ(QsDx_GetRGBCalibCamInfo(m_hDevice, arrCam), 0);
    // The four floats alternate focal length and centre: fu, cu, fv, cv. The 3 x 3 matrix of the
    // other export has them at indices 0, 2, 4 and 5.
    EXPECT_EQ(arrCam[0], 100.0f);
    EXPECT_EQ(arrCam[1], 32.0f);
    EXPECT_EQ(arrCam[2], 100.0f);
    EXPECT_EQ(arrCam[3], 24.0f);
    // Four different values, so that two swapped fields would show in the register block.
    float arrNew[4] = {200.0f, 31.5f, 201.0f, 23.5f};
    ASSERT_EQ(QsDx_SetRGBCalibCamInfo(m_hDevice, arrNew), 0);
    std::vector<unsigned char> vec;
    ASSERT_TRUE(m_sim.Registers().Read(0x300300, vec));
    ASSERT_EQ(vec.size(), 16u);
    for (size_t i = 0; i < 4; ++i) EXPECT_EQ(FloatAt(vec, i), arrNew[i]) << i;

    float arrRT[12];
    // Multiples of one half, 0 to 5.5, are exact in binary, so the values read back can be
    // compared without a tolerance.
    for (int i = 0; i < 12; ++i) arrRT[i] = static_cast<float>(i) * 0.5f;
    ASSERT_EQ(QsDx_SetRGBCalibRTMatrixData(m_hDevice, arrRT), 0);
    float arrBack[12] = {};
    ASSERT_EQ(QsDx_GetRGBCalibRTMatrixData(m_hDevice, arrBack), 0);
    for (int i = 0; i < 12; ++i) EXPECT_EQ(arrBack[i], static_cast<float>(i) * 0.5f) << i;

    int nStatus = 1;
    EXPECT_FALSE(QsDx_IsDownloadMap(m_hDevice, &nStatus));
    EXPECT_EQ(nStatus, 0);

    ASSERT_EQ(QsDx_SetRGBDPostFrameNum(m_hDevice, 3), 0);
    EXPECT_EQ(m_sim.Registers().ReadU32(0x100100), 3u);
    EXPECT_EQ(QsDx_GetRGBDPostFrameNum(m_hDevice, &nStatus), 3u);
    EXPECT_EQ(nStatus, 0);
    ASSERT_EQ(QsDx_SetRGBDFineTune(m_hDevice, 0.25f), 0);
    // The register holds the float's bit pattern, not a number converted to an integer, so the
    // word is copied into a float before the comparison.
    const uint32_t nRaw = m_sim.Registers().ReadU32(0x100104);
    float fRaw = 0.0f;
    std::memcpy(&fRaw, &nRaw, 4);
    EXPECT_EQ(fRaw, 0.25f);
    EXPECT_EQ(QsDx_GetRGBDFineTune(m_hDevice, &nStatus), 0.25f);
    EXPECT_TRUE(QsDx_IsSupportAsyncRGB(m_hDevice));

    EXPECT_EQ(QsDx_GetLRRGBExpose(m_hDevice, &nStatus), 5000u) << "the default without a stored value";
    ASSERT_EQ(QsDx_SetLRRGBExpose(m_hDevice, 1234), 0);
    EXPECT_EQ(QsDx_GetLRRGBExpose(m_hDevice, &nStatus), 1234u);
    EXPECT_EQ(nStatus, 0);
}

} // namespace
