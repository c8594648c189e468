// A logistics sensor with a colour camera: the colour calibration read at
// creation (Tu and Tv over Q[11], Q[14] over Tk), a zero divisor turning the
// colour side off (logged) instead of dividing by it, and the clip mode that
// needs the colour side.
#include "tests/logistics/LogisticsSimFixture.h"

#include <unistd.h>

#include <cmath>
#include <cstdio>

#include "common/QsLogCapture.h"

namespace {

class CQsLogisticsColorTest : public CQsLogisticsSimFixture
{
protected:
    void ConfigureProfile(SQsSimDeviceProfileParam& profile) override { profile.bColorCamera = true; }

    void SetColorCalibration(double dQ11, float fTk)
    {
        double arrQ[16] = {};
        for (int i = 0; i < 16; i += 5) arrQ[i] = 1.0;
        arrQ[11] = dQ11;
        arrQ[14] = 6.0;
        m_sim.Registers().Write(0x300000, reinterpret_cast<const unsigned char*>(arrQ), sizeof(arrQ));
        const float arrTuTvTk[3] = {8.0f, 12.0f, fTk};
        if (!m_sim.Registers().Has(0x4000AC)) m_sim.Registers().Define(0x4000AC, 12);
        m_sim.Registers().Write(0x4000AC, reinterpret_cast<const unsigned char*>(arrTuTvTk), 12);
    }
};

TEST_F(CQsLogisticsColorTest, ColourCalibrationIsScaledAtCreation)
{
    SetColorCalibration(4.0, 3.0f);
    OpenAndBegin();
    double arrQ[16] = {};
    float fTu = 0, fTv = 0, fTk = 0;
    ASSERT_EQ(Tool()->QueryRGBInfo(arrQ, fTu, fTv, fTk), 0);
    EXPECT_EQ(fTu, 2.0f) << "8 / 4";
    EXPECT_EQ(fTv, 3.0f) << "12 / 4";
    EXPECT_EQ(fTk, 3.0f);
    EXPECT_EQ(arrQ[14], 2.0) << "6 / 3";
    EXPECT_EQ(QsDx_EnableLogisticsOutputClipImageMode(m_hDevice, 1), 0);
}

TEST_F(CQsLogisticsColorTest, AZeroDivisorTurnsTheColourSideOff)
{
    for (float fTk : {0.0f, 3.0f}) {
        const double dQ11 = fTk == 0.0f ? 4.0 : 0.0; // Tk zero, then Q[11] zero
        SetColorCalibration(dQ11, fTk);
        // The Q matrix is read when the device opens: a fresh open for each case.
        Open(SQsSimLogisticsParam(), fTk == 0.0f);
        CQsLogCapture log;
        ASSERT_EQ(QsDx_BeginDetectLogistics(m_hDevice), 0);
        EXPECT_TRUE(log.Contains("colour off")) << fTk;
        EXPECT_EQ(QsDx_EnableLogisticsOutputClipImageMode(m_hDevice, 1), -80000) << fTk;
        double arrQ[16] = {};
        float fTu = 0, fTv = 0, fTkOut = 0;
        Tool()->QueryRGBInfo(arrQ, fTu, fTv, fTkOut);
        EXPECT_TRUE(std::isfinite(fTu) && std::isfinite(fTv) && std::isfinite(arrQ[14])) << fTk;
        QsDx_EndDetectLogistics(m_hDevice);
        QsDx_CloseDevice(m_hDevice);
        m_hDevice = nullptr;
    }
}

} // namespace

namespace {

class CQsLogisticsContainerRoadTest : public CQsLogisticsSimFixture
{
protected:
    void ConfigureProfile(SQsSimDeviceProfileParam& profile) override { profile.bColorCamera = true; }
};

TEST_F(CQsLogisticsContainerRoadTest, TheNextCreationHandsTheFilesToTheRecognizer)
{
    double arrQ[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 4.0, 0, 0, 6.0, 1};
    m_sim.Registers().Write(0x300000, reinterpret_cast<const unsigned char*>(arrQ), sizeof(arrQ));
    const float arrTuTvTk[3] = {8.0f, 12.0f, 3.0f};
    if (!m_sim.Registers().Has(0x4000AC)) m_sim.Registers().Define(0x4000AC, 12);
    m_sim.Registers().Write(0x4000AC, reinterpret_cast<const unsigned char*>(arrTuTvTk), 12);
    OpenAndBegin();
    EXPECT_FALSE(Tool()->IsConfigLoaded()) << "no container on the sensor yet";

    char szDir[] = "/tmp/qsdx-logistics-road-XXXXXX";
    ASSERT_NE(mkdtemp(szDir), nullptr);
    char arrPaths[4][256] = {};
    for (int i = 0; i < 4; ++i) {
        std::snprintf(arrPaths[i], sizeof(arrPaths[i]), "%s/f%d", szDir, i);
        if (FILE* pFile = std::fopen(arrPaths[i], "wb")) {
            std::fwrite("configuration", 1, static_cast<size_t>(3 * i + 1), pFile);
            std::fclose(pFile);
        }
    }
    ASSERT_EQ(Tool()->WriteConfigData(arrPaths), 0);
    QsDx_EndDetectLogistics(m_hDevice);
    CQsLogCapture log;
    ASSERT_EQ(QsDx_BeginDetectLogistics(m_hDevice), 0);
    EXPECT_TRUE(Tool()->IsConfigLoaded());
    EXPECT_TRUE(log.Contains("Read Data Success"));
    EXPECT_TRUE(log.Contains("(4 files)")) << "the recognizer holds the four files";
    EXPECT_EQ(Tool()->GetConfigPayload().size(), 4u + 4u * 4u + (1u + 4u + 7u + 10u));
    for (int i = 0; i < 4; ++i) std::remove(arrPaths[i]);
    rmdir(szDir);
}

} // namespace
