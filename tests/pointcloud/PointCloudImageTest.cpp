// The pseudo-colour top view of a point cloud and the way back from its
// pixels, against images and points worked out by hand.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "QsDxSDK.h"

namespace {

// Small hand-made clouds are turned into RGB24 top views whose bytes are compared with hand-worked
// colours, and pixels or four-cornered regions of those views are then turned back into points. A
// conversion fills two records, the image and the limits, margin and pixel size it used, and the
// way back takes both together with the same cloud. The fixture holds one such pair, so a test
// that converts again into it releases the image first. Refused conversions are checked by status
// and must leave no image behind.
struct SRgb
{
    // The bytes in memory order, with no colour assigned to them here. As int they print as
    // numbers in a failure message, where unsigned char would print as characters.
    int b0, b1, b2;
};

// Nothing is range checked: x must be below nWidth and y below nHeight.
SRgb PixelAt(const SQsDxImageData& image, unsigned x, unsigned y)
{
    // Rows follow each other without padding, 3 bytes to a pixel: (22, 11) in an image 24 wide
    // starts at (11 x 24 + 22) x 3 = 858. Widening y first keeps the product out of 32-bit
    // unsigned arithmetic where size_t is wider.
    const unsigned char* p = image.pData + (size_t(y) * image.nWidth + x) * 3u;
    return {p[0], p[1], p[2]};
}

// The checks are not fatal, so one run reports each wrong byte. The coordinates are in the message
// because a failure is reported at these lines, not at the call.
void ExpectPixel(const SQsDxImageData& image, unsigned x, unsigned y, SRgb expected)
{
    const SRgb got = PixelAt(image, x, y);
    EXPECT_EQ(got.b0, expected.b0) << "(" << x << ", " << y << ")";
    EXPECT_EQ(got.b1, expected.b1) << "(" << x << ", " << y << ")";
    EXPECT_EQ(got.b2, expected.b2) << "(" << x << ", " << y << ")";
}

// Six points whose colours are worked out by hand: hue = trunc(z) % 360 (gradient 1); bytes 0, 1, 2 =
// int((sin(a pi / 180) + 1) 127) for a = hue - 120, hue + 120, hue with the single-precision pi.
// z 0: sin(-120) = -0.866 -> 17, sin(120) = 0.866 -> 236, sin(0) -> 127.
// z 40: sin(-80) = -0.985 -> 1, sin(160) = 0.342 -> 170, sin(40) = 0.643 -> 208.
// z -40: sin(-160) -> 83, sin(80) -> 252, sin(-40) -> 45.  z 200: sin(80) -> 252, sin(320) -> 45, sin(200) -> 83.
// z 45: sin(-75) = -0.966 -> 4, sin(165) = 0.259 -> 159, sin(45) = 0.707 -> 216.
// z 90: sin(-30) -> 63, sin(210) -> 63, sin(90 x 3.1415925/180) just below 1 -> 253 (254 with the exact pi).
const std::vector<SQsDx3DPointF> s_vecCloud = {{0, 0, 0},       {10, 0, 40}, {0, 4.9f, -40},
                                               {10, 4.9f, 200}, {5, 2, 45},  {8, 4, 90}};

// googletest builds a new fixture for each test, so no image or record passes from one test to the
// next.
class PointCloudImageTest : public ::testing::Test
{
protected:
    // Runs even when an ASSERT has left the test body early, so the image held at that moment is
    // still released. It covers only the last one: earlier images have to be released within the
    // test.
    void TearDown() override { QsDx_PointCloudTo2DImageRelease(&m_image); }
    // The count is in points, not bytes, and the type constant must match the element type of vec,
    // since the data is passed untyped. Returns the library's status, 0 for success, and fills
    // m_image and m_info.
    int FixedResolution(float fPixel, int nMargin, const std::vector<SQsDx3DPointF>& vec = s_vecCloud)
    {
        return QsDx_PointCloudTo2DFixedResolutionImage(QS_RESULT_3D_POINTF, int(vec.size()), vec.data(), fPixel, 1,
                                                       nMargin, &m_image, &m_info);
    }
    // Zeroed, so a test whose first conversion fails hands TearDown a null pData instead of an
    // indeterminate pointer.
    SQsDxImageData m_image = {};
    // Belongs to the image and the cloud of the same conversion; the picks read the margin, pixel
    // size and limits back from it.
    SQsDxPCTo2DConvertInfo m_info = {};
};

// A point's pixel is its distance from the cloud's minimum divided by the pixel size, cut to an
// integer, plus the margin: (5, 2) gives 10 + 2 = 12 and 4 + 2 = 6.
TEST_F(PointCloudImageTest, AFixedResolutionTopViewPutsEachPointsHueAtItsPixel)
{
    // Pixel 0.5, margin 2: X 0..10 is 20 columns, Y 0..4.9 is int(9.8 + 0.5) = 10 rows; 24 x 14 with the margins.
    ASSERT_EQ(FixedResolution(0.5f, 2), 0);
    EXPECT_EQ(m_image.nWidth, 24u);
    EXPECT_EQ(m_image.nHeight, 14u);
    EXPECT_EQ(m_image.nSize, 24u * 14u * 3u);
    EXPECT_EQ(m_image.nImageType, QSDX_IMAGE_RGB24);
    EXPECT_EQ(m_image.nChannels, 3);
    ExpectPixel(m_image, 2, 2, {17, 236, 127});
    // X 10 is 20 pixels from the minimum, so the point lands on column 22, one past the 20 cloud
    // columns 2..21 and already in the right margin.
    ExpectPixel(m_image, 22, 2, {1, 170, 208});
    // 4.9 / 0.5 = 9.8 is cut to 9, giving row 11; rounding would give row 12.
    ExpectPixel(m_image, 2, 11, {83, 252, 45});
    ExpectPixel(m_image, 22, 11, {252, 45, 83});
    ExpectPixel(m_image, 12, 6, {4, 159, 216});
    ExpectPixel(m_image, 18, 10, {63, 63, 253});
    // Every other pixel is 0: six pixels hold the cloud.
    int nLit = 0;
    for (unsigned y = 0; y < m_image.nHeight; ++y)
        for (unsigned x = 0; x < m_image.nWidth; ++x) {
            const SRgb p = PixelAt(m_image, x, y);
            // The OR counts a pixel once however many of its bytes are set.
            nLit += (p.b0 | p.b1 | p.b2) != 0;
        }
    EXPECT_EQ(nLit, 6);
    EXPECT_EQ(m_info.nEdgeMargin, 2);
    EXPECT_DOUBLE_EQ(m_info.dXMax, 10.0);
    // The limit is the float 4.9f widened to double, which differs from the double 4.9 by far more
    // than this comparison tolerates.
    EXPECT_DOUBLE_EQ(m_info.dYMax, double(4.9f));
    EXPECT_DOUBLE_EQ(m_info.dPixelResolution, 0.5);
    // Margin 3: 26 columns rounded up to 28, 16 rows.
    QsDx_PointCloudTo2DImageRelease(&m_image);
    ASSERT_EQ(FixedResolution(0.5f, 3), 0);
    EXPECT_EQ(m_image.nWidth, 28u);
    EXPECT_EQ(m_image.nHeight, 16u);
}

TEST_F(PointCloudImageTest, PixelsGoBackToTheNearestPointAndARegionCutsTheCloud)
{
    ASSERT_EQ(FixedResolution(0.5f, 2), 0);
    // Looks up a single pixel in the fixture's current image. Method 0 returns the cloud point
    // found, method 1 the pixel's own place, and method 2 the pixel's X with the Z of the point
    // found.
    const auto Pick = [&](SQsDx2DPoint pixel, int nMethod, double dSearch, SQsDx3DPoint& out) {
        return QsDx_Get3DPointsFrom2DPseudoColorImagePoints(&m_image, QS_RESULT_3D_POINTF, int(s_vecCloud.size()),
                                                            s_vecCloud.data(), &m_info, nMethod, 1, &pixel, dSearch,
                                                            &out);
    };
    // Pixel (13, 6) stands for (0.5 x 11, 0.5 x 4) = (5.5, 2): (5, 2) is 0.5 away in X.
    SQsDx3DPoint out = {-1, -1, -1};
    // The search distance is in cloud units, not pixels: 0.3 does not reach the point 0.5 away,
    // 0.6 does.
    EXPECT_EQ(Pick({13, 6}, 0, 0.3, out), QSDX_E_PC_PIXEL_NO_POINT);
    ASSERT_EQ(Pick({13, 6}, 0, 0.6, out), 0);
    EXPECT_DOUBLE_EQ(out.x, 5.0);
    EXPECT_DOUBLE_EQ(out.y, 2.0);
    EXPECT_DOUBLE_EQ(out.z, 45.0);
    ASSERT_EQ(Pick({13, 6}, 2, 0.6, out), 0);
    EXPECT_DOUBLE_EQ(out.x, 5.5);
    EXPECT_DOUBLE_EQ(out.z, 45.0);
    ASSERT_EQ(Pick({13, 6}, 1, 0.0, out), 0); // no search: the pixel's own place at Z 0
    EXPECT_DOUBLE_EQ(out.z, 0.0);
    EXPECT_EQ(Pick({1, 6}, 0, 0.6, out), QSDX_E_PC_PIXEL_NO_POINT); // inside the margin
    // Corners (2,12), (22,12), (22,2), (20,2) are (0,5), (10,5), (10,0), (9,0): the box's edges hold the four
    // corner points, and the slanted edge from (9,0) to (0,5) leaves (5,2) outside (x 5 < 5.4 at y 2).
    const SQsDx2DPoint arrCorners[4] = {{2, 12}, {22, 12}, {22, 2}, {20, 2}};
    // Preset to a count the cloud cannot give, so the check below fails if the call leaves it
    // unwritten.
    unsigned int nSelected = 99;
    void* pList = nullptr;
    ASSERT_EQ(QsDx_Get3DPointListFrom2DPseudoColorImageRect(&m_image, QS_RESULT_3D_POINTF, int(s_vecCloud.size()),
                                                            s_vecCloud.data(), &m_info, arrCorners, &nSelected, &pList),
              0);
    // Fatal, because the list is dereferenced next. The point left is (8, 4): at y 4 the slanted
    // edge is at x 9 - 9 x 4 / 5 = 1.8, so 8 lies inside.
    ASSERT_EQ(nSelected, 1u);
    // The list comes back in the record type of the input cloud, so this cast has to follow the
    // type constant passed above.
    const auto* pPoint = static_cast<const SQsDx3DPointF*>(pList);
    EXPECT_FLOAT_EQ(pPoint->x, 8.0f);
    EXPECT_FLOAT_EQ(pPoint->z, 90.0f);
    EXPECT_EQ(QsDx_2DPseudoColorImage3DPointListRelease(&nSelected, &pList), 0);
    EXPECT_EQ(pList, nullptr);
    EXPECT_EQ(nSelected, 0u);
    // Another cloud does not fit the record.
    std::vector<SQsDx3DPointF> vecOther = s_vecCloud;
    // Moves the cloud's X maximum to 11 while m_info still records 10.
    vecOther[1].x = 11.0f;
    SQsDx2DPoint pixel = {13, 6};
    EXPECT_EQ(QsDx_Get3DPointsFrom2DPseudoColorImagePoints(&m_image, QS_RESULT_3D_POINTF, int(vecOther.size()),
                                                           vecOther.data(), &m_info, 0, 1, &pixel, 0.6, &out),
              QSDX_E_PC_INFO_MISMATCH);
}

TEST_F(PointCloudImageTest, AScanOfFourLinesInEveryPointFormat)
{
    // Four lines k = 0..3 of eight points (k, i - 4, z), z 360 for y -1..1 and 400 elsewhere; pixel 1, margin 1:
    // 3 + 2 = 5 columns rounded up to 8, 7 + 2 = 9 rows; hue 400 % 360 = 40 and 0.
    std::vector<SQsDx3DPosition> vec0;
    std::vector<SQsDxPointRGBA_D> vec6;
    std::vector<SQsDxPointXYZI> vec5;
    std::vector<SQsDxPointXYZ> vec2;
    for (int k = 0; k < 4; ++k)
        for (int i = 0; i < 8; ++i) {
            // With the Y minimum at -4 and margin 1, y lands on row y + 5, so y -1..1 becomes rows
            // 4..6.
            const double y = i - 4, z = (y >= -1 && y <= 1) ? 360 : 400;
            vec0.push_back({i, 0, {double(k), y, z}});
            vec6.push_back({double(k), y, z, 0, 0});
            vec5.push_back({float(k), float(y), float(z), 0, 0.0f, {0, 0, 0}});
            vec2.push_back({float(k), float(y), float(z), 0});
        }
    // The pointers are untyped, so each type constant must stand beside the vector of its own
    // records. They are taken after the filling loops because push_back may move the storage.
    const struct
    {
        int nType;
        const void* pPoints;
    } arrCases[] = {{QS_RESULT_3D_POSITION, vec0.data()},
                    {QS_RESULT_POINT_RGBA_D, vec6.data()},
                    {QS_RESULT_POINT_XYZI, vec5.data()},
                    {QS_RESULT_POINT_XYZ, vec2.data()}};
    for (const auto& c : arrCases) {
        SCOPED_TRACE(c.nType);
        // Each format gets its own image and record, released at the end of the pass, apart from
        // the fixture's.
        SQsDxImageData image = {};
        SQsDxPCTo2DConvertInfo info = {};
        ASSERT_EQ(QsDx_PointCloudTo2DFixedResolutionImage(c.nType, 32, c.pPoints, 1.0f, 1, 1, &image, &info), 0);
        EXPECT_EQ(image.nWidth, 8u);
        EXPECT_EQ(image.nHeight, 9u);
        EXPECT_EQ(info.nEdgeMargin, 1);
        EXPECT_DOUBLE_EQ(info.dXMin, 0.0);
        EXPECT_DOUBLE_EQ(info.dXMax, 3.0);
        EXPECT_DOUBLE_EQ(info.dYMin, -4.0);
        EXPECT_DOUBLE_EQ(info.dYMax, 3.0);
        // Line k lands on column k + 1, so the lines fill columns 1..4 and the points of each line
        // rows 1..8.
        for (unsigned col = 1; col <= 4; ++col)
            for (unsigned row = 1; row <= 8; ++row)
                ExpectPixel(image, col, row, row >= 4 && row <= 6 ? SRgb{17, 236, 127} : SRgb{1, 170, 208});
        // Column 5 lies beyond the last line, k = 3, and stays 0 like the columns added by
        // rounding the width up to 8.
        ExpectPixel(image, 5, 1, {0, 0, 0});
        // Pixel (3, 5) is (2, 0): the point there, at 360.
        const SQsDx2DPoint pixel = {3, 5};
        SQsDx3DPoint out = {};
        ASSERT_EQ(QsDx_Get3DPointsFrom2DPseudoColorImagePoints(&image, c.nType, 32, c.pPoints, &info, 0, 1, &pixel, 0.5,
                                                               &out),
                  0);
        EXPECT_DOUBLE_EQ(out.x, 2.0);
        EXPECT_DOUBLE_EQ(out.y, 0.0);
        EXPECT_DOUBLE_EQ(out.z, 360.0);
        // Corners (2,2), (4,2), (4,7), (2,7) are (1,-3), (3,-3), (3,2), (1,2): line 2's points of y -2..1.
        const SQsDx2DPoint arrCorners[4] = {{2, 2}, {4, 2}, {4, 7}, {2, 7}};
        unsigned int nSelected = 0;
        void* pList = nullptr;
        ASSERT_EQ(QsDx_Get3DPointListFrom2DPseudoColorImageRect(&image, c.nType, 32, c.pPoints, &info, arrCorners,
                                                                &nSelected, &pList),
                  0);
        EXPECT_EQ(nSelected, 4u);
        QsDx_2DPseudoColorImage3DPointListRelease(&nSelected, &pList);
        QsDx_PointCloudTo2DImageRelease(&image);
    }
}

TEST_F(PointCloudImageTest, AFixedSizeTopViewAndItsRefusals)
{
    // 100 x 100, margin 24: the X range 10 over 52 pixels, the Y range 4.9 over 52: the pixel is 10/52.
    const int n = int(s_vecCloud.size());
    ASSERT_EQ(QsDx_PointCloudTo2DFixedSizeImage(QS_RESULT_3D_POINTF, n, s_vecCloud.data(), 100, 100, 1, 24, &m_image,
                                                &m_info),
              0);
    // One pixel size serves both axes and comes from the larger of the two quotients, so the
    // shorter Y range fills only part of its 52 rows.
    EXPECT_DOUBLE_EQ(m_info.dPixelResolution, 10.0 / 52.0);
    ExpectPixel(m_image, 24, 24, {17, 236, 127});
    ExpectPixel(m_image, 76, 24, {1, 170, 208}); // 10 / (10/52) = 52 + 24 = 76, the far margin's edge
    QsDx_PointCloudTo2DImageRelease(&m_image);
    // Margin 0: a point at the far limits maps to column 100 and row 100, outside the image: not written.
    ASSERT_EQ(
        QsDx_PointCloudTo2DFixedSizeImage(QS_RESULT_3D_POINTF, n, s_vecCloud.data(), 100, 100, 1, 0, &m_image, &m_info),
        0);
    ExpectPixel(m_image, 0, 0, {17, 236, 127});
    QsDx_PointCloudTo2DImageRelease(&m_image);
    // The points differ only in Z, so neither the X nor the Y range can give a pixel size.
    const SQsDx3DPointF arrFlat[2] = {{1, 1, 5}, {1, 1, 7}};
    // Every ordered comparison with NaN is false, so a test for a pixel size at or below 0 does
    // not catch it.
    const float fNan = std::numeric_limits<float>::quiet_NaN();
    struct SCase
    {
        const char* pszCase;
        int nStatus;
    };
    // The calls run here, in order, while the table is built; the loop below only compares their
    // statuses. At pixel 1e-4 the view would need about 100000 x 49000 x 3 bytes, roughly 14.7
    // billion.
    const SCase arrCases[] = {
        {"margin 25 of 100",
         QsDx_PointCloudTo2DFixedSizeImage(1, n, s_vecCloud.data(), 100, 100, 1, 25, &m_image, nullptr)},
        {"negative margin",
         QsDx_PointCloudTo2DFixedSizeImage(1, n, s_vecCloud.data(), 100, 100, 1, -1, &m_image, nullptr)},
        {"width 0", QsDx_PointCloudTo2DFixedSizeImage(1, n, s_vecCloud.data(), 0, 100, 1, 0, &m_image, nullptr)},
        {"negative width",
         QsDx_PointCloudTo2DFixedSizeImage(1, n, s_vecCloud.data(), -8, 100, 1, 0, &m_image, nullptr)},
        {"negative count",
         QsDx_PointCloudTo2DFixedSizeImage(1, -1, s_vecCloud.data(), 100, 100, 1, 0, &m_image, nullptr)},
        {"empty cloud", QsDx_PointCloudTo2DFixedSizeImage(1, 0, s_vecCloud.data(), 100, 100, 1, 0, &m_image, nullptr)},
        {"null image", QsDx_PointCloudTo2DFixedSizeImage(1, n, s_vecCloud.data(), 100, 100, 1, 0, nullptr, nullptr)},
        {"type 7", QsDx_PointCloudTo2DFixedSizeImage(7, n, s_vecCloud.data(), 100, 100, 1, 0, &m_image, nullptr)},
        {"a cloud of no extent", QsDx_PointCloudTo2DFixedSizeImage(1, 2, arrFlat, 100, 100, 1, 0, &m_image, nullptr)},
        {"pixel 0", QsDx_PointCloudTo2DFixedResolutionImage(1, n, s_vecCloud.data(), 0.0f, 1, 0, &m_image, nullptr)},
        {"negative pixel",
         QsDx_PointCloudTo2DFixedResolutionImage(1, n, s_vecCloud.data(), -0.5f, 1, 0, &m_image, nullptr)},
        {"pixel NaN", QsDx_PointCloudTo2DFixedResolutionImage(1, n, s_vecCloud.data(), fNan, 1, 0, &m_image, nullptr)},
        {"over 4 GiB",
         QsDx_PointCloudTo2DFixedResolutionImage(1, n, s_vecCloud.data(), 1e-4f, 1, 0, &m_image, nullptr)},
        {"negative margin, fixed pixel",
         QsDx_PointCloudTo2DFixedResolutionImage(1, n, s_vecCloud.data(), 0.5f, 1, -1, &m_image, nullptr)},
    };
    // Paired with arrCases by position alone, so a case added or moved there needs the same change
    // here.
    const int arrExpected[] = {QSDX_E_PC_MARGIN,     QSDX_E_PC_MARGIN,     QSDX_E_PC_NO_INPUT,   QSDX_E_PC_NO_INPUT,
                               QSDX_E_PC_NO_INPUT,   QSDX_E_PC_NO_INPUT,   QSDX_E_PC_NO_INPUT,   QSDX_E_PC_POINT_TYPE,
                               QSDX_E_PC_PIXEL_SIZE, QSDX_E_PC_PIXEL_SIZE, QSDX_E_PC_PIXEL_SIZE, QSDX_E_PC_PIXEL_SIZE,
                               QSDX_E_PC_NO_MEMORY,  QSDX_E_PC_MARGIN};
    // Catches a missing entry, not two entries in the wrong order.
    static_assert(sizeof(arrCases) / sizeof(arrCases[0]) == sizeof(arrExpected) / sizeof(arrExpected[0]), "table");
    for (size_t i = 0; i < sizeof(arrExpected) / sizeof(arrExpected[0]); ++i)
        EXPECT_EQ(arrCases[i].nStatus, arrExpected[i]) << arrCases[i].pszCase;
    // No refused call may leave an image, and the next conversion writes into this same record.
    EXPECT_EQ(m_image.pData, nullptr);
    // 200 x 100 with margin 25 converts (25 <= 100 / 4), but picks need the margin below both quarters.
    ASSERT_EQ(QsDx_PointCloudTo2DFixedSizeImage(1, n, s_vecCloud.data(), 200, 100, 1, 25, &m_image, &m_info), 0);
    const SQsDx2DPoint pixel = {30, 30};
    SQsDx3DPoint out = {};
    // Method 1 needs no nearby point and pixel (30, 30) lies inside the margin of 25, so the
    // margin itself is what gets refused: 25 is not below 100 / 4.
    EXPECT_EQ(QsDx_Get3DPointsFrom2DPseudoColorImagePoints(&m_image, 1, n, s_vecCloud.data(), &m_info, 1, 1, &pixel,
                                                           0.0, &out),
              QSDX_E_PC_MARGIN);
    EXPECT_EQ(QsDx_PointCloudTo2DImageRelease(nullptr), QSDX_E_PC_NO_INPUT);
    EXPECT_EQ(QsDx_2DPseudoColorImage3DPointListRelease(nullptr, nullptr), QSDX_E_PC_NO_INPUT);
}

} // namespace
