// Counter unwrapping of the device's convert suites.
#include <gtest/gtest.h>

#include <vector>

#include "common/QsLogCapture.h"
#include "device/QsTimeStampConvertSuite.h"
#include "device/QsValueConvertSuite.h"

namespace {

struct SQsValueCase
{
    const char* pszName;
    unsigned int nMax;
    unsigned int nMaxDelta;
    std::vector<unsigned int> vecRaw;
    std::vector<unsigned long long> vecExpected;
    int nDeltaLogs;
};

class CQsValueSuiteTest : public ::testing::TestWithParam<SQsValueCase>
{
};

TEST_P(CQsValueSuiteTest, UnwrapsAndReportsJumps)
{
    const SQsValueCase& c = GetParam();
    CQsLogCapture log;
    CQsAutoRelease<IQsValueConvertSuite> spSuite;
    ASSERT_TRUE(QsCreateValueConvertSuite("Frame", spSuite.Receive()));
    spSuite->SetMaxValue(c.nMax);
    spSuite->SetMaxDelta(c.nMaxDelta);
    spSuite->BeginConvert();
    for (size_t i = 0; i < c.vecRaw.size(); ++i) {
        EXPECT_EQ(spSuite->Convert(c.vecRaw[i]), c.vecExpected[i]) << "value " << i;
    }
    EXPECT_EQ(log.Count("Frame Delta"), c.nDeltaLogs);
}

const SQsValueCase s_arrValueCases[] = {
    {"wrap16", 0xFFFF, 0xFFFFFFFFu, {10, 12, 65534, 3}, {10, 12, 65534, 65539}, 0},
    {"delta1", 0xFFFFFFFFu, 1, {1, 2, 4}, {1, 2, 4}, 1},
    {"wrap32", 0xFFFFFFFFu, 0xFFFFFFFFu, {0xFFFFFFF0u, 5}, {0xFFFFFFF0ull, 0x100000005ull}, 0},
    // 0xFFFFFFFF is also the "no value yet" mark, so the next value counts from 0 again.
    {"all-ones", 0xFFFFFFFFu, 0xFFFFFFFFu, {0xFFFFFFFFu, 7}, {0xFFFFFFFFull, 0xFFFFFFFFull + 7}, 0},
};

INSTANTIATE_TEST_SUITE_P(Cases, CQsValueSuiteTest, ::testing::ValuesIn(s_arrValueCases),
                         [](const ::testing::TestParamInfo<SQsValueCase>& info) {
                             std::string s = info.param.pszName;
                             for (char& ch : s) if (ch == '-') ch = '_';
                             return s;
                         });

TEST(CQsValueSuite, BeginConvertStartsAgainFromZero)
{
    CQsAutoRelease<IQsValueConvertSuite> spSuite;
    ASSERT_TRUE(QsCreateValueConvertSuite(nullptr, spSuite.Receive()));
    spSuite->SetMaxValue(0xFFFF);
    spSuite->BeginConvert();
    EXPECT_EQ(spSuite->Convert(100), 100u);
    EXPECT_EQ(spSuite->Convert(150), 150u);
    spSuite->BeginConvert();
    EXPECT_EQ(spSuite->Convert(7), 7u);
}

TEST(CQsTimeStampSuite, ChecksDeltasOnlyWithAutoCheck)
{
    for (unsigned char bCheck : {0, 1}) {
        CQsLogCapture log;
        CQsAutoRelease<IQsTimeStampConvertSuite> spSuite;
        ASSERT_TRUE(QsCreateTimeStampConvertSuite("TS", spSuite.Receive()));
        spSuite->EnableAutoCheck(bCheck);
        spSuite->SetMaxTimeStamp(0xFFFFFFFFu);
        spSuite->SetConvertFactor(1.0);
        spSuite->BeginConvert();
        const unsigned int arrRaw[] = {100, 200, 300, 500};
        for (unsigned int nRaw : arrRaw) EXPECT_EQ(spSuite->Convert(nRaw), nRaw);
        EXPECT_EQ(log.Count("TS TimeStamp Delta 200 100 [500,300]", QS_LOG_WARNING), bCheck ? 1 : 0);
        EXPECT_EQ(log.Count("TimeStamp Delta"), bCheck ? 1 : 0);
    }
}

TEST(CQsTimeStampSuite, StartTimeStampSetsTheDeviceClockScale)
{
    CQsAutoRelease<IQsTimeStampConvertSuite> spSuite;
    ASSERT_TRUE(QsCreateTimeStampConvertSuite("TS", spSuite.Receive()));
    spSuite->SetMaxTimeStamp(0xFFFFFFFFu);
    spSuite->SetConvertFactor(5.0);
    spSuite->BeginConvert();
    EXPECT_EQ(spSuite->Convert(10), 50u);
    spSuite->SetStartTimeStamp(1000);
    EXPECT_EQ(spSuite->Convert(1100), 11u);
    // BeginConvert keeps the factor that the start set.
    spSuite->BeginConvert();
    EXPECT_EQ(spSuite->Convert(1000), 10u);
}

TEST(CQsTimeStampSuite, WrapsAtItsMaximum)
{
    CQsAutoRelease<IQsTimeStampConvertSuite> spSuite;
    ASSERT_TRUE(QsCreateTimeStampConvertSuite("TS", spSuite.Receive()));
    spSuite->SetMaxTimeStamp(999);
    spSuite->BeginConvert();
    EXPECT_EQ(spSuite->Convert(990), 990u);
    EXPECT_EQ(spSuite->Convert(5), 1005u); // 999 - 990 + 5 + 1 = 15 more
}

TEST(CQsTimeStampSuite, FormatConvertChangesNothing)
{
    CQsAutoRelease<IQsTimeStampConvertSuite> spSuite;
    ASSERT_TRUE(QsCreateTimeStampConvertSuite("TS", spSuite.Receive()));
    spSuite->SetMaxTimeStamp(1000);
    spSuite->BeginConvert();
    EXPECT_EQ(spSuite->FormatConvert(123), 123u); // before any Convert
    EXPECT_EQ(spSuite->Convert(500), 500u);
    EXPECT_EQ(spSuite->FormatConvert(600), 600u);  // forward 100
    EXPECT_EQ(spSuite->FormatConvert(450), 450u);  // backward 50 is shorter than forward 950
    EXPECT_EQ(spSuite->FormatConvert(100), 100u);  // backward 400 < forward 600
    EXPECT_EQ(spSuite->FormatConvert(900), 900u);  // forward 400 < backward 600
    EXPECT_EQ(spSuite->Convert(600), 600u);        // state was left alone
}

} // namespace
