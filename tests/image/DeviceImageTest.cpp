// Images of a laser sensor against the simulated sensor: each image kind, format and bit
// depth reaches the data callback correct to the pixel; broken images are refused and the
// stream goes on; image grabs, rotation settings and the HDR composition.
#include "tests/device/DeviceSimFixture.h"

#include <cstdio>
#include <fstream>
#include <iterator>

#include "common/QsFileTraps.h"
#include "common/QsLogCapture.h"
#include "services/QsRGBCamera.h"
#include "sim/QsSimCalibration.h"
#include "sim/QsSimImages.h"
#include "sim/QsSimStreamSource.h"

#include "QsImageConvertUtils.h"

namespace {

/** What a delivered image looked like. */
struct SSeenImage
{
    SQsSurfaceDesc desc;
    std::vector<unsigned char> bytes;
    int64_t nFrame = -1;
};

SSeenImage Capture(IQsSurface* pSurface)
{
    SSeenImage seen;
    if (pSurface == nullptr) return seen;
    seen.desc = pSurface->GetDesc();
    seen.nFrame = pSurface->GetFrameIndex();
    unsigned char* pData = nullptr;
    uint32_t nSize = 0;
    if (pSurface->LockSurface(&pData, &nSize)) {
        seen.bytes.assign(pData, pData + nSize);
        pSurface->UnLockSurface();
    }
    return seen;
}

/** The 8-bit test pattern of a sensor image. */
std::vector<unsigned char> SensorPattern(uint32_t nFrame, bool bRight, uint32_t nWidth, uint32_t nHeight)
{
    std::vector<unsigned char> vec;
    for (uint32_t y = 0; y < nHeight; ++y) {
        for (uint32_t x = 0; x < nWidth; ++x) vec.push_back(QsSimImages::SensorPixel(nFrame, bRight, x, y));
    }
    return vec;
}

std::vector<unsigned char> ColorPattern(uint32_t nFrame, uint32_t nWidth, uint32_t nHeight)
{
    std::vector<unsigned char> vec;
    for (uint32_t y = 0; y < nHeight; ++y) {
        for (uint32_t x = 0; x < nWidth; ++x) vec.push_back(QsSimImages::ColorPixel(nFrame, x, y));
    }
    return vec;
}

class CQsDeviceImageTest : public CQsDeviceSimFixture
{
protected:
    /** Records the left, right and colour images of every delivered block. */
    void RecordImages()
    {
        m_callback.m_fnHook = [this](IQsDataBlock* pBlock) {
            auto* pResult = dynamic_cast<IQsTessilResultBlock*>(pBlock);
            if (pResult == nullptr) return;
            IQsSurface* pLeft = nullptr;
            IQsSurface* pRight = nullptr;
            IQsSurface* pColor = nullptr;
            pResult->QuerySurface(&pLeft, &pRight);
            pResult->QueryColorSurface(&pColor);
            std::lock_guard<std::mutex> lock(m_mutexSeen);
            m_vecLeft.push_back(Capture(pLeft));
            m_vecRight.push_back(Capture(pRight));
            m_vecColor.push_back(Capture(pColor));
            QsSafeRelease(&pLeft);
            QsSafeRelease(&pRight);
            QsSafeRelease(&pColor);
        };
    }

    /** Blocks whose images the hook has recorded: the callback's own count goes up before its hook runs. */
    size_t Seen()
    {
        std::lock_guard<std::mutex> lock(m_mutexSeen);
        return m_vecLeft.size();
    }

    void PushImageFrame(uint32_t nFrame, const SQsSimImageParam& param)
    {
        const std::vector<unsigned char> vec = QsSimImages::BuildImageFrame(nFrame, 1000u * nFrame, param);
        m_sim.PushLaserFrame(vec.data(), static_cast<uint32_t>(vec.size()));
    }

    std::mutex m_mutexSeen;
    std::vector<SSeenImage> m_vecLeft;
    std::vector<SSeenImage> m_vecRight;
    std::vector<SSeenImage> m_vecColor;
};

TEST_F(CQsDeviceImageTest, MonochromeImagesOfEightAndSixteenBitsArriveToThePixel)
{
    StartSensor();
    RecordImages();
    OpenAndStart();
    SQsSimImageParam param;
    param.nWidth = 8;
    param.nHeight = 4;
    param.nRowOffset = 3;
    param.nColOffset = 2;
    param.nPoints = 2;
    PushImageFrame(5, param);
    ASSERT_TRUE(QsWaitFor([&] { return Seen() >= 1; }));

    // 16 bits: each pixel's byte from bit 4 on is the 8-bit pattern.
    ASSERT_EQ(m_pDevice->SetImageBitDepth(16), 0);
    ASSERT_EQ(m_pDevice->SetImageConvertAlignPos(4), 0);
    param.nBitDepth = 16;
    PushImageFrame(6, param);
    ASSERT_TRUE(QsWaitFor([&] { return Seen() >= 2; }));

    std::lock_guard<std::mutex> lock(m_mutexSeen);
    for (size_t i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        const uint32_t nFrame = 5 + static_cast<uint32_t>(i);
        EXPECT_EQ(m_vecLeft[i].desc.nFormat, QS_SURFACE_GRAY8);
        EXPECT_EQ(m_vecLeft[i].desc.nWidth, 8);
        EXPECT_EQ(m_vecLeft[i].desc.nHeight, 4);
        EXPECT_EQ(m_vecLeft[i].desc.nX, 2);
        EXPECT_EQ(m_vecLeft[i].desc.nY, 3);
        EXPECT_EQ(m_vecLeft[i].bytes, SensorPattern(nFrame, false, 8, 4));
        EXPECT_EQ(m_vecRight[i].bytes, SensorPattern(nFrame, true, 8, 4));
        EXPECT_EQ(m_vecColor[i].nFrame, -1); // no colour image
    }
}

TEST_F(CQsDeviceImageTest, ColourLeftSensorMosaicsArriveAsBGR)
{
    m_sim.Registers().DefineU32(0x400218, 1); // colour left sensor
    StartSensor();
    RecordImages();
    ASSERT_EQ(OpenDevice(), 0);
    EXPECT_EQ(m_pDevice->GetLeftImageType(), QSDX_IMAGE_MOSAIC_3);
    EXPECT_EQ(m_pDevice->GetRightImageType(), QSDX_IMAGE_MOSAIC_6);
    // The host processing off: the demosaiced pattern itself.
    ASSERT_EQ(m_pDevice->EnableISPAWB(0), 0);
    ASSERT_EQ(m_pDevice->EnableISPCCM(0), 0);
    m_pDevice->SetNotify(m_pNotify);
    ASSERT_EQ(m_pDevice->BeginGetAutoDetect(0, &m_callback, &m_pStopSignal), 0);
    SQsSimImageParam param;
    param.nWidth = 4;
    param.nHeight = 2;
    // Before the first image pair a save writes nothing: a file in its place keeps its bytes.
    CQsFileTraps traps;
    ASSERT_TRUE(traps.Ok());
    const std::string strKept = traps.Write("kept.raw", "precious");
    EXPECT_EQ(m_pDevice->SaveLRImageCacheData(strKept.c_str(), traps.File("r.raw").c_str()), -79926);
    EXPECT_EQ(CQsFileTraps::Read(strKept), "precious");
    EXPECT_FALSE(CQsFileTraps::Exists(traps.File("r.raw")));
    PushImageFrame(9, param);
    ASSERT_TRUE(QsWaitFor([&] { return Seen() >= 1; }));

    // Pattern p(x, y) = 9 + x + 2 y (+128 right). One 2 x 2 cell per two columns:
    // left RG/GB, cell at x0: R = p(x0, 0), G = (p(x0 + 1, 0) + p(x0, 1)) / 2, B = p(x0 + 1, 1);
    // right BG/GR: B = p(x0, 0), R = p(x0 + 1, 1).
    auto p = [](uint32_t x, uint32_t y, bool bRight) { return int(QsSimImages::SensorPixel(9, bRight, x, y)); };
    std::vector<unsigned char> vecLeft;
    std::vector<unsigned char> vecRight;
    for (uint32_t y = 0; y < 2; ++y) {
        for (uint32_t x = 0; x < 4; ++x) {
            const uint32_t x0 = x & ~1u;
            const int g = (p(x0 + 1, 0, false) + p(x0, 1, false)) / 2;
            vecLeft.insert(vecLeft.end(), {static_cast<unsigned char>(p(x0 + 1, 1, false)), static_cast<unsigned char>(g),
                                           static_cast<unsigned char>(p(x0, 0, false))});
            const int gr = (p(x0 + 1, 0, true) + p(x0, 1, true)) / 2;
            vecRight.insert(vecRight.end(), {static_cast<unsigned char>(p(x0, 0, true)), static_cast<unsigned char>(gr),
                                             static_cast<unsigned char>(p(x0 + 1, 1, true))});
        }
    }
    std::lock_guard<std::mutex> lock(m_mutexSeen);
    EXPECT_EQ(m_vecLeft[0].desc.nFormat, QS_SURFACE_BGR24);
    EXPECT_EQ(m_vecLeft[0].bytes, vecLeft);
    EXPECT_EQ(m_vecRight[0].bytes, vecRight);
    // The raw mosaic bytes stay in the image caches.
    char szLeft[] = "/tmp/qsdx-cache-XXXXXX";
    ASSERT_NE(mkdtemp(szLeft), nullptr);
    const std::string strLeft = std::string(szLeft) + "/l.raw";
    const std::string strRight = std::string(szLeft) + "/r.raw";
    EXPECT_EQ(m_pDevice->SaveLRImageCacheData(strLeft.c_str(), strRight.c_str()), 0);
    std::ifstream fileLeft(strLeft, std::ios::binary);
    const std::vector<unsigned char> vecRaw((std::istreambuf_iterator<char>(fileLeft)), std::istreambuf_iterator<char>());
    EXPECT_EQ(vecRaw, SensorPattern(9, false, 4, 2));
    std::remove(strLeft.c_str());
    std::remove(strRight.c_str());
    rmdir(szLeft);

    // Every trap in a file's place is refused with its code, and nothing is written through it.
    const std::string strVictim = traps.PlantFileLink("link.raw");
    traps.PlantFolderLink("linkdir");
    traps.PlantFifo("fifo.raw");
    const std::string strRight2 = traps.File("right.raw");
    const struct
    {
        std::string strLeft;
        int nCode;
    } arrCases[] = {
        {traps.File("link.raw"), -59998},
        {traps.File("linkdir/l.raw"), -59998},
        {traps.Path() + "/" + std::string(4096 - traps.Path().size() - 1, 'n'), -59998},
        {traps.File("missing/l.raw"), -89981},
        {traps.File("fifo.raw"), -89981},
    };
    for (const auto& c : arrCases) {
        EXPECT_EQ(m_pDevice->SaveLRImageCacheData(c.strLeft.c_str(), strRight2.c_str()), c.nCode) << c.strLeft.substr(0, 60);
    }
    EXPECT_EQ(m_pDevice->SaveLRImageCacheData(nullptr, strRight2.c_str()), -59998);
    EXPECT_EQ(m_pDevice->SaveLRImageCacheData(strRight2.c_str(), nullptr), -59998);
    EXPECT_EQ(CQsFileTraps::Read(strVictim), "precious");
    EXPECT_TRUE(traps.ElsewhereEmpty());
    EXPECT_FALSE(CQsFileTraps::Exists(strRight2)); // the left file is written first: the right one never was
}

TEST_F(CQsDeviceImageTest, AutomaticExposureMovesTheSensorToTheTargetMean)
{
    // The simulated scene's brightness is exposure / 40 (at most 255); the host aims at a
    // mean of 128 within 2 % (125.44 .. 130.56, so pixel values 126 to 130) and moves the
    // exposure by 5 % per image, truncated.
    struct SCase
    {
        uint32_t nStart;
        std::vector<uint32_t> vecFirst; ///< the first exposures written, worked out by hand
        uint32_t nLimit;                ///< frames within which it settles
    };
    const SCase cases[] = {
        // 2000 x 1.05 = 2100; x 1.05 = 2205; x 1.05 = 2315.25; 2315 x 1.05 = 2430.75
        {2000, {2100, 2205, 2315, 2430}, 25},
        // 9000 x 0.95 = 8550; 8550 x 0.95 = 8122.5; 8122 x 0.95 = 7715.9
        {9000, {8550, 8122, 7715}, 15},
    };
    m_sim.Registers().DefineU32(0x400218, 1); // colour left sensor: its images are processed on the host
    StartSensor();
    OpenAndStart();
    m_pDevice->EnableImageAutoExpose(true);
    SQsSimImageParam param;
    param.nWidth = 8;
    param.nHeight = 4;
    param.bRight = false; // one image, one step per frame
    uint32_t nFrame = 1;
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.nStart);
        m_sim.Registers().WriteU32(0x400018, c.nStart);
        std::vector<uint32_t> vecWritten;
        uint32_t nSteady = 0;
        for (uint32_t i = 0; i < c.nLimit && nSteady < 3; ++i) {
            const uint32_t nBefore = m_sim.Registers().ReadU32(0x400018);
            const size_t nCount = m_callback.Count();
            ASSERT_EQ(QsSimImages::PushExposedFrame(m_sim, nFrame++, param), 1);
            ASSERT_TRUE(QsWaitFor([&] { return m_callback.Count() > nCount; }));
            const uint32_t nAfter = m_sim.Registers().ReadU32(0x400018);
            if (nAfter == nBefore) {
                ++nSteady;
            } else {
                ASSERT_EQ(nSteady, 0u) << "the exposure moved again after it had settled";
                vecWritten.push_back(nAfter);
            }
        }
        ASSERT_EQ(nSteady, 3u) << "no steady exposure";
        ASSERT_GE(vecWritten.size(), c.vecFirst.size());
        EXPECT_EQ(std::vector<uint32_t>(vecWritten.begin(), vecWritten.begin() + c.vecFirst.size()), c.vecFirst);
        const uint8_t nMean = QsSimImages::ExposedPixel(m_sim.Registers().ReadU32(0x400018));
        EXPECT_GE(nMean, 126);
        EXPECT_LE(nMean, 130);
    }
    // Switched off, a dark image leaves the exposure alone.
    m_pDevice->EnableImageAutoExpose(false);
    m_sim.Registers().WriteU32(0x400018, 1000);
    const size_t nCount = m_callback.Count();
    ASSERT_EQ(QsSimImages::PushExposedFrame(m_sim, nFrame++, param), 1);
    ASSERT_TRUE(QsWaitFor([&] { return m_callback.Count() > nCount; }));
    EXPECT_EQ(m_sim.Registers().ReadU32(0x400018), 1000u);
}

TEST_F(CQsDeviceImageTest, BrokenImagesAreRefusedAndTheStreamGoesOn)
{
    StartSensor();
    RecordImages();
    OpenAndStart();
    struct SCase
    {
        const char* pszWhat;
        SQsSimImageParam param;
        uint32_t nCut;     ///< bytes cut from the frame's end
        uint16_t nWidthAs; ///< width written into the header (0: the real one)
    };
    SQsSimImageParam good;
    SQsSimImageParam kind3 = good;
    kind3.nKind = 3;
    SQsSimImageParam zero = good;
    zero.nWidth = 0;
    SQsSimImageParam wide = good;
    wide.nWidth = 1300; // wider than the 1280-column sensor
    wide.nHeight = 1;
    SQsSimImageParam tall = good;
    tall.nHeight = 1025; // more rows than the 1024 of the sensor
    tall.nWidth = 1;
    SQsSimImageParam offset = good;
    offset.nRowOffset = 1022; // 1022 + 4 rows pass the sensor's last row
    const SCase cases[] = {
        {"kind 3", kind3, 0, 0},
        {"pixels cut short", good, 5, 0},
        {"width larger than the bytes", good, 0, 9},
        {"zero width", zero, 0, 0},
        {"too wide", wide, 0, 0},
        {"too tall", tall, 0, 0},
        {"rows past the sensor", offset, 0, 0},
    };
    uint32_t nFrame = 100;
    for (const SCase& c : cases) {
        std::vector<unsigned char> vec = QsSimImages::BuildImageFrame(nFrame++, 0, c.param);
        if (c.nWidthAs != 0) std::memcpy(vec.data() + 132 + 72 + 10, &c.nWidthAs, 2); // the right header
        vec.resize(vec.size() - c.nCut);
        m_sim.PushLaserFrame(vec.data(), static_cast<uint32_t>(vec.size()));
    }
    PushImageFrame(200, good);
    // The whole width of a sensor wider than high is accepted.
    SQsSimImageParam full = good;
    full.nWidth = 1280;
    full.nHeight = 2;
    PushImageFrame(201, full);
    ASSERT_TRUE(QsWaitFor([&] { return Seen() >= 2; }));
    // A 16-bit setting and a left image of 8-bit bytes: it holds half of what it needs.
    ASSERT_EQ(m_pDevice->SetImageBitDepth(16), 0);
    SQsSimImageParam leftOnly = good;
    leftOnly.bRight = false;
    PushImageFrame(202, leftOnly);
    SQsSimImageParam deep = good;
    deep.nBitDepth = 16;
    PushImageFrame(203, deep);
    ASSERT_TRUE(QsWaitFor([&] { return Seen() >= 3; }));
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(m_callback.Frames(), (std::vector<uint64_t>{200, 201, 203}));
    std::lock_guard<std::mutex> lock(m_mutexSeen);
    EXPECT_EQ(m_vecLeft[0].bytes, SensorPattern(200, false, 8, 4));
}

struct SColorFormatCase
{
    uint32_t nImageType; ///< register 0x40013C
    int nSurfaceFormat;
};

class CQsColorFormatTest : public CQsDeviceImageTest, public ::testing::WithParamInterface<SColorFormatCase>
{
};

TEST_P(CQsColorFormatTest, ColourFramesArriveToThePixel)
{
    const SColorFormatCase& c = GetParam();
    SQsSimDeviceProfileParam param;
    param.bColorCamera = true;
    param.nCaptureMode = 1;
    StartSensor(param);
    m_sim.Registers().WriteU32(0x40013C, c.nImageType);
    RecordImages();
    OpenAndStart();
    QsSimImages::PushColorBlock(m_sim, 10, 1, 6, 4);
    ASSERT_TRUE(QsWaitFor([&] { return Seen() >= 1; }));
    std::lock_guard<std::mutex> lock(m_mutexSeen);
    const SSeenImage& seen = m_vecColor[0];
    EXPECT_EQ(seen.desc.nFormat, c.nSurfaceFormat);
    EXPECT_EQ(seen.desc.nWidth, 6);
    EXPECT_EQ(seen.desc.nHeight, 4);
    EXPECT_EQ(seen.nFrame, 1);
    if (c.nImageType != 4) {
        EXPECT_EQ(seen.bytes, ColorPattern(1, 6, 4));
        return;
    }
    // RGB 3-3-2 into BGR: pixel v gives (v & 3) 255 / 3, ((v >> 2) & 7) 255 / 7, (v >> 5) 255 / 7.
    std::vector<unsigned char> vecBGR;
    for (unsigned char v : ColorPattern(1, 6, 4)) {
        vecBGR.insert(vecBGR.end(), {static_cast<unsigned char>((v & 3u) * 255u / 3u),
                                     static_cast<unsigned char>(((v >> 2) & 7u) * 255u / 7u),
                                     static_cast<unsigned char>((v >> 5) * 255u / 7u)});
    }
    EXPECT_EQ(seen.bytes, vecBGR);
}

// Image types 0 to 4 of the colour sensor are the pixel formats 5, 3, 4, 6 and 10.
INSTANTIATE_TEST_SUITE_P(EveryPixelFormat, CQsColorFormatTest,
                         ::testing::Values(SColorFormatCase{0, QS_SURFACE_BAYER_GB8},
                                           SColorFormatCase{1, QS_SURFACE_BAYER_RG8},
                                           SColorFormatCase{2, QS_SURFACE_BAYER_GR8},
                                           SColorFormatCase{3, QS_SURFACE_BAYER_BG8},
                                           SColorFormatCase{4, QS_SURFACE_BGR24}));

TEST_F(CQsDeviceImageTest, ColourRotationSettingsAndARotatedFrame)
{
    SQsSimDeviceProfileParam param;
    param.bColorCamera = true;
    param.nCaptureMode = 1;
    m_sim.Registers().DefineU32(0x400160, 0);
    StartSensor(param);
    RecordImages();
    ASSERT_EQ(OpenDevice(), 0);
    int eType = 7;
    EXPECT_EQ(m_pDevice->GetRGBImageRotateType(eType), 0);
    EXPECT_EQ(eType, 0);
    ASSERT_EQ(m_pDevice->SetRGBImageRotateType(keImageRotate_180), 0);
    EXPECT_EQ(m_sim.Registers().ReadU32(0x400160), 1u);
    unsigned char byOn = 9;
    EXPECT_EQ(m_pDevice->SetRgbImageRotate180(1), 0);
    EXPECT_EQ(m_pDevice->IsRgbImageRotate180(byOn), 0);
    EXPECT_EQ(byOn, 1);
    EXPECT_EQ(m_pDevice->IsEnableRotateRGBImage(byOn), 0);
    EXPECT_EQ(byOn, 1); // on from construction

    m_pDevice->SetNotify(m_pNotify);
    ASSERT_EQ(m_pDevice->BeginGetAutoDetect(0, &m_callback, &m_pStopSignal), 0);
    QsSimImages::PushColorBlock(m_sim, 10, 1, 3, 2);
    ASSERT_TRUE(QsWaitFor([&] { return Seen() >= 1; }));
    // Host rotation off: the next frame comes as the sensor sent it.
    m_pDevice->EnableRotateRGBImage(0);
    QsSimImages::PushColorBlock(m_sim, 10, 2, 3, 2);
    ASSERT_TRUE(QsWaitFor([&] { return Seen() >= 2; }));
    std::lock_guard<std::mutex> lock(m_mutexSeen);
    std::vector<unsigned char> vecTurned = ColorPattern(1, 3, 2);
    std::reverse(vecTurned.begin(), vecTurned.end()); // 180 degrees: the bytes in reverse order
    EXPECT_EQ(m_vecColor[0].bytes, vecTurned);
    EXPECT_EQ(m_vecColor[0].nFrame, 1);
    EXPECT_EQ(m_vecColor[1].bytes, ColorPattern(2, 3, 2));
}

TEST_F(CQsDeviceImageTest, ColourFramesCutShortAreRefusedAndTheStreamGoesOn)
{
    SQsSimDeviceProfileParam param;
    param.bColorCamera = true;
    param.nCaptureMode = 1;
    StartSensor(param);
    m_sim.Registers().Remove(0x400160);
    RecordImages();
    OpenAndStart();
    // Without register 0x400160 the sensor has no rotation type to report.
    int eType = 7;
    EXPECT_EQ(m_pDevice->GetRGBImageRotateType(eType), -80000);
    EXPECT_EQ(eType, 7);
    QsSimImages::PushColorBlock(m_sim, 10, 1, 8, 4, 8, 1);   // one pixel short
    QsSimImages::PushColorBlock(m_sim, 10, 2, 8, 4, 8, 40);  // cut inside the pixels' start
    QsSimImages::PushColorBlock(m_sim, 10, 3, 8, 4, 8, 100); // cut inside the trailer
    QsSimImages::PushColorBlock(m_sim, 10, 4, 0, 4);         // no pixels
    QsSimImages::PushColorBlock(m_sim, 10, 5, 100, 100);     // larger than the 64 x 48 camera both ways
    QsSimImages::PushColorBlock(m_sim, 10, 6, 8, 4, 9);      // kind 9
    QsSimImages::PushColorBlock(m_sim, 10, 7, 8, 4);
    ASSERT_TRUE(QsWaitFor([&] { return Seen() >= 1; }));
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(m_callback.Frames(), (std::vector<uint64_t>{7}));
    std::lock_guard<std::mutex> lock(m_mutexSeen);
    EXPECT_EQ(m_vecColor[0].bytes, ColorPattern(7, 8, 4));
}

TEST_F(CQsDeviceImageTest, ImagePairAndColourImageGrabs)
{
    m_sim.Registers().DefineU32(0x400218, 1);
    SQsSimDeviceProfileParam param;
    param.bColorCamera = true;
    StartSensor(param);
    SQsSimImageParam shot;
    shot.nWidth = 4;
    shot.nHeight = 2;
    QsSimImages::InstallImageShot(m_sim, shot);
    ASSERT_EQ(OpenDevice(), 0);
    IQsSurface* pKept = nullptr;
    EXPECT_EQ(m_pDevice->GetLaserResultSurface(&pKept), 0);
    EXPECT_EQ(pKept, nullptr);

    IQsSurface* pLeft = nullptr;
    IQsSurface* pRight = nullptr;
    ASSERT_EQ(m_pDevice->GetImage(&pLeft, &pRight, 0), 0);
    ASSERT_NE(pLeft, nullptr);
    ASSERT_NE(pRight, nullptr);
    EXPECT_EQ(pLeft->GetDesc().nFormat, QS_SURFACE_BGR24); // a colour left sensor
    EXPECT_EQ(pLeft->GetDesc().nWidth, 4);
    // The kept copy is rectified onto the left calibration ROI (the switch is off, a map exists).
    EXPECT_EQ(m_pDevice->GetLaserResultSurface(&pKept), 1);
    ASSERT_NE(pKept, nullptr);
    EXPECT_NE(pKept, pLeft);
    SQsDxROIRect calibLeft{};
    SQsDxROIRect calibRight{};
    ASSERT_EQ(m_pDevice->GetCalibROI(calibLeft, calibRight), 0);
    EXPECT_EQ(pKept->GetDesc().nWidth, calibLeft.nRight - calibLeft.nLeft);
    EXPECT_EQ(pKept->GetDesc().nHeight, calibLeft.nBottom - calibLeft.nTop);
    QsSafeRelease(&pKept);
    QsSafeRelease(&pLeft);
    QsSafeRelease(&pRight);

    IQsSurface* pColor = nullptr;
    EXPECT_EQ(m_pDevice->GetRGBImage(nullptr), -59998);
    ASSERT_EQ(m_pDevice->GetRGBImage(&pColor), 0);
    ASSERT_NE(pColor, nullptr);
    // A colour left sensor: the colour image comes in the output format.
    QsGlobalSetting::SetOutputImageFormat(QSDX_IMAGE_GRAY8);
    IQsSurface* pGrey = nullptr;
    ASSERT_EQ(m_pDevice->GetRGBImage(&pGrey), 0);
    EXPECT_EQ(pGrey->GetDesc().nFormat, QS_SURFACE_GRAY8);
    EXPECT_EQ(pGrey->GetDesc().nWidth, 64);
    EXPECT_EQ(pGrey->GetDesc().nHeight, 48);
    QsSafeRelease(&pGrey);
    QsSafeRelease(&pColor);

    // While the stream runs the grab is refused.
    m_pDevice->SetNotify(m_pNotify);
    ASSERT_EQ(m_pDevice->BeginGetAutoDetect(0, &m_callback, &m_pStopSignal), 0);
    EXPECT_EQ(m_pDevice->GetImage(&pLeft, &pRight, 0), -79971);
}

TEST_F(CQsDeviceImageTest, HDRModeOneKeepsTheLowExposureFrameAndOverlaysThePool)
{
    StartSensor();
    ASSERT_EQ(OpenDevice(), 0);
    CQsXilinxTessilDevice::SQsDxRGBHDRProcessPara& para = m_pDevice->GetHDRProcessPara();
    para.nEnabled = 1;
    para.nLowExpNum = 2;
    para.nImageMode = 1;
    para.sMoltenPoolROI = SQsDxROIRect{1, 3, 0, 2}; // columns 1 and 2 of both rows
    auto make = [](unsigned char v) {
        SQsSurfaceDesc desc;
        desc.nWidth = 4;
        desc.nHeight = 2;
        IQsSurface* p = nullptr;
        QsCreateCustomSurface(desc, nullptr, &p);
        unsigned char* pData = nullptr;
        uint32_t n = 0;
        p->LockSurface(&pData, &n);
        std::memset(pData, v, n);
        p->UnLockSurface();
        return p;
    };
    struct SStep
    {
        uint32_t nIndex;
        bool bOutput;
    };
    // Marker frame (counter 0, no base): dropped; second frame after it is the low-exposure
    // base: kept, dropped; then every frame is overlaid into the base and the base goes out.
    const SStep steps[] = {{0x10001, false}, {2, false}, {3, false}, {4, true}, {5, true}};
    IQsSurface* pBase = nullptr;
    for (const SStep& step : steps) {
        SCOPED_TRACE(step.nIndex);
        IQsSurface* pSurface = make(static_cast<unsigned char>(step.nIndex & 0xFF));
        IQsSurface* pIn = pSurface;
        uint32_t nIndex = step.nIndex;
        const bool bOut = m_pDevice->_CenterImageProcess(&pSurface, nIndex);
        EXPECT_EQ(bOut, step.bOutput);
        EXPECT_EQ(nIndex, step.nIndex & 0xFFFFu);
        if (step.nIndex == 3) pBase = pIn;
        if (bOut) {
            EXPECT_EQ(pSurface, pBase);
            unsigned char* pData = nullptr;
            uint32_t n = 0;
            pSurface->LockSurface(&pData, &n);
            const unsigned char v = static_cast<unsigned char>(step.nIndex);
            EXPECT_EQ(std::vector<unsigned char>(pData, pData + n),
                      (std::vector<unsigned char>{3, v, v, 3, 3, v, v, 3}));
            pSurface->UnLockSurface();
        }
        QsSafeRelease(&pSurface);
    }
    // An index jump is logged and processing goes on.
    CQsLogCapture log;
    IQsSurface* pSurface = make(1);
    uint32_t nIndex = 9;
    EXPECT_TRUE(m_pDevice->_CenterImageProcess(&pSurface, nIndex));
    EXPECT_TRUE(log.Contains("FrameIdx Jump: nFrameIdx: 9, nLastFrameIdx: 5", 1));
    QsSafeRelease(&pSurface);
}

} // namespace

namespace {

struct SHDRModeCase
{
    int nMode;
    std::vector<bool> vecOutput; ///< for the marker frame, then frames 2, 3 (the low-exposure one), 4
};

class CQsHDRModeTest : public CQsDeviceImageTest, public ::testing::WithParamInterface<SHDRModeCase>
{
};

TEST_P(CQsHDRModeTest, OutputOfEachFrameOfACycle)
{
    StartSensor();
    ASSERT_EQ(OpenDevice(), 0);
    CQsXilinxTessilDevice::SQsDxRGBHDRProcessPara& para = m_pDevice->GetHDRProcessPara();
    para.nEnabled = 1;
    para.nLowExpNum = 2;
    para.nImageMode = GetParam().nMode;
    const uint32_t arrIndex[4] = {0x10001, 2, 3, 4};
    for (size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        SQsSurfaceDesc desc;
        desc.nWidth = 2;
        desc.nHeight = 1;
        IQsSurface* pSurface = nullptr;
        ASSERT_TRUE(QsCreateCustomSurface(desc, nullptr, &pSurface));
        uint32_t nIndex = arrIndex[i];
        EXPECT_EQ(m_pDevice->_CenterImageProcess(&pSurface, nIndex), GetParam().vecOutput[i]);
        QsSafeRelease(&pSurface);
    }
}

// Mode 0 outputs every frame, 2 all but the low-exposure frame, 3 only that one.
INSTANTIATE_TEST_SUITE_P(Modes, CQsHDRModeTest,
                         ::testing::Values(SHDRModeCase{0, {true, true, true, true}},
                                           SHDRModeCase{2, {true, true, false, true}},
                                           SHDRModeCase{3, {false, false, true, false}}));

// ---- images rectified through the calibration map ----

/**
 * The sensor with its calibration maps: the left map takes rectified (x, y) from sensor
 * (x + 16, y + 8), the right one from (x / 2 + 100, y + 8); both calibrated ROIs are
 * {0, 64, 0, 32} (64 x 32 pixels at the origin).
 */
class CQsDeviceImageMapTest : public CQsDeviceImageTest
{
protected:
    void StartCalibrated()
    {
        SQsSimDeviceProfileParam param;
        param.bCalibratedROI = true;
        StartSensor(param);
        QsSimCalibration::Install(m_sim); // before the device connects
        ASSERT_EQ(OpenDevice(), 0);
        m_pDevice->EnableCalibROI(1);
        ASSERT_TRUE(m_pDevice->IsEnableCalibROI());
        ASSERT_EQ(m_pDevice->SetDetectROI(s_roi, s_roi), 0);
        SQsDxROIRect left{};
        SQsDxROIRect right{};
        ASSERT_EQ(m_pDevice->GetCalibROI(left, right), 0);
        ASSERT_EQ(left.nRight, 64);
        ASSERT_EQ(right.nBottom, 32);
    }

    static constexpr SQsDxROIRect s_roi{0, 64, 0, 32};
    /** Images of 136 x 48 pixels at the origin hold every sensor pixel the two maps need. */
    static SQsSimImageParam SentImages()
    {
        SQsSimImageParam param;
        param.nWidth = 136;
        param.nHeight = 48;
        return param;
    }
};

TEST_F(CQsDeviceImageMapTest, StreamedImagesAreMappedOntoTheCalibrationROIs)
{
    StartCalibrated();
    RecordImages();
    m_pDevice->SetNotify(m_pNotify);
    ASSERT_EQ(m_pDevice->BeginGetAutoDetect(0, &m_callback, &m_pStopSignal), 0);
    PushImageFrame(1, SentImages());
    ASSERT_TRUE(QsWaitFor([&] { return Seen() >= 1; }));

    // Left: sensor (x + 16, y + 8) of the pattern 1 + x + 2 y, that is 1 + x + 2 y + 32.
    // Right: sensor (x / 2 + 100, y + 8); an odd x lies half-way between two columns and
    // takes their mean, rounded up (the pattern wraps at 256, so the neighbours are taken as sent).
    std::vector<unsigned char> vecLeft;
    std::vector<unsigned char> vecRight;
    for (uint32_t y = 0; y < 32; ++y) {
        for (uint32_t x = 0; x < 64; ++x) {
            vecLeft.push_back(static_cast<unsigned char>(1 + x + 2 * y + 32));
            const uint32_t x0 = x / 2 + 100;
            const int a = QsSimImages::SensorPixel(1, true, x0, y + 8);
            const int b = QsSimImages::SensorPixel(1, true, x0 + 1, y + 8);
            vecRight.push_back(static_cast<unsigned char>(x % 2 == 0 ? a : (a + b + 1) / 2));
        }
    }
    std::lock_guard<std::mutex> lock(m_mutexSeen);
    ASSERT_EQ(m_vecLeft.size(), 1u);
    EXPECT_EQ(m_vecLeft[0].desc.nWidth, 64);
    EXPECT_EQ(m_vecLeft[0].desc.nHeight, 32);
    EXPECT_EQ(m_vecLeft[0].desc.nX, 0);
    EXPECT_EQ(m_vecLeft[0].desc.nY, 0);
    EXPECT_EQ(m_vecLeft[0].desc.nFormat, QS_SURFACE_GRAY8);
    EXPECT_EQ(m_vecLeft[0].bytes, vecLeft);
    EXPECT_EQ(m_vecRight[0].bytes, vecRight);
}

TEST_F(CQsDeviceImageMapTest, WithTheSwitchOffImagesKeepTheirSensorShape)
{
    StartCalibrated();
    m_pDevice->EnableCalibROI(0);
    RecordImages();
    m_pDevice->SetNotify(m_pNotify);
    ASSERT_EQ(m_pDevice->BeginGetAutoDetect(0, &m_callback, &m_pStopSignal), 0);
    PushImageFrame(2, SentImages());
    ASSERT_TRUE(QsWaitFor([&] { return Seen() >= 1; }));
    std::lock_guard<std::mutex> lock(m_mutexSeen);
    EXPECT_EQ(m_vecLeft[0].bytes, SensorPattern(2, false, 136, 48));
    EXPECT_EQ(m_vecRight[0].bytes, SensorPattern(2, true, 136, 48));
}

TEST_F(CQsDeviceImageMapTest, TheKeptColourImageOfAGrabIsRectified)
{
    m_sim.Registers().DefineU32(0x400218, 1); // colour left sensor
    StartCalibrated();
    QsSimImages::InstallImageShot(m_sim, SentImages());
    m_pDevice->EnableCalibROI(0); // sensor coordinates: the grab's images come as the sensor sent them
    IQsSurface* pLeft = nullptr;
    IQsSurface* pRight = nullptr;
    ASSERT_EQ(m_pDevice->GetImage(&pLeft, &pRight, 0), 0);
    ASSERT_NE(pLeft, nullptr);
    IQsSurface* pKept = nullptr;
    ASSERT_EQ(m_pDevice->GetLaserResultSurface(&pKept), 1);
    const SSeenImage left = Capture(pLeft);
    const SSeenImage kept = Capture(pKept);
    QsSafeRelease(&pKept);
    QsSafeRelease(&pLeft);
    QsSafeRelease(&pRight);
    // The caller's image is the sensor's 136 x 48 one; the kept copy is its rectified
    // 64 x 32 part: BGR pixel (x, y) is the caller's pixel (x + 16, y + 8).
    ASSERT_EQ(left.desc.nWidth, 136);
    ASSERT_EQ(left.desc.nFormat, QS_SURFACE_BGR24);
    std::vector<unsigned char> vecExpected;
    for (uint32_t y = 0; y < 32; ++y) {
        const unsigned char* pRow = left.bytes.data() + (size_t(y) + 8) * 136 * 3;
        vecExpected.insert(vecExpected.end(), pRow + 16 * 3, pRow + (16 + 64) * 3);
    }
    EXPECT_EQ(kept.desc.nWidth, 64);
    EXPECT_EQ(kept.desc.nHeight, 32);
    EXPECT_EQ(kept.desc.nFormat, QS_SURFACE_BGR24);
    EXPECT_EQ(kept.bytes, vecExpected);
}

// ---- the colour image with the 3D data, in the sensor's stream ----

class CQsDeviceImageStreamTest : public CQsDeviceImageTest
{
protected:
    /** A colour camera (64 x 48) in capture mode 2 and a stream of frames with 8 x 4 image pairs. */
    void StartStreaming(bool bTrans3DColor)
    {
        SQsSimDeviceProfileParam param;
        param.bColorCamera = true;
        param.nCaptureMode = 2;
        StartSensor(param);
        SQsSimStreamParam stream;
        stream.nPoints = 4;
        stream.nFrameRate = 200;
        stream.nImageWidth = 8;
        stream.nImageHeight = 4;
        m_stream.Install(m_sim, stream);
        RecordImages();
        ASSERT_EQ(OpenDevice(), 0);
        ASSERT_EQ(m_pDevice->EnableTrans3DRGBImage(bTrans3DColor ? 1 : 0), 0);
        m_pDevice->SetNotify(m_pNotify);
        ASSERT_EQ(m_pDevice->BeginGetAutoDetect(0, &m_callback, &m_pStopSignal), 0);
        ASSERT_TRUE(QsWaitFor([&] { return Seen() >= 5; }));
        m_pDevice->EndGetAutoDetect();
    }

    CQsSimStreamSource m_stream; ///< outlives the fixture's tear-down, which stops the stream
};

TEST_F(CQsDeviceImageStreamTest, SwitchedOnEveryFrameCarriesItsColourImage)
{
    StartStreaming(true);
    std::lock_guard<std::mutex> lock(m_mutexSeen);
    ASSERT_GE(m_vecLeft.size(), 5u);
    // The first frame may have gone out before its colour image was queued; every later one has its own.
    for (size_t i = 1; i < m_vecLeft.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(m_vecLeft[i].bytes, SensorPattern(0, false, 8, 4)); // the source's images are built once
        EXPECT_EQ(m_vecRight[i].bytes, SensorPattern(0, true, 8, 4));
        EXPECT_EQ(m_vecColor[i].desc.nWidth, 64);
        EXPECT_EQ(m_vecColor[i].desc.nHeight, 48);
        EXPECT_EQ(m_vecColor[i].bytes, ColorPattern(1, 64, 48)); // the camera's mosaic as it sent it
    }
}

TEST_F(CQsDeviceImageStreamTest, SwitchedOffNoColourImageComes)
{
    StartStreaming(false);
    std::lock_guard<std::mutex> lock(m_mutexSeen);
    ASSERT_GE(m_vecLeft.size(), 5u);
    for (const SSeenImage& color : m_vecColor) EXPECT_EQ(color.nFrame, -1);
    EXPECT_EQ(m_vecLeft.back().bytes, SensorPattern(0, false, 8, 4));
}

} // namespace
