// The two logistics calibrations: the sensor's own (clear, start, read back),
// the conveyor-angle search over its edge cases, and the conveyor-angle run on
// the simulated belt that finds a known tilt, writes M x R back, and ends on
// an abort, on the end of the tool, or refuses a range it cannot search.
#include "tests/logistics/LogisticsSimFixture.h"

#include <cmath>
#include <future>

#include "detect/QsLogisticsCalibrator.h"

namespace {

constexpr double s_dPi = 3.1415926;

// ---- the angle search (no device) ----

/** The diamond (-5, 0), (5, 0), (0, 3), (0, -3) as the search sees it at angle a (degrees). */
std::vector<double> DiamondSeenAt(double dAngle)
{
    // At angle a: u = c y, v = x + y s. The points whose (v, u) is the diamond:
    // y = u / c, x = v - y s.
    const double s = std::sin(dAngle / 180.0 * s_dPi);
    const double c = std::cos(dAngle / 180.0 * s_dPi);
    const double arrVU[4][2] = {{-5, 0}, {5, 0}, {0, 3}, {0, -3}};
    std::vector<double> vec;
    for (const auto& vu : arrVU) {
        const double y = vu[1] / c;
        vec.push_back(vu[0] - y * s);
        vec.push_back(y);
    }
    return vec;
}

TEST(LogisticsAngleSearch, EdgeCases)
{
    const std::vector<double> vecSquare = DiamondSeenAt(0.0);
    struct SQsCase
    {
        const char* pszName;
        double dFrom, dTo, dStep;
        std::vector<double> vecPoints;
        double dExpect;
        double dTolerance;
    };
    const SQsCase arrCases[] = {
        // Score 0 at the grid's own 0.
        {"square, -10 to 10 by 0.5", -10.0, 10.0, 0.5, vecSquare, 0.0, 0.0},
        // -20 + 100 x 0.2 by repeated addition is not exactly 0: the grid value nearest 0 wins.
        {"square, -20 to 20 by 0.2", -20.0, 20.0, 0.2, vecSquare, 0.0, 1e-12},
        {"empty range", 5.0, 5.0, 0.2, vecSquare, 0.0, 0.0},
        {"tilted by 7", -20.0, 20.0, 0.5, DiamondSeenAt(7.0), 7.0, 1e-9},
        {"tilted by -12.5", -20.0, 20.0, 0.5, DiamondSeenAt(-12.5), -12.5, 1e-9},
        {"step of 0 searches nothing", -20.0, 20.0, 0.0, DiamondSeenAt(7.0), 0.0, 0.0},
        {"negative step", -20.0, 20.0, -1.0, DiamondSeenAt(7.0), 0.0, 0.0},
        {"range not finite", -INFINITY, 20.0, 0.2, DiamondSeenAt(7.0), 0.0, 0.0},
    };
    for (const SQsCase& c : arrCases) {
        const double dAngle = CQsLogisticsCalibrator::QueryAngle(c.dFrom, c.dTo, c.vecPoints.data(), c.dStep);
        EXPECT_NEAR(dAngle, c.dExpect, c.dTolerance) << c.pszName;
    }
    const double d = CQsLogisticsCalibrator::QueryAngle(-20.0, 20.0, vecSquare.data(), 0.2);
    EXPECT_NE(d, 0.0) << "repeated addition never hits 0 exactly";
}

TEST(LogisticsAngleSearch, RangesAndStepsThatCannotBeSearchedAreRefused)
{
    struct SQsCase
    {
        double dFrom, dTo, dStep;
        bool bOk;
    };
    const SQsCase arrCases[] = {
        {-20.0, 20.0, 0.2, true},      {5.0, 5.0, 0.2, true},        {-20.0, 20.0, 0.0, false},
        {-20.0, 20.0, -0.1, false},    {-20.0, NAN, 0.2, false},     {-20.0, 20.0, INFINITY, false},
        {-20.0, 20.0, 4e-5, true},     {-20.0, 20.0, 3e-5, false},   {1e300, 2e300, 1.0, false},
    };
    for (const SQsCase& c : arrCases) {
        EXPECT_EQ(CQsLogisticsCalibrator::IsSearchable(c.dFrom, c.dTo, c.dStep), c.bOk)
            << c.dFrom << " " << c.dTo << " " << c.dStep;
    }
}

// ---- on the belt ----

class CQsLogisticsCalibrationTest : public CQsLogisticsSimFixture
{
protected:
    std::vector<uint32_t> SubsReceived()
    {
        std::vector<uint32_t> vec;
        for (const auto& entry : m_logistics.Special().Received()) vec.push_back(entry.first);
        return vec;
    }
};

TEST_F(CQsLogisticsCalibrationTest, SensorCalibrationClearsStartsAndReadsBack)
{
    OpenAndBegin();
    ASSERT_EQ(QsDx_LogisticsCalibration(m_hDevice), 0);
    EXPECT_EQ(SubsReceived(), (std::vector<uint32_t>{3, 1, 22}));
    double d = 0.0;
    ASSERT_EQ(QsDx_GetLogisticsBasePlaneHeight(m_hDevice, &d), 0);
    EXPECT_EQ(d, 850.0);
    // A refused start leaves the calibration as it was and returns the sensor's code.
    SQsSimFault fault;
    fault.eKind = QS_SIM_FAULT_ERROR_CODE;
    fault.nCommand = 100;
    fault.nParam = 0x121;
    fault.fnMatch = [](const SQsSimRequest& r) { return r.Word(0) == 1; };
    m_sim.AddFault(fault);
    EXPECT_EQ(QsDx_LogisticsCalibration(m_hDevice), 0x121);
}

TEST_F(CQsLogisticsCalibrationTest, ConveyorAngleOfATiltedParcelIsFoundAndWrittenAsMTimesR)
{
    SQsSimLogisticsParam belt;
    belt.nLineRate = 2000;
    belt.nParcels = 0;
    belt.nParcelLines = 6;
    belt.nGapLines = 4;
    // The parcel's top points: the diamond seen at 5 degrees (the float results keep it to 1e-6).
    const std::vector<double> vec = DiamondSeenAt(5.0);
    for (int i = 0; i < 4; ++i) belt.vecTopPoints.push_back({vec[i * 2] * 10.0, vec[i * 2 + 1] * 10.0, 100.0});
    OpenAndBegin(belt);
    ASSERT_EQ(QsDx_SetLogisticsCalibAngleStep(m_hDevice, 0.5), 0);
    ASSERT_EQ(QsDx_LogisticsCalibrationEx(m_hDevice, &CQsLogisticsSimFixture::OnLine, this), 0);
    const auto vecSent = m_logistics.Special().Received(40);
    ASSERT_EQ(vecSent.size(), 1u);
    ASSERT_EQ(vecSent[0].size(), 144u);
    double arrNew[18];
    std::memcpy(arrNew, vecSent[0].data(), 144);
    // M = identity with translation (10, 20, 30); R = identity with R[0][1] = sin a, R[1][1] = cos a.
    // M x R: row 0 (1, sin a, 0, 10), row 1 (0, cos a, 0, 20), rows 2 and 3 as M.
    const double dAngle = std::asin(arrNew[1]) * 180.0 / s_dPi;
    EXPECT_NEAR(dAngle, 5.0, 0.5) << "within one step";
    const double s = std::sin(dAngle / 180.0 * s_dPi);
    const double c = std::cos(dAngle / 180.0 * s_dPi);
    const double arrExpect[18] = {1, s, 0, 10, 0, c, 0, 20, 0, 0, 1, 30, 0, 0, 0, 1, 2.0 * c, 4.0 * c};
    for (int i = 0; i < 18; ++i) EXPECT_NEAR(arrNew[i], arrExpect[i], 1e-12) << i;
    EXPECT_FALSE(Seen().empty()) << "the callback saw the lines of the run";
    EXPECT_EQ(m_logistics.Special().Received(6).size(), 0u);
}

TEST_F(CQsLogisticsCalibrationTest, AnAbortOrTheEndOfTheToolEndsTheRun)
{
    for (int nWay = 0; nWay < 2; ++nWay) {
        SQsSimLogisticsParam belt;
        belt.nLineRate = 1000;
        belt.nParcels = 0;
        belt.nParcelLines = 100000; // no parcel closes
        if (nWay == 0) {
            OpenAndBegin(belt);
        } else {
            ASSERT_EQ(QsDx_BeginDetectLogistics(m_hDevice), 0);
        }
        m_logistics.Special().ClearReceived();
        auto future = std::async(std::launch::async, [this] {
            return QsDx_LogisticsCalibrationEx(m_hDevice, &CQsLogisticsSimFixture::OnLine, this);
        });
        ASSERT_TRUE(WaitForLines(m_vecSeen.size() + 3));
        if (nWay == 0) {
            EXPECT_EQ(QsDx_LogisticsAbortCalibrationEx(m_hDevice), 0);
        } else {
            QsDx_EndDetectLogistics(m_hDevice);
        }
        ASSERT_EQ(future.wait_for(std::chrono::seconds(5)), std::future_status::ready) << nWay;
        EXPECT_EQ(future.get(), -79920) << nWay;
        const std::vector<uint32_t> vecSubs = SubsReceived();
        EXPECT_EQ(vecSubs.back(), 3u) << "the calibration is cleared";
        EXPECT_TRUE(m_logistics.Special().Received(40).empty());
    }
}

TEST_F(CQsLogisticsCalibrationTest, UnsearchableRangesAreRefusedAndKept)
{
    OpenAndBegin();
    EXPECT_EQ(QsDx_SetLogisticsCalibAngleStep(m_hDevice, 0.0), -59998);
    EXPECT_EQ(QsDx_SetLogisticsCalibAngleStep(m_hDevice, -1.0), -59998);
    EXPECT_EQ(QsDx_SetLogisticsCalibAngleRange(m_hDevice, -INFINITY, 20.0), -59998);
    EXPECT_EQ(QsDx_SetLogisticsCalibAngleRange(m_hDevice, -1e9, 1e9), -59998) << "past a million candidates";
    EXPECT_EQ(QsDx_SetLogisticsCalibAngleRange(m_hDevice, -10.0, 10.0), 0);
    EXPECT_EQ(QsDx_SetLogisticsCalibAngleStep(m_hDevice, 0.1), 0);
}

} // namespace
