// The kernel's colour processing (white balance, colour correction, conversion of colour
// mosaics) against straightforward per-pixel references written here from the documented
// arithmetic, on random images of odd size, byte for byte: the fast paths (tables, row
// pointers, interior cells without edge checks) must give exactly the same pixels.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <vector>

#include "common/QsImageRecord.h"

#include "QsImageConvertUtils.h"
#include "QsImageUtils.h"
#include "QsSurface.h"
#include "include/QsDxSDK.h"

namespace {

// Each test fills a buffer with seeded random bytes, runs a plain reference over a copy and the
// kernel call over the buffer itself, then compares the two byte for byte. White balance also
// hands back its gains, which must equal the reference gains exactly. The references work in place
// and can be chained, so the combined test runs balance first and correction second on the same
// copy. Mosaic conversion goes through surfaces instead, and its reference builds a new image. The
// references read this width and height directly, so source images must have exactly this size.
constexpr uint32_t c_nWidth = 37;
constexpr uint32_t c_nHeight = 23;

// The sequence of mt19937 is fixed by the C++ standard, so a seed gives the same bytes on every
// platform and a failure can be repeated.
std::vector<unsigned char> RandomBytes(size_t nCount, uint32_t nSeed)
{
    std::mt19937 rng(nSeed);
    std::vector<unsigned char> bytes(nCount);
    for (unsigned char& by : bytes) by = static_cast<unsigned char>(rng() & 0xFF);
    return bytes;
}

// The tests read the kernel's result back from the vector, so the record has to refer to its
// storage. Keep the vector alive and do not resize it while the record is in use.
SQsDxImageData Record(std::vector<unsigned char>& bytes, uint32_t nWidth, uint32_t nHeight, int nType)
{
    return QsTestImageRecord(bytes, nWidth, nHeight, nType);
}

/** Pixel size and the red, green and blue byte of a pixel of an RGB24, BGR24 or RGBA32 record. */
struct SLayout
{
    int nType;
    int nBpp;
    // Indexed by colour (0 red, 1 green, 2 blue), giving the byte offset inside the pixel. The
    // fourth byte of RGBA32 appears in no entry, which is how the references leave alpha alone.
    int arrIndex[3];
};
const SLayout c_arrLayouts[] = {
    {QSDX_IMAGE_RGB24, 3, {0, 1, 2}},
    {QSDX_IMAGE_BGR24, 3, {2, 1, 0}},
    {QSDX_IMAGE_RGBA32, 4, {0, 1, 2}},
};

// Exact halves go up: 1.5 x 5 = 7.5 becomes 8. The limit comes before the cast because converting
// a double outside 0 to 255 to unsigned char is undefined; 1.5 x 201 = 301.5 rounds to 302 and is
// stored as 255.
unsigned char RoundClamp(double d)
{
    const double r = std::floor(d + 0.5);
    return static_cast<unsigned char>(r < 0.0 ? 0.0 : (r > 255.0 ? 255.0 : r));
}

/** Colour correction as documented: coefficients in steps of 1/65536, each sum rounded and limited. */
void ReferenceColorCorrection(std::vector<unsigned char>& bytes, const SLayout& layout, const double m[3][3])
{
    for (size_t i = 0; i + size_t(layout.nBpp) <= bytes.size(); i += size_t(layout.nBpp)) {
        int64_t in[3];
        // All three inputs are read before any output is written, because every output depends on
        // all of them and the result overwrites the same pixel.
        for (int c = 0; c < 3; ++c) in[c] = bytes[i + size_t(layout.arrIndex[c])];
        for (int c = 0; c < 3; ++c) {
            int64_t nSum = 0;
            // The coefficient is rounded to a whole number of steps before it is multiplied: 1.5
            // becomes 98304, -0.3 becomes -19661 and -0.2 becomes -13107. Rounding the finished
            // product instead could give other pixels.
            for (int j = 0; j < 3; ++j) nSum += std::lround(m[c][j] * 65536.0) * in[j];
            // Adding half a step before the floor rounds to nearest. With the first row of
            // arrDefault, the pixel (100, 50, 20) sums to 8585210, just under 131 x 65536 =
            // 8585216, and red becomes 131.
            const int64_t nValue = static_cast<int64_t>(std::floor((double(nSum) + 32768.0) / 65536.0));
            bytes[i + size_t(layout.arrIndex[c])] = static_cast<unsigned char>(nValue < 0 ? 0 : (nValue > 255 ? 255 : nValue));
        }
    }
}

TEST(ImageFastPath, ColorCorrectionMatchesReferenceForEveryLayout)
{
    // Each row adds up to 1, also after rounding to steps (98304 - 19661 - 13107 = 65536), so a
    // grey pixel stays as it is. Matrix 0 is passed to the kernel as null, which ties its built-in
    // default to these numbers.
    const double arrDefault[3][3] = {{1.5, -0.3, -0.2}, {-0.2, 1.4, -0.2}, {-0.1, -0.4, 1.5}};
    // Fractions that round to the nearest 1/65536, sums well past 255 and below 0.
    const double arrStrong[3][3] = {{2.71828, -1.41421, 0.33333}, {-0.5, 3.14159, -1.6}, {0.1, 0.2, -0.7}};
    // Coefficients too large for 32-bit table sums (the 64-bit path).
    const double arrLarge[3][3] = {{60.0, -50.5, 0.25}, {-63.9, 63.9, 1.0}, {0.0, 0.0, 1.0}};
    const double (*arrMatrices[])[3] = {arrDefault, arrStrong, arrLarge};
    for (const SLayout& layout : c_arrLayouts) {
        for (size_t nMatrix = 0; nMatrix < 3; ++nMatrix) {
            SCOPED_TRACE(testing::Message() << "type " << layout.nType << " matrix " << nMatrix);
            std::vector<unsigned char> bytes =
                RandomBytes(size_t(c_nWidth) * c_nHeight * size_t(layout.nBpp), 7u + uint32_t(nMatrix));
            // The copy must be taken before the kernel call, since both sides change their buffer
            // in place.
            std::vector<unsigned char> expected = bytes;
            ReferenceColorCorrection(expected, layout, arrMatrices[nMatrix]);
            SQsDxImageData image = Record(bytes, c_nWidth, c_nHeight, layout.nType);
            ASSERT_TRUE(QsImageUtils::SoftColorCorrection(image, nMatrix == 0 ? nullptr : arrMatrices[nMatrix]));
            EXPECT_EQ(bytes, expected);
        }
    }
}

/** Colour of mosaic site (x, y) of image types 3 to 6 (RG, GR, GB, BG first rows): 0 red, 1 green, 2 blue. */
int MosaicSite(int nType, uint32_t x, uint32_t y)
{
    // One row per mosaic type, which needs the four type values to be consecutive; the column is
    // made of the lowest bits of y and x. Site (3, 2) of the first type has y even and x odd, so
    // column 1, green. Coordinates beyond the image still get a colour, and ReferenceMosaic relies
    // on that.
    static const int s_arrSites[4][4] = {{0, 1, 1, 2}, {1, 0, 2, 1}, {1, 2, 0, 1}, {2, 1, 1, 0}};
    return s_arrSites[nType - QSDX_IMAGE_MOSAIC_3][(y & 1) * 2 + (x & 1)];
}

/**
 * White balance as documented: the colour of each byte (a pixel's channel or a mosaic site,
 * alpha left alone), grey-world gains when bAuto, each value x gain rounded and limited.
 */
void ReferenceWhiteBalance(std::vector<unsigned char>& bytes, int nType, int nBpp, const int arrIndex[3], bool bAuto,
                           float fGains[3])
{
    // In a mosaic each byte is one site: byte 40 is x = 40 % 37 = 3, y = 40 / 37 = 1, which is
    // blue in the first mosaic type. In the pixel layouts the remainder by the pixel size decides:
    // byte 5 of BGR24 has offset 2, red.
    auto colourOf = [&](size_t nByte) {
        if (nType >= QSDX_IMAGE_MOSAIC_3 && nType <= QSDX_IMAGE_MOSAIC_6) {
            return MosaicSite(nType, uint32_t(nByte % c_nWidth), uint32_t(nByte / c_nWidth));
        }
        for (int c = 0; c < 3; ++c) {
            if (size_t(arrIndex[c]) == nByte % size_t(nBpp)) return c;
        }
        // Reached by alpha, for example byte 7 of RGBA32 with offset 3. Such bytes are neither
        // averaged nor scaled.
        return -1;
    };
    // The gains are input without bAuto and output with it. The averages cover the whole unchanged
    // image, so this pass has to end before the loop below starts to overwrite bytes. Red and blue
    // need an average above zero.
    if (bAuto) {
        double arrSum[3] = {0, 0, 0};
        double arrCount[3] = {0, 0, 0};
        for (size_t i = 0; i < bytes.size(); ++i) {
            const int c = colourOf(i);
            if (c < 0) continue;
            arrSum[c] += bytes[i];
            arrCount[c] += 1.0;
        }
        const double dRed = arrSum[0] / arrCount[0];
        const double dGreen = arrSum[1] / arrCount[1];
        const double dBlue = arrSum[2] / arrCount[2];
        // Green is the yardstick: averages of 100, 120 and 80 give gains 1.2, 1 and 1.5. The
        // quotient is formed in double and narrowed once, which matters because the tests compare
        // gains for equality.
        fGains[0] = static_cast<float>(dGreen / dRed);
        fGains[1] = 1.0f;
        fGains[2] = static_cast<float>(dGreen / dBlue);
    }
    for (size_t i = 0; i < bytes.size(); ++i) {
        const int c = colourOf(i);
        // The product must be formed in double. The float 0.7f lies slightly below 0.7, so 5 x
        // 0.7f stays just under 3.5 and rounds to 3; a float product would become 3.5 and round to
        // 4.
        if (c >= 0) bytes[i] = RoundClamp(double(bytes[i]) * double(fGains[c]));
    }
}

TEST(ImageFastPath, WhiteBalanceMatchesReferenceForEveryLayoutAndMosaic)
{
    struct SCase
    {
        int nType;
        int nBpp;
        // Unused for the mosaic cases, whose zeros only fill the field: their colour comes from
        // the site.
        int arrIndex[3];
    };
    const SCase arrCases[] = {
        {QSDX_IMAGE_RGB24, 3, {0, 1, 2}},   {QSDX_IMAGE_BGR24, 3, {2, 1, 0}},   {QSDX_IMAGE_RGBA32, 4, {0, 1, 2}},
        {QSDX_IMAGE_MOSAIC_3, 1, {0, 0, 0}}, {QSDX_IMAGE_MOSAIC_4, 1, {0, 0, 0}}, {QSDX_IMAGE_MOSAIC_5, 1, {0, 0, 0}},
        {QSDX_IMAGE_MOSAIC_6, 1, {0, 0, 0}},
    };
    // Given gains with exact halves (1.5 x odd values), a gain past 255 and one below 1; then grey world.
    const float arrGiven[3] = {1.5f, 0.7f, 2.3f};
    for (const SCase& sCase : arrCases) {
        for (const bool bAuto : {false, true}) {
            SCOPED_TRACE(testing::Message() << "type " << sCase.nType << " auto " << bAuto);
            std::vector<unsigned char> bytes =
                RandomBytes(size_t(c_nWidth) * c_nHeight * size_t(sCase.nBpp), 11u + uint32_t(sCase.nType));
            std::vector<unsigned char> expected = bytes;
            float fExpected[3] = {arrGiven[0], arrGiven[1], arrGiven[2]};
            ReferenceWhiteBalance(expected, sCase.nType, sCase.nBpp, sCase.arrIndex, bAuto, fExpected);
            float fGains[3] = {arrGiven[0], arrGiven[1], arrGiven[2]};
            SQsDxImageData image = Record(bytes, c_nWidth, c_nHeight, sCase.nType);
            ASSERT_TRUE(QsImageUtils::ImageAWB(image, bAuto ? 1 : 0, fGains));
            // With given gains this checks that the call leaves them unchanged, with automatic
            // ones that it reports the gains it worked out.
            for (int c = 0; c < 3; ++c) EXPECT_EQ(fGains[c], fExpected[c]);
            EXPECT_EQ(bytes, expected);
        }
    }
}

/**
 * A mosaic converted as documented: each pixel takes the colours of its 2 x 2 cell (the two
 * greens averaged, rounded down), a cell cut by the last row or column repeating its edge;
 * then nearest neighbour to nWidth x nHeight. Grey is (77 R + 150 G + 29 B) >> 8.
 */
std::vector<unsigned char> ReferenceMosaic(const std::vector<unsigned char>& mosaic, int nType, int nTarget,
                                           uint32_t nWidth, uint32_t nHeight)
{
    const int nBpp = nTarget == QSDX_IMAGE_GRAY8 ? 1 : (nTarget == QSDX_IMAGE_RGBA32 ? 4 : 3);
    std::vector<unsigned char> out(size_t(nWidth) * nHeight * size_t(nBpp));
    for (uint32_t y = 0; y < nHeight; ++y) {
        for (uint32_t x = 0; x < nWidth; ++x) {
            // The division rounds down, so the source column stays below 37: at width 20 the last
            // column reads 19 x 37 / 20 = 35, at width 50 it reads 49 x 37 / 50 = 36. At equal
            // size each pixel maps to itself.
            const uint32_t sx = uint32_t(uint64_t(x) * c_nWidth / nWidth);
            const uint32_t sy = uint32_t(uint64_t(y) * c_nHeight / nHeight);
            unsigned arrSum[3] = {0, 0, 0};
            unsigned arrCount[3] = {0, 0, 0};
            for (uint32_t dy = 0; dy < 2; ++dy) {
                for (uint32_t dx = 0; dx < 2; ++dx) {
                    const uint32_t cx = (sx & ~1u) + dx;
                    const uint32_t cy = (sy & ~1u) + dy;
                    // The colour is taken from the position before it is moved back inside the
                    // image. A cut cell therefore still counts one red, two greens and one blue,
                    // and no count below is zero. At sx = 36, sy = 0 in the first mosaic type, the
                    // byte at (36, 0) serves as both red and green.
                    const int c = MosaicSite(nType, cx, cy);
                    arrSum[c] += mosaic[size_t(cy < c_nHeight ? cy : cy - 1) * c_nWidth + (cx < c_nWidth ? cx : cx - 1)];
                    ++arrCount[c];
                }
            }
            const unsigned r = arrSum[0] / arrCount[0];
            // Whole-number division gives the rounding down: greens of 10 and 13 make 11.
            const unsigned g = arrSum[1] / arrCount[1];
            const unsigned b = arrSum[2] / arrCount[2];
            unsigned char* p = out.data() + (size_t(y) * nWidth + x) * size_t(nBpp);
            switch (nTarget) {
            case QSDX_IMAGE_RGB24: p[0] = (unsigned char)r; p[1] = (unsigned char)g; p[2] = (unsigned char)b; break;
            case QSDX_IMAGE_BGR24: p[0] = (unsigned char)b; p[1] = (unsigned char)g; p[2] = (unsigned char)r; break;
            case QSDX_IMAGE_RGBA32:
                p[0] = (unsigned char)r; p[1] = (unsigned char)g; p[2] = (unsigned char)b; p[3] = 255;
                break;
            // The weights add up to 256, so white stays 255. The shift drops the fraction: (100,
            // 50, 20) gives 15780 >> 8 = 61.
            default: p[0] = (unsigned char)((77 * r + 150 * g + 29 * b) >> 8); break;
            }
        }
    }
    return out;
}

TEST(ImageFastPath, MosaicConversionMatchesReferenceForEveryLayoutAndTarget)
{
    const int arrTargets[] = {QSDX_IMAGE_RGB24, QSDX_IMAGE_BGR24, QSDX_IMAGE_RGBA32, QSDX_IMAGE_GRAY8};
    // The same size (odd width and height: cut cells on both edges), then smaller and larger.
    const uint32_t arrSizes[][2] = {{c_nWidth, c_nHeight}, {20, 9}, {50, 31}};
    for (int nType = QSDX_IMAGE_MOSAIC_3; nType <= QSDX_IMAGE_MOSAIC_6; ++nType) {
        const std::vector<unsigned char> mosaic = RandomBytes(size_t(c_nWidth) * c_nHeight, 23u + uint32_t(nType));
        SQsSurfaceDesc desc;
        desc.nWidth = int(c_nWidth);
        desc.nHeight = int(c_nHeight);
        desc.nFormat = QsImageConvertUtils::SurfaceFormatOfImageType(nType);
        IQsSurface* pSource = nullptr;
        ASSERT_TRUE(QsCreateCustomSurface(desc, nullptr, &pSource));
        unsigned char* pData = nullptr;
        uint32_t nSize = 0;
        ASSERT_TRUE(pSource->LockSurface(&pData, &nSize));
        // The copy below takes the mosaic as one block, so the surface must hold exactly 37 x 23 =
        // 851 bytes, with no padding between rows.
        ASSERT_EQ(nSize, mosaic.size());
        std::memcpy(pData, mosaic.data(), mosaic.size());
        pSource->UnLockSurface();
        for (const int nTarget : arrTargets) {
            for (const auto& size : arrSizes) {
                SCOPED_TRACE(testing::Message() << "mosaic " << nType << " target " << nTarget << " size " << size[0]
                                                << " x " << size[1]);
                IQsSurface* pOut = nullptr;
                ASSERT_TRUE(QsImageConvertUtils::ConvertImage(uint32_t(nTarget), nullptr, pSource, int(size[0]),
                                                              int(size[1]), &pOut));
                SQsDxImageData image;
                ASSERT_TRUE(QsImageConvertUtils::Surface2DxImage(pOut, image));
                // The pixels are copied while pOut is still held. The comparison includes the
                // length, so padded rows would fail it too.
                const std::vector<unsigned char> actual(image.pData, image.pData + image.nSize);
                EXPECT_EQ(actual, ReferenceMosaic(mosaic, nType, nTarget, size[0], size[1]));
                pOut->Release();
            }
        }
        // One source serves all twelve conversions of its mosaic type, so it is released only
        // after the last.
        pSource->Release();
    }
}

TEST(ImageFastPath, BalanceAndCorrectionInOnePassMatchTheTwoReferencesInTurn)
{
    const double arrDefault[3][3] = {{1.5, -0.3, -0.2}, {-0.2, 1.4, -0.2}, {-0.1, -0.4, 1.5}};
    const double arrLarge[3][3] = {{60.0, -50.5, 0.25}, {-63.9, 63.9, 1.0}, {0.0, 0.0, 1.0}};
    const float arrGiven[3] = {1.5f, 0.7f, 2.3f};
    for (const SLayout& layout : c_arrLayouts) {
        for (const bool bAuto : {false, true}) {
            for (const bool bLarge : {false, true}) {
                SCOPED_TRACE(testing::Message() << "type " << layout.nType << " auto " << bAuto << " large " << bLarge);
                const double (*pMatrix)[3] = bLarge ? arrLarge : arrDefault;
                std::vector<unsigned char> bytes =
                    RandomBytes(size_t(c_nWidth) * c_nHeight * size_t(layout.nBpp), 31u + uint32_t(layout.nType));
                std::vector<unsigned char> expected = bytes;
                float fExpected[3] = {arrGiven[0], arrGiven[1], arrGiven[2]};
                // Balanced values are rounded to bytes before correction reads them, and a single
                // pass has to keep that step. Red 3 with green and blue 0 becomes 4.5, so 5, then
                // 7.5, so 8; without the step in between, 6.75 would give 7. Automatic gains come
                // from the bytes before correction.
                ReferenceWhiteBalance(expected, layout.nType, layout.nBpp, layout.arrIndex, bAuto, fExpected);
                ReferenceColorCorrection(expected, layout, pMatrix);
                float fGains[3] = {arrGiven[0], arrGiven[1], arrGiven[2]};
                SQsDxImageData image = Record(bytes, c_nWidth, c_nHeight, layout.nType);
                ASSERT_TRUE(QsImageUtils::ProcessColour(image, true, true, bAuto ? 1 : 0, fGains, bLarge ? arrLarge : nullptr));
                for (int c = 0; c < 3; ++c) EXPECT_EQ(fGains[c], fExpected[c]);
                EXPECT_EQ(bytes, expected);
            }
        }
    }
    // A mosaic is balanced; colour correction does not apply to it.
    std::vector<unsigned char> mosaic = RandomBytes(size_t(c_nWidth) * c_nHeight, 41u);
    std::vector<unsigned char> expected = mosaic;
    float fExpected[3] = {arrGiven[0], arrGiven[1], arrGiven[2]};
    const int arrNone[3] = {0, 0, 0};
    ReferenceWhiteBalance(expected, QSDX_IMAGE_MOSAIC_4, 1, arrNone, false, fExpected);
    float fGains[3] = {arrGiven[0], arrGiven[1], arrGiven[2]};
    SQsDxImageData image = Record(mosaic, c_nWidth, c_nHeight, QSDX_IMAGE_MOSAIC_4);
    // False here does not mean the image is untouched: the bytes must still come out balanced.
    EXPECT_FALSE(QsImageUtils::ProcessColour(image, true, true, 0, fGains));
    EXPECT_EQ(mosaic, expected);
}

} // namespace
