// The logistics tool's per-line rules, line by line: lines made here go
// straight to the tool's capture callback with the time stamps and work
// statuses each case needs, and what the tool gave each line (its step, its
// X offset, the X offset it reports, the reset flag) is read back. The tool
// is the real one over the simulated logistics sensor; the belt does not run.
// Time stamps count microseconds: step = difference x speed x 1e-6.
#include "tests/logistics/LogisticsSimFixture.h"

#include <cstdio>
#include <string>

#include "common/QsLogCapture.h"
#include "core/QsEyeDeviceSink.h"
#include "tests/sink/QsSinkFakes.h"

namespace {

using EStatus = IQsLogisticsAdditionData::EQsLogisticsStatus;
constexpr EStatus s_eBegin = IQsLogisticsAdditionData::QS_LOGISTICS_STATUS_BEGIN; // 1: an ordinary line
constexpr EStatus s_eInside = IQsLogisticsAdditionData::QS_LOGISTICS_STATUS_LINE;  // 2
constexpr EStatus s_eEnd = IQsLogisticsAdditionData::QS_LOGISTICS_STATUS_END;     // 3: a parcel's closing line

/** The addition data of a made line: keeps the X offset the tool reports for it. */
class CQsRuleAddition : public CQsFakeLogisticsAddition
{
public:
    double m_dReported = -12345.0;
    void SetXOffset(double dOffset) override { m_dReported = dOffset; }
};

/** A made line: keeps the after-processing values the tool gave it. */
class CQsRuleLine : public CQsFakeLaserResult
{
public:
    double m_dXOffset = -12345.0;
    double m_dStep = -12345.0;
    int ProcessResult(const SQsLaserResultAfterProcParam& param) override
    {
        m_dXOffset = param.m_dXOffset;
        m_dStep = param.m_dXOffsetStep;
        return 0;
    }
};

class CQsCountingSink : public IQsEyeDeviceSink
{
public:
    void OutputSurface(IQsSurface*, IQsSurface*) override {}
    void OutputResult(IQsDetectResult*) override { ++m_nResults; }
    void OutputResultEx(IQsDetectResult*, bool) override { ++m_nResults; }
    int m_nResults = 0;
};

/** What the tool made of one line. */
struct SQsRuleSeen
{
    double dStep = 0.0;
    double dXOffset = 0.0; ///< the accumulated offset the line's points get
    double dReported = 0.0; ///< the X offset of the last ordinary line, set on the addition data
    bool bReset = false;
};

class CQsLogisticsLineRulesTest : public CQsLogisticsSimFixture
{
protected:
    void SetUp() override
    {
        CQsLogisticsSimFixture::SetUp();
        if (HasFatalFailure()) return;
        OpenAndBegin();
        if (HasFatalFailure()) return;
        m_pTool = Tool();
        ASSERT_NE(m_pTool, nullptr);
        m_pSink = new CQsCountingSink;
        ASSERT_EQ(m_pTool->RegisterResultSink(m_pSink), 0);
    }

    void TearDown() override
    {
        if (m_pTool != nullptr) m_pTool->UnRegisterResultSink();
        QsSafeRelease(&m_pSink);
        CQsLogisticsSimFixture::TearDown();
    }

    /** Speed and the three reset limits; no limit unless given. */
    void Configure(double dSpeed, double dXTotal = 1e9, double dInterval = 1e9, double dTimeOut = 1e9)
    {
        ASSERT_EQ(m_pTool->SetSpeed(dSpeed), 0);
        ASSERT_EQ(m_pTool->AutoResetForXTotleLength(dXTotal), 0);
        ASSERT_EQ(m_pTool->AutoResetForObjectDiff(dInterval), 0);
        ASSERT_EQ(m_pTool->AutoResetForObjectTimeOut(dTimeOut), 0);
    }

    /** A pending reset to the begin offset: the next status-1 line is a first line again. */
    void Restart(double dBegin) { ASSERT_EQ(m_pTool->ResetOffsetValue(dBegin), 0); }

    SQsRuleSeen Feed(int64_t nTimeStamp, EStatus eStatus)
    {
        auto* pLine = new CQsRuleLine;
        auto* pAddition = new CQsRuleAddition;
        pAddition->m_eStatus = eStatus;
        pLine->m_nTimeStamp = nTimeStamp;
        pLine->SetAddition(pAddition);
        m_pTool->OnCaptureResultData(nullptr, pLine);
        SQsRuleSeen seen{pLine->m_dStep, pLine->m_dXOffset, pAddition->m_dReported, pAddition->IsResetOffset()};
        pAddition->Release();
        pLine->Release();
        return seen;
    }

    CQsDetectLogistics* m_pTool = nullptr;
    CQsCountingSink* m_pSink = nullptr;
};

TEST_F(CQsLogisticsLineRulesTest, StepIsTheSignedTimeDifferenceTimesSpeed)
{
    struct SQsCase
    {
        const char* pszName;
        double dSpeed;
        int64_t nDiff;
        double dStep;
    };
    const SQsCase arrCases[] = {
        {"5000 us at 2.0 mm/s", 2.0, 5000, 0.01},          // 5000 x 2.0 x 1e-6
        {"a stamp going back", 2.0, -5000, -0.01},          // signed: -5000 x 2.0 x 1e-6
        {"a stamp repeated", 400.0, 0, 0.0},
        {"speed 0", 0.0, 5000, 0.0},
    };
    for (const SQsCase& c : arrCases) {
        SCOPED_TRACE(c.pszName);
        Configure(c.dSpeed);
        Restart(100.0);
        const SQsRuleSeen first = Feed(1000000, s_eBegin);
        EXPECT_TRUE(first.bReset);
        EXPECT_EQ(first.dStep, 0.0) << "the first line after a reset has no step";
        EXPECT_NEAR(first.dXOffset, 100.0, 1e-12);
        EXPECT_NEAR(first.dReported, 100.0, 1e-12);
        const SQsRuleSeen second = Feed(1000000 + c.nDiff, s_eBegin);
        EXPECT_FALSE(second.bReset);
        EXPECT_NEAR(second.dStep, c.dStep, 1e-12);
        EXPECT_NEAR(second.dXOffset, 100.0 + c.dStep, 1e-12);
        EXPECT_NEAR(second.dReported, 100.0 + c.dStep, 1e-12);
    }
    EXPECT_EQ(m_pSink->m_nResults, 8) << "every line reaches the sink";
}

TEST_F(CQsLogisticsLineRulesTest, AStepThatJumpsByMoreThanHalfIsLoggedAtTheInformationLevel)
{
    // 1000 mm/s: 10000 us is a step of 10.0, 15500 us one of 15.5, 14900 us one of 14.9.
    struct SQsCase
    {
        const char* pszName;
        int64_t nFirstDiff;  // gives the last step
        int64_t nSecondDiff; // gives the next step
        const char* pszLogged; // nullptr: nothing logged
    };
    const SQsCase arrCases[] = {
        // 15.5 - 10.0 = 5.5 > 10.0 / 2
        {"10.0 then 15.5", 10000, 15500, "Error Step 10.000000 15.500000"},
        // 14.9 - 10.0 = 4.9, not above 5.0
        {"10.0 then 14.9", 10000, 14900, nullptr},
        // 15.0 - 10.0 = 5.0, not above 5.0
        {"10.0 then 15.0", 10000, 15000, nullptr},
        // a last step of 0 never logs, whatever follows
        {"0 then 15.5", 0, 15500, nullptr},
        // a step that falls logs nothing
        {"10.0 then 2.0", 10000, 2000, nullptr},
    };
    Configure(1000.0);
    for (const SQsCase& c : arrCases) {
        SCOPED_TRACE(c.pszName);
        Restart(0.0);
        CQsLogCapture log;
        Feed(1000000, s_eBegin); // first line: no step, and the last step starts at 0
        Feed(1000000 + c.nFirstDiff, s_eBegin);
        Feed(1000000 + c.nFirstDiff + c.nSecondDiff, s_eBegin);
        if (c.pszLogged != nullptr) {
            EXPECT_EQ(log.Count("Error Step"), 1);
            EXPECT_TRUE(log.Contains(c.pszLogged, QS_LOG_INFO));
        } else {
            EXPECT_EQ(log.Count("Error Step"), 0);
        }
    }
}

TEST_F(CQsLogisticsLineRulesTest, ResetRulesApplyAtOrdinaryLinesOnly)
{
    // Begin offset 100; the second line brings the offset to 990 (890000 us at 1000 mm/s:
    // step 890.0), the third line is the one under test.
    struct SQsCase
    {
        const char* pszName;
        double dXTotal, dInterval, dTimeOut;
        int64_t nDiff;  // of the third line: at 1000 mm/s, 1000 us per mm
        EStatus eStatus;
        bool bReset;
        double dXOffset;  // of the third line
        double dReported; // its reported X offset: that of the last status-1 line
    };
    const SQsCase arrCases[] = {
        // 1000.0 < 990.0 + 20.0: reset to the begin offset, step 0.
        {"past the X total length", 1000.0, 1e9, 1e9, 20000, s_eBegin, true, 100.0, 100.0},
        // 1000.0 < 990.0 + 10.0 is false: the limit itself is allowed.
        {"at the X total length", 1000.0, 1e9, 1e9, 10000, s_eBegin, false, 1000.0, 1000.0},
        // step 20.0 > interval 15.0
        {"above the object interval", 1e9, 15.0, 1e9, 20000, s_eBegin, true, 100.0, 100.0},
        // step 15.0 > 15.0 is false
        {"at the object interval", 1e9, 15.0, 1e9, 15000, s_eBegin, false, 1005.0, 1005.0},
        // any time since the last parcel is above a time-out of -1 ms
        {"past the object time-out", 1e9, 1e9, -1.0, 20000, s_eBegin, true, 100.0, 100.0},
        // every limit passed, but inside a parcel (2) or at its close (3): no reset, the offset
        // goes on to 1010.0 and the reported offset stays the second line's 990.0.
        {"inside a parcel", 1000.0, 15.0, -1.0, 20000, s_eInside, false, 1010.0, 990.0},
        {"closing a parcel", 1000.0, 15.0, -1.0, 20000, s_eEnd, false, 1010.0, 990.0},
    };
    for (const SQsCase& c : arrCases) {
        SCOPED_TRACE(c.pszName);
        Configure(1000.0);
        Restart(100.0);
        Feed(1000000, s_eBegin);
        const SQsRuleSeen second = Feed(1890000, s_eBegin);
        ASSERT_FALSE(second.bReset);
        ASSERT_NEAR(second.dXOffset, 990.0, 1e-9);
        Configure(1000.0, c.dXTotal, c.dInterval, c.dTimeOut);
        const SQsRuleSeen third = Feed(1890000 + c.nDiff, c.eStatus);
        EXPECT_EQ(third.bReset, c.bReset);
        EXPECT_NEAR(third.dStep, c.bReset ? 0.0 : static_cast<double>(c.nDiff) * 1e-3, 1e-9);
        EXPECT_NEAR(third.dXOffset, c.dXOffset, 1e-9);
        EXPECT_NEAR(third.dReported, c.dReported, 1e-9);
    }
}

TEST_F(CQsLogisticsLineRulesTest, WithoutASinkALineChangesNothing)
{
    Configure(400.0);
    Restart(100.0);
    Feed(1000000, s_eBegin);
    ASSERT_EQ(m_pTool->UnRegisterResultSink(), 0);
    const SQsRuleSeen dropped = Feed(1005000, s_eBegin);
    EXPECT_EQ(dropped.dXOffset, -12345.0) << "a dropped line is not processed";
    ASSERT_EQ(m_pTool->RegisterResultSink(m_pSink), 0);
    // The offset goes on from the last line the tool worked: 10000 us after it, 4.0.
    EXPECT_NEAR(Feed(1010000, s_eBegin).dXOffset, 104.0, 1e-9);
    EXPECT_EQ(m_pSink->m_nResults, 2);
}

} // namespace
