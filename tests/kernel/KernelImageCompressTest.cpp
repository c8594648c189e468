// Decoding images carried in device result buffers: the header, stored and
// run-length packed pixels worked out by hand, and malformed images.
#include <gtest/gtest.h>

#include <vector>

#include "QsImageUtils.h"
#include "QsKernel.h"
#include "core/QsObjectModel.h"

namespace {

/** The 12-byte header: magic "QSIC", width, height, format, coding, two reserved bytes. */
std::vector<unsigned char> Header(unsigned int nWidth, unsigned int nHeight, unsigned char byFormat,
                                  unsigned char byCoding)
{
    // Width and height are stored low byte first in 16 bits: 60000 (0xEA60) becomes 0x60, 0xEA.
    // Sizes above 65535 do not fit.
    return {'Q',
            'S',
            'I',
            'C',
            static_cast<unsigned char>(nWidth & 0xFF),
            static_cast<unsigned char>(nWidth >> 8),
            static_cast<unsigned char>(nHeight & 0xFF),
            static_cast<unsigned char>(nHeight >> 8),
            byFormat,
            byCoding,
            0,
            0};
}

// The first argument is taken by value, so appending never changes the caller's header.
std::vector<unsigned char> Join(std::vector<unsigned char> a, const std::vector<unsigned char>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

class KernelImageCompress : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The surface pool is built on the memory pool, so this order is needed. ASSERT stops the
        // set-up at the first failure.
        ASSERT_TRUE(QsCreateRandomMemPool(1.0, m_mem.Receive()));
        ASSERT_TRUE(QsCreateSurfacePool(m_mem.Get(), m_pool.Receive()));
    }
    /** The decoded pixels, or empty when decoding failed. */
    std::vector<unsigned char> Decode(const std::vector<unsigned char>& vec, SQsSurfaceDesc* pDesc = nullptr)
    {
        CQsAutoRelease<IQsSurface> surface;
        if (!QsImageUtils::CompressData2Surface(vec.data(), static_cast<unsigned int>(vec.size()), 30, 40,
                                                m_pool.Get(), surface.Receive())) {
            // A failed decode must also leave the output pointer null. The empty result can stand
            // for failure because each image expected to decode has at least one pixel.
            EXPECT_EQ(surface.Get(), nullptr);
            return {};
        }
        const SQsSurfaceDesc& desc = surface->GetDesc();
        // The description is copied out because the surface is held only within this call.
        if (pDesc != nullptr) *pDesc = desc;
        unsigned char* pData = nullptr;
        uint32_t nSize = 0;
        EXPECT_TRUE(surface->LockSurface(&pData, &nSize));
        // The length comes from pitch times height, so padding at the end of a row would show up
        // in the comparison.
        const size_t n = static_cast<size_t>(desc.nPitch) * desc.nHeight;
        std::vector<unsigned char> vecPixels(pData, pData + n);
        surface->UnLockSurface();
        return vecPixels;
    }
    CQsAutoRelease<IQsRandomMemBlockPool> m_mem;
    CQsAutoRelease<IQsSurfacePool> m_pool;
};

TEST_F(KernelImageCompress, StoredAndPackedPixels)
{
    // 4 x 2 grey, stored: the bytes as they stand, at the given origin.
    SQsSurfaceDesc desc;
    const std::vector<unsigned char> vecStored = {1, 2, 3, 4, 5, 6, 7, 8};
    EXPECT_EQ(Decode(Join(Header(4, 2, QS_SURFACE_GRAY8, 0), vecStored), &desc), vecStored);
    EXPECT_EQ(desc.nWidth, 4);
    EXPECT_EQ(desc.nHeight, 2);
    EXPECT_EQ(desc.nX, 30);
    EXPECT_EQ(desc.nY, 40);
    EXPECT_EQ(desc.nFormat, QS_SURFACE_GRAY8);

    // Packed by hand: 0xFD 9 -> 9 9 9 9 (257 - 253 = 4); 0x80 skipped; 0x01 7 8 -> 7 8;
    // 0xFF 0 -> 0 0 (257 - 255 = 2).
    const std::vector<unsigned char> vecRuns = {0xFD, 9, 0x80, 0x01, 7, 8, 0xFF, 0};
    EXPECT_EQ(Decode(Join(Header(4, 2, QS_SURFACE_GRAY8, 1), vecRuns)),
              (std::vector<unsigned char>{9, 9, 9, 9, 7, 8, 0, 0}));

    // 2 x 1 RGB24: one literal run of six bytes (control 5).
    const std::vector<unsigned char> vecRGB = {0x05, 255, 0, 0, 0, 0, 255};
    EXPECT_EQ(Decode(Join(Header(2, 1, QS_SURFACE_RGB24, 1), vecRGB), &desc),
              (std::vector<unsigned char>{255, 0, 0, 0, 0, 255}));
    // Two pixels of three bytes, with no padding.
    EXPECT_EQ(desc.nPitch, 6);
    // A repeat run of 128 (control 129) fills a 16 x 8 grey image.
    EXPECT_EQ(Decode(Join(Header(16, 8, QS_SURFACE_GRAY8, 1), {0x81, 77})), std::vector<unsigned char>(128, 77));
}

TEST_F(KernelImageCompress, MalformedImagesMakeNothing)
{
    const struct
    {
        const char* pszName;
        // Each entry breaks one rule. Control 0xF7 repeats 257 - 247 = 10 times where 8 pixels
        // fit; control 0x07 promises 8 bytes and 3 follow; the final 0xFD lacks the byte to
        // repeat. A two-byte run yields at most 128 pixels, so 60000 x 20000 grey pixels would
        // need at least 18750000 bytes of runs.
        std::vector<unsigned char> vec;
    } arrCases[] = {
        {"short header", {'Q', 'S', 'I', 'C', 4, 0, 2}},
        {"wrong magic", Join({'Q', 'S', 'I', 'X', 1, 0, 1, 0, 0, 0, 0, 0}, {5})},
        {"empty image", Join(Header(0, 2, QS_SURFACE_GRAY8, 0), {})},
        {"unknown format", Join(Header(1, 1, QS_SURFACE_RAW, 0), {5})},
        {"unknown coding", Join(Header(1, 1, QS_SURFACE_GRAY8, 2), {5})},
        {"stored pixels short", Join(Header(4, 2, QS_SURFACE_GRAY8, 0), {1, 2, 3, 4, 5, 6, 7})},
        {"stored pixels long", Join(Header(4, 2, QS_SURFACE_GRAY8, 0), {1, 2, 3, 4, 5, 6, 7, 8, 9})},
        {"runs stop short", Join(Header(4, 2, QS_SURFACE_GRAY8, 1), {0xFD, 9})},
        {"run past the image", Join(Header(4, 2, QS_SURFACE_GRAY8, 1), {0xF7, 9, 0x00, 1})},
        {"literal run past the data", Join(Header(4, 2, QS_SURFACE_GRAY8, 1), {0x07, 1, 2, 3})},
        {"repeat run without its byte", Join(Header(4, 2, QS_SURFACE_GRAY8, 1), {0x03, 1, 2, 3, 4, 0xFD})},
        {"bytes behind the last run", Join(Header(1, 1, QS_SURFACE_GRAY8, 1), {0x00, 1, 0x00, 2})},
        // 60000 x 20000 pixels claimed by two run bytes: refused before 1.2 GB of surface is made.
        {"huge image claimed by a few runs", Join(Header(60000, 20000, QS_SURFACE_GRAY8, 1), {0x81, 7})},
    };
    for (const auto& c : arrCases) {
        SCOPED_TRACE(c.pszName);
        // Decode also checks that no surface was handed out, so a case fails if an error comes
        // with a surface.
        EXPECT_TRUE(Decode(c.vec).empty());
    }
    CQsAutoRelease<IQsSurface> surface;
    // A valid image of 12 header bytes and one pixel, 13 in all. In the last two calls the null
    // argument is thus the only reason to refuse.
    const std::vector<unsigned char> vecGood = Join(Header(1, 1, QS_SURFACE_GRAY8, 0), {5});
    EXPECT_FALSE(QsImageUtils::CompressData2Surface(nullptr, 13, 0, 0, m_pool.Get(), surface.Receive()));
    EXPECT_FALSE(QsImageUtils::CompressData2Surface(vecGood.data(), 13, 0, 0, nullptr, surface.Receive()));
    EXPECT_FALSE(QsImageUtils::CompressData2Surface(vecGood.data(), 13, 0, 0, m_pool.Get(), nullptr));
}

} // namespace
