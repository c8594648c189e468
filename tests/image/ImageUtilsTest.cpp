// The kernel's image utilities on small images whose expected pixels are worked out by hand.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "core/QsObjectModel.h"
#include "common/QsImageRecord.h"

#include "QsImageCheckUtils.h"
#include "QsImageConvertUtils.h"
#include "QsImageUtils.h"
#include "QsMapData.h"
#include "QsMatrixUtils.h"
#include "QsSurface.h"
#include "include/QsDxSDK.h"

namespace {

/** A surface holding the given bytes (released by the test). */
IQsSurface* MakeSurface(int nWidth, int nHeight, int nFormat, const std::vector<unsigned char>& bytes, int nX = 0,
                        int nY = 0)
{
    SQsSurfaceDesc desc;
    desc.nWidth = nWidth;
    desc.nHeight = nHeight;
    desc.nX = nX;
    desc.nY = nY;
    desc.nFormat = nFormat;
    IQsSurface* pSurface = nullptr;
    EXPECT_TRUE(QsCreateCustomSurface(desc, nullptr, &pSurface));
    unsigned char* pData = nullptr;
    uint32_t nSize = 0;
    EXPECT_TRUE(pSurface->LockSurface(&pData, &nSize));
    EXPECT_EQ(nSize, bytes.size());
    std::memcpy(pData, bytes.data(), bytes.size());
    pSurface->UnLockSurface();
    return pSurface;
}

std::vector<unsigned char> Bytes(IQsSurface* pSurface)
{
    unsigned char* pData = nullptr;
    uint32_t nSize = 0;
    EXPECT_TRUE(pSurface->LockSurface(&pData, &nSize));
    std::vector<unsigned char> bytes(pData, pData + nSize);
    pSurface->UnLockSurface();
    return bytes;
}

SQsDxImageData Record(std::vector<unsigned char>& bytes, uint32_t nWidth, uint32_t nHeight, int nType)
{
    return QsTestImageRecord(bytes, nWidth, nHeight, nType);
}

// A 4 x 3 grey image whose pixel (x, y) is 10 y + x.
const std::vector<unsigned char> s_vec4x3 = {0, 1, 2, 3, 10, 11, 12, 13, 20, 21, 22, 23};

struct SRotateCase
{
    int eType;
    int nWidth;
    int nHeight;
    std::vector<unsigned char> expected;
};

TEST(ImageRotate, FourByThreeImageInEveryRotation)
{
    const SRotateCase cases[] = {
        {keImageRotate_180, 4, 3, {23, 22, 21, 20, 13, 12, 11, 10, 3, 2, 1, 0}},
        // Clockwise: the first output row is the first source column read from the bottom.
        {keImageRotate_90CW, 3, 4, {20, 10, 0, 21, 11, 1, 22, 12, 2, 23, 13, 3}},
        {keImageRotate_90CCW, 3, 4, {3, 13, 23, 2, 12, 22, 1, 11, 21, 0, 10, 20}},
        {keImageRotate_FlipH, 4, 3, {3, 2, 1, 0, 13, 12, 11, 10, 23, 22, 21, 20}},
        {keImageRotate_FlipV, 4, 3, {20, 21, 22, 23, 10, 11, 12, 13, 0, 1, 2, 3}},
    };
    IQsSurface* pSource = MakeSurface(4, 3, QS_SURFACE_GRAY8, s_vec4x3);
    pSource->SetFrameIndex(77);
    for (const SRotateCase& c : cases) {
        SCOPED_TRACE(c.eType);
        IQsSurface* pOut = nullptr;
        ASSERT_TRUE(QsImageUtils::RotateImage(pSource, c.eType, nullptr, &pOut));
        EXPECT_EQ(pOut->GetDesc().nWidth, c.nWidth);
        EXPECT_EQ(pOut->GetDesc().nHeight, c.nHeight);
        EXPECT_EQ(Bytes(pOut), c.expected);
        EXPECT_EQ(pOut->GetFrameIndex(), 77);
        pOut->Release();
    }
    IQsSurface* pOut = nullptr;
    EXPECT_FALSE(QsImageUtils::RotateImage(pSource, keImageRotate_None, nullptr, &pOut));
    EXPECT_EQ(pOut, nullptr);
    pSource->Release();
}

TEST(ImageRotate, ColourPixelsMoveWholeAndMosaicLayoutFollows)
{
    // 2 x 1 RGB: red then blue; turned clockwise it is 1 x 2, red on top.
    IQsSurface* pRGB = MakeSurface(2, 1, QS_SURFACE_RGB24, {255, 0, 0, 0, 0, 255});
    IQsSurface* pOut = nullptr;
    ASSERT_TRUE(QsImageUtils::RotateImage(pRGB, keImageRotate_90CW, nullptr, &pOut));
    EXPECT_EQ(Bytes(pOut), (std::vector<unsigned char>{255, 0, 0, 0, 0, 255}));
    EXPECT_EQ(pOut->GetDesc().nWidth, 1);
    pOut->Release();
    pRGB->Release();

    // RG/GB 4 x 2 turned by 180 degrees starts with the blue site: BG/GR.
    IQsSurface* pBayer = MakeSurface(4, 2, QS_SURFACE_BAYER_RG8, {1, 2, 3, 4, 5, 6, 7, 8});
    ASSERT_TRUE(QsImageUtils::RotateImage(pBayer, keImageRotate_180, nullptr, &pOut));
    EXPECT_EQ(pOut->GetDesc().nFormat, QS_SURFACE_BAYER_BG8);
    EXPECT_EQ(Bytes(pOut), (std::vector<unsigned char>{8, 7, 6, 5, 4, 3, 2, 1}));
    pOut->Release();
    // Mirrored left to right: GR/BG.
    ASSERT_TRUE(QsImageUtils::RotateImage(pBayer, keImageRotate_FlipH, nullptr, &pOut));
    EXPECT_EQ(pOut->GetDesc().nFormat, QS_SURFACE_BAYER_GR8);
    pOut->Release();
    pBayer->Release();
}

TEST(ImageGeometry, ScaleAndFill)
{
    IQsSurface* pSource = MakeSurface(4, 3, QS_SURFACE_GRAY8, s_vec4x3, 5, 1);
    IQsSurface* pOut = nullptr;
    // Nearest neighbour: output (x, y) takes source (x * 4 / 2, y * 3 / 2).
    ASSERT_TRUE(QsImageUtils::ScaleImage(pSource, 2, 2, nullptr, &pOut));
    EXPECT_EQ(Bytes(pOut), (std::vector<unsigned char>{0, 2, 10, 12}));
    pOut->Release();
    // Up: 8 x 3, every source column twice.
    ASSERT_TRUE(QsImageUtils::ScaleImage(pSource, 8, 3, nullptr, &pOut));
    EXPECT_EQ(Bytes(pOut)[0], 0);
    EXPECT_EQ(Bytes(pOut)[1], 0);
    EXPECT_EQ(Bytes(pOut)[2], 1);
    EXPECT_EQ(Bytes(pOut)[23], 23);
    pOut->Release();
    EXPECT_FALSE(QsImageUtils::ScaleImage(pSource, 0, 2, nullptr, &pOut));
    pSource->Release();

    // A 2 x 2 image at (1, 1) in a 4 x 3 sensor image.
    IQsSurface* pPart = MakeSurface(2, 2, QS_SURFACE_GRAY8, {7, 8, 9, 10}, 1, 1);
    ASSERT_TRUE(QsImageUtils::FillImage(pPart, 4, 3, nullptr, &pOut));
    EXPECT_EQ(Bytes(pOut), (std::vector<unsigned char>{0, 0, 0, 0, 0, 7, 8, 0, 0, 9, 10, 0}));
    EXPECT_EQ(pOut->GetDesc().nX, 0);
    pOut->Release();
    // Cut where it leaves the full image.
    ASSERT_TRUE(QsImageUtils::FillImage(pPart, 2, 2, nullptr, &pOut));
    EXPECT_EQ(Bytes(pOut), (std::vector<unsigned char>{0, 0, 0, 7}));
    pOut->Release();
    pPart->Release();

    // A mosaic at an odd column: the full image's first site is the part's second.
    IQsSurface* pMosaic = MakeSurface(2, 2, QS_SURFACE_BAYER_RG8, {1, 2, 3, 4}, 1, 0);
    ASSERT_TRUE(QsImageUtils::FillImage(pMosaic, 4, 2, nullptr, &pOut));
    EXPECT_EQ(pOut->GetDesc().nFormat, QS_SURFACE_BAYER_GR8);
    pOut->Release();
    pMosaic->Release();
}

TEST(ImageConvert, MosaicPackedAndDeepSourcesIntoOutputFormats)
{
    // RG/GB cell R 200, G 100 and 50, B 10: every pixel (200, 75, 10).
    IQsSurface* pBayer = MakeSurface(2, 2, QS_SURFACE_BAYER_RG8, {200, 100, 50, 10});
    IQsSurface* pOut = nullptr;
    ASSERT_TRUE(QsImageConvertUtils::ConvertImage(QSDX_IMAGE_RGB24, nullptr, pBayer, 0, 0, &pOut));
    std::vector<unsigned char> expected;
    for (int i = 0; i < 4; ++i) expected.insert(expected.end(), {200, 75, 10});
    EXPECT_EQ(Bytes(pOut), expected);
    pOut->Release();
    // Into BGR the channels swap; into grey (77 R + 150 G + 29 B) >> 8 = (15400 + 11250 + 290) >> 8 = 105.
    ASSERT_TRUE(QsImageConvertUtils::ConvertImage(QSDX_IMAGE_BGR24, nullptr, pBayer, 0, 0, &pOut));
    EXPECT_EQ(Bytes(pOut)[0], 10);
    EXPECT_EQ(Bytes(pOut)[2], 200);
    pOut->Release();
    ASSERT_TRUE(QsImageConvertUtils::ConvertImage(QSDX_IMAGE_GRAY8, nullptr, pBayer, 0, 0, &pOut));
    EXPECT_EQ(Bytes(pOut), (std::vector<unsigned char>{105, 105, 105, 105}));
    pOut->Release();
    pBayer->Release();

    // RGB 3-3-2: 0xE3 is red 7, green 0, blue 3 (magenta); 0x1C green 7; 0x49 is 2, 2, 1 (2 x 255 / 7 = 72, 72, 85).
    IQsSurface* pPacked = MakeSurface(3, 1, QS_SURFACE_RGB332, {0xE3, 0x1C, 0x49});
    ASSERT_TRUE(QsImageConvertUtils::ConvertImage(QSDX_IMAGE_RGB24, nullptr, pPacked, 0, 0, &pOut));
    EXPECT_EQ(Bytes(pOut), (std::vector<unsigned char>{255, 0, 255, 0, 255, 0, 72, 72, 85}));
    pOut->Release();
    pPacked->Release();

    // 16-bit grey keeps its high byte.
    IQsSurface* pDeep = MakeSurface(2, 1, QS_SURFACE_GRAY16, {0x34, 0x12, 0xFF, 0xAB});
    ASSERT_TRUE(QsImageConvertUtils::ConvertImage(QSDX_IMAGE_GRAY8, nullptr, pDeep, 0, 0, &pOut));
    EXPECT_EQ(Bytes(pOut), (std::vector<unsigned char>{0x12, 0xAB}));
    pOut->Release();
    pDeep->Release();
}

TEST(ImageConvert, ConversionAtAnotherSizeTakesTheNearestSourcePixel)
{
    // A 4 x 2 RG/GB mosaic of two cells: R 10, G (20 + 50) / 2 = 35, B 60 and R 30, G (40 + 70) / 2 = 55, B 80.
    IQsSurface* pBayer = MakeSurface(4, 2, QS_SURFACE_BAYER_RG8, {10, 20, 30, 40, 50, 60, 70, 80});
    IQsSurface* pOut = nullptr;
    // 2 x 4: columns 0 and 1 from source columns 0 and 2 (x 4 / 2), rows from 0, 0, 1, 1.
    ASSERT_TRUE(QsImageConvertUtils::ConvertImage(QSDX_IMAGE_BGR24, nullptr, pBayer, 2, 4, &pOut));
    std::vector<unsigned char> expected;
    for (int y = 0; y < 4; ++y) expected.insert(expected.end(), {60, 35, 10, 80, 55, 30});
    EXPECT_EQ(Bytes(pOut), expected);
    pOut->Release();
    // The same width, three rows (0, 0, 1): whole rows.
    ASSERT_TRUE(QsImageConvertUtils::ConvertImage(QSDX_IMAGE_BGR24, nullptr, pBayer, 4, 3, &pOut));
    expected.clear();
    for (int y = 0; y < 3; ++y) expected.insert(expected.end(), {60, 35, 10, 60, 35, 10, 80, 55, 30, 80, 55, 30});
    EXPECT_EQ(Bytes(pOut), expected);
    pOut->Release();
    pBayer->Release();

    // Grey 3 x 2 (1 2 3 / 4 5 6) into RGB at 5 x 2: columns from x 3 / 5 = 0, 0, 1, 1, 2.
    IQsSurface* pGrey = MakeSurface(3, 2, QS_SURFACE_GRAY8, {1, 2, 3, 4, 5, 6});
    ASSERT_TRUE(QsImageConvertUtils::ConvertImage(QSDX_IMAGE_RGB24, nullptr, pGrey, 5, 2, &pOut));
    expected.clear();
    for (unsigned char v : {1, 1, 2, 2, 3, 4, 4, 5, 5, 6}) expected.insert(expected.end(), {v, v, v});
    EXPECT_EQ(Bytes(pOut), expected);
    pOut->Release();
    // Grey at 2 x 1: source columns 0 and 1 of row 0.
    ASSERT_TRUE(QsImageConvertUtils::ConvertImage(QSDX_IMAGE_GRAY8, nullptr, pGrey, 2, 1, &pOut));
    EXPECT_EQ(Bytes(pOut), (std::vector<unsigned char>{1, 2}));
    pOut->Release();
    pGrey->Release();
}

TEST(ImageColour, GreyCardWhiteBalance)
{
    // A grey card under a blue cast: R 100, G 120, B 150. Grey world: gains 1.2, 1, 0.8.
    std::vector<unsigned char> rgb;
    for (int i = 0; i < 4; ++i) rgb.insert(rgb.end(), {100, 120, 150});
    SQsDxImageData image = Record(rgb, 2, 2, QSDX_IMAGE_RGB24);
    float fGains[3] = {0.0f, 0.0f, 0.0f};
    ASSERT_TRUE(QsImageUtils::ImageAWB(image, 1, fGains));
    EXPECT_FLOAT_EQ(fGains[0], 1.2f);
    EXPECT_FLOAT_EQ(fGains[1], 1.0f);
    EXPECT_FLOAT_EQ(fGains[2], 0.8f);
    for (unsigned char v : rgb) EXPECT_EQ(v, 120);

    // The same gains on a BGR pixel (B 200, G 50, R 250): 160, 50, 300 limited to 255.
    std::vector<unsigned char> bgr = {200, 50, 250};
    SQsDxImageData image2 = Record(bgr, 1, 1, QSDX_IMAGE_BGR24);
    ASSERT_TRUE(QsImageUtils::ImageAWB(image2, 0, fGains));
    EXPECT_EQ(bgr, (std::vector<unsigned char>{160, 50, 255}));

    // On a mosaic only the sites of each colour scale: RG/GB with R 100, G 120 and 120, B 150.
    std::vector<unsigned char> mosaic = {100, 120, 120, 150};
    SQsDxImageData image3 = Record(mosaic, 2, 2, QSDX_IMAGE_MOSAIC_3);
    ASSERT_TRUE(QsImageUtils::ImageAWB(image3, 1, fGains));
    EXPECT_EQ(mosaic, (std::vector<unsigned char>{120, 120, 120, 120}));

    std::vector<unsigned char> grey = {1, 2};
    SQsDxImageData image4 = Record(grey, 2, 1, QSDX_IMAGE_GRAY8);
    EXPECT_FALSE(QsImageUtils::ImageAWB(image4, 1, fGains));
}

TEST(ImageColour, CorrectionMatrixOnThreeColours)
{
    // Default matrix {1.5 -0.3 -0.2; -0.2 1.4 -0.2; -0.1 -0.4 1.5}:
    // grey 100, 100, 100 stays; (80, 120, 160) -> (120 - 36 - 32, -16 + 168 - 32, -8 - 48 + 240)
    // = (52, 120, 184); (200, 100, 50) -> (300 - 30 - 10, -40 + 140 - 10, -20 - 40 + 75) = (255 limited, 90, 15).
    std::vector<unsigned char> rgb = {100, 100, 100, 80, 120, 160, 200, 100, 50};
    SQsDxImageData image = Record(rgb, 3, 1, QSDX_IMAGE_RGB24);
    ASSERT_TRUE(QsImageUtils::SoftColorCorrection(image));
    EXPECT_EQ(rgb, (std::vector<unsigned char>{100, 100, 100, 52, 120, 184, 255, 90, 15}));

    // A caller's matrix that swaps red and blue, on an RGBA pixel (alpha untouched).
    const double swap[3][3] = {{0, 0, 1}, {0, 1, 0}, {1, 0, 0}};
    std::vector<unsigned char> rgba = {10, 20, 30, 40};
    SQsDxImageData image2 = Record(rgba, 1, 1, QSDX_IMAGE_RGBA32);
    ASSERT_TRUE(QsImageUtils::SoftColorCorrection(image2, swap));
    EXPECT_EQ(rgba, (std::vector<unsigned char>{30, 20, 10, 40}));
}

TEST(ImageColour, Beautify)
{
    // (100, 150, 200): Y = (7700 + 22500 + 5800) >> 8 = 140; saturation 30 %:
    // 140 + (c - 140) 1.3 = (88, 153, 218); contrast 50 and brightness 0 leave it.
    std::vector<unsigned char> rgb = {100, 150, 200};
    SQsDxImageData image = Record(rgb, 1, 1, QSDX_IMAGE_RGB24);
    SQsISPBeautifyParam param;
    ASSERT_TRUE(QsImageUtils::ISPBeautify(image, param));
    EXPECT_EQ(rgb, (std::vector<unsigned char>{88, 153, 218}));
    // Contrast 100 doubles the distance from 128, brightness -10: (128 - 80 - 10, 128 + 50 - 10, 255).
    rgb = {100, 150, 200};
    param.nContrast = 100;
    param.nBrightness = -10;
    ASSERT_TRUE(QsImageUtils::ISPBeautify(image, param));
    EXPECT_EQ(rgb, (std::vector<unsigned char>{38, 168, 255}));
    param.bEnable = 0;
    rgb = {1, 2, 3};
    ASSERT_TRUE(QsImageUtils::ISPBeautify(image, param));
    EXPECT_EQ(rgb, (std::vector<unsigned char>{1, 2, 3}));
}

TEST(ImageCheck, RecordsThatDoNotMatchTheirBytesAreRefused)
{
    std::vector<unsigned char> bytes(12, 1);
    struct SCase
    {
        const char* pszWhat;
        uint32_t nSize;
        uint32_t nWidth;
        uint32_t nHeight;
        int nType;
        uint8_t nBits;
        int nExpected;
    };
    const SCase cases[] = {
        {"fits", 12, 4, 3, QSDX_IMAGE_GRAY8, 8, 0},
        {"size short of width x height", 11, 4, 3, QSDX_IMAGE_GRAY8, 8, -79926},
        {"width too large for the bytes", 12, 5, 3, QSDX_IMAGE_GRAY8, 8, -79926},
        {"three channels need 36 bytes", 12, 4, 3, QSDX_IMAGE_RGB24, 8, -79926},
        {"16 bits need 24 bytes", 12, 4, 3, QSDX_IMAGE_GRAY8, 16, -79926},
        {"zero width", 12, 0, 3, QSDX_IMAGE_GRAY8, 8, -79926},
        {"huge height", 12, 1, 0x10000000u, QSDX_IMAGE_GRAY8, 8, -79926},
        {"unknown type", 12, 4, 3, 8, 8, -79927},
        {"unknown bit depth", 12, 4, 3, QSDX_IMAGE_GRAY8, 12, -79927},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.pszWhat);
        SQsDxImageData image = Record(bytes, c.nWidth, c.nHeight, c.nType);
        image.nSize = c.nSize;
        image.nBitsPerChannel = c.nBits;
        EXPECT_EQ(QsImageCheckUtils::CheckImageData(image), c.nExpected);
        double dMean = -1.0;
        EXPECT_EQ(QsImageCheckUtils::CalcImageMean(image, dMean), c.nExpected == 0 && c.nBits == 8);
    }
    // A surface whose row pitch overruns its block is refused, and no utility reads it.
    IQsSurface* pSurface = MakeSurface(4, 3, QS_SURFACE_GRAY8, s_vec4x3);
    EXPECT_EQ(QsImageCheckUtils::CheckSurface(pSurface), 0);
    SQsSurfaceDesc desc = pSurface->GetDesc();
    desc.nPitch = 5;
    pSurface->SetDesc(desc);
    EXPECT_EQ(QsImageCheckUtils::CheckSurface(pSurface), -79926);
    IQsSurface* pOut = nullptr;
    EXPECT_FALSE(QsImageUtils::RotateImage(pSurface, keImageRotate_180, nullptr, &pOut));
    desc.nPitch = 3; // shorter than a row
    pSurface->SetDesc(desc);
    EXPECT_EQ(QsImageCheckUtils::CheckSurface(pSurface), -79926);
    pSurface->Release();

    std::vector<unsigned char> ramp = {0, 1, 2, 3};
    double dMean = 0.0;
    ASSERT_TRUE(QsImageCheckUtils::CalcImageMean(Record(ramp, 4, 1, QSDX_IMAGE_GRAY8), dMean));
    EXPECT_DOUBLE_EQ(dMean, 1.5);

    // Back into a surface: a copy at the record's origin.
    SQsDxImageData image = Record(bytes, 4, 3, QSDX_IMAGE_GRAY8);
    image.nX = 2;
    ASSERT_TRUE(QsImageConvertUtils::DxImage2Surface(image, nullptr, &pOut));
    EXPECT_EQ(pOut->GetDesc().nX, 2);
    EXPECT_EQ(Bytes(pOut), bytes);
    pOut->Release();
    image.nSize = 3;
    EXPECT_FALSE(QsImageConvertUtils::DxImage2Surface(image, nullptr, &pOut));
}

// ---- rectification of part of a sensor image through a calibration map ----

/**
 * An 8 x 4 sensor with maps sampled every 2nd pixel (4 x 2 entries): the left map (index 1)
 * takes rectified (x, y) to sensor (x + 0.5, y + 0.25); the right one (index 0) likewise,
 * except that its entry (1, 0) has no source.
 */
class CQsMapImageRoiTest : public ::testing::Test
{
protected:
    static IQsMemBlock* MapBlock(bool bHole)
    {
        std::vector<int32_t> vec;
        for (int j = 0; j < 2; ++j) {
            for (int i = 0; i < 4; ++i) {
                vec.push_back(bHole && i == 1 && j == 0 ? -1 : (i * 2) * 1024 + 512);
                vec.push_back((j * 2) * 1024 + 256);
            }
        }
        IQsMemBlock* pBlock = nullptr;
        EXPECT_TRUE(QsCreateCustomMemBlock(static_cast<unsigned int>(vec.size() * 4), &pBlock));
        IQsMemBlock::SQsLockMemory mem;
        EXPECT_TRUE(pBlock->LockMemory(mem));
        std::memcpy(mem.pData, vec.data(), vec.size() * 4);
        pBlock->UnLockMemory();
        return pBlock;
    }
    void SetUp() override
    {
        m_pLeft = MapBlock(false);
        m_pRight = MapBlock(true);
        ASSERT_TRUE(QsCreateMapStore(8, 4, 2, 2, &m_pStore));
        ASSERT_TRUE(m_pStore->CreateMapData(m_pLeft, m_pRight, IQsMapStore::s_nFormatFixed10, nullptr, &m_pMap));
    }
    void TearDown() override
    {
        QsSafeRelease(&m_pMap);
        QsSafeRelease(&m_pStore);
        QsSafeRelease(&m_pLeft);
        QsSafeRelease(&m_pRight);
    }
    /** The 8 x 4 sensor image v(x, y) = 10 x + 40 y, nChannels bytes a pixel, channel c adding c. */
    static std::vector<unsigned char> Sensor(int nChannels)
    {
        std::vector<unsigned char> vec;
        for (int y = 0; y < 4; ++y) {
            for (int x = 0; x < 8; ++x) {
                for (int c = 0; c < nChannels; ++c) vec.push_back(static_cast<unsigned char>(10 * x + 40 * y + c));
            }
        }
        return vec;
    }
    IQsMemBlock* m_pLeft = nullptr;
    IQsMemBlock* m_pRight = nullptr;
    IQsMapStore* m_pStore = nullptr;
    IQsMapData* m_pMap = nullptr;
};

TEST_F(CQsMapImageRoiTest, PixelsAreSampledAtTheirMappedPositions)
{
    // Bilinear sampling of a linear image is exact: rectified (x, y) of the target
    // {1, 5, 0, 3} is sensor (x + 1.5, y + 0.25), so 10 (x + 1.5) + 40 (y + 0.25) + c
    // = 10 x + 40 y + 25 + c for x 0..3, y 0..2 of the output.
    for (int nFormat : {QS_SURFACE_GRAY8, QS_SURFACE_BGR24}) {
        SCOPED_TRACE(nFormat);
        const int nChannels = nFormat == QS_SURFACE_GRAY8 ? 1 : 3;
        IQsSurface* pFull = MakeSurface(8, 4, nFormat, Sensor(nChannels));
        pFull->SetFrameIndex(77);
        IQsSurface* pOut = nullptr;
        ASSERT_TRUE(QsMatrixUtils::MapImageRoi(1, pFull, SQsMapRect{0, 8, 0, 4}, SQsMapRect{1, 5, 0, 3}, m_pMap,
                                               nullptr, &pOut));
        std::vector<unsigned char> vecExpected;
        for (int y = 0; y < 3; ++y) {
            for (int x = 0; x < 4; ++x) {
                for (int c = 0; c < nChannels; ++c) vecExpected.push_back(static_cast<unsigned char>(10 * x + 40 * y + 25 + c));
            }
        }
        EXPECT_EQ(pOut->GetDesc().nWidth, 4);
        EXPECT_EQ(pOut->GetDesc().nHeight, 3);
        EXPECT_EQ(pOut->GetDesc().nX, 1);
        EXPECT_EQ(pOut->GetDesc().nY, 0);
        EXPECT_EQ(pOut->GetDesc().nFormat, nFormat);
        EXPECT_EQ(pOut->GetFrameIndex(), 77);
        EXPECT_EQ(Bytes(pOut), vecExpected);
        pOut->Release();
        pFull->Release();
    }
}

TEST_F(CQsMapImageRoiTest, PixelsWithoutASourceOrOutsideTheSentPartAreZero)
{
    IQsSurface* pFull = MakeSurface(8, 4, QS_SURFACE_GRAY8, Sensor(1));
    IQsSurface* pOut = nullptr;
    // Only rows 0 and 1 were sent: rectified row 1 needs sensor row 1.25 (rows 1 and 2), row 0 rows 0.25 (0, 1).
    ASSERT_TRUE(QsMatrixUtils::MapImageRoi(1, pFull, SQsMapRect{0, 8, 0, 2}, SQsMapRect{0, 3, 0, 2}, m_pMap, nullptr,
                                           &pOut));
    // Row 0: 10 (x + 0.5) + 40 x 0.25 = 10 x + 15.
    EXPECT_EQ(Bytes(pOut), (std::vector<unsigned char>{15, 25, 35, 0, 0, 0}));
    pOut->Release();
    // The right map's entry (1, 0), at rectified (2, 0), has no source: rectified columns 0 to 3
    // interpolate between entries 0 and 1 or 1 and 2, so they stay 0.
    ASSERT_TRUE(QsMatrixUtils::MapImageRoi(0, pFull, SQsMapRect{0, 8, 0, 4}, SQsMapRect{0, 7, 0, 1}, m_pMap, nullptr,
                                           &pOut));
    // Columns 4 and 5 lie between entries 2 and 3, 6 is on entry 3: 10 (x + 0.5) + 40 x 0.25 = 10 x + 15.
    EXPECT_EQ(Bytes(pOut), (std::vector<unsigned char>{0, 0, 0, 0, 55, 65, 75}));
    pOut->Release();
    pFull->Release();
}

TEST_F(CQsMapImageRoiTest, WhatCannotBeMappedIsRefused)
{
    IQsSurface* pFull = MakeSurface(8, 4, QS_SURFACE_GRAY8, Sensor(1));
    IQsSurface* pMosaic = MakeSurface(8, 4, QS_SURFACE_BAYER_RG8, Sensor(1));
    const SQsMapRect all{0, 8, 0, 4};
    IQsSurface* pOut = reinterpret_cast<IQsSurface*>(1);
    EXPECT_FALSE(QsMatrixUtils::MapImageRoi(1, pFull, all, SQsMapRect{2, 2, 0, 3}, m_pMap, nullptr, &pOut));
    EXPECT_EQ(pOut, nullptr);
    EXPECT_FALSE(QsMatrixUtils::MapImageRoi(1, pFull, SQsMapRect{0, 9, 0, 4}, all, m_pMap, nullptr, &pOut));
    EXPECT_FALSE(QsMatrixUtils::MapImageRoi(1, pFull, SQsMapRect{4, 4, 0, 4}, all, m_pMap, nullptr, &pOut));
    EXPECT_FALSE(QsMatrixUtils::MapImageRoi(1, pFull, all, all, nullptr, nullptr, &pOut));
    EXPECT_FALSE(QsMatrixUtils::MapImageRoi(1, nullptr, all, all, m_pMap, nullptr, &pOut));
    EXPECT_FALSE(QsMatrixUtils::MapImageRoi(1, pMosaic, all, all, m_pMap, nullptr, &pOut));
    EXPECT_EQ(pOut, nullptr);
    pMosaic->Release();
    pFull->Release();
}

} // namespace
