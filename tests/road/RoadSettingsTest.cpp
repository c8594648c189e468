// The settings functions against the simulated sensor: what each setter
// writes (register and bytes), what each getter makes of a register value,
// and the codes of the frame.
#include "road/QsRoadFixture.h"

#include "api/QsFamilyStandIns.h"

#include <functional>
#include <string>

namespace {

// Adds nothing to the fixture; it gives these tests a suite name of their own.
class CQsRoadSettingsTest : public CQsRoadFixture
{
};

/** One setter: the call, its result, and the bytes the sensor then holds at nAddress (empty: no write). */
struct SQsSetterCase
{
    const char* pszName;
    // A std::function, not a plain function pointer, because the detect ROI case captures its
    // rectangle.
    std::function<int(void*)> fnCall;
    int nResult;
    // For a refused call this is the register where the write would have landed; the test checks
    // that nothing arrived there.
    uint32_t nAddress;
    std::vector<unsigned char> vecBytes;
};

// Runs each setter against the simulated sensor and compares the logged writes at one address.
// Writes to other registers go unnoticed here, for example the strobe time that follows the
// exposure, which has its own test.
TEST_F(CQsRoadSettingsTest, SettersWriteTheirRegister)
{
    // The fields are left, right, top, bottom, so this is 256 columns by 512 rows starting at
    // column 64. The register block takes width, height, a top, the left ROI's column, the right
    // ROI's column and the other top, hence 256, 512, 0, 64, 64, 0 below.
    const SQsDxROIRect roi{64, 320, 0, 512};
    const SQsSetterCase arrCases[] = {
        {"exposure", [](void* h) { return QsDx_ConfigEyeExpose(h, keExposeMode_Manual, 1500); }, 0, 0x400018,
         U32(1500)},
        {"left gain, low 16 bits", [](void* h) { return QsDx_SetCameraGain(h, 1, 0x10007); }, 0, 0x40001C, U32(7)},
        {"right gain", [](void* h) { return QsDx_SetCameraGain(h, 2, 9); }, 0, 0x400020, U32(9)},
        {"gain of sensor 3", [](void* h) { return QsDx_SetCameraGain(h, 3, 9); }, -80000, 0x40001C, {}},
        {"frame rate with its flag word", [](void* h) { return QsDx_SetFrameRate(h, 0x10000 + 300); }, 0, 0x400014,
         U32s({300, 0})},
        {"side-capture exposure", [](void* h) { return QsDx_ConfigSideCaptureExpose(h, keExposeMode_Manual, 700); }, 0,
         0x40030C, U32(700)},
        {"side capture, low byte", [](void* h) { return QsDx_EnableSideCapture(h, 0x101); }, 0, 0x400310, U32(1)},
        {"low exposure", [](void* h) { return QsDx_EnableLowExp(h, 1); }, 0, 0x400318, U32(1)},
        {"time stamps", [](void* h) { return QsDx_EnableTimeStamp(h, 2); }, 0, 0x120024, U32(2)},
        {"capture mode", [](void* h) { return QsDx_SetCaptureMode(h, 1); }, 0, 0x120014, U32(1)},
        {"detect ROI", [roi](void* h) { return QsDx_ConfigDetectROI(h, &roi, &roi); }, 0, 0x400214,
         U32s({256, 512, 0, 64, 64, 0})},
        {"ROI past the sensor",
         [](void* h) {
             // One column past the 1280 the sensor has, so the smallest overshoot must already be
             // refused.
             const SQsDxROIRect wide{0, 1281, 0, 512};
             return QsDx_ConfigDetectROI(h, &wide, &wide);
         },
         -79924,
         0x400214,
         {}},
        {"strobe enable", [](void* h) { return QsDx_EnableStrobe(h, 1); }, 0, 0x521010, U32(1)},
        {"strobe laser on", [](void* h) { return QsDx_TurnOnStrobeLaser(h, 1); }, 0, 0x52100C, U32(1)},
        {"strobe time", [](void* h) { return QsDx_SetStrobeTime(h, 250); }, 0, 0x521014, U32(250)},
        {"strobe offset, signed", [](void* h) { return QsDx_SetStrobeTimeOffset(h, -5); }, 0, 0x521018,
         U32(0xFFFFFFFBu)},
        {"strobe ratio is not offered",
         [](void* h) { return QsDx_SetStrobeTimeRatio(h, 10.0f); },
         -80000,
         0x521014,
         {}},
        {"PWM frequency", [](void* h) { return QsDx_SetPwmFreq(h, 4000); }, 0, 0x521028, U32(4000)},
        {"PWM ratio", [](void* h) { return QsDx_SetPwmRatio(h, 30); }, 0, 0x52102C, U32(30)},
        {"external light", [](void* h) { return QsDx_TurnOnExtLight(h, 1); }, 0, 0x52103C, U32(1)},
        {"external light control", [](void* h) { return QsDx_EnableAutoControlExtLight(h, 1); }, 0, 0x100240, U32(1)},
        {"control wait time", [](void* h) { return QsDx_SetAutoControlWaitTime(h, 77); }, 0, 0x100244, U32(77)},
        {"channel 3", [](void* h) { return QsDx_EnableCh3(h, 1); }, 0, 0x52105C, U32(1)},
        {"channel 3 frequency, lowest", [](void* h) { return QsDx_SetCh3Freq(h, 10); }, 0, 0x521060, U32(10)},
        {"channel 3 frequency, highest", [](void* h) { return QsDx_SetCh3Freq(h, 50000); }, 0, 0x521060, U32(50000)},
        {"channel 3 frequency too low", [](void* h) { return QsDx_SetCh3Freq(h, 9); }, -59998, 0x521060, {}},
        {"channel 3 frequency too high", [](void* h) { return QsDx_SetCh3Freq(h, 50001); }, -59998, 0x521060, {}},
        {"channel 3 ratio", [](void* h) { return QsDx_SetCh3Ratio(h, 12); }, 0, 0x521064, U32(12)},
        {"anti-reflection gain (strobe fitted)", [](void* h) { return QsDx_SetAntiReflectGainType(h, 2); }, 0, 0x521040,
         U32(2)},
    };
    for (const SQsSetterCase& c : arrCases) {
        SCOPED_TRACE(c.pszName);
        // Several cases share an address, such as the four for the channel 3 frequency. Without
        // clearing, a refused case would find the write of an accepted one before it.
        m_sim.ClearRequests();
        EXPECT_EQ(c.fnCall(m_hDevice), c.nResult);
        const auto vecWrites = Writes(c.nAddress);
        if (c.vecBytes.empty()) {
            EXPECT_TRUE(vecWrites.empty());
        } else {
            // Exactly one write: a setter that writes twice fails too. ASSERT, because the next
            // line reads element 0; a failure here ends the whole table, not just this case.
            ASSERT_EQ(vecWrites.size(), 1u);
            EXPECT_EQ(vecWrites[0], c.vecBytes);
        }
    }
}

TEST_F(CQsRoadSettingsTest, EnvironmentLevelSetsExposureGainsAndTheAlgorithmRegister)
{
    int nStatus = 1;
    SQsEnvLevel level = QsDx_GetConfigDetectEnvLevel(m_hDevice, &nStatus);
    EXPECT_EQ(nStatus, 0);
    EXPECT_EQ(level.eEnvType, -1); // never set
    // The algorithm register is defined by the test itself, before the call that is expected to
    // write it along with the exposure and both gains.
    m_sim.Registers().DefineU32(0x600004, 0);
    ASSERT_EQ(QsDx_ConfigDetectEnvLevel(m_hDevice, keEnvType_1, 2), 0);
    // The log was not cleared before the call, so the last write is the one to look at.
    EXPECT_EQ(Writes(0x400018).back(), U32(400));
    EXPECT_EQ(Writes(0x40001C).back(), U32(1));
    EXPECT_EQ(Writes(0x400020).back(), U32(1));
    EXPECT_EQ(Writes(0x600004).back(), U32(5));
    level = QsDx_GetConfigDetectEnvLevel(m_hDevice, &nStatus);
    EXPECT_EQ(level.eEnvType, 1);
    EXPECT_EQ(level.nLevel, 2u);
    m_sim.ClearRequests();
    // Type 0 has levels 0 to 4, as the range query below confirms, so 5 is the first one out of
    // range; the next call has a valid level but an unknown type.
    EXPECT_EQ(QsDx_ConfigDetectEnvLevel(m_hDevice, keEnvType_0, 5), -59998);
    EXPECT_EQ(QsDx_ConfigDetectEnvLevel(m_hDevice, static_cast<EQsEnvType>(2), 0), -59998);
    // The log was cleared just before, so an empty one shows that type and level are checked
    // before the first register is written. A refused call leaves no half-applied level.
    EXPECT_TRUE(m_sim.GetRequests(2).empty());
    const SQsDxRange range = QsDx_GetDetectEnvLevelRange(m_hDevice, keEnvType_0, &nStatus);
    EXPECT_EQ(range.nMin, 0);
    EXPECT_EQ(range.nMax, 4);
}

TEST_F(CQsRoadSettingsTest, ExposureFollowsIntoTheStrobeTime)
{
    ASSERT_EQ(QsDx_ConfigEyeExpose(m_hDevice, keExposeMode_Manual, 1234), 0);
    const auto vecWrites = Writes(0x521014);
    // The exposure value must also arrive, unchanged and once, in the strobe time register. The
    // log is not cleared in this test, so nothing earlier may have left a write to this register
    // in it.
    ASSERT_EQ(vecWrites.size(), 1u);
    EXPECT_EQ(vecWrites[0], U32(1234));
}

/** One getter: the register value at the sensor, the value and status the call gives. */
struct SQsGetterCase
{
    const char* pszName;
    uint32_t nAddress;
    // The raw register word, which a getter may cut or read as signed: 0xFFFFFFF9 has to come back
    // as -7, 0x12345 as the gain 0x2345, and 1 shifted by 16 plus 30 as the rate 30.
    uint32_t nRegister;
    // Results are widened to double so that bool, signed, unsigned and float getters fit one
    // table; a double holds each 32-bit integer exactly.
    std::function<double(void*, int*)> fnCall;
    double dValue;
};

TEST_F(CQsRoadSettingsTest, GettersReadTheirRegister)
{
    const SQsGetterCase arrCases[] = {
        {"strobe time", 0x521014, 321, [](void* h, int* p) { return double(QsDx_GetStrobeTime(h, p)); }, 321},
        {"strobe enabled", 0x521010, 1, [](void* h, int* p) { return double(QsDx_IsEnableStrobe(h, p)); }, 1},
        {"strobe offset, signed", 0x521018, 0xFFFFFFF9u,
         [](void* h, int* p) { return double(QsDx_GetStrobeTimeOffset(h, p)); }, -7},
        {"strobe laser on", 0x52100C, 1, [](void* h, int* p) { return double(QsDx_IsTurnOnStrobeLaser(h, p)); }, 1},
        {"running rate, low 16 bits", 0x710010, (1u << 16) | 30u,
         [](void* h, int* p) { return double(QsDx_QueryRunningFPS(h, p)); }, 30},
        {"left gain", 0x40001C, 0x12345,
         [](void* h, int* p) {
             // This getter returns its status and gives the value through a pointer, so the lambda
             // swaps the two to fit the table.
             unsigned short nGain = 0;
             *p = QsDx_GetCameraGain(h, 1, &nGain);
             return double(nGain);
         },
         0x2345},
        {"exposure", 0x400018, 4321,
         [](void* h, int* p) {
             // Starts in the other mode, so manual can only come from the call. A wrong mode
             // becomes -1, which cannot pass for the expected 4321.
             EQsDxExposeMode eMode = keExposeMode_Auto;
             unsigned int nValue = 0;
             *p = QsDx_GetConfigEyeExpose(h, &eMode, &nValue);
             return eMode == keExposeMode_Manual ? double(nValue) : -1.0;
         },
         4321},
        {"strobe ratio: exposure 1000 x 500 fps", 0x400018, 1000,
         [](void* h, int* p) { return double(QsDx_GetStrobeTimeRatio(h, p)); }, 50.0},
        {"anti-reflection gain", 0x521040, 2, [](void* h, int* p) { return double(QsDx_GetAntiReflectGainType(h, p)); },
         2},
        {"side capture", 0x400310, 1, [](void* h, int* p) { return double(QsDx_IsEnableSideCapture(h, p)); }, 1},
        {"low exposure supported", 0x400314, 1, [](void* h, int* p) { return double(QsDx_IsSupportLowExp(h, p)); }, 1},
        {"channel 3 frequency", 0x521060, 2000, [](void* h, int* p) { return double(QsDx_GetCh3Freq(h, p)); }, 2000},
        {"PWM frequency", 0x521028, 900, [](void* h, int* p) { return double(QsDx_GetPwmFreq(h, p)); }, 900},
        {"external light", 0x52103C, 1, [](void* h, int* p) { return double(QsDx_IsTurnOnExtLight(h, p)); }, 1},
        {"control wait time", 0x100244, 55, [](void* h, int* p) { return double(QsDx_GetAutoControlWaitTime(h, p)); },
         55},
    };
    // The strobe ratio needs two registers but a case plants only one, so the frame rate is set up
    // front for the whole table. With exposure 1000 the expected 50 is 1000 x 500 / 10000.
    m_sim.Registers().DefineU32(0x400014, 500);
    for (const SQsGetterCase& c : arrCases) {
        SCOPED_TRACE(c.pszName);
        // The value is planted in the sensor directly, so a getter is tested without trusting the
        // setter that belongs to it.
        m_sim.Registers().WriteU32(c.nAddress, c.nRegister);
        int nStatus = 1;
        EXPECT_DOUBLE_EQ(c.fnCall(m_hDevice, &nStatus), c.dValue);
        EXPECT_EQ(nStatus, 0);
    }
}

// The value alone cannot report a failure: the defaults are 0, 1 and -1, and 1 is also a possible
// gain type. A caller has to look at the status.
TEST_F(CQsRoadSettingsTest, AGetterTheSensorRefusesGivesItsDefaultAndTheCode)
{
    SQsSimFault fault;
    fault.eKind = QS_SIM_FAULT_ERROR_CODE;
    fault.nCommand = 1;
    fault.nParam = 0x55;
    // With 0 here the single fault lasts for all three getters below.
    fault.nTimes = 0;
    m_sim.AddFault(fault);
    int nStatus = 0;
    EXPECT_EQ(QsDx_GetPwmFreq(m_hDevice, &nStatus), 0u);
    EXPECT_NE(nStatus, 0);
    // Set back to 0 before each call, or the error left by the previous getter would satisfy the
    // check.
    nStatus = 0;
    EXPECT_EQ(QsDx_GetAntiReflectGainType(m_hDevice, &nStatus), 1);
    EXPECT_NE(nStatus, 0);
    nStatus = 0;
    EXPECT_EQ(QsDx_QueryRunningFPS(m_hDevice, &nStatus), -1);
    EXPECT_NE(nStatus, 0);
    // Lifted before the teardown, so that closing the device meets a sensor that answers again.
    m_sim.ClearFaults();
}

TEST_F(CQsRoadSettingsTest, TimeStampsReadOnlyWhileSwitchedOn)
{
    int nStatus = 1;
    // Switched off is not an error: the time is 0 and the status 0 as well, so a caller tells the
    // two apart with QsDx_IsEnableTimeStamp.
    EXPECT_EQ(QsDx_GetTimeStamp(m_hDevice, &nStatus), 0u);
    EXPECT_EQ(nStatus, 0);
    EXPECT_TRUE(m_sim.GetRequests(1).empty()); // off: no traffic
    ASSERT_EQ(QsDx_EnableTimeStamp(m_hDevice, 1), 0);
    EXPECT_EQ(QsDx_IsEnableTimeStamp(m_hDevice, &nStatus), 1);
    // Integer division: the remainder of 45 is dropped, not rounded.
    EXPECT_EQ(QsDx_GetTimeStamp(m_hDevice, &nStatus), 123u); // raw 12345 / 100
    EXPECT_EQ(nStatus, 0);
    EXPECT_EQ(QsDx_IsSupportTimeStamp(m_hDevice, &nStatus), 1);
}

TEST_F(CQsRoadSettingsTest, RoiReadBackAndFormatting)
{
    SQsDxROIRect left{};
    SQsDxROIRect right{};
    ASSERT_EQ(QsDx_GetConfigDetectROI(m_hDevice, &left, &right), 0);
    EXPECT_EQ(left.nRight - left.nLeft, 256); // the profile's 256 x 512
    EXPECT_EQ(left.nBottom - left.nTop, 512);
    double dNear = 0.0;
    double dFar = 0.0;
    // k = f / (1 / b) = 100000; the widest disparity (256 columns) gives the near distance.
    ASSERT_EQ(QsDx_CalcWorkRangeFromROI(m_hDevice, &dNear, &dFar), 0);
    // 100000 / 256 is 390.625: the more columns of disparity a pair allows, the closer it can see.
    EXPECT_DOUBLE_EQ(dNear, 100000.0 / 256.0);
    EXPECT_DOUBLE_EQ(dFar, 100000.0); // both ROIs over the same columns: down to one column of disparity
    EXPECT_EQ(QsDx_CalcWorkRangeFromROI(m_hDevice, nullptr, &dFar), -59998);
    // An unaligned pair is aligned to the device's step and kept inside the sensor.
    SQsDxROIRect l{70, 100, 10, 521};
    // Both rectangles are 30 columns by 511 rows, and this one also ends 20 columns past the
    // sensor. Formatting moves column 70 down to 64, widens both to 64 columns, makes 511 rows 512
    // and pulls the right one back to end at 1280 at most.
    SQsDxROIRect r{1270, 1300, 10, 521};
    ASSERT_EQ(QsDx_FormatDetectROI(m_hDevice, &l, &r, 0), 0);
    EXPECT_EQ(l.nLeft, 64);
    EXPECT_EQ(l.nRight - l.nLeft, 64); // the minimum width
    EXPECT_EQ(l.nBottom - l.nTop, 512);
    EXPECT_LE(r.nRight, 1280);
    EXPECT_EQ(r.nRight - r.nLeft, 64);
    // The pair was already formatted in place above, so formatting it once more must not move it;
    // the read-back has to give the same edges.
    ASSERT_EQ(QsDx_ConfigDetectROIWithFormat(m_hDevice, &l, &r), 0);
    ASSERT_EQ(QsDx_GetConfigDetectROI(m_hDevice, &left, &right), 0);
    EXPECT_EQ(left.nLeft, l.nLeft);
    EXPECT_EQ(right.nRight, r.nRight);
    EXPECT_EQ(QsDx_FormatDetectROI(m_hDevice, nullptr, &r, 0), -59998);
    EXPECT_EQ(QsDx_ConfigDetectROI(m_hDevice, &l, nullptr), -59998);
}

TEST_F(CQsRoadSettingsTest, FrameRateIsKeptAfterASuccessfulWrite)
{
    ASSERT_EQ(QsDx_SetFrameRate(m_hDevice, 350), 0);
    int nRate = 0;
    ASSERT_EQ(QsDx_GetFrameRate(m_hDevice, &nRate), 0);
    EXPECT_EQ(nRate, 350);
    // The null codes are not uniform: -79993 here, but -79931 for the gain below.
    EXPECT_EQ(QsDx_GetFrameRate(m_hDevice, nullptr), -79993);
    unsigned short nGain = 0;
    EXPECT_EQ(QsDx_GetCameraGain(m_hDevice, 1, nullptr), -79931);
    // Only 1 (left) and 2 (right) name a sensor; 3 gets the same -80000 as in the setter.
    EXPECT_EQ(QsDx_GetCameraGain(m_hDevice, 3, &nGain), -80000);
}

// Checks only that each switch reads back as stored and what it gives before that; the simulator's
// request log is not looked at.
TEST_F(CQsRoadSettingsTest, CompressionAndColourProcessingSwitchesLiveInTheAppData)
{
    int nStatus = 1;
    EXPECT_EQ(QsDx_IsEnableCompress(m_hDevice, &nStatus), 1); // on until switched off
    ASSERT_EQ(QsDx_EnableCompress(m_hDevice, 0), 0);
    EXPECT_EQ(QsDx_IsEnableCompress(m_hDevice, &nStatus), 0);
    EXPECT_EQ(nStatus, 0);
    EXPECT_EQ(QsDx_IsEnableISPAWB(m_hDevice, &nStatus), 1); // the default before anything was stored
    ASSERT_EQ(QsDx_EnableISPAWB(m_hDevice, 0), 0);
    EXPECT_EQ(QsDx_IsEnableISPAWB(m_hDevice, &nStatus), 0);
    ASSERT_EQ(QsDx_EnableISPBeautify(m_hDevice, 1), 0);
    EXPECT_EQ(QsDx_IsEnableISPBeautify(m_hDevice, &nStatus), 1);
    EXPECT_EQ(nStatus, 0);
}

// Each refusal breaks one rule and is repaired before the next, so each code can be tied to its
// cause. The accepted set is then stored, applied to the sensor and taken back.
TEST_F(CQsRoadSettingsTest, TrackingScanSettingsAreCheckedStoredAppliedAndRestored)
{
    SQsTrackingScanPara para;
    // Zeroes the flags as well, so the swing, colour, strobe and anti-reflection switches start as
    // off.
    std::memset(&para, 0, sizeof(para));
    para.sLeftROI = {0, 64, 0, 256};
    para.sRightROI = {64, 128, 0, 256};
    para.nExposeTime = 300;
    para.nFrameRate = 1200;
    // More frames out than the 1200 captured, refused with -79909.
    para.nOutputFrameRate = 1500;
    EXPECT_EQ(QsDx_SetTrackingScanPara(m_hDevice, &para, 0), -79909);
    para.nFrameRate = 999;
    // Lowered below the frame rate so that the first rule holds; what remains wrong is the frame
    // rate of 999 itself.
    para.nOutputFrameRate = 600;
    EXPECT_EQ(QsDx_SetTrackingScanPara(m_hDevice, &para, 0), -79910);
    para.nFrameRate = 1200;
    // One row short of the 256 rows of the left ROI.
    para.sRightROI.nBottom = 255;
    EXPECT_EQ(QsDx_SetTrackingScanPara(m_hDevice, &para, 0), -79911);
    para.sRightROI.nBottom = 256;
    para.bIsEnableCalibROI = 1;
    EXPECT_EQ(QsDx_SetTrackingScanPara(m_hDevice, &para, 0), -79912);
    para.bIsEnableCalibROI = 0;
    SQsTrackingScanPara stored;
    // Also proves that none of the four refused sets above was stored.
    EXPECT_EQ(QsDx_GetTrackingScanPara(m_hDevice, &stored), -79993); // nothing stored yet
    // A null pointer means the stored settings, and there are none yet.
    EXPECT_EQ(QsDx_SetToTrackingScanMode(m_hDevice, nullptr), -79993);
    // The current settings: ROI 256 x 512, not a tracking ROI.
    EXPECT_EQ(QsDx_SetTrackingScanPara(m_hDevice, nullptr, 500), -79911);

    // Asks for swing on purpose, to show below that the stored set does not simply copy the
    // caller's flags.
    para.bIsSwingEnable = 1;
    ASSERT_EQ(QsDx_SetTrackingScanPara(m_hDevice, &para, 0), 0);
    ASSERT_EQ(QsDx_GetTrackingScanPara(m_hDevice, &stored), 0);
    EXPECT_EQ(stored.bIsSwingEnable, 0); // stored with swing and colour off, strobe and anti-reflection on
    EXPECT_EQ(stored.bIsStrobeEnable, 1);
    EXPECT_EQ(stored.bIsAntiReflectGainEnable, 1);
    EXPECT_EQ(stored.nFrameRate, 1200u);

    m_sim.ClearRequests();
    ASSERT_EQ(QsDx_SetToTrackingScanMode(m_hDevice, &stored), 0);
    // The structure is also an output: the stored 1200 has been replaced by the rate that was
    // really applied.
    EXPECT_EQ(stored.nFrameRate, 3000u); // the sensor's highest rate
    auto vecROI = Writes(0x400214);
    ASSERT_EQ(vecROI.size(), 1u);
    // Width 64 and height 256 from the stored pair, with the left ROI at column 0 and the right
    // one at 64.
    EXPECT_EQ(vecROI[0], U32s({64, 256, 0, 0, 64, 0}));
    auto vecRate = Writes(0x400014);
    ASSERT_EQ(vecRate.size(), 1u);
    EXPECT_EQ(vecRate[0], U32s({3000, 0}));

    m_sim.ClearRequests();
    // The same structure goes in again and comes back with the rate of the restored mode, so
    // afterwards it no longer describes the tracking scan.
    ASSERT_EQ(QsDx_RestoreToNonTrackingScanMode(m_hDevice, &stored), 0);
    vecROI = Writes(0x400214);
    ASSERT_EQ(vecROI.size(), 1u);
    EXPECT_EQ(vecROI[0], U32s({256, 512, 0, 0, 0, 0})); // the profile's ROI again
    EXPECT_EQ(stored.nFrameRate, 200u);                 // the scene's rate
}

// The stored settings come back with the next open, field by field.
TEST_F(CQsRoadSettingsTest, TrackingScanSettingsAreLoadedAtOpen)
{
    // Nearly every field gets a value of its own, so two fields swapped while storing or loading
    // would show up.
    SQsTrackingScanPara para;
    std::memset(&para, 0, sizeof(para));
    para.eExposeMode = 1;
    para.nExposeTime = 70000; // more than 16 bits
    para.nLeftCameraGain = 3;
    para.nRightCameraGain = 4;
    para.nDynamicScanAngle = 15;
    para.nFltrRgnTh = 9;
    // Odd offsets, but still 64 columns by 256 rows like the right one, so the size check passes.
    para.sLeftROI = {10, 74, 20, 276};
    para.sRightROI = {100, 164, 30, 286};
    para.nFrameRate = 2000;
    para.nOutputFrameRate = 1000;
    ASSERT_EQ(QsDx_SetTrackingScanPara(m_hDevice, &para, 0), 0);

    ASSERT_EQ(QsDx_CloseDevice(m_hDevice), 0);
    SQsDxEyeDeviceInfoEx info = QsSimDeviceRecord(m_sim.GetAddress(), "road-key");
    int nErr = 1;
    // The new handle replaces the closed one in the fixture, whose teardown would otherwise work
    // on a handle that is gone.
    m_hDevice = QsDx_OpenDevice(reinterpret_cast<const SQsDxBivaneInfo*>(&info), nullptr, &nErr);
    ASSERT_NE(m_hDevice, nullptr) << nErr;
    SQsTrackingScanPara loaded;
    // Several flags are expected to be 0. Filled with 0xAB, a field the getter forgets cannot pass
    // for a loaded zero.
    std::memset(&loaded, 0xAB, sizeof(loaded));
    ASSERT_EQ(QsDx_GetTrackingScanPara(m_hDevice, &loaded), 0);
    EXPECT_EQ(loaded.bIsEnableCalibROI, 0);
    EXPECT_EQ(loaded.eExposeMode, 1);
    EXPECT_EQ(loaded.nExposeTime, 70000u);
    EXPECT_EQ(loaded.nLeftCameraGain, 3);
    EXPECT_EQ(loaded.nRightCameraGain, 4);
    EXPECT_EQ(loaded.nDynamicScanAngle, 15);
    EXPECT_EQ(loaded.nFltrRgnTh, 9);
    EXPECT_EQ(loaded.sLeftROI.nLeft, 10);
    EXPECT_EQ(loaded.sLeftROI.nRight, 74);
    EXPECT_EQ(loaded.sLeftROI.nTop, 20);
    EXPECT_EQ(loaded.sLeftROI.nBottom, 276);
    EXPECT_EQ(loaded.sRightROI.nLeft, 100);
    EXPECT_EQ(loaded.sRightROI.nBottom, 286);
    EXPECT_EQ(loaded.nFrameRate, 2000u);
    EXPECT_EQ(loaded.nOutputFrameRate, 1000u);
    EXPECT_EQ(loaded.bIsSwingEnable, 0);
    EXPECT_EQ(loaded.bIsRGBEnable, 0);
    // The caller left this flag and the next at 0; the 1 comes from storing and has to survive the
    // reopening.
    EXPECT_EQ(loaded.bIsStrobeEnable, 1);
    EXPECT_EQ(loaded.bIsAntiReflectGainEnable, 1);
    EXPECT_EQ(QsDx_SetToTrackingScanMode(m_hDevice, nullptr), 0); // valid without a new store
}

/** Codes of the frame without a device behind the handle. */
TEST(RoadSettingsFrame, CodesBeforeInitAndForNullHandles)
{
    int nStatus = 0;
    EXPECT_EQ(QsDx_SetStrobeTime(nullptr, 1), -60000);
    EXPECT_EQ(QsDx_ConfigEyeExpose(nullptr, keExposeMode_Manual, 1), -60000);
    EXPECT_EQ(QsDx_GetStrobeTime(nullptr, &nStatus), 0u);
    EXPECT_EQ(nStatus, -60000);
    // Before Init this one answers -79995 and not -60000, unlike the strobe time getter above.
    EXPECT_EQ(QsDx_IsEnableISPAWB(nullptr, &nStatus), 0); // handle first
    EXPECT_EQ(nStatus, -79995);
    // Gives -80000 with neither an SDK nor a handle, so it looks at neither before refusing.
    EXPECT_EQ(QsDx_IsSupportEndAngleThres(nullptr, &nStatus), false);
    EXPECT_EQ(nStatus, -80000);
    const int arrInit[1] = {0};
    ASSERT_EQ(QsDx_Init(arrInit), 0);
    EXPECT_EQ(QsDx_SetStrobeTime(nullptr, 1), -79995);
    // A refused handle gives the same default of 1 as a sensor that answers with an error, and -1
    // for the running rate below.
    EXPECT_EQ(QsDx_GetAntiReflectGainType(nullptr, &nStatus), 1);
    EXPECT_EQ(nStatus, -79995);
    EXPECT_EQ(QsDx_QueryRunningFPS(nullptr, &nStatus), -1);
    EXPECT_EQ(nStatus, -79995);
    EXPECT_EQ(QsDx_GetCaptureMode(nullptr, nullptr), 0); // no status pointer: the default only
    int nUnknown = 0;
    EXPECT_EQ(QsDx_SetFrameRate(&nUnknown, 10), -79995); // never made: refused, not read
    QsDx_Destroy();
}

} // namespace

namespace {

TEST_F(CQsRoadSettingsTest, AutomaticRoiFromTheDistanceRange)
{
    // The rows are taken from the caller: 0 to 512 becomes the height of 512 in the write. The far
    // distance is passed before the near one.
    int nTop = 0;
    int nBottom = 512;
    // k = 100000: near 500 mm is 200 columns of disparity, far 1000 mm 100; 100 + 32 columns wide,
    // formatted to 160, the left one centred, the right one shifted by the near disparity.
    ASSERT_EQ(QsDx_AutoConfigDetectROI(m_hDevice, &nTop, &nBottom, 1000.0, 500.0), 0);
    const auto vecROI = Writes(0x400214);
    ASSERT_EQ(vecROI.size(), 1u);
    // Centring 160 columns on 1280 gives 560, written as 544. The right ROI starts 544 - 352 = 192
    // columns further left, the near disparity of 200 brought down to a multiple of 32.
    EXPECT_EQ(vecROI[0], U32s({160, 512, 0, 544, 352, 0}));
    // Equal distances leave no range to cover and are refused.
    EXPECT_EQ(QsDx_AutoConfigDetectROI(m_hDevice, &nTop, &nBottom, 1000.0, 1000.0), -59998);
}

/** A sensor with a swing motor that is switched off: the ROI is learnt from one measurement. */
class CQsRoadLearnRoiTest : public CQsRoadFixture
{
protected:
    // Changes only the capability word of the default profile, so what differs from the other
    // suite comes from the motor.
    SQsSimDeviceProfileParam ProfileParam() override
    {
        SQsSimDeviceProfileParam param;
        param.nCapability = 0x200; // a swing motor is fitted
        return param;
    }
    void BeforeOpen() override
    {
        m_sim.Registers().DefineU32(0x500000, 1); // the motor answers
        m_sim.Registers().DefineU32(0x500004, 0); // switched off
        m_sim.Registers().DefineU32(0x500008, 1);
        m_profile.SwingMotor().Install(m_sim); // and its motor board
    }
};

TEST_F(CQsRoadLearnRoiTest, ALineWithoutPointsRestoresTheOldPair)
{
    // The test keeps the reference from new, so it can change the tool's result between the two
    // calls and check the count at the end.
    auto* pTool = new CQsStandInLaserTool;
    CQsSDKDeviceCenter* pCenter = QsTestCenter();
    ASSERT_EQ(pCenter->LinkDevice(m_hDevice, 0, pTool), 0);
    pCenter->Release();
    // Null row pointers are accepted here, since the rows are to come from the measured line.
    EXPECT_EQ(QsDx_AutoConfigDetectROI(m_hDevice, nullptr, nullptr, 1000.0, 500.0), -79989); // no line
    auto vecROI = Writes(0x400214);
    // A failed measurement must not leave the sensor on the full frame it was widened to, so the
    // second write brings back the pair from before the call.
    ASSERT_EQ(vecROI.size(), 2u); // the full frame, then the old pair again
    EXPECT_EQ(vecROI[0], U32s({1280, 1024, 0, 0, 0, 0}));
    EXPECT_EQ(vecROI[1], U32s({256, 512, 0, 0, 0, 0}));

    // A line of 20 points: left x 0..190 at row 3, right x 1..191.
    m_sim.ClearRequests();
    pTool->SetResult(new CQsStandInLaserResult(20));
    ASSERT_EQ(QsDx_AutoConfigDetectROI(m_hDevice, nullptr, nullptr, 1000.0, 500.0), 0);
    vecROI = Writes(0x400214);
    // Two writes again, but now the second is the learnt pair in place of the old one. All points
    // lie on row 3, so the ROI is only 2 rows high and starts at row 3; on the left the margin is
    // cut off at column 0.
    ASSERT_EQ(vecROI.size(), 2u);
    // 16 columns each side (-16 .. 206, kept inside the sensor), formatted to 224 columns.
    EXPECT_EQ(vecROI[1], U32s({224, 2, 3, 0, 0, 3}));
    // Ending the tool has to drop the reference taken by the link, which leaves only the test's
    // own to release.
    QsDx_EndDetectLaser(m_hDevice);
    EXPECT_EQ(pTool->GetRefCount(), 1u);
    pTool->Release();
}

} // namespace
