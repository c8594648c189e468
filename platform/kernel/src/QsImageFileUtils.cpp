// Image files: surfaces written as PNG (through libpng) or BMP.
#include "QsImageUtils.h"

#include "QsImageFileFormats.h"

#include <png.h>

#include <cstdint>
#include <climits>
#include <cstdio>
#include <cstring>
#include <vector>

#include "QsDebugUtils.h"
#include "QsSurface.h"
#include "core/QsSafeFile.h"

namespace {

bool HasExtension(const char* pszPath, const char* pszExt)
{
    // The path must be longer than the extension, so ".png" alone does not match. For "x.PNG" the
    // comparison starts at offset 1 and ignores case.
    const size_t nPath = std::strlen(pszPath);
    const size_t nExt = std::strlen(pszExt);
    return nPath > nExt && strcasecmp(pszPath + nPath - nExt, pszExt) == 0;
}

/** The surface's rows as 8-bit grey, RGB or RGBA rows; false for another format. */
struct SQsRows
{
    int nWidth = 0;
    int nHeight = 0;
    int nChannels = 0; ///< 1 grey, 3 RGB, 4 RGBA
    std::vector<unsigned char> vecPixels; ///< top-down, nWidth * nChannels bytes per row
};

// Copies the pixels out so that the writers need neither the lock nor the pitch. Empty surfaces,
// other formats, a failed lock and a block too small for its description all give false.
bool ReadRows(IQsSurface* pSurface, SQsRows& rows)
{
    const SQsSurfaceDesc desc = pSurface->GetDesc();
    const int nBpp = QsSurfaceBytesPerPixel(desc.nFormat);
    if (desc.nWidth <= 0 || desc.nHeight <= 0) return false;
    switch (desc.nFormat) {
    case QS_SURFACE_GRAY8: rows.nChannels = 1; break;
    case QS_SURFACE_RGB24:
    case QS_SURFACE_BGR24: rows.nChannels = 3; break;
    case QS_SURFACE_RGBA32: rows.nChannels = 4; break;
    default: return false;
    }
    // A pitch of 0 or less is taken as rows without padding.
    const size_t nPitch = desc.nPitch > 0 ? static_cast<size_t>(desc.nPitch) : static_cast<size_t>(desc.nWidth) * nBpp;
    const size_t nRow = static_cast<size_t>(desc.nWidth) * rows.nChannels;
    unsigned char* pData = nullptr;
    uint32_t nSize = 0;
    if (!pSurface->LockSurface(&pData, &nSize) || pData == nullptr) return false;
    // The pixels must lie inside the surface's block.
    const bool bFits = nPitch >= nRow && nPitch * (desc.nHeight - 1) + nRow <= nSize;
    // The last row needs only its pixels, not a full pitch: 100 RGB pixels by 2 rows with a pitch
    // of 304 need 304 + 300 = 604 bytes.
    if (bFits) {
        rows.nWidth = desc.nWidth;
        rows.nHeight = desc.nHeight;
        rows.vecPixels.resize(nRow * desc.nHeight);
        for (int y = 0; y < desc.nHeight; ++y) std::memcpy(&rows.vecPixels[nRow * y], pData + nPitch * y, nRow);
    }
    pSurface->UnLockSurface();
    // The swap works on the copy, so the source surface keeps its order and is already unlocked.
    if (bFits && desc.nFormat == QS_SURFACE_BGR24) {
        for (size_t n = 0; n + 2 < rows.vecPixels.size(); n += 3) std::swap(rows.vecPixels[n], rows.vecPixels[n + 2]);
    }
    return bFits;
}

// Leaves pFile open on success and on failure; SaveImage closes it.
int WritePng(std::FILE* pFile, const SQsRows& rows)
{
    png_structp pPng = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (pPng == nullptr) return -1;
    png_infop pInfo = png_create_info_struct(pPng);
    // libpng errors, a failed file write among them, jump back here. pPng and pInfo are set before
    // setjmp and not changed until they are destroyed, so unlike the surface in DecodePng they
    // need no volatile.
    if (pInfo == nullptr || setjmp(png_jmpbuf(pPng))) {
        png_destroy_write_struct(&pPng, &pInfo);
        return -1;
    }
    png_init_io(pPng, pFile);
    const int nType = rows.nChannels == 1 ? PNG_COLOR_TYPE_GRAY
                      : rows.nChannels == 3 ? PNG_COLOR_TYPE_RGB
                                            : PNG_COLOR_TYPE_RGBA;
    png_set_IHDR(pPng, pInfo, static_cast<png_uint_32>(rows.nWidth), static_cast<png_uint_32>(rows.nHeight), 8, nType,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(pPng, pInfo);
    const size_t nRow = static_cast<size_t>(rows.nWidth) * rows.nChannels;
    for (int y = 0; y < rows.nHeight; ++y)
        png_write_row(pPng, const_cast<png_bytep>(&rows.vecPixels[nRow * y]));
    png_write_end(pPng, nullptr);
    png_destroy_write_struct(&pPng, &pInfo);
    return 0;
}

void PutLE(std::vector<unsigned char>& vec, uint32_t nValue, int nBytes)
{
    // Lowest byte first: 54 in four bytes becomes 54, 0, 0, 0.
    for (int n = 0; n < nBytes; ++n) vec.push_back(static_cast<unsigned char>(nValue >> (8 * n)));
}

// Writes a 24-bit uncompressed BMP whatever the channel count: grey is repeated in all three bytes
// and alpha is dropped.
int WriteBmp(std::FILE* pFile, const SQsRows& rows)
{
    // BMP rows are padded to a multiple of 4 bytes: 5 pixels take 15 bytes, and (15 + 3) & ~3
    // gives 16.
    const uint32_t nRowBytes = (static_cast<uint32_t>(rows.nWidth) * 3 + 3) & ~3u;
    const uint32_t nImage = nRowBytes * static_cast<uint32_t>(rows.nHeight);
    std::vector<unsigned char> vecHead;
    vecHead.push_back('B');
    vecHead.push_back('M');
    // The 14-byte file head holds the file size, a reserved zero and the offset of the pixels, 14
    // + 40 = 54. The info head starts with its own size, 40.
    PutLE(vecHead, 54 + nImage, 4);
    PutLE(vecHead, 0, 4);
    PutLE(vecHead, 54, 4);
    PutLE(vecHead, 40, 4);
    PutLE(vecHead, static_cast<uint32_t>(rows.nWidth), 4);
    // A positive height declares the rows bottom-up, which is why the loop below runs from the
    // last row to the first.
    PutLE(vecHead, static_cast<uint32_t>(rows.nHeight), 4);
    PutLE(vecHead, 1, 2);
    PutLE(vecHead, 24, 2);
    PutLE(vecHead, 0, 4);
    PutLE(vecHead, nImage, 4);
    for (int n = 0; n < 4; ++n) PutLE(vecHead, 0, 4);
    std::fwrite(vecHead.data(), 1, vecHead.size(), pFile);
    // Zeroed once; the pixel loop never touches the padding bytes, so they stay 0 in each row.
    std::vector<unsigned char> vecRow(nRowBytes, 0);
    for (int y = rows.nHeight - 1; y >= 0; --y) {
        const unsigned char* pSrc = &rows.vecPixels[static_cast<size_t>(rows.nWidth) * rows.nChannels * y];
        for (int x = 0; x < rows.nWidth; ++x) {
            const unsigned char* p = pSrc + static_cast<size_t>(x) * rows.nChannels;
            const bool bGrey = rows.nChannels == 1;
            // BMP stores blue first while the rows hold red first, so p[2] goes to byte 0.
            vecRow[x * 3] = bGrey ? p[0] : p[2];
            vecRow[x * 3 + 1] = bGrey ? p[0] : p[1];
            vecRow[x * 3 + 2] = p[0];
        }
        std::fwrite(vecRow.data(), 1, vecRow.size(), pFile);
    }
    // The error flag of the stream sticks, so this one test covers all the writes above.
    return std::ferror(pFile) == 0 ? 0 : -1;
}

uint32_t GetLE(const unsigned char* p, int nBytes)
{
    uint32_t n = 0;
    // Starts at the highest byte and shifts it up: the bytes 54, 1 give 1 * 256 + 54 = 310. Four
    // bytes are the most that fit the result.
    for (int i = nBytes - 1; i >= 0; --i) n = (n << 8) | p[i];
    return n;
}

} // namespace

namespace QsImageUtils {

// Picks the decoder by the file's content, not its extension, and reads BMP itself. Results: 0;
// -59998 for a null argument; -89981 when the file cannot be read; -89997 for an unsupported or
// damaged image; -79992 when no usable surface can be had.
int LoadImage(const char* pszPath, IQsSurfacePool* pPool, IQsSurface** ppOut)
{
    // Checked before the path so that the output can be cleared first: every later failure then
    // leaves the caller with null.
    if (ppOut == nullptr) return -59998;
    *ppOut = nullptr;
    if (pszPath == nullptr) return -59998;
    constexpr size_t s_nMaxFile = size_t(1) << 28; // 256 MiB: far above any sensor image
    std::vector<unsigned char> vecFile;
    if (CQsSafeFile::ReadAll(pszPath, vecFile, s_nMaxFile) != CQsSafeFile::c_nReadOk) return -89981;
    if (QsImageFileFormats::IsPng(vecFile)) return QsImageFileFormats::DecodePng(vecFile, pPool, ppOut);
    if (QsImageFileFormats::IsTiff(vecFile)) return QsImageFileFormats::DecodeTiff(vecFile, pPool, ppOut);
    // File head (14 bytes) and an info head of at least 40 bytes.
    if (vecFile.size() < 54 || vecFile[0] != 'B' || vecFile[1] != 'M') return -89997;
    const uint32_t nPixelsAt = GetLE(&vecFile[10], 4);
    const uint32_t nInfo = GetLE(&vecFile[14], 4);
    const int32_t nWidth = static_cast<int32_t>(GetLE(&vecFile[18], 4));
    const int32_t nRawHeight = static_cast<int32_t>(GetLE(&vecFile[22], 4));
    const uint32_t nPlanes = GetLE(&vecFile[26], 2);
    const uint32_t nBits = GetLE(&vecFile[28], 2);
    const uint32_t nCompression = GetLE(&vecFile[30], 4);
    if (nInfo < 40 || nPlanes != 1 || nCompression != 0 || (nBits != 24 && nBits != 32)) return -89997;
    // INT32_MIN has no positive counterpart in 32 bits, so it must be refused before the height is
    // negated below.
    if (nWidth <= 0 || nRawHeight == 0 || nRawHeight == INT32_MIN || nWidth > 65535) return -89997;
    // A negative height marks a file whose top row comes first.
    const bool bTopDown = nRawHeight < 0;
    const int32_t nHeight = bTopDown ? -nRawHeight : nRawHeight;
    if (nHeight > 65535) return -89997;
    const uint32_t nBytesPerPixel = nBits / 8;
    // The same padding rule as in WriteBmp: 3 pixels of 24 bits take 9 bytes, padded to 12. The
    // sum is 64-bit because 65535 rows of 65535 pixels would overflow 32 bits.
    const uint64_t nRowBytes = (uint64_t(nWidth) * nBytesPerPixel + 3) & ~uint64_t(3);
    // Pixels must start after both heads and all rows, padding included, must end inside the file;
    // the copy loop depends on it. A 2 x 2 image of 24 bits has rows of 8 bytes and needs 54 + 16
    // = 70. This also keeps the surface's pixels from outgrowing the file.
    if (nPixelsAt < 14u + nInfo || uint64_t(nPixelsAt) + nRowBytes * uint64_t(nHeight) > vecFile.size()) return -89997;

    SQsSurfaceDesc desc;
    desc.nWidth = nWidth;
    desc.nHeight = nHeight;
    // The surface takes the file's own blue-first order, so pixels are copied without swapping.
    desc.nFormat = QS_SURFACE_BGR24;
    IQsSurface* pSurface = nullptr;
    const bool bMade = pPool != nullptr ? pPool->QuerySurface(desc, &pSurface)
                                        : QsCreateCustomSurface(desc, nullptr, &pSurface);
    if (!bMade || pSurface == nullptr) return -79992;
    unsigned char* pData = nullptr;
    uint32_t nSize = 0;
    const size_t nOutRow = size_t(nWidth) * 3;
    if (!pSurface->LockSurface(&pData, &nSize) || pData == nullptr || nSize < nOutRow * size_t(nHeight)) {
        pSurface->Release();
        return -79992;
    }
    for (int32_t y = 0; y < nHeight; ++y) {
        // The surface is always top-down: with 3 bottom-up rows, output row 0 comes from file row
        // 2.
        const int32_t nFileRow = bTopDown ? y : nHeight - 1 - y;
        const unsigned char* pSrc = &vecFile[nPixelsAt + nRowBytes * uint64_t(nFileRow)];
        unsigned char* pDst = pData + nOutRow * size_t(y);
        // Copies three bytes a pixel; in a 32-bit file the fourth is skipped.
        for (int32_t x = 0; x < nWidth; ++x) std::memcpy(pDst + size_t(x) * 3, pSrc + size_t(x) * nBytesPerPixel, 3);
    }
    pSurface->UnLockSurface();
    *ppOut = pSurface;
    return 0;
}

// Reads the size from the head alone, without decoding. Both outputs are set only when 0 is
// returned. The side limit of LoadImage is not applied here, so a size from this method does not
// mean that the image will load.
int ReadImageSize(const char* pszPath, int& nWidth, int& nHeight)
{
    if (pszPath == nullptr) return -59998;
    std::FILE* pFile = CQsSafeFile::OpenReadStream(pszPath, "rb");
    if (pFile == nullptr) return -89981;
    // 26 bytes reach just to the end of the BMP height at bytes 22 to 25; the PNG height ends at
    // byte 23, so 24 are enough there.
    unsigned char arrHead[26];
    const size_t nRead = std::fread(arrHead, 1, sizeof(arrHead), pFile);
    std::fclose(pFile);
    // PNG: the signature, then the IHDR chunk with width and height (big-endian) at bytes 16 and 20.
    static const unsigned char s_arrPng[12] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 13};
    if (nRead >= 24 && std::memcmp(arrHead, s_arrPng, sizeof(s_arrPng)) == 0 && std::memcmp(arrHead + 12, "IHDR", 4) == 0) {
        const auto fnBig = [&](int n) {
            return (uint32_t(arrHead[n]) << 24) | (uint32_t(arrHead[n + 1]) << 16) | (uint32_t(arrHead[n + 2]) << 8) |
                   uint32_t(arrHead[n + 3]);
        };
        // Values above 0x7FFFFFFF would turn negative as int.
        if (fnBig(16) == 0 || fnBig(20) == 0 || fnBig(16) > 0x7FFFFFFFu || fnBig(20) > 0x7FFFFFFFu) return -89997;
        nWidth = static_cast<int>(fnBig(16));
        nHeight = static_cast<int>(fnBig(20));
        return 0;
    }
    if (nRead != sizeof(arrHead) || arrHead[0] != 'B' || arrHead[1] != 'M' || GetLE(&arrHead[14], 4) < 40) return -89997;
    const int32_t nW = static_cast<int32_t>(GetLE(&arrHead[18], 4));
    const int32_t nH = static_cast<int32_t>(GetLE(&arrHead[22], 4));
    if (nW <= 0 || nH == 0 || nH == INT32_MIN) return -89997;
    nWidth = nW;
    // The sign only tells the row order, so it is dropped.
    nHeight = nH < 0 ? -nH : nH;
    return 0;
}

// Returns 0 or -1. The extension chooses the format, and the pixels are copied before the file is
// opened, so an unsupported name or surface never touches the disk.
int SaveImage(const char* pszPath, IQsSurface* pSurface)
{
    if (pszPath == nullptr || pSurface == nullptr) return -1;
    const bool bPng = HasExtension(pszPath, ".png");
    if (!bPng && !HasExtension(pszPath, ".bmp")) return -1;
    SQsRows rows;
    if (!ReadRows(pSurface, rows)) return -1;
    std::FILE* pFile = QsDebugUtils::OpenNoFollow(pszPath);
    if (pFile == nullptr) return -1;
    const int nStatus = bPng ? WritePng(pFile, rows) : WriteBmp(pFile, rows);
    // Buffered bytes may reach the disk only in fclose, so its failure turns a successful write
    // into -1.
    return std::fclose(pFile) == 0 ? nStatus : -1;
}

} // namespace QsImageUtils
