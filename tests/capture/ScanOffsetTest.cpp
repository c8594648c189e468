/*
 * Checks how a scan offset grows from frame to frame in time, encoder, fixed-step and other modes,
 * and how an offset is compared with a capture distance. The table test feeds whole frame
 * sequences to one CQsScanOffset per case, so a frame's expected offset depends on the frames
 * before it. The other tests cover the logging of a time jump, the restart by Reset and the limit
 * in both directions of travel. The table test supplies an encoder suite; the time and fixed-step
 * tests outside it pass null instead.
 */
#include <gtest/gtest.h>

#include "capture/QsScanOffset.h"
#include "common/QsLogCapture.h"

namespace {

struct SFrame
{
    // Microseconds: a difference of 10000 at speed 100 gives 100 * 0.01 = 1.0.
    int64_t nTimeStamp;
    uint32_t nEncodeNo;
    double dOffset; // expected after the frame
    double dStep;
};

struct SOffsetCase
{
    const char* pszName;
    EQsPointCloudProcMode eMode;
    double dBegin;
    // Signed distance per second. The reverse row carries the minus sign here, so 10000 us at -100
    // give a step of -1.0.
    double dSpeed;
    double dFixedStep;
    EQsObjRunDirect eDirect;
    std::vector<SFrame> vecFrames;
};

TEST(ScanOffsetTest, OffsetTables)
{
    // The offset is a running sum: in the jump row 150000 us at speed 100 give a step of 15.0, and
    // 2.0 + 15.0 = 17.0. The wrap row counts 65534, 65535, 0, 1, which is three pulses. A first
    // frame has step 0 because there is nothing to measure from yet.
    const SOffsetCase arrCases[] = {
        {"time",
         kePointCloudProc_Time,
         5.0,
         100.0,
         0.0,
         keObjRunDirect_Forward,
         {{0, 0, 5.0, 0.0}, {10000, 0, 6.0, 1.0}, {20000, 0, 7.0, 1.0}}},
        {"time reverse",
         kePointCloudProc_Time,
         0.0,
         -100.0,
         0.0,
         keObjRunDirect_Reverse,
         {{1000, 0, 0.0, 0.0}, {11000, 0, -1.0, -1.0}, {21000, 0, -2.0, -1.0}}},
        {"time jump keeps its step",
         kePointCloudProc_Time,
         0.0,
         100.0,
         0.0,
         keObjRunDirect_Forward,
         {{0, 0, 0.0, 0.0}, {10000, 0, 1.0, 1.0}, {20000, 0, 2.0, 1.0}, {170000, 0, 17.0, 15.0}}},
        {"encoder: the first frame only records",
         kePointCloudProc_Encoder,
         2.0,
         0.0,
         0.0,
         keObjRunDirect_Forward,
         {{0, 1000, 2.0, 0.0}, {1, 1010, 12.0, 10.0}, {2, 1015, 17.0, 5.0}}},
        {"encoder across the wrap",
         kePointCloudProc_Encoder,
         0.0,
         0.0,
         0.0,
         keObjRunDirect_Forward,
         {{0, 65534, 0.0, 0.0}, {1, 1, 3.0, 3.0}}},
        {"fixed step: the first frame adds nothing",
         kePointCloudProc_FixedStep,
         1.0,
         0.0,
         0.5,
         keObjRunDirect_Forward,
         {{7, 0, 1.0, 0.0}, {8, 0, 1.5, 0.5}, {9, 0, 2.0, 0.5}}},
        {"other mode keeps the begin offset",
         kePointCloudProc_None,
         3.0,
         100.0,
         1.0,
         keObjRunDirect_Forward,
         {{0, 0, 3.0, 0.0}, {10000, 5, 3.0, 0.0}}},
    };
    for (const SOffsetCase& c : arrCases) {
        CQsAutoRelease<IQsEncoderSuite> suite;
        ASSERT_TRUE(QsCreateEncodeSuite("Laser Encode Suite", suite.Receive()));
        suite->SetEncodeParamType(keEncodeParam_DistancePerPulse);
        // With one unit per pulse the expected encoder steps equal the pulse differences, such as
        // 1010 - 1000 = 10.0.
        suite->SetEncodeDistancePerPulse(1.0);
        suite->SetRunDirection(c.eDirect);
        CQsScanOffset offset;
        offset.Reset(c.dBegin);
        suite->Clear();
        for (size_t i = 0; i < c.vecFrames.size(); ++i) {
            const SFrame& f = c.vecFrames[i];
            offset.Process(c.eMode, f.nTimeStamp, f.nEncodeNo, c.dSpeed, c.dFixedStep, suite.Get());
            EXPECT_NEAR(offset.GetOffset(), f.dOffset, 1e-9) << c.pszName << " frame " << i;
            EXPECT_NEAR(offset.GetStep(), f.dStep, 1e-9) << c.pszName << " frame " << i;
        }
    }
}

TEST(ScanOffsetTest, TimeJumpIsLoggedOnceAndBecomesTheReference)
{
    CQsLogCapture log;
    CQsScanOffset offset;
    offset.Reset(0.0);
    // The differences are 10000, 10000, 150000 and 10000: a steady pace, one jump, then the old
    // pace again.
    const int64_t arrStamps[] = {0, 10000, 20000, 170000, 180000};
    for (int64_t n : arrStamps)
        offset.Process(kePointCloudProc_Time, n, 0, 100.0, 0.0, nullptr);
    EXPECT_EQ(log.Count("Output: ErrorTimeStamp 20000 OriTimeStamp 170000 PreDelta 10000", QS_LOG_WARNING), 1);
    EXPECT_EQ(log.Count("ErrorTimeStamp"), 1);
    // 150000 became the reference, so the delta of 10000 that followed is not a jump either.
    EXPECT_EQ(offset.GetLastTimeDelta(), 150000);
}

TEST(ScanOffsetTest, ResetRestartsAtTheNewBegin)
{
    CQsScanOffset offset;
    offset.Reset(0.0);
    offset.Process(kePointCloudProc_FixedStep, 0, 0, 0.0, 2.0, nullptr);
    offset.Process(kePointCloudProc_FixedStep, 1, 0, 0.0, 2.0, nullptr);
    EXPECT_DOUBLE_EQ(offset.GetOffset(), 2.0);
    // Reset also forgets that frames were seen, so the next one adds nothing; otherwise the offset
    // would be 52.0.
    offset.Reset(50.0);
    offset.Process(kePointCloudProc_FixedStep, 2, 0, 0.0, 2.0, nullptr);
    EXPECT_DOUBLE_EQ(offset.GetOffset(), 50.0);
    EXPECT_DOUBLE_EQ(offset.GetStep(), 0.0);
}

TEST(ScanOffsetTest, CaptureDistanceInTheDirectionOfTravel)
{
    struct SCase
    {
        double dOffset;
        double dDistance;
        EQsObjRunDirect eDirect;
        bool bReached;
    };
    // The distance is positive for both directions. Forward needs an offset of at least +distance,
    // reverse one of at most -distance, and the limit itself counts as reached.
    const SCase arrCases[] = {
        {99.999, 100.0, keObjRunDirect_Forward, false}, {100.0, 100.0, keObjRunDirect_Forward, true},
        {150.0, 100.0, keObjRunDirect_Forward, true},   {-150.0, 100.0, keObjRunDirect_Forward, false},
        {-100.0, 100.0, keObjRunDirect_Reverse, true},  {-99.0, 100.0, keObjRunDirect_Reverse, false},
        {100.0, 100.0, keObjRunDirect_Reverse, false},  {1e9, 0.0, keObjRunDirect_Forward, false}, // 0: no limit
        {1e9, 1e-8, keObjRunDirect_Forward, false},                                                // not above 1e-7
    };
    for (const SCase& c : arrCases) {
        EXPECT_EQ(CQsScanOffset::IsCaptureDistanceReached(c.dOffset, c.dDistance, c.eDirect), c.bReached)
            << c.dOffset << " / " << c.dDistance << " dir " << c.eDirect;
    }
}

} // namespace
