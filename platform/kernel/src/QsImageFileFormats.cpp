/*
 * Recognises PNG and TIFF files by their first bytes and decodes them from memory into newly made
 * surfaces. Both decoders hand their library a small reader that walks the caller's buffer, check
 * the image's size, obtain a locked surface and fill it with tightly packed rows. The reader lives
 * on the decoder's stack and only points into the file vector, so that vector must stay unchanged
 * until the decoder returns. The output pointer is written only on success, after the surface has
 * been unlocked.
 */
#include "QsImageFileFormats.h"

#include <csetjmp>
#include <cstdint>
#include <cstring>

#include <png.h>
#include <tiffio.h>

#include "QsSurface.h"

namespace {

/** A new surface of the image's size, locked: the caller writes width x bytes-per-pixel bytes a row. */
int MakeSurface(unsigned int nWidth, unsigned int nHeight, int nFormat, IQsSurfacePool* pPool, IQsSurface** ppOut,
                unsigned char** ppData)
{
    SQsSurfaceDesc desc;
    desc.nWidth = int(nWidth);
    desc.nHeight = int(nHeight);
    desc.nFormat = nFormat;
    IQsSurface* pSurface = nullptr;
    const bool bMade =
        pPool != nullptr ? pPool->QuerySurface(desc, &pSurface) : QsCreateCustomSurface(desc, nullptr, &pSurface);
    if (!bMade || pSurface == nullptr) return -79992;
    unsigned char* pData = nullptr;
    uint32_t nSize = 0;
    // Both decoders call SizeFits first, so this product is bounded before it is formed.
    const size_t nNeed = size_t(nWidth) * size_t(QsSurfaceBytesPerPixel(nFormat)) * size_t(nHeight);
    // The decoders write nNeed bytes without looking at the size again, so a surface with a
    // smaller block has to be refused here.
    if (!pSurface->LockSurface(&pData, &nSize) || pData == nullptr || nSize < nNeed) {
        pSurface->Release();
        return -79992;
    }
    *ppOut = pSurface;
    *ppData = pData;
    return 0;
}

bool SizeFits(uint64_t nWidth, uint64_t nHeight, uint64_t nBytesPerPixel)
{
    // The side limits are tested before the product, which keeps it far inside 64 bits. 8192 x
    // 8192 at 4 bytes is exactly 2^28 and passes; one more column is refused.
    return nWidth != 0 && nHeight != 0 && nWidth <= QsImageFileFormats::c_nMaxSide &&
           nHeight <= QsImageFileFormats::c_nMaxSide &&
           nWidth * nHeight * nBytesPerPixel <= QsImageFileFormats::c_nMaxPixelBytes;
}

// Read position over a borrowed buffer. nAt never exceeds nSize, and the readers rely on that when
// they subtract the two.
struct SQsMemReader
{
    const unsigned char* pData;
    size_t nSize;
    size_t nAt;
};

void ReadPngBytes(png_structp pPng, png_bytep pOut, png_size_t nBytes)
{
    auto* pReader = static_cast<SQsMemReader*>(png_get_io_ptr(pPng));
    // Comparing with the bytes left, not with nAt + nBytes, cannot overflow. png_error does not
    // return, so the copy is never reached for a truncated file.
    if (nBytes > pReader->nSize - pReader->nAt) png_error(pPng, "truncated");
    std::memcpy(pOut, pReader->pData + pReader->nAt, nBytes);
    pReader->nAt += nBytes;
}

void IgnorePngWarning(png_structp, png_const_charp) {}
// libpng requires that an error handler never returns; this one jumps to the setjmp in DecodePng
// without printing the message.
void PngError(png_structp pPng, png_const_charp)
{
    longjmp(png_jmpbuf(pPng), 1);
}

// TIFF procedures over memory: read only.
tsize_t TiffRead(thandle_t h, tdata_t pOut, tsize_t nBytes)
{
    auto* p = static_cast<SQsMemReader*>(h);
    if (nBytes < 0) return 0;
    // Near the end of the buffer this gives a short count, which libtiff takes as the sign of
    // missing data.
    const size_t n = std::min(size_t(nBytes), p->nSize - p->nAt);
    std::memcpy(pOut, p->pData + p->nAt, n);
    p->nAt += n;
    return tsize_t(n);
}
tsize_t TiffWrite(thandle_t, tdata_t, tsize_t)
{
    return 0;
}
toff_t TiffSeek(thandle_t h, toff_t nOffset, int nWhence)
{
    auto* p = static_cast<SQsMemReader*>(h);
    uint64_t nBase = nWhence == SEEK_CUR ? p->nAt : nWhence == SEEK_END ? p->nSize : 0;
    // A negative offset arrives as a huge unsigned value and the addition wraps back: from
    // position 100, an offset of -20 gives 80. Anything that lands past the end is refused and
    // leaves nAt as it was.
    const uint64_t nAt = nBase + uint64_t(nOffset);
    if (nAt > p->nSize) return toff_t(-1);
    p->nAt = size_t(nAt);
    return toff_t(nAt);
}
// Nothing to free: the buffer belongs to the caller of DecodeTiff.
int TiffClose(thandle_t)
{
    return 0;
}
toff_t TiffSize(thandle_t h)
{
    return toff_t(static_cast<SQsMemReader*>(h)->nSize);
}
// 0 means that no mapping is available, so libtiff goes through TiffRead and TiffUnmap has nothing
// to undo.
int TiffMap(thandle_t, tdata_t*, toff_t*)
{
    return 0;
}
void TiffUnmap(thandle_t, tdata_t, toff_t) {}

void SilentTiff(const char*, const char*, va_list) {}

} // namespace

namespace QsImageFileFormats {

bool IsPng(const std::vector<unsigned char>& vecFile)
{
    // The size test comes first because png_sig_cmp reads 8 bytes.
    return vecFile.size() >= 8 && png_sig_cmp(vecFile.data(), 0, 8) == 0;
}

bool IsTiff(const std::vector<unsigned char>& vecFile)
{
    // The byte order mark followed by the 16-bit number 42 in that same order.
    static const unsigned char s_arrLittle[4] = {'I', 'I', 42, 0};
    static const unsigned char s_arrBig[4] = {'M', 'M', 0, 42};
    return vecFile.size() >= 8 &&
           (std::memcmp(vecFile.data(), s_arrLittle, 4) == 0 || std::memcmp(vecFile.data(), s_arrBig, 4) == 0);
}

int DecodePng(const std::vector<unsigned char>& vecFile, IQsSurfacePool* pPool, IQsSurface** ppOut)
{
    png_structp pPng = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, PngError, IgnorePngWarning);
    if (pPng == nullptr) return -79992;
    png_infop pInfo = png_create_info_struct(pPng);
    // Volatile: they change between the setjmp and a longjmp back to it.
    IQsSurface* volatile pSurface = nullptr;
    std::vector<png_bytep> vecRows;
    // Every libpng error below lands here with a non-zero setjmp result. The branch then frees the
    // libpng structs and, if one was already made, the surface.
    if (pInfo == nullptr || setjmp(png_jmpbuf(pPng))) {
        png_destroy_read_struct(&pPng, &pInfo, nullptr);
        if (pSurface != nullptr) pSurface->Release();
        return -89997;
    }
    SQsMemReader reader = {vecFile.data(), vecFile.size(), 0};
    png_set_read_fn(pPng, &reader, ReadPngBytes);
    // libpng checks these limits while reading the header, so an oversized image fails in
    // png_read_info before anything is allocated for its pixels.
    png_set_user_limits(pPng, c_nMaxSide, c_nMaxSide);
    png_read_info(pPng, pInfo);
    const png_uint_32 nWidth = png_get_image_width(pPng, pInfo);
    const png_uint_32 nHeight = png_get_image_height(pPng, pInfo);
    const int nColor = png_get_color_type(pPng, pInfo);
    const bool bGrey = nColor == PNG_COLOR_TYPE_GRAY;
    // Expanding turns palettes into RGB, grey below 8 bits into 8 bits and transparency entries
    // into alpha, which the strip below then removes. Together these calls leave one or three
    // 8-bit channels.
    png_set_expand(pPng);
    png_set_strip_16(pPng);
    png_set_strip_alpha(pPng);
    if (nColor == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_gray_to_rgb(pPng);
    png_set_interlace_handling(pPng);
    // Must follow all the transformations: only then do the channel count and row size describe
    // the converted rows.
    png_read_update_info(pPng, pInfo);
    const unsigned int nChannels = png_get_channels(pPng, pInfo);
    if (!SizeFits(nWidth, nHeight, 3) || nChannels != (bGrey ? 1u : 3u) ||
        png_get_rowbytes(pPng, pInfo) != size_t(nWidth) * nChannels) {
        png_destroy_read_struct(&pPng, &pInfo, nullptr);
        return -89997;
    }
    unsigned char* pData = nullptr;
    IQsSurface* pMade = nullptr;
    const int nMade = MakeSurface(nWidth, nHeight, bGrey ? QS_SURFACE_GRAY8 : QS_SURFACE_RGB24, pPool, &pMade, &pData);
    if (nMade != 0) {
        png_destroy_read_struct(&pPng, &pInfo, nullptr);
        return nMade;
    }
    // Stored before the next libpng call that can fail, so that the error branch can release the
    // surface.
    pSurface = pMade;
    vecRows.resize(nHeight);
    // libpng writes straight into the surface. For an RGB image 100 pixels wide, row 2 starts at
    // byte 600.
    for (png_uint_32 y = 0; y < nHeight; ++y)
        vecRows[y] = pData + size_t(y) * nWidth * nChannels;
    png_read_image(pPng, vecRows.data());
    // Reads the chunks after the pixels too, so a file cut off there takes the error branch.
    png_read_end(pPng, nullptr);
    png_destroy_read_struct(&pPng, &pInfo, nullptr);
    pMade->UnLockSurface();
    *ppOut = pMade;
    return 0;
}

int DecodeTiff(const std::vector<unsigned char>& vecFile, IQsSurfacePool* pPool, IQsSurface** ppOut)
{
    // libtiff keeps these handlers for the whole process, not for one open file.
    TIFFSetErrorHandler(SilentTiff);
    TIFFSetWarningHandler(SilentTiff);
    SQsMemReader reader = {vecFile.data(), vecFile.size(), 0};
    // The "m" in the mode turns memory mapping off, in line with TiffMap.
    TIFF* pTiff =
        TIFFClientOpen("memory", "rm", &reader, TiffRead, TiffWrite, TiffSeek, TiffClose, TiffSize, TiffMap, TiffUnmap);
    if (pTiff == nullptr) return -89997;
    uint32_t nWidth = 0, nHeight = 0;
    uint16_t nSamples = 1, nBits = 1;
    TIFFGetField(pTiff, TIFFTAG_IMAGEWIDTH, &nWidth);
    TIFFGetField(pTiff, TIFFTAG_IMAGELENGTH, &nHeight);
    TIFFGetFieldDefaulted(pTiff, TIFFTAG_SAMPLESPERPIXEL, &nSamples);
    TIFFGetFieldDefaulted(pTiff, TIFFTAG_BITSPERSAMPLE, &nBits);
    // Counted at 4 bytes a pixel because the whole image is first held as RGBA, even when the
    // surface will be grey.
    if (!SizeFits(nWidth, nHeight, 4)) {
        TIFFClose(pTiff);
        return -89997;
    }
    // Any layout libtiff knows, as RGBA rows from the top; grey 8-bit images stay grey.
    std::vector<uint32_t> vecRgba;
    try {
        vecRgba.resize(size_t(nWidth) * nHeight);
    } catch (const std::bad_alloc&) {
        TIFFClose(pTiff);
        return -79992;
    }
    const int nRead = TIFFReadRGBAImageOriented(pTiff, nWidth, nHeight, vecRgba.data(), ORIENTATION_TOPLEFT, 0);
    // The pixels are now in vecRgba and the tag values in locals, so the handle can go before the
    // result is checked.
    TIFFClose(pTiff);
    if (nRead == 0) return -89997;
    const bool bGrey = nSamples == 1 && nBits == 8;
    unsigned char* pData = nullptr;
    IQsSurface* pSurface = nullptr;
    const int nMade =
        MakeSurface(nWidth, nHeight, bGrey ? QS_SURFACE_GRAY8 : QS_SURFACE_RGB24, pPool, &pSurface, &pData);
    if (nMade != 0) return nMade;
    for (size_t i = 0; i < vecRgba.size(); ++i) {
        const uint32_t n = vecRgba[i];
        if (bGrey) {
            pData[i] = static_cast<unsigned char>(TIFFGetR(n));
        } else {
            pData[i * 3] = static_cast<unsigned char>(TIFFGetR(n));
            pData[i * 3 + 1] = static_cast<unsigned char>(TIFFGetG(n));
            pData[i * 3 + 2] = static_cast<unsigned char>(TIFFGetB(n));
        }
    }
    pSurface->UnLockSurface();
    *ppOut = pSurface;
    return 0;
}

} // namespace QsImageFileFormats
