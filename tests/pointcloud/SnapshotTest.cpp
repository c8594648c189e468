// The point-cloud snapshot: its buffer work on hand-made lines, and one whole
// scan of the simulated sensor's still box.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "api/QsDxSnapshotBuffers.h"
#include "common/QsSimDeviceTest.h"
#include "sim/QsSimImages.h"
#include "sim/QsSimLaserScene.h"

#include "QsDxSDK.h"

namespace {

using namespace QsDxSnapshot;

TEST(SnapshotBuffers, LinesJoinEndToEndAndTheirLeftPixelsGiveTheClip)
{
    // Two lines of type 1: 2 and 3 points (12-byte records), pixels 16-byte pairs, left first.
    const SQsDx3DPointF arrA[2] = {{1, 2, 3}, {4, 5, 6}};
    const SQsDx3DPointF arrB[3] = {{7, 8, 9}, {10, 11, 12}, {13, 14, 15}};
    const SQsDx2DLRPoint arrPixA[2] = {{{10, 5}, {1, 1}}, {{27, 9}, {2, 2}}};
    const SQsDx2DLRPoint arrPixB[3] = {{{-1, 50}, {0, 0}}, {{12, 20}, {0, 0}}, {{15, -3}, {0, 0}}};
    SQsLaserLineData arrLines[3] = {};
    arrLines[0].p3DPoints = const_cast<SQsDx3DPointF*>(arrA);
    arrLines[0].p2DPoints = const_cast<SQsDx2DLRPoint*>(arrPixA);
    arrLines[0].nPointCount = 2;
    arrLines[1].nPointCount = -4; // a line with a negative count adds nothing
    arrLines[2].p3DPoints = const_cast<SQsDx3DPointF*>(arrB);
    arrLines[2].p2DPoints = const_cast<SQsDx2DLRPoint*>(arrPixB);
    arrLines[2].nPointCount = 3;
    unsigned int nCount = 0;
    void* pBuffer = nullptr;
    ASSERT_EQ(JoinLines(QS_RESULT_3D_POINTF, 3, arrLines, &nCount, &pBuffer), 0);
    ASSERT_EQ(nCount, 5u);
    const auto* p = static_cast<const SQsDx3DPointF*>(pBuffer);
    EXPECT_FLOAT_EQ(p[1].z, 6.0f);
    EXPECT_FLOAT_EQ(p[2].x, 7.0f);
    EXPECT_FLOAT_EQ(p[4].z, 15.0f);
    std::free(pBuffer);
    EXPECT_EQ(JoinLines(QS_RESULT_3D_POSITIONF, 3, arrLines, &nCount, &pBuffer), -79957);
    EXPECT_EQ(nCount, 0u);
    EXPECT_EQ(pBuffer, nullptr);

    // Left pixels x 10..27, y 5..20 (negative coordinates left out).
    SQsPixelRect rect;
    ASSERT_EQ(RectOfLeftPixels(QS_RESULT_3D_POINTF, 3, arrLines, rect), 0);
    EXPECT_EQ(rect.nLeft, 10);
    EXPECT_EQ(rect.nRight, 27);
    EXPECT_EQ(rect.nTop, 5);
    EXPECT_EQ(rect.nBottom, 20);
    EXPECT_EQ(RectOfLeftPixels(7, 3, arrLines, rect), -79957);

    // A 40 x 30 RGB image whose pixel bytes are (x, y, 7): the clip starts at x 10, 16 wide (17 rounded down).
    std::vector<unsigned char> vecPixels(40 * 30 * 3);
    for (unsigned y = 0; y < 30; ++y)
        for (unsigned x = 0; x < 40; ++x) {
            vecPixels[(y * 40 + x) * 3] = uint8_t(x);
            vecPixels[(y * 40 + x) * 3 + 1] = uint8_t(y);
            vecPixels[(y * 40 + x) * 3 + 2] = 7;
        }
    SQsDxImageData source = {};
    source.pData = vecPixels.data();
    source.nSize = uint32_t(vecPixels.size());
    source.nWidth = 40;
    source.nHeight = 30;
    source.nImageType = QSDX_IMAGE_RGB24;
    source.nBitsPerChannel = 8;
    source.nChannels = 3;
    SQsDxImageData* pClip = nullptr;
    rect = {10, 27, 5, 20};
    ASSERT_EQ(ClipImage(&source, rect, &pClip), 0);
    EXPECT_EQ(pClip->nX, 10u);
    EXPECT_EQ(pClip->nY, 5u);
    EXPECT_EQ(pClip->nWidth, 16u);
    EXPECT_EQ(pClip->nHeight, 15u);
    EXPECT_EQ(pClip->pData[0], 10);
    EXPECT_EQ(pClip->pData[1], 5);
    const size_t nLast = (size_t(14) * 16 + 15) * 3;
    EXPECT_EQ(pClip->pData[nLast], 25);
    EXPECT_EQ(pClip->pData[nLast + 1], 19);
    FreeImage(pClip);
    // A rectangle of sensor pixels beyond the image is cut to it; one that misses it gives no image.
    rect = {36, 640, 20, 520};
    ASSERT_EQ(ClipImage(&source, rect, &pClip), 0);
    EXPECT_EQ(pClip->nWidth, 4u);
    EXPECT_EQ(pClip->nHeight, 10u);
    FreeImage(pClip);
    pClip = nullptr;
    rect = {640, 700, 502, 520};
    EXPECT_EQ(ClipImage(&source, rect, &pClip), -79926);
    EXPECT_EQ(pClip, nullptr);
}

/** The still box's 32 type-1 points: line k, point i at (k, i - 4, z), z 360 on the box (y -1..1), else 400. */
void ExpectStillBox(const void* pPoints)
{
    const auto* p = static_cast<const SQsDx3DPointF*>(pPoints);
    for (unsigned k = 0; k < 4; ++k)
        for (unsigned i = 0; i < 8; ++i) {
            const SQsDx3DPointF& point = p[k * 8 + i];
            const float y = float(i) - 4.0f;
            EXPECT_FLOAT_EQ(point.x, float(k)) << k << " " << i;
            EXPECT_FLOAT_EQ(point.y, y) << k << " " << i;
            EXPECT_FLOAT_EQ(point.z, (y >= -1.0f && y <= 1.0f) ? 360.0f : 400.0f) << k << " " << i;
        }
}

class SnapshotRoadTest : public CQsSimDeviceTest
{
protected:
    /** Settings of the sensor before it starts. */
    virtual void Configure(SQsSimDeviceProfileParam&) {}
    /** What the sensor serves besides the profile and the scene. */
    virtual void BeforeStart() {}

    /** A laser-line tool whose scans end after four lines: fixed step 1 mm, capture distance 4. */
    void BeginFourLineScans()
    {
        ASSERT_EQ(QsDx_BeginDetectLaser(m_hDevice), 0);
        ASSERT_EQ(QsDx_SetPointCloudProcMode(m_hDevice, 3), 0);
        ASSERT_EQ(QsDx_SetLaserLineFixedStep(m_hDevice, 1.0), 0);
        ASSERT_EQ(QsDx_SetLaserCaptureDistance(m_hDevice, 4.0), 0);
    }

    void SetUp() override
    {
        SQsSimDeviceProfileParam param;
        Configure(param);
        m_profile.Install(m_sim, param);
        // The still box: 8 points (y -4..3), a box of half-width 2 at y 0 standing 40 above the floor at 400.
        SQsSimLaserSceneParam scene;
        scene.nPoints = 8;
        scene.fBoxHalfWidth = 2.0f;
        scene.nSweepFrames = 1;
        m_scene.Install(m_sim, scene);
        BeforeStart();
        _StartAndOpen("sim-snapshot-key");
    }
    void _StopScene() override { m_scene.StopStream(); }

    /**
     * A mapped snapshot of type-1 points that hands out no image: the call gives nExpected, the
     * points are the still box's 32.
     */
    void ExpectMappedPointsOnly(unsigned char byClip, int nExpected)
    {
        SQsDxImageData* pImage = nullptr;
        unsigned int nCount = 0;
        void* pPoints = nullptr;
        EXPECT_EQ(QsDx_PointCloudSnapShort(m_hDevice, QS_RESULT_3D_POINTF, 0, 1, byClip, &pImage, &nCount, &pPoints),
                  nExpected);
        EXPECT_EQ(pImage, nullptr);
        ASSERT_EQ(nCount, 32u);
        ExpectStillBox(pPoints);
        QsDx_ReleasePointCloudSnapShortResult(&pImage, &pPoints);
    }

    CQsSimLaserScene m_scene;
};

TEST_F(SnapshotRoadTest, AScanOfFourLinesComesAsOneBufferAndTheCacheSwitchIsRestored)
{
    SQsDxImageData* pImage = nullptr;
    unsigned int nCount = 0;
    void* pPoints = nullptr;
    EXPECT_EQ(QsDx_PointCloudSnapShort(m_hDevice, 1, 0, 0, 0, &pImage, nullptr, &pPoints), QSDX_E_NULL_OUT);
    EXPECT_EQ(QsDx_PointCloudSnapShort(m_hDevice, 1, 0, 0, 0, &pImage, &nCount, &pPoints), QSDX_E_TOOL_NOT_BEGUN);
    // Fixed step 1 mm and a capture distance of 4: four lines at x 0, 1, 2, 3.
    BeginFourLineScans();
    if (HasFatalFailure()) return;
    EXPECT_EQ(QsDx_PointCloudSnapShort(m_hDevice, 7, 0, 0, 0, &pImage, &nCount, &pPoints), QSDX_E_POINT_TYPE);
    EXPECT_EQ(pPoints, nullptr);
    ASSERT_EQ(QsDx_PointCloudSnapShort(m_hDevice, QS_RESULT_3D_POINTF, 0, 0, 0, &pImage, &nCount, &pPoints), 0);
    EXPECT_EQ(pImage, nullptr) << "the simulated sensor has no colour camera";
    ASSERT_EQ(nCount, 32u); // 384 bytes of 12-byte records
    ExpectStillBox(pPoints);
    unsigned int nStatus = 1;
    EXPECT_FALSE(QsDx_IsEnablePointCloudCache(m_hDevice, &nStatus)) << "off before, off again";
    EXPECT_EQ(QsDx_ReleasePointCloudSnapShortResult(&pImage, &pPoints), 0);
    EXPECT_EQ(pPoints, nullptr);
    EXPECT_EQ(QsDx_ReleasePointCloudSnapShortResult(nullptr, nullptr), 0);
    // With the cache on before, it stays on.
    ASSERT_EQ(QsDx_EnablePointCloudCache(m_hDevice, 1), 0);
    ASSERT_EQ(QsDx_PointCloudSnapShort(m_hDevice, QS_RESULT_3D_POSITION, 0, 0, 0, &pImage, &nCount, &pPoints), 0);
    EXPECT_EQ(nCount, 32u);
    EXPECT_TRUE(QsDx_IsEnablePointCloudCache(m_hDevice, &nStatus));
    QsDx_ReleasePointCloudSnapShortResult(&pImage, &pPoints);
}

TEST_F(SnapshotRoadTest, MappedWithoutAColourCameraHandsOutOnlyThePoints)
{
    BeginFourLineScans();
    // The points mapped onto an empty left image of the calibration size; the image is not handed out.
    for (unsigned char byClip : {0, 1}) {
        SCOPED_TRACE(int(byClip));
        ExpectMappedPointsOnly(byClip, 0);
    }
}

/** The still box seen by a sensor without stereo calibration maps (map step 0). */
class SnapshotNoMapTest : public SnapshotRoadTest
{
protected:
    void BeforeStart() override { m_sim.Registers().DefineU32(0x710030, 0); }
};

TEST_F(SnapshotNoMapTest, MappedWithoutACalibrationSizeStillHandsOutThePoints)
{
    BeginFourLineScans();
    // No calibration size, so no empty image to map onto: the points come with -79950.
    ExpectMappedPointsOnly(0, QSDX_E_NO_MEMORY_BLOCK);
}

/** The still box seen by a sensor with a colour camera that is on and a colour left sensor. */
class SnapshotColourTest : public SnapshotRoadTest
{
protected:
    void Configure(SQsSimDeviceProfileParam& param) override { param.bColorCamera = true; }
    void BeforeStart() override
    {
        m_sim.Registers().DefineU32(0x400218, 1);
        SQsSimImageParam shot;
        shot.nWidth = 4;
        shot.nHeight = 2;
        QsSimImages::InstallImageShot(m_sim, shot);
    }
};

TEST_F(SnapshotColourTest, MappedOntoTheColourResultImage)
{
    BeginFourLineScans();
    SQsDxImageData* pImage = nullptr;
    unsigned int nCount = 0;
    void* pPoints = nullptr;
    // The image comes back as the colour result image is: the mapping leaves it whole.
    ASSERT_EQ(QsDx_PointCloudSnapShort(m_hDevice, QS_RESULT_3D_POINTF, 0, 1, 0, &pImage, &nCount, &pPoints), 0);
    ASSERT_EQ(nCount, 32u);
    ExpectStillBox(pPoints);
    SQsDxImageData* pColour = nullptr;
    ASSERT_EQ(QsDx_GetAutoDetectResultSurface(m_hDevice, &pColour), 0);
    ASSERT_NE(pImage, nullptr);
    EXPECT_EQ(pImage->nX, 0u);
    EXPECT_EQ(pImage->nWidth, pColour->nWidth);
    EXPECT_EQ(pImage->nHeight, pColour->nHeight);
    EXPECT_EQ(pImage->nImageType, pColour->nImageType);
    ASSERT_EQ(pImage->nSize, pColour->nSize);
    EXPECT_EQ(std::memcmp(pImage->pData, pColour->pData, pColour->nSize), 0);
    QsDx_ReleaseImage(&pColour);
    QsDx_ReleasePointCloudSnapShortResult(&pImage, &pPoints);
    // Clipped: every left pixel of the still box lies in column 640 (rows 502 to 520), a rectangle
    // of no width, so there is no image; the points are handed out.
    ASSERT_EQ(QsDx_PointCloudSnapShort(m_hDevice, QS_RESULT_3D_POINTF, 0, 1, 1, &pImage, &nCount, &pPoints), 0);
    EXPECT_EQ(pImage, nullptr);
    EXPECT_EQ(nCount, 32u);
    QsDx_ReleasePointCloudSnapShortResult(&pImage, &pPoints);
}

} // namespace
