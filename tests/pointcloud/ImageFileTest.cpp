// Image files (PNG, TIFF, BMP by their first bytes), depth-map TIFFs, depth
// and grey images of point clouds, and the relay functions that are not
// supported.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "QsDxSDK.h"
#include "QsImageUtils.h"
#include "QsSurface.h"

namespace {

// Checks the SDK's image loading and its depth and grey images on inputs small enough to work out
// by hand. The fixture gives each test a temporary directory, in which File names and records what
// TearDown later deletes. TIFF inputs are assembled byte by byte and PNGs go through a surface and
// the SDK's own writer, then both are loaded and compared by ExpectPixels. Tests on the fixture
// run between QsDx_Init and QsDx_Destroy and release each image before asking for the next; the
// relay test needs neither.
class ImageFileTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // mkdtemp writes the final name over the X characters, so this must be a writable array
        // and not a pointer to a literal.
        char szDir[] = "/tmp/qsdx-imagefile-XXXXXX";
        ASSERT_NE(::mkdtemp(szDir), nullptr);
        m_strDir = szDir;
    }
    void TearDown() override
    {
        // rmdir removes only an empty directory, so a file made without File() would leave the
        // directory behind. For a symbolic link, remove deletes the link and not its target.
        for (const std::string& f : m_vecFiles)
            std::remove(f.c_str());
        ::rmdir(m_strDir.c_str());
    }
    // Creates nothing on disk, only records the path. The result is a copy, so it stays valid when
    // a later call makes the vector grow.
    std::string File(const char* pszName)
    {
        m_vecFiles.push_back(m_strDir + "/" + pszName);
        return m_vecFiles.back();
    }
    void Write(const std::string& strPath, const std::vector<unsigned char>& vec)
    {
        std::FILE* p = std::fopen(strPath.c_str(), "wb");
        ASSERT_NE(p, nullptr);
        std::fwrite(vec.data(), 1, vec.size(), p);
        std::fclose(p);
    }
    std::string m_strDir;
    std::vector<std::string> m_vecFiles;
};

// Low byte first, as the "II" mark in the header promises: 258 becomes 2, 1.
void Put16(std::vector<unsigned char>& v, uint16_t n)
{
    v.push_back(uint8_t(n)), v.push_back(uint8_t(n >> 8));
}
void Put32(std::vector<unsigned char>& v, uint32_t n)
{
    for (int i = 0; i < 4; ++i)
        v.push_back(uint8_t(n >> (8 * i)));
}

/**
 * An uncompressed little-endian TIFF of 2 x 2 pixels written byte by byte:
 * header, pixels at 8, then the directory (and the three bits-per-sample
 * values of an RGB image behind it).
 */
std::vector<unsigned char> HandMadeTiff(bool bRgb, const std::vector<unsigned char>& vecPixels)
{
    std::vector<unsigned char> v = {'I', 'I', 42, 0};
    // The directory follows the pixels: at 8 + 12 = 20 for RGB, at 8 + 4 = 12 for grey. TIFF wants
    // this offset even, so an odd number of pixel bytes would need padding.
    const uint32_t nIfd = 8 + uint32_t(vecPixels.size());
    Put32(v, nIfd);
    v.insert(v.end(), vecPixels.begin(), vecPixels.end());
    const uint16_t nSamples = bRgb ? 3 : 1;
    // Two bytes of entry count, ten entries of 12 bytes and four bytes for the next directory: 20
    // + 126 = 146 for RGB.
    const uint32_t nBitsAt = nIfd + 2 + 10 * 12 + 4; // after the directory
    struct SEntry
    {
        uint16_t nTag, nType;
        uint32_t nCount, nValue;
    };
    // TIFF requires the entries in ascending tag order. Type 3 is a 16-bit value and type 4 a
    // 32-bit one. Three 16-bit sample sizes need 6 bytes and do not fit the 4-byte value field, so
    // the RGB entry holds their offset, while grey holds the 8 itself.
    const SEntry arr[10] = {
        {256, 3, 1, 2},                          // width
        {257, 3, 1, 2},                          // height
        {258, 3, nSamples, bRgb ? nBitsAt : 8u}, // bits per sample
        {259, 3, 1, 1},                          // no compression
        {262, 3, 1, bRgb ? 2u : 1u},             // RGB / black is zero
        {273, 4, 1, 8},                          // strip offset
        {277, 3, 1, nSamples},                   // samples per pixel
        {278, 3, 1, 2},                          // rows per strip
        {279, 4, 1, uint32_t(vecPixels.size())}, // strip bytes
        {284, 3, 1, 1},                          // contiguous
    };
    // Must match the length of arr and the 10 in nBitsAt; a new entry changes all three.
    Put16(v, 10);
    for (const SEntry& e : arr) {
        Put16(v, e.nTag);
        Put16(v, e.nType);
        Put32(v, e.nCount);
        // A single 16-bit value sits in the first two bytes of the field, and the other two are
        // padding. Offsets and 32-bit values fill all four.
        if (e.nType == 3 && e.nCount == 1) {
            Put16(v, uint16_t(e.nValue));
            Put16(v, 0);
        } else {
            Put32(v, e.nValue);
        }
    }
    // A next-directory offset of zero ends the chain, so the file holds one image.
    Put32(v, 0);
    // These three values land exactly at nBitsAt, so nothing may be written between the directory
    // and them.
    if (bRgb)
        for (int i = 0; i < 3; ++i)
            Put16(v, 8);
    return v;
}

// A failed ASSERT leaves only this helper, and the calling test goes on. The size is asserted
// before the pixels are read, so the range built from nSize has the expected length.
void ExpectPixels(const SQsDxImageData* p, int nType, uint32_t nChannels, const std::vector<unsigned char>& vec)
{
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->nWidth, 2u);
    EXPECT_EQ(p->nHeight, 2u);
    EXPECT_EQ(p->nImageType, nType);
    EXPECT_EQ(p->nChannels, nChannels);
    ASSERT_EQ(p->nSize, vec.size());
    EXPECT_EQ(std::vector<unsigned char>(p->pData, p->pData + p->nSize), vec);
}

TEST_F(ImageFileTest, PngTiffAndBmpLoadByTheirFirstBytes)
{
    // Loading needs no initialised library; freeing the record (QsDx_ReleaseImage) does.
    const int nInit = 0;
    ASSERT_EQ(QsDx_Init(&nInit), 0);
    const std::vector<unsigned char> vecRgb = {10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 110, 120};
    const std::vector<unsigned char> vecGrey = {0, 85, 170, 255};
    // TIFFs made by hand.
    const std::string strTiffRgb = File("rgb.tif"), strTiffGrey = File("grey.tif");
    Write(strTiffRgb, HandMadeTiff(true, vecRgb));
    Write(strTiffGrey, HandMadeTiff(false, vecGrey));
    SQsDxImageData* pImage = nullptr;
    ASSERT_EQ(QsDx_LoadImageFromFile(strTiffRgb.c_str(), &pImage), 0);
    ExpectPixels(pImage, QSDX_IMAGE_RGB24, 3, vecRgb);
    QsDx_ReleaseImage(&pImage);
    ASSERT_EQ(QsDx_LoadImageFromFile(strTiffGrey.c_str(), &pImage), 0);
    ExpectPixels(pImage, QSDX_IMAGE_GRAY8, 1, vecGrey);
    QsDx_ReleaseImage(&pImage);
    // PNGs through the kernel's writer, RGB and grey.
    for (bool bRgb : {true, false}) {
        SQsSurfaceDesc desc;
        desc.nWidth = desc.nHeight = 2;
        desc.nFormat = bRgb ? QS_SURFACE_RGB24 : QS_SURFACE_GRAY8;
        IQsSurface* pSurface = nullptr;
        ASSERT_TRUE(QsCreateCustomSurface(desc, nullptr, &pSurface));
        unsigned char* pData = nullptr;
        uint32_t nSize = 0;
        ASSERT_TRUE(pSurface->LockSurface(&pData, &nSize));
        const std::vector<unsigned char>& vec = bRgb ? vecRgb : vecGrey;
        // One copy for the whole image relies on rows without padding: 2 x 2 x 3 = 12 bytes for
        // RGB, 4 for grey.
        std::memcpy(pData, vec.data(), vec.size());
        pSurface->UnLockSurface();
        const std::string strPng = File(bRgb ? "rgb.png" : "grey.png");
        ASSERT_EQ(QsImageUtils::SaveImage(strPng.c_str(), pSurface), 0);
        pSurface->Release();
        ASSERT_EQ(QsDx_LoadImageFromFile(strPng.c_str(), &pImage), 0);
        ExpectPixels(pImage, bRgb ? QSDX_IMAGE_RGB24 : QSDX_IMAGE_GRAY8, bRgb ? 3 : 1, vec);
        QsDx_ReleaseImage(&pImage);
        // Cut short: a damaged file, not a crash and not an image.
        std::FILE* p = std::fopen(strPng.c_str(), "rb");
        std::vector<unsigned char> vecFile(4096);
        // 4096 is only an upper bound for these tiny files; the vector shrinks to the bytes really
        // read, so that the cut below starts from the true end.
        vecFile.resize(std::fread(vecFile.data(), 1, vecFile.size(), p));
        std::fclose(p);
        // A PNG ends with the IEND chunk of 12 bytes: length, type and checksum of 4 each, with no
        // data. The cut takes just that chunk and leaves the pixel data whole.
        vecFile.resize(vecFile.size() - 12);
        Write(strPng, vecFile);
        // Cleared first, so the null check after the failed load can't be met or missed because of
        // an old pointer.
        pImage = nullptr;
        EXPECT_EQ(QsDx_LoadImageFromFile(strPng.c_str(), &pImage), -89997);
        EXPECT_EQ(pImage, nullptr);
    }
    // A TIFF head over nothing, random bytes, a missing file, null arguments.
    const std::string strBad = File("bad.tif");
    // The header is well formed, but its directory offset of 200 lies far past the 11 bytes of the
    // file.
    Write(strBad, {'I', 'I', 42, 0, 200, 0, 0, 0, 1, 2, 3});
    EXPECT_EQ(QsDx_LoadImageFromFile(strBad.c_str(), &pImage), -89997);
    Write(strBad, std::vector<unsigned char>(100, 0x5A));
    EXPECT_EQ(QsDx_LoadImageFromFile(strBad.c_str(), &pImage), -89997);
    // A file that can't be found has its own code, distinct from the one for unreadable content.
    EXPECT_EQ(QsDx_LoadImageFromFile((m_strDir + "/missing.png").c_str(), &pImage), -89981);
    EXPECT_EQ(QsDx_LoadImageFromFile(nullptr, &pImage), -59998);
    EXPECT_EQ(QsDx_LoadImageFromFile(strBad.c_str(), nullptr), -59998);
    QsDx_Destroy();
}

TEST_F(ImageFileTest, DepthMapsAndDepthTiffs)
{
    const int nInit = 0;
    ASSERT_EQ(QsDx_Init(&nInit), 0);
    // (0,0,10), (1,0,20), (2,1,30) at pixel 1: int(2/1) + 1 = 3 columns, 2 rows; depth (z - 10) / 20 of the top value.
    const SQsDx3DPointF arrPoints[3] = {{0, 0, 10}, {1, 0, 20}, {2, 1, 30}};
    SQsDepthMapImgCtlPara control = {};
    control.fPixelSize = 1.0f;
    control.nBitDepth = 8;
    SQsDxImageData* pImage = nullptr;
    ASSERT_EQ(QsDx_CreateDepthMapImage(QS_RESULT_3D_POINTF, arrPoints, 3, &control, &pImage), 0);
    ASSERT_NE(pImage, nullptr);
    ASSERT_EQ(pImage->nSize, 6u);
    // Row 0 holds z = 10 and z = 20, giving 0 and 127 (cut, not rounded); z = 30 gives 255 at
    // column 2 of row 1, index 5. The lowest point is 0, the same value as a pixel without a
    // point.
    EXPECT_EQ(std::vector<unsigned char>(pImage->pData, pImage->pData + 6),
              (std::vector<unsigned char>{0, 127, 0, 0, 0, 255})); // 255 x 0.5 = 127.5
    QsDx_ReleaseImage(&pImage);
    control.nBitDepth = 16;
    ASSERT_EQ(QsDx_CreateDepthMapImage(QS_RESULT_3D_POINTF, arrPoints, 3, &control, &pImage), 0);
    // Six pixels of two bytes each.
    ASSERT_EQ(pImage->nSize, 12u);
    uint16_t arr16[6];
    std::memcpy(arr16, pImage->pData, sizeof(arr16));
    EXPECT_EQ(arr16[1], 32767); // 65535 x 0.5
    EXPECT_EQ(arr16[5], 65535);
    QsDx_ReleaseImage(&pImage);
    // The call still returns 0 here, so a caller has to look at pData before reading pixels, and
    // the record needs its release all the same.
    control.nBitDepth = 12; // a record without pixels
    ASSERT_EQ(QsDx_CreateDepthMapImage(QS_RESULT_3D_POINTF, arrPoints, 3, &control, &pImage), 0);
    ASSERT_NE(pImage, nullptr);
    EXPECT_EQ(pImage->pData, nullptr);
    QsDx_ReleaseImage(&pImage);
    control.fPixelSize = 0.0f;
    pImage = nullptr;
    EXPECT_EQ(QsDx_CreateDepthMapImage(QS_RESULT_3D_POINTF, arrPoints, 3, &control, &pImage), -59998);
    EXPECT_EQ(QsDx_CreateDepthMapImage(7, arrPoints, 3, &control, &pImage), -59998);
    EXPECT_EQ(pImage, nullptr);
    // Grey: 255 under each point.
    ASSERT_EQ(QsDx_CreateGrayImage(QS_RESULT_3D_POINTF, arrPoints, 3, 1.0f, &pImage), 0);
    ASSERT_NE(pImage, nullptr);
    ASSERT_GE(pImage->nSize, 6u);
    // Indices 0, 1 and 5 are set. The point at z = 10 shows up here, unlike in the depth map,
    // because height plays no part.
    EXPECT_EQ(std::vector<unsigned char>(pImage->pData, pImage->pData + 6),
              (std::vector<unsigned char>{255, 255, 0, 0, 0, 255}));
    QsDx_ReleaseImage(&pImage);

    // A depth-map TIFF of 3 x 2 points, read back: sizes only, then with room for four.
    std::vector<SQsDx3DPointF> vecGrid;
    // Point i is (i, -i, i / 2), so a swapped coordinate or a shifted index shows in the values
    // read back.
    for (int i = 0; i < 6; ++i)
        vecGrid.push_back({float(i), float(-i), 0.5f * float(i)});
    const std::string strDepth = File("depth.tif");
    ASSERT_EQ(QsDx_SaveDepthMapTiffImage(strDepth.c_str(), 3, 2, QS_RESULT_3D_POINTF, vecGrid.data()), 0);
    unsigned int nWidth = 0, nHeight = 0, nCount = 0;
    // With a null point array the count is purely an output: 3 x 2 = 6.
    ASSERT_EQ(QsDx_LoadDepthMapTiffImage(strDepth.c_str(), &nWidth, &nHeight, nullptr, &nCount), 0);
    EXPECT_EQ(nWidth, 3u);
    EXPECT_EQ(nHeight, 2u);
    EXPECT_EQ(nCount, 6u);
    // The -1 filling is no value of point 3, so the checks below fail if the last slot was not
    // written.
    std::vector<SQsDx3DPointF> vecBack(4, SQsDx3DPointF{-1, -1, -1});
    nCount = 4;
    ASSERT_EQ(QsDx_LoadDepthMapTiffImage(strDepth.c_str(), &nWidth, &nHeight, vecBack.data(), &nCount), 0);
    // nCount goes in as the room available and comes back as the total in the file. It may exceed
    // what the array holds, so it must not be used as the number of points copied.
    EXPECT_EQ(nCount, 6u);
    EXPECT_FLOAT_EQ(vecBack[3].x, 3.0f);
    EXPECT_FLOAT_EQ(vecBack[3].y, -3.0f);
    EXPECT_FLOAT_EQ(vecBack[3].z, 1.5f);
    // An image TIFF is no depth map; a link at the name is not written through.
    const std::string strRgb = File("rgb.tif");
    Write(strRgb, HandMadeTiff(true, std::vector<unsigned char>(12, 1)));
    EXPECT_EQ(QsDx_LoadDepthMapTiffImage(strRgb.c_str(), &nWidth, &nHeight, nullptr, &nCount), -89997);
    const std::string strLink = File("link.tif");
    ASSERT_EQ(::symlink(strRgb.c_str(), strLink.c_str()), 0);
    EXPECT_EQ(QsDx_SaveDepthMapTiffImage(strLink.c_str(), 3, 2, QS_RESULT_3D_POINTF, vecGrid.data()), -89997);
    struct stat st = {};
    ASSERT_EQ(::stat(strRgb.c_str(), &st), 0);
    // The hand-made RGB file has 8 + 12 + 126 + 6 = 152 bytes.
    EXPECT_GT(st.st_size, 100) << "the link's target is left as it was";
    EXPECT_EQ(QsDx_SaveDepthMapTiffImage(strDepth.c_str(), 0, 2, QS_RESULT_3D_POINTF, vecGrid.data()), -59998);
    QsDx_Destroy();
    // The same file loaded before QsDx_Destroy, so the missing initialisation alone accounts for
    // this code.
    EXPECT_EQ(QsDx_LoadDepthMapTiffImage(strDepth.c_str(), &nWidth, &nHeight, nullptr, &nCount), -60000);
    // These arguments succeeded earlier too, yet this function reports the uninitialised library
    // with the code it also uses for bad arguments.
    EXPECT_EQ(QsDx_CreateGrayImage(QS_RESULT_3D_POINTF, arrPoints, 3, 1.0f, &pImage), -59998);
}

TEST(RelayStubs, AreNotSupportedAndTouchNothing)
{
    // One variable serves as the target of nearly every pointer below, so the final check for 7
    // shows that no call wrote through any of them.
    int nArg = 7;
    EXPECT_EQ(QsDx_SearchUSBSerialRelay(&nArg, &nArg), -80000);
    EXPECT_EQ(QsDx_GetUSBSerialRelayCfgPara(&nArg, &nArg), -80000);
    // The one query that answers 1 in place of the -80000 of its neighbours, even for a null
    // argument.
    EXPECT_EQ(QsDx_IsUSBSerialRelayOpen(nullptr), 1);
    EXPECT_EQ(QsDx_OpenUSBSerialRelay(&nArg), -80000);
    EXPECT_EQ(QsDx_CloseUSBSerialRelay(&nArg), -80000);
    EXPECT_EQ(QsDx_GetOpenedUSBSerialRelayList(&nArg, &nArg), -80000);
    EXPECT_EQ(QsDx_GetUSBSerialRelayChannelOnOffState(&nArg, 1, &nArg), -80000);
    EXPECT_EQ(QsDx_SetUSBSerialRelayChannelOnOff(&nArg, 1, 1, &nArg), -80000);
    EXPECT_EQ(QsDx_GetUSBSerialRelayAllChannelOnOffState(&nArg, &nArg), -80000);
    EXPECT_EQ(QsDx_SetUSBSerialRelayAllChannelOnOff(&nArg, 1, &nArg), -80000);
    EXPECT_EQ(nArg, 7);
}

} // namespace
