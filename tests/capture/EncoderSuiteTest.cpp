/*
 * Checks how an encoder suite turns raw counter readings into a signed distance: readings are
 * added up across counter wraps, and the total is multiplied by the current step. The step comes
 * from roller radius and resolution or from a distance per pulse, and the run direction gives its
 * sign. Each test gets a fresh suite, but the rows of the wrap table share one.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "capture/QsEncoderSuite.h"

namespace {

class EncoderSuiteTest : public ::testing::Test
{
protected:
    // A failed ASSERT here keeps the test body from running, so the bodies use m_suite without a
    // null check.
    void SetUp() override { ASSERT_TRUE(QsCreateEncodeSuite("Laser Encode Suite", m_suite.Receive())); }
    CQsAutoRelease<IQsEncoderSuite> m_suite;
};

TEST_F(EncoderSuiteTest, WrapTable)
{
    struct SCase
    {
        unsigned int nMax;
        std::vector<unsigned int> vecCounts;
        std::vector<uint64_t> vecTotals; // accumulated counts after each input
    };
    // A reading below the previous one counts as a wrap with a period of nMax + 1: with 99, going
    // from 98 to 2 adds 2 - 98 + 100 = 4.
    const SCase arrCases[] = {
        {0xFFFF, {65534, 65535, 0, 1}, {65534, 65535, 65536, 65537}},
        {0xFFFF, {1000, 1000, 1001}, {1000, 1000, 1001}},
        {99, {98, 2, 50, 49}, {98, 102, 150, 249}}, // wraps twice, the second time by 99
        {0xFFFFFFFFu, {0xFFFFFFFEu, 1}, {0xFFFFFFFEull, 0xFFFFFFFEull + 3}},
    };
    m_suite->SetEncodeParamType(keEncodeParam_DistancePerPulse);
    m_suite->SetEncodeDistancePerPulse(1.0);
    for (const SCase& c : arrCases) {
        ASSERT_EQ(m_suite->SetMaxEncoderNo(c.nMax), 0);
        // Without this the first reading would count on from the previous row: 1000 after 1 would
        // add 999 to 65537.
        m_suite->Clear();
        for (size_t i = 0; i < c.vecCounts.size(); ++i) {
            EXPECT_DOUBLE_EQ(m_suite->ConvertEncodeData(c.vecCounts[i]), double(c.vecTotals[i]))
                << "max " << c.nMax << " input " << i;
        }
    }
}

TEST_F(EncoderSuiteTest, StepFromRadiusOrDistanceAndDirection)
{
    EXPECT_DOUBLE_EQ(m_suite->GetEncodeStep(), 0.0);
    m_suite->SetRollerRadius(50.0);
    EXPECT_EQ(m_suite->SetResolution(1000), 0);
    // The step is 2 * 3.1415926 * 50 / 1000; a longer pi would be off by about 5e-9 and miss the
    // 1e-12 tolerance.
    EXPECT_NEAR(m_suite->GetEncodeStep(), 0.31415926, 1e-12);

    m_suite->Clear();
    EXPECT_NEAR(m_suite->ConvertEncodeData(1000), 1000 * 0.31415926, 1e-9);
    EXPECT_NEAR(m_suite->ConvertEncodeData(1010), 1010 * 0.31415926, 1e-9);
    // Reverse negates every distance, including the counts gathered before.
    m_suite->SetRunDirection(keObjRunDirect_Reverse);
    EXPECT_NEAR(m_suite->GetEncodeStep(), -0.31415926, 1e-12);
    EXPECT_NEAR(m_suite->ConvertEncodeData(1010), -1010 * 0.31415926, 1e-9);

    m_suite->SetEncodeParamType(keEncodeParam_DistancePerPulse);
    m_suite->SetEncodeDistancePerPulse(0.25);
    EXPECT_DOUBLE_EQ(m_suite->GetEncodeStep(), -0.25);
    // Another type leaves the step as it was.
    m_suite->SetEncodeParamType(static_cast<EQsEncodeParamType>(7));
    m_suite->SetEncodeDistancePerPulse(0.5);
    EXPECT_DOUBLE_EQ(m_suite->GetEncodeStep(), -0.25);
}

TEST_F(EncoderSuiteTest, ZeroValuesAreRefused)
{
    m_suite->SetRollerRadius(10.0);
    ASSERT_EQ(m_suite->SetResolution(100), 0);
    const double dStep = m_suite->GetEncodeStep();
    EXPECT_EQ(m_suite->SetResolution(0), -1);
    EXPECT_EQ(m_suite->GetResolution(), 100u);
    // The refused 0 must not reach the division behind the step.
    EXPECT_DOUBLE_EQ(m_suite->GetEncodeStep(), dStep);
    EXPECT_TRUE(std::isfinite(m_suite->ConvertEncodeData(5)));

    EXPECT_EQ(m_suite->SetMaxEncoderNo(0), -1);
    EXPECT_EQ(m_suite->GetMaxEncoderNo(), 0xFFFFu);
}

TEST_F(EncoderSuiteTest, RadiusChangeBelowThresholdIsIgnored)
{
    m_suite->SetRollerRadius(1.0);
    m_suite->SetRollerRadius(1.0 + 1e-8);
    EXPECT_DOUBLE_EQ(m_suite->GetRollerRadius(), 1.0);
    CQsAutoRelease<IQsEncoderSuite> unnamed;
    ASSERT_TRUE(QsCreateEncodeSuite(nullptr, unnamed.Receive()));
    EXPECT_TRUE(static_cast<CQsEncoderSuite*>(unnamed.Get())->GetName().empty());
}

} // namespace
