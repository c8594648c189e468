// A logistics sensor with a colour camera: the colour calibration read at
// creation (Tu and Tv over Q[11], Q[14] over Tk), a zero divisor turning the
// colour side off (logged) instead of dividing by it, and the clip mode that
// needs the colour side.
#include "tests/logistics/LogisticsSimFixture.h"

#include <unistd.h>

#include <array>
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
        WriteColourCalibration(arrQ, 8.0f, 12.0f, fTk);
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
    WriteColourCalibration(arrQ, 8.0f, 12.0f, 3.0f);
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

namespace {

class CQsLogisticsClipRoadTest : public CQsLogisticsSimFixture
{
protected:
    void ConfigureProfile(SQsSimDeviceProfileParam& profile) override
    {
        profile.bColorCamera = true;
        profile.nCaptureMode = 1; // colour frames come as lines of their own
    }
    static int OnClipLine(EQsLogisticsResultStatus eStatus, SQsLogisticsResultData* pData, void* pUser)
    {
        auto* pThis = static_cast<CQsLogisticsClipRoadTest*>(pUser);
        if (eStatus == QS_LOGISTICS_OBJ_END && pData->nObjectCount == 1 && pData->pObjects != nullptr) {
            std::lock_guard<std::mutex> lock(pThis->m_mutex);
            pThis->m_vecClips.push_back(pData->pObjects[0].bHasClipImage != 0
                                            ? std::array<uint32_t, 3>{1u, pData->pObjects[0].clipImage.nWidth,
                                                                       pData->pObjects[0].clipImage.nHeight}
                                            : std::array<uint32_t, 3>{0u, 0u, 0u});
        }
        return OnLine(eStatus, pData, pUser);
    }
    std::vector<std::array<uint32_t, 3>> m_vecClips;
};

TEST_F(CQsLogisticsClipRoadTest, EachParcelGetsItsClipOutOfTheLastColourFrame)
{
    // Pinhole: u = Tu x qx / qz - Q[3], v = Tv x qy / qz - Q[7] with Tu = Tv = 7 (Q[11] = 1),
    // the principal point (32, 24); q = p - (10, 20, 30) (the sim's calibration), so qz = 70.
    double arrQ[16] = {1, 0, 0, -32, 0, 1, 0, -24, 0, 0, 1, 1.0, 0, 0, 6.0, 1};
    WriteColourCalibration(arrQ, 7.0f, 7.0f, 1.0f);
    SQsSimLogisticsParam belt;
    belt.nLineRate = 1000;
    belt.nParcels = 2;
    belt.nParcelLines = 6;
    belt.nGapLines = 4;
    belt.nColorWidth = 64;
    belt.nColorHeight = 48;
    // qx from -90 to -30 (u 23 to 29), qy from 0 to 40 (v 24 to 28): x 10 + qx, y 20 + qy, z 100.
    belt.vecTopPoints = {{-80.0, 20.0, 100.0}, {-20.0, 20.0, 100.0}, {-50.0, 60.0, 100.0}, {-50.0, 40.0, 100.0}};
    OpenAndBegin(belt);
    ASSERT_EQ(QsDx_EnableLogisticsOutputClipImageMode(m_hDevice, QSDX_LOGISTICS_CLIP_PARCEL), 0);
    ASSERT_EQ(QsDx_StartLogisticsAutoDetect(m_hDevice, &CQsLogisticsClipRoadTest::OnClipLine, this), 0);
    ASSERT_TRUE(WaitForLines(20));
    std::lock_guard<std::mutex> lock(m_mutex);
    ASSERT_EQ(m_vecClips.size(), 2u);
    for (const auto& clip : m_vecClips) {
        // u 23..29: left 23 -> 20, width 9 -> 12; v 24..28: top 24, height 4 -> 6.
        EXPECT_EQ(clip[0], 1u);
        EXPECT_EQ(clip[1], 12u);
        EXPECT_EQ(clip[2], 6u);
    }
}

} // namespace
