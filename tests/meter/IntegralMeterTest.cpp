// The laser-line integral meter against areas worked out by hand, through the
// object that QsDx_QueryInterface(50001) hands out.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include "QsDxSDK.h"

namespace {

struct SQsYZPoint
{
    double y;
    double z;
};

std::vector<SQsDx3DPosition> Profile(const std::vector<SQsYZPoint>& vecYZ)
{
    std::vector<SQsDx3DPosition> vec;
    for (const SQsYZPoint& p : vecYZ) {
        SQsDx3DPosition pos{};
        pos.nIndex = static_cast<int32_t>(vec.size());
        pos.point = {1.0, p.y, p.z};
        vec.push_back(pos);
    }
    return vec;
}

/** A meter from the exported query, released at the end of the test. */
class CQsMeterTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        void* pOut = nullptr;
        ASSERT_EQ(QsDx_QueryInterface(QSDX_INTERFACE_INTEGRAL_METER, &pOut), 0);
        m_pMeter = static_cast<IQsLaserLineIntegralMeter*>(pOut);
        ASSERT_NE(m_pMeter, nullptr);
    }
    void TearDown() override
    {
        if (m_pMeter != nullptr) {
            EXPECT_EQ(m_pMeter->Release(), 0u);
        }
    }
    /** Range 0..100, flat base 10: base area 100 x 10 = 1000, threshold 100 x 0.2 = 20. */
    void FlatBase()
    {
        m_pMeter->SettingRangeY(0, 100);
        m_pMeter->SettingBasicHeight(10);
        m_pMeter->ResetStreamVolume(0);
    }
    double Add(std::vector<SQsDx3DPosition> vec, double dStep)
    {
        return m_pMeter->UpdateLineData(vec.data(), static_cast<int>(vec.size()), dStep);
    }
    IQsLaserLineIntegralMeter* m_pMeter = nullptr;
};

const std::vector<SQsYZPoint> c_vecValley = {{5, 10}, {25, 6}, {50, 2}, {75, 6}, {95, 10}};

// Each profile over the flat base (area 1000, threshold 20), step 2.
// The valley: head 5 x 10 = 50; trapezoids 20 x 16/2 + 25 x 8/2 + 25 x 8/2 + 20 x 16/2 = 520; tail 5 x 10 = 50;
// area 620, so 1000 - 620 = 380 is added per unit step.
TEST_F(CQsMeterTest, ProfilesOverAFlatBaseAddWhatIsMissingBelowIt)
{
    const double dNaN = std::numeric_limits<double>::quiet_NaN();
    const double dInf = std::numeric_limits<double>::infinity();
    struct SQsCase
    {
        const char* pszName;
        std::vector<SQsYZPoint> vecPoints;
        double dAdded; ///< per unit step
    } arrCases[] = {
        {"valley in Y order", c_vecValley, 380},
        {"valley shuffled", {{50, 2}, {95, 10}, {5, 10}, {75, 6}, {25, 6}}, 380},
        // -20 is not beyond ymin and 130 lies beyond ymax: neither changes the area.
        {"valley with points outside the band", {{130, 0}, {50, 2}, {-20, 0}, {95, 10}, {5, 10}, {75, 6}, {25, 6}}, 380},
        {"valley with non-finite points", {{50, 2}, {dNaN, 0}, {95, 10}, {5, 10}, {40, dInf}, {75, 6}, {25, dNaN}, {25, 6}}, 380},
        // Constant Z: the area is 100 x Z. 9.875 leaves 12.5 (below 20): nothing; 9.75 leaves 25.
        {"just below the threshold", {{0.5, 9.875}, {50, 9.875}, {99.5, 9.875}}, 0},
        {"just above the threshold", {{0.5, 9.75}, {50, 9.75}, {99.5, 9.75}}, 25},
        {"empty belt over the whole band", {{0.5, 0}, {99.5, 0}}, 1000},
        {"level with the base", {{1, 10}, {99, 10}}, 0},
        {"above the base", {{1, 12}, {99, 12}}, 0},
        // Only points beyond ymax: the first of them covers the band, 100 x 4 = 400: 600 added.
        {"points only beyond ymax", {{140, 5}, {120, 4}}, 600},
        // Equal Y ordered by Z: (0.0001, 0), (50, 0), (50, 10): head 0, trapezoids 0 and 0, tail 50 x 10 = 500.
        // (Z 10 before Z 0 would end on Z 0: area 0.)
        {"equal Y ordered by Z", {{50, 10}, {50, 0}, {0.0001, 0}}, 500},
        {"no point beyond ymin", {{-5, 0}, {0, 0}}, 0},
        {"only non-finite points", {{dNaN, 1}, {2, dNaN}}, 0},
    };
    for (const SQsCase& tc : arrCases) {
        FlatBase();
        EXPECT_NEAR(Add(Profile(tc.vecPoints), 2.0), 2.0 * tc.dAdded, 1e-9) << tc.pszName;
    }
}

TEST_F(CQsMeterTest, NullOrEmptyProfilesAddNothing)
{
    FlatBase();
    EXPECT_EQ(m_pMeter->UpdateLineData(nullptr, 5, 1.0), 0.0);
    SQsDx3DPosition pos{};
    EXPECT_EQ(m_pMeter->UpdateLineData(&pos, 0, 1.0), 0.0);
    EXPECT_EQ(m_pMeter->UpdateLineData(&pos, -3, 1.0), 0.0);
}

TEST_F(CQsMeterTest, VolumeRunsOnFromTheResetValue)
{
    FlatBase();
    m_pMeter->ResetStreamVolume(100);
    EXPECT_DOUBLE_EQ(Add(Profile(c_vecValley), 0.5), 100 + 190);
    EXPECT_DOUBLE_EQ(Add(Profile(c_vecValley), 1.5), 100 + 190 + 570);
    m_pMeter->ResetStreamVolume(0);
    EXPECT_DOUBLE_EQ(Add(Profile(c_vecValley), 1.0), 380);
}

// Settings take effect at the next reset only.
TEST_F(CQsMeterTest, SettingsWaitForTheReset)
{
    FlatBase();
    m_pMeter->SettingBasicHeight(20); // not yet: the base area stays 1000
    EXPECT_DOUBLE_EQ(Add(Profile(c_vecValley), 1.0), 380);
    m_pMeter->ResetStreamVolume(0); // base 2000, threshold 20
    EXPECT_DOUBLE_EQ(Add(Profile(c_vecValley), 1.0), 1380);
    m_pMeter->SettingRangeY(0, 50); // band 0..50 at the next reset: base 1000, threshold 10
    m_pMeter->ResetStreamVolume(0);
    // Valley over 0..50: head 50, trapezoids 160 + 100 = 260, tail 0 (the last point is at 50): 310.
    EXPECT_DOUBLE_EQ(Add(Profile(c_vecValley), 1.0), 1000 - 310);
}

// Base line (10, 12), (90, 8) over 0..100: head 10 x 12 = 120, trapezoid 80 x 20/2 = 800, tail 10 x 8 = 80: 1000.
TEST_F(CQsMeterTest, BaseLineAreaAndItsModeStaysForGood)
{
    std::vector<SQsDx3DPosition> vecBase = Profile({{90, 8}, {10, 12}});
    m_pMeter->SettingRangeY(0, 100);
    m_pMeter->SettingBasicLine(vecBase.data(), static_cast<int>(vecBase.size()));
    vecBase[0].point.z = 1000; // the meter keeps its own copy
    m_pMeter->ResetStreamVolume(0);
    EXPECT_DOUBLE_EQ(Add(Profile(c_vecValley), 1.0), 380);
    // A later base height is only stored: the base line stays the base.
    m_pMeter->SettingBasicHeight(50);
    m_pMeter->ResetStreamVolume(0);
    EXPECT_DOUBLE_EQ(Add(Profile(c_vecValley), 1.0), 380);
}

TEST_F(CQsMeterTest, BaseLineWithoutAPointBeyondYMinAddsNothing)
{
    std::vector<SQsDx3DPosition> vecBase = Profile({{-10, 12}, {0, 8}});
    m_pMeter->SettingRangeY(0, 100);
    m_pMeter->SettingBasicLine(vecBase.data(), static_cast<int>(vecBase.size()));
    m_pMeter->ResetStreamVolume(0);
    EXPECT_EQ(Add(Profile({{1, 0}, {99, 0}}), 1.0), 0.0);
    m_pMeter->SettingBasicLine(nullptr, 4); // an empty base line
    m_pMeter->ResetStreamVolume(0);
    EXPECT_EQ(Add(Profile({{1, 0}, {99, 0}}), 1.0), 0.0);
}

// Before any reset the base area and the threshold are 0; the band is the stored one. Z -0.1 over 0..100:
// head 0.5 x -0.1, trapezoid 99 x -0.2 / 2, tail 0.5 x -0.1: -10, so 10 is added (a threshold of 20 would drop it).
TEST_F(CQsMeterTest, ThresholdIsZeroBeforeTheFirstReset)
{
    m_pMeter->SettingRangeY(0, 100);
    EXPECT_NEAR(Add(Profile({{0.5, -0.1}, {99.5, -0.1}}), 1.0), 10.0, 1e-9);
}

// Many points in any order: the same area as in order (a long profile exercises the bucket order).
TEST_F(CQsMeterTest, LongShuffledProfileMatchesItsOrderedArea)
{
    std::vector<SQsYZPoint> vecYZ;
    for (int i = 0; i < 2048; ++i) vecYZ.push_back({i * 0.05, (i % 7 == 0) ? 3.0 : 1.0});
    // Equal Y with different Z in the middle, in both orders.
    vecYZ.push_back({50.0, 9.0});
    vecYZ.push_back({50.0, -9.0});
    m_pMeter->SettingRangeY(0, 100);
    m_pMeter->SettingBasicHeight(10);
    m_pMeter->ResetStreamVolume(0);
    std::vector<SQsYZPoint> vecOrdered = vecYZ;
    std::sort(vecOrdered.begin(), vecOrdered.end(),
              [](const SQsYZPoint& a, const SQsYZPoint& b) { return a.y < b.y || (a.y == b.y && a.z < b.z); });
    const double dOrdered = Add(Profile(vecOrdered), 1.0);
    EXPECT_GT(dOrdered, 0.0);
    std::mt19937 rng(7);
    for (int nRound = 0; nRound < 3; ++nRound) {
        std::shuffle(vecYZ.begin(), vecYZ.end(), rng);
        m_pMeter->ResetStreamVolume(0);
        EXPECT_DOUBLE_EQ(Add(Profile(vecYZ), 1.0), dOrdered) << nRound;
    }
}

} // namespace
