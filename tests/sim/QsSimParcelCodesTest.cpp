// The code markers the simulated logistics sensor paints, and where it puts
// a parcel in its colour frame, against values worked out by hand.
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "sim/QsSimParcelCodes.h"

namespace {

TEST(QsSimParcelCodesTest, AMarkersModulesSpellItsKindLengthTextAndCheckByte)
{
    // "P1-A": data bytes 1 (kind), 4, 0 (length), 'P' 0x50, '1' 0x31, '-' 0x2D, 'A' 0x41 and the
    // check byte 1 ^ 4 ^ 0x50 ^ 0x31 ^ 0x2D ^ 0x41 = 0x08: eight bytes, one a row, so 8 x 8 data
    // modules inside the dark and the light ring: 12 x 12.
    SQsSimCodeMarker marker;
    marker.strText = "P1-A";
    const std::vector<std::vector<bool>> grid = QsSimParcelCodes::Modules(marker);
    ASSERT_EQ(grid.size(), 12u);
    const auto fnRow = [&grid](size_t r) {
        unsigned n = 0;
        for (size_t c = 2; c < 10; ++c) n = (n << 1) | (grid[r][c] ? 1u : 0u);
        return n;
    };
    const unsigned arrExpected[8] = {0x01, 0x04, 0x00, 0x50, 0x31, 0x2D, 0x41, 0x08};
    for (size_t i = 0; i < 8; ++i) EXPECT_EQ(fnRow(2 + i), arrExpected[i]) << "data row " << i;
    for (size_t i = 0; i < 12; ++i) {
        ASSERT_EQ(grid[i].size(), 12u);
        EXPECT_TRUE(grid[0][i] && grid[11][i] && grid[i][0] && grid[i][11]) << "dark ring at " << i;
        if (i >= 1 && i <= 10) {
            EXPECT_FALSE(grid[1][i] || grid[10][i] || grid[i][1] || grid[i][10]) << "light ring at " << i;
        }
    }
    marker.bDamaged = true;
    EXPECT_NE(QsSimParcelCodes::Modules(marker)[9], grid[9]) << "a damaged marker's check byte differs";

    // 300 text bytes: 304 data bytes, 8 a row: 38 rows, 64 columns.
    uint32_t nColumns = 0;
    uint32_t nRows = 0;
    QsSimParcelCodes::MarkerSize(300, nColumns, nRows);
    EXPECT_EQ(nColumns, 68u);
    EXPECT_EQ(nRows, 42u);
}

TEST(QsSimParcelCodesTest, TheFootprintGoesThroughTheInverseOfARotatedCalibration)
{
    // M turns by 90 degrees about z and moves by (10, 20, 30): R = [0 -1 0; 1 0 0; 0 0 1], so
    // q = R^T (p - t). p (10, 25, 130): p - t = (0, 5, 100), q = (5, 0, 100); p (5, 20, 130):
    // p - t = (-5, 0, 100), q = (0, 5, 100). With Tu = Tv = 100 and the principal point
    // (160, 120): u = 100 x qx / qz + 160, v = 100 x qy / qz + 120: (165, 120) and (160, 125).
    const double arrM[16] = {0, -1, 0, 10, 1, 0, 0, 20, 0, 0, 1, 30, 0, 0, 0, 1};
    const double arrQ[16] = {1, 0, 0, -160, 0, 1, 0, -120, 0, 0, 1, 1, 0, 0, 1, 1};
    std::array<int, 4> rect = {};
    ASSERT_TRUE(QsSimParcelCodes::Footprint({{10.0, 25.0, 130.0}, {5.0, 20.0, 130.0}}, arrM, arrQ, 100.0, 100.0, rect));
    EXPECT_EQ(rect, (std::array<int, 4>{160, 120, 165, 125}));
    // A point 1.5 over: u 166.5 gives the right edge 166 (inside the projections).
    ASSERT_TRUE(QsSimParcelCodes::Footprint({{10.0, 26.5, 130.0}, {5.0, 20.0, 130.0}}, arrM, arrQ, 100.0, 100.0, rect));
    EXPECT_EQ(rect[2], 166);
    EXPECT_FALSE(QsSimParcelCodes::Footprint({{10.0, 25.0, 30.0}}, arrM, arrQ, 100.0, 100.0, rect))
        << "a point at the camera's depth does not project";
}

TEST(QsSimParcelCodesTest, MarkersSitSideBySideOrStackedOrNotAtAll)
{
    // Two short markers of 2-pixel modules: 12 x 12 modules and a label of 2 modules each side,
    // 32 x 32 pixels a label.
    const std::vector<SQsSimCodeMarker> vecMarkers = {{"P1-A", 1, false}, {"P1-B", 1, false}};
    struct SQsCase
    {
        int nRight;
        int nBottom;
        bool bPainted;
        int nSecondX; ///< where the second label starts
        int nSecondY;
    };
    const SQsCase arrCases[] = {
        {64, 32, true, 32, 0},  // side by side, just
        {63, 64, true, 0, 32},  // too narrow: one under the other
        {63, 63, false, 0, 0},  // neither
    };
    for (const SQsCase& c : arrCases) {
        std::vector<unsigned char> vecPixels(100 * 100, 0x40);
        const bool bPainted =
            QsSimParcelCodes::PaintParcel(vecPixels.data(), 100, 100, 0, 0, c.nRight, c.nBottom, vecMarkers, 2);
        EXPECT_EQ(bPainted, c.bPainted) << c.nRight << " x " << c.nBottom;
        if (!bPainted) {
            EXPECT_EQ(vecPixels, std::vector<unsigned char>(100 * 100, 0x40)) << "nothing painted";
            continue;
        }
        const auto fnAt = [&vecPixels](int x, int y) { return vecPixels[static_cast<size_t>(y) * 100 + x]; };
        // Each label: light for 4 pixels, then the dark ring.
        EXPECT_EQ(fnAt(c.nSecondX + 3, c.nSecondY + 3), QsSimParcelCodes::s_nLight);
        EXPECT_EQ(fnAt(c.nSecondX + 4, c.nSecondY + 4), QsSimParcelCodes::s_nDark);
        EXPECT_EQ(fnAt(c.nSecondX + 27, c.nSecondY + 27), QsSimParcelCodes::s_nDark) << "the ring's far corner";
        EXPECT_EQ(fnAt(c.nSecondX + 28, c.nSecondY + 28), QsSimParcelCodes::s_nLight);
        EXPECT_EQ(fnAt(c.nRight, 0), 0x40) << "nothing right of the parcel";
    }
}

} // namespace
