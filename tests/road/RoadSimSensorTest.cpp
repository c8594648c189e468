// The simulated sensor behaves as a sensor where a user meets it first: it
// refuses the values outside the ranges it reports, streams at the frame rate
// it was set to, and stores and restores a configuration without refusing
// its own registers.
#include "tests/road/QsRoadFixture.h"

#include <atomic>
#include <cstring>
#include <string>

#include "common/QsLogCapture.h"

namespace {

// Passed to CountLine as its user pointer and polled by the wait, so it is atomic in case lines
// arrive on another thread. Being static, it outlives the test body.
std::atomic<int> s_nLines{0};

class CQsRoadSimSensorTest : public CQsRoadFixture
{
};

TEST_F(CQsRoadSimSensorTest, ValuesOutsideTheReportedRangesAreRefusedWithTheSensorsCode)
{
    // The ends come from the device, so the cases below follow whatever range it reports.
    unsigned int nExposeLow = 0, nExposeHigh = 0, nGainLow = 0, nGainHigh = 0;
    ASSERT_EQ(QsDx_QueryParamRange(m_hDevice, keDeviceParam_Exposure, &nExposeLow, &nExposeHigh), 0);
    ASSERT_EQ(QsDx_QueryParamRange(m_hDevice, keDeviceParam_Gain, &nGainLow, &nGainHigh), 0);
    ASSERT_LT(nExposeLow, nExposeHigh);
    ASSERT_LT(nGainLow, nGainHigh);

    struct SCase
    {
        const char* pszName;
        bool bExpose;
        unsigned int nValue;
        int nExpected;
    };
    // The order matters: an accepted row sets the value that the refused rows after it must leave
    // in place. If a low end were 0, low - 1 would wrap to 0xFFFFFFFF, which as an exposure is
    // still outside the range.
    const SCase arrCases[] = {
        {"exposure below", true, nExposeLow - 1, QSDX_E_SENSOR_VALUE_REFUSED},
        {"exposure at its low end", true, nExposeLow, 0},
        {"exposure above", true, nExposeHigh + 1, QSDX_E_SENSOR_VALUE_REFUSED},
        {"exposure 2,000,000", true, 2000000, QSDX_E_SENSOR_VALUE_REFUSED},
        {"exposure at its high end", true, nExposeHigh, 0},
        {"gain below", false, nGainLow - 1, QSDX_E_SENSOR_VALUE_REFUSED},
        {"gain above", false, nGainHigh + 1, QSDX_E_SENSOR_VALUE_REFUSED},
        {"gain 1000", false, 1000, QSDX_E_SENSOR_VALUE_REFUSED},
        {"gain at its high end", false, nGainHigh, 0},
    };
    // Starting values, needed because each group opens with a refused row that has no accepted
    // value before it.
    unsigned int nExpose = m_sim.Registers().ReadU32(0x400018);
    unsigned short nGain = 0;
    ASSERT_EQ(QsDx_GetCameraGain(m_hDevice, 1, &nGain), 0);
    for (const SCase& c : arrCases) {
        SCOPED_TRACE(c.pszName);
        // Exposure is compared in the sensor's register itself, gain by reading it back through
        // the API.
        if (c.bExpose) {
            EXPECT_EQ(QsDx_ConfigEyeExpose(m_hDevice, keExposeMode_Manual, c.nValue), c.nExpected);
            if (c.nExpected == 0) nExpose = c.nValue;
            // A refused value leaves the sensor's as it was.
            EXPECT_EQ(m_sim.Registers().ReadU32(0x400018), nExpose);
        } else {
            EXPECT_EQ(QsDx_SetCameraGain(m_hDevice, 1, static_cast<int>(c.nValue)), c.nExpected);
            if (c.nExpected == 0) nGain = static_cast<unsigned short>(c.nValue);
            unsigned short nRead = 0;
            EXPECT_EQ(QsDx_GetCameraGain(m_hDevice, 1, &nRead), 0);
            EXPECT_EQ(nRead, nGain);
        }
    }
    char szText[256] = "";
    ASSERT_EQ(QsDx_GetErrorInfo(QSDX_E_SENSOR_VALUE_REFUSED, szText), 0);
    EXPECT_STREQ(szText, "The sensor refuses the value");
}

TEST_F(CQsRoadSimSensorTest, ItStreamsAtTheFrameRateItWasSetTo)
{
    ASSERT_EQ(QsDx_SetFrameRate(m_hDevice, 400), 0);
    int nRate = 0;
    ASSERT_EQ(QsDx_GetFrameRate(m_hDevice, &nRate), 0);
    EXPECT_EQ(nRate, 400);
    // The refused 0 also must not disturb the 400 set before it, which the stream rate below
    // confirms.
    EXPECT_EQ(QsDx_SetFrameRate(m_hDevice, 0), QSDX_E_SENSOR_VALUE_REFUSED);
    // Reset before streaming starts, since the static counter may hold lines from an earlier run.
    s_nLines = 0;
    ASSERT_EQ(QsDx_BeginDetectLaser(m_hDevice), 0);
    ASSERT_EQ(QsDx_StartAutoDetect(m_hDevice, 0, &CountLine, &s_nLines), 0);
    EXPECT_TRUE(QsWaitUntil([] { return s_nLines.load() >= 5; }, 5000));
    // Checked while the stream is still running, after five lines have proved that it delivers.
    EXPECT_EQ(m_scene.GetStreamRate(), 400u);
    EXPECT_EQ(QsDx_StopAutoDetect(m_hDevice), 0);
    QsDx_EndDetectLaser(m_hDevice);
}

TEST_F(CQsRoadSimSensorTest, AConfigurationIsSavedAndRestoredWithoutARefusedRegister)
{
    // Created before the save, so that it holds the log lines of both the save and the restore.
    CQsLogCapture log;
    SQsUserConfigInfo info;
    std::memset(&info, 0, sizeof(info));
    std::strcpy(info.szName, "first week");
    ASSERT_EQ(QsDx_SaveUserConfig(m_hDevice, &info, nullptr, 0), 0);
    void* pExtra = nullptr;
    unsigned int nExtra = 0;
    ASSERT_EQ(QsDx_RestoreUserConfigFromName(m_hDevice, "first week", &pExtra, &nExtra), 0);
    // The configuration was saved without extra data, so the pointer may still be null here.
    if (pExtra != nullptr) QsDx_ReleaseUserConfigExtData(&pExtra);
    // Both calls have returned 0 by now, so a single refused register would show up in the log
    // alone.
    for (const std::string& strLine : log.Lines()) {
        EXPECT_EQ(strLine.find("ErrorCode"), std::string::npos) << strLine;
        EXPECT_EQ(strLine.find("refused"), std::string::npos) << strLine;
    }
}

} // namespace
