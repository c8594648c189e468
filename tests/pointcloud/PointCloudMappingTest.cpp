// Points mapped onto a colour or sensor image from hand-made lines and a
// hand-made image, and 3D points of stereo pixel pairs, on a handle of the
// simulated sensor.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "common/QsSimDeviceTest.h"

#include "QsDxSDK.h"

namespace {

/** An RGB24 image of w x h whose pixel (x, y) has the bytes (10 x, 10 y, 7). */
std::vector<unsigned char> Pattern(unsigned w, unsigned h)
{
    std::vector<unsigned char> vec(size_t(w) * h * 3);
    for (unsigned y = 0; y < h; ++y)
        for (unsigned x = 0; x < w; ++x) {
            vec[(y * w + x) * 3] = uint8_t(10 * x);
            vec[(y * w + x) * 3 + 1] = uint8_t(10 * y);
            vec[(y * w + x) * 3 + 2] = 7;
        }
    return vec;
}

SQsDxImageData Record(std::vector<unsigned char>& vecPixels, unsigned w, unsigned h, int nType, uint8_t nChannels)
{
    SQsDxImageData image = {};
    image.pData = vecPixels.data();
    image.nSize = uint32_t(vecPixels.size());
    image.nWidth = w;
    image.nHeight = h;
    image.nImageType = nType;
    image.nBitsPerChannel = 8;
    image.nChannels = nChannels;
    return image;
}

/** The outputs of one mapping, preset to values no mapping writes. */
struct SMapped
{
    SQsDxImageData* pImage = reinterpret_cast<SQsDxImageData*>(uintptr_t(1));
    unsigned int nCount = 77;
    void* pPoints = reinterpret_cast<void*>(uintptr_t(1));
    ~SMapped()
    {
        if (pImage != reinterpret_cast<SQsDxImageData*>(uintptr_t(1)) &&
            pPoints != reinterpret_cast<void*>(uintptr_t(1))) {
            QsDx_ReleaseImageAndPointCloudMappedResult(&pImage, &pPoints);
        }
    }
    bool Untouched() const
    {
        return pImage == reinterpret_cast<SQsDxImageData*>(uintptr_t(1)) && nCount == 77 &&
               pPoints == reinterpret_cast<void*>(uintptr_t(1));
    }
    bool Empty() const { return pImage == nullptr && nCount == 0 && pPoints == nullptr; }
};

class PointCloudMappingTest : public CQsSimDeviceTest
{
protected:
    void SetUp() override
    {
        // A reprojection matrix of our own: cx -100, cy -50, f 500, 1 / b 0.02, Q[15] 0.5.
        double arrQ[16] = {};
        arrQ[0] = arrQ[5] = 1.0;
        arrQ[3] = -100.0;
        arrQ[7] = -50.0;
        arrQ[11] = 500.0;
        arrQ[14] = 0.02;
        arrQ[15] = 0.5;
        m_profile.Install(m_sim);
        m_sim.Registers().Define(0x300000, sizeof(arrQ), arrQ);
        m_sim.Registers().DefineU32(0x300080, 10); // the fixed disparity (parallax offset)
        _StartAndOpen("sim-mapping-key");
    }

    int MapRGB(const SQsDxImageData& image, int nType, std::vector<SQsLaserLineData>& vecLines, unsigned char byOption,
               SMapped& out)
    {
        return QsDx_GetMappedRGBImageAndPointCloud(m_hDevice, &image, nType, int(vecLines.size()), vecLines.data(),
                                                   byOption, &out.pImage, &out.nCount, &out.pPoints);
    }
};

/** Three lines of type 3: two points, none, one point; every colour word 0xABCDEF. */
struct SColourLines
{
    SQsDxPointXYZRGBA arrA[2] = {{1, 2, 3, 0xABCDEF}, {4, 5, 6, 0xABCDEF}};
    SQsDxPointXYZRGBA arrB[1] = {{7, 8, 9, 0xABCDEF}};
    // Left pixels (1, 1), (6, 2), (9, 1); right pixels (2, 3), (7, 0), (3, 3).
    SQsDx2DLRPoint arrPixA[2] = {{{1, 1}, {2, 3}}, {{6, 2}, {7, 0}}};
    SQsDx2DLRPoint arrPixB[1] = {{{9, 1}, {3, 3}}};
    std::vector<SQsLaserLineData> vecLines = std::vector<SQsLaserLineData>(3);
    SColourLines()
    {
        vecLines[0].p3DPoints = arrA;
        vecLines[0].p2DPoints = arrPixA;
        vecLines[0].nPointCount = 2;
        vecLines[2].p3DPoints = arrB;
        vecLines[2].p2DPoints = arrPixB;
        vecLines[2].nPointCount = 1;
    }
};

TEST_F(PointCloudMappingTest, PointsColouredFromTheImageAndTheImageWholeOrClipped)
{
    std::vector<unsigned char> vecPixels = Pattern(8, 4);
    const SQsDxImageData image = Record(vecPixels, 8, 4, QSDX_IMAGE_RGB24, 3);
    SColourLines lines;
    struct SCase
    {
        bool bRight;           // the left/right mapping onto side 1, else the colour mapping
        unsigned char byOption;
        uint32_t arrColour[3]; // by hand: bytes (10 x, 10 y, 7) of the pixel, 0xABCDEF outside the 8 x 4 image
        uint32_t nX, nY, nWidth, nHeight;
    };
    const SCase arrCases[] = {
        // Left pixels (1, 1), (6, 2), (9, 1): the last lies outside the image.
        {false, 0, {0x0A0A07, 0x3C1407, 0xABCDEF}, 0, 0, 8, 4},
        // Left pixels span x 1..9, y 1..2: cut to the image x 1..8 (7 wide, 4 after rounding), 1 high.
        {false, 1, {0x0A0A07, 0x3C1407, 0xABCDEF}, 1, 1, 4, 1},
        // Right pixels (2, 3), (7, 0), (3, 3); they span x 2..7 (5, rounded to 4), y 0..3.
        {true, 0, {0x141E07, 0x460007, 0x1E1E07}, 0, 0, 8, 4},
        {true, 1, {0x141E07, 0x460007, 0x1E1E07}, 2, 0, 4, 3},
    };
    for (const SCase& c : arrCases) {
        SCOPED_TRACE(testing::Message() << c.bRight << " " << int(c.byOption));
        SMapped out;
        const int nResult =
            c.bRight ? QsDx_GetMappedLRImageAndPointCloud(m_hDevice, 1, &image, QS_RESULT_POINT_XYZRGBA, 3,
                                                          lines.vecLines.data(), c.byOption, &out.pImage, &out.nCount,
                                                          &out.pPoints)
                     : MapRGB(image, QS_RESULT_POINT_XYZRGBA, lines.vecLines, c.byOption, out);
        ASSERT_EQ(nResult, 0);
        ASSERT_EQ(out.nCount, 3u);
        const auto* p = static_cast<const SQsDxPointXYZRGBA*>(out.pPoints);
        EXPECT_FLOAT_EQ(p[1].z, 6.0f);
        EXPECT_FLOAT_EQ(p[2].x, 7.0f);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(p[i].nColor, c.arrColour[i]) << i;
        ASSERT_NE(out.pImage, nullptr);
        EXPECT_EQ(out.pImage->nX, c.nX);
        EXPECT_EQ(out.pImage->nY, c.nY);
        EXPECT_EQ(out.pImage->nWidth, c.nWidth);
        EXPECT_EQ(out.pImage->nHeight, c.nHeight);
        EXPECT_EQ(out.pImage->nImageType, QSDX_IMAGE_RGB24);
        EXPECT_EQ(out.pImage->nChannels, 3);
        ASSERT_EQ(out.pImage->nSize, c.nWidth * c.nHeight * 3);
        for (uint32_t y = 0; y < c.nHeight; ++y)
            for (uint32_t x = 0; x < c.nWidth; ++x) {
                const unsigned char* px = out.pImage->pData + (y * c.nWidth + x) * 3;
                ASSERT_EQ(px[0], 10 * (c.nX + x)) << x << "," << y;
                ASSERT_EQ(px[1], 10 * (c.nY + y)) << x << "," << y;
                ASSERT_EQ(px[2], 7);
            }
    }
    // A grey image gives its byte in all three places: pixel (6, 2) of grey 200.
    std::vector<unsigned char> vecGrey(8 * 4, 0);
    vecGrey[2 * 8 + 6] = 200;
    const SQsDxImageData grey = Record(vecGrey, 8, 4, QSDX_IMAGE_GRAY8, 1);
    SMapped out;
    ASSERT_EQ(QsDx_GetMappedLRImageAndPointCloud(m_hDevice, 0, &grey, QS_RESULT_POINT_XYZRGBA, 3,
                                                 lines.vecLines.data(), 0, &out.pImage, &out.nCount, &out.pPoints),
              0);
    EXPECT_EQ(static_cast<const SQsDxPointXYZRGBA*>(out.pPoints)[1].nColor, 0xC8C8C8u);
    // A clip whose rectangle misses the image gives no image; the points are handed out.
    SColourLines far;
    far.arrPixA[0].left = {640, 502};
    far.arrPixA[1].left = {650, 520};
    far.arrPixB[0].left = {660, 510};
    SMapped missed;
    ASSERT_EQ(MapRGB(image, QS_RESULT_POINT_XYZRGBA, far.vecLines, 1, missed), 0);
    EXPECT_EQ(missed.pImage, nullptr);
    EXPECT_EQ(missed.nCount, 3u);
    EXPECT_EQ(static_cast<const SQsDxPointXYZRGBA*>(missed.pPoints)[0].nColor, 0xABCDEFu);
}

TEST_F(PointCloudMappingTest, ImageRowsAreCopiedOneByOneAsFarAsTheRecordHoldsThem)
{
    // Rows of 5 pixels: 15 bytes RGB and 5 grey, where the tool's rows are 16 and 8 bytes long.
    struct SCase
    {
        int nType;
        uint8_t nChannels;
        uint32_t nShortBy; // the record's nSize this much below its rows
    };
    const SCase arrCases[] = {{QSDX_IMAGE_RGB24, 3, 0}, {QSDX_IMAGE_GRAY8, 1, 0}, {QSDX_IMAGE_RGB24, 3, 25}};
    for (const SCase& c : arrCases) {
        SCOPED_TRACE(testing::Message() << c.nType << " " << c.nShortBy);
        const size_t nBytes = size_t(5) * 3 * c.nChannels;
        std::vector<unsigned char> vecPixels(nBytes);
        for (size_t i = 0; i < nBytes; ++i)
            vecPixels[i] = uint8_t(i + 1);
        SQsDxImageData image = Record(vecPixels, 5, 3, c.nType, c.nChannels);
        image.nSize -= c.nShortBy;
        const SQsDx3DPointF arrPoint[1] = {{1, 2, 3}};
        std::vector<SQsLaserLineData> vecLines(1);
        vecLines[0].p3DPoints = const_cast<SQsDx3DPointF*>(arrPoint);
        vecLines[0].nPointCount = 1;
        SMapped out;
        ASSERT_EQ(MapRGB(image, QS_RESULT_3D_POINTF, vecLines, 0, out), 0);
        ASSERT_NE(out.pImage, nullptr);
        ASSERT_EQ(out.pImage->nSize, nBytes);
        // The image comes back as it went in: bytes i + 1, up to where the record ended, then 0.
        for (size_t i = 0; i < nBytes; ++i)
            ASSERT_EQ(out.pImage->pData[i], i < nBytes - c.nShortBy ? uint8_t(i + 1) : 0) << i;
    }
}

TEST_F(PointCloudMappingTest, CountsByRecordSizeAndRefusals)
{
    // Ten type-1 points (120 bytes of 12-byte records) over two lines give a count of 10.
    std::vector<SQsDx3DPointF> vecPoints(10);
    for (int i = 0; i < 10; ++i)
        vecPoints[size_t(i)] = {float(i), float(-i), 100.0f + float(i)};
    std::vector<SQsLaserLineData> vecLines(2);
    vecLines[0].p3DPoints = vecPoints.data();
    vecLines[0].nPointCount = 4;
    vecLines[1].p3DPoints = vecPoints.data() + 4;
    vecLines[1].nPointCount = 6;
    std::vector<unsigned char> vecPixels = Pattern(8, 4);
    const SQsDxImageData image = Record(vecPixels, 8, 4, QSDX_IMAGE_RGB24, 3);
    {
        SMapped out;
        ASSERT_EQ(MapRGB(image, QS_RESULT_3D_POINTF, vecLines, 0, out), 0);
        ASSERT_EQ(out.nCount, 10u);
        EXPECT_EQ(std::memcmp(out.pPoints, vecPoints.data(), 120), 0);
        EXPECT_EQ(QsDx_ReleaseImageAndPointCloudMappedResult(&out.pImage, &out.pPoints), 0);
        EXPECT_EQ(out.pImage, nullptr);
        EXPECT_EQ(out.pPoints, nullptr);
    }

    // A null argument writes nothing; past that check the three outputs are always set.
    SMapped out;
    EXPECT_EQ(QsDx_GetMappedRGBImageAndPointCloud(m_hDevice, &image, 1, 2, vecLines.data(), 0, &out.pImage, nullptr,
                                                  &out.pPoints),
              -79995);
    EXPECT_EQ(QsDx_GetMappedLRImageAndPointCloud(m_hDevice, 0, nullptr, 1, 2, vecLines.data(), 0, &out.pImage,
                                                 &out.nCount, &out.pPoints),
              -79995);
    EXPECT_TRUE(out.Untouched());
    struct SCase
    {
        const char* pszName;
        void* hDevice;
        int nType;
        int nImageType;
        unsigned char bySide;
        int nLines;
        int nExpected;
    };
    int nNotAHandle = 0;
    const SCase arrCases[] = {
        {"not a handle", &nNotAHandle, 1, QSDX_IMAGE_RGB24, 0, 2, -79962},
        {"type without records", m_hDevice, 7, QSDX_IMAGE_RGB24, 0, 2, -79957},
        {"image type 8, no pixel format", m_hDevice, 1, 8, 0, 2, -79927},
        {"side 2", m_hDevice, 1, QSDX_IMAGE_RGB24, 2, 2, -59998},
        {"negative line count", m_hDevice, 1, QSDX_IMAGE_RGB24, 0, -1, -59998},
    };
    for (const SCase& c : arrCases) {
        SCOPED_TRACE(c.pszName);
        SQsDxImageData in = image;
        in.nImageType = c.nImageType;
        SMapped refused;
        EXPECT_EQ(QsDx_GetMappedLRImageAndPointCloud(c.hDevice, c.bySide, &in, c.nType, c.nLines, vecLines.data(), 0,
                                                     &refused.pImage, &refused.nCount, &refused.pPoints),
                  c.nExpected);
        EXPECT_TRUE(refused.Empty());
    }

    // Results handed out before QsDx_Destroy are still freed after it (and the missing library
    // reported); a null points pointer is taken.
    SMapped kept;
    ASSERT_EQ(MapRGB(image, QS_RESULT_3D_POINTF, vecLines, 0, kept), 0);
    QsDx_CloseDevice(m_hDevice);
    m_hDevice = nullptr;
    QsDx_Destroy();
    SMapped late;
    EXPECT_EQ(QsDx_GetMappedRGBImageAndPointCloud(&nNotAHandle, &image, 1, 2, vecLines.data(), 0, &late.pImage,
                                                  &late.nCount, &late.pPoints),
              -60000);
    EXPECT_TRUE(late.Empty());
    EXPECT_EQ(QsDx_ReleaseImageAndPointCloudMappedResult(&kept.pImage, nullptr), -60000);
    EXPECT_EQ(kept.pImage, nullptr);
    EXPECT_EQ(QsDx_ReleaseImageAndPointCloudMappedResult(nullptr, &kept.pPoints), -60000);
    EXPECT_EQ(kept.pPoints, nullptr);
}

TEST_F(PointCloudMappingTest, StereoPointsFromPixelPairs)
{
    // Q above and disparity 10: d = uL + 10 - uR, w = 0.02 d + 0.5,
    // point ((uL - 100) / w, (vL - 50) / w, 500 / w).
    const SQsDx2DPoint arrPairs[6] = {
        {120, 70}, {105, 70},   // d 25, w 1: (20, 20, 500)
        {200, 150}, {160, 150}, // d 50, w 1.5: (66.67, 66.67, 333.33)
        {100, 50}, {160, 50},   // d -50, w -0.5: (0, 0, -1000), not a point near 0 from a huge d
    };
    SQsDx3DPoint arrOut[3] = {};
    ASSERT_EQ(QsDx_Cal3DPointsFromStereo2DPoints(m_hDevice, 3, arrPairs, arrOut), 0);
    EXPECT_DOUBLE_EQ(arrOut[0].x, 20.0);
    EXPECT_DOUBLE_EQ(arrOut[0].y, 20.0);
    EXPECT_DOUBLE_EQ(arrOut[0].z, 500.0);
    EXPECT_DOUBLE_EQ(arrOut[1].x, 100.0 / 1.5);
    EXPECT_DOUBLE_EQ(arrOut[1].y, 100.0 / 1.5);
    EXPECT_DOUBLE_EQ(arrOut[1].z, 500.0 / 1.5);
    EXPECT_DOUBLE_EQ(arrOut[2].x, 0.0);
    EXPECT_DOUBLE_EQ(arrOut[2].z, -1000.0);
    // d -25 gives w 0: no point, and none of the pairs after it.
    const SQsDx2DPoint arrZero[4] = {{100, 50}, {135, 50}, {120, 70}, {105, 70}};
    SQsDx3DPoint arrUntouched[2] = {{5, 5, 5}, {5, 5, 5}};
    EXPECT_EQ(QsDx_Cal3DPointsFromStereo2DPoints(m_hDevice, 2, arrZero, arrUntouched), -59998);
    EXPECT_DOUBLE_EQ(arrUntouched[0].z, 5.0);
    EXPECT_DOUBLE_EQ(arrUntouched[1].z, 5.0);
    EXPECT_EQ(QsDx_Cal3DPointsFromStereo2DPoints(m_hDevice, 1, nullptr, arrOut), -79995);
    EXPECT_EQ(QsDx_Cal3DPointsFromStereo2DPoints(m_hDevice, 1, arrPairs, nullptr), -79995);
    EXPECT_EQ(QsDx_Cal3DPointsFromStereo2DPoints(nullptr, 1, arrPairs, arrOut), -79995);
}

} // namespace
